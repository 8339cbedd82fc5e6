// Sobel edges of the luminance glowing green and blue.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float Luminance(vec2 pixel, float i, float j, float d) {
  vec3 c = texture2D(composite, (pixel + vec2(i * d, j * d)) / resolution).rgb;
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

void main() {
  vec2 pixel = v_uv * resolution;
  float d = 0.5 * sin(5.0 * time) + 1.5;
  float l00 = Luminance(pixel, -1.0, -1.0, d);
  float l10 = Luminance(pixel, 0.0, -1.0, d);
  float l20 = Luminance(pixel, 1.0, -1.0, d);
  float l01 = Luminance(pixel, -1.0, 0.0, d);
  float l21 = Luminance(pixel, 1.0, 0.0, d);
  float l02 = Luminance(pixel, -1.0, 1.0, d);
  float l12 = Luminance(pixel, 0.0, 1.0, d);
  float l22 = Luminance(pixel, 1.0, 1.0, d);
  float gx = (l20 + 2.0 * l21 + l22) - (l00 + 2.0 * l01 + l02);
  float gy = (l02 + 2.0 * l12 + l22) - (l00 + 2.0 * l10 + l20);
  float g = gx * gx + gy * gy;
  gl_FragColor = texture2D(composite, v_uv) + vec4(0.0, g, g * (0.5 * sin(time) + 0.5), 1.0);
}
