// Glyph quads moved by offset; z 0; uv and the colour pass (the colour per
// vertex, as in tex2d.vert).
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
uniform vec4 color;
uniform vec4 bg;
uniform vec2 offset;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  v_uv = uv;
  v_color = color * step(-1.0e18, uv.x);
  gl_Position = mvp_mat * vec4(position + offset, 0.0, 1.0);
}
