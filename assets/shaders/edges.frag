// Softens the stair steps of edges in a picture drawn without multisampling, at a fraction of
// multisampling's cost: at the outline of an object (where the depth jumps) and where the
// brightness around a pixel changes sharply, the pixel is averaged along the edge (across the
// direction the brightness changes in), over up to eight pixels for long shallow edges. The
// inside of a surface (its texture, the pips) and low-contrast outlines stay as they are.
#include "outline.glsl"

in vec2 vUv;
layout(location = 0) out vec4 fragColor;

// The picture: sRGB-encoded values with ENCODED_INPUT (read and written as stored), else
// sampled in linear light.
uniform sampler2D uPicture;
uniform sampler2D uDepth;  // the picture's depth buffer
uniform vec2 uTexel;       // 1 / picture size

// Perceived brightness: encoded values are near the eye's scale already; the square root
// brings linear light near it.
#ifdef ENCODED_INPUT
float Brightness(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
#else
float Brightness(vec3 c) { return sqrt(dot(c, vec3(0.299, 0.587, 0.114))); }
#endif

void main() {
  vec3 centre = texture(uPicture, vUv).rgb;
  bool outline = OnOutline(uDepth, vUv);
  float m = Brightness(centre);
  float nw = Brightness(textureOffset(uPicture, vUv, ivec2(-1, 1)).rgb);
  float ne = Brightness(textureOffset(uPicture, vUv, ivec2(1, 1)).rgb);
  float sw = Brightness(textureOffset(uPicture, vUv, ivec2(-1, -1)).rgb);
  float se = Brightness(textureOffset(uPicture, vUv, ivec2(1, -1)).rgb);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  // The edge runs across the brightness gradient.
  vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float damp = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(along.x), abs(along.y)) + damp);
  along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 near = 0.5 * (texture(uPicture, vUv - along / 6.0).rgb + texture(uPicture, vUv + along / 6.0).rgb);
  vec3 wide = 0.5 * near + 0.25 * (texture(uPicture, vUv - along * 0.5).rgb + texture(uPicture, vUv + along * 0.5).rgb);
  float w = Brightness(wide);
  // The wide average overshoots at corners (it reaches past the neighbourhood's range).
  vec3 smoothed = (w < lo || w > hi) ? near : wide;
  // Inside a surface, or low contrast: no edge worth softening.
  fragColor = vec4(!outline || hi - lo < max(0.04, hi * 0.125) ? centre : smoothed, 1.0);
}
