// Marks the outline pixels in the depth buffer before the edge pass (which is depth-tested
// against the marks, so a software rasterizer skips the blocks without any): the rest is
// discarded.
#include "outline.glsl"

in vec2 vUv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D uDepth;  // the picture's depth buffer

void main() {
  if (!OnOutline(uDepth, vUv)) discard;
  fragColor = vec4(0.0);
}
