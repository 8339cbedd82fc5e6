// What a typed character does in a Nemra editor: Enter indents, "}" steps
// back, "." and a space list the members or enum values of the expression
// before them, a letter lists the visible names, the engine's classes,
// enums, natives and built-in types, the keywords and, in a class body,
// Create items that write an override or an implementation; "(" and ","
// show the call's signatures. The candidates come from the trees of the
// last Refresh and the front end's process-wide tables; the pop-up is the
// shared CompletionPopup.
#include <algorithm>

#include "editorlang/LangTyping.h"
#include "editorlang/nemra/NemraLangInterface.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Tooltip.h"

namespace {

constexpr char kClassDetail[] = "class";
constexpr char kEnumDetail[] = "enum";
constexpr char kKeywordDetail[] = "keyword";
// The suffix follows the function's name, so the item still begins with the word being typed. The
// text put into the editor for such an item comes from CreateItemDefinition.
constexpr char kOverrideSuffix[] = " (Create Override)";
constexpr char kImplementationSuffix[] = " (Create Implementation)";
// The name the parser gives a member that is not written yet.
constexpr char kMissingName[] = "<missing NAME>";
// The keywords an identifier completion offers, in this order.
constexpr const char* kKeywords[] = {"var",   "if",        "while", "do",   "switch",  "return",
                                     "break", "continue",  "class", "interface", "enum", "weak",
                                     "virtual", "override", "static", "outlet"};
// Pins the length of the list: a keyword added above needs this count raised as well.
static_assert(std::size(kKeywords) == 16);
// Blanks a body line stands deeper than its braces.
constexpr int32_t kBodyIndent = 2;

std::string TypeText(const TypeDesc& type) { return type.ToString(TRefPrefix::Keep); }
std::string NameText(int16_t nameId) { return GetInternedName(nameId); }

// The owner is typed as INode so that a FunctionDef or IFunctionDef is converted to its base
// before it is stored; CreateItemDefinition casts back to exactly that type. The item holds a
// plain pointer, so the node has to outlive it. A null owner marks an item that writes no
// definition.
void AddItem(std::vector<CompletionItem>& out, std::string name, std::string detail, TCompletionIcon icon,
             const INode* owner = nullptr) {
  out.push_back(CompletionItem{std::move(name), std::move(detail), int32_t(icon), owner, {}});
}

// A table entry without a definition gets the class icon.
TCompletionIcon ClassIcon(const ClassDef* cls) {
  return cls != nullptr && cls->isInterface ? TCompletionIcon::Interface : TCompletionIcon::Class;
}

// A member table entry as an item; a variable without a type gives none.
void AddMember(std::vector<CompletionItem>& out, int16_t nameId, const INode* member) {
  if (member == nullptr) return;
  switch (member->kind) {
    // An overload set becomes a single item whose detail is the count, so a set of three functions
    // reads "3 overloads"; the signatures themselves appear in the tip of ShowSignatureTip.
    case TNodeKind::Overload: {
      const auto* set = static_cast<const OverloadNode*>(member);
      AddItem(out, NameText(nameId),
              WStringToUtf8(FormatWString(u"%d overloads", int32_t(set->functions.size()))), TCompletionIcon::Method);
      return;
    }
    case TNodeKind::FunctionDef:
      AddItem(out, NameText(nameId), TypeText(static_cast<const FunctionDef*>(member)->signature),
              TCompletionIcon::Method);
      return;
    case TNodeKind::VariableDef: {
      const auto* variable = static_cast<const VariableDef*>(member);
      if (variable->type) AddItem(out, NameText(nameId), TypeText(*variable->type), TCompletionIcon::Var);
      return;
    }
    case TNodeKind::FieldDef:
      AddItem(out, NameText(nameId), TypeText(static_cast<const FieldDef*>(member)->type), TCompletionIcon::Var);
      return;
    case TNodeKind::IFunctionDef:
      AddItem(out, NameText(nameId), TypeText(static_cast<const IFunctionDef*>(member)->signature),
              TCompletionIcon::Method);
      return;
    // Other kinds keep their name in the list, with an empty detail.
    default:
      AddItem(out, NameText(nameId), std::string(), TCompletionIcon::Local);
  }
}

// (The tables' iteration is not const.)
void AddMembers(std::vector<CompletionItem>& out, const ClassDef* cls) {
  if (cls == nullptr) return;
  for (const auto& entry : const_cast<ClassDef*>(cls)->members) AddMember(out, entry.key, entry.value);
}

// A typed local definition as an item.
void AddTypedLocal(std::vector<CompletionItem>& out, const INode* statement) {
  if (statement == nullptr || statement->kind != TNodeKind::VarDef) return;
  const auto* definition = static_cast<const VarDefNode*>(statement);
  if (const TypeDesc* type = definition->TypeOf()) {
    AddItem(out, NameText(definition->nameId), TypeText(*type), TCompletionIcon::Local);
  }
}

// The names visible from a node, the innermost construct first.
void CollectScopeNames(const INode* node, std::vector<CompletionItem>& out) {
  // Climbs the parent links, so names in sibling blocks are not reached. A block gives its typed
  // definitions wherever they stand in it, also those after the caret. Nothing is filtered for
  // duplicates: a shadowed name is added twice, the inner one first. A null node adds nothing.
  for (; node != nullptr; node = node->parent) {
    switch (node->kind) {
      case TNodeKind::FunctionDef:
        for (const auto& param : static_cast<const FunctionDef*>(node)->params) {
          if (param) AddItem(out, NameText(param->nameId), TypeText(param->type), TCompletionIcon::Local);
        }
        break;
      case TNodeKind::ClassDef:
        AddMembers(out, static_cast<const ClassDef*>(node));
        break;
      case TNodeKind::Block:
        for (const auto& statement : static_cast<const BlockNode*>(node)->statements) {
          AddTypedLocal(out, statement.get());
        }
        break;
      case TNodeKind::Foreach: {
        const auto* loop = static_cast<const ForeachNode*>(node);
        AddItem(out, NameText(loop->nameId), TypeText(loop->elementType), TCompletionIcon::Local);
        break;
      }
      case TNodeKind::For:
        for (const auto& statement : static_cast<const ForNode*>(node)->init) AddTypedLocal(out, statement.get());
        break;
      default:
        break;
    }
  }
}

template <class Value>
void AddTableNames(std::vector<CompletionItem>& out, IdHashMap<Value>& table, const char* detail,
                   TCompletionIcon icon) {
  for (const auto& entry : table) AddItem(out, NameText(entry.key), detail, icon);
}

void AddClassTable(std::vector<CompletionItem>& out, IdHashMap<ClassDef*>& table) {
  for (const auto& entry : table) AddItem(out, NameText(entry.key), kClassDetail, ClassIcon(entry.value));
}

// How a parameter list is written: with its first parameter, and whether
// the signature's last type is the return type rather than a parameter's.
enum class TParameterListing : uint8_t { None = 0, IncludeFirst = 1, SignatureHasReturn = 2 };
CORV_FLAGS(TParameterListing)

// The parameters of a function or interface function: the parameter
// nodes, else the signature's types, named a<i>.
template <class Function>
void AppendParameters(std::string& text, const Function& function, TParameterListing listing) {
  // Index of the first parameter written. Comparing with it, not with 0, keeps a separator from
  // leading the list: for parameters x, y, z without the first, the text is y and z with one comma
  // between them.
  const size_t from = HasFlag(listing, TParameterListing::IncludeFirst) ? 0 : 1;
  if (!function.params.empty()) {
    for (size_t i = from; i < function.params.size(); ++i) {
      if (i > from) text += ", ";
      const bpParam* param = function.params[i].get();
      if (param != nullptr) text += TypeText(param->type) + " " + NameText(param->nameId);
    }
    return;
  }
  const std::vector<TypeDesc>& types = function.signature.args;
  // The empty case is tested first because size() - 1 on an empty vector would wrap to a huge
  // unsigned number and send the loop past the end. Signature types A, B, C with C as the return
  // type give end = 2: "A a0, B a1" with the first parameter, "B a1" without it.
  const size_t end = HasFlag(listing, TParameterListing::SignatureHasReturn) ? (types.empty() ? 0 : types.size() - 1)
                                                                              : types.size();
  for (size_t i = from; i < end; ++i) {
    if (i > from) text += ", ";
    // The number is the position in the signature, so when the first parameter is left out the
    // names start at a1.
    text += TypeText(types[i]) + " a" + WStringToUtf8(FormatWString(u"%d", int32_t(i)));
  }
}

// The type name a value of an enum is written after.
std::string TypeNameOf(const INode* node) {
  // The reference prefix is suppressed in the fallback because the result is inserted as source
  // text in front of a dot, not shown as a detail.
  const TypeDesc* type = node->TypeOf();
  if (type == nullptr) return std::string();
  return type->nameId != 0 ? NameText(type->nameId) : type->ToString(TRefPrefix::Suppress);
}

// One line per constructor: "<ret> new T(params)".
std::string ConstructorLines(const ClassDef* cls, const std::string& prefix) {
  // The prefix already ends with the opening parenthesis, so each line adds only the parameters
  // and the closing one. Constructors are listed with their first parameter. Without constructors
  // the result is empty, which makes ShowTip hide the tip.
  std::string text;
  if (cls == nullptr || !cls->constructors) return text;
  for (const FunctionDef* constructor : cls->constructors->functions) {
    if (constructor == nullptr) continue;
    if (!text.empty()) text += "\n";
    text += TypeText(constructor->returnType) + " " + prefix;
    NemraLangInterface::AppendParameterList(text, *constructor, true);
    text += ")";
  }
  return text;
}

}  // namespace

// A FunctionDef's signature ends with its return type, hence the fixed flag; CreateItemDefinition
// reads the same last entry as the type to write before the name.
void NemraLangInterface::AppendParameterList(std::string& text, const FunctionDef& function, bool includeFirst) {
  AppendParameters(text, function,
                   FlagIf(includeFirst, TParameterListing::IncludeFirst) | TParameterListing::SignatureHasReturn);
}

void NemraLangInterface::AppendInterfaceParameterList(std::string& text, const IFunctionDef& function,
                                                      bool includeFirst) {
  // An interface function's signature holds the parameter types only.
  AppendParameters(text, function, FlagIf(includeFirst, TParameterListing::IncludeFirst));
}

// Runs at the first typed character, so until then both the pop-up and the tip are null.
// OnCaretMoved and HideTip test for that; the completion methods do not and rely on being called
// through OnCharTyped.
void NemraLangInterface::CreatePopup() {
  // The callback captures this, so the pop-up must not outlive the service; the destructor resets
  // it explicitly.
  m_popup = std::make_unique<CompletionPopup>(
      m_editor, [this](const CompletionItem& item, TCompletionInsert& insert) { CreateItemDefinition(item, insert); });
  m_signatureTip = std::make_unique<Tooltip>();
  m_popup->InstallKeyHook();
}

void NemraLangInterface::CreateItemDefinition(const CompletionItem& item, TCompletionInsert& insert) const {
  // An ordinary item leaves insert as it was passed in.
  if (item.owner == nullptr) return;
  const auto* owner = static_cast<const INode*>(item.owner);
  // The blanks the caret's line begins with (a tab counts 2); none on the
  // first line.
  int32_t indent = 0;
  const uint64_t caret = m_editor->Carets()[0].position;
  const uint64_t line = m_editor->LineIndexOf(caret);
  const std::string& text = m_editor->GetText();
  if (line > 0 && line < m_editor->GetLines().size()) {
    // A tab followed by two spaces gives 4. The newline is no blank either, so on an empty line
    // the scan stops at once and does not run on into the next line.
    for (size_t i = size_t(m_editor->GetLines()[line].offset); i < text.size(); ++i) {
      if (text[i] == ' ') {
        indent += 1;
      } else if (text[i] == '\t') {
        indent += 2;
      } else {
        break;
      }
    }
  }
  std::string definition;
  if (owner->kind == TNodeKind::FunctionDef) {
    const auto* function = static_cast<const FunctionDef*>(owner);
    // The signature's last type is the return type; returnType serves only when the signature
    // holds no types.
    const TypeDesc& returns = function->signature.args.empty() ? function->returnType : function->signature.args.back();
    definition = "override " + TypeText(returns) + " " + NameText(function->nameId) + "(";
    AppendParameterList(definition, *function, false);
  } else if (owner->kind == TNodeKind::IFunctionDef) {
    const auto* function = static_cast<const IFunctionDef*>(owner);
    definition = TypeText(function->returnType) + " " + NameText(function->nameId) + "(";
    AppendInterfaceParameterList(definition, *function, false);
  } else {
    return;
  }
  const std::string outer(size_t(indent), ' ');
  // The first line gets no blanks of its own, since the caret's line already has them. With indent
  // 2 the braces stand after 2 blanks and the body line after 4.
  definition += ")\n" + outer + "{\n" + std::string(size_t(indent + kBodyIndent), ' ');
  // Measured before the closing brace is appended, so the caret ends up on the indented body line.
  // Taken after the next statement, with indent 2, it would be 4 characters further, behind the
  // brace.
  insert.caretAdvance = int64_t(definition.size());
  definition += "\n" + outer + "}";
  insert.text = std::move(definition);
}

void NemraLangInterface::OnCharTyped(int32_t character) {
  if (m_popup == nullptr) CreatePopup();
  // A character that cannot continue a word ends the running completion. This comes before the
  // branches below because MemberCompletion may return without showing anything, and the old list
  // would then stay open. The anchor is doubled in 64 bits, so a large token number cannot
  // overflow.
  if (m_popup->IsShown() && IsValidSpanIndex(2 * int64_t(m_completionAnchor)) && !IsAsciiWord(character)) {
    m_popup->Hide();
  }
  if (character == kCharacterReturn) {
    IndentNewLine(*m_editor);
  } else if (character == '}') {
    UnindentClosingBrace(*m_editor);
  } else if (character == ' ' || character == '.') {
    MemberCompletion(character);
  } else if (character == '(' || character == ',') {
    ShowSignatureTip();
  } else if (IsAsciiLetter(character) && !m_popup->IsShown()) {
    IdentifierCompletion();
  }
}

void NemraLangInterface::MemberCompletion(int32_t character) {
  // Drops the enum prefix a completion after "case " may have left, which would otherwise go in
  // front of the next item picked.
  m_popup->SetInsertPrefix(std::string());
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  const int32_t a = TokenIndexAt(int32_t(caret - 1));
  if (a == -1) return;
  // The member name will be the token after the typed character, so the anchor is one further than
  // the token found. IdentifierCompletion, where the letter is itself part of the word, anchors at
  // the token found.
  m_completionAnchor = a + 1;
  INode* node = NodeAt(a);
  if (node == nullptr) return;
  // After "x." with nothing behind it, the tree holds an access whose member has the placeholder
  // name. The access has no useful type then, so the object x is taken in its place.
  if (node->kind == TNodeKind::Index) {
    auto* index = static_cast<IndexNode*>(node);
    if (index->member && index->member->kind == TNodeKind::StringVar &&
        NameText(static_cast<StringVarNode*>(index->member.get())->nameId) == kMissingName && index->object) {
      node = index->object.get();
    }
  }
  // A member name is judged by the access it belongs to, whose type is that of the whole
  // expression.
  if (node->kind == TNodeKind::StringVar && node->parent != nullptr && node->parent->kind == TNodeKind::Index) {
    node = node->parent;
  }
  std::string prefix;
  // After "case " in a switch: the switched enum's values, written after
  // the enum's name.
  for (TNodeKind subjectKind : {TNodeKind::Var, TNodeKind::Index}) {
    // Ends the loop once a subject has been taken, as node is then a Var or an Index. For a switch
    // over x.y the first round finds the wrong kind and continues, and the second takes the
    // access.
    if (node->kind != TNodeKind::Switch) break;
    INode* subject = static_cast<SwitchNode*>(node)->subject.get();
    if (subject == nullptr || subject->kind != subjectKind) continue;
    node = subject;
    // Only the space needs the name: a switch over an enum E makes the picked value A go in as
    // "E.A". After a dot the prefix stays empty.
    if (character == ' ') prefix = TypeNameOf(node) + ".";
  }
  const TypeDesc* type = node->TypeOf();
  if (type == nullptr) return;
  const EnumDef* values = type->enumDef;
  const ClassDef* cls = type->classDef;
  // An access whose own type offers neither enum values nor a class falls back to the object's
  // type, so the list shows what can stand after the object's dot.
  if ((type->kind == kNemraKindVoid || cls == nullptr) && values == nullptr && node->kind == TNodeKind::Index) {
    if (const INode* object = static_cast<IndexNode*>(node)->object.get()) {
      if (const TypeDesc* objectType = object->TypeOf()) {
        values = objectType->enumDef;
        cls = objectType->classDef;
      }
    }
  }
  std::vector<CompletionItem> candidates;
  if (values != nullptr) {
    for (const EnumValue& value : values->values) AddItem(candidates, value.name, kEnumDetail, TCompletionIcon::Enum);
  }
  AddMembers(candidates, cls);
  if (candidates.empty()) return;
  // Set just before Show and taken back if Show refuses, so a prefix never remains without its
  // list.
  m_popup->SetInsertPrefix(prefix);
  if (m_popup->Show(std::move(candidates))) {
    // OnCaretMoved picks its rule for following the caret by this mode, so it changes only when
    // the member list is really up.
    m_completionMode = kMemberCompletion;
  } else {
    m_popup->SetInsertPrefix(std::string());
  }
}

void NemraLangInterface::IdentifierCompletion() {
  m_popup->SetInsertPrefix(std::string());
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  const int32_t t = TokenIndexAt(int32_t(caret - 1));
  if (t == -1) return;
  m_completionAnchor = t;
  INode* node = NodeAt(t);
  std::vector<CompletionItem> candidates;
  // The order of the calls is the order of the candidates: names in scope, then the script's own
  // classes and enums, then the process-wide tables, and the keywords before the Create items.
  CollectScopeNames(node, candidates);
  if (m_scope != nullptr) {
    AddClassTable(candidates, m_scope->localClasses);
    AddTableNames(candidates, m_scope->localEnums, kEnumDetail, TCompletionIcon::Enum);
  }
  AddClassTable(candidates, EngineClassTable());
  for (const auto& entry : NativeFunctionMap()) {
    AddItem(candidates, NameText(entry.key), entry.value.signature != nullptr ? TypeText(*entry.value.signature) : "",
            TCompletionIcon::Local);
  }
  AddTableNames(candidates, PrimitiveTypeNames(), kClassDetail, TCompletionIcon::Class);
  AddTableNames(candidates, EnumTable(), kEnumDetail, TCompletionIcon::Enum);
  AddTableNames(candidates, ExtraEnumTable(), kEnumDetail, TCompletionIcon::Enum);
  AddClassTable(candidates, ScriptClassTable());
  for (const char* keyword : kKeywords) AddItem(candidates, keyword, kKeywordDetail, TCompletionIcon::Enum);

  // In a class body: what the class may override or must implement.
  if (node != nullptr && node->kind == TNodeKind::Block && t > 0) {
    // A word begun in a class body can belong to a Block node while the token before it belongs to
    // the class; the class is then used. The test t > 0 keeps the lookup from going below the
    // first token.
    if (INode* before = NodeAt(t - 1); before != nullptr && before->kind == TNodeKind::ClassDef) node = before;
  }
  if (node != nullptr && node->kind == TNodeKind::ClassDef) {
    auto* cls = static_cast<ClassDef*>(node);
    for (const auto& entry : cls->members) {
      const INode* member = entry.value;
      // Only a member stored as a single function is considered; variables, fields and overload
      // sets give no override item.
      if (member == nullptr || member->kind != TNodeKind::FunctionDef) continue;
      const auto* function = static_cast<const FunctionDef*>(member);
      // A function that is not virtual cannot be overridden.
      if (function->virtualMode == kVirtualNone) continue;
      AddItem(candidates, NameText(function->nameId) + kOverrideSuffix, std::string(), TCompletionIcon::Local,
              function);
    }
    for (const ClassDef* implemented : cls->interfaces) {
      if (implemented == nullptr) continue;
      for (const auto& function : implemented->interfaceFunctions) {
        if (function) {
          AddItem(candidates, NameText(function->nameId) + kImplementationSuffix, std::string(),
                  TCompletionIcon::Local, function.get());
        }
      }
    }
  }
  m_popup->Show(std::move(candidates));
  // The selection follows the word; the mode of the earlier completion is
  // still the one OnCaretMoved sees.
  OnCaretMoved();
  m_completionMode = kIdentifierCompletion;
}

void NemraLangInterface::ShowSignatureTip() {
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  const int32_t a = TokenIndexAt(int32_t(caret - 1));
  if (a == -1) return;
  // Remembered for OnCaretMoved, which takes the tip away once the caret leaves the tokens of this
  // node.
  m_signatureAnchor = a;
  const INode* node = NodeAt(a);
  if (node == nullptr) return;
  std::string text;
  if (node->kind == TNodeKind::New) {
    const TypeDesc& type = static_cast<const NewNode*>(node)->type;
    // The bare type is the text for a class without constructors; otherwise one line per
    // constructor replaces it.
    text = TypeText(type);
    if (type.classDef != nullptr && type.classDef->constructors) {
      text = ConstructorLines(type.classDef, "new " + NameText(type.nameId) + "(");
    }
    ShowTip(text);
    return;
  }
  // A comma or parenthesis that belongs to another kind of node leaves a tip already on screen
  // untouched.
  if (node->kind != TNodeKind::FunctionCall) return;
  const INode* callee = static_cast<const FunctionCallNode*>(node)->callee.get();
  if (callee == nullptr) return;
  if (const TypeDesc* calleeType = callee->TypeOf()) text = TypeText(*calleeType);
  if (callee->kind == TNodeKind::Var) {
    const TypeDesc& type = static_cast<const VarNode*>(callee)->type;
    // Calling a class by its name constructs it, so the constructors are shown here as they are
    // after "new".
    if (type.kind == kNemraKindClassOf && type.classDef != nullptr && type.classDef->constructors) {
      text = ConstructorLines(type.classDef, "new " + TypeText(type) + "(");
    }
  } else if (callee->kind == TNodeKind::Index) {
    const auto* access = static_cast<const IndexNode*>(callee);
    const TypeDesc* objectType = access->object ? access->object->TypeOf() : nullptr;
    std::string owner;
    bool throughClass = false;
    if (objectType != nullptr) {
      const TTypeKind kind = objectType->kind;
      // A call written on the class itself lists the function's first parameter too; a call on a
      // value leaves it out.
      throughClass = kind == kNemraKindClassOf;
      owner = kind == kNemraKindClass || kind == kNemraKindStruct || throughClass ? NameText(objectType->nameId)
                                                                                   : TypeText(*objectType);
    }
    const INode* member = access->member.get();
    const bool named = member != nullptr && member->kind == TNodeKind::StringVar;
    const std::string prefix =
        owner + "." + (named ? NameText(static_cast<const StringVarNode*>(member)->nameId) : std::string()) + "(";
    // Stays as the text when the member is not resolved to a function: the owner, a dot, the name
    // and an open parenthesis.
    text = prefix;
    const INode* target = access->resolved;
    const auto line = [&](const FunctionDef& function) {
      std::string one = TypeText(function.returnType) + " " + prefix;
      AppendParameterList(one, function, throughClass);
      return one + ")";
    };
    if (named && target != nullptr && target->kind == TNodeKind::FunctionDef) {
      text = line(*static_cast<const FunctionDef*>(target));
    } else if (named && target != nullptr && target->kind == TNodeKind::Overload) {
      // Removes the fallback, which would otherwise stand as a first line above the overloads.
      text.clear();
      for (const FunctionDef* function : static_cast<const OverloadNode*>(target)->functions) {
        if (function == nullptr) continue;
        if (!text.empty()) text += "\n";
        text += line(*function);
      }
    }
  }
  ShowTip(text);
}

void NemraLangInterface::ShowTip(const std::string& text) {
  if (text.empty()) {
    HideTip();
    return;
  }
  BaseContainer* root = m_editor->GetRoot();
  if (root == nullptr) return;
  m_signatureTip->SetText(text);
  const TPointF at = PointUnderCaret(*m_editor);
  // The tip may still be on the root from an earlier call; removing it first keeps it from being
  // added twice.
  root->RemoveComponent(m_signatureTip.get());
  root->AddComponent(m_signatureTip.get());
  m_signatureTip->SetBounds(TRectF(at.x, at.y, 0, 0));
  m_signatureTip->FitToScreen();
}

// Takes the tip off the root but keeps the object for the next ShowTip. The anchor is not touched,
// so a caller that is done with the call resets it itself.
void NemraLangInterface::HideTip() {
  if (m_signatureTip == nullptr) return;
  if (BaseContainer* root = m_editor->GetRoot()) root->RemoveComponent(m_signatureTip.get());
}

void NemraLangInterface::OnCaretMoved() {
  const int64_t caret = int64_t(m_editor->Carets()[0].position);
  if (m_signatureAnchor != -1 && m_signatureTip != nullptr) {
    // The anchor is a token number from an earlier analysis and may lie outside the present
    // tokens, so it is tested before NodeAt is asked.
    if (!IsValidSpanIndex(2 * int64_t(m_signatureAnchor))) {
      HideTip();
    } else if (const INode* node = NodeAt(m_signatureAnchor); node == nullptr || !CaretWithinTokens(caret, node->range)) {
      m_signatureAnchor = -1;
      HideTip();
    }
  }

  if (m_popup == nullptr || !m_popup->IsShown()) return;
  int32_t k = m_completionAnchor;
  if (!IsValidSpanIndex(2 * int64_t(k))) {
    m_popup->Hide();
    return;
  }
  if (m_completionMode == kMemberCompletion) {
    const INode* node = NodeAt(k);
    // If the anchored token belongs to the switch itself, the word being typed is the token before
    // it. The step back is stored, so later caret moves start from there.
    if (node != nullptr && node->kind == TNodeKind::Switch && k > 0 && k < int32_t(m_tokenNodes.size()) - 1) {
      m_completionAnchor = --k;
      node = NodeAt(k);
    }
    // Uses k after the possible step back. The range is that single token, so leaving the word
    // closes the list.
    if (!CaretWithinTokens(caret, TokenRange{k, k})) {
      m_popup->Hide();
      return;
    }
    // Without a node the list stays open and its selection is unchanged.
    if (node == nullptr) return;
    if (node->kind == TNodeKind::Var) {
      m_popup->SelectFirstWithPrefix(NameText(static_cast<const VarNode*>(node)->nameId));
    } else if (node->kind == TNodeKind::StringVar) {
      m_popup->SelectFirstWithPrefix(NameText(static_cast<const StringVarNode*>(node)->nameId));
    } else {
      m_popup->Hide();
    }
  } else if (m_completionMode == kIdentifierCompletion) {
    if (!CaretWithinTokens(caret, TokenRange{k, k})) {
      m_popup->Hide();
      return;
    }
    // Takes the word from the source text, not from a node, so it does not matter what the parser
    // made of a half-typed word.
    m_popup->SelectFirstWithPrefix(SpanText(m_editor->GetText(), k));
  }
}
