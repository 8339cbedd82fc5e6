// The model programs' skinning stage: up to four bones per vertex out of 60;
// the fourth weight makes the four sum to one.
attribute vec4 inPosition;
attribute vec3 inNormal;
attribute vec4 inColor;
attribute vec2 inTexCoord;
attribute vec4 inBoneIndices;
attribute vec4 inBoneWeights;
uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 boneMatrices[60];
varying vec3 v_normal;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
  vec4 w = inBoneWeights;
  w.w = 1.0 - (w.x + w.y + w.z);
  mat4 m = w.x * boneMatrices[int(inBoneIndices.x)] + w.y * boneMatrices[int(inBoneIndices.y)] +
           w.z * boneMatrices[int(inBoneIndices.z)] + w.w * boneMatrices[int(inBoneIndices.w)];
  vec4 p = m * inPosition;
  vec4 n = m * vec4(inNormal, 0.0);
  gl_Position = modelViewProjectionMatrix * p;
  vec3 normal = (modelMatrix * n).xyz;
  normal.y = -normal.y;
  v_normal = normal;
  v_color = inColor / 255.0;
  v_uv = inTexCoord;
}
