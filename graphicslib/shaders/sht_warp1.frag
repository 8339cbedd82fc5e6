// A swirling warp of the whole image, by strength.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
uniform float strength;
varying vec2 v_uv;
void main() {
  vec2 uv = v_uv;
  float t = time * 0.5;
  float aspect = resolution.x / resolution.y;
  vec2 p;
  p.x = cos(sin(t)) * uv.x - sin(t * 0.25) * uv.y + 0.2 * cos(t / 2.0);
  p.y = sin(t * 0.25) * uv.x + cos(cos(t)) * uv.y + 0.2 * sin(t);
  p.x = p.x * aspect;
  p.x -= sin(t) + cos(2.0 * t + cos(p.x) * sin(2.0 * t) * 2.0) / 2.0;
  p.y += cos(t + p.y * 0.5) + sin(p.y * cos(t)) + sin(cos(t * 0.5) * length(p));
  p = mod(p, 1.0);
  gl_FragColor = texture2D(composite, mix(uv, p, strength));
}
