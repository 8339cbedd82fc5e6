// Up to six 2-D spot and point lights over the image.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
struct Light {
  int type;
  vec3 position;
  vec3 targetpos;
  vec3 lightfalloff;
  vec3 ambient;
  vec3 diffuse;
  float diffusefactor;
  float exponent;
  float cutoff;
};
uniform vec3 lightpos;
uniform vec3 targetpos;
uniform float lights_count;
uniform Light lights[6];
varying vec2 v_uv;
void main() {
  vec3 base = texture2D(composite, v_uv).rgb;
  vec3 n = vec3(0.0, 0.0, 1.0);
  vec3 colour = vec3(0.0);
  for (int i = 0; i < 6; i++) {
    if (i >= int(lights_count)) break;
    vec3 ld = lights[i].position - vec3(v_uv * resolution, 0.0);
    float nDotL = max(dot(n, normalize(ld)), 0.0);
    float dist = length(ld);
    vec3 f = lights[i].lightfalloff;
    vec3 contribution = base * lights[i].diffuse * nDotL * lights[i].diffusefactor + lights[i].ambient;
    float attenuation = f.x + f.y * dist + f.z * dist * dist;
    if (lights[i].type == 0) {
      float spot = dot(normalize(lights[i].targetpos - lights[i].position), normalize(-ld));
      if (nDotL > 0.0 && spot > lights[i].cutoff) {
        spot = pow(abs(spot), lights[i].exponent);
        colour += spot / attenuation * contribution;
      }
    } else {
      colour += 1.0 / attenuation * contribution;
    }
  }
  gl_FragColor = vec4(colour, 1.0);
}
