// A plain lit surface: Albedo texture times Color.
#include "common.glsl"

uniform sampler2D Albedo;
uniform vec4 Color;
uniform float Metallic;
uniform float Smoothness;

void main() {
  vec3 base = texture(Albedo, vUv).rgb * Color.rgb;
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorldPos);
  float metal = clamp(Metallic, 0.0, 1.0);
  float rough = clamp(1.0 - Smoothness, 0.05, 1.0);
  vec3 f0 = mix(vec3(0.04), base, metal);
  float shadow = ShadowFactor(vWorldPos, n);
  vec3 color = DirectLight(n, v, base, metal, rough, f0, shadow) + IndirectLight(n, v, base, metal, rough, f0, 1.0);
  fragColor = vec4(ToneMap(color), Color.a);
}
