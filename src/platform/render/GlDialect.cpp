/*
 * Answers the few questions whose answer depends on the GL in use, with one set of bodies for
 * emscripten and another for libepoxy, chosen at compile time.
 */
#include "platform/render/GlDialect.h"

#include <cstring>

namespace tumbo::gl {

#ifdef __EMSCRIPTEN__

int Version() { return 33; }

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

const std::string& ShaderHeader() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::string header =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2D;\n"
      "precision highp sampler2DShadow;\n";
  return header;
}

#else

int Version() { return epoxy_gl_version(); }

bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }

const std::string& ShaderHeader() {
  static const std::string header = "#version 330 core\n";
  return header;
}

#endif

}  // namespace tumbo::gl
