// A texel tinted by a colour.
uniform sampler2D texel;
uniform vec4 color;
varying vec2 v_uv;
void main()
{
  gl_FragColor = texture2D(texel, v_uv) * color;
}
