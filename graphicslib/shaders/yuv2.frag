// Two-plane YUV (luminance, interleaved chroma) to RGB.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D tex;
uniform sampler2D texuv;
uniform vec2 size;
varying vec2 v_uv;
void main() {
  float Y = texture2D(tex, v_uv).r - 0.0625;
  vec4 c = texture2D(texuv, v_uv);
  float U = c.r - 0.5;
  float V = c.g - 0.5;
  float r = clamp(1.1643 * Y + 1.5958 * V, 0.0, 1.0);
  float g = clamp(1.1643 * Y - 0.39173 * U - 0.8129 * V, 0.0, 1.0);
  float b = clamp(1.1643 * Y + 2.017 * U, 0.0, 1.0);
  gl_FragColor = vec4(r, g, b, 1.0);
}
