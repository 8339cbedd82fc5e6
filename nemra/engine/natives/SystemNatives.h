// The System, Editor, Player, Dialog and Cor natives of scripts: the
// action-part hooks, the cursor position, editor messages (the editor's
// compile-time declarations do nothing in the player), registered action
// parts, the dialog box's choice and scrolling, and the current object's
// interaction. Without a game control serving the scripts they do nothing
// (and read 0, or -1 for no choice).
#pragma once

#include <cstdint>

#include "nemra/runtime/bindings/ScriptTypes.h"

extern "C" {
// [SECTION] System
// Replaces the command's hook; a null callback only removes it.
void SystemRegisterActionPartHook(ScriptScalar<kTypeActionCommand> command, ScriptArg<kTypeActionPartHook> callback);
// The last cursor position in game coordinates into result (a point).
void* SystemGetCursorPos(ScriptResult<kTypePoint> result);
// Warps the pointer to the game position (as setCursorPos does).
void SystemSetCursorPos(ScriptArg<kTypePoint> point);

// [SECTION] Editor and Player
// "%s: %s" of title and message at error level.
void EditorMessage(ScriptArg<kTypeString> title, ScriptArg<kTypeString> message);
void EditorRegisterActionPart(ScriptArg<kTypeString> name, ScriptArg<kTypeActionPartConfig> config);
void EditorTranslation(int32_t languageId, ScriptArg<kTypeString> name, ScriptArg<kTypeString> translation);
// The function (Func<ActiveAction, ActionPart, bool>) becomes the part kind
// of that name the game declares.
void PlayerRegisterActionPart(ScriptArg<kTypeString> name, ScriptArg<kTypeRegisteredPart> function);

// [SECTION] Dialog (the receiver is not consulted) and Cor
void DialogSelectOption(ScriptArg<kTypeDialog> self);
int32_t DialogGetCurrentOption(void* self);
void DialogSetCurrentOption(void* self, int32_t option);
int32_t DialogGetScrollPosition(void* self);
void DialogSetScrollPosition(void* self, int32_t position);
int32_t DialogGetOptionCount(void* self);
// The active command on the object under the cursor, as a left click.
void CorExecuteObject();
}
