// The die's material interface and its texture atlas.
//
// Albedo:    r = pip mask (1 inside a pip), g = ambient occlusion (1 = open), data (linear).
// NormalMap: tangent-space normals of the dimpled pips.
// The body takes PrimaryColor, the pips SecondaryColor; Metallic, Smoothness and Occlusion are
// used as given (Smoothness above 1 adds a clear lacquer over the surface, Occlusion above 1
// deepens the shading inside the pips).
//
// Atlas layout (the die geometry's, see engine/DieGeometry.h): 3 columns x 2 rows; face value k sits in
// column c = (k - 1) % 3, row r = (k - 1) / 3; a point p of the unit die (side 1) on a face with
// atlas axes U and V maps to u = (c + 0.5 + dot(p, U)) / 3, v = (r + 0.5 + dot(p, V)) / 2.
// The face table below must match DieFaces() (a test compares them).
uniform sampler2D Albedo;
uniform sampler2D NormalMap;
uniform float Metallic;
uniform float Smoothness;
uniform float Occlusion;
uniform vec4 PrimaryColor;
uniform vec4 SecondaryColor;

vec2 DieAtlasUv(vec3 p) {
  vec3 a = abs(p);
  int value;
  vec3 u;
  vec3 v;
  if (a.x >= a.y && a.x >= a.z) {
    if (p.x > 0.0) { value = 1; u = vec3(0, 0, -1); v = vec3(0, 1, 0); }
    else           { value = 6; u = vec3(0, 0, 1);  v = vec3(0, 1, 0); }
  } else if (a.y >= a.z) {
    if (p.y > 0.0) { value = 4; u = vec3(1, 0, 0);  v = vec3(0, 0, -1); }
    else           { value = 3; u = vec3(1, 0, 0);  v = vec3(0, 0, 1); }
  } else {
    if (p.z > 0.0) { value = 2; u = vec3(1, 0, 0);  v = vec3(0, 1, 0); }
    else           { value = 5; u = vec3(-1, 0, 0); v = vec3(0, 1, 0); }
  }
  float s = clamp(dot(p, u), -0.5, 0.5);
  float t = clamp(dot(p, v), -0.5, 0.5);
  float col = float((value - 1) % 3);
  float row = float((value - 1) / 3);
  return vec2((col + 0.5 + s) / 3.0, (row + 0.5 + t) / 2.0);
}

float DieOcclusion(float aoTexel) { return clamp(1.0 - Occlusion * (1.0 - aoTexel), 0.0, 1.0); }
