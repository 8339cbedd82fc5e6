// INode::PrintSource of every node class: a tree, the trees the analysis
// rewrites and generates included, as source-like text for reading (not
// for parsing back). Conditions go in parentheses, bodies in braces on
// lines of their own, block statements are indented and closed with ";"
// (the statements that end their own lines excepted), declarations show
// their modifiers. A node prints its own parts: a rewrite the analysis
// attached is not followed, and a missing child prints as nothing.
//
// [SECTION] Pieces
// [SECTION] Literals and names
// [SECTION] Expressions
// [SECTION] Statements
// [SECTION] Declarations

#include "base/CompilerWarnings.h"
#include "base/WString.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Pieces

namespace {

// A zero or negative indent gives no padding, which keeps a negative value from turning into a
// huge size.
std::string Pad(int32_t indent) { return indent > 0 ? std::string(static_cast<size_t>(indent), ' ') : std::string(); }
// The indent of a nested body: two more (a negative indent counts as 0).
int32_t Inner(int32_t indent) { return (indent > 0 ? indent : 0) + 2; }

std::string NameText(int16_t nameId) { return GetInternedName(nameId); }

std::string TypeText(const TypeDesc& type) { return type.ToString(TRefPrefix::Keep); }
// Used after "new", in template arguments and in base lists; declarations, tests and default(...)
// go through TypeText, which keeps the prefix.
std::string BareType(const TypeDesc& type) { return type.ToString(TRefPrefix::Suppress); }

// Lets the printers pass any child pointer without testing it first: null becomes empty text.
std::string Text(const INode* node, int32_t indent) { return node ? node->PrintSource(indent) : std::string(); }

// The printed entries of a list, absent ones skipped, ", " between.
template <class List>
std::string Joined(const List& nodes, int32_t indent) {
  return JoinPresent(nodes, [indent](const INode& node) { return node.PrintSource(indent); });
}

// One value through the engine's wide formatter.
std::string Formatted(const char* format, const TFormatArg& argument) {
  // The formatter works on wide text, so the UTF-8 format is widened and the result converted
  // back. Just one argument is passed, so a format may hold only one specifier.
  WString wideFormat;
  Utf8ToWString(wideFormat, format);
  WString wide;
  FormatWStringV(wide, wideFormat.c_str(), &argument, 1);
  std::string text;
  WStringToUtf8StdString(wide, text);
  return text;
}

// The statements that end their own lines.
bool EndsOwnLine(TNodeKind kind) {
  // These are the statements whose text already ends in "}\n". BlockNode adds ";\n" after the
  // others, so a new statement that prints a braced body belongs in this list, or a lone ";"
  // follows its brace.
  return kind == TNodeKind::Switch || kind == TNodeKind::While || kind == TNodeKind::Branch ||
         kind == TNodeKind::Foreach || kind == TNodeKind::For;
}

// "{\n" + the body + the closing brace, each brace on its own padded line;
// a loop over a collection or a counted loop leaves an empty line before
// its closing brace.
std::string Braced(const INode* body, int32_t indent, bool emptyLineBeforeClose) {
  // The closing brace starts a line only if the body ended its last one, as BlockNode does after
  // each statement. At indent 2 the braces get two spaces and the body is printed at 4.
  return Pad(indent) + "{\n" + Text(body, Inner(indent)) + (emptyLineBeforeClose ? "\n" : "") + Pad(indent) + "}\n";
}

// The last type argument of a function type ("void" without one).
std::string ReturnTypeText(const TypeDesc& signature) {
  // The return type stands behind the parameter types in the signature: the arguments int, string,
  // bool print as "bool".
  return signature.args.empty() ? std::string("void") : TypeText(signature.args.back());
}

}  // namespace

// The fallback for a node class without a printer of its own: it leaves no trace in the text.
std::string INode::PrintSource(int32_t) const { return std::string(); }

// [SECTION] Literals and names

std::string BoolNode::PrintSource(int32_t) const { return value ? "true" : "false"; }
std::string IntNode::PrintSource(int32_t) const { return Formatted("%d", value); }
// The cast makes the argument match "%lld" also where int64_t is a plain long.
std::string Int64Node::PrintSource(int32_t) const { return Formatted("%lld", static_cast<long long>(value)); }
std::string FloatNode::PrintSource(int32_t) const { return Formatted("%g", static_cast<double>(value)); }
std::string DoubleNode::PrintSource(int32_t) const { return Formatted("%g", value); }

std::string CharNode::PrintSource(int32_t) const {
  // Only the low 16 bits are kept, as one code unit with a terminator so that it can be formatted
  // as a string: 65 prints as 'A'.
  const char16_t unit[2] = {static_cast<char16_t>(value & 0xFFFF), 0};
  return Formatted("'%s'", TFormatArg(unit));
}

std::string NullNode::PrintSource(int32_t) const { return "null"; }

std::string StringNode::PrintSource(int32_t indent) const {
  std::string out = "\"" + text;
  for (const auto& part : parts) {
    if (!part) continue;
    // Literal pieces are added raw, since their own PrintSource would put quotes in the middle.
    // The text "a=" with the parts x and "!" prints as "a=${x}!".
    if (part->kind == TNodeKind::String) {
      out += static_cast<const StringNode&>(*part).text;
    } else {
      out += "${" + part->PrintSource(indent) + "}";
    }
  }
  return out + "\"";
}

std::string VarNode::PrintSource(int32_t) const { return NameText(nameId); }
std::string StringVarNode::PrintSource(int32_t) const { return NameText(nameId); }
std::string bpCapture::PrintSource(int32_t) const { return NameText(nameId); }
std::string DefaultNode::PrintSource(int32_t) const { return "default(" + TypeText(type) + ")"; }

// [SECTION] Expressions

std::string AssignNode::PrintSource(int32_t indent) const {
  // A missing target is made visible as "<null>", unlike other absent children, so the line
  // doesn't begin with a bare " = ".
  return (target ? target->PrintSource(indent) : std::string("<null>")) + " = " + Text(value.get(), indent);
}

namespace {

// (expression as T name), (expression is T name).
std::string TestText(const VarDefNode& node, const char* word, int32_t indent) {
  // The word brings its own spaces. The tested expression is the node's initialiser and the type
  // its declared type; name id 0 means the test binds no name, which gives "(x is Foo)" instead of
  // "(x is Foo f)".
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  std::string out = "(" + Text(node.initialiser.get(), indent) + word +
                    (node.declaredType ? TypeText(*node.declaredType) : std::string());
  CORV_IGNORE_STRING_OVERLAP_END
  if (node.nameId != 0) out += " " + NameText(node.nameId);
  return out + ")";
}

}  // namespace

std::string AsNode::PrintSource(int32_t indent) const { return TestText(*this, " as ", indent); }
std::string IsNode::PrintSource(int32_t indent) const { return TestText(*this, " is ", indent); }

std::string OptNode::PrintSource(int32_t indent) const {
  return Text(value.get(), indent) + " ?? " + Text(fallback.get(), indent);
}

std::string TernaryNode::PrintSource(int32_t indent) const {
  // Operands get no parentheses of their own, here and in OptNode, so nested ones print as one
  // flat line.
  return Text(condition.get(), indent) + " ? " + Text(thenValue.get(), indent) + " : " + Text(elseValue.get(), indent);
}

std::string RangeNode::PrintSource(int32_t indent) const {
  // The end points are put directly against the operator, as in 0..<5 or 5..>0. A missing end
  // leaves just the operator on that side, and an unknown operator prints as nothing.
  const char* op = rangeOperator == kRangeInclusive      ? "..."
                   : rangeOperator == kRangeExclusiveUp   ? "..<"
                   : rangeOperator == kRangeExclusiveDown ? "..>"
                                                          : "";
  return Text(lower.get(), indent) + op + Text(upper.get(), indent);
}

std::string FunctionCallNode::PrintSource(int32_t) const {
  // The callee and the arguments start again at indent 0, so the statements of a function literal
  // passed as an argument begin at the left edge, however deep the call is.
  return Text(callee.get(), 0) + "(" + Joined(arguments, 0) + ")";
}

std::string IndexNode::PrintSource(int32_t indent) const {
  if (!isMemberAccess) return Text(object.get(), indent) + "[" + Text(member.get(), indent) + "]";
  // An object of kind Local is left out, so such an access begins with the dot, as in ".name".
  std::string out = object && object->kind == TNodeKind::Local ? std::string() : Text(object.get(), indent);
  out += ".";
  // The member name is read from the node directly because a StringNode would print itself in
  // quotes. A member of another kind adds nothing after the dot.
  if (member && member->kind == TNodeKind::String) {
    out += static_cast<const StringNode&>(*member).text;
  } else if (member && member->kind == TNodeKind::StringVar) {
    out += NameText(static_cast<const StringVarNode&>(*member).nameId);
  }
  // Type arguments follow the member name with a comma and no space between them, as in
  // ".Get<int,string>".
  if (!templateArguments.empty()) {
    out += "<";
    CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
    for (size_t i = 0; i < templateArguments.size(); ++i) out += (i ? "," : "") + BareType(templateArguments[i]);
    CORV_IGNORE_STRING_OVERLAP_END
    out += ">";
  }
  return out;
}

CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
std::string ArrayConstructor::PrintSource(int32_t) const { return "[" + Joined(elements, 0) + "]"; }
CORV_IGNORE_STRING_OVERLAP_END

std::string MapConstructor::PrintSource(int32_t) const {
  std::string out = "[";
  // The keys set the number of entries. A key without a value still prints, with nothing after its
  // " : ".
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) out += ", ";
    out += Text(keys[i].get(), 0) + " : " + (i < values.size() ? Text(values[i].get(), 0) : std::string());
  }
  return out + "]";
}

std::string NewNode::PrintSource(int32_t indent) const {
  std::string out = "new " + BareType(type) + "(" + Joined(arguments, 0) + ")";
  // Without initialisers the text ends at the parenthesis; with them it reads like "new Foo(1){ x
  // = 2, y = 3}".
  if (initialisers.empty()) return out;
  out += "{ ";
  for (size_t i = 0; i < initialisers.size(); ++i) {
    if (i) out += ", ";
    out += NameText(initialisers[i].nameId) + " = " + Text(initialisers[i].value.get(), Inner(indent));
  }
  return out + "}";
}

std::string NewClassNode::PrintSource(int32_t indent) const {
  std::string out = "new " + BareType(type) + "(" + Joined(arguments, 0) + ")";
  // Only the variables and functions of the attached class are shown, in that order, each ending
  // its own line.
  if (!classDef) return out;
  for (const auto& variable : classDef->variables) out += Text(variable.get(), Inner(indent));
  for (const auto& method : classDef->functions) out += Text(method.get(), Inner(indent));
  return out;
}

std::string FunctionNode::PrintSource(int32_t indent) const {
  std::string out;
  // Captures and parameters appear only when there are some, so a literal with neither starts at
  // its brace.
  if (!captures.empty()) out += "[" + Joined(captures, indent) + "] ";
  if (!params.empty()) out += "(" + Joined(params, indent) + ") ";
  // A literal made into a closure class shows the statement of its "Call".
  const INode* shown = body.get();
  // This counts on "Call" being the last function of the closure class, and only the first
  // statement of its body is taken. A body still held by the literal itself takes precedence.
  if (!shown && closureClass && !closureClass->functions.empty()) {
    const FunctionDef* call = closureClass->functions.back().get();
    if (call && call->body && !call->body->statements.empty()) shown = call->body->statements.front().get();
  }
  // A block ends its last statement with a line break, which puts the brace on the next line. A
  // single statement stays on one line: "[a] (int x) { return x}".
  return out + "{ " + Text(shown, indent) + "}";
}

std::string bpParam::PrintSource(int32_t) const { return TypeText(type) + " " + NameText(nameId); }

// [SECTION] Statements

std::string BlockNode::PrintSource(int32_t indent) const {
  std::string out;
  for (const auto& statement : statements) {
    if (!statement) continue;
    // The block pads the first line of a statement, so statement printers return that line
    // unpadded and pad only the lines they add below it.
    out += Pad(indent) + statement->PrintSource(indent);
    if (!EndsOwnLine(statement->kind)) out += ";\n";
  }
  return out;
}

// The ";" is left to BlockNode, as for break and continue. Without a value the text keeps the
// space after the word.
std::string ReturnNode::PrintSource(int32_t indent) const { return "return " + Text(value.get(), indent); }
std::string BreakNode::PrintSource(int32_t) const { return "break"; }
std::string ContinueNode::PrintSource(int32_t) const { return "continue"; }

std::string VarDefNode::PrintSource(int32_t indent) const {
  // No ";" at the end, so the same text serves as a statement in a block and in the header of a
  // for loop. Without a declared type it reads "var x = 1".
  std::string out = (declaredType ? TypeText(*declaredType) : std::string("var")) + " " + NameText(nameId);
  if (initialiser) out += " = " + initialiser->PrintSource(indent);
  return out;
}

std::string BranchNode::PrintSource(int32_t indent) const {
  std::string out = "if (" + Text(condition.get(), indent) + ")\n" + Braced(thenBlock.get(), indent, false);
  // The "if" was padded by the block around it, but "else" starts a new line and has to be padded
  // here.
  if (elseBlock) out += Pad(indent) + "else\n" + Braced(elseBlock.get(), indent, false);
  return out;
}

std::string WhileNode::PrintSource(int32_t indent) const {
  // The condition is printed from indent 0, while the braces follow the indent of the loop.
  return "while (" + Text(condition.get(), 0) + ")\n" + Braced(body.get(), indent, false);
}

std::string ForNode::PrintSource(int32_t indent) const {
  std::string out = "for (";
  for (const auto& statement : init) out += Text(statement.get(), 0);
  // Both semicolons are printed even when parts are missing, so a loop without any of them reads
  // "for (; ; )".
  out += "; " + Text(condition.get(), 0) + "; " + Text(step.get(), 0) + ")\n";
  return out + Braced(body.get(), indent, true);
}

std::string ForeachNode::PrintSource(int32_t indent) const {
  // The header has no parentheses, which tells this loop from a counted one when reading.
  return "for " + NameText(nameId) + " in " + Text(collection.get(), 0) + "\n" + Braced(body.get(), indent, true);
}

std::string SwitchNode::PrintSource(int32_t indent) const {
  std::string out = "switch (" + Text(subject.get(), indent) + ")\n" + Pad(indent) + "{\n";
  // Bodies and value lists are paired by index, and the bodies set the count. A body with two
  // values prints as "case 1, 2:", with the body two columns further in.
  for (size_t k = 0; k < caseBodies.size(); ++k) {
    // A named empty list lets both sides of the choice below be references to the same type. A
    // temporary would require copying the list, which unique_ptr entries don't allow.
    static const std::vector<std::unique_ptr<INode>> kNoValues;
    out += Pad(indent) + "case " + Joined(k < caseValues.size() ? caseValues[k] : kNoValues, 0) + ":\n" +
           Text(caseBodies[k].get(), Inner(indent));
  }
  return out + Pad(indent) + "}\n";
}

// [SECTION] Declarations

std::string ClassDef::PrintSource(int32_t indent) const {
  std::string out = "class " + NameText(nameId);
  // Bases are separated by ", " and printed without the ref prefix; a class without any has no
  // colon.
  if (!bases.empty()) {
    out += " : ";
    for (size_t i = 0; i < bases.size(); ++i) out += (i ? ", " : "") + BareType(bases[i]);
  }
  out += "\n{\n";
  const int32_t inner = Inner(indent);
  if (constructors) {
    for (const FunctionDef* constructor : constructors->functions) out += Text(constructor, inner);
  }
  // The three have different static types, so each is cast to the base to form one list. Absent
  // ones print as nothing.
  for (const INode* special : {static_cast<const INode*>(destructor.get()), static_cast<const INode*>(staticConstructor.get()),
                               static_cast<const INode*>(staticDestructor.get())}) {
    out += Text(special, inner);
  }
  for (const auto& variable : variables) out += Text(variable.get(), inner);
  for (const auto& function : functions) out += Text(function.get(), inner);
  for (const auto& property : properties) out += Text(property.get(), inner);
  for (const auto& function : interfaceFunctions) out += Text(function.get(), inner);
  for (const auto& property : interfaceProperties) out += Text(property.get(), inner);
  // Members end their own lines, so the leading line break leaves an empty line before the closing
  // brace.
  return out + "\n}\n";
}

std::string FunctionDef::PrintSource(int32_t indent) const {
  // Indexed by virtualMode, so the order of the words has to follow its values: 2 gives "override
  // ". A value of 4 or more prints no word.
  static const char* const kModes[] = {"", "virtual ", "override ", "abstract "};
  std::string out = Pad(indent) + (virtualMode < 4 ? kModes[virtualMode] : "") + (isStatic ? "static " : "") +
                    ReturnTypeText(signature) + " " + NameText(nameId) + "(" + Joined(params, 0);
  // The parameter list is still open here, and each of the three endings closes it. A script body
  // wins over a native address.
  if (body) return out + ")\n" + Pad(indent) + "{\n" + body->PrintSource(Inner(indent)) + Pad(indent) + "}\n";
  // The format starts with the closing parenthesis: address 255 ends the line as ") = 0xff;".
  if (nativeAddress != 0) return out + Formatted(") = 0x%x;\n", static_cast<unsigned long long>(nativeAddress));
  return out + ") {}\n";
}

std::string IFunctionDef::PrintSource(int32_t indent) const {
  // An interface function has no body to show, so the declaration ends right after its parameters.
  return Pad(indent) + ReturnTypeText(signature) + " " + NameText(nameId) + "(" + Joined(params, 0) + ");\n";
}

std::string FieldDef::PrintSource(int32_t indent) const {
  std::string out = Pad(indent) + (isVirtual ? "virtual " : "") + (isOverride ? "override " : "") +
                    (isStatic ? "static " : "") + TypeText(type) + " " + NameText(nameId) + " { ";
  // An accessor with a script body is printed as a whole function, signature included. One without
  // a body falls through to the native test, and with neither the part is left out.
  if (getter && getter->body) {
    out += "get { " + getter->PrintSource(indent) + " } ";
  } else if (nativeGetter != 0) {
    out += "get native; ";
  }
  if (setter && setter->body) {
    out += "set { " + setter->PrintSource(indent) + " } ";
  } else if (nativeSetter) {
    out += "set native; ";
  }
  // The initial value comes after the accessor braces, so a field with a native getter and the
  // value 5 ends in "{ get native;  } = 5;".
  if (initialValue) return out + " } = " + initialValue->PrintSource(indent) + ";\n";
  return out + " };\n";
}

std::string IFieldDef::PrintSource(int32_t indent) const {
  // The getter is always shown; only the setter depends on a flag.
  return Pad(indent) + TypeText(type) + " " + NameText(nameId) + (hasSetter ? " { get; set; }\n" : " { get; }\n");
}

std::string VariableDef::PrintSource(int32_t indent) const {
  std::string out = (type ? TypeText(*type) : std::string("var")) + " " + NameText(nameId);
  if (initialiser) out += " = " + initialiser->PrintSource(indent);
  // Ends its own line, unlike the local VarDefNode, because the class printers add no ";" after a
  // member.
  return out + ";\n";
}
