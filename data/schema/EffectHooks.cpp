// Hooks of the effect, script and component tables.
#include "data/schema/DefaultShaders.h"
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;

// Supplies the starting values of effect, script and component objects, including the shader
// sources InitShader stores in each new shader. The two constants are visible to other sources
// only because DefaultShaders.h, included above, declares them extern; a const at namespace scope
// would otherwise be local to this one.
const char16_t* const kDefaultFragmentShader =
    u"#ifdef GL_ES\n"
    u"precision lowp float;\n"
    u"precision lowp int;\n"
    u"#endif\n"
    u"uniform vec4 color;\n"
    u"uniform sampler2D texel;\n"
    u"varying vec2 uvVarying;\n"
    u"void main ()\n"
    u"{\n"
    u"  gl_FragColor = (texture2D (texel, uvVarying) * color);\n"
    u"}\n";

// uvVarying must keep the same name and type in both sources, or the program will not link.
// Positions are two-dimensional; z is filled with 0 and w with 1 so that the 4x4 matrix can apply
// translation.
const char16_t* const kDefaultVertexShader =
    u"#ifdef GL_ES\n"
    u"precision lowp float;\n"
    u"precision lowp int;\n"
    u"#endif\n"
    u"uniform mat4 mvp_mat;\n"
    u"uniform sampler2D texel;\n"
    u"attribute vec2 position;\n"
    u"attribute vec2 uv;\n"
    u"varying vec2 uvVarying;\n"
    u"void main ()\n"
    u"{\n"
    u"  gl_Position = mvp_mat * vec4(position.x,position.y,0.0,1.0);\n"
    u"  uvVarying = uv;\n"
    u"}\n";

namespace schema_hooks {

void InitParticleContainer(TCorvantineObject* object) {
  TCorObjRef container(object);
  container.SetInt(F::ParticleContainerLeadTime, 0, kSetIfChanged);
  container.SetFloat(F::ParticleContainerCameraZPosition, -3.0f, kSetIfChanged);
  // The float literals matter: 2 / 3 in integers would be 0.
  container.SetFloat(F::ParticleContainerCameraZoom, 2.0f / 3.0f, kSetIfChanged);
}

void InitScript(TCorvantineObject* object) {
  TCorObjRef script(object);
  script.SetInt(F::ScriptType, 1, kSetIfChanged);
}

void InitShader(TCorvantineObject* object) {
  TCorObjRef shader(object);
  // Both sources are stored together, so a new shader starts with a matching pair.
  shader.SetString(F::ShaderFS, kDefaultFragmentShader, kSetQuiet);
  shader.SetString(F::ShaderVS, kDefaultVertexShader, kSetQuiet);
}

void InitBlock(TCorvantineObject* object) {
  TCorObjRef block(object);
  block.SetBool(F::BlockActive, true, kSetIfChanged);
  block.SetInt(F::BlockType, 0, kSetIfChanged);
}

void InitComponent(TCorvantineObject* object) {
  TCorObjRef component(object);
  component.SetInt(F::ComponentType, TComponentType::Transform, kSetIfChanged);
}

}  // namespace schema_hooks
