// The corpus of whole scripts (corpus/*.nr): each is analysed as a script
// compiled on its own. A script without a ".expected" file must check
// cleanly; one with it gives exactly its lines, "line:column: message", as
// nemra-check prints them. Every stack of the context is empty afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AnalysisSupport.h"
#include "support/FileHelpers.h"

namespace {

class CorpusScripts : public AnalysisTest {};

}  // namespace

TEST_F(CorpusScripts, EachGivesExactlyItsLines) {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(NEMRA_ANALYSIS_CORPUS_DIR)) {
    if (entry.path().extension() == ".nr") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_GE(scripts.size(), 6u);
  for (const auto& path : scripts) {
    SCOPED_TRACE(path.filename().string());
    TScript script(ReadText(path.string()));
    ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
    context.diagnostics.clear();
    Analyze(script);
    std::string lines;
    for (const Diagnostic& diagnostic : context.diagnostics) {
      lines += script.Position(diagnostic.firstToken) + ": " + diagnostic.message + "\n";
    }
    std::filesystem::path expected = path;
    expected.replace_extension(".expected");
    EXPECT_EQ(lines, std::filesystem::exists(expected) ? ReadText(expected.string()) : std::string());
    EXPECT_TRUE(context.StacksEmpty());
    context.localClasses.Clear();
    context.localEnums.Clear();
    ClearNameNodeIndex();
  }
}
