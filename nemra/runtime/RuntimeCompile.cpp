// Run-time compilation of Nemra sources (see the header).

#include "nemra/runtime/RuntimeCompile.h"

#include "base/Log.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/RuntimeStore.h"

std::vector<ClassDef*> CompileNemraSource(const std::string& source) {
  ScopeContext syntax;
  auto unit = std::make_shared<CompileResult>(ParseCompileUnit(source, syntax));
  if (!unit->tokens) return {};
  // Kept either way: a batch MIR refused may have left code of some of it.
  KeepUnit(unit);
  if (!FormatCompileErrors(*unit, source)) return {};
  std::vector<ClassDef*> classes;
  for (const auto& cls : unit->classes) {
    if (cls) classes.push_back(cls.get());
  }
  CompiledClassList().insert(CompiledClassList().end(), classes.begin(), classes.end());
  return classes;
}

uint64_t RunNemraSnippet(const std::string& source) {
  auto context = std::make_unique<ScopeContext>();
  std::unique_ptr<BlockNode> block = ParseBlock(source, *context);
  if (!block) return 0;
  // The function is a static member of a class of its own, so that it goes
  // through the declaration, the checks and code generation as any member.
  static int32_t snippets = 0;
  auto owner = std::make_unique<ClassDef>(TokenRangeNone());
  owner->isBuiltin = 0;
  owner->nameId = static_cast<int16_t>(InternName("__Snippet" + std::to_string(++snippets)));
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  FunctionDef* snippet = function.get();
  function->nameId = static_cast<int16_t>(InternName("Run"));
  function->isStatic = 1;
  function->body = std::move(block);
  // Its return type is what the first return gives (kind 1).
  function->returnType = TypeDesc(kNemraKindGraphPoint);
  owner->functions.push_back(std::move(function));
  ClassDef* classes[] = {owner.get()};
  context->localClasses.GetOrAdd(owner->nameId) = owner.get();
  AnalyzeBatch(*context, classes, {}, {});
  ClearNameNodeIndex();
  KeepNode(std::move(owner));
  if (!context->diagnostics.empty() || !snippet->isChecked) return 0;
  // The first return fixed the type; none leaves void. The signature follows.
  if (snippet->returnType.kind == kNemraKindGraphPoint) snippet->returnType = TypeDesc(kNemraKindVoid);
  snippet->signature = TypeDesc();
  snippet->ResolveSignature(*context);
  KeepContext(std::move(context));
  if (!CompileClassesToNative(classes) || !snippet->entryPoint) return 0;
  // The shared classes it reached (the library's) have their statics.
  InitialiseSharedClasses();
  uint64_t value = CallBody(*snippet);
  // Narrow results come back in the low bits only.
  switch (snippet->returnType.EffectiveKind()) {
    case kNemraKindBool:
    case kNemraKindByte: value &= 0xFF; break;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum: value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value))); break;
    case kNemraKindVoid: value = 0; break;
    default: break;
  }
  return value;
}

namespace {

FunctionDef* StaticFunction(ClassDef* cls, const std::string& name, INode*& member) {
  member = cls ? ClassDef::FindMember(cls, static_cast<int16_t>(InternName(name)), nullptr) : nullptr;
  if (!member) {
    LogWithUtf8Arg(LOG_ERROR, u"no member %s to call", name.c_str());
    return nullptr;
  }
  return member->kind == TNodeKind::FunctionDef ? static_cast<FunctionDef*>(member) : nullptr;
}

// The constructor's allocating entry called with no argument or with the
// block (the one argument).
void* Constructed(ClassDef* cls, const TypeDesc& type, bool withBlock, void* block) {
  FunctionDef* constructor = cls && cls->constructors ? cls->constructors->FindBySignature(type) : nullptr;
  if (!constructor || !constructor->allocatingEntry) {
    LogWithUtf8Arg(LOG_ERROR, u"class %s has no such constructor", cls ? GetInternedName(cls->nameId) : "");
    return nullptr;
  }
  if (!withBlock) return reinterpret_cast<void*>(Invoke(*constructor));
  auto entry = reinterpret_cast<void* (*)(void*)>(constructor->allocatingEntry);
  void* made = nullptr;
  if (!RunScriptGuarded([&] { made = entry(block); })) return nullptr;
  return made;
}

}  // namespace

void* CallStaticByName2(ClassDef* cls, const std::string& name, void* a, void* b) {
  INode* member = nullptr;
  FunctionDef* function = StaticFunction(cls, name, member);
  if (!function) return member;
  if (!function->entryPoint) return nullptr;
  auto code = reinterpret_cast<void* (*)(void*, void*)>(function->entryPoint);
  void* result = nullptr;
  if (!RunScriptGuarded([&] { result = code(a, b); })) return nullptr;
  return result;
}

void* CallStaticByNameInt(ClassDef* cls, const std::string& name, void* a, int32_t n) {
  INode* member = nullptr;
  FunctionDef* function = StaticFunction(cls, name, member);
  if (!function) return member;
  if (!function->entryPoint) return nullptr;
  auto code = reinterpret_cast<void* (*)(void*, int32_t)>(function->entryPoint);
  void* result = nullptr;
  if (!RunScriptGuarded([&] { result = code(a, n); })) return nullptr;
  return result;
}

void* NewInstanceWithArg(ClassDef* cls, const std::string& typeName, void* block) {
  if (!cls) return nullptr;
  const TypeDesc self = TypeDesc::Named(kNemraKindClass, cls->nameId);
  const TypeDesc argument = TypeDesc::Named(kNemraKindClass, static_cast<int16_t>(InternName(typeName)));
  const TypeDesc type = TypeDesc::WithThreeArguments(kNemraKindMemFuncPtr, self, argument, self);
  return Constructed(cls, type, true, block);
}

void* NewInstance(ClassDef* cls) {
  if (!cls) return nullptr;
  const TypeDesc self = TypeDesc::Named(kNemraKindClass, cls->nameId);
  return Constructed(cls, TypeDesc::WithTwoArguments(kNemraKindMemFuncPtr, self, self), false, nullptr);
}
