// Colour grading in HSV: hue shift, saturation and contrast from
// shader_coeff, a tint of hue weights.y mixed in by weights.x, optional noise.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform int renderpass;
uniform float noise;
uniform float noiseFactor;
uniform float iTime;
uniform vec2 weights;
uniform vec4 shader_coeff;
varying vec2 v_uv;

float Rand(vec2 p) {
  return fract(sin(p.x * 12.989800 + p.y * 78.233000) * 43758.545300);
}

vec3 RgbToHsv(vec3 c) {
  vec4 K = vec4(0.0, -0.333333, 0.666667, -1.0);
  vec4 p = c.g < c.b ? vec4(c.b, c.g, K.w, K.z) : vec4(c.g, c.b, K.x, K.y);
  vec4 q = c.r < p.x ? vec4(p.x, p.y, p.w, c.r) : vec4(c.r, p.y, p.z, p.x);
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d)), d / q.x, q.x);
}

vec3 HsvToRgb(vec3 c) {
  vec4 K = vec4(1.0, 0.666667, 0.333333, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
  vec4 c = texture2D(composite, v_uv);
  vec3 hsv = RgbToHsv(c.rgb);
  float h = clamp(mod(hsv.x + shader_coeff.x, 1.0), 0.0, 0.99);
  float s = hsv.y * shader_coeff.y;
  float v = clamp((hsv.z - 0.5) * shader_coeff.z + 0.5 + shader_coeff.w, 0.0, 1.0);
  vec3 a = HsvToRgb(vec3(h, s, v));
  vec3 b = HsvToRgb(vec3(weights.y, s, v));
  vec4 result = vec4(mix(a, b, weights.x), c.a);
  if (noise == 1.0) result += noiseFactor * Rand(v_uv + vec2(2.0 * iTime, 0.0));
  gl_FragColor = result;
}
