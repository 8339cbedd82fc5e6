// Particles scaled and turned about their centre on the GPU; z 0.
attribute vec2 position;
attribute vec2 uv;
attribute vec4 color;
attribute vec2 center;
attribute float rotation;
attribute float scale;
uniform mat4 mvp_mat;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec2 d = (position - center) * scale;
  float c = cos(rotation);
  float s = sin(rotation);
  vec2 q = vec2(c * d.x + s * d.y, -s * d.x + c * d.y);
  v_uv = uv;
  v_color = color / 255.0;
  gl_Position = mvp_mat * vec4(q + center, 0.0, 1.0);
}
