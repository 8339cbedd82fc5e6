// The Nemra service's analysis: the front end on the editor's whole text,
// the token tables, the stored compiled tree, the logged errors, the
// diagnostic markers and text, and the colour spans.
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "antlr4-runtime.h"
#include "base/Log.h"
#include "base/Utf8Words.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "editorlang/nemra/NemraLangInterface.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/TreeStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/Modules.h"
#include "ui/text/ScriptEditor.h"

namespace {

// The colour classes of tokens, looked up once a Refresh.
enum class TTokenColour : size_t { Keyword, String, Number, Comment, Foreground, Field, Count };
// Indexed by TTokenColour, so the names must stand in the enum's order. The assertion below
// compares only the counts, and two swapped names would still compile. Number takes the
// "knownglobal" colour.
constexpr const char* kTokenColourClasses[] = {"keyword", "string", "knownglobal", "comment", "foreground", "field"};
static_assert(std::size(kTokenColourClasses) == size_t(TTokenColour::Count));

// The lexer's and the parser's syntax errors as warnings at their tokens.
// A lexer error has no token yet: it keeps the character the failed token
// began at, which the caller turns into the token found there.
class TSyntaxListener : public antlr4::BaseErrorListener {
 public:
  // Kept apart from the parser's errors because a character offset becomes a token index only once
  // the whole token list exists. Refresh makes that conversion after lexing and parsing are over.
  struct TLexerError {
    std::string message;
    size_t character = 0;
  };

  // Serves both recognizers, told apart by the cast to Lexer. Either kind sets failed, which alone
  // decides m_hadSyntaxError and so whether the tree gets stored. A parser error without an
  // offending token gets index -1, which DiagnosticToken later takes as the last token.
  void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offending, size_t, size_t,
                   const std::string& message, std::exception_ptr) override {
    failed = true;
    if (auto* lexer = dynamic_cast<antlr4::Lexer*>(recognizer)) {
      lexerErrors.push_back(TLexerError{message, lexer->tokenStartCharIndex});
      return;
    }
    const int32_t token = offending != nullptr ? int32_t(offending->getTokenIndex()) : -1;
    diagnostics.push_back(Diagnostic{message, kSeverityWarning, token, token});
  }

  bool failed = false;
  std::vector<TLexerError> lexerErrors;
  std::vector<Diagnostic> diagnostics;
};

// The token a character begins or lies before: the first that does not
// end before it; -1 (the last token) when none.
int32_t TokenAtCharacter(const TTokenList& tokens, size_t character) {
  // With tokens over characters 0-2 and 5-7, character 3 gives index 1: the first token stops at
  // 2, before it, and the second stops at 7. Character 9 gives -1. EOF is passed over because it
  // covers no text.
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i]->getType() != antlr4::Token::EOF && tokens[i]->getStopIndex() >= character) return int32_t(i);
  }
  return -1;
}

bool HasAnyOf(const char* name, std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (std::strstr(name, part) != nullptr) return true;
  }
  return false;
}

// The game's module writer, or what a test puts in its place.
NemraLangInterface::TTreeEncoder g_encoder = &WriteModuleEnvelope;

// The service whose trees NameNodeIndex and TypeAtTokenMap were last filled
// from (the tables are the process's; a second editor's Refresh refills
// them).
const NemraLangInterface* g_tablesOwner = nullptr;

}  // namespace

void NemraLangInterface::SetTreeEncoder(TTreeEncoder encoder) { g_encoder = encoder != nullptr ? encoder : &WriteModuleEnvelope; }

// ---------------------------------------------------------------------------
// [SECTION] Diagnostics and the stored tree
// ---------------------------------------------------------------------------

bool NemraLangInterface::OwnsFrontEndTables() const { return g_tablesOwner == this; }

// Leaves m_tokenNodes at its length but filled with nulls, so a lookup by token index finds no
// node instead of a freed one. m_tokens and m_tokenPositions are left alone here; Refresh replaces
// them itself.
void NemraLangInterface::ForgetAnalysis() {
  // The indexes first, whoever filled them: they may hold nodes of these
  // trees (another service's Refresh adds to what this one left).
  ClearNameNodeIndex();
  TypeAtTokenMap().Clear();
  if (g_tablesOwner == this) g_tablesOwner = nullptr;
  std::fill(m_tokenNodes.begin(), m_tokenNodes.end(), nullptr);
  m_scope.reset();
  m_actionClass.reset();
  m_unit = CompileResult();
}

// Expects ForgetAnalysis to have run, as Refresh does first. The fresh ScopeContext stays in place
// with no diagnostics, because the one message goes straight to the editor and the callback.
void NemraLangInterface::RefuseText(size_t badByte) {
  ClearTokens();
  m_tokenNodes.clear();
  m_hadSyntaxError = true;
  m_editor->ColorSpans().clear();
  m_editor->Diagnostics().clear();
  const int64_t size = int64_t(m_editor->GetText().size());
  // Both ends are clamped to the text. Bad byte 5 of a 10-byte text marks the range 5 to 6, and an
  // offset at or past the end gives an empty range at the end.
  const int64_t bad = std::min<int64_t>(int64_t(badByte), size);
  InsertDiagnosticMarker(*m_editor, bad, std::min<int64_t>(bad + 1, size), LangColor("warning"),
                         kInvalidUtf8Message);
  if (m_errorTextCallback) m_errorTextCallback(std::string(kInvalidUtf8Message) + "\n");
}

void NemraLangInterface::Refresh() {
  // One copy of the text serves the whole run, so token positions, logged messages and markers all
  // refer to the same bytes.
  const std::string text = m_editor->GetText();
  ForgetAnalysis();
  m_editor->RemoveLineMarker(std::string());
  m_tokenPositions.clear();
  // Made before the UTF-8 check, so m_scope is non-null after a refused text too.
  m_scope = std::make_unique<ScopeContext>();

  if (const size_t bad = FindInvalidUtf8(text); bad != std::string::npos) {
    RefuseText(bad);
    return;
  }

  TSyntaxListener listener;
  try {
    NemraInputStream input(text);
    NemraLexer lexer(&input);
    lexer.removeErrorListeners();
    // The listener must be attached before getAllTokens, since all lexing happens in that call.
    // The parser then reads the finished list, so no lexer error can arrive during the parse.
    // Removing the default listeners first keeps ANTLR from also printing errors to the console.
    lexer.addErrorListener(&listener);
    // The tokens outlive the lexer and the input stream, which end with this try block. A standard
    // ANTLR token only points to its input, so later steps read token types and indexes and take
    // characters from text, not from the token's getText.
    m_tokens = lexer.getAllTokens();
    TTokenStream stream(&lexer, &m_tokens);
    NemraParser parser(&stream);
    parser.removeErrorListeners();
    parser.addErrorListener(&listener);
    antlr4::ParserRuleContext* tree = parser.ParseInStages([&]() -> antlr4::ParserRuleContext* {
      return m_parseAsBlock ? static_cast<antlr4::ParserRuleContext*>(parser.blockEof()) : parser.compileUnit();
    });
    // Without a tree, m_unit stays as empty as ForgetAnalysis left it. The steps below still run,
    // so the syntax errors are marked and the tokens are coloured.
    if (tree != nullptr) {
      NemraTreeCreator creator;
      m_unit = AnyAsCompileResult(tree->accept(&creator));
    }
  } catch (const std::exception& e) {
    // Nothing a script holds should make the runtime throw; should it, the
    // text counts as one with a syntax error and keeps what was made.
    LOG_WARN(u"Nemra text not analysed: %s", Utf8StdStringToWString(e.what()));
    listener.failed = true;
    listener.diagnostics.push_back(Diagnostic{e.what(), kSeverityWarning, -1, -1});
  }
  m_hadSyntaxError = listener.failed;
  // Lexer errors go in ahead of the parser's, and both before AnalyzeBatch gets the scope. The
  // callback's text and the markers follow this list's order.
  for (const TSyntaxListener::TLexerError& error : listener.lexerErrors) {
    const int32_t token = TokenAtCharacter(m_tokens, error.character);
    m_scope->diagnostics.push_back(Diagnostic{error.message, kSeverityWarning, token, token});
  }
  for (Diagnostic& diagnostic : listener.diagnostics) m_scope->diagnostics.push_back(std::move(diagnostic));

  // The definitions by name, the action part wrapped, then every pass.
  for (const auto& cls : m_unit.classes) {
    // For two classes of the same name the later one takes the entry, while the classes vector
    // below still hands both to the analysis. StoreTree walks this table, so it sees one class per
    // name.
    if (cls) m_scope->localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  for (const auto& enumDef : m_unit.enums) {
    if (enumDef) m_scope->localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
  }
  // Has to come before the classes vector is filled: it creates m_actionClass, which is added
  // there so that the block's statements are checked like any function body.
  if (m_unit.block) WrapActionPart(*m_unit.block);
  std::vector<ClassDef*> classes;
  for (const auto& cls : m_unit.classes) {
    if (cls) classes.push_back(cls.get());
  }
  if (m_actionClass) classes.push_back(m_actionClass.get());
  std::vector<EnumDef*> enums;
  for (const auto& enumDef : m_unit.enums) {
    if (enumDef) enums.push_back(enumDef.get());
  }
  std::vector<ExtensionDef*> extensions;
  for (const auto& extension : m_unit.extensions) {
    if (extension) extensions.push_back(extension.get());
  }
  // Claimed before the colouring at the end of this function, because TokenClass looks names up in
  // the tables only while this service is their owner.
  g_tablesOwner = this;
  AnalyzeBatch(*m_scope, classes, enums, extensions);

  // DiagnosticToken, MarkDiagnostics and the colouring index m_tokenPositions by token, so the
  // positions must be filled before any of them runs.
  PlaceTokens(text, m_tokens, m_tokenPositions);
  LinkNodesToTokens();
  // Only syntax errors hold the tree back. A text that parses but fails a check is still stored,
  // with its errors logged and marked.
  if (m_contextObject != nullptr && !m_hadSyntaxError) StoreTree(m_unit.block.get());
  LogErrors(text);
  m_editor->Diagnostics().clear();
  MarkDiagnostics();
  if (m_errorTextCallback) {
    std::string joined;
    for (const Diagnostic& diagnostic : m_scope->diagnostics) joined += diagnostic.message + "\n";
    m_errorTextCallback(joined);
  }
  ColourTokens();
}

void NemraLangInterface::WrapActionPart(BlockNode& block) {
  auto cls = std::make_unique<ClassDef>(TokenRangeNone());
  cls->isBuiltin = 0;  // written in the text, though it has no place of its own
  cls->nameId = kNameActionParts;
  auto function = std::make_unique<FunctionDef>(block.range);
  function->nameId = int16_t(InternName("__ap" + std::to_string(m_actionPartNumber)));
  // The function gets a clone, and m_unit.block stays as it was parsed. The analysis and the token
  // links work on the clone, while StoreTree is given the original block.
  function->body = CloneAs<BlockNode>(&block, TTypeSubstitution{});
  function->isStatic = 1;
  function->returnType = TypeDesc(m_actionPartReturnsBool ? kNemraKindBool : kNemraKindVoid);
  cls->functions.push_back(std::move(function));
  // The table takes the plain pointer before ownership moves to m_actionClass. Moving a unique_ptr
  // leaves the object where it is, so the entry stays valid.
  m_scope->localClasses.GetOrAdd(kNameActionParts) = cls.get();
  m_actionClass = std::move(cls);
}

void NemraLangInterface::LinkNodesToTokens() {
  m_tokenNodes.assign(m_tokens.size(), nullptr);
  // Parents come before their children, so each token keeps the innermost
  // node that covers it.
  const TNodeVisitor link = [this](INode* parent, INode* node) {
    node->parent = parent;
    if (node->range.first < 0) return;
    for (int64_t i = node->range.first; i <= node->range.last && i < int64_t(m_tokenNodes.size()); ++i) {
      m_tokenNodes[size_t(i)] = node;
    }
  };
  for (const auto& cls : m_unit.classes) {
    // A class with "<" in its name is not walked, so its nodes cannot take over tokens from the
    // classes that are.
    if (cls && std::strchr(GetInternedName(cls->nameId), '<') == nullptr) cls->Walk(nullptr, link);
  }
  if (m_actionClass) m_actionClass->Walk(nullptr, link);
}

// Writes the classes first, then the enums, then the block, which is null for a whole compile
// unit. If writing or encoding fails, the function returns before SetString and the field keeps
// its former value.
void NemraLangInterface::StoreTree(const BlockNode* block) {
  std::vector<const INode*> nodes;
  for (const auto& entry : m_scope->localClasses) {
    const ClassDef* cls = entry.value;
    // The action part's class is left out because its block is written on its own below. The name
    // filter matches anywhere in the name, so "List<int>" is skipped for its "<".
    if (cls == nullptr || entry.key == kNameActionParts) continue;
    if (HasAnyOf(GetInternedName(cls->nameId), {"ScopeNode", "nrStateMachine", "<", "[]"})) continue;
    nodes.push_back(cls);
  }
  for (const auto& entry : m_scope->localEnums) {
    if (entry.value != nullptr) nodes.push_back(entry.value);
  }
  if (block != nullptr) nodes.push_back(block);
  std::string stream;
  if (!WriteTreeStream(nodes, stream)) return;  // logged by the writer
  const std::string code = g_encoder(stream);
  if (code.empty()) {
    LOG_WARN(u"compiled tree not stored: compressing it failed");
    return;
  }
  m_contextObject->SetString(SchemaId::BlockContainerCode, Utf8StdStringToWString("#" + code), kSetIfChanged);
}

void NemraLangInterface::LogErrors(const std::string& text) const {
  // As the game's script compile logs its check messages.
  for (const Diagnostic& diagnostic : m_scope->diagnostics) {
    // Syntax errors enter the list as warnings, so they are marked in the editor but not logged
    // here.
    if (diagnostic.severity == kSeverityError) LogCheckMessage(diagnostic, text, &m_tokens);
  }
}

// A negative result means there is no token to mark, and MarkDiagnostics then drops the marker.
// The message still reaches the callback, which reads the scope's list.
int32_t NemraLangInterface::DiagnosticToken(int32_t index) const {
  if (m_tokens.empty()) return -1;
  if (index == -1) index = int32_t(m_tokens.size()) - 1;
  if (index < 0 || size_t(index) >= m_tokens.size()) return -1;
  if (m_tokens[size_t(index)]->getType() == antlr4::Token::EOF || m_tokenPositions[size_t(index)].start < 0) {
    return LastPlacedToken(m_tokens, m_tokenPositions);
  }
  return index;
}

void NemraLangInterface::MarkDiagnostics() {
  const uint32_t errorColour = LangColor("error");
  const uint32_t warningColour = LangColor("warning");
  for (const Diagnostic& diagnostic : m_scope->diagnostics) {
    const int32_t first = DiagnosticToken(diagnostic.firstToken);
    const int32_t last = DiagnosticToken(diagnostic.lastToken);
    if (first < 0 || last < 0) continue;
    const int64_t start = m_tokenPositions[size_t(first)].start;
    // stop is the last byte of the token, so a token from 4 to 6 is marked 4 to 7. The max keeps
    // the end from falling before the start when the last token lies ahead of the first.
    const int64_t end = std::max<int64_t>(start, int64_t(m_tokenPositions[size_t(last)].stop) + 1);
    InsertDiagnosticMarker(*m_editor, start, end, diagnostic.severity == kSeverityError ? errorColour : warningColour,
                           diagnostic.message);
  }
}

size_t NemraLangInterface::TokenClass(size_t index) const {
  const size_t type = m_tokens[index]->getType();
  TTokenColour colour = TTokenColour::Foreground;
  switch (type) {
    case NemraLexer::REGEX:
    case NemraLexer::INTERPOLATED_REGULAR_STRING_START:
    case NemraLexer::INTERPOLATED_VERBATIM_STRING_START:
    case NemraLexer::ONECHAR_STRING:
    case NemraLexer::REGULAR_CHAR_INSIDE:
    case NemraLexer::VERBATIM_DOUBLE_QUOTE_INSIDE:
    case NemraLexer::DOUBLE_QUOTE_INSIDE:
    case NemraLexer::REGULAR_STRING_INSIDE:
    case NemraLexer::VERBATIM_INSIDE_STRING:
      colour = TTokenColour::String;
      break;
    case NemraLexer::INT:
    case NemraLexer::HEX:
    case NemraLexer::FLOAT:
    case NemraLexer::HEX_FLOAT:
      colour = TTokenColour::Number;
      break;
    case NemraLexer::COMMENT:
    case NemraLexer::LINE_COMMENT:
      colour = TTokenColour::Comment;
      break;
    case NemraLexer::NAME:
    case NemraLexer::SIMPLE_NAME: {
      if (!OwnsFrontEndTables()) break;
      const TokenRange at{int32_t(index), int32_t(index)};
      // A name whose capture is a variable definition shares the number colour, and another
      // variable with a non-void type gets the field colour. An entry in TypeAtTokenMap is looked
      // up afterwards and overrides either choice.
      if (VarNode** found = NameNodeIndex().Find(at); found != nullptr && *found != nullptr) {
        const VarNode* var = *found;
        if (var->capture != nullptr && var->capture->kind == TNodeKind::VarDef) {
          colour = TTokenColour::Number;
        } else if (var->type.kind != kNemraKindVoid) {
          colour = TTokenColour::Field;
        }
      }
      if (const TypeDesc* type = TypeAtTokenMap().Find(int32_t(index))) {
        switch (type->kind) {
          case kNemraKindClass:
          case kNemraKindArray:
          case kNemraKindFuncPtr:
          case kNemraKindMemFuncPtr:
          case kNemraKindFunc:
            colour = TTokenColour::Field;
            break;
          default:
            colour = TTokenColour::Keyword;
        }
      }
      break;
    }
    default:
      // These ranges rest on the numeric order of the lexer's token constants, so reordering the
      // tokens in the grammar can change which ones count as keywords. Types outside them stay in
      // the foreground colour.
      if ((type >= NemraLexer::T40 && type <= NemraLexer::TWEAK) || (type >= NemraLexer::TEXT && type <= NemraLexer::TVAR) ||
          (type >= NemraLexer::TNEW && type <= NemraLexer::TSTATIC) || type == NemraLexer::TYIELD) {
        colour = TTokenColour::Keyword;
      }
  }
  return size_t(colour);
}

void NemraLangInterface::ColourTokens() {
  std::array<uint32_t, size_t(TTokenColour::Count)> colours{};
  // Resolved once per call, so colouring a token costs an array lookup rather than a search by
  // class name.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = LangColor(kTokenColourClasses[i]);
  WriteRuns(*m_editor, [this, &colours](size_t i) { return colours[TokenClass(i)]; });
}
