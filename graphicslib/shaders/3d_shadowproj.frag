// The projected silhouette (red of _texture) as shadow.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
uniform float shadowVisibility;
varying vec2 v_uv;
void main() {
  float inside = texture2D(_texture, v_uv).r;
  gl_FragColor = vec4(0.0, 0.0, 0.0, clamp(shadowVisibility - (1.0 - inside), 0.0, 1.0));
}
