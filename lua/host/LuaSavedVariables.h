// The Lua global variables that game scripts created, kept in savegames as
// objects of the ScriptVariables table (one per variable or table entry,
// nested tables through ScriptVariableItems). The dump runs before a
// savegame is written, the restore after one is loaded; both read and
// write the globals raw, inside one protected call.
//
// Values: booleans, numbers (integers as integers, floats with 17 digits,
// so they come back exact), strings (as their text; one that is no UTF-8
// or holds a zero byte also keeps its bytes in Base64, in one item named
// "bytes" below its row, and comes back byte for byte), tables (not those
// with a field "_temporary_"; nesting is cut at 10 levels), engine objects
// as their key text, and functions inside tables that have a field
// "_savefunctions_".
// Keys are numbers, truncated to integers, and strings; a key that a
// savegame cannot keep (a zero byte in its name, a number beyond 64-bit
// integers) leaves its variable out with a warning that names it.
// A saved function is its Base64 chunk, "#" and the hex HMAC-SHA1 of the
// chunk under a per-install secret: a binary chunk is loaded back only
// when its MAC matches (else nil and a warning), a text chunk only as text.
#pragma once

#include <cstdint>
#include <string>

class TCorvantine;

// The file of the secret in the per-user configuration folder.
inline constexpr char16_t kSavedFunctionKeyFile[] = u"luachunks.key";

void SaveLuaVariables(TCorvantine& registry);
void RestoreLuaVariables(TCorvantine& registry);

// The text that a saved function's chunk gets ("<base64>#<hmac>"), and its
// reading: false when the text holds a binary chunk whose MAC does not
// match; chunk receives the decoded bytes.
std::string SealLuaChunk(const std::string& chunk);
bool OpenLuaChunk(const std::string& text, std::string& chunk, bool& binary);

// HMAC-SHA1 (RFC 2104) as 40 lower-case hex characters.
std::string HmacSha1Hex(const uint8_t* key, size_t keyLength, const void* data, size_t length);
