// Screen-space ambient occlusion from the depth in _texture's red channel,
// sampled along 16 vectors reflected about a random normal.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D _texture;
uniform sampler2D randomNormalTexture;
uniform float strength;
varying vec2 v_uv;

// The coordinate comes as a parameter: helper functions see no stage inputs
// in the HLSL translations.
float Occlusion(vec2 uv, vec3 s, vec3 n, float depth) {
  vec2 p = uv + (strength / 10000.0) * reflect(s, n).xy;
  float dist = strength * max(depth - texture2D(_texture, p).r, 0.0);
  return 1.0 / (1.0 + dist * dist);
}

void main() {
  float depth = texture2D(_texture, v_uv).r;
  vec4 q = normalize(texture2D(randomNormalTexture, v_uv * 1024.0) * 2.0 - 1.0);
  vec3 n = q.xyz;
  float occlusion = Occlusion(v_uv, vec3(-0.010736, 0.016470, 0.006243), n, depth) +
                    Occlusion(v_uv, vec3(-0.065334, 0.364701, -0.137463), n, depth) +
                    Occlusion(v_uv, vec3(-0.653923, -0.016726, -0.530010), n, depth) +
                    Occlusion(v_uv, vec3(0.409583, 0.005243, -0.559112), n, depth) +
                    Occlusion(v_uv, vec3(-0.146537, 0.098993, 0.155717), n, depth) +
                    Occlusion(v_uv, vec3(-0.441221, -0.545880, 0.049125), n, depth) +
                    Occlusion(v_uv, vec3(0.037556, -0.109613, -0.330403), n, depth) +
                    Occlusion(v_uv, vec3(0.019100, 0.296528, 0.066238), n, depth) +
                    Occlusion(v_uv, vec3(0.876532, 0.011236, 0.282660), n, depth) +
                    Occlusion(v_uv, vec3(0.292644, -0.407942, 0.159642), n, depth) +
                    Occlusion(v_uv, vec3(0.010350, -0.586983, 0.004629), n, depth) +
                    Occlusion(v_uv, vec3(-0.089729, -0.494082, 0.328790), n, depth) +
                    Occlusion(v_uv, vec3(0.711999, -0.015469, -0.091837), n, depth) +
                    Occlusion(v_uv, vec3(-0.053382, 0.059676, -0.541190), n, depth) +
                    Occlusion(v_uv, vec3(0.035268, -0.063189, 0.546027), n, depth) +
                    Occlusion(v_uv, vec3(-0.477611, 0.284791, -0.027172), n, depth);
  occlusion = occlusion / 16.0;
  float alpha = (occlusion >= 1.0 || depth >= 0.9) ? 0.0 : 1.0 - occlusion;
  gl_FragColor = vec4(0.0, 0.0, 0.0, alpha);
}
