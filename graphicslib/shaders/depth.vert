// As the 2-D textured stage, with the clip z replaced by depth itself.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
uniform float depth;
varying vec2 v_uv;
void main() {
  v_uv = uv;
  vec4 p = mvp_mat * vec4(position, depth, 1.0);
  p.z = depth;
  gl_Position = p;
}
