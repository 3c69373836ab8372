#pragma once
// The one place that knows which GL the renderer talks to: OpenGL 3.3 core through libepoxy on the
// desktop, OpenGL ES 3.0 (WebGL 2) through emscripten in the browser. Include this instead of any
// GL header; the renderer and the interface's GL drawing use only what both dialects have, and
// ask here for what differs.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace tumbo::gl {

/// The context's GL version times ten (33 for 3.3). A WebGL 2 context counts as 33: it offers
/// everything the renderer takes from 3.3.
int Version();
/// Whether the context offers the extension (the full name, "GL_EXT_texture_filter_anisotropic").
bool HasExtension(const char* name);
/// The lines every GLSL source starts with: the version, and in GLSL ES the default precisions.
const std::string& ShaderHeader();

}  // namespace tumbo::gl
