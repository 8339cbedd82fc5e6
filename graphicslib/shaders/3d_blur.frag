// A 3x3 blur with weights 1 at the corners, 2 at the edges and 1 at the centre.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
varying vec2 v_uv;
void main() {
  vec4 sum = vec4(0.0);
  for (int i = -1; i <= 1; i++) {
    for (int j = -1; j <= 1; j++) {
      float w = (i == 0) != (j == 0) ? 2.0 : 1.0;
      sum += w * texture2D(_texture, v_uv + vec2(float(i) * 0.000977, float(j) * 0.000977));
    }
  }
  gl_FragColor = sum / 13.0;
}
