// Edges of the image inside a one-texel frame, where the Laplacian is strong.
#ifdef GL_ES
precision highp float;
#endif
uniform float offset;
uniform float size;
uniform float threshold;
uniform vec4 contourColor;
uniform sampler2D _texture;
varying vec2 v_uv;

// The coordinate comes as a parameter: helper functions see no stage inputs
// in the HLSL translations.
vec4 At(vec2 uv, float x, float y) {
  return texture2D(_texture, uv + vec2(x, y));
}

void main() {
  vec2 s = v_uv * size;
  vec4 e = vec4(0.0);
  if (s.x >= 1.0 && s.x <= size - 1.0 && s.y >= 1.0 && s.y <= size - 1.0) {
    float o = offset;
    e = 8.0 * At(v_uv, 0.0, 0.0) - (At(v_uv, -o, -o) + At(v_uv, o, -o) + At(v_uv, -o, o) + At(v_uv, o, o) +
                                    At(v_uv, -o, 0.0) + At(v_uv, o, 0.0) + At(v_uv, 0.0, -o) + At(v_uv, 0.0, o));
  }
  gl_FragColor = length(e.rgb) > threshold ? contourColor : vec4(0.0);
}
