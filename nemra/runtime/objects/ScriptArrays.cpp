// Arrays that natives hand to scripts (see the header).

#include "nemra/runtime/objects/ScriptArrays.h"

#include <cstring>
#include <new>

#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// Makes script arrays as single zeroed blocks and supplies the destroy functions that end them.
// NewScriptArray writes the header and prefers the table of a compiled array class; otherwise
// NativeArrayTable picks one by what the elements own. Slot 0 of such a native table first
// releases the elements, then frees the block if the flag asks for it. Plain elements own nothing,
// so for them only the freeing is left.
void DestroyPlain(void* array, int32_t flag) {
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

void DestroyStrings(void* array, int32_t flag) {
  const int64_t length = ScriptArrayLength(array);
  // With 32-byte strings, string 2 starts at byte 24 + 64 = 88 of the block.
  for (int64_t i = 0; i < length; ++i) StringCleanUp(ScriptArrayElements(array) + kScriptStringSize * i);
  // Freed last, since the length and the elements lie in this same block.
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

void DestroyObjects(void* array, int32_t flag) {
  const int64_t length = ScriptArrayLength(array);
  for (int64_t i = 0; i < length; ++i) ReleaseStrongRef(LoadAt<void*>(ScriptArrayElements(array), 8 * i));
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

// Elements of an engine value type made in place (TSprite, TTextEntry).
template <class T>
void DestroyValues(void* array, int32_t flag) {
  const int64_t length = ScriptArrayLength(array);
  for (int64_t i = 0; i < length; ++i) {
    // Runs the destructor on every element up to the length, so whoever fills the array must have
    // constructed a T in each place, not just left the zeroed bytes. The launder yields a pointer
    // to the object built in that raw storage.
    std::launder(reinterpret_cast<T*>(ScriptArrayElements(array) + sizeof(T) * static_cast<size_t>(i)))->~T();
  }
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

void* NativeArrayTable(TArrayElements elements) {
  static TNativeTable<1> plain, strings, objects, sprites, texts;
  // The slots are filled once, on the first call. The tables are static because arrays keep
  // pointing at them for as long as they live.
  static const bool filled = [] {
    plain.Set(0, reinterpret_cast<void*>(&DestroyPlain));
    strings.Set(0, reinterpret_cast<void*>(&DestroyStrings));
    objects.Set(0, reinterpret_cast<void*>(&DestroyObjects));
    sprites.Set(0, reinterpret_cast<void*>(&DestroyValues<TSprite>));
    texts.Set(0, reinterpret_cast<void*>(&DestroyValues<TTextEntry>));
    return true;
  }();
  (void)filled;
  switch (elements) {
    case TArrayElements::Strings:
      return strings.Table();
    case TArrayElements::Objects:
      return objects.Table();
    case TArrayElements::Sprites:
      return sprites.Table();
    case TArrayElements::Texts:
      return texts.Table();
    // Leaves the switch for the final return, which also serves a value outside the enum.
    case TArrayElements::Plain:
      break;
  }
  return plain.Table();
}

}  // namespace

void* CompiledArrayTable(const char* className) {
  const uint16_t id = InternName(className);
  // A script class is looked up first, so it wins over an engine class of the same name.
  ClassDef* cls = FindScriptClass(id);
  if (!cls) {
    if (ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(id)); found) cls = *found;
  }
  // A class that is found but is not an array class also gives null, and NewScriptArray then falls
  // back to a native table.
  return cls && cls->isArrayClass ? ArrayClassTable(*cls) : nullptr;
}

void* NewScriptArray(const char* className, int32_t elementSize, int64_t length, TArrayElements elements) {
  if (length < 0) length = 0;
  // Three strings of 32 bytes take 24 + 96 = 120 bytes; a negative length has already become 0,
  // which leaves the header alone.
  const size_t size = kArrayElementsOffset + static_cast<size_t>(length) * static_cast<size_t>(elementSize);
  void* array = AllocateScriptMemory(size);
  if (!array) return nullptr;
  // Has to precede the header stores, which it would otherwise wipe.
  std::memset(array, 0, size);
  void* table = CompiledArrayTable(className);
  StoreAt<void*>(array, kHeaderTableOffset, table ? table : NativeArrayTable(elements));
  // One strong reference, which belongs to the caller.
  StoreAt<uint64_t>(array, kHeaderCountOffset, kStrongRefUnit);
  StoreAt<int64_t>(array, kArrayLengthOffset, length);
  return array;
}

int64_t ScriptArrayLength(const void* array) { return array ? LoadAt<int64_t>(array, kArrayLengthOffset) : 0; }

// Has no null check, unlike ScriptArrayLength. The destroy loops rely on that function giving 0
// for null, so they never get here with a null array.
unsigned char* ScriptArrayElements(void* array) { return static_cast<unsigned char*>(array) + kArrayElementsOffset; }
