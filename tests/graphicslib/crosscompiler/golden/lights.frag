// Lights of a structure array summed in a loop, with a helper function.
struct Light
{
  int type;
  vec3 position;
  vec3 diffuse;
  float cutoff;
};
uniform sampler2D composite;
uniform vec2 resolution;
uniform float lights_count;
uniform Light lights[2];
varying vec2 uv;

float falloff(float d, float cutoff)
{
  float k = clamp(1.0 - d / cutoff, 0.0, 1.0);
  return k * k;
}

void main()
{
  vec3 base = texture2D(composite, uv).rgb;
  vec3 colour = vec3(0.0);
  for (int i = 0; i < 2; i++)
  {
    if (float(i) < lights_count)
    {
      vec3 d = lights[i].position - vec3(uv * resolution, 0.0);
      float f = falloff(length(d), lights[i].cutoff);
      colour += base * lights[i].diffuse * f;
    }
  }
  gl_FragColor = vec4(colour, 1.0);
}
