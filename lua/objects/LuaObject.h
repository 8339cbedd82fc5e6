// Game-data objects as Lua values: the userdata "Corvantine.TCorvantineObject"
// (one per object, cached through the object's Lua registry reference, so
// two values of one object are the same value) and the arrays of objects
// typed "Corvantine.TCorvantineTable". Every part of the engine pushes and
// reads objects through these operations. A value that holds no object
// (made by the type's constructor) behaves as the empty object.
#pragma once

#include <lua.hpp>

#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

inline constexpr char kObjectTypeName[] = "Corvantine.TCorvantineObject";
inline constexpr char kTableTypeName[] = "Corvantine.TCorvantineTable";

// Pushes the object's value, creating and caching it on first use; null
// pushes the registry's empty object.
void PushObject(lua_State* L, TCorvantineObject* object);
void PushObjectRef(lua_State* L, const TCorObjRef& ref);

// Raises Lua's argument type error when the value is no object value; with
// remove the value is taken off the stack. Call before any C++ object with
// a destructor exists in the calling function.
TCorvantineObject** CheckObjectArg(lua_State* L, int index, bool remove);
// The same check on the engine's state; out refers to the value's object
// (empty for a value without one). Always true when it returns.
bool ToObjectRef(TCorObjRef& out, int index);
bool ToObjectRef(lua_State* L, TCorObjRef& out, int index);
// No error: false when the value is no object value.
bool TestObjectValue(lua_State* L, int index, TCorObjRef& out);

// A new array (keys 1..n) of the objects' values typed as an engine table.
void PushObjectList(lua_State* L, const std::vector<TCorObjRef>& objects);
// The array at index from 1 to its raw length: object values and object
// texts (ResolveObjectText, not-found messages on); nil elements are
// skipped and empty objects add nothing. False, keeping what was read, at
// any other element or a text that resolves to nothing. Raises nothing.
bool ReadObjectList(lua_State* L, std::vector<TCorObjRef>& out, int index);

// Copies the source and everything it owns (temporary copies), under parent
// (the source's parent when empty) in fieldId (the source's parent field for
// -1), and names the copy. False when nothing could be copied.
bool DuplicateObject(const TCorObjRef& source, const WString& name, TCorObjRef& out, TCorObjRef parent,
                     int fieldId);
// Removes the object after everything it owns, depth first.
void RemoveObjectTree(const TCorObjRef& object);

// The body of the object method "to" (field tweens), installed by the
// script-command layer; without one the method does nothing. It is called
// with the object value first and returns no values.
void SetObjectToFunction(lua_CFunction to);
lua_CFunction GetObjectToFunction();
