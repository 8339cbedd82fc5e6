// A nine-tap horizontal blur (the weights sum to 0.99985; not renormalised).
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
varying vec2 v_uv;

// The coordinate comes as a parameter: helper functions see no stage inputs
// in the HLSL translations.
vec4 Tap(vec2 uv, float a, float w) {
  return texture2D(_texture, uv + vec2(a, 0.0)) * w;
}

void main() {
  gl_FragColor = Tap(v_uv, -0.003906, 0.05) + Tap(v_uv, -0.002930, 0.09) + Tap(v_uv, -0.001953, 0.12) +
                 Tap(v_uv, -0.000977, 0.1505) + Tap(v_uv, 0.0, 0.17885) + Tap(v_uv, 0.000977, 0.1505) +
                 Tap(v_uv, 0.001953, 0.12) + Tap(v_uv, 0.002930, 0.09) + Tap(v_uv, 0.003906, 0.05);
}
