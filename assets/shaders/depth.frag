// Depth only, under a kept picture of the colours (the renderer masks the colour writes): with
// the lit shaders' own vertex stage the depths are theirs, and there is nothing to shade.
layout(location = 0) out vec4 fragColor;

void main() { fragColor = vec4(0.0); }
