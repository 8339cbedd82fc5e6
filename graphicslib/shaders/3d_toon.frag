// Diffuse light quantised through the ramp toonTexture; opaque.
#ifdef GL_ES
precision highp float;
#endif
uniform vec3 lightPosition;
uniform vec4 lightAmbientColor;
uniform vec4 lightDiffuseColor;
uniform int useTexture;
uniform sampler2D _texture;
uniform sampler2D toonTexture;
varying vec3 v_normal;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
  vec3 n = normalize(v_normal);
  vec3 l = normalize(lightPosition);
  l.y = -l.y;
  vec4 base = useTexture == 1 ? texture2D(_texture, v_uv) : v_color;
  vec4 ramp = texture2D(toonTexture, vec2(max(0.0, dot(n, l)), 0.0));
  vec4 c = base * lightAmbientColor + base * lightDiffuseColor * ramp;
  gl_FragColor = vec4(c.rgb, 1.0);
}
