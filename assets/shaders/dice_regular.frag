// Opaque dice, plain to lacquered metal depending on the surface values.
#include "common.glsl"
#include "dice_common.glsl"

void main() {
  vec4 mask = texture(Albedo, vUv);
  float pip = mask.r;
  vec3 base = mix(PrimaryColor.rgb, SecondaryColor.rgb, pip);
  vec3 n0 = normalize(vNormal);
  vec3 n = PerturbNormal(n0, vTangent, DecodeNormal(texture(NormalMap, vUv)));
  vec3 v = normalize(uCameraPos - vWorldPos);

  // The pips are paint: never metal, a little rougher than a polished body.
  float metal = mix(clamp(Metallic, 0.0, 1.0), 0.0, pip);
  float rough = mix(clamp(1.0 - Smoothness, 0.06, 1.0), 0.55, pip);
  float coat = clamp(Smoothness - 1.0, 0.0, 1.0);
  float ao = DieOcclusion(mask.g);
  vec3 f0 = mix(vec3(0.04), base, metal);
  float shadow = ShadowFactor(vWorldPos, n0);

  vec3 color = DirectLight(n, v, base, metal, rough, f0, shadow);
  color += IndirectLight(n, v, base, metal, rough, f0, ao);

#ifdef LACQUER
  {
    // Clear lacquer: a sharp dielectric reflection on top of everything else.
    float nv = max(dot(n0, v), 1e-3);
    float fc = (0.04 + 0.96 * Pow5(1.0 - nv)) * coat;
    vec3 rc = reflect(-v, n0);
    vec3 l = -uLightDir;
    vec3 h = normalize(l + v);
    float nl = max(dot(n0, l), 0.0);
    float spec = DistributionGGX(max(dot(n0, h), 0.0), 0.03) * VisibilitySmith(nv, nl, 0.03) * nl;
    color = color * (1.0 - fc) + (Environment(rc, 0.02) * ao + uLightColor * spec * shadow * 0.04) * fc;
  }
#endif
  fragColor = vec4(ToneMap(color), 1.0);
}
