// The glow around self-lit dice: one camera-facing square per glowing die, drawn instanced.
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uGlowPos[6];
uniform vec3 uGlowColor[6];
uniform float uHaloRadius;

out vec2 vCorner;
flat out vec3 vColor;

void main() {
  const vec2 corners[4] = vec2[4](vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1));
  vec2 c = corners[gl_VertexID];
  vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
  vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
  vec3 world = uGlowPos[gl_InstanceID] + (right * c.x + up * c.y) * uHaloRadius;
  vCorner = c;
  vColor = uGlowColor[gl_InstanceID];
  gl_Position = uViewProj * vec4(world, 1.0);
}
