// What generator buses ask of the script runtime: a generator object made
// from a class name, its generate operation and its release. The script
// runtime installs its hooks at start-up; until then no class exists and
// generator buses stay silent.
#pragma once

#include <string>

namespace soundengine {

struct TScriptFloatArray;

class TGeneratorHooks {
 public:
  virtual ~TGeneratorHooks() = default;
  // A new object of the named class (its compiled first constructor called
  // with no arguments), one reference for the caller; null when the class
  // does not exist, has no constructor or is not compiled.
  virtual void* CreateGenerator(const std::string& className);
  // The element type the runtime's float arrays carry in their header.
  virtual const void* FloatArrayType();
  // Calls the generator's generate operation with the array and count
  // inside the runtime's failure guard; false when the script failed.
  virtual bool Generate(void* generator, TScriptFloatArray& array, int count);
  // Drops the caller's reference.
  virtual void Release(void* generator);
};

// Installs the runtime's hooks (not owned); null puts back the defaults.
// Returns the hooks installed before, null for the defaults.
TGeneratorHooks* InstallGeneratorHooks(TGeneratorHooks* hooks);
TGeneratorHooks& GetGeneratorHooks();

}  // namespace soundengine
