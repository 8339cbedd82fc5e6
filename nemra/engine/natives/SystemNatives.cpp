// The System, Editor, Player, Dialog and Cor natives (see the header).

#include "nemra/engine/natives/SystemNatives.h"

#include <string>

#include "base/Geometry.h"
#include "base/Log.h"
#include "base/WString.h"
#include "commands/WindowCommands.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ActionPartHooks.h"
#include "runtime/PluginActionParts.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "world/WorldCommands.h"
#include "world/WorldPointer.h"
#include "world/Serving.h"

namespace {

// A null script string becomes empty text. Otherwise the characters are copied, so the result no
// longer depends on the script's object.
std::string Text(const void* string) { return string ? std::string(ScriptStringView(string)) : std::string(); }

// Looked up afresh on every call, so no native here holds a box pointer between calls. Null means
// that no text control serves the scripts, and callers test for it.
TDialogBox* ServingDialogBox() {
  TTextControl* texts = Served(TServed::Scripts, GetTextControl);
  return texts ? &texts->GetDialogBox() : nullptr;
}

}  // namespace

extern "C" {

// [SECTION] System
void SystemRegisterActionPartHook(ScriptScalar<kTypeActionCommand> command, ScriptArg<kTypeActionPartHook> callback) {
  // The hook is used after this call returns, so a retained reference is stored instead of the
  // bare argument.
  SetActionPartHook(command, TScriptRef::Retain(callback));
}

void* SystemGetCursorPos(ScriptResult<kTypePoint> result) {
  TWorldPointer* pointer = Served(TServed::Scripts, GetWorldPointer);
  // Without a world pointer a default point is used, so result is written on either path.
  const TPoint position = pointer ? pointer->GetCursorGamePosition() : TPoint();
  StoreValue(result, NrPoint{position.x, position.y});
  return result;
}

void SystemSetCursorPos(ScriptArg<kTypePoint> point) {
  // Must come before LoadValue reads through the pointer; a null point leaves the cursor where it
  // is.
  if (!point) return;
  const NrPoint position = LoadValue<NrPoint>(point);
  WarpCursorToGamePosition(TPoint(position.x, position.y));
}

// [SECTION] Editor and Player
void EditorMessage(ScriptArg<kTypeString> title, ScriptArg<kTypeString> message) {
  // The script's text is passed as arguments, never as the format, so a title such as "50% done"
  // prints unchanged.
  LOG_ERR(u"%s: %s", Utf8StdStringToWString(Text(title)), Utf8StdStringToWString(Text(message)));
}

void EditorRegisterActionPart(ScriptArg<kTypeString>, ScriptArg<kTypeActionPartConfig>) {}

void EditorTranslation(int32_t, ScriptArg<kTypeString>, ScriptArg<kTypeString>) {}

void PlayerRegisterActionPart(ScriptArg<kTypeString> name, ScriptArg<kTypeRegisteredPart> function) {
  // A null name registers under the empty string, because Text turns null into that.
  RegisterActionPart(Text(name), TScriptRef::Retain(function));
}

// [SECTION] Dialog and Cor
void DialogSelectOption(ScriptArg<kTypeDialog>) {
  TDialogBox* box = ServingDialogBox();
  if (!box) return;
  // The index stays the same: the current option goes through the setter again before the part is
  // selected.
  box->SetActiveOption(box->GetActiveOption());
  box->SelectPart();
}

int32_t DialogGetCurrentOption(void*) {
  const TDialogBox* box = ServingDialogBox();
  return box ? box->GetActiveOption() : -1;
}

// Without a box the value is dropped, not kept for a later one: after setting 2, the getter still
// reads -1.
void DialogSetCurrentOption(void*, int32_t option) {
  if (TDialogBox* box = ServingDialogBox()) box->SetActiveOption(option);
}

int32_t DialogGetScrollPosition(void*) {
  const TDialogBox* box = ServingDialogBox();
  return box ? box->GetScrollPosition() : 0;
}

void DialogSetScrollPosition(void*, int32_t position) {
  if (TDialogBox* box = ServingDialogBox()) box->SetScrollPosition(position);
}

int32_t DialogGetOptionCount(void*) {
  const TDialogBox* box = ServingDialogBox();
  return box ? static_cast<int32_t>(box->GetOptions().size()) : 0;
}

void CorExecuteObject() {
  if (TWorldCommands* commands = Served(TServed::Scripts, GetWorldCommands)) {
    ExecuteActiveCommand(*commands->GetCommandState(), TInteractionKind::LeftClick);
  }
}
}
