// Colour lookup through LUT: 64 blue levels as 8 x 8 tiles of red across and green down.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
uniform float amount;
uniform sampler2D LUT;
varying vec2 v_uv;

vec2 InTile(float k, vec4 c) {
  float column = mod(k, 8.0);
  float row = floor(k / 8.0);
  return vec2(column * 0.125 + 0.000977 + 0.123047 * c.r, row * 0.125 + 0.000977 + 0.123047 * c.g);
}

void main() {
  vec4 c = clamp(texture2D(composite, v_uv), 0.0, 1.0);
  float b = c.b * 63.0;
  vec4 first = texture2D(LUT, InTile(floor(b), c));
  vec4 second = texture2D(LUT, InTile(ceil(b), c));
  gl_FragColor = mix(first, second, fract(b));
}
