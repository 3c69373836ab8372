// Whether the pixel at uv lies on an outline: where the depth jumps between it and a neighbour.
// Depth is not linear in distance: a jump of this size near the far plane is still an outline
// between a die and the floor, while a tilted surface changes depth far less per pixel.
bool OnOutline(sampler2D depth, vec2 uv) {
  float d = texture(depth, uv).r;
  float dx = abs(textureOffset(depth, uv, ivec2(1, 0)).r - d) + abs(textureOffset(depth, uv, ivec2(-1, 0)).r - d);
  float dy = abs(textureOffset(depth, uv, ivec2(0, 1)).r - d) + abs(textureOffset(depth, uv, ivec2(0, -1)).r - d);
  return max(dx, dy) > 0.0005;
}
