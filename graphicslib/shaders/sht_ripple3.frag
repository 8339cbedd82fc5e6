// Rows swaying sideways like a flag.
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
  float x = v_uv.x + sin((v_uv.y + time * 0.07) * 45.0) * 0.009 + sin((v_uv.y + time * 0.1) * 35.0) * 0.005;
  gl_FragColor = texture2D(composite, vec2(x, v_uv.y));
}
