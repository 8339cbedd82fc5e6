// The 32-byte string value of script memory and its routines.

#include "nemra/ast/ScriptString.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "nemra/ast/ScriptMemory.h"

namespace {

// The text, or the pointer to it, sits at offset 0, so these two fields are read without touching
// it.
constexpr ptrdiff_t kLength = 16;
constexpr ptrdiff_t kCapacity = 24;

int64_t LengthOf(const void* string) { return LoadAt<int64_t>(string, kLength); }
int64_t CapacityOf(const void* string) { return LoadAt<int64_t>(string, kCapacity); }

// The capacity alone decides where the text is: at 15 the characters are in the value itself, from
// 16 on offset 0 holds a pointer. A result taken before Reserve may be stale after it.
char* TextOf(void* string) {
  return CapacityOf(string) > kScriptStringInlineCapacity ? LoadAt<char*>(string, 0) : static_cast<char*>(string);
}
const char* TextOf(const void* string) { return TextOf(const_cast<void*>(string)); }

// Releases nothing, so it is for raw storage or a value whose buffer has just been freed. The zero
// fill also supplies the length and the terminator.
void MakeEmpty(void* string) {
  std::memset(string, 0, kScriptStringSize);
  StoreAt<int64_t>(string, kCapacity, kScriptStringInlineCapacity);
}

// Room for at least that many bytes and the terminating zero.
void Reserve(void* string, int64_t needed) {
  const int64_t capacity = CapacityOf(string);
  if (needed <= capacity) return;
  // Growing by half keeps repeated appends cheap: from 15, a need of 16 gives 22 (23 bytes with
  // the terminator), while a need of 40 gives 40.
  const int64_t grown = std::max(needed, capacity + capacity / 2);
  auto* text = static_cast<char*>(::operator new(static_cast<size_t>(grown) + 1));
  // The copy has to come before the pointer is stored, because inline text occupies the very bytes
  // the pointer overwrites.
  std::memcpy(text, TextOf(string), static_cast<size_t>(LengthOf(string)) + 1);
  if (capacity > kScriptStringInlineCapacity) ::operator delete(LoadAt<char*>(string, 0));
  StoreAt<char*>(string, 0, text);
  StoreAt<int64_t>(string, kCapacity, grown);
}

void Append(void* string, const char* bytes, size_t count) {
  if (count == 0) return;
  const int64_t length = LengthOf(string);
  // The bytes may be the string's own text, which growing would move.
  const char* text = TextOf(string);
  const bool own = bytes >= text && bytes <= text + length;
  // An offset survives the move to a new buffer. Appending "abc" to itself keeps offset 0,
  // reserves 6 and copies from the new text to position 3.
  const ptrdiff_t ownOffset = own ? bytes - text : 0;
  Reserve(string, length + static_cast<int64_t>(count));
  char* target = TextOf(string);
  std::memmove(target + length, own ? target + ownOffset : bytes, count);
  target[length + static_cast<int64_t>(count)] = '\0';
  StoreAt<int64_t>(string, kLength, length + static_cast<int64_t>(count));
}

// Keeps the buffer and its capacity, so the next Append can reuse them.
void Truncate(void* string) {
  TextOf(string)[0] = '\0';
  StoreAt<int64_t>(string, kLength, 0);
}

}  // namespace

extern "C" {

void* StringInit(void* storage) {
  MakeEmpty(storage);
  return storage;
}

void* StringInitChar(void* storage, const char* text) {
  MakeEmpty(storage);
  if (text) Append(storage, text, std::strlen(text));
  return storage;
}

void StringCleanUp(void* string) {
  if (!string) return;
  if (CapacityOf(string) > kScriptStringInlineCapacity) ::operator delete(LoadAt<char*>(string, 0));
  // Back to the inline capacity, so a second clean-up finds no buffer to free.
  MakeEmpty(string);
}

void StringAssign(void* target, const void* source) {
  // Truncating the target would otherwise wipe the source before it is copied.
  if (target == source) return;
  Truncate(target);
  Append(target, TextOf(source), static_cast<size_t>(LengthOf(source)));
}

// The storage counts as raw: a buffer it already held would not be released, and it must not be
// the source itself.
void* StringClone(void* storage, const void* source) {
  MakeEmpty(storage);
  Append(storage, TextOf(source), static_cast<size_t>(LengthOf(source)));
  return storage;
}

void StringAddAssign(void* string, const void* source) {
  Append(string, TextOf(source), static_cast<size_t>(LengthOf(source)));
}

void StringAddAssignChar(void* string, const char* text) {
  if (text) Append(string, text, std::strlen(text));
}

uint8_t StringEqualsText(const void* string, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  // Equal lengths first, so the comparison below stays within both texts. A null text equals only
  // an empty string.
  if (static_cast<size_t>(LengthOf(string)) != length) return 0;
  return std::memcmp(TextOf(string), text ? text : "", length) == 0 ? 1 : 0;
}

}  // extern "C"

std::string_view ScriptStringView(const void* string) {
  return std::string_view(TextOf(string), static_cast<size_t>(LengthOf(string)));
}

void ScriptStringSet(void* string, std::string_view text) {
  const std::string_view own = ScriptStringView(string);
  if (text.data() >= own.data() && text.data() <= own.data() + own.size()) {
    // A part of the string itself: move it to the front.
    std::memmove(TextOf(string), text.data(), text.size());
    // Written after the move, since it could otherwise overwrite bytes still to be moved. Setting
    // "hello" to its own part "llo" leaves length 3 and the zero at index 3.
    TextOf(string)[text.size()] = '\0';
    StoreAt<int64_t>(string, kLength, static_cast<int64_t>(text.size()));
    return;
  }
  Truncate(string);
  Append(string, text.data(), text.size());
}
