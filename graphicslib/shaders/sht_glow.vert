// The multi-pass glow and blur: every pass but the last draws reduced by
// down, and passes after the first read the reduced image of the one before.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform int renderpass;
uniform int firstpass;
uniform int lastpass;
uniform float down;
uniform float upsideDown;
varying vec2 v_uv;
void main() {
  vec2 p = position;
  if (renderpass != lastpass) p = p / down;
  gl_Position = mvp_mat * vec4(p, 0.0, 1.0);
  vec2 t = uv;
  if (renderpass > firstpass) {
    if (upsideDown == 1.0) {
      t = vec2(uv.x / down, uv.y / down);
    } else {
      t = vec2(uv.x / down, uv.y / down + 1.0 - 1.0 / down);
    }
  }
  v_uv = t;
}
