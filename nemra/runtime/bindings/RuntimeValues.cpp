// The runtime's values for native code (see the header).

#include "nemra/runtime/bindings/RuntimeValues.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/VectorValues.h"

namespace {

// Builds script values on the heap and releases them through one untyped pointer. NewBlock writes
// a kind word in front of the value and hands out the address after it; FreeRuntimeValue steps
// back to that word to choose the cleanup. Only pointers made here may be freed here.
enum class TValueKind : uint64_t { String = 0x5354, WString = 0x5753, Point = 0x5054 };
constexpr size_t kHeader = 16;  // the kind word, padded to keep the value aligned

void* NewBlock(TValueKind kind, size_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(kHeader + size));
  *reinterpret_cast<TValueKind*>(block) = kind;
  // With a block at 0x1000 the caller gets 0x1010.
  return block + kHeader;
}

}  // namespace

void* NewRuntimeString(std::string_view utf8) {
  void* value = NewBlock(TValueKind::String, kScriptStringSize);
  SetStringResult(value, utf8);
  return value;
}

void* NewRuntimeWString(const WString& text) {
  void* value = NewBlock(TValueKind::WString, kScriptStringSize);
  SetWideResult(value, text);
  return value;
}

void* NewRuntimePoint(const TPoint& point) {
  void* value = NewBlock(TValueKind::Point, sizeof(NrPoint));
  StoreValue(value, NrPoint{point.x, point.y});
  return value;
}

void FreeRuntimeValue(void* value) {
  if (!value) return;
  // Must undo exactly the offset NewBlock added, since operator delete needs the block's start.
  auto* block = static_cast<unsigned char*>(value) - kHeader;
  switch (*reinterpret_cast<TValueKind*>(block)) {
    case TValueKind::String:
      StringCleanUp(value);
      break;
    case TValueKind::WString:
      WStringCleanUpValue(value);
      break;
    // Two plain coordinates own nothing, so only the block goes.
    case TValueKind::Point:
      break;
  }
  ::operator delete(block);
}
