// The scripts of tests/nemra/codegen/data through the whole chain: the
// lexer and parser, the tree creator, the declaration and checks of the
// analysis, CompileToNative; each static function without parameters that
// returns nothing runs under the guard (a failing one logs its "fail: ..."
// line and the next runs), the static destructors release the statics, and
// the output must equal the script's .out golden, and no script memory may
// be left but what the frames of failed calls held.
// Then the same again from the checked trees written to a syntax-tree stream
// and read back.
//
// Every class the batch checked must have the layout the hand-built trees
// get from trees::LayOut, and every function must be checked.

#include <algorithm>
#include <filesystem>

#include "GeneratorFixture.h"
#include "nemra/analysis/AnalysisSupport.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/codegen/TreeStream.h"
#include "support/FileHelpers.h"

namespace {

std::filesystem::path DataDir() { return NEMRA_CODEGEN_DATA_DIR; }

std::vector<std::string> ScriptNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
    if (entry.path().extension() == ".nr") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// [SECTION] The natives the scripts print with ("Out")
int64_t (*g_liveBlocks)() = nullptr;

extern "C" {
// The strong count of an object ("null" for none).
void OutCount(void* object) {
  ScriptOutput() += object ? std::to_string(CountWordOf(object) & kStrongRefMask) + "\n" : "null\n";
}
// How many blocks of script memory are allocated.
void OutLive() { ScriptOutput() += "live " + std::to_string(g_liveBlocks ? g_liveBlocks() : -1) + "\n"; }
// An engine call that runs script code before it returns: calls the
// closure (a Func<int>, through its table's invoke slot), then counts the
// object it was given, as a native that reads its argument afterwards.
void OutCallThenCount(void* closure, void* object) {
  const auto* table = *static_cast<void* const* const*>(closure);
  reinterpret_cast<int32_t (*)(void*)>(table[1])(closure);
  OutCount(object);
}
}

// [SECTION] One pass of the chain
// The class check's layout against the one the hand-built trees get from
// trees::LayOut (the base's interfaces first, the interface pointers before
// the fields): the offsets of the variables and interface pointers, and the
// size of the static block. LayOut leaves an equal layout as it is.
void ExpectHandBuiltLayout(ClassDef& cls) {
  const char* name = GetInternedName(cls.nameId);
  std::vector<int32_t> offsets;
  for (const auto& variable : cls.variables) offsets.push_back(variable ? variable->staticOffset : -1);
  const std::vector<uint32_t> interfaceOffsets = cls.interfaceOffsets;
  const std::vector<ClassDef*> interfaces = cls.interfaces;
  const uint32_t staticSize = cls.staticSize;
  EXPECT_FALSE(std::find(offsets.begin(), offsets.end(), -1) != offsets.end()) << name << " has no layout";
  trees::LayOut(&cls);
  std::vector<int32_t> handBuilt;
  for (const auto& variable : cls.variables) handBuilt.push_back(variable ? variable->staticOffset : -1);
  EXPECT_EQ(offsets, handBuilt) << name;
  EXPECT_EQ(interfaceOffsets, cls.interfaceOffsets) << name;
  EXPECT_EQ(interfaces, cls.interfaces) << name;
  EXPECT_EQ(staticSize, cls.staticSize) << name;
  if (!cls.isStruct) {
    EXPECT_EQ(cls.instanceSize, cls.ComputeSize(true)) << name;
  }
}

class TScriptDriverTest : public TGeneratorTest, public testing::WithParamInterface<std::string> {
 protected:
  TScriptDriverTest() {
    g_liveBlocks = &LiveBlocks;
    s_allocator = &allocator;
    ClassDef* out = api.AddClass("Out");
    AddOut(out, "Int", reinterpret_cast<void*>(&StandInPrintInt), {trees::Int()});
    AddOut(out, "Long", reinterpret_cast<void*>(&StandInPrintLong), {trees::Long()});
    AddOut(out, "Float", reinterpret_cast<void*>(&StandInPrintFloat), {trees::Float()});
    AddOut(out, "Double", reinterpret_cast<void*>(&StandInPrintDouble), {trees::Double()});
    AddOut(out, "Bool", reinterpret_cast<void*>(&StandInPrintBool), {trees::Bool()});
    AddOut(out, "Text", reinterpret_cast<void*>(&StandInPrint), {trees::Str()});
    AddOut(out, "Count", reinterpret_cast<void*>(&OutCount), {trees::ObjectType()});
    AddOut(out, "Live", reinterpret_cast<void*>(&OutLive), {});
    TypeDesc callback(kNemraKindFunc);
    callback.args = {trees::Int()};
    AddOut(out, "CallThenCount", reinterpret_cast<void*>(&OutCallThenCount), {callback, trees::ObjectType()})
        ->runsScriptCode = 1;
  }
  ~TScriptDriverTest() override {
    g_liveBlocks = nullptr;
    s_allocator = nullptr;
  }

  static int64_t LiveBlocks() { return s_allocator ? s_allocator->Live() : -1; }

  FunctionDef* AddOut(ClassDef* out, const char* name, void* address, std::vector<TypeDesc> params) {
    auto function = FunctionDef::FunctionDefEngine(Name(name), reinterpret_cast<uint64_t>(address), TypeDesc());
    function->signature.args.insert(function->signature.args.begin(), params.begin(), params.end());
    for (size_t i = 0; i < params.size(); ++i) {
      auto param = std::make_unique<bpParam>();
      param->type = params[i];
      param->nameId = Name("p" + std::to_string(i));
      function->params.push_back(std::move(param));
    }
    function->isStatic = 1;
    return api.AddFunction(out, std::move(function));
  }

  enum class TPass : uint8_t { Ran, Failed };

  // Analyses, compiles and runs the definitions; the output goes to output.
  // Diagnostics name their first token when the script is given.
  TPass RunDefinitions(CompileResult& unit, std::string& output, const TScript* script = nullptr) {
    // The context owns the classes made for function literals, which the
    // checked trees point to until the test ends.
    ScopeContext& context = *contexts.emplace_back(std::make_unique<ScopeContext>());
    for (const auto& cls : unit.classes) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
    for (const auto& enumDef : unit.enums) context.localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
    AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
    std::vector<ClassDef*> classes;
    for (const auto& cls : unit.classes) {
      classes.push_back(cls.get());
      if (!cls->typeParameters.empty()) continue;
      ExpectHandBuiltLayout(*cls);
      for (const auto& function : cls->functions) {
        EXPECT_TRUE(function->isChecked || function->nativeAddress) << GetInternedName(function->nameId);
      }
    }
    for (const Diagnostic& diagnostic : context.diagnostics) {
      ADD_FAILURE() << diagnostic.message << " at "
                    << (script ? script->TokenText(diagnostic.firstToken) : std::to_string(diagnostic.firstToken));
    }
    if (!context.diagnostics.empty() || !CompileToNative(classes)) {
      ClearNameNodeIndex();
      return TPass::Failed;
    }
    for (ClassDef* cls : classes) {
      if (cls->staticConstructor) Run(cls->staticConstructor.get());
    }
    for (ClassDef* cls : classes) {
      for (const auto& function : cls->functions) {
        if (function->isStatic && function->functionKind == kFunctionPlain && function->params.empty() &&
            function->returnType.EffectiveKind() == kNemraKindVoid && function->typeParameters.empty()) {
          // What a failing call's frame held stays allocated.
          const int64_t live = allocator.Live();
          if (!Run(function.get())) abandoned += allocator.Live() - live;
        }
      }
    }
    for (ClassDef* cls : classes) {
      if (cls->staticDestructor) Run(cls->staticDestructor.get());
    }
    output = TakeOutput();
    ClearNameNodeIndex();
    return TPass::Ran;
  }

  static TCountingScriptAllocator* s_allocator;
  std::vector<std::unique_ptr<ScopeContext>> contexts;
  int64_t abandoned = 0;  // blocks left by the frames of failed calls, both passes
};

TCountingScriptAllocator* TScriptDriverTest::s_allocator = nullptr;

TEST_P(TScriptDriverTest, RunsAsItsGoldenSaysFromSourceAndFromAStream) {
  const std::string source = ReadText((DataDir() / (GetParam() + ".nr")).string());
  const std::string golden = ReadText((DataDir() / (GetParam() + ".out")).string());
  TScript script(source);
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  std::string output;
  const TPass pass = RunDefinitions(script.Unit(), output, &script);
  ASSERT_EQ(pass, TPass::Ran);
  EXPECT_EQ(output, golden);
  EXPECT_EQ(allocator.Live(), abandoned);

  // The checked trees through a stream, into a fresh code state.
  std::vector<const INode*> written;
  for (const auto& cls : script.Unit().classes) written.push_back(cls.get());
  for (const auto& enumDef : script.Unit().enums) written.push_back(enumDef.get());
  for (const auto& extension : script.Unit().extensions) written.push_back(extension.get());
  std::string bytes;
  ASSERT_TRUE(WriteTreeStream(written, bytes));
  std::vector<std::unique_ptr<INode>> nodes;
  ASSERT_TRUE(ReadTreeStream(bytes, nodes));
  CompileResult read;
  for (auto& node : nodes) {
    if (node->kind == TNodeKind::ClassDef) read.classes.emplace_back(static_cast<ClassDef*>(node.release()));
    if (node && node->kind == TNodeKind::EnumDef) read.enums.emplace_back(static_cast<EnumDef*>(node.release()));
    if (node && node->kind == TNodeKind::ExtensionDef) {
      read.extensions.emplace_back(static_cast<ExtensionDef*>(node.release()));
    }
  }
  ReleaseMirState();
  ASSERT_EQ(RunDefinitions(read, output), TPass::Ran);
  EXPECT_EQ(output, golden);
  EXPECT_EQ(allocator.Live(), abandoned);
}

INSTANTIATE_TEST_SUITE_P(Data, TScriptDriverTest, testing::ValuesIn(ScriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
