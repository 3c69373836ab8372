// Added onto the picture: light scattered around the glowing die, fading with distance.
in vec2 vCorner;
flat in vec3 vColor;
out vec4 fragColor;

void main() {
  float d = length(vCorner);
  float k = 1.0 - smoothstep(0.0, 1.0, d);
  fragColor = vec4(vColor * k * k * 0.45, 0.0);
}
