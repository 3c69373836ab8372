// The table's surface. MainTex is the floor's picture (detail in light tones, alpha = gloss),
// tinted by Color; BumpMap its tangent-space normals; both repeat every Tiling world units and
// are laid in world space, so the floor can be scaled without stretching them.
//
// The floor covers most of the picture and, while the camera, the light and the floor stay, most
// of its shading stays too. With BAKE_LIGHT it writes that part once, per pixel, into three
// screen-sized float targets; with BAKED_LIGHT it reads them back and adds only what moves: the
// shadows, the contact shading and the glow of the dice.
// Every light is baked with the vignette applied (each part is linear in it):
//   target 0: rgb the sun's light before shadows
//   target 1: rgb the environment and ambient light before contact shading, a the normal's x
//   target 2: rgb the diffuse colour the glow lights (8 bits), a the normal's z as 0.5 + 0.5 z
#include "common.glsl"

uniform sampler2D MainTex;
uniform sampler2D BumpMap;
uniform vec4 Color;
uniform float Smoothness;
uniform float Metallic;
uniform float Tiling;
uniform float BumpStrength;
uniform sampler2D uBakedSun;
uniform sampler2D uBakedAmbient;
uniform sampler2D uBakedDiffuse;

#ifdef BAKE_LIGHT
layout(location = 1) out vec4 bakedAmbient;
layout(location = 2) out vec4 bakedDiffuse;
#endif

// Light falls off towards the edges of the picture, like a lamp over a table.
float Vignette() {
  vec2 s = gl_FragCoord.xy / uViewport - 0.5;
  s.x *= uViewport.x / uViewport.y;
  return 1.0 - smoothstep(0.3, 0.85, length(s)) * 0.35;
}

void main() {
#ifdef BAKED_LIGHT
  ivec2 px = ivec2(gl_FragCoord.xy);
  vec4 sun = texelFetch(uBakedSun, px, 0);
  vec4 ambient = texelFetch(uBakedAmbient, px, 0);
  vec4 diffuse = texelFetch(uBakedDiffuse, px, 0);
  float nz = diffuse.a * 2.0 - 1.0;
  vec3 n = vec3(ambient.a, sqrt(max(1.0 - ambient.a * ambient.a - nz * nz, 0.0)), nz);
  float shadow = ShadowFactor(vWorldPos, vec3(0.0, 1.0, 0.0));
  float contact = ContactOcclusion(vWorldPos);
  vec3 color = sun.rgb * (shadow * mix(1.0, contact, 0.5)) + GlowLight(n, diffuse.rgb) + ambient.rgb * contact;
  fragColor = vec4(ToneMap(color), 1.0);
#else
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
#ifdef BAKE_LIGHT
  // Without glow lights (no GLOW_SLOTS) DirectLight is the sun's light alone.
  float vignette = Vignette();
  fragColor = vec4(DirectLight(n, v, base, metal, rough, f0, 1.0) * vignette, 1.0);
  bakedAmbient = vec4(IndirectLight(n, v, base, metal, rough, f0, 1.0) * vignette, n.x);
  bakedDiffuse = vec4((1.0 - metal) * base * vignette, 0.5 + 0.5 * n.z);
#else
  float shadow = ShadowFactor(vWorldPos, vec3(0.0, 1.0, 0.0));
  float contact = ContactOcclusion(vWorldPos);
  vec3 color = DirectLight(n, v, base, metal, rough, f0, shadow * mix(1.0, contact, 0.5)) +
               IndirectLight(n, v, base, metal, rough, f0, contact);
  fragColor = vec4(ToneMap(color * Vignette()), 1.0);
#endif
#endif
}
