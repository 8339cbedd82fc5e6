// The circle transition's quad: the position in pixels and uv pass; z 0.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
varying vec2 v_uv;
varying vec2 v_pos;
void main() {
  v_uv = uv;
  v_pos = position;
  gl_Position = mvp_mat * vec4(position, 0.0, 1.0);
}
