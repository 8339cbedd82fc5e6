// The override table (see the header).

#include "nemra/runtime/bindings/NativeOverrides.h"

#include <cstring>
#include <map>
#include <tuple>

#include "base/Log.h"
#include "nemra/runtime/bindings/NativeTables.h"

namespace {

// (class index, list index, accessor) to address; methods use accessor 0.
using TKey = std::tuple<int32_t, int32_t, int32_t>;
std::map<TKey, uint64_t>& Overrides() {
  static std::map<TKey, uint64_t> overrides;
  return overrides;
}
constexpr int32_t kMethodSlot = -1;

}  // namespace

int32_t NativeMethodIndex(int32_t classIndex, const char* member, int32_t overload) {
  if (classIndex < 0 || !member) return -1;
  const NativeBinding* methods = NativeClassTable()[static_cast<size_t>(classIndex)].methods;
  for (int32_t i = 0, seen = 0; methods && methods[i].name; ++i) {
    if (std::strcmp(methods[i].name, member) == 0 && seen++ == overload) return i;
  }
  return -1;
}

int32_t NativePropertyIndex(int32_t classIndex, const char* property) {
  if (classIndex < 0 || !property) return -1;
  const NativeProperty* properties = NativeClassTable()[static_cast<size_t>(classIndex)].properties;
  for (int32_t i = 0; properties && properties[i].name; ++i) {
    if (std::strcmp(properties[i].name, property) == 0) return i;
  }
  return -1;
}

bool EnterNativeOverride(const char* className, const char* member, int32_t overload, uint64_t address) {
  const int32_t cls = NativeClassIndex(className);
  if (const int32_t index = NativeMethodIndex(cls, member, overload); index >= 0) {
    Overrides()[{cls, index, kMethodSlot}] = address;
    return true;
  }
  LogWithTwoUtf8Args(LOG_ERROR, u"native override for %s.%s: no such member", className ? className : "",
                     member ? member : "");
  return false;
}

bool EnterPropertyOverride(const char* className, const char* property, TAccessor accessor, uint64_t address) {
  const int32_t cls = NativeClassIndex(className);
  if (const int32_t index = NativePropertyIndex(cls, property); index >= 0) {
    Overrides()[{cls, index, static_cast<int32_t>(accessor)}] = address;
    return true;
  }
  LogWithTwoUtf8Args(LOG_ERROR, u"native override for %s.%s: no such property", className ? className : "",
                     property ? property : "");
  return false;
}

void ClearNativeOverrides() { Overrides().clear(); }

uint64_t NativeFunctionValue(int32_t classIndex, int32_t methodIndex) {
  if (classIndex < 0 || classIndex >= static_cast<int32_t>(kNativeClassCount)) return 0;
  const auto found = Overrides().find({classIndex, methodIndex, kMethodSlot});
  if (found != Overrides().end()) return found->second;
  const NativeBinding* methods = NativeClassTable()[static_cast<size_t>(classIndex)].methods;
  if (!methods || methodIndex < 0 || methodIndex >= static_cast<int32_t>(CountMethods(methods))) return 0;
  return methods[methodIndex].function.Value();
}

uint64_t NativePropertyValue(int32_t classIndex, int32_t propertyIndex, TAccessor accessor) {
  if (classIndex < 0 || classIndex >= static_cast<int32_t>(kNativeClassCount)) return 0;
  const auto found = Overrides().find({classIndex, propertyIndex, static_cast<int32_t>(accessor)});
  if (found != Overrides().end()) return found->second;
  const NativeProperty* properties = NativeClassTable()[static_cast<size_t>(classIndex)].properties;
  if (!properties || propertyIndex < 0 || propertyIndex >= static_cast<int32_t>(CountProperties(properties))) return 0;
  const NativeProperty& property = properties[propertyIndex];
  return accessor == TAccessor::Getter ? property.getter.Value() : property.setter.Value();
}

bool EnterNativeOverrides(const TNativeOverrideEntry* methods, size_t methodCount,
                          const TPropertyOverrideEntry* properties, size_t propertyCount) {
  const auto address = [](void* native) { return reinterpret_cast<uint64_t>(native); };
  bool all = true;
  for (size_t i = 0; i < methodCount; ++i) {
    const TNativeOverrideEntry& entry = methods[i];
    all = EnterNativeOverride(entry.cls, entry.member, entry.overload, address(entry.native)) && all;
  }
  for (size_t i = 0; i < propertyCount; ++i) {
    const TPropertyOverrideEntry& entry = properties[i];
    all = EnterPropertyOverride(entry.cls, entry.property, TAccessor::Getter, address(entry.getter)) && all;
    if (entry.setter) {
      all = EnterPropertyOverride(entry.cls, entry.property, TAccessor::Setter, address(entry.setter)) && all;
    }
  }
  return all;
}
