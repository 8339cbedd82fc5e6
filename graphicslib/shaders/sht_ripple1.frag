// Water caustics: eight travelling waves brighten and bend the image.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
uniform float speed;
uniform float speed_x;
uniform float speed_y;
uniform float intensity;
uniform float frequency;
varying vec2 v_uv;

float Caustic(vec2 p) {
  float sum = 0.0;
  for (int i = 0; i < 8; i++) {
    float theta = 0.897598 * float(i);
    float ax = p.x + cos(theta) * time * speed + time * speed_x;
    float ay = p.y - (sin(theta) * time * speed - time * speed_y);
    sum += cos((ax * cos(theta) - ay * sin(theta)) * frequency) * intensity;
  }
  return cos(sum);
}

void main() {
  float c0 = Caustic(v_uv);
  float dx = 0.5 * (c0 - Caustic(v_uv + vec2(resolution.x / 60.0, 0.0))) / 60.0;
  float dy = 0.5 * (c0 - Caustic(v_uv + vec2(0.0, resolution.y / 60.0))) / 60.0;
  float alpha = 1.0 + dx * dy * 700.0;
  if (dx - 0.012 > 0.0 && dy - 0.012 > 0.0) alpha = pow(abs(alpha), (dx - 0.012) * (dy - 0.012) * 200000.0);
  gl_FragColor = texture2D(composite, mod(v_uv + 2.0 * vec2(dx, dy), 1.0)) * alpha;
}
