// A die out of play: grey, see-through, without the shadows of others.
#include "common.glsl"
#include "dice_common.glsl"

void main() {
  vec4 mask = texture(Albedo, vUv);
  float pip = mask.r;
  vec3 n0 = normalize(vNormal);
  vec3 n = PerturbNormal(n0, vTangent, DecodeNormal(texture(NormalMap, vUv)));
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 base = mix(PrimaryColor.rgb, SecondaryColor.rgb, pip);
  vec3 f0 = vec3(0.04);
  vec3 color = DirectLight(n, v, base, 0.0, 0.6, f0, 1.0) + IndirectLight(n, v, base, 0.0, 0.6, f0, 1.0);
  float nv = max(dot(n0, v), 0.0);
  float alpha = mix(PrimaryColor.a, 0.75, pip) + (1.0 - nv) * 0.2;
  fragColor = vec4(ToneMap(color), clamp(alpha, 0.0, 1.0));
}
