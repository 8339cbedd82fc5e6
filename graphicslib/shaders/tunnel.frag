// A circle closing on the old scene, then opening on the new one.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform sampler2D tex2;
uniform vec2 center;
uniform float progress;
uniform float width;
uniform float blurWidth;
varying vec2 v_uv;
varying vec2 v_pos;
void main() {
  vec3 c1 = texture2D(composite, v_uv).rgb;
  vec3 c2 = texture2D(tex2, v_uv).rgb;
  float r = max(1.0 - 2.0 * progress, 2.0 * (progress - 0.5));
  float radius = r * r * width;
  float d = length(v_pos - center);
  float k = clamp((radius - d) / blurWidth, 0.0, 1.0);
  float circle = k * k * (3.0 - 2.0 * k);
  vec3 rgb = vec3(0.0);
  if (progress < 0.5) {
    rgb = circle * c1;
  } else if (progress > 0.5) {
    rgb = circle * c2;
  }
  gl_FragColor = vec4(rgb, 1.0);
}
