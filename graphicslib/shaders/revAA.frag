// Reverse anti-aliasing 2x: each output pixel is one quadrant of a source
// texel, re-sharpened by the tilt of its neighbours along y, then along x.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D tex;
uniform vec2 resolution;
uniform vec2 bias;
varying vec2 v_uv;

vec4 Tilt(vec4 prev2, vec4 prev1, vec4 centre, vec4 next1, vec4 next2) {
  vec4 d0 = prev1 - prev2;
  vec4 d1 = centre - prev1;
  vec4 d2 = next1 - centre;
  vec4 d3 = next2 - next1;
  vec4 m = 2.0 * min(min(centre, 1.0 - centre), min(abs(d1), abs(d2)));
  return clamp((7.0 * (d1 + d2) - 3.0 * (d0 + d3)) / 16.0, -m, m);
}

void main() {
  vec2 d = vec2(1.0 / resolution.x, 1.0 / resolution.y);
  vec2 f = fract(v_uv * resolution + 0.5);
  vec2 q = 2.0 * f - 1.0;
  vec2 base = v_uv - f / resolution;
  vec4 E = texture2D(tex, base);
  vec4 B1 = texture2D(tex, base + vec2(0.0, -2.0) * d);
  vec4 B = texture2D(tex, base + vec2(0.0, -1.0) * d);
  vec4 H = texture2D(tex, base + vec2(0.0, 1.0) * d);
  vec4 H5 = texture2D(tex, base + vec2(0.0, 2.0) * d);
  vec4 D0 = texture2D(tex, base + vec2(-2.0, 0.0) * d);
  vec4 D = texture2D(tex, base + vec2(-1.0, 0.0) * d);
  vec4 F = texture2D(tex, base + vec2(1.0, 0.0) * d);
  vec4 F4 = texture2D(tex, base + vec2(2.0, 0.0) * d);
  vec4 t = Tilt(B1, B, E, H, H5);
  vec4 s1 = E + t / 2.0;
  vec4 s0 = s1 - t;
  t = Tilt(D0, D, s0, F, F4);
  vec4 e1 = s0 + t / 2.0;
  vec4 e0 = e1 - t;
  t = Tilt(D0, D, s1, F, F4);
  vec4 e3 = s1 + t / 2.0;
  vec4 e2 = e3 - t;
  if (q.y > 0.0) {
    gl_FragColor = q.x > 0.0 ? e3 : e2;
  } else {
    gl_FragColor = q.x > 0.0 ? e1 : e0;
  }
}
