// The settings of a Components row as scene objects and scenes read them:
// ComponentData is JSON written with single quotes (every one becomes a
// double quote before parsing, also inside string values), parsed
// iteratively so deep nesting in game data cannot exhaust the stack, and
// read by member name with a type check on every member. A member that is
// missing or of another type reads as 0, false, an empty string or (0, 0).
// ComponentLinks is addressed by position; an index outside the list
// (negative ones too) reads as an empty reference. Game data is outside
// input: a text that does not parse and a member of the wrong kind are
// warned about once per component and member, naming the component and
// its owner while a TComponentReading is alive.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"

using TJson = rapidjson::Value;

// The component whose settings are being read and its owner (a scene
// object, a scene), for the readers' warnings; readings nest.
class TComponentReading {
 public:
  TComponentReading(const TCorObjRef& owner, const TCorObjRef& component);
  ~TComponentReading();
  TComponentReading(const TComponentReading&) = delete;
  TComponentReading& operator=(const TComponentReading&) = delete;

  // The innermost reading, null outside one.
  static const TComponentReading* Current();
  // "component 12 (type 3) of 'Box' (id: 5)".
  WString Describe() const;
  int GetComponentId() const;

 private:
  const TCorObjRef& m_owner;
  const TCorObjRef& m_component;
  const TComponentReading* m_outer;
};

// One warning, once per component and key for the run: "<the component>:
// "<key>" <what>", e.g. what = u"is a string, not a number; it reads as 0".
// Outside a reading the component is not named.
void WarnComponentValue(const char* key, const WString& what);

// False, with a warning saying why (once per component), when the text,
// after the quote replacement, is not valid JSON or nests too deeply.
bool ParseComponentData(const TCorObjRef& component, rapidjson::Document& document);
// ComponentLinks in stored order, a missing target kept as an empty
// reference so that positions match the stored list.
std::vector<TCorObjRef> ComponentLinksOf(const TCorObjRef& component);

// Null unless object is an object that has the member.
const TJson* JsonMember(const TJson& object, const char* name);
bool JsonHas(const TJson& object, const char* name);
double JsonNumber(const TJson& object, const char* name);
// A number truncated towards zero, saturating at the int range.
int JsonInt(const TJson& object, const char* name);
// True only for the JSON value true.
bool JsonFlag(const TJson& object, const char* name);
// An object with the numbers "x" and "y", each truncated to int.
TPoint JsonPoint(const TJson& object, const char* name);
WString JsonString(const TJson& object, const char* name);

// The entry at index, or an empty reference outside the list.
TCorObjRef LinkAt(const std::vector<TCorObjRef>& links, int index);
// The entry that the index member `key` addresses; an index outside the
// list, or an entry whose object is gone, gives an empty reference and one
// warning saying so and what is therefore not made (consequence).
TCorObjRef LinkedObject(const std::vector<TCorObjRef>& links, const char* key, int index, const char16_t* consequence);
// A ComponentType that no kind of component has: one warning, the
// component is left out.
void WarnUnknownComponentType(int type);
