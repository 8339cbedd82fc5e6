// The script front end (see the header).

#include "nemra/runtime/frontend/FrontEnd.h"

#include <algorithm>

#include "base/Log.h"
#include "base/WString.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/FunctionTable.h"
#include "nemra/runtime/frontend/RuntimeStore.h"
#include "nemra/treecreator/TextParse.h"

// [SECTION] Source lines and markers
std::vector<int64_t> LineStarts(std::string_view source) {
  // Holds 0, the position of each newline, then the source length, so n lines give n + 1 entries.
  // "ab\ncd" gives {0, 2, 5}, and an empty source {0, 0}, which is one empty line.
  std::vector<int64_t> starts{0};
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\n') starts.push_back(static_cast<int64_t>(i));
  }
  starts.push_back(static_cast<int64_t>(source.size()));
  return starts;
}

std::string_view SourceLine(std::string_view source, const std::vector<int64_t>& starts, int64_t line) {
  if (line < 1 || line + 1 > static_cast<int64_t>(starts.size())) return {};
  // Line n runs from the byte after the newline that ends line n - 1 (the
  // first byte for line 1) to the next newline or the end.
  int64_t begin = line == 1 ? 0 : starts[static_cast<size_t>(line - 1)] + 1;
  const int64_t end = line + 1 == static_cast<int64_t>(starts.size()) ? static_cast<int64_t>(source.size())
                                                                      : starts[static_cast<size_t>(line)];
  if (line == 1 && source.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
  // Covers empty lines, whose first byte would be the newline itself.
  if (begin >= end) return {};
  return source.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

namespace {

// The code points of a UTF-8 text, each as its first byte's offset.
std::vector<size_t> CodePointStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    const int length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
    // A byte that cannot start a sequence counts as one code point, which also keeps the loop
    // moving forward.
    i += length > 0 ? static_cast<size_t>(length) : 1;
  }
  return starts;
}

}  // namespace

// Builds the line of '#' marks shown under a source line. Columns count code points, and each tab
// is taken as four cells wide. For a tab followed by "foo bar", column 1 and count 3 give four
// spaces and "###".
std::string MarkerLine(std::string_view lineText, int64_t column, int64_t count) {
  const std::vector<size_t> points = CodePointStarts(lineText);
  const int64_t length = static_cast<int64_t>(points.size());
  int64_t tabsBefore = 0;
  int64_t tabs = 0;
  for (int64_t i = 0; i < length; ++i) {
    if (lineText[points[static_cast<size_t>(i)]] != '\t') continue;
    ++tabs;
    if (i < column) ++tabsBefore;
  }
  const int64_t displayLength = length + 3 * tabs;
  const int64_t widened = std::clamp<int64_t>(column, 0, length + 1) + 3 * tabsBefore;
  // The marks may reach one cell past the text, so an error at the end of a line still shows:
  // "abc" with column 3 gets one mark. A count that runs beyond the line is cut there.
  const int64_t marks = std::clamp<int64_t>(count, 0, std::max<int64_t>(0, displayLength + 1 - widened));
  std::string marker(static_cast<size_t>(widened), ' ');
  marker.append(static_cast<size_t>(marks), '#');
  return marker;
}

void LogSourceError(int64_t line, const std::string& message, std::string_view lineText, const std::string& marker) {
  LogLineMessage(LOG_INFO, u"line %d: %s:\n%s\n%s", static_cast<int>(line), message, std::string(lineText), marker);
}

void LogCheckMessage(const Diagnostic& message, const std::string& source, const TTokenList* tokens) {
  // Finding the tokens and splitting the source serve the log alone, so they are skipped when it
  // is off.
  if (!LogEnabled(LOG_INFO)) return;
  const int64_t count = tokens ? static_cast<int64_t>(tokens->size()) : 0;
  // Also taken when there is no token list, as count is then 0. It guarantees firstToken <= count
  // - 1, which the clamp below needs for its bounds.
  if (message.firstToken < 0 || message.firstToken >= count) {
    LogWithTwoUtf8Args(LOG_INFO, u"%s: %s", message.message.c_str(), "<unknown>");
    return;
  }
  const antlr4::Token& first = *(*tokens)[static_cast<size_t>(message.firstToken)];
  const int64_t lastIndex = std::clamp<int64_t>(message.lastToken, message.firstToken, count - 1);
  const antlr4::Token& last = *(*tokens)[static_cast<size_t>(lastIndex)];
  const int64_t start = static_cast<int64_t>(first.getStartIndex());
  const int64_t stop = static_cast<int64_t>(last.getStopIndex());
  const std::vector<int64_t> starts = LineStarts(source);
  const std::string_view text = SourceLine(source, starts, static_cast<int64_t>(first.getLine()));
  // The length spans from the first token to the last in the source. When they lie on different
  // lines, MarkerLine cuts the marks at the end of the first token's line.
  const std::string marker =
      MarkerLine(text, static_cast<int64_t>(first.getCharPositionInLine()), stop - start + 1);
  LogSourceError(static_cast<int64_t>(first.getLine()), message.message, text, marker);
}

bool IsValidUtf8(std::string_view text) {
  const auto* cursor = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = cursor + text.size();
  while (cursor < end) {
    const unsigned char lead = *cursor++;
    if (lead < 0x80) continue;
    const int point = Utf8DecodeCodePoint(lead, cursor, end);
    // Rejects malformed sequences, surrogates (U+D800 to U+DFFF) and values above U+10FFFF. Plain
    // ASCII never gets here, and an empty text is valid.
    if (point < 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
  }
  return true;
}

// [SECTION] The listener
ErrorListener::ErrorListener(std::string source, ScopeContext& context)
    : m_context(context), m_source(std::move(source)) {}

void ErrorListener::syntaxError(antlr4::Recognizer*, antlr4::Token* offending, size_t line, size_t column,
                                const std::string& message, std::exception_ptr) {
  // Zero stands for no error so far, so later errors leave the first line in place.
  if (firstErrorLine == 0) firstErrorLine = static_cast<int32_t>(line);
  // The source is split at the first error and the result reused; LineStarts never returns an
  // empty list, so empty means not done yet.
  if (m_lineStarts.empty()) m_lineStarts = LineStarts(m_source);
  hasError = true;
  const int64_t lineNumber = static_cast<int64_t>(line);
  if (LogEnabled(LOG_INFO) && lineNumber >= 1 && lineNumber + 1 <= static_cast<int64_t>(m_lineStarts.size())) {
    const std::string_view text = SourceLine(m_source, m_lineStarts, lineNumber);
    LogSourceError(lineNumber, message, text, MarkerLine(text, static_cast<int64_t>(column), 1));
  }
  Diagnostic error;
  error.message = message;
  error.severity = kSeverityError;
  // A lexer error has no token: it gets none.
  error.firstToken = offending ? static_cast<int32_t>(offending->getTokenIndex()) : -1;
  error.lastToken = error.firstToken;
  // Recorded whatever the log level or line number, so the caller learns of the error even when
  // nothing was logged.
  m_context.diagnostics.push_back(std::move(error));
}

// [SECTION] One parse
TSourceParse::TSourceParse(const std::string& source, ScopeContext& errors) : listener(source, errors) {
  // Checked before anything else is built. On failure valid stays false and there is no parser, so
  // CompileUnit and Block return null.
  if (!IsValidUtf8(source)) {
    LOG_ERR(u"script source is not valid UTF-8");
    Diagnostic error;
    error.message = "source is not valid UTF-8";
    error.firstToken = error.lastToken = -1;
    errors.diagnostics.push_back(std::move(error));
    return;
  }
  valid = true;
  input.load(std::string_view(source));
  lexer = std::make_unique<NemraLexer>(&input);
  // The default listener prints to standard error; errors are to reach only our own listener.
  lexer->removeErrorListeners();
  lexer->addErrorListener(&listener);
  // Reads the whole source at once, so every lexer error is reported before parsing begins. The
  // stream below works on this list through a plain pointer, so the list must stay in place while
  // the parser runs.
  tokens = std::make_unique<TTokenList>(lexer->getAllTokens());
  stream = std::make_unique<TTokenStream>(lexer.get(), tokens.get());
  parser = std::make_unique<NemraParser>(stream.get());
  parser->removeErrorListeners();
  parser->addErrorListener(&listener);
}

NemraParser::CompileUnitContext* TSourceParse::CompileUnit() {
  return valid ? parser->ParseInStages([this] { return parser->compileUnit(); }) : nullptr;
}

NemraParser::BlockEofContext* TSourceParse::Block() {
  return valid ? parser->ParseInStages([this] { return parser->blockEof(); }) : nullptr;
}

// [SECTION] Entry points
bool TSourceParse::NamesFitted(const TNameRefusalWatch& watch) {
  // Turns names refused during the tree walk into a single error. It goes through the listener, so
  // it is logged and recorded just like a syntax error.
  if (watch.refused == 0) return true;
  // One line for the script; its trees are dropped.
  const size_t index = watch.firstToken >= 0 ? static_cast<size_t>(watch.firstToken) : 0;
  antlr4::Token* token = index < tokens->size() ? (*tokens)[index].get() : nullptr;
  listener.syntaxError(parser.get(), token, token ? token->getLine() : 1, token ? token->getCharPositionInLine() : 0,
                       "too many names", nullptr);
  return false;
}

CompileResult ParseCompileUnit(const std::string& source, ScopeContext& errors) {
  TSourceParse parse(source, errors);
  NemraParser::CompileUnitContext* tree = parse.CompileUnit();
  if (!tree || parse.HasError()) return CompileResult();
  // Made before the tree walk so that it covers the names met there, and read once the walk is
  // done.
  TNameRefusalWatch names;
  NemraTreeCreator creator;
  CompileResult result = AnyAsCompileResult(tree->accept(&creator));
  // Must come before TakeTokens, because NamesFitted looks up the refused token in the parse's own
  // list.
  if (!parse.NamesFitted(names)) return CompileResult();
  // Diagnostics refer to tokens by index, so LogCheckMessage needs this list later to find their
  // source text.
  result.tokens = parse.TakeTokens();
  return result;
}

std::unique_ptr<BlockNode> ParseBlock(const std::string& source, ScopeContext& errors,
                                      std::unique_ptr<TTokenList>* tokens) {
  TSourceParse parse(source, errors);
  NemraParser::BlockEofContext* tree = parse.Block();
  if (!tree || parse.HasError()) return nullptr;
  TNameRefusalWatch names;
  NemraTreeCreator creator;
  CompileResult result = AnyAsCompileResult(tree->accept(&creator));
  if (!parse.NamesFitted(names)) return nullptr;
  // Handed over only on success; after a failure the caller's pointer is unchanged.
  if (tokens) *tokens = parse.TakeTokens();
  return std::move(result.block);
}

bool CompileClassesToNative(std::span<ClassDef* const> classes, std::span<FunctionDef* const> functions) {
  std::vector<TGeneratedCode> generated;
  const bool compiled = CompileToNative(classes, functions, &generated);
  // Records are added even when compilation reports failure, and before any of the new code runs,
  // so a failing static constructor already shows up in the stack trace.
  AddFunctionRecords(generated);
  return compiled;
}

std::vector<ClassDef*>& InitialisedSharedClasses() {
  static std::vector<ClassDef*> classes;
  return classes;
}

void RunStaticInitialiser(ClassDef& cls) {
  if (cls.isInitialised) return;
  // Set before the call, so a constructor that leads back here is not started twice. One that
  // fails is not run again either.
  cls.isInitialised = 1;
  if (cls.staticConstructor && cls.staticConstructor->entryPoint) CallBody(*cls.staticConstructor);
}

void InitialiseSharedClasses() {
  // Collected first, so compiling and running constructors cannot disturb the walk over the table.
  // Classes with type parameters are left out.
  std::vector<ClassDef*> waiting;
  for (auto& entry : EngineClassTable()) {
    ClassDef* cls = entry.value;
    if (cls && cls->staticConstructor && !cls->isInitialised && cls->typeParameters.empty()) waiting.push_back(cls);
  }
  for (ClassDef* cls : waiting) {
    ClassDef* one[] = {cls};
    if (!cls->staticConstructor->entryPoint) CompileClassesToNative(one);
    InitialisedSharedClasses().push_back(cls);
    RunStaticInitialiser(*cls);
  }
}

// Does more than format errors: it analyses the parsed unit, logs each error with its source line
// and, when there is none, compiles the classes and runs their static constructors. True means the
// code was compiled.
bool FormatCompileErrors(CompileResult& result, const std::string& source) {
  auto context = std::make_unique<ScopeContext>();
  // The unit's own classes and enums are entered in this context rather than in the global tables,
  // so the analysis can resolve them by name.
  for (const auto& cls : result.classes) {
    if (cls) context->localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  for (const auto& enumDef : result.enums) {
    if (enumDef) context->localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
  }
  AnalyzeBatch(*context, result.classes, result.enums, result.extensions);
  ClearNameNodeIndex();
  bool failed = false;
  for (const Diagnostic& message : context->diagnostics) {
    if (message.severity != kSeverityError) continue;
    failed = true;
    LogCheckMessage(message, source, result.tokens.get());
  }
  if (failed) return false;

  // Null entries are dropped here because CompileAndInitialise dereferences each class. The
  // pointers are borrowed: result still owns the nodes, and the function table refers to their
  // functions afterwards.
  std::vector<ClassDef*> classes;
  for (const auto& cls : result.classes) {
    if (cls) classes.push_back(cls.get());
  }
  // The classes the analysis made may be reached by the code: they live on.
  KeepContext(std::move(context));
  return CompileAndInitialise(classes);
}

bool CompileAndInitialise(std::span<ClassDef* const> classes) {
  if (!CompileClassesToNative(classes)) return false;
  // Engine classes come first, so the static constructors below can rely on their static state.
  InitialiseSharedClasses();
  for (ClassDef* cls : classes) {
    // Classes run in the order given. One without a compiled constructor is passed over and not
    // marked as initialised. A constructor that fails is only logged, and the result is still
    // true.
    if (cls->staticConstructor && cls->staticConstructor->entryPoint) RunStaticInitialiser(*cls);
  }
  return true;
}
