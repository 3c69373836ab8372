// The table's surface. MainTex is the floor's picture (detail in light tones, alpha = gloss),
// tinted by Color; BumpMap its tangent-space normals; both repeat every Tiling world units and
// are laid in world space, so the floor can be scaled without stretching them.
#include "common.glsl"

uniform sampler2D MainTex;
uniform sampler2D BumpMap;
uniform vec4 Color;
uniform float Smoothness;
uniform float Metallic;
uniform float Tiling;
uniform float BumpStrength;

void main() {
  vec2 uv = vWorldPos.xz / max(Tiling, 0.01);
  vec4 tex = texture(MainTex, uv);
  vec3 base = tex.rgb * Color.rgb;
  vec3 bump = DecodeNormal(texture(BumpMap, uv));
  bump.xy *= BumpStrength;
  // The floor's texture frame: u along +x, v along +z, facing +y.
  vec3 n = normalize(vec3(bump.x, bump.z, bump.y));
  vec3 v = normalize(uCameraPos - vWorldPos);
  float metal = clamp(Metallic, 0.0, 1.0);
  float rough = clamp(1.0 - Smoothness * tex.a, 0.08, 1.0);
  vec3 f0 = mix(vec3(0.04), base, metal);
  float shadow = ShadowFactor(vWorldPos, vec3(0.0, 1.0, 0.0));
  float contact = ContactOcclusion(vWorldPos);
  vec3 color = DirectLight(n, v, base, metal, rough, f0, shadow * mix(1.0, contact, 0.5)) +
               IndirectLight(n, v, base, metal, rough, f0, contact);
  // Light falls off towards the edges of the picture, like a lamp over a table.
  vec2 s = gl_FragCoord.xy / uViewport - 0.5;
  s.x *= uViewport.x / uViewport.y;
  float vignette = 1.0 - smoothstep(0.3, 0.85, length(s)) * 0.35;
  fragColor = vec4(ToneMap(color * vignette), 1.0);
}
