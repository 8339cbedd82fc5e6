// Lookup-table 2x pixel-art upscaling: the differences of the 3x3
// neighbourhood (in YUV) choose the weights of four texels from LUT.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D tex;
uniform sampler2D LUT;
uniform vec2 resolution;
varying vec2 v_uv;
varying vec2 v_texel;

vec3 ToYuv(vec4 c) {
  return vec3(0.299 * c.r + 0.587 * c.g + 0.114 * c.b,
              -0.169 * c.r - 0.331 * c.g + 0.5 * c.b,
              0.5 * c.r - 0.419 * c.g - 0.081 * c.b);
}

float Differs(vec3 a, vec3 b) {
  vec3 d = abs(a - b);
  return (d.x > 0.188235 || d.y > 0.027451 || d.z > 0.023529) ? 1.0 : 0.0;
}

void main() {
  float dx = v_texel.x;
  float dy = v_texel.y;
  vec2 fp = fract(v_uv * resolution);
  vec2 quad = sign(fp - 0.5);
  vec2 o = v_uv - fp / resolution;
  vec4 p1 = texture2D(tex, o);
  vec4 p2 = texture2D(tex, o + vec2(dx * quad.x, dy * quad.y));
  vec4 p3 = texture2D(tex, o + vec2(dx * quad.x, 0.0));
  vec4 p4 = texture2D(tex, o + vec2(0.0, dy * quad.y));
  vec3 w1 = ToYuv(texture2D(tex, o + vec2(-dx, -dy)));
  vec3 w2 = ToYuv(texture2D(tex, o + vec2(0.0, -dy)));
  vec3 w3 = ToYuv(texture2D(tex, o + vec2(dx, -dy)));
  vec3 w4 = ToYuv(texture2D(tex, o + vec2(-dx, 0.0)));
  vec3 w5 = ToYuv(p1);
  vec3 w6 = ToYuv(texture2D(tex, o + vec2(dx, 0.0)));
  vec3 w7 = ToYuv(texture2D(tex, o + vec2(-dx, dy)));
  vec3 w8 = ToYuv(texture2D(tex, o + vec2(0.0, dy)));
  vec3 w9 = ToYuv(texture2D(tex, o + vec2(dx, dy)));
  float pattern = Differs(w5, w1) * 1.0 + Differs(w5, w2) * 2.0 + Differs(w5, w3) * 4.0 +
                  Differs(w5, w4) * 8.0 + Differs(w5, w6) * 16.0 + Differs(w5, w7) * 32.0 +
                  Differs(w5, w8) * 64.0 + Differs(w5, w9) * 128.0;
  float crossing = Differs(w4, w2) * 1.0 + Differs(w2, w6) * 2.0 + Differs(w8, w4) * 4.0 + Differs(w6, w8) * 8.0;
  vec2 index = vec2(pattern, crossing * 4.0 + floor(fp.x * 2.0) + 2.0 * floor(fp.y * 2.0));
  vec4 weights = texture2D(LUT, index * vec2(0.003906, 0.015625) + vec2(0.001953, 0.0078125));
  weights = weights / (weights.r + weights.g + weights.b + weights.a);
  gl_FragColor = p1 * weights.r + p2 * weights.g + p3 * weights.b + p4 * weights.a;
}
