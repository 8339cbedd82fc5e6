// The engine API as the Nemra tests see it: a small registration that fills
// the global tables ("object", "pobject", the generic Enumerable and
// Enumerator with their abstract members, Coroutine and Map, CoroutineVoid,
// the built-in "Array", the classes of the built-in kinds with their
// operators (int and float arithmetic, comparisons, increments and compound
// assignments, bool's logic, string's concatenation, comparisons and
// Assign, ToString with and without a format), "wstring", the native
// functions with "Delay" and "NextFrame" suspending their caller) and makes
// array classes on request. It clears every table when it goes, so each
// test starts from empty tables. Shared by every Nemra test binary.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/RuntimeSeams.h"
#include "nemra/ast/ScopeContext.h"

// The id of a name as the tests write it.
int16_t Name(std::string_view text);

// Types as the tests write them.
TypeDesc ClassType(std::string_view name, std::initializer_list<TypeDesc> args = {});
TypeDesc StructType(std::string_view name, std::initializer_list<TypeDesc> args = {});
TypeDesc KindType(TTypeKind kind, bool isRef = false);
TypeDesc FuncType(TTypeKind kind, std::initializer_list<TypeDesc> args);
TypeDesc RefOf(TypeDesc type);

class TTestEngineApi : public TNemraAstHooks {
 public:
  TTestEngineApi();
  ~TTestEngineApi() override;
  TTestEngineApi(const TTestEngineApi&) = delete;
  TTestEngineApi& operator=(const TTestEngineApi&) = delete;

  // A built-in (no source position) or script class (at a token range),
  // entered in EngineClassTable (or nowhere with enter false).
  ClassDef* AddClass(std::string_view name, bool enter = true);
  ClassDef* AddScriptClass(std::string_view name, TokenRange range = TokenRange{1, 1});
  // A generic class with type parameters of those names.
  ClassDef* AddGeneric(std::string_view name, std::initializer_list<std::string_view> parameters, bool enter = true);
  EnumDef* AddEnum(std::string_view name, std::initializer_list<std::string_view> values);
  // Enters a member into the class's member table (what the declaration's
  // member pass does) and, for a function, its function list.
  FunctionDef* AddFunction(ClassDef* cls, std::unique_ptr<FunctionDef> function);
  FieldDef* AddProperty(ClassDef* cls, std::unique_ptr<FieldDef> property);
  VariableDef* AddVariable(ClassDef* cls, std::string_view name, const TypeDesc& type, bool isStatic = false);
  // A node the fixture keeps alive until it goes.
  template <class T>
  T* Keep(std::unique_ptr<T> node) {
    T* raw = node.get();
    m_owned.push_back(std::move(node));
    return raw;
  }

  // The runtime's array classes (MakeArrayClass), with a fake Len getter.
  void EnsureArrayClass(const TypeDesc& elementType, ScopeContext& context) override;
  // Casts that fail with the fail flag.
  void DynamicCastFailed() override { ++castFailures; }

  ClassDef* object = nullptr;
  ClassDef* pobject = nullptr;
  ClassDef* enumerable = nullptr;
  ClassDef* enumerator = nullptr;
  ClassDef* coroutine = nullptr;
  ClassDef* coroutineVoid = nullptr;
  ClassDef* map = nullptr;
  ClassDef* array = nullptr;
  ClassDef* wstring = nullptr;
  ClassDef* intClass = nullptr;
  ClassDef* floatClass = nullptr;
  ClassDef* stringClass = nullptr;
  ClassDef* enumClass = nullptr;
  ClassDef* intPtrClass = nullptr;
  int castFailures = 0;
  ScopeContext registration;  // the registration's context (instantiateGlobally 1)

 private:
  ClassDef* AddKindClass(TTypeKind kind, std::string_view name);
  // An abstract member of Enumerator or Enumerable (empty body, marked as
  // a native member, so it is checked without a return).
  static std::unique_ptr<FunctionDef> AbstractMethod(int16_t nameId, const TypeDesc& self, const TypeDesc& returns);
  // The constructor and "Resume" of Coroutine<T> and CoroutineVoid.
  void AddCoroutineMembers(ClassDef* cls, const TypeDesc& self);
  // The arithmetic, comparison, increment and compound-assignment
  // operators and ToString of int or float.
  void AddOperators(const TypeDesc& type, const TypeDesc& boolType, const TypeDesc& stringType);
  void AddNative(std::string_view name, TypeDesc signature, int32_t flags);

  std::vector<std::unique_ptr<INode>> m_owned;
  std::vector<std::unique_ptr<TypeDesc>> m_signatures;
  TNemraAstHooks* m_previousHooks = nullptr;
};

// A test with the engine API registered and a fresh batch context.
class NemraTest : public ::testing::Test {
 protected:
  TTestEngineApi api;
  ScopeContext context;

  // The messages of the batch so far, in order.
  std::vector<std::string> Messages() const;
};
