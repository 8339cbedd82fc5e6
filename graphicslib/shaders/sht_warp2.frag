// A wavy warp towards a shifted, shrunk copy, by strength.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
uniform float strength;
varying vec2 v_uv;
void main() {
  vec2 uv = v_uv;
  float y = 0.7 * 0.038 * sin((uv.y + time) * 4.0) + 0.3 * 0.01 * sin((uv.y + time) * 8.0) +
            0.05 * 0.05 * sin((uv.y + time) * 40.0);
  float x = 0.5 * 0.1 * sin((uv.y + time) * 5.0) + 0.2 * 0.05 * sin((uv.x + time) * 10.0) +
            0.2 * 0.02 * sin((uv.x + time) * 30.0);
  gl_FragColor = texture2D(composite, mix(uv, 0.79 * (uv + vec2(y + 0.11, x + 0.11)), strength));
}
