// Lighting shared by the lit shaders: one directional light with a soft shadow map, a studio
// environment for reflections, hemisphere ambient light, glowing dice as small coloured lights,
// and the final tone curve. Everything is in linear light; the framebuffer encodes to sRGB.
//
// The renderer compiles each shader in variants, defining only what a draw needs (a branch on a
// uniform costs both sides on a software rasterizer, so what is off must not be compiled in):
//   SHADOWED         the surface receives the shadow map (else ShadowFactor is 1)
//   GLOW_SLOTS n     n > 0 glowing objects light it (slots beyond the frame's glow lights are black)
//   CONTACT_SLOTS n  n > 0 resting objects darken it from below (unused slots lie far away)
//   LACQUER          a clear coat over the surface (dice whose Smoothness is above 1)
//   BAKED_LIGHT      the floor: what does not change while the camera and light stay (the sun's
//                    light before shadows, the environment, the vignette) is read from textures
//                    the same shader wrote once with BAKE_LIGHT (see floor.frag)

in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv;
in vec3 vLocalPos;

layout(location = 0) out vec4 fragColor;

uniform vec3 uCameraPos;
uniform vec3 uLightDir;      // direction the light travels
uniform vec3 uLightColor;    // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowSoftness;
uniform vec3 uGlowPos[6];
uniform vec3 uGlowColor[6];
uniform vec2 uViewport;
uniform vec4 uOccluders[8];  // xyz: centre of a resting object, w: its radius

// How much of the sky a floor point sees past the objects standing on it: dark right under a
// die, fading within about its own size.
float ContactOcclusion(vec3 p) {
  float open = 1.0;
#ifdef CONTACT_SLOTS
  for (int i = 0; i < CONTACT_SLOTS; ++i) {
    vec4 o = uOccluders[i];
    vec2 d = p.xz - o.xz;
    float r = o.w;
    float lift = clamp((o.y - r) / (2.0 * r), 0.0, 1.0);
    // A bell about as wide as exp(-d^2 / 0.9 r^2), without the exponential: it ends at 1.8 r.
    float k = max(1.0 - dot(d, d) / (r * r * 3.24), 0.0);
    k *= k * k;
    open *= 1.0 - 0.65 * k * (1.0 - lift);
  }
#endif
  return open;
}

const float PI = 3.14159265;

vec3 PerturbNormal(vec3 n, vec4 tangent, vec3 mapped) {
  vec3 t = normalize(tangent.xyz - n * dot(n, tangent.xyz));
  vec3 b = cross(n, t) * tangent.w;
  return normalize(t * mapped.x + b * mapped.y + n * mapped.z);
}

vec3 DecodeNormal(vec4 texel) {
  vec3 n = texel.xyz * 2.0 - 1.0;
  return normalize(n);
}

float ShadowFactor(vec3 worldPos, vec3 normal) {
#ifndef SHADOWED
  return 1.0;
#else
  // Offsetting along the normal keeps surfaces from shadowing themselves.
  vec3 p = worldPos + normal * 0.03;
  vec4 ls = uLightViewProj * vec4(p, 1.0);
  vec3 c = ls.xyz / ls.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  // 2 x 2 taps, each a bilinear 2 x 2 compare, half a softness off the centre: a smooth filter
  // over about softness + 2 texels for four lookups (nine cost twice as much on a software
  // rasterizer for the same softness).
  vec2 o = vec2(0.5 * uShadowSoftness * uShadowTexel);
  float z = c.z - 0.0008;
  float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), z)));
  return mix(1.0, lit, uShadowStrength);
#endif
}

// The room around the table as seen in reflections: a lit ceiling with a large rectangular
// softbox towards the light, a narrow strip light opposite, a brighter band at the horizon and a
// darker floor. Rougher surfaces see it blurred (softer edges, dimmer lights). Seen from the
// camera over the table, flat tops of glossy dice reflect the ceiling; those under the softbox
// catch it, so a set of shiny dice never looks flat.
vec3 Environment(vec3 dir, float roughness) {
  float up = dir.y;
  vec3 ground = uAmbientGround * 0.8;
  vec3 sky = uAmbientSky * 0.9;
  vec3 col = mix(ground, sky, smoothstep(-0.3, 0.4, up));
  float horizon = exp(-abs(up) * mix(10.0, 2.5, roughness));
  col += uAmbientSky * 0.8 * horizon;
  col += uLightColor * 0.1 * smoothstep(0.2, 1.0, up);
  vec3 toLight = -uLightDir;
  float soft = 0.02 + roughness * roughness * 1.5;
  if (up > 0.02) {
    vec2 p = dir.xz / up;
    vec2 centre = toLight.xz / max(toLight.y, 0.2) * 0.6;
    vec2 d = abs(p - centre) - vec2(0.22, 0.16);
    float box = 1.0 - smoothstep(-soft, soft, max(d.x, d.y));
    col += uLightColor * 0.8 * box / (1.0 + roughness * 5.0);
    vec2 d2 = abs(p + centre * 1.4) - vec2(0.05, 0.5);
    float strip = 1.0 - smoothstep(-soft, soft, max(d2.x, d2.y));
    col += uLightColor * 0.4 * strip / (1.0 + roughness * 8.0);
  }
  return col;
}

vec3 Ambient(vec3 n) { return mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5); }

float DistributionGGX(float nh, float a) {
  float a2 = a * a;
  float d = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (PI * d * d);
}

float VisibilitySmith(float nv, float nl, float a) {
  float k = a * 0.5;
  float gv = nv / (nv * (1.0 - k) + k);
  float gl = nl / (nl * (1.0 - k) + k);
  return gv * gl / max(4.0 * nv * nl, 1e-4);
}

// (1 - c)^5 by multiplication: pow() costs an exp and a log per pixel on a software rasterizer.
float Pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

vec3 FresnelSchlick(float c, vec3 f0) { return f0 + (1.0 - f0) * Pow5(1.0 - c); }

vec3 FresnelRough(float c, vec3 f0, float roughness) {
  return f0 + (max(vec3(1.0 - roughness), f0) - f0) * Pow5(1.0 - c);
}

// Light from the glowing dice on a surface of diffuse colour `diffuse` (black without any).
vec3 GlowLight(vec3 n, vec3 diffuse) {
  vec3 result = vec3(0.0);
#ifdef GLOW_SLOTS
  // A loop of fixed length with constant indices is much cheaper on a software rasterizer than
  // one of uniform length indexing the arrays.
  for (int i = 0; i < GLOW_SLOTS; ++i) {
    vec3 d = uGlowPos[i] - vWorldPos;
    float dist2 = dot(d, d);
    vec3 gl = d * inversesqrt(max(dist2, 1e-4));
    float ndl = max(dot(n, gl), 0.0);
    // The die is a light of finite size: soft near it, falling off with distance.
    float fall = 1.0 / (1.0 + dist2 * 1.6);
    result += diffuse * uGlowColor[i] * ndl * fall * 1.4;
  }
#endif
  return result;
}

// Direct light from the sun and the glowing dice, for a metal/rough surface.
vec3 DirectLight(vec3 n, vec3 v, vec3 albedo, float metallic, float roughness, vec3 f0, float shadow) {
  float a = max(roughness * roughness, 0.002);
  vec3 l = -uLightDir;
  vec3 h = normalize(l + v);
  float nl = max(dot(n, l), 0.0);
  float nv = max(dot(n, v), 1e-3);
  float nh = max(dot(n, h), 0.0);
  vec3 f = FresnelSchlick(max(dot(h, v), 0.0), f0);
  vec3 spec = DistributionGGX(nh, a) * VisibilitySmith(nv, nl, a) * f;
  vec3 diff = (1.0 - f) * (1.0 - metallic) * albedo / PI;
  return (diff + spec) * uLightColor * nl * shadow + GlowLight(n, (1.0 - metallic) * albedo);
}

// Image-based part: diffuse ambient plus the reflected environment.
vec3 IndirectLight(vec3 n, vec3 v, vec3 albedo, float metallic, float roughness, vec3 f0, float ao) {
  float nv = max(dot(n, v), 1e-3);
  vec3 f = FresnelRough(nv, f0, roughness);
  vec3 r = reflect(-v, n);
  vec3 spec = Environment(r, roughness) * f;
  vec3 diff = (1.0 - f) * (1.0 - metallic) * albedo * Ambient(n);
  return (diff + spec) * ao;
}

// A gentle shoulder above 0.8 keeps highlights from clipping hard; below it colours are kept.
vec3 ToneMap(vec3 c) {
  vec3 x = max(c - 0.8, 0.0);
  return min(c, 0.8) + x / (1.0 + x * 2.5);
}
