// Planar YUV 4:2:0 to RGB. Each plane texel packs four consecutive samples
// of one row; the sample is the component at the pixel's column modulo 4.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D texy;
uniform sampler2D texu;
uniform sampler2D texv;
uniform vec2 size;
uniform vec2 uvSize;
varying vec2 v_uv;

float Component(vec4 t, float i) {
  if (i < 0.5) return t.r;
  if (i < 1.5) return t.g;
  if (i < 2.5) return t.b;
  return t.a;
}

void main() {
  float p1 = floor(mod(v_uv.x * size.x, 4.0));
  float p2 = floor(mod(v_uv.x * uvSize.x, 4.0));
  float Y = Component(texture2D(texy, v_uv), p1);
  float U = Component(texture2D(texu, v_uv), p2) - 0.5;
  float V = Component(texture2D(texv, v_uv), p2) - 0.5;
  float r = (Y + 1.403 * V - 0.06641) * 1.071134;
  float g = (Y - 0.344 * U - 0.714 * V - 0.05859) * 1.062236;
  float b = (Y + 1.770 * U - 0.06641) * 1.071134;
  gl_FragColor = vec4(r, g, b, 1.0);
}
