// The old scene (texel) slides out while the new one (texel2) follows it in.
#ifdef GL_ES
precision highp float;
#endif
uniform vec4 color;
uniform sampler2D texel;
uniform sampler2D texel2;
uniform float progress;
varying vec2 v_uv;
void main() {
  if (v_uv.x >= 1.0) {
    gl_FragColor = texture2D(texel2, v_uv - vec2(1.0, 0.0)) * color;
  } else if (v_uv.y >= 1.0) {
    gl_FragColor = texture2D(texel2, v_uv - vec2(0.0, 1.0)) * color;
  } else {
    gl_FragColor = texture2D(texel, v_uv) * color;
  }
}
