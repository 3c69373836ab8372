// Shadow pass: many casters of one mesh in one instanced draw.
in vec3 aPosition;

uniform mat4 uModels[32];
uniform float uOpacities[32];
uniform mat4 uLightViewProj;

flat out float vOpacity;

void main() {
  vOpacity = uOpacities[gl_InstanceID];
  gl_Position = uLightViewProj * uModels[gl_InstanceID] * vec4(aPosition, 1.0);
}
