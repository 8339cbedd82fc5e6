// Planar YUV 4:2:0 to RGB. Each plane texel packs four consecutive samples
// of one row; the luma plane is ceil(size.x / 4) texels wide and the chroma
// planes ceil(size.x / 8), so texels are addressed from the pixel's column
// (any width; for widths divisible by 8 this is the texel under v_uv).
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
  float column = floor(v_uv.x * size.x);
  float chromaColumn = floor(v_uv.x * uvSize.x);
  vec2 lumaAt = vec2((floor(column / 4.0) + 0.5) / ceil(size.x * 0.25), v_uv.y);
  vec2 chromaAt = vec2((floor(chromaColumn / 4.0) + 0.5) / ceil(size.x * 0.125), v_uv.y);
  float Y = Component(texture2D(texy, lumaAt), mod(column, 4.0));
  float U = Component(texture2D(texu, chromaAt), mod(chromaColumn, 4.0)) - 0.5;
  float V = Component(texture2D(texv, chromaAt), mod(chromaColumn, 4.0)) - 0.5;
  float r = (Y + 1.403 * V - 0.06641) * 1.071134;
  float g = (Y - 0.344 * U - 0.714 * V - 0.05859) * 1.062236;
  float b = (Y + 1.770 * U - 0.06641) * 1.071134;
  gl_FragColor = vec4(r, g, b, 1.0);
}
