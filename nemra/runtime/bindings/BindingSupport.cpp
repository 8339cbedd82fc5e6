// The helpers of the native families (see the header).

#include "nemra/runtime/bindings/BindingSupport.h"

#include <string>

#include "nemra/codegen/ScriptLayouts.h"

void SetWideResult(void* result, std::u16string_view units) {
  WStringInitEmpty(result);
  SetWideText(result, units);
}

void SetWideText(void* wide, std::u16string_view units) {
  // The units may be the value's own.
  const std::u16string copy(units);
  WStringCleanUpValue(wide);
  // The value is empty now; the units are appended from a view of the copy.
  NrWString* target = static_cast<NrWString*>(wide);
  if (copy.empty()) return;
  NrWString source{};
  if (copy.size() <= static_cast<size_t>(kWStringInlineCapacity)) {
    for (size_t i = 0; i < copy.size(); ++i) source.text.inlineText[i] = copy[i];
    source.capacity = kWStringInlineCapacity;
  } else {
    source.text.heapText = const_cast<char16_t*>(copy.data());
    source.capacity = static_cast<int64_t>(copy.size());
  }
  source.length = static_cast<int64_t>(copy.size());
  WStringAddAssignWide(target, &source);
}
