// TArgParser: the converted arguments of one script-command call, matched
// against the command's TArgSyntax by ParseCommandArguments, and the
// conversion of one Lua value to a wanted TArgType.
//
// Flags come as one last Lua table marked by a field "flags" that is not nil;
// each flag is the field of its long name or, when that is nil, of its short
// name: startSound("corpath:a.ogg", {flags=1, volume=70}). The flags table
// is read raw, and the shape tests of variant tables and the value readers
// of the object model run metamethods only inside protected calls, so
// parsing never raises a Lua error through the command's C++ frames (the
// command call raises a metamethod's error after them). Those
// readers work on the published engine state (data/hooks/LuaState.h): L must
// be the state published for the call (RunCommandFromLua sees to that).
#pragma once

#include <cstdint>
#include <vector>

#include "commands/framework/TArgSyntax.h"
#include "lua/host/TArgValue.h"

struct lua_State;

class TArgParser {
 public:
  TArgParser() = default;
  ~TArgParser() { Clear(); }
  TArgParser(const TArgParser&) = delete;
  TArgParser& operator=(const TArgParser&) = delete;

  // The positional argument at a 0-based position; null when fewer were
  // given (an optional argument left out).
  const TArgValue* GetArgument(int position) const;
  // The same, or a value of type none (for the mandatory arguments, which a
  // successful parse always gives).
  const TArgValue& GetArgumentOrNone(int position) const;
  int GetArgumentCount() const { return (int)m_arguments.size(); }
  // A name of 4 or more characters is a long name; a shorter one is turned
  // into its long name through the syntax (an error line when no flag has
  // it). Null when the flag was not given.
  const TArgValue* FindFlagArgument(const WString& name) const;
  // The same for an 8-bit name (each byte one character).
  const TArgValue* FindFlagArgument(const char* name) const;
  // The long name of the given flag at a 0-based position of the flag-value
  // map; false with an error line when out of range.
  bool GetFlagName(int position, WString& name) const;
  // True when the flag "edit" was given as true.
  bool IsEditFlagSet() const;

  void Clear();

  // Used by ParseCommandArguments.
  void SetSyntax(const TArgSyntax* syntax) { m_syntax = syntax; }
  const TArgSyntax* GetSyntax() const { return m_syntax; }
  TArgValue& AppendArgument();
  TArgValue& SetFlagValue(const WString& longName);

 private:
  const TArgSyntax* m_syntax = nullptr;
  TWideNameMap<TArgValue*> m_flagValues{kFlagMapBuckets};
  std::vector<TArgValue*> m_arguments;
};

// Checks the values on L's stack (1 .. top, less trailing nils) against the
// syntax and converts them into the parser; every rejection is one error
// line and false, except that of a value whose metamethod raised, which
// logs nothing and leaves its error for the caller to raise (LuaReadRaised,
// LuaTakeReadError). Values converted before a failure stay in the parser.
bool ParseCommandArguments(lua_State* L, TArgParser& parser, const TArgSyntax& syntax);

// Converts the value at the stack index to the wanted type; false when the
// value does not fit. A table for the type 22 (or one of no recognisable
// shape for a variant) is accepted and leaves out as none.
bool ReadLuaArgument(lua_State* L, TArgValue& out, int32_t wanted, int index);

// The type a table at the index stands for when a variant is wanted: sprite,
// rect, point or text by its fields, else a list by its first element;
// variant when nothing fits. The fields are read as a script reads them,
// through the table's metatable; none when they could not be read (after
// a metamethod that raised, LuaReadRaised is true and its error kept).
int32_t DetectTableType(lua_State* L, int index);
