// The world normal as colour.
#ifdef GL_ES
precision highp float;
#endif
varying vec3 v_normal;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
  gl_FragColor = vec4(normalize(v_normal), 1.0);
}
