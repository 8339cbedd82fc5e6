// Bicubic resampling with the weights of kernelTex, then a sharpening step.
#ifdef GL_ES
precision highp float;
#endif
uniform vec4 color;
uniform sampler2D texel;
uniform sampler2D kernelTex;
uniform vec2 resolution;
varying vec2 v_uv;

vec4 Weigh(float x, vec4 c0, vec4 c1, vec4 c2, vec4 c3) {
  vec4 h = texture2D(kernelTex, vec2(x, 0.0));
  return c0 * h.r + c1 * h.g + c2 * h.b + c3 * h.a;
}

vec4 Sample(vec2 t, float i, float j) {
  return texture2D(texel, t + vec2(i, j) / resolution);
}

// One row of four samples, weighed along x; their sum is added to total.
vec4 Row(vec2 t, vec2 f, float j, inout vec4 total) {
  vec4 s0 = Sample(t, -1.0, j);
  vec4 s1 = Sample(t, 0.0, j);
  vec4 s2 = Sample(t, 1.0, j);
  vec4 s3 = Sample(t, 2.0, j);
  total += s0 + s1 + s2 + s3;
  return Weigh(f.x, s0, s1, s2, s3);
}

void main() {
  vec2 f = fract(v_uv * resolution);
  vec2 t = floor(v_uv * resolution) / resolution;
  vec4 total = vec4(0.0);
  vec4 r0 = Row(t, f, -1.0, total);
  vec4 r1 = Row(t, f, 0.0, total);
  vec4 r2 = Row(t, f, 1.0, total);
  vec4 r3 = Row(t, f, 2.0, total);
  vec4 e = Weigh(f.y, r0, r1, r2, r3);
  vec4 m = total / 16.0;
  vec4 result = e + (e - m) * 0.6;
  gl_FragColor = result * color;
}
