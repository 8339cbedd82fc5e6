// Each 7 x 7 cell as one round dot of its first pixel's colour on grey.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;
void main() {
  vec2 p = v_uv * resolution;
  vec2 cell = floor(p / 7.0) * 7.0;
  if (length(cell + 3.5 - p) > 2.625) {
    gl_FragColor = vec4(0.25, 0.25, 0.25, 0.25);
  } else {
    gl_FragColor = texture2D(composite, cell / resolution);
  }
}
