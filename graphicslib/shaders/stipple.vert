// Untextured 2-D geometry at z = depth, passing the untransformed position.
attribute vec2 position;
uniform mat4 mvp_mat;
uniform float depth;
varying vec2 v_pos;
void main() {
  v_pos = position;
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
