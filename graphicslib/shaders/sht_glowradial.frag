// Radial glow: the first pass keeps the bright parts, the middle passes
// blur away from (0.9, 0.7), the last scales by exposure.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform int renderpass;
uniform float exposure;
uniform vec2 weights;
uniform int firstpass;
uniform int lastpass;
uniform vec2 resolution;
uniform float down;
varying vec2 v_uv;
void main() {
  if (renderpass == lastpass) {
    gl_FragColor = vec4((exposure * texture2D(composite, v_uv)).rgb, 1.0);
  } else if (renderpass == firstpass) {
    gl_FragColor = 8.0 * max(vec4(0.0), texture2D(composite, v_uv) - 0.5);
  } else {
    vec2 dir = normalize(v_uv - vec2(0.9, 0.7));
    float stepSize = renderpass - firstpass == 2 ? 0.01 : 0.05;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 20; i++) {
      sum += texture2D(composite, v_uv - dir * float(i) * stepSize / down);
    }
    gl_FragColor = 0.05 * sum;
  }
}
