// Colour channels jittering sideways; the alpha written is 0.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

float Hash(vec2 p) {
  return fract(sin(mod(p.x * 12.989800 + p.y * 78.233000, 3.140000)) * 43758.545300);
}

void main() {
  vec2 uv = v_uv;
  float red = texture2D(composite, vec2(uv.x + Hash(vec2(time * 0.03, uv.y * 0.42)) * 0.001 +
                                            sin(Hash(vec2(time * 0.2, uv.y))) * 0.0009,
                                        uv.y)).r;
  float green = texture2D(composite, vec2(uv.x + Hash(vec2(time * 0.004, uv.y * 0.002)) * 0.004 +
                                              sin(time * 9.0) * 0.0009,
                                          uv.y)).g;
  float blue = texture2D(composite, uv).b;
  gl_FragColor = vec4(red, green, blue, 0.0);
}
