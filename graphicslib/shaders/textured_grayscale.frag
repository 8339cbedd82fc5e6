// The texel's mean of red, green and blue, with its alpha, times the colour.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D texel;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec4 c = texture2D(texel, v_uv);
  float g = (c.r + c.g + c.b) / 3.0;
  gl_FragColor = vec4(g, g, g, c.a) * v_color;
}
