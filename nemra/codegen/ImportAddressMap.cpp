// The process's map of import names to native addresses and the resolver
// that MIR's link step reads it through.

#include "nemra/codegen/ImportAddressMap.h"

TNameHashMap<void*>& ImportAddressMap() {
  static TNameHashMap<void*> map(kImportAddressBuckets);
  return map;
}

void RegisterNativeImport(std::string_view name, void* address) { ImportAddressMap().Set(name, address); }

void* MirImportResolver(const char* name) {
  void* address = nullptr;
  return ImportAddressMap().Find(name, address) ? address : nullptr;
}
