// Translucent dice: a tinted body with a faint shade of its far side's pips in it, opaque painted
// pips on the near side, and a reflective fresnel edge.
#include "common.glsl"
#include "dice_common.glsl"

uniform mat4 uModelInverse;

// How far the far side's pips turn the body towards their colour, and how much less of the floor
// they let through. Kept low: seen from above, the pips behind must never read as pips of the top
// face (a six with the one behind it would read as seven).
const float kFarPipTint = 0.2;
const float kFarPipOpacity = 0.06;

void main() {
  vec4 mask = texture(Albedo, vUv);
  float frontPip = mask.r;
  vec3 n0 = normalize(vNormal);
  vec3 n = PerturbNormal(n0, vTangent, DecodeNormal(texture(NormalMap, vUv)));
  vec3 v = normalize(uCameraPos - vWorldPos);
  float nv = max(dot(n, v), 1e-3);
  float shadow = ShadowFactor(vWorldPos, n0);
  vec3 body = PrimaryColor.rgb;
  vec3 pipColor = SecondaryColor.rgb;
  // Glass is polished: its surface value reads as a fraction of the regular dice's roughness.
  float rough = clamp((1.0 - Smoothness) * 0.3, 0.03, 1.0);
  float metal = clamp(Metallic, 0.0, 1.0);

  // Follow the refracted view ray through the die (as a box) to where it leaves, and read the
  // far face's pips there.
  vec3 camLocal = (uModelInverse * vec4(uCameraPos, 1.0)).xyz;
  vec3 dir = normalize(vLocalPos - camLocal);
  vec3 nLocal = normalize(mat3(uModelInverse) * n0);
  vec3 refr = refract(dir, nLocal, 1.0 / 1.5);
  if (dot(refr, refr) < 1e-6) refr = dir;
  vec3 safe = sign(refr) * max(abs(refr), vec3(1e-4));
  vec3 tExit = (sign(safe) * 0.5 - vLocalPos) / safe;
  float t = max(min(tExit.x, min(tExit.y, tExit.z)), 0.0);
  vec3 q = vLocalPos + refr * t;
  vec2 backUv = DieAtlasUv(q);
  vec4 backMask = textureGrad(Albedo, backUv, dFdx(vUv), dFdy(vUv));
  float backPip = backMask.r;

  // Light inside the body: coloured by the glass, deeper colour along longer paths.
  vec3 transmit = pow(max(body, vec3(0.001)), vec3(0.6 + t * 0.9));
  vec3 lightIn = Ambient(vec3(0.0, 1.0, 0.0)) + uLightColor * 0.18 * (0.4 + 0.6 * shadow);
  vec3 inner = transmit * lightIn * 0.9;
  vec3 farPip = pipColor * lightIn * 0.55 * transmit;
  inner = mix(inner, farPip, backPip * kFarPipTint);
  float innerAlpha = 0.34 + backPip * kFarPipOpacity;

  // The near side's pips are paint on the surface.
  vec3 f0 = mix(vec3(0.04), body, metal);
  vec3 paint = DirectLight(n, v, pipColor, 0.0, 0.5, vec3(0.04), shadow) +
               IndirectLight(n, v, pipColor, 0.0, 0.5, vec3(0.04), DieOcclusion(mask.g));
  inner = mix(inner, paint, frontPip);
  innerAlpha = mix(innerAlpha, 1.0, frontPip);

  // Surface reflection, strongest at grazing angles (the fresnel edge).
  vec3 f = FresnelRough(nv, f0, rough);
  float fe = clamp(max(f.r, max(f.g, f.b)), 0.0, 1.0);
  vec3 reflection = Environment(reflect(-v, n), rough) * f;
  vec3 l = -uLightDir;
  vec3 h = normalize(l + v);
  float nl = max(dot(n, l), 0.0);
  float a = max(rough * rough, 0.002);
  reflection += DistributionGGX(max(dot(n, h), 0.0), a) * VisibilitySmith(nv, nl, a) * f * uLightColor * nl * shadow;

  float alpha = innerAlpha + fe * (1.0 - innerAlpha);
  vec3 premult = inner * innerAlpha * (1.0 - fe * (1.0 - frontPip)) + reflection;
  vec3 color = premult / max(alpha, 1e-3);
  fragColor = vec4(ToneMap(color), clamp(alpha, 0.0, 1.0));
}
