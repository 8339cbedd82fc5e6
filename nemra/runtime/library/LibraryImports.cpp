// The library's named imports (see the header).

#include "nemra/runtime/library/LibraryImports.h"

#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/library/StringNatives.h"

void RegisterLibraryImports() {
  RegisterNativeImport("ArrayRange", reinterpret_cast<void*>(&ArrayRange));
  // The string routines generated code calls by name: an empty string (a
  // "" literal, a string made without a value) and the append of "+=".
  RegisterNativeImport("string::Init", reinterpret_cast<void*>(&StringInit));
  RegisterNativeImport("string::AddAssign", reinterpret_cast<void*>(&StringAddAssign));
  RegisterNativeImport("wstring::Init", reinterpret_cast<void*>(&WStringInitEmpty));
  RegisterNativeImport("wstring::AddAssign", reinterpret_cast<void*>(&WStringAddAssignWide));
}
