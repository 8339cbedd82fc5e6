// The command state and the object interaction: which entity is under the
// cursor and which was saved, the action text, the used item (on the cursor
// or not), and the interaction that turns a click, a hover or a wheel step
// on a scene object, a character or a button into game behaviour: matching
// the target's actions against the active command and the used item,
// walking the current character there first, facing it, starting the
// action, storing the command for the arrival, commenting when nothing
// matches, picking items up and resetting the command afterwards.
//
// The state of commands lives in fields of the game object (GameActiveCommand,
// GameUsedItem, GameUsedItemPicked, GameCurrentObject, GameSavedObject and
// the GameDestination… fields); TCommandState adds the entities, as checked
// handles: an object destroyed meanwhile is no current or saved object, and
// neither is the new entity that gets its id. Main thread only.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/TEntityHandle.h"

class TGCharacter;

struct TCommandState {
  TEntityHandle currentObject;
  TEntityHandle savedObject;
  WString actionTextHook;  // the Lua "getActionText" hook, empty for none
};

// The current and the saved object while their entities live; kNoEntity
// for none and once they are gone.
uint32_t CurrentObjectEntity(const TCommandState& state);
uint32_t SavedObjectEntity(const TCommandState& state);

// ButtonCommandType values.
inline constexpr int kCommandCombined = 1;
inline constexpr int kCommandGive = 2;
// GameCommandBehaviour values: when the active command returns to its
// interface's standard command.
inline constexpr int kCommandResetAlways = 0;
inline constexpr int kCommandResetNever = 1;
inline constexpr int kCommandResetOnSuccess = 2;
// ButtonUse values.
inline constexpr int kUseOnAll = 0;
inline constexpr int kUseOnCharacters = 1;
inline constexpr int kUseOnObjects = 2;

// One interaction: the used item and whether it is on the cursor, the
// kind, the command and the acting character (null for none).
struct TInteractionRequest {
  TCorObjRef usedItem;
  bool usedItemPicked = false;
  TInteractionKind kind{};  // 0: none
  TCorObjRef command;
  TGCharacter* character = nullptr;
};

// The outcome of matching; all false at the start of an interaction.
struct TInteractionMatch {
  bool executeNow = false;
  bool walkMatch = false;
  bool atTarget = false;
  bool comment = false;
  bool itemPicked = false;
  bool anyObject = false;
  bool sendCharacter = false;
};

// What the scene hit test tries: interaction areas, animation pictures, and
// one entity never hit.
struct TInteractionFilter {
  bool testAreas = false;
  bool testPictures = false;
  uint32_t skipEntity = kNoEntity;
};

// ---- the object under the cursor and the saved object ----------------------
// The entity becomes the object under the cursor: the one before gets the
// leave interaction and the behaviours' leave event, this one the enter
// interaction and the enter event; GameCurrentObject follows.
void SetCurrentObject(TCommandState& state, uint32_t entity);
// No object under the cursor; GameCurrentObject emptied.
void ClearCurrentObject(TCommandState& state);
// Forgets the saved and the current object (GameSavedObject and
// GameCurrentObject emptied, told) whatever the entity: called whenever a
// scene object, button or item is destroyed.
void ResetCurrentObject(TCommandState& state, uint32_t entity);
// saved := current; GameSavedObject := the current entity's data object.
void SaveCurrentObject(TCommandState& state);
// saved := the entity of GameSavedObject (after a savegame was loaded).
void RestoreSavedObject(TCommandState& state);
// Makes the saved object the object under the cursor again and clicks it.
void MakeSavedObjectCurrent(TCommandState& state);
int GetCurrentObjectId(const TCommandState& state);
// No current object, or one whose data object is the empty object.
bool HasNoCurrentObject(const TCommandState& state);
// A walkable scene object that is no item, with the standard command of its
// interface active and no item on the cursor: the click walks instead.
bool IsCurrentObjectPlainWalkable(const TCommandState& state);
// False for no entity and for a placeholder button.
bool IsObjectIdUsable(uint32_t entity);
// The entity's data object; the registry's empty object for no entity.
TCorObjRef GetEntityObjectRef(uint32_t entity);
// The current character when it stands on the current scene.
TGCharacter* GetCurrentCharacterOnScene();
void GetInteractionFilter(const TCommandState& state, TInteractionFilter& filter);
// The text the frame painter shows: command, item and conjunction, target
// (empty parts left out; only the hook's part in a menu scene). A
// registered "getActionText" hook gets the cursor position and the text and
// may return another.
void BuildActionText(TCommandState& state, WString& text);

// ---- the used item -----------------------------------------------------------
// GameUsedItem := item; picked puts it on the cursor.
void SetUsedItem(const TCorObjRef& item, bool picked);
// Drops the used item (only when it is held on the cursor with onlyIfPicked).
void ReleaseUsedItem(bool onlyIfPicked);
// ReleaseUsedItem(false) when the used item is that item.
void ReleaseUsedItemIf(const TCorObjRef& item);
// GameUsedItem emptied, the cursor back to the command's, not picked.
void ClearUsedItem();

// ---- interactions ------------------------------------------------------------
// The active command with the used item on the object under the cursor.
void ExecuteActiveCommand(TCommandState& state, TInteractionKind kind);
// The stored destination command on the entity (a walk to a character
// ended there).
void ExecuteDestinationCommand(TCommandState& state, uint32_t entity);
// A walk (or turn) of the current character ended at the object.
void ExecuteDestinationCommandOnArrival(TCommandState& state, TGCharacter* arriving, const TCorObjRef& object);
// The active command, used item and kind are kept for the arrival.
void StoreDestinationCommand(TCommandState& state, TInteractionKind kind);
void RunObjectInteraction(TCommandState& state, uint32_t entity, const TInteractionRequest& request);
// A character target: the target is within reach of the acting character.
// Any other target: the character stands on the entity's walk position; an
// entity without one counts as reached.
bool IsCharacterAtTarget(uint32_t entity, const TCorObjRef& character);
