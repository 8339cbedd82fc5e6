// Blur: every pass but the last blurs with shrinking steps; the last scales by exposure.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D composite;
uniform int renderpass;
uniform float exposure;
uniform vec2 weights;
uniform int firstpass;
uniform int lastpass;
uniform vec2 resolution;
varying vec2 v_uv;
void main() {
  if (renderpass == lastpass) {
    gl_FragColor = vec4((exposure * texture2D(composite, v_uv)).rgb, 1.0);
  } else {
    float n = float(renderpass - firstpass);
    float b = (1.0 / resolution.x) * (5.0 - n);
    vec4 around = texture2D(composite, v_uv + vec2(b, b)) + texture2D(composite, v_uv + vec2(-b, b)) +
                  texture2D(composite, v_uv + vec2(b, -b)) + texture2D(composite, v_uv + vec2(-b, -b));
    gl_FragColor = weights.x * around + weights.y * texture2D(composite, v_uv);
  }
}
