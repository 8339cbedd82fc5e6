// Red of the texel is fill, green is border.
#ifdef GL_ES
precision highp float;
#endif
uniform vec4 borderColor;
uniform sampler2D texel;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec4 c = texture2D(texel, v_uv);
  gl_FragColor = c.r * v_color + c.g * borderColor;
}
