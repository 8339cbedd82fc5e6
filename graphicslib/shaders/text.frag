// Glyph coverage per channel between bg and color; a black texel is transparent.
#ifdef GL_ES
precision highp float;
#endif
uniform vec4 bg;
uniform sampler2D texel;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec4 c = texture2D(texel, v_uv);
  if (c.r == 0.0 && c.g == 0.0 && c.b == 0.0) {
    gl_FragColor = vec4(0.0);
  } else {
    gl_FragColor = vec4(v_color.rgb * c.rgb + bg.rgb * (1.0 - c.rgb), v_color.a);
  }
}
