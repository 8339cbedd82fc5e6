// A nine-tap vertical blur (the weights sum to 0.99985; not renormalised).
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
varying vec2 v_uv;

vec4 Tap(float a, float w) {
  return texture2D(_texture, v_uv + vec2(0.0, a)) * w;
}

void main() {
  gl_FragColor = Tap(-0.003906, 0.05) + Tap(-0.002930, 0.09) + Tap(-0.001953, 0.12) + Tap(-0.000977, 0.1505) +
                 Tap(0.0, 0.17885) + Tap(0.000977, 0.1505) + Tap(0.001953, 0.12) + Tap(0.002930, 0.09) +
                 Tap(0.003906, 0.05);
}
