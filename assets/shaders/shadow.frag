// Casters that let light through (glass) write depth only on part of their texels; the soft
// shadow filter turns that pattern into a lighter shadow.
flat in float vOpacity;

void main() {
  if (vOpacity < 0.999) {
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                      3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    if ((bayer[p.y * 4 + p.x] + 0.5) / 16.0 > vOpacity) discard;
  }
}
