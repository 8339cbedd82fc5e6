// A 2-D vertex stage: transformed position at a depth, coordinate passed on.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform float depth;
varying vec2 v_uv;
void main()
{
  v_uv = uv;
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
