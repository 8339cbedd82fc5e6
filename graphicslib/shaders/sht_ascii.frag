// Text-mode look: 8 x 8 cells drawn as 5 x 5 glyphs chosen by grey level.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

// Bit number bit of n (whole numbers below 2^24), by halving: exact in floats.
float Bit(float n, float bit) {
  float v = n;
  for (int k = 0; k < 25; k++) {
    if (float(k) < bit) v = floor(v / 2.0);
  }
  return v - 2.0 * floor(v / 2.0);
}

void main() {
  vec2 pixel = v_uv * resolution;
  vec3 col = texture2D(composite, floor(pixel / 8.0) * 8.0 / resolution).rgb;
  float g = (col.r + col.g + col.b) / 3.0;
  float n = 65536.0;
  if (g > 0.2) n = 65600.0;
  if (g > 0.3) n = 332772.0;
  if (g > 0.4) n = 15255086.0;
  if (g > 0.5) n = 23385164.0;
  if (g > 0.6) n = 15252014.0;
  if (g > 0.7) n = 13199452.0;
  if (g > 0.8) n = 11512810.0;
  vec2 p = mod(pixel / 4.0, 2.0) - vec2(1.0);
  vec2 q = floor(p * vec2(4.0, -4.0) + 2.5);
  float lit = 0.0;
  if (q.x >= 0.0 && q.x <= 4.0 && q.y >= 0.0 && q.y <= 4.0) lit = Bit(n, q.x + 5.0 * q.y);
  gl_FragColor = vec4(col * lit, 1.0);
}
