// The members of CorObj, the base of every engine-object class, that change
// the game data: a child made in a link field, a copy of an object with
// everything it owns, the removal of a temporary object, and field tweens
// (To). The receiver is the wrapper; names arrive as string values, a point
// by address; times in seconds, eases by number (an unknown one is linear).
// Objects made here are temporary. Main thread.
#pragma once

#include <cstdint>

inline constexpr const char* kCreateNoTableMessage = "don't know which table the field %d has";
inline constexpr const char* kRemoveNotTemporaryMessage = "can't remove an object which is not temporary";

extern "C" {
// A new object of the field's link table, a child of the receiver in that
// field, named. A field the table does not have, or one without a link
// table, ends the script call (ScriptFail kCreateNoTableMessage).
void* CorObjCreate(void* self, int32_t field, const void* name);
// The copy (the wrapper of the empty reference when nothing was copied),
// under the receiver's parent, with the copied links remapped.
void* CorObjDuplicate(void* self, const void* name);
// The object after everything it owns, depth first; an object that is not
// temporary logs kRemoveNotTemporaryMessage and stays.
void CorObjRemove(void* self);
// The field eased from its value to the target; a running tween of the same
// object and field is replaced. A time of 0 takes one millisecond.
void CorObjToInt(void* self, int32_t field, int32_t target, float seconds, int32_t ease);
void CorObjToFloat(void* self, int32_t field, float target, float seconds, int32_t ease);
void CorObjToPoint(void* self, int32_t field, const void* target, float seconds, int32_t ease);
}
