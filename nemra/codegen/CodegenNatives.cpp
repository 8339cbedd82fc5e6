// The code generator's own natives: allocation, wide strings, equality,
// unboxing, the dynamic cast and the division handler.
//
// [SECTION] Failures   [SECTION] Allocation   [SECTION] Wide strings
// [SECTION] Equality and unboxing   [SECTION] Casts

#include "nemra/codegen/CodegenNatives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "base/WString.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/codegen/ImportAddressMap.h"

// [SECTION] Failures
namespace {

using TFailWithMessage = void (*)(const char*);
using TFail = void (*)();

// The map is searched at each failure rather than once, so an owner can enter its function at any
// time before it is needed. A name with no entry gives null, which each caller tests before
// calling.
void* RegisteredAddress(std::string_view name) {
  void* address = nullptr;
  return ImportAddressMap().Find(name, address) ? address : nullptr;
}

}  // namespace

// Control passes the first line only when nothing is registered or the registered function
// returns; the abort then keeps the [[noreturn]] promise that callers rely on.
void FailScript(const char* message) {
  if (auto fail = reinterpret_cast<TFailWithMessage>(RegisteredAddress("ScriptFail"))) fail(message);
  // No runtime to go back to: the code after the failure must not run.
  LogWithUtf8Arg(LOG_ERROR, u"fail: %s (no script call guard)", message);
  std::abort();
}

void FailNullCheck() {
  if (auto fail = reinterpret_cast<TFail>(RegisteredAddress("nullcheck_fail"))) fail();
  // Reached when no handler is registered or the handler came back, so this function does not
  // return either.
  FailScript("nullcheck fail");
}

extern "C" void NrDivisionByZero(void) {
  // Looks up "ScriptFail" itself instead of going through FailScript, which would abort the
  // process without a runtime; this handler may return to the division.
  if (auto fail = reinterpret_cast<TFailWithMessage>(RegisteredAddress("ScriptFail"))) fail("division by zero");
  // Without a runtime the division gives 0, as MIR's own handler does.
  LOG_ERR(u"fail: division by zero");
}

// [SECTION] Allocation
extern "C" void* NrOperatorNew(int64_t size) {
  // A negative size cast to size_t would become a huge request (-1 gives 2^64 - 1), so it takes
  // the out-of-memory path without reaching the allocator.
  void* memory = size >= 0 ? AllocateScriptMemory(static_cast<size_t>(size)) : nullptr;
  if (!memory) FailScript("out of memory");
  return memory;
}

extern "C" void NrOperatorDelete(void* memory) { FreeScriptMemory(memory); }

// [SECTION] Wide strings
namespace {

int64_t WideLength(const void* wide) { return LoadAt<int64_t>(wide, kStringLengthOffset); }
int64_t WideCapacity(const void* wide) { return LoadAt<int64_t>(wide, kStringCapacityOffset); }

char16_t* WideText(void* wide) {
  // The capacity alone tells where the text is: above the inline capacity the first word points to
  // heap text, otherwise the units start at the object's own first byte. Pointer and capacity must
  // therefore change together.
  return WideCapacity(wide) > kWStringInlineCapacity ? LoadAt<char16_t*>(wide, 0) : static_cast<char16_t*>(wide);
}

void MakeEmptyWide(void* wide) {
  std::memset(wide, 0, kStringSize);
  // Must follow the memset. With capacity 0, appending one unit would store a heap pointer with
  // capacity 1, which WideText would take for inline text.
  StoreAt<int64_t>(wide, kStringCapacityOffset, kWStringInlineCapacity);
}

void AppendUnits(void* wide, const char16_t* units, size_t count) {
  if (count == 0) return;
  const int64_t length = WideLength(wide);
  const int64_t capacity = WideCapacity(wide);
  const int64_t needed = length + static_cast<int64_t>(count);
  // The units may be the string's own, which growing would move.
  char16_t* text = WideText(wide);
  // An offset is kept instead of the pointer, because the offset still holds after the text has
  // moved to a new block.
  const bool own = units >= text && units <= text + length;
  const ptrdiff_t ownOffset = own ? units - text : 0;
  if (needed > capacity) {
    // Grows by half or to the exact need, whichever is more: from capacity 20, a need of 21 gives
    // 30 and a need of 50 gives 50.
    const int64_t grown = std::max(needed, capacity + capacity / 2);
    auto* grownText = static_cast<char16_t*>(::operator new((static_cast<size_t>(grown) + 1) * sizeof(char16_t)));
    // The copy must come before the new pointer is stored, since inline text occupies the very
    // bytes that the pointer overwrites.
    std::memcpy(grownText, text, (static_cast<size_t>(length) + 1) * sizeof(char16_t));
    if (capacity > kWStringInlineCapacity) ::operator delete(text);
    StoreAt<char16_t*>(wide, 0, grownText);
    StoreAt<int64_t>(wide, kStringCapacityOffset, grown);
    text = grownText;
  }
  // Appending "ab" to itself moves two units from offset 0 to offset 2; the terminator is written
  // afterwards at index 4.
  std::memmove(text + length, own ? text + ownOffset : units, count * sizeof(char16_t));
  text[needed] = u'\0';
  StoreAt<int64_t>(wide, kStringLengthOffset, needed);
}

void AppendUtf8(void* wide, const char* utf8) {
  if (!utf8 || !*utf8) return;
  const WString converted = MakeWideString(utf8);
  AppendUnits(wide, converted.data(), converted.size());
}

}  // namespace

std::u16string_view WStringView(const void* wide) {
  return std::u16string_view(WideText(const_cast<void*>(wide)), static_cast<size_t>(WideLength(wide)));
}

extern "C" {

void* WStringInitEmpty(void* storage) {
  MakeEmptyWide(storage);
  return storage;
}

void* WStringInitChar(void* storage, const char* utf8) {
  MakeEmptyWide(storage);
  AppendUtf8(storage, utf8);
  return storage;
}

void WStringAddAssignChar(void* wide, const char* utf8) { AppendUtf8(wide, utf8); }

void WStringAddAssignWide(void* wide, const void* source) {
  AppendUnits(wide, WideText(const_cast<void*>(source)), static_cast<size_t>(WideLength(source)));
}

void WStringCleanUpValue(void* wide) {
  if (!wide) return;
  if (WideCapacity(wide) > kWStringInlineCapacity) ::operator delete(LoadAt<char16_t*>(wide, 0));
  // Back to the inline state, so a second clean-up finds no heap text to free.
  MakeEmptyWide(wide);
}

void* WStringCloneValue(void* storage, const void* source) {
  // The storage is taken as raw memory: heap text of a live string there would not be freed, and
  // storage must differ from source, which would be emptied before it is read.
  MakeEmptyWide(storage);
  WStringAddAssignWide(storage, source);
  return storage;
}

// [SECTION] Equality and unboxing
uint8_t EqualityTest(const void* a, const void* b) { return a == b ? 1 : 0; }
uint8_t ReferenceInequality(const void* a, const void* b) { return a != b ? 1 : 0; }

}  // extern "C"

namespace {

// The payload of a box of the descriptor; fails otherwise.
const unsigned char* PayloadOf(const void* box, const BoxTypeInfo* descriptor) {
  // FailNullCheck does not return, so the payload address is formed only for a box that passed the
  // check.
  if (!UnboxCastCheck(box, descriptor)) FailNullCheck();
  return static_cast<const unsigned char*>(box) + kBoxPayloadOffset;
}

}  // namespace

extern "C" {

int32_t UnboxInt(const void* box, const BoxTypeInfo* descriptor) {
  return LoadAt<int32_t>(PayloadOf(box, descriptor), 0);
}

float UnboxFloat(const void* box, const BoxTypeInfo* descriptor) {
  return LoadAt<float>(PayloadOf(box, descriptor), 0);
}

double UnboxDouble(const void* box, const BoxTypeInfo* descriptor) {
  return LoadAt<double>(PayloadOf(box, descriptor), 0);
}

int64_t UnboxLong(const void* box, const BoxTypeInfo* descriptor) {
  return LoadAt<int64_t>(PayloadOf(box, descriptor), 0);
}

uint8_t UnboxByte(const void* box, const BoxTypeInfo* descriptor) {
  return LoadAt<uint8_t>(PayloadOf(box, descriptor), 0);
}

void* PUnboxCast(void* place, const void* box, const BoxTypeInfo* descriptor) {
  const unsigned char* payload = PayloadOf(box, descriptor);
  // Without a copy routine place stays unwritten, so the caller has to use the returned word.
  if (descriptor->copy) return descriptor->copy(place, payload);
  return LoadAt<void*>(payload, 0);
}

// [SECTION] Casts
void* RTDynamicCast(void* object, int64_t, const void* sourceType, const void* targetType, int32_t form) {
  // Form 0 lets a mismatch yield null; any other form asks for a cast that must succeed.
  return ScriptDynamicCast(object, sourceType, targetType, form == 0 ? kCastMayFail : kCastMustSucceed);
}

}  // extern "C"
