// 2-D textured quads: position in pixels through mvp_mat at z = depth; uv and
// the colour pass to the fragment stage, as the particles' do.
//
// The colour is made a value per vertex: step() is 1 for any texture
// coordinate (the bound is inside the range that GLSL ES guarantees a
// vertex stage), and without it the compiler turns an input that only
// copies a constant into a constant one. The fragment stages of the
// sprites, the texts and the particles then take the same inputs, and a
// software rasteriser (llvmpipe), which builds a triangle set-up routine
// for each set of inputs in each context, builds one for all of them.
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
uniform sampler2D texel;
uniform float depth;
uniform vec4 color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  v_uv = uv;
  v_color = color * step(-1.0e18, uv.x);
  gl_Position = mvp_mat * vec4(position, depth, 1.0);
}
