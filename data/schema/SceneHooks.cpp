// Hooks of the scene-side tables: scenes, scene objects, area actions, curves.
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::CreateChild;

namespace schema_hooks {

// Sets the creation defaults of scenes, scene objects, area actions and curves, and the runtime
// start values of scenes and scene objects. Creation also makes the child objects that a parent
// owns, such as its name text. The reset functions run after an object was read from game data but
// not from a savegame, whose stored state must survive.
void InitScene(TCorvantineObject* object) {
  TCorObjRef scene(object);
  CreateChild(scene, T::Texts, F::SceneName);
  scene.SetBool(F::SceneScrollOnEdges, false, kSetIfChanged);
  scene.SetInt(F::SceneMusicVolume, 0, kSetIfChanged);
  scene.SetInt(F::SceneMusicBalance, 0, kSetIfChanged);
  scene.SetInt(F::SceneSavegameScrollStep, 1, kSetIfChanged);
}

void ResetScene(TCorvantineObject* object) {
  TCorObjRef scene(object);
  scene.SetInt(F::SceneBrightness, 100, kSetIfChanged);
  scene.SetInt(F::SceneShaderSet, -1, kSetIfChanged);
}

void InitObject(TCorvantineObject* object) {
  TCorObjRef sceneObject(object);
  // ObjectNameText reads this child and falls back to the object's own name while the text is
  // empty.
  CreateChild(sceneObject, T::Texts, F::ObjectName);
  sceneObject.SetInt(F::ObjectScrollFactorX, 100, kSetIfChanged);
  sceneObject.SetInt(F::ObjectScrollFactorY, 100, kSetIfChanged);
  // Zero is also the value that RunRepairs gives to a negative operator in loaded data.
  sceneObject.SetInt(F::ObjectValueOperator, 0, kSetIfChanged);
  sceneObject.SetInt(F::ObjectValueInt, 0, kSetIfChanged);
}

void ResetObject(TCorvantineObject* object) {
  TCorObjRef sceneObject(object);
  sceneObject.SetInt(F::ObjectVisibility, 100, kSetIfChanged);
  // This matches the current visibility, so a loaded object starts with no change of visibility
  // outstanding.
  sceneObject.SetInt(F::ObjectDestVisibility, 100, kSetIfChanged);
  sceneObject.SetPoint(F::ObjectOffset, TPoint(0, 0), kSetIfChanged);
  sceneObject.SetFloat(F::ObjectRotation, 0.0f, kSetIfChanged);
  sceneObject.SetPoint(F::ObjectRotationCenter, TPoint(-1, -1), kSetIfChanged);
  sceneObject.SetInt(F::ObjectShaderSet, -1, kSetIfChanged);
  sceneObject.SetFloat(F::ObjectScale, 1.0f, kSetIfChanged);
  sceneObject.SetFloat(F::ObjectScaleX, 1.0f, kSetIfChanged);
  sceneObject.SetFloat(F::ObjectScaleY, 1.0f, kSetIfChanged);
  sceneObject.SetInt(F::ObjectMatrixId, 1, kSetIfChanged);
}

void InitAreaAction(TCorvantineObject* object) {
  TCorObjRef areaAction(object);
  TCorObjRef action = CreateChild(areaAction, T::Actions, F::AreaActionAction);
  // This must follow CreateChild, which runs InitAction on the new action; set afterwards, the
  // execution type holds over any default given there.
  action.SetInt(F::ActionExecutionType, TExecutionType::AreaEntered, kSetQuiet);
  // A new area action starts without a linked character.
  areaAction.ClearLink(F::AreaActionCharacter, false);
}

// Curves have no reset hook, so this type is a creation default only and a loaded value is not
// replaced afterwards.
void InitCurve(TCorvantineObject* object) {
  TCorObjRef curve(object);
  curve.SetInt(F::CurveType, 0, kSetIfChanged);
}

}  // namespace schema_hooks
