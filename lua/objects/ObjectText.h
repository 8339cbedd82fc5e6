// Game-data objects named by text, and objects back to text. Two forms:
//   key text     "(table index,object id)": (4,12) is object 12 of table 4;
//                (-1,-1) is no object, table index -1 the game object and
//                (-2,-2) the any-object placeholder
//   object path  a plural table name with the object's name in brackets,
//                then field names along link fields:
//                Scenes[Kitchen].SceneObjects[Door], Game.GameCurrentScene
// A field name may drop its table's singular name (Scenes[K].Objects[D]),
// may carry the "C" of the Lua field constants (CSceneObjects) and may be
// "T" + the decimal field id. Names in brackets match exactly, up to the
// first "]". Every lookup goes to the path registry; errors are logged and
// reported by a false result, nothing is raised. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TCorvantine;

void SetPathRegistry(TCorvantine* registry);
TCorvantine* GetPathRegistry();

// Either form. An empty text fails without a log line; "(-1,-1)" succeeds
// and leaves out as given; any failure empties out. A key text whose numbers
// do not fit in a key's 32-bit fields names no object.
bool ResolveObjectText(const WString& text, TCorObjRef& out, bool logNotFound);

// A key text read as the pattern "(%d,%d" reads it: "(", then each number
// after optional blanks with an optional sign, the two apart by ",". The
// numbers not read stay -1; count tells how many were read and end where
// the reading stopped. fits is false when a number's digits go past the
// range of int32 (C leaves that to chance; here it names nothing).
struct TKeyTextScan {
  int32_t table = -1;
  int32_t id = -1;
  int count = 0;
  size_t end = 0;
  bool fits = true;
};
TKeyTextScan ScanObjectKeyText(const WString& text);
// A path with its table part.
bool ParseObjectPath(const WString& path, TCorObjRef& out, bool logNotFound);
// The field part (empty or beginning with "."), walked from ref; on failure
// ref holds the object reached before the failing step.
bool ParseFieldPath(const WString& fieldPart, TCorObjRef& ref, bool logNotFound);

// The path of the object: its own table and name, or with fullPath the chain
// of parents from the outermost. "" for an empty handle.
WString FormatObjectPath(const TCorObjRef& ref, bool fullPath);

// "(%d,%d)" with the table index first, in a ring of 8 texts per form: a
// result stays valid for 8 further calls of the same formatter.
const char16_t* FormatObjectKeyW(const TObjectKey& key);
const char* FormatIntPair(const TObjectKey& key);
// "(-2,-2)" for the any-object placeholder, else the key text ((-1,-1) for
// an empty handle).
const char16_t* FormatObjectRefKey(const TCorObjRef& ref);
const char16_t* FormatObjectKeyOf(const TCorvantineObject& object);

// The field id of a Lua field constant name ("C" + schema name); -1 when the
// rest is no schema name.
int GetFieldConstantId(const WString& name);

// The field id that a field name of a path or a Lua key names in the table
// of tableIndex (-1 the game object), with the rules above; -1 when the
// table has no such field. name is 8-bit (UTF-16 narrowed to its low bytes).
int ResolveFieldName(int tableIndex, const std::string& name);
