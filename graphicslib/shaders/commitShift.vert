// The slide transition: texture coordinates move by direction x progress; z 0.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
uniform sampler2D texel2;
uniform float progress;
uniform vec2 direction;
varying vec2 v_uv;
void main() {
  v_uv = uv + direction * progress;
  gl_Position = mvp_mat * vec4(position, 0.0, 1.0);
}
