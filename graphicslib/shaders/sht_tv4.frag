// Tape jitter: rows shifted by simplex noise, channels split, scan lines.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

vec2 Mod289(vec2 x) {
  return x - floor(x * 0.003460) * 289.0;
}

vec3 Mod289(vec3 x) {
  return x - floor(x * 0.003460) * 289.0;
}

vec3 Permute(vec3 x) {
  return Mod289((x * 34.0 + 1.0) * x);
}

// Two-dimensional simplex noise.
float Noise(vec2 v) {
  vec4 C = vec4(0.211325, 0.366025, -0.577350, 0.024390);
  vec2 i = floor(v + dot(v, C.yy));
  vec2 x0 = v - i + dot(i, C.xx);
  vec2 i1 = x0.x > x0.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
  vec4 x12 = x0.xyxy + C.xxzz;
  x12.xy -= i1;
  i = Mod289(i);
  vec3 p = Permute(Permute(i.y + vec3(0.0, i1.y, 1.0)) + i.x + vec3(0.0, i1.x, 1.0));
  vec3 m = max(0.5 - vec3(dot(x0, x0), dot(x12.xy, x12.xy), dot(x12.zw, x12.zw)), 0.0);
  m = m * m;
  m = m * m;
  vec3 x = 2.0 * fract(p * C.www) - 1.0;
  vec3 h = abs(x) - 0.5;
  vec3 ox = floor(x + 0.5);
  vec3 a0 = x - ox;
  m *= 1.792843 - 0.853735 * (a0 * a0 + h * h);
  vec3 g;
  g.x = a0.x * x0.x + h.x * x0.y;
  g.yz = a0.yz * x12.xz + h.yz * x12.yw;
  return 130.0 * dot(m, g);
}

void main() {
  vec2 uv = v_uv;
  float jerk = Noise(vec2(time * 1.3, 5.0)) > 0.8 ? 0.05 : 0.0;
  float xo = Noise(vec2(time * 15.0, uv.y * 80.0)) * 0.003 + Noise(vec2(time, uv.y * 25.0)) * 0.004 + jerk;
  vec3 rgb = vec3(texture2D(composite, vec2(uv.x + xo - 0.01, uv.y)).r, texture2D(composite, vec2(uv.x + xo, uv.y)).g,
                  texture2D(composite, vec2(uv.x + xo + 0.01, uv.y)).b);
  rgb -= sin(uv.y * 800.0) * 0.04;
  gl_FragColor = vec4(rgb, 1.0);
}
