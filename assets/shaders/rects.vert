// Rectangles given in pixels from the bottom-left corner of the picture, for passes that work on
// parts of the picture itself.
in vec2 aPosition;

uniform vec2 uPictureSize;

void main() { gl_Position = vec4(aPosition / uPictureSize * 2.0 - 1.0, 0.0, 1.0); }
