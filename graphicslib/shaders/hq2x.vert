// The 2x upscaler's quad at z = depth: uv and the texel size pass.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform vec2 resolution;
uniform float depth;
varying vec2 v_uv;
varying vec2 v_texel;
void main() {
  v_uv = uv;
  v_texel = vec2(1.0 / resolution.x, 1.0 / resolution.y);
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
