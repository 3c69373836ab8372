// Self-lit dice: the body gives off its primary colour, brightest where it faces the viewer;
// the pips are lit paint in the secondary colour.
#include "common.glsl"
#include "dice_common.glsl"

void main() {
  vec4 mask = texture(Albedo, vUv);
  float pip = mask.r;
  vec3 n0 = normalize(vNormal);
  vec3 n = PerturbNormal(n0, vTangent, DecodeNormal(texture(NormalMap, vUv)));
  vec3 v = normalize(uCameraPos - vWorldPos);
  float nv = max(dot(n0, v), 0.0);
  float rough = clamp(1.0 - Smoothness, 0.05, 1.0);
  float shadow = ShadowFactor(vWorldPos, n0);
  float ao = DieOcclusion(mask.g);

  float nv2 = nv * nv;
  vec3 glow = PrimaryColor.rgb * (0.9 + 0.6 * nv * sqrt(nv)) * mix(0.75, 1.0, ao);
  // A hot core: saturated colours run towards white where the glow is strongest.
  glow += vec3(0.25) * (nv2 * nv2 * nv2) * max(PrimaryColor.r, max(PrimaryColor.g, PrimaryColor.b));

  vec3 pipBase = SecondaryColor.rgb;
  vec3 f0 = vec3(0.04);
  vec3 paint = DirectLight(n, v, pipBase, 0.0, 0.5, f0, shadow) + IndirectLight(n, v, pipBase, 0.0, 0.5, f0, ao);
  paint += PrimaryColor.rgb * pipBase * 0.25;

  vec3 color = mix(glow, paint, pip);
  // The glossy skin over the glow.
  vec3 f = FresnelRough(max(dot(n, v), 1e-3), f0, rough);
  color += Environment(reflect(-v, n), rough) * f * (1.0 - pip);
  fragColor = vec4(ToneMap(color), 1.0);
}
