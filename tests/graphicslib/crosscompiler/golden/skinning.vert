// Four bone matrices weighted per vertex, the normal turned with them.
attribute vec4 inPosition;
attribute vec3 inNormal;
attribute vec2 inTexCoord;
attribute vec4 inBoneIndices;
attribute vec4 inBoneWeights;
uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat4 boneMatrices[4];
varying vec3 normal;
varying vec2 texCoord;
void main()
{
  vec4 w = inBoneWeights;
  w.w = 1.0 - (w.x + w.y + w.z);
  mat4 m = boneMatrices[int(inBoneIndices.x)] * w.x + boneMatrices[int(inBoneIndices.y)] * w.y
         + boneMatrices[int(inBoneIndices.z)] * w.z + boneMatrices[int(inBoneIndices.w)] * w.w;
  vec4 p = m * inPosition;
  vec4 n = modelMatrix * (m * vec4(inNormal, 0.0));
  normal = vec3(n.x, -n.y, n.z);
  texCoord = inTexCoord;
  gl_Position = modelViewProjectionMatrix * p;
}
