// A 16-colour palette with ordered dithering between the two nearest found in order.
#ifdef GL_ES
precision highp float;
#endif
uniform float time;
uniform sampler2D composite;
uniform int renderpass;
uniform vec2 mouse;
uniform vec2 resolution;
varying vec2 v_uv;

vec3 Weighted(vec3 a) {
  vec3 t = max(vec3(0.0), a - 0.25 * min(a.r, min(a.g, a.b)));
  return t * t * t;
}

float Error(vec3 a, vec3 b) {
  vec3 d = Weighted(a) - Weighted(b);
  return dot(d, d);
}

// Keeps the best colour so far and, in second place, the best before it. The
// state stays in main's locals: the translations keep no out parameters.
#define CONSIDER(r, g, b) colour = vec3(r, g, b); err = Error(src, colour); if (err < best0) { best1 = best0; d1 = d0; best0 = err; d0 = colour; }

float Hash(vec2 p) {
  return fract(10000.0 * sin(17.0 * p.x + 0.1 * p.y) * (0.1 + abs(sin(13.0 * p.y + p.x))));
}

void main() {
  vec2 c = floor(v_uv * resolution / 4.0);
  vec3 src = texture2D(composite, c * 4.0 / resolution).rgb;
  float best0 = 1000.0;
  float best1 = 1000.0;
  vec3 d0 = vec3(0.0);
  vec3 d1 = vec3(0.0);
  vec3 colour;
  float err;
  CONSIDER(0.078431, 0.047059, 0.109804)
  CONSIDER(0.266667, 0.141176, 0.203922)
  CONSIDER(0.188235, 0.203922, 0.427451)
  CONSIDER(0.305882, 0.290196, 0.305882)
  CONSIDER(0.521569, 0.298039, 0.188235)
  CONSIDER(0.203922, 0.396078, 0.141176)
  CONSIDER(0.815686, 0.274510, 0.282353)
  CONSIDER(0.458824, 0.443137, 0.380392)
  CONSIDER(0.349020, 0.490196, 0.807843)
  CONSIDER(0.823529, 0.490196, 0.172549)
  CONSIDER(0.521569, 0.584314, 0.631373)
  CONSIDER(0.427451, 0.666667, 0.172549)
  CONSIDER(0.823529, 0.666667, 0.600000)
  CONSIDER(0.427451, 0.760784, 0.792157)
  CONSIDER(0.854902, 0.831373, 0.368627)
  CONSIDER(0.870588, 0.933333, 0.839216)
  best0 = sqrt(best0);
  best1 = sqrt(best1);
  float threshold = Hash(c * 2.0 + fract(sin(vec2(floor(time), floor(time * 1.7))))) * 0.75 + best1 / (best0 + best1);
  gl_FragColor = vec4(mod(c.x + c.y, 2.0) > threshold ? d1 : d0, 1.0);
}
