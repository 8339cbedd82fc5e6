// What generator buses ask of the script runtime: a generator object made
// from a class name (held counted, TScriptRef) and its generate operation. The script
// runtime installs its hooks at start-up; until then no class exists and
// generator buses stay silent.
#pragma once

#include <string>

#include "data/hooks/ScriptRef.h"

namespace soundengine {

struct TScriptFloatArray;

class TGeneratorHooks {
 public:
  virtual ~TGeneratorHooks() = default;
  // A new object of the named class (its compiled first constructor called
  // with no arguments); empty when the class does not exist, has no
  // constructor or is not compiled.
  virtual TScriptRef CreateGenerator(const std::string& className);
  // The element type the runtime's float arrays carry in their header.
  virtual const void* FloatArrayType();
  // Calls the generator's generate operation with the array and count
  // inside the runtime's failure guard; false when the script failed.
  virtual bool Generate(const TScriptRef& generator, TScriptFloatArray& array, int count);
};

// Installs the runtime's hooks (not owned); null puts back the defaults.
// Returns the hooks installed before, null for the defaults.
TGeneratorHooks* InstallGeneratorHooks(TGeneratorHooks* hooks);
TGeneratorHooks& GetGeneratorHooks();

}  // namespace soundengine
