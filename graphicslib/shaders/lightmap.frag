// The source times its light map, addressed through lmrect (x, y, width,
// height in texture coordinates) and read with its vertical axis flipped.
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D source;
uniform sampler2D lightmap;
uniform vec4 lmrect;
uniform vec4 srect;
uniform vec2 surfacefactor;
uniform vec2 texturePos;
varying vec2 v_uv;
void main() {
  vec2 p = vec2(lmrect.x + (v_uv.x - srect.x) / texturePos.x * surfacefactor.x,
                lmrect.y + lmrect.w - (v_uv.y - srect.y) / texturePos.y * surfacefactor.y);
  gl_FragColor = texture2D(source, v_uv) * texture2D(lightmap, p);
}
