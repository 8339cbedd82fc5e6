// A round shadow fading out at half the quad's width from its centre.
#ifdef GL_ES
precision highp float;
#endif
uniform float shadowVisibility;
varying vec2 v_uv;
void main() {
  float d = distance(v_uv, vec2(0.5, 0.5));
  gl_FragColor = vec4(0.0, 0.0, 0.0, clamp(shadowVisibility - d / 0.5, 0.0, 1.0));
}
