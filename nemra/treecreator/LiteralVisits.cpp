// The tree creator's visits of literals: integer and floating-point numbers,
// characters, regular expressions (a construction of Regex), regular and
// verbatim interpolated strings (one StringNode with its parts), map and
// array literals, and the capture lists of function literals.

#include <string>
#include <utility>

#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/LiteralText.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

// Collects an interpolated string into its node: the literal text before
// the first embedded part is the node's own text; after it each run of
// text is a chunk of its own, a plain StringNode without a position. The
// formats stay parallel to the parts ("" unless written with "|").
class TInterpolation {
 public:
  explicit TInterpolation(StringNode& node) : m_node(node) {}

  std::string& Text() { return m_buffer; }
  // An embedded part ("$name" or "${e|F}"): the text before it becomes the
  // own text or a chunk first.
  void AddPart(std::unique_ptr<INode> part, std::string format) {
    FlushText();
    Append(std::move(part), std::move(format));
  }
  // After the last part: a string with no embedded part is all own text.
  void Finish() {
    if (!m_buffer.empty()) FlushText();
  }

 private:
  // The text so far: the own text until it is set (empty too), then a chunk.
  void FlushText() {
    if (!m_ownTextSet) {
      m_node.text = std::move(m_buffer);
      m_ownTextSet = true;
    } else if (!m_buffer.empty()) {
      Append(std::make_unique<StringNode>(std::move(m_buffer), TokenRangeNone()), std::string());
    }
    m_buffer.clear();
  }
  void Append(std::unique_ptr<INode> part, std::string format) {
    m_node.formats.push_back(std::move(format));
    m_node.parts.push_back(std::move(part));
  }

  StringNode& m_node;
  std::string m_buffer;
  bool m_ownTextSet = false;
};

// The format written after "|" in "${e|F}": its texts joined ("" for none).
std::string FormatOf(NemraParser::Interpolated_string_expressionContext* expression) {
  std::string format;
  for (antlr4::tree::TerminalNode* piece : expression->FORMAT_STRING()) format += piece->getText();
  return format;
}

// "$name": the variable, without its dollar sign.
std::unique_ptr<VarNode> SimpleNameVar(antlr4::tree::TerminalNode* simpleName, TokenRange range) {
  const std::string text = simpleName->getText();
  return std::make_unique<VarNode>(static_cast<int16_t>(InternName(text.empty() ? text : text.substr(1))), range,
                                   false);
}

}  // namespace

// [SECTION] Numbers, characters and regular expressions

// A trailing "l" or "L" makes the literal 64-bit; both widths wrap.
antlrcpp::Any NemraTreeCreator::visitT_int(NemraParser::T_intContext* context) {
  const std::string text = context->getText();
  const TokenRange range = TokenRangeOfContext(context);
  if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) {
    return NodeResult(std::make_unique<Int64Node>(IntLiteralValue64(text), range));
  }
  return NodeResult(std::make_unique<IntNode>(IntLiteralValue(text), range));
}

antlrcpp::Any NemraTreeCreator::visitT_double(NemraParser::T_doubleContext* context) {
  const TFloatLiteral literal = FloatLiteralValue(context->getText());
  const TokenRange range = TokenRangeOfContext(context);
  if (literal.isDouble) return NodeResult(std::make_unique<DoubleNode>(literal.value, range));
  return NodeResult(std::make_unique<FloatNode>(static_cast<float>(literal.value), range));
}

antlrcpp::Any NemraTreeCreator::visitEOneChar(NemraParser::EOneCharContext* context) {
  return NodeResult(std::make_unique<CharNode>(CharLiteralValue(context->getText()), TokenRangeOfContext(context)));
}

// "/pattern/flags" constructs a Regex from the pattern as written (its
// backslashes reach the constructor) and the flags.
antlrcpp::Any NemraTreeCreator::visitERegex(NemraParser::ERegexContext* context) {
  TRegexLiteral literal = RegexLiteralParts(context->getText());
  const TokenRange range = TokenRangeOfContext(context);
  auto creation = std::make_unique<NewNode>(range);
  creation->type = TypeDesc::Named(kNemraKindClass, kNameRegex);
  creation->arguments.push_back(std::make_unique<StringNode>(std::move(literal.pattern), range));
  creation->arguments.push_back(std::make_unique<StringNode>(std::move(literal.flags), range));
  return NodeResult(std::move(creation));
}

// [SECTION] Interpolated strings

antlrcpp::Any NemraTreeCreator::visitEInterpolatedString(NemraParser::EInterpolatedStringContext* context) {
  auto node = std::make_unique<StringNode>(std::string(), TokenRangeOfContext(context));
  NemraParser::Interpolated_regular_stringContext* string = context->interpolated_regular_string();
  if (!string) return NodeResult(std::move(node));
  node->isWide = string->INTERPOLATED_REGULAR_WSTRING_START() ? 1 : 0;
  TInterpolation interpolation(*node);
  for (NemraParser::Interpolated_regular_string_partContext* part : string->interpolated_regular_string_part()) {
    if (antlr4::tree::TerminalNode* text = part->REGULAR_STRING_INSIDE()) {
      interpolation.Text() += text->getText();
    } else if (part->DOUBLE_DOLLAR()) {
      interpolation.Text() += '$';
    } else if (antlr4::tree::TerminalNode* escape = part->REGULAR_CHAR_INSIDE()) {
      AppendEscape(interpolation.Text(), escape->getText());
    } else if (antlr4::tree::TerminalNode* name = part->SIMPLE_NAME()) {
      interpolation.AddPart(SimpleNameVar(name, TokenRangeOfContext(part)), std::string());
    } else if (NemraParser::Interpolated_string_expressionContext* expression = part->interpolated_string_expression()) {
      // Only the first expression in the braces is used.
      interpolation.AddPart(VisitNode(expression->exp(0)), FormatOf(expression));
    }
  }
  interpolation.Finish();
  return NodeResult(std::move(node));
}

// A verbatim string keeps its text as written (backslashes, line breaks);
// "" is one double quote. A "$name" takes the range of the whole literal.
antlrcpp::Any NemraTreeCreator::visitEInterpolatedVString(NemraParser::EInterpolatedVStringContext* context) {
  const TokenRange range = TokenRangeOfContext(context);
  auto node = std::make_unique<StringNode>(std::string(), range);
  NemraParser::Interpolated_verbatim_stringContext* string = context->interpolated_verbatim_string();
  if (!string) return NodeResult(std::move(node));
  node->isWide = string->INTERPOLATED_VERBATIM_WSTRING_START() ? 1 : 0;
  TInterpolation interpolation(*node);
  for (NemraParser::Interpolated_verbatim_string_partContext* part : string->interpolated_verbatim_string_part()) {
    if (antlr4::tree::TerminalNode* text = part->VERBATIM_INSIDE_STRING()) {
      interpolation.Text() += text->getText();
    } else if (part->DOUBLE_DOLLAR()) {
      interpolation.Text() += '$';
    } else if (part->VERBATIM_DOUBLE_QUOTE_INSIDE()) {
      interpolation.Text() += '"';
    } else if (antlr4::tree::TerminalNode* name = part->SIMPLE_NAME()) {
      interpolation.AddPart(SimpleNameVar(name, range), std::string());
    } else if (NemraParser::Interpolated_string_expressionContext* expression = part->interpolated_string_expression()) {
      interpolation.AddPart(VisitNode(expression->exp(0)), FormatOf(expression));
    }
  }
  interpolation.Finish();
  return NodeResult(std::move(node));
}

// [SECTION] Map and array literals, capture lists

// Keys and values stay paired by index: a side recovery left out is null.
antlrcpp::Any NemraTreeCreator::visitTableconstructor(NemraParser::TableconstructorContext* context) {
  auto map = std::make_unique<MapConstructor>(TokenRangeOfContext(context));
  if (NemraParser::FieldlistContext* fields = context->fieldlist()) {
    for (NemraParser::FieldContext* field : fields->field()) {
      map->keys.push_back(VisitNode(field->key));
      map->values.push_back(VisitNode(field->value));
    }
  }
  return NodeResult(std::move(map));
}

antlrcpp::Any NemraTreeCreator::visitArrayconstructor(NemraParser::ArrayconstructorContext* context) {
  auto array = std::make_unique<ArrayConstructor>(TokenRangeOfContext(context));
  if (NemraParser::EntrylistContext* entries = context->entrylist()) {
    for (NemraParser::EntryContext* entry : entries->entry()) array->elements.push_back(VisitNode(entry->exp()));
  }
  return NodeResult(std::move(array));
}

// "x", "weak y", "unowned z!": a capture written with more than its name
// is explicit.
antlrcpp::Any NemraTreeCreator::visitCapturelist(NemraParser::CapturelistContext* context) {
  TNodeList captures;
  for (NemraParser::CaptureContext* capture : context->capture()) {
    const int32_t mode = capture->unowned ? kVariableUnowned : capture->weak ? kVariableWeak : kVariablePlain;
    captures.push_back(std::make_unique<bpCapture>(NameOf(capture->NAME()), capture->children.size() >= 2, mode,
                                                   TokenRangeOfContext(capture)));
  }
  return antlrcpp::Any(std::move(captures));
}
