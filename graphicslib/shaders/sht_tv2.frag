// Television: noise, rolling bars and a darkened rim.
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

void main() {
  vec2 uv = v_uv;
  float ratio = resolution.x / resolution.y;
  vec4 c = texture2D(composite, uv);
  float A = sin(uv.y * 6.0 + time * 5.6);
  float blurBar = clamp(A + 1.25, 0.0, 1.0);
  float bar = clamp(floor(A + 1.95), 0.0, 1.2);
  float noise = clamp(Rand(vec2(floor(uv.x * 250.0 * ratio), floor(uv.y * 250.0)) * time / 1000.0) + 1.0 - 0.75,
                      0.0, 1.0);
  vec3 n = vec3(noise);
  n = mix(n - 0.75 * 0.25, n, blurBar);
  n = mix(n - 0.75 * 0.08, n, bar);
  vec3 rgb = mix(vec3(0.0), c.rgb, n);
  rgb.b += 0.042;
  rgb *= 1.0 - pow(abs(distance(uv, vec2(0.5, 0.5))), 2.1) * 2.8;
  gl_FragColor = vec4(rgb, c.a);
}
