// Grows opaque areas by one step: a not quite opaque pixel takes the first
// fully opaque of its four neighbours (up, left, right, down).
#ifdef GL_ES
precision highp float;
#endif
uniform float offset;
uniform float size;
uniform sampler2D _texture;
varying vec2 v_uv;
void main() {
  vec4 c = texture2D(_texture, v_uv);
  vec2 s = v_uv * size;
  if (s.x >= 1.0 && s.x <= size - 1.0 && s.y >= 1.0 && s.y <= size - 1.0 && c.a < 1.0) {
    vec4 up = texture2D(_texture, v_uv + vec2(0.0, -offset));
    vec4 left = texture2D(_texture, v_uv + vec2(-offset, 0.0));
    vec4 right = texture2D(_texture, v_uv + vec2(offset, 0.0));
    vec4 down = texture2D(_texture, v_uv + vec2(0.0, offset));
    if (up.a == 1.0) {
      c = up;
    } else if (left.a == 1.0) {
      c = left;
    } else if (right.a == 1.0) {
      c = right;
    } else if (down.a == 1.0) {
      c = down;
    }
  }
  gl_FragColor = c;
}
