// Built-in functions, a ternary, a do-while and a discard.
uniform sampler2D tex;
uniform float time;
uniform vec2 resolution;
varying vec2 uv;
void main()
{
  vec2 p = uv * resolution;
  float r = fract(sin(p.x * 12.9898 + p.y * 78.233) * 43758.5453);
  float a = atan(p.y, p.x);
  float wave = pow(abs(sin(time)), 2.0) + mod(time, 3.0);
  vec4 c = texture2D(tex, mix(uv, vec2(0.5), 0.1));
  int n = 0;
  do
  {
    c.rgb *= 0.9;
    n++;
  } while (n < 3);
  if (c.a < 0.01)
    discard;
  float g = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  c.rgb = g > 0.5 ? c.rgb : vec3(g) * step(0.25, r);
  gl_FragColor = vec4(c.rgb + vec3(wave * 0.01, a * 0.01, 0.0), c.a);
}
