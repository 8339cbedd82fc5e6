// Two colours in diagonal stripes two pixels wide.
#ifdef GL_ES
precision highp float;
#endif
uniform vec4 color1;
uniform vec4 color2;
varying vec2 v_pos;
void main() {
  float k = floor(mod(v_pos.x + v_pos.y, 4.0) / 2.0);
  gl_FragColor = color1 * k + color2 * (1.0 - k);
}
