// Untextured 2-D geometry at z = depth.
attribute vec2 position;
uniform mat4 mvp_mat;
uniform float depth;
void main() {
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
