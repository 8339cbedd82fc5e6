// Pulsing chromatic aberration with scan lines and a vignette.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
void main() {
  vec2 uv = v_uv;
  float d = length(uv - vec2(0.5, 0.5));
  float pulse = (1.0 + sin(6.0 * time)) * 0.5 * (1.0 + 0.5 * sin(16.0 * time));
  float s = pulse * pulse * pulse * 0.05 * d;
  vec3 rgb = vec3(texture2D(composite, vec2(uv.x + s, uv.y)).r, texture2D(composite, uv).g,
                  texture2D(composite, vec2(uv.x - s, uv.y)).b);
  rgb -= sin(800.0 * uv.y) * 0.04;
  rgb *= 1.0 - 0.5 * d;
  gl_FragColor = vec4(rgb, 1.0);
}
