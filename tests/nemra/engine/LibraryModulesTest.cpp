// The library's module texts against its sources: what the loader declares
// from each (classes with their type parameters, bases, variables,
// properties, constructors and functions; extensions with their functions)
// is what the source declares, the program carries what the sources give
// now, and a missing module is logged while the others load.

#include <filesystem>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "base/File.h"
#include "files/Digest.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/engine/library/LibraryModules.h"
#include "nemra/engine/library/LibrarySources.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/Modules.h"
#include "support/TempFolder.h"

namespace {

std::string NameOf(int16_t id) { return std::string(GetInternedName(id)); }

// A function as it is declared: static, result, name, type parameters and
// the parameters' types and names, without the hidden "this".
std::string Declaration(const FunctionDef& function) {
  std::string text = function.isStatic ? "static " : "";
  text += function.returnType.ToString() + " " + NameOf(function.nameId);
  if (!function.typeParameters.empty()) {
    text += "<";
    for (int16_t parameter : function.typeParameters) text += NameOf(parameter) + ",";
    text += ">";
  }
  text += "(";
  for (const auto& param : function.params) {
    if (!param || (param->nameId == kNameThis && param->range.first == -1)) continue;
    text += param->type.ToString() + " " + NameOf(param->nameId) + ",";
  }
  return text + ")";
}

// Generic method instances the checks add ("Pick<string>(...)") and the
// classes the analysis makes are no declarations of the source.
bool Declared(const FunctionDef& function) { return NameOf(function.nameId).find('(') == std::string::npos; }

std::vector<std::string> Declarations(const ClassDef& cls) {
  std::vector<std::string> lines;
  std::string head =
      std::string(cls.isStruct ? "struct " : "class ") + (cls.isSealed ? "sealed " : "") + NameOf(cls.nameId);
  for (int16_t parameter : cls.typeParameters) head += " <" + NameOf(parameter) + ">";
  for (const TypeDesc& base : cls.bases) head += " : " + base.ToString();
  lines.push_back(head);
  for (const auto& variable : cls.variables) {
    if (!variable) continue;
    lines.push_back(std::string(variable->isStatic ? "static " : "") + "var " +
                    (variable->type ? variable->type->ToString() : std::string("?")) + " " + NameOf(variable->nameId));
  }
  for (const auto& property : cls.properties) {
    if (property) lines.push_back("property " + property->type.ToString() + " " + NameOf(property->nameId));
  }
  if (cls.constructors) {
    for (const FunctionDef* constructor : cls.constructors->functions) {
      // The declaration gives a constructor its class as the result.
      if (constructor && constructor->range.first != -1) {
        std::string text = Declaration(*constructor);
        lines.push_back("constructor" + text.substr(text.find(' ')));
      }
    }
  }
  for (const auto& function : cls.functions) {
    if (function && Declared(*function)) lines.push_back(Declaration(*function));
  }
  return lines;
}

std::vector<std::string> Declarations(const ExtensionDef& extension) {
  std::vector<std::string> lines{"extension " + extension.extendedType};
  for (const std::string& parameter : extension.typeParameters) lines.back() += " <" + parameter + ">";
  for (const auto& node : extension.functions) {
    if (node && node->kind == TNodeKind::FunctionDef)
      lines.push_back(Declaration(static_cast<const FunctionDef&>(*node)));
  }
  return lines;
}

std::string Source(const char* module) {
  return ReadFileToString((std::string(NEMRA_LIBRARY_SOURCES) + "/" + module + ".nr").c_str());
}

using LibraryModules = TLibraryTest;

TEST_F(LibraryModules, TheLoaderDeclaresWhatTheSourcesDeclare) {
  size_t extensionIndex = 0;
  for (const char* module : kLibraryModules) {
    SCOPED_TRACE(module);
    const std::string source = Source(module);
    ASSERT_FALSE(source.empty());
    ScopeContext syntax;
    CompileResult unit = ParseCompileUnit(source, syntax);
    ASSERT_TRUE(unit.tokens);
    ASSERT_FALSE(unit.classes.empty());
    for (const auto& cls : unit.classes) {
      ClassDef** loaded = EngineClassTable().Find(cls->nameId);
      ASSERT_TRUE(loaded && *loaded) << NameOf(cls->nameId);
      EXPECT_NE(*loaded, cls.get());
      EXPECT_EQ(Declarations(**loaded), Declarations(*cls));
    }
    for (const auto& extension : unit.extensions) {
      ASSERT_LT(extensionIndex, GlobalExtensionList().size());
      EXPECT_EQ(Declarations(*GlobalExtensionList()[extensionIndex++]), Declarations(*extension));
    }
  }
  EXPECT_EQ(extensionIndex, GlobalExtensionList().size()) << "the modules bring the sources' extensions only";
  for (const std::string& line : Logged()) {
    EXPECT_EQ(line.find("library module"), std::string::npos) << line;
    EXPECT_NE(line, "decompressing code failed");
  }
}

TEST_F(LibraryModules, EachTextTheProgramCarriesIsAModuleOfFormatSix) {
  const TLibraryModuleTexts& texts = InstalledLibraryModuleTexts();
  for (size_t i = 0; i < kLibraryModuleCount; ++i) {
    SCOPED_TRACE(kLibraryModules[i]);
    ASSERT_FALSE(texts[i].empty());
    std::string payload;
    ASSERT_TRUE(InflateModuleEnvelope(Base64Decode(std::string(texts[i])), payload));
    ASSERT_GE(payload.size(), 5u);
    EXPECT_EQ(static_cast<unsigned char>(payload[0]), 0xFF);
    EXPECT_EQ(payload[1], 6);
    EXPECT_EQ(payload.substr(2, 3), std::string(3, '\0'));
  }
}

// The texts the program carries are what the library builder writes from
// the sources now: the build cannot have compiled in stale ones.
TEST_F(LibraryModules, TheCarriedTextsAreWhatTheSourcesGiveNow) {
  TTempFolder folder{"corv-library"};
  ReleaseNemraRuntime();
  TCorvantineGame builder;
  RegisterEngineApi(&builder, {.checkOnly = true});
  ASSERT_TRUE(WriteLibraryModules(NEMRA_LIBRARY_SOURCES, folder.Native()));
  ReleaseNemraRuntime();
  const TLibraryModuleTexts& texts = InstalledLibraryModuleTexts();
  for (size_t i = 0; i < kLibraryModuleCount; ++i) {
    std::string written = ReadFileToString(folder.Native(kLibraryModules[i]).c_str());
    while (!written.empty() && (written.back() == '\n' || written.back() == '\r')) written.pop_back();
    EXPECT_EQ(std::string(texts[i]), written) << kLibraryModules[i];
  }
  RegisterEngineApi(&registry);
}

// The registration given texts that lack HashHelpers: one line, and the
// other modules' classes are there.
class LibraryModulesMissing : public testing::Test {
 protected:
  ~LibraryModulesMissing() override { ReleaseNemraRuntime(); }
  TCorvantineGame registry;
};

TEST_F(LibraryModulesMissing, AMissingModuleIsLoggedAndTheRestLoad) {
  TLibraryModuleTexts texts = InstalledLibraryModuleTexts();
  texts[2] = std::string_view();
  ASSERT_EQ(std::string(kLibraryModules[2]), "HashHelpers");
  TLogCapture log(LOG_INFO);
  TEngineApiOptions options;
  options.libraryModules = &texts;
  RegisterEngineApi(&registry, options);
  std::vector<std::string> library;
  for (const std::string& line : LinesWithoutStamps(log)) {
    if (line.find("library module") != std::string::npos) library.push_back(line);
  }
  EXPECT_EQ(library, std::vector<std::string>{"library module HashHelpers missing"});
  EXPECT_TRUE(EngineClassTable().Find(static_cast<int16_t>(InternName("List"))));
  EXPECT_TRUE(EngineClassTable().Find(static_cast<int16_t>(InternName("Random"))));
  EXPECT_TRUE(EngineClassTable().Find(static_cast<int16_t>(InternName("Coroutine"))));
  EXPECT_FALSE(EngineClassTable().Find(static_cast<int16_t>(InternName("Map"))));
}

}  // namespace
