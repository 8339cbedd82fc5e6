// The reverse anti-aliasing pass's quad: uv passes; z 0.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform vec2 resolution;
uniform float depth;
varying vec2 v_uv;
void main() {
  v_uv = uv;
  gl_Position = mvp_mat * vec4(position, 0.0, 1.0);
}
