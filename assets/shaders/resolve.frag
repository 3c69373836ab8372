// The multisampled picture resolved: each pixel the average of its SAMPLES samples in linear
// light (reading decodes the sRGB values, writing encodes them), summed in order as the driver's
// own resolve does, so the two give the same bytes.
layout(location = 0) out vec4 fragColor;

uniform sampler2DMS uPicture;

void main() {
  ivec2 px = ivec2(gl_FragCoord.xy);
  vec4 sum = texelFetch(uPicture, px, 0);
  for (int i = 1; i < SAMPLES; ++i) sum += texelFetch(uPicture, px, i);
  fragColor = sum / float(SAMPLES);
}
