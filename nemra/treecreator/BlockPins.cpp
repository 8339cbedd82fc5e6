// The pins of a block: fixed layouts for some kinds, the rest from the
// class text (resolved in the record's own analysis context) and the
// function text (a member of the class, a type or a signature), and the
// default values that unconnected input pins take.

#include <string_view>
#include <utility>

#include "base/CompilerWarnings.h"
#include "base/WString.h"
#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/BlockRecord.h"
#include "nemra/treecreator/TextParse.h"

namespace {

const TypeDesc kExec{kNemraKindGraphFlow};

void Add(std::vector<BlockPin>& pins, const TypeDesc& type, const char* name = "") {
  pins.push_back(BlockPin{name, type});
}
void Add(std::vector<BlockPin>& pins, TTypeKind kind, const char* name = "") { Add(pins, TypeDesc(kind), name); }
void AddRepeated(std::vector<BlockPin>& pins, const TypeDesc& type, int32_t times) {
  for (int32_t i = 0; i < times; ++i) Add(pins, type);
}

// The kinds whose pins do not depend on a class; false for the others.
bool BuildFixedPins(BlockRecord& record, int32_t repeated) {
  std::vector<BlockPin>& in = record.inputs;
  std::vector<BlockPin>& out = record.outputs;
  switch (record.kind) {
    case 0: AddRepeated(out, TypeDesc(kNemraKindGraphPoint), record.count); return true;
    case 8:
      AddRepeated(in, TypeDesc(kNemraKindString), repeated);
      Add(out, kNemraKindString);
      return true;
    case 19:
      Add(in, kExec);
      Add(in, kNemraKindBool, "if");
      Add(out, kExec);
      Add(out, kExec, "true");
      Add(out, kExec, "false");
      return true;
    case 23:
    case 31: Add(in, kExec); return true;
    case 24:
      Add(in, kExec);
      Add(in, kNemraKindBool, "cond");
      Add(out, kExec);
      Add(out, kExec, "do");
      return true;
    case 28:
      Add(in, kNemraKindInt, "from");
      Add(in, kNemraKindInt, "to");
      Add(out, kNemraKindRange);
      return true;
    case 33:
      Add(in, kNemraKindGraphPoint);
      Add(in, kExec);
      Add(out, kExec, "OnEnter");
      Add(out, kExec, "OnExit");
      AddRepeated(out, TypeDesc(kNemraKindGraphPoints), record.count);
      return true;
    case 34: return true;
    default: return false;
  }
}

// "FuncPtr_int_float_" reads as "FuncPtr<int,float>" (and MemFuncPtr
// likewise); other texts stay as they are.
std::string GenericClassText(std::string text) {
  for (const std::string_view prefix : {std::string_view("FuncPtr_"), std::string_view("MemFuncPtr_")}) {
    if (!text.starts_with(prefix)) continue;
    const bool closed = text.back() == '_';
    for (char& c : text) {
      if (c == '_') c = ',';
    }
    text[prefix.size() - 1] = '<';
    if (closed && text.size() > prefix.size()) {
      text.back() = '>';
    } else {
      text += '>';
    }
    return text;
  }
  return text;
}

TypeDesc Resolved(TypeDesc type, ScopeContext& scope) {
  type.Resolve(scope, nullptr);
  return type;
}

// The function a member stands for: itself, or the first of a set.
const FunctionDef* AsFunction(const INode* member) {
  if (!member) return nullptr;
  if (member->kind == TNodeKind::FunctionDef) return static_cast<const FunctionDef*>(member);
  if (member->kind == TNodeKind::Overload) {
    const auto* set = static_cast<const OverloadNode*>(member);
    return set->functions.empty() ? nullptr : set->functions.front();
  }
  return nullptr;
}

// The value type of a member: a property's or variable's type, a
// function's result; void for none.
TypeDesc MemberType(const INode* member) {
  if (!member) return TypeDesc();
  switch (member->kind) {
    case TNodeKind::FieldDef: return static_cast<const FieldDef*>(member)->type;
    case TNodeKind::IFieldDef: return static_cast<const IFieldDef*>(member)->type;
    case TNodeKind::VariableDef: {
      const auto* variable = static_cast<const VariableDef*>(member);
      return variable->type ? *variable->type : TypeDesc();
    }
    case TNodeKind::IFunctionDef: return static_cast<const IFunctionDef*>(member)->returnType;
    default: {
      const FunctionDef* function = AsFunction(member);
      return function ? function->returnType : TypeDesc();
    }
  }
}

// A function's type: its resolved signature, or else one made from its
// parameters and result (a member function when it begins with "this").
TypeDesc FunctionTypeOf(const FunctionDef& function) {
  if (function.signature.kind == kNemraKindFuncPtr || function.signature.kind == kNemraKindMemFuncPtr) {
    return function.signature;
  }
  const bool member = !function.params.empty() && function.params.front()->nameId == kNameThis;
  TypeDesc type(member ? kNemraKindMemFuncPtr : kNemraKindFuncPtr);
  for (const auto& param : function.params) type.args.push_back(param->type);
  type.args.push_back(function.returnType);
  return type;
}

// A method used as a value: a member-function type becomes a closure type
// without its object argument.
TypeDesc ClosureTypeOf(const FunctionDef& function) {
  TypeDesc type = FunctionTypeOf(function);
  if (type.kind == kNemraKindMemFuncPtr) {
    type.kind = kNemraKindFunc;
    if (!type.args.empty()) type.args.erase(type.args.begin());
  }
  return type;
}

// One input per parameter of a function ("this" first, as the target);
// an interface function's inputs carry their parameters' names. A function
// known only by its signature takes its parameter types from there.
void AddParameterPins(std::vector<BlockPin>& in, const INode* function) {
  if (function->kind == TNodeKind::IFunctionDef) {
    const auto* declaration = static_cast<const IFunctionDef*>(function);
    for (const auto& param : declaration->params) Add(in, param->type, GetInternedName(param->nameId));
    if (declaration->params.empty()) {
      for (const TypeDesc& type : declaration->signature.args) Add(in, type);
    }
    return;
  }
  const auto* definition = static_cast<const FunctionDef*>(function);
  for (const auto& param : definition->params) Add(in, param->type);
  if (definition->params.empty() && !definition->signature.args.empty()) {
    const auto& args = definition->signature.args;
    for (size_t i = 0; i + 1 < args.size(); ++i) Add(in, args[i]);
  }
}

TypeDesc ResultOf(const INode* function) {
  return function->kind == TNodeKind::IFunctionDef ? static_cast<const IFunctionDef*>(function)->returnType
                                                   : static_cast<const FunctionDef*>(function)->returnType;
}

// The function of the class a signature text names (kinds 15 and the
// kinds without pins of their own): ".ctor(...)" the constructors, else the
// member named in the signature or by the whole text; a set is narrowed by
// the signature as a function and then as a member function.
const INode* SignatureFunction(ClassDef* cls, const std::string& text, ScopeContext& scope) {
  const TypeDesc signature = ParseTypeListText(text);
  const INode* member = nullptr;
  if (text.starts_with(".ctor(")) {
    member = cls->constructors.get();
  } else {
    member = ClassDef::FindMember(cls, signature.nameId, &scope);
    if (!member) member = ClassDef::FindMember(cls, static_cast<int16_t>(InternName(text)), &scope);
  }
  if (!member) return nullptr;
  if (member->kind == TNodeKind::Overload) {
    const auto* set = static_cast<const OverloadNode*>(member);
    if (const FunctionDef* found = set->FindBySignature(signature)) return found;
    TypeDesc asMember = signature;
    asMember.kind = kNemraKindMemFuncPtr;
    return set->FindBySignature(asMember);
  }
  if (member->kind == TNodeKind::FunctionDef || member->kind == TNodeKind::IFunctionDef) return member;
  return nullptr;
}

// The element type a for-each block (kind 25) walks: the enumerator's
// Current, else the result of Index, else an array's element, else int for
// a range.
TypeDesc ElementTypeOf(const TypeDesc& type, ClassDef* cls, ScopeContext& scope) {
  if (cls) {
    if (const FunctionDef* enumerate = AsFunction(ClassDef::FindMember(cls, kNameGetEnumerator, &scope))) {
      if (enumerate->returnType.kind != kNemraKindVoid) {
        const TypeDesc enumerator = Resolved(enumerate->returnType, scope);
        return MemberType(ClassDef::FindMember(enumerator.classDef, kNameCurrent, &scope));
      }
    }
    if (const FunctionDef* index = AsFunction(ClassDef::FindMember(cls, kNameIndex, &scope))) return index->returnType;
  }
  if (type.kind == kNemraKindArray && type.args.size() == 1) return type.args.front();
  if (type.kind == kNemraKindRange) return TypeDesc(kNemraKindInt);
  return TypeDesc();
}

TypeDesc ArgumentOf(const TypeDesc& type, size_t index) {
  if (type.kind == kNemraKindAny || index >= type.args.size()) return TypeDesc(kNemraKindAny);
  return type.args[index];
}

// The pins of the kinds that refer to the class or its members.
void BuildClassPins(BlockRecord& record, int32_t repeated) {
  std::vector<BlockPin>& in = record.inputs;
  std::vector<BlockPin>& out = record.outputs;
  ScopeContext& scope = *record.resolution;
  const TypeDesc& type = record.classType;
  ClassDef* cls = type.classDef;
  switch (record.kind) {
    case 1:
      Add(in, kNemraKindGraphPoint);
      Add(out, kExec);
      return;
    case 2: Add(in, kNemraKindGraphPoint); return;
    case 3:
      Add(in, kNemraKindGraphPoint);
      Add(in, type, "value");
      Add(out, kNemraKindGraphPoint, "get");
      Add(out, kNemraKindGraphPoint, "set");
      return;
    case 4:
      Add(in, kNemraKindGraphPoint);
      Add(in, type, "value");
      return;
    case 5: Add(out, type); return;
    case 9:
      Add(in, Resolved(TypeDesc::Named(kNemraKindClass, kNameObject), scope));
      Add(out, kNemraKindBool);
      return;
    case 10:
      Add(in, record.functionText.empty() ? Resolved(TypeDesc::Named(kNemraKindClass, kNameObject), scope)
                                          : Resolved(ParseTypeText(record.functionText), scope));
      Add(out, type);
      return;
    case 11:
      Add(in, type);
      Add(in, type);
      Add(out, type);
      return;
    case 12:
      AddRepeated(in, ArgumentOf(type, 0), repeated);
      Add(out, type);
      return;
    case 18: Add(in, type); return;
    case 20:
      Add(in, kExec);
      if (type.kind != kNemraKindVoid) Add(in, type);
      return;
    case 21:
      Add(in, type);
      Add(in, type);
      return;
    case 22:
      Add(out, type);
      Add(out, kExec);
      return;
    case 25:
      Add(in, kExec);
      Add(in, type, "value");
      Add(out, kExec);
      Add(out, kExec, "foreach");
      record.elementType = ElementTypeOf(type, cls, scope);
      CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
      if (record.functionText.empty()) record.functionText = "i";
      CORV_IGNORE_STRING_OVERLAP_END
      return;
    case 26:
      Add(in, kExec);
      Add(in, kNemraKindBool, "while");
      Add(out, kExec);
      Add(out, kExec, "var");
      Add(out, kExec, "incr");
      Add(out, kExec, "do");
      return;
    case 27:
      Add(in, kExec);
      Add(in, type, "on");
      AddRepeated(in, type, repeated);
      Add(out, kExec);
      Add(out, kExec, "default");
      AddRepeated(out, kExec, repeated);
      return;
    case 29:
      for (int32_t i = 0; i < repeated; ++i) {
        Add(in, ArgumentOf(type, 0));
        Add(in, ArgumentOf(type, 1));
      }
      Add(out, type);
      return;
    case 30:
      Add(in, kNemraKindBool, "isA");
      Add(in, type, "A");
      Add(in, type, "B");
      Add(out, type);
      return;
    case 16:
    case 17: {
      // A function value: the value first, then its parameters.
      const TypeDesc function = Resolved(ParseTypeText(record.functionText), scope);
      Add(in, function, "func");
      for (size_t i = 0; i + 1 < function.args.size(); ++i) Add(in, function.args[i]);
      if (record.kind == 16 && !function.args.empty() && function.args.back().kind != kNemraKindVoid) {
        Add(out, function.args.back());
      }
      return;
    }
    default: break;
  }
  // The rest name a member of the class; without a class (no class text,
  // or one naming none) they have none.
  if (!cls || type.kind == kNemraKindAny) return;
  switch (record.kind) {
    case 6: {
      const INode* member = ClassDef::FindMember(cls, static_cast<int16_t>(InternName(record.functionText)), &scope);
      Add(in, type);
      if (const FunctionDef* method = AsFunction(member)) {
        Add(out, ClosureTypeOf(*method));
      } else {
        Add(out, MemberType(member));
      }
      return;
    }
    case 7:
      Add(out, MemberType(ClassDef::FindMember(cls, static_cast<int16_t>(InternName(record.functionText)), &scope)));
      return;
    case 13:
      ParseTypeText(record.functionText);
      if (const INode* index = ClassDef::FindMember(cls, kNameIndex, &scope);
          index && index->kind == TNodeKind::FunctionDef) {
        AddParameterPins(in, index);
        Add(out, ResultOf(index));
      }
      return;
    default:
      if (const INode* function = SignatureFunction(cls, record.functionText, scope)) {
        AddParameterPins(in, function);
        const TypeDesc result = ResultOf(function);
        if (result.kind != kNemraKindVoid && record.kind != 15) Add(out, result);
      }
      return;
  }
}

bool ValidInput(const BlockRecord& record, int32_t pin) {
  return pin >= 0 && static_cast<size_t>(pin) < record.inputs.size();
}

bool AnyConnectionAt(const std::vector<BlockConnection>& connections, int32_t pin) {
  for (const BlockConnection& connection : connections) {
    if (connection.pin == pin) return true;
  }
  return false;
}

}  // namespace

// [SECTION] Pins

void BuildBlockPins(BlockRecord& record) {
  record.inputs.clear();
  record.outputs.clear();
  record.elementType = TypeDesc();
  record.classType = TypeDesc();
  record.resolution.reset();
  const int32_t repeated = record.count < 2 ? 1 : record.count;
  if (BuildFixedPins(record, repeated)) return;
  if (record.kind == 15 || record.kind == 17 || record.kind == 18 || record.kind == 21) {
    Add(record.inputs, kExec);
    Add(record.outputs, kExec);
  }
  record.resolution = std::make_unique<ScopeContext>();
  record.classType = Resolved(ParseTypeText(GenericClassText(record.classText)), *record.resolution);
  BuildClassPins(record, repeated);
}

// [SECTION] Default values

std::unique_ptr<BlockDefaultValue> NewBlockDefaultValue(int32_t pin, int32_t pinKind) {
  auto value = std::make_unique<BlockDefaultValue>();
  value->pin = pin;
  switch (pinKind) {
    case kNemraKindBool:
    case kNemraKindFloat:
    case kNemraKindDouble:
    case kNemraKindString: value->valueKind = pinKind; break;
    case kNemraKindInt:
    case kNemraKindEnum: value->valueKind = kNemraKindInt; break;
    case kNemraKindChar:
      value->valueKind = kNemraKindChar;
      value->intValue = ' ';
      break;
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFunc: value->valueKind = kNemraKindClass; break;
    default: return nullptr;
  }
  return value;
}

BlockDefaultValue* FindBlockDefaultValue(BlockRecord& record, int32_t pin) {
  for (const auto& value : record.defaults) {
    if (value->pin == pin) return value.get();
  }
  return nullptr;
}

BlockDefaultValue* BlockDefaultValueFor(BlockRecord& record, int32_t pin) {
  if (BlockDefaultValue* found = FindBlockDefaultValue(record, pin)) return found;
  if (!ValidInput(record, pin)) return nullptr;
  std::unique_ptr<BlockDefaultValue> made = NewBlockDefaultValue(pin, record.inputs[static_cast<size_t>(pin)].type.kind);
  if (!made) return nullptr;
  record.defaults.push_back(std::move(made));
  return record.defaults.back().get();
}

std::string BlockDefaultValueTextFor(BlockRecord& record, int32_t pin) {
  if (BlockDefaultValue* found = FindBlockDefaultValue(record, pin)) return found->display;
  BlockDefaultValue* made = BlockDefaultValueFor(record, pin);
  if (!made) return std::string();
  BlockDefaultValueText(*made, record.inputs[static_cast<size_t>(pin)]);
  return made->display;
}

void BlockDefaultValueText(BlockDefaultValue& value, const BlockPin& pin) {
  if (pin.type.kind == kNemraKindEnum) {
    // The value's name in the pin's enum, else its number.
    if (pin.type.enumDef) {
      for (const EnumValue& entry : pin.type.enumDef->values) {
        if (entry.value == value.intValue) {
          value.display = entry.name;
          return;
        }
      }
    }
    value.display = WStringToUtf8(FormatWString(u"%d", value.intValue));
    return;
  }
  switch (value.valueKind) {
    case kNemraKindBool: value.display = value.boolValue ? "true" : "false"; break;
    case kNemraKindInt:
    case kNemraKindChar: value.display = WStringToUtf8(FormatWString(u"%d", value.intValue)); break;
    case kNemraKindFloat: value.display = WStringToUtf8(FormatWString(u"%f", value.floatValue)); break;
    case kNemraKindDouble: value.display = WStringToUtf8(FormatWString(u"%f", value.doubleValue)); break;
    case kNemraKindString: value.display = value.text; break;
    case kNemraKindClass: value.display = "null"; break;
    default: value.display.clear(); break;
  }
}

bool PinAcceptsDefault(const BlockRecord& record, int32_t pin) {
  if (!ValidInput(record, pin)) return false;
  const TTypeKind kind = record.inputs[static_cast<size_t>(pin)].type.kind;
  return (kind >= kNemraKindBool && kind <= kNemraKindDouble) ||
         (kind >= kNemraKindEnum && kind <= kNemraKindClass);
}

bool IsInputConnected(const BlockRecord& record, int32_t pin) { return AnyConnectionAt(record.inputConnections, pin); }
bool IsOutputConnected(const BlockRecord& record, int32_t pin) {
  return AnyConnectionAt(record.outputConnections, pin);
}
