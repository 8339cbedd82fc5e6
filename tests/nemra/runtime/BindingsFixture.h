// Helpers of the binding tables' tests: a native looked up in the
// runtime's classes by class, member and overload position (so the tests call what the
// records bind), and script strings and wide strings owned by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/runtime/bindings/NativeTables.h"

// The record of a class's member (the overload-th of that name), null when
// none.
inline const NativeBinding* FindBinding(const char* cls, const char* member, int overload = 0) {
  const NativeClassDesc* desc = FindRuntimeClass(cls);
  if (!desc) return nullptr;
  const NativeBinding* methods = desc->methods;
  for (int32_t i = 0; methods && methods[i].name; ++i) {
    if (std::strcmp(methods[i].name, member) == 0 && overload-- == 0) return &methods[i];
  }
  return nullptr;
}
inline const NativeProperty* FindProperty(const char* cls, const char* name) {
  const NativeClassDesc* desc = FindRuntimeClass(cls);
  if (!desc) return nullptr;
  const NativeProperty* properties = desc->properties;
  for (int32_t i = 0; properties && properties[i].name; ++i) {
    if (std::strcmp(properties[i].name, name) == 0) return &properties[i];
  }
  return nullptr;
}

// The native of a record as a function of type F.
template <class F>
F NativeAt(const char* cls, const char* member, int overload = 0) {
  const NativeBinding* binding = FindBinding(cls, member, overload);
  EXPECT_NE(binding, nullptr) << cls << "." << member << " #" << overload;
  if (!binding) return nullptr;
  EXPECT_FALSE(binding->function.IsInline()) << cls << "." << member;
  return reinterpret_cast<F>(binding->function.Value());
}
template <class F>
F GetterOf(const char* cls, const char* name) {
  const NativeProperty* property = FindProperty(cls, name);
  EXPECT_NE(property, nullptr) << cls << "." << name;
  return property ? reinterpret_cast<F>(property->getter.Value()) : nullptr;
}

// A string value owned by the test.
class TScriptText {
 public:
  TScriptText() { StringInit(m_bytes); }
  explicit TScriptText(std::string_view text) : TScriptText() { ScriptStringSet(m_bytes, text); }
  ~TScriptText() { StringCleanUp(m_bytes); }
  TScriptText(const TScriptText&) = delete;
  TScriptText& operator=(const TScriptText&) = delete;
  void* Raw() { return m_bytes; }
  std::string Text() const { return std::string(ScriptStringView(m_bytes)); }

 private:
  alignas(8) char m_bytes[kScriptStringSize];
};

// Raw storage that a native constructs a string into; released after.
class TStringResult {
 public:
  TStringResult() { std::memset(m_bytes, 0, sizeof m_bytes); }
  ~TStringResult() {
    if (m_filled) StringCleanUp(m_bytes);
  }
  TStringResult(const TStringResult&) = delete;
  TStringResult& operator=(const TStringResult&) = delete;
  void* Raw() {
    m_filled = true;
    return m_bytes;
  }
  std::string Text() const { return std::string(ScriptStringView(m_bytes)); }

 private:
  alignas(8) char m_bytes[kScriptStringSize];
  bool m_filled = false;
};

// A wide string value owned by the test; construct it from UTF-16 units.
class TWideText {
 public:
  TWideText() { WStringInitEmpty(m_bytes); }
  explicit TWideText(std::u16string_view units) : TWideText() {
    for (char16_t unit : units) AppendUnit(unit);
  }
  ~TWideText() { WStringCleanUpValue(m_bytes); }
  TWideText(const TWideText&) = delete;
  TWideText& operator=(const TWideText&) = delete;
  void* Raw() { return m_bytes; }
  std::u16string Units() const { return std::u16string(WStringView(m_bytes)); }

 private:
  void AppendUnit(char16_t unit) {
    alignas(8) char one[kScriptStringSize] = {};
    WStringInitEmpty(one);
    reinterpret_cast<NrWString*>(one)->text.inlineText[0] = unit;
    reinterpret_cast<NrWString*>(one)->length = 1;
    WStringAddAssignWide(m_bytes, one);
  }
  alignas(8) char m_bytes[kScriptStringSize];
};
