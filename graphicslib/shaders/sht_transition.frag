// A scene transition along the red of transition_tex (read flipped): a
// pixel turns to tex2 once progress reaches its value, over progress_size.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
uniform float progress;
uniform sampler2D tex2;
uniform sampler2D transition_tex;
uniform float progress_size;
varying vec2 v_uv;
void main() {
  float value = texture2D(transition_tex, vec2(v_uv.x, 1.0 - v_uv.y)).r;
  float r = 1.0 - clamp((value - progress) / progress_size, 0.0, 1.0);
  vec3 rgb = texture2D(tex2, v_uv).rgb * r + texture2D(composite, v_uv).rgb * (1.0 - r);
  gl_FragColor = vec4(rgb, 1.0);
}
