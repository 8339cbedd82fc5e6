// Native script objects, string values and closure calls (see the header).

#include "nemra/runtime/library/NativeObjects.h"

#include <cstring>
#include <memory>
#include <vector>

#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/CallGuard.h"

// Each call makes a new table that is never freed, since objects keep pointing at it, so one call
// per type is enough. The returned address is the second word: the destroy routine sits at offset
// 0 and the locator pointer 8 bytes before it. Holding the tables by unique_ptr keeps that address
// fixed when the vector grows.
void* MakeNativeTable(TScriptDestroy destroy) {
  struct TTable {
    uint64_t locator[kLocatorWords] = {};
    uint64_t words[1 + 1 + kMethodTableExtraWords] = {};
  };
  static std::vector<std::unique_ptr<TTable>> tables;  // for the process
  tables.push_back(std::make_unique<TTable>());
  TTable& table = *tables.back();
  StoreAt<void*>(table.words, 0, table.locator);
  StoreAt<TScriptDestroy>(table.words, 8, destroy);
  return &table.words[1];
}

void* NewNativeObject(void* table, int64_t size) {
  // A size of zero or less takes the out-of-memory path. ScriptFail must not return, because the
  // next line writes to the object.
  void* object = size > 0 ? AllocateScriptMemory(static_cast<size_t>(size)) : nullptr;
  if (!object) ScriptFail("out of memory");
  // Clearing comes first; done later, it would wipe the table and the count. The object starts
  // with one strong reference, the caller's.
  std::memset(object, 0, static_cast<size_t>(size));
  StoreAt<void*>(object, kObjectTableOffset, table);
  StoreAt<uint64_t>(object, kObjectCountOffset, kStrongRefUnit);
  return object;
}

std::string_view StringText(const void* string) { return string ? ScriptStringView(string) : std::string_view(); }

void* ConstructString(void* storage, std::string_view text) {
  // The storage may be raw memory, so it is made a valid empty string before ScriptStringSet
  // replaces its value.
  StringInit(storage);
  ScriptStringSet(storage, text);
  return storage;
}

WString WideText(const void* wide) { return wide ? WString(WStringView(wide)) : WString(); }

void SetWideStringValue(void* wide, std::u16string_view text) {
  // Through UTF-8 would lose lone surrogates: build the value unit by unit.
  WStringCleanUpValue(wide);
  auto* value = static_cast<NrWString*>(wide);
  if (text.size() <= static_cast<size_t>(kWStringInlineCapacity)) {
    std::memset(value->text.inlineText, 0, sizeof value->text.inlineText);
    if (!text.empty()) std::memcpy(value->text.inlineText, text.data(), text.size() * sizeof(char16_t));
    value->length = static_cast<int64_t>(text.size());
    value->capacity = kWStringInlineCapacity;
    return;
  }
  // A temporary that only borrows text in heap form, since the length is above the inline capacity
  // here. It owns nothing and must not be cleaned up; the clone gives wide its own value.
  NrWString source{};
  source.text.heapText = const_cast<char16_t*>(text.data());
  source.length = static_cast<int64_t>(text.size());
  source.capacity = static_cast<int64_t>(text.size());
  WStringCloneValue(wide, &source);
}

void* ConstructWide(void* storage, std::u16string_view text) {
  WStringInitEmpty(storage);
  SetWideStringValue(storage, text);
  return storage;
}

WString WidePath(const void* string) {
  WString path;
  // The copy supplies the terminator that c_str() needs; a zero byte inside the script string
  // therefore ends the path.
  const std::string utf8(StringText(string));
  Utf8ToWString(path, utf8.c_str());
  return path;
}

bool CallClosureVoid(void* closure, void* argument) {
  // A null closure fails before the guard is entered, so that failure goes to the caller's guard
  // and is not reported through the returned bool.
  if (!closure) nullcheck_fail();
  const void* table = LoadAt<const void*>(closure, kObjectTableOffset);
  // The code pointer is the second entry of the closure's table, 8 bytes in.
  const auto invoke = LoadAt<void (*)(void*, void*)>(table, 8);
  return RunScriptGuarded([&] { invoke(closure, argument); });
}

bool CallClosureString(void* closure, void* argument, void* result) {
  if (!closure) nullcheck_fail();
  const void* table = LoadAt<const void*>(closure, kObjectTableOffset);
  // A closure's code takes the closure before the result storage, as every
  // compiled function takes its receiver before it.
  const auto invoke = LoadAt<void (*)(void*, void*, void*)>(table, 8);
  return RunScriptGuarded([&] { invoke(closure, result, argument); });
}
