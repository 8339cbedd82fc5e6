// White to the colour along s, down to black along t.
#ifdef GL_ES
precision highp float;
#endif
uniform vec3 color;
varying vec2 v_interpolate;
void main() {
  float s = v_interpolate.x;
  float t = v_interpolate.y;
  vec3 rgb = mix(mix(vec3(1.0), vec3(0.0), t), mix(color, vec3(0.0), t), s);
  gl_FragColor = vec4(rgb, 1.0);
}
