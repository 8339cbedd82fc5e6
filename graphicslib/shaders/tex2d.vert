// 2-D textured quads: position in pixels through mvp_mat at z = depth; uv passes.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
uniform float depth;
varying vec2 v_uv;
void main() {
  v_uv = uv;
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
