// Hooks of the game-logic tables: actions, action parts, running actions,
// conditions.
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::TableOf;

namespace schema_hooks {

// The defaults depend on where the action hangs, so the parent link has to be in place before this
// runs. An action without a parent is left untouched, as is one under a table or game field not
// tested below.
void InitAction(TCorvantineObject* object) {
  TCorObjRef action(object);
  TCorObjRef parent = action.GetParent();
  if (parent.IsEmpty()) {
    return;
  }
  const int parentTable = TableOf(parent);
  const int parentField = action.GetParentField();
  // Under a character any field will do, but under the game object only actions linked through
  // these two fields take the name.
  if (parentTable == T::Characters ||
      (parentTable == T::Game && (parentField == F::GameRightClickAction || parentField == F::GameStartAction))) {
    action.SetName(TUtf8Buffer("Action"));
  }
  if (parentTable == T::Objects) {
    action.SetInt(F::ActionExecutionType, TExecutionType::ActionCommand, kSetQuiet);
  }
}

void InitActionPart(TCorvantineObject* object) {
  TCorObjRef part(object);
  part.SetInt(F::ActionPartCommand, TActionCommand::Empty, kSetQuiet);
  part.SetInt(F::ActionPartAltInt, 0, kSetQuiet);
  part.SetInt(F::ActionPartAltInt2, 0, kSetQuiet);
  part.SetInt(F::ActionPartInt, 0, kSetQuiet);
}

void InitActiveAction(TCorvantineObject* object) {
  TCorObjRef running(object);
  // -1 lies before the first index, 0, which agrees with the started flag below being false: no
  // part has begun yet.
  running.SetInt(F::ActionActionPartIndex, -1, kSetQuiet);
  running.SetInt(F::ActionContinueWaitForEndIfElse, 0, kSetQuiet);
  running.SetBool(F::ActionTimerStarted, false, kSetQuiet);
  running.SetBool(F::ActionActionPartStarted, false, kSetQuiet);
}

void InitCondition(TCorvantineObject* object) {
  TCorObjRef condition(object);
  // These defaults are written with kSetIfChanged, unlike the kSetQuiet writes of the other hooks
  // here.
  condition.SetBool(F::ConditionIsVariable, true, kSetIfChanged);
  condition.SetInt(F::ConditionOperator, 0, kSetIfChanged);
}

}  // namespace schema_hooks
