// Bicubic resampling with the weights of kernelTex, then a sharpening step.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D texel;
uniform sampler2D kernelTex;
uniform vec2 resolution;
varying vec2 v_uv;
varying vec4 v_color;

vec4 Weigh(float x, vec4 c0, vec4 c1, vec4 c2, vec4 c3) {
  vec4 h = texture2D(kernelTex, vec2(x, 0.0));
  return c0 * h.r + c1 * h.g + c2 * h.b + c3 * h.a;
}

vec4 Sample(vec2 t, float i, float j) {
  return texture2D(texel, t + vec2(i, j) / resolution);
}

// One row of four samples, weighed along x, and their plain sum (no out
// parameters: the translations do not keep them).
vec4 Row(vec2 t, vec2 f, float j) {
  return Weigh(f.x, Sample(t, -1.0, j), Sample(t, 0.0, j), Sample(t, 1.0, j), Sample(t, 2.0, j));
}

vec4 RowSum(vec2 t, float j) {
  return Sample(t, -1.0, j) + Sample(t, 0.0, j) + Sample(t, 1.0, j) + Sample(t, 2.0, j);
}

void main() {
  vec2 f = fract(v_uv * resolution);
  vec2 t = floor(v_uv * resolution) / resolution;
  vec4 e = Weigh(f.y, Row(t, f, -1.0), Row(t, f, 0.0), Row(t, f, 1.0), Row(t, f, 2.0));
  vec4 m = (RowSum(t, -1.0) + RowSum(t, 0.0) + RowSum(t, 1.0) + RowSum(t, 2.0)) / 16.0;
  vec4 result = e + (e - m) * 0.6;
  gl_FragColor = result * v_color;
}
