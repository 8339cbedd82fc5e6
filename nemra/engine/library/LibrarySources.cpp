// The library's modules from their sources: the declaration and check of a
// source as a module, and the writing of the four module texts.

#include "nemra/engine/library/LibrarySources.h"

#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/WString.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/library/LibraryModules.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/Modules.h"
#include "nemra/runtime/frontend/RuntimeStore.h"

// Turns Nemra source text into declared, checked trees and, for the two writers, into module texts
// on disk. A source is parsed, its classes and extensions are declared together, and only error
// messages decide the result. WriteSourceModule reads a file, sends it through this step and
// writes a text only for a source that passed. WriteLibraryModules repeats that in kLibraryModules
// order, so each module is checked with the earlier ones already declared, and stops at the first
// failure.
bool DeclareLibrarySource(const std::string& source, std::shared_ptr<CompileResult>* unit) {
  ScopeContext syntax;
  auto result = std::make_shared<CompileResult>(ParseCompileUnit(source, syntax));
  // A result without tokens ends here, before anything is declared or kept, and *unit stays as the
  // caller had it.
  if (!result->tokens) return false;
  std::vector<ClassDef*> classes;
  std::vector<ExtensionDef*> extensions;
  for (const auto& cls : result->classes) {
    if (cls) classes.push_back(cls.get());
  }
  for (const auto& extension : result->extensions) {
    if (extension) extensions.push_back(extension.get());
  }
  std::unique_ptr<ScopeContext> context = DeclareModuleTrees(classes, extensions);
  bool clean = true;
  for (const Diagnostic& message : context->diagnostics) {
    if (message.severity != kSeverityError) continue;
    clean = false;
    LogCheckMessage(message, source, result->tokens.get());
  }
  // Kept after check errors too, because the trees have been declared by now and must outlive this
  // call.
  KeepContext(std::move(context));
  KeepUnit(result);
  if (unit) *unit = result;
  return clean;
}

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  wxFile file;
  if (!file.Open(MakeWideString(path.c_str()), wxFile::write)) {
    LOG_ERR(u"can't write %s", MakeWideString(path.c_str()));
    return false;
  }
  // A short write counts as a failure. The result is stored first so that Close below runs even
  // then.
  const bool written = file.Write(text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
  return file.Close() && written;
}

}  // namespace

bool WriteSourceModule(const std::string& sourcePath, const std::string& modulePath) {
  const std::string source = ReadFileToString(sourcePath.c_str());
  if (source.empty()) {
    LOG_ERR(u"library source %s missing", MakeWideString(sourcePath.c_str()));
    return false;
  }
  std::shared_ptr<CompileResult> unit;
  if (!DeclareLibrarySource(source, &unit)) {
    LOG_ERR(u"library source %s does not check", MakeWideString(sourcePath.c_str()));
    return false;
  }
  std::string text;
  if (ModuleWriter(*unit, text).empty()) {
    LOG_ERR(u"library module %s can't be written", MakeWideString(modulePath.c_str()));
    return false;
  }
  return WriteText(modulePath, text);
}

bool WriteLibraryModules(const std::string& sourceFolder, const std::string& outFolder) {
  for (const char* module : kLibraryModules) {
    if (!WriteSourceModule(sourceFolder + "/" + module + ".nr", outFolder + "/" + module)) return false;
  }
  return true;
}
