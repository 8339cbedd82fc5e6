// Rings of waves spreading from the centre.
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
  float w = (0.5 - v_uv.x) * resolution.x / resolution.y;
  float h = 0.5 - v_uv.y;
  float d = sqrt(w * w + h * h);
  float slope = cos(d * 10.0 - time * 10.0);
  // At the exact centre (the middle pixel of an odd-sized target) there is
  // no way out to move along: the composite is sampled in place.
  vec2 direction = d > 0.0 ? normalize(vec2(w, h)) : vec2(0.0);
  gl_FragColor = texture2D(composite, v_uv + 0.9 * direction * slope * 0.05);
}
