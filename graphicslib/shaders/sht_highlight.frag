// Moving bands of light added to the image.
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
  float b = -0.2 * sin(5.0 * uv.y + 30.0 * uv.x + 3.1 * time) - 0.1 * sin(7.0 * uv.y + 37.0 * uv.x + 3.1 * time) -
            0.1 * cos(2.0 * uv.x + 2.1 * time) - 0.3 * sin(-5.0 * uv.x + 2.0 * time);
  b = b * 0.5 * abs(0.5 * cos(0.3 * time) + sin(0.7 * time));
  vec4 c = texture2D(composite, uv);
  gl_FragColor = vec4(c.rgb + clamp(b, 0.0, 1.0), c.a);
}
