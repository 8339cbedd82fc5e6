// Old film: grey and darkened, a flickering vignette, scratches, blotches and grain.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float Rand(vec2 p) {
  return fract(sin(p.x * 12.989800 + p.y * 78.233000) * 43758.545300);
}

float R1(float x) {
  return Rand(vec2(x, 1.0));
}

float Scratch(float z, vec2 uv) {
  float b = 0.01 * R1(z);
  float a = R1(z + 1.0);
  float c = R1(z + 2.0) - 0.5;
  float mu = R1(z + 3.0);
  float e = pow(abs(a * uv.x + b * uv.y + c), 0.125);
  float m = mu > 0.2 ? e : 2.0 - e;
  return mix(0.5, 1.0, m);
}

float Blotch(float z, vec2 uv) {
  float x = R1(z);
  float y = R1(z + 1.0);
  float s = 0.01 * R1(z + 2.0);
  vec2 p = vec2(x, y) - uv;
  p.x *= resolution.x / resolution.y;
  float a = atan(p.y, p.x);
  float ss = s * s * (0.1 * sin(6.2831 * a * x) + 1.0);
  float dd = dot(p, p);
  float m = dd < ss ? 0.2 : pow(dd - ss, 0.0625);
  return mix(0.3 + 0.2 * (1.0 - s / 0.02), 1.0, m);
}

void main() {
  vec2 uv = v_uv;
  float t = float(int(time * 15.0));
  vec2 s = uv + 0.002 * vec2(R1(t), R1(t + 23.0));
  vec3 image = texture2D(composite, s).rgb;
  float grey = dot(vec3(0.2126, 0.7152, 0.0722), image);
  float old = grey * 0.7;
  float vignette = 16.0 * uv.x * (1.0 - uv.x) * uv.y * (1.0 - uv.y);
  float g = vignette * mix(0.7, 1.0, R1(t + 0.5));
  g = g + 1.0 + 0.4 * R1(t + 8.0);
  g = g * pow(abs(vignette), 0.4);
  int scratches = int(8.0 * R1(t + 7.0));
  for (int k = 0; k < 8; k++) {
    if (k >= scratches) break;
    g *= Scratch(t + 6.0 + 17.0 * float(k), uv);
  }
  int blotches = int(max(8.0 * R1(t + 18.0) - 2.0, 0.0));
  for (int k = 0; k < 8; k++) {
    if (k >= blotches) break;
    g *= Blotch(t + 6.0 + 19.0 * float(k), uv);
  }
  float grain = 1.0 + (Rand(uv + t * 0.01) - 0.2) * 0.15;
  gl_FragColor = vec4(vec3(old * g * grain), 1.0);
}
