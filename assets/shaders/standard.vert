// Shared vertex stage of the lit shaders: world position, normal, tangent frame and the
// object-space position (the glass shader traces the inside of the die with it).
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aTangent;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;

out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv;
out vec3 vLocalPos;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vTangent = vec4(normalize(mat3(uModel) * aTangent.xyz), aTangent.w);
  vUv = aUv;
  vLocalPos = aPosition;
  gl_Position = uViewProj * world;
}
