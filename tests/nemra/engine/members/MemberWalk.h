// The walk over the native binding tables that calls every bound member
// from compiled script code: each family test holds a table of rows (a
// script and the lines it prints), every method, property getter and
// setter and static function of the family's classes must be named by a
// row, and the rows run on the engine API as a game registers it.
//
// Members are named "Class.Member" ("Class.Member#2" for the third record of
// that name in the class's list), properties "Class.Property" for the
// getter and "Class.Property=" for the setter.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/LogCapture.h"

namespace member_walk {

// What a row's script needs: the engine API over a game registry, or the
// game layer too (a game control, the renderer's recording device).
enum class TRowNeeds : uint8_t { Library, Game };

// What a row says of its members.
enum class TRowKind : uint8_t {
  // The script calls them; its printed lines are checked.
  Calls,
  // Still bound to the native that fails with "not implemented: Class.Member":
  // the script calls them and the failure is expected.
  NotImplemented,
  // A record that repeats an earlier record's name and parameter types; the
  // registration keeps only the first, so no script reaches it.
  Repeated,
};

// What happens to the lines a row's script makes the engine log (anything
// but its own prints and the call guard's failure lines).
enum class TOtherLines : uint8_t {
  // They are part of what the row expects.
  Checked,
  // They are not looked at: the engine's own lines of that call are no
  // part of the member's behaviour (a device's messages, say).
  Ignored,
};

// A row: `source` holds the statements of a static function, which print
// with P(text); `expected` the lines printed, in order, and the failure lines
// ("fail: ...") of the call guard. Where `call` is set, the row is a result
// row: the value of `call` (of type `type`) is shown by `show`, in which `$`
// stands for the value, in four forms: kept in a local, used inside an
// expression, passed on as an argument, and twice in one expression (the
// line twice, a space between); `expected` starts with the shown line,
// then come the lines of `after`, which runs after each form.
struct TMemberRow {
  TMemberRow() = default;
  TMemberRow(std::vector<std::string> calledMembers, std::string statements, std::string printed)
      : members(std::move(calledMembers)), source(std::move(statements)), expected(std::move(printed)) {}

  std::vector<std::string> members;
  std::string source;
  std::string expected;
  TRowNeeds needs = TRowNeeds::Library;
  TRowKind kind = TRowKind::Calls;
  std::string type;
  std::string call;
  std::string show;
  std::string after;
  // Further members of the row's class (helpers the statements call), and
  // classes of the row's own beside it (interfaces the row implements); in
  // both, and in the statements, "@ROW@" is the row's class name, which
  // makes names of the row's classes that no other script uses.
  std::string helpers;
  std::string classes;
  TOtherLines otherLines = TOtherLines::Checked;
  // A named mend of issue 111 that the row waits for; it is skipped,
  // with that name, until then.
  std::string waitsFor;
};

// A result row (see TMemberRow).
TMemberRow Result(std::vector<std::string> members, std::string setup, std::string type, std::string call,
                  std::string show, std::string expected, std::string after = {});
// A row of members still bound to the "not implemented" native: the
// source calls them in order, each in a script of its own.
TMemberRow NotImplemented(std::vector<std::string> members, std::vector<std::string> calls,
                          TRowNeeds needs = TRowNeeds::Library);
TMemberRow Repeated(std::vector<std::string> members);
TMemberRow WaitsFor(TMemberRow row, std::string mend);
TMemberRow WithHelpers(TMemberRow row, std::string helpers);
TMemberRow IgnoringOtherLines(TMemberRow row);
TMemberRow WithClasses(TMemberRow row, std::string classes);

// Every member of the classes, as named above.
std::vector<std::string> MembersOf(const std::vector<std::string>& classes);
// Whether the member's record repeats an earlier record of its class.
bool IsRepeatedRecord(const std::string& member);

// The families of the native class table, each with its test file: every
// class of the table belongs to one (MemberFamilies.CoverTheClassTable).
enum class TFamily : uint8_t { Numbers, Texts, Geometry, Values, LibraryClasses, Physics, Engine, Behaviours };
const std::vector<std::string>& FamilyClasses(TFamily family);
// The classes of the native class table that no family names.
std::vector<std::string> ClassesOfNoFamily();

// Checks that every member of the family's classes has a row, that every
// member a row names exists, and that the Repeated rows name repeated
// records.
void ExpectEveryMemberHasARow(TFamily family, const std::vector<TMemberRow>& rows);

// Runs the rows that need `needs`, each in a class of its own, on the
// engine API that the fixture registered; the log must be captured at info
// level. Each "@NAME@" of `words` in a script becomes its value (the
// fixture's folder and files). Prints the members the rows list as not
// implemented, and the rows that wait for a mend.
using TWords = std::map<std::string, std::string>;
void RunRows(const std::vector<TMemberRow>& rows, TRowNeeds needs, const TLogCapture& log,
             const TWords& words = {});

// The script class of each of a row's forms (for tests of the walk itself).
std::vector<std::string> ScriptsOf(const TMemberRow& row);

}  // namespace member_walk
