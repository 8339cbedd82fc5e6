// The compile and link of the game's code (see the header).

#include "nemra/runtime/frontend/CompileDriver.h"

#include <algorithm>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "files/Digest.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/TreeFormat.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/Modules.h"
#include "nemra/runtime/frontend/RuntimeStore.h"

namespace {

constexpr int kCommandScriptCondition = 171;  // an "if script" part: its code returns bool

// What one call works on.
struct TBatch {
  std::vector<ClassDef*> classes;
  std::vector<EnumDef*> enums;
  std::vector<ExtensionDef*> extensions;
  std::vector<std::unique_ptr<FunctionDef>> events;
  ClassDef* actionParts = nullptr;
};

// The action-part function of one code block.
void AddActionPartFunction(TBatch& batch, const TCorObjRef& container, std::unique_ptr<BlockNode> block) {
  if (!batch.actionParts) {
    auto cls = std::make_unique<ClassDef>(TokenRangeNone());
    cls->nameId = kNameActionParts;
    // Script code: it is compiled with the game's classes.
    cls->isBuiltin = 0;
    batch.actionParts = cls.get();
    ScriptClassTable().GetOrAdd(kNameActionParts) = cls.get();
    batch.classes.push_back(cls.get());
    KeepNode(std::move(cls));
  }
  const TCorObjRef part = container.GetParent();
  auto function = std::make_unique<FunctionDef>(block->range);
  function->nameId = static_cast<int16_t>(InternName("__ap" + std::to_string(part.GetKey().objectId)));
  function->returnType = TypeDesc(part.GetInt(SchemaId::ActionPartCommand) == kCommandScriptCondition
                                      ? kNemraKindBool
                                      : kNemraKindVoid);
  function->body = std::move(block);
  function->isStatic = 1;
  function->virtualMode = kVirtualNone;
  batch.actionParts->functions.push_back(std::move(function));
}

// Reads one container's code into the batch; nothing for an empty field,
// one without the "#", and a refused envelope or stream (logged).
void ReadContainer(TBatch& batch, const TCorObjRef& container) {
  const TUtf8Buffer field = container.GetStr(SchemaId::BlockContainerCode);
  const std::string text = field.CStr();
  if (text.empty() || text[0] != '#') return;
  std::vector<std::unique_ptr<INode>> nodes;
  if (!ReadModuleNodes(Base64Decode(text.substr(1)), nodes)) return;
  for (std::unique_ptr<INode>& node : nodes) {
    switch (node->kind) {
      case TNodeKind::FunctionDef:
        batch.events.emplace_back(static_cast<FunctionDef*>(node.release()));
        break;
      case TNodeKind::ClassDef:
        batch.classes.push_back(static_cast<ClassDef*>(node.get()));
        KeepNode(std::move(node));
        break;
      case TNodeKind::Block:
        AddActionPartFunction(batch, container, std::unique_ptr<BlockNode>(static_cast<BlockNode*>(node.release())));
        break;
      case TNodeKind::ExtensionDef:
        batch.extensions.push_back(static_cast<ExtensionDef*>(node.get()));
        KeepNode(std::move(node));
        break;
      case TNodeKind::EnumDef:
        batch.enums.push_back(static_cast<EnumDef*>(node.get()));
        KeepNode(std::move(node));
        break;
      default:
        break;
    }
  }
}

// The class of an event function's first parameter: a class of this call,
// a script class of an earlier call or an engine class; null when the
// function has no first parameter of a class type.
ClassDef* EventOwner(const FunctionDef& event) {
  if (event.params.empty() || !event.params[0]) return nullptr;
  const TypeDesc& type = event.params[0]->type;
  if (type.EffectiveKind() != kNemraKindClass) return nullptr;
  if (ClassDef** cls = ScriptClassTable().Find(type.nameId); cls && *cls) return *cls;
  if (ClassDef** cls = EngineClassTable().Find(type.nameId); cls && *cls) return *cls;
  return nullptr;
}

// "Raise<event>": Owner.GetBehaviours((Owner x) => x.<event>(p2, p3, ...)),
// the parameters after the first captured by name.
std::unique_ptr<FunctionDef> MakeRaiseFunction(const FunctionDef& event, ClassDef& owner) {
  auto raise = std::make_unique<FunctionDef>(TokenRangeNone());
  raise->nameId = static_cast<int16_t>(InternName(std::string("Raise") + GetInternedName(event.nameId)));
  raise->isStatic = 1;
  raise->virtualMode = kVirtualNone;
  raise->ownerClass = &owner;
  raise->returnType = TypeDesc(kNemraKindVoid);

  auto literal = std::make_unique<FunctionNode>();
  const int16_t x = static_cast<int16_t>(InternName("x"));
  TypeDesc ownerType(kNemraKindClass);
  ownerType.nameId = owner.nameId;
  literal->params.push_back(std::make_unique<bpParam>(x, ownerType, TokenRangeNone()));
  literal->returnType = TypeDesc(kNemraKindVoid);
  TNodeList arguments;
  for (size_t i = 1; i < event.params.size(); ++i) {
    const bpParam* param = event.params[i].get();
    if (!param) continue;
    raise->params.push_back(std::make_unique<bpParam>(param->nameId, param->type, TokenRangeNone()));
    literal->captures.push_back(std::make_unique<bpCapture>(param->nameId, false, kVariablePlain, TokenRangeNone()));
    arguments.push_back(std::make_unique<VarNode>(param->nameId, TokenRangeNone(), false));
  }
  auto inner = std::make_unique<BlockNode>();
  inner->statements.push_back(MakeMethodCall(std::make_unique<VarNode>(x, TokenRangeNone(), false),
                                             GetInternedName(event.nameId), std::move(arguments), TokenRangeNone(),
                                             TokenRangeNone()));
  literal->body = std::move(inner);

  TNodeList outerArguments;
  outerArguments.push_back(std::move(literal));
  auto body = std::make_unique<BlockNode>();
  body->statements.push_back(MakeMethodCall(std::make_unique<VarNode>(owner.nameId, TokenRangeNone(), false),
                                            "GetBehaviours", std::move(outerArguments), TokenRangeNone(),
                                            TokenRangeNone()));
  raise->body = std::move(body);
  return raise;
}

// Steps 6.3 to 6.7 of an event function whose owner is known: dropped when
// the owner already has a member of its name; else a member with a slot,
// checked, and its Raise function beside it. The code of an owner of an
// earlier batch is generated at once.
void AttachEvent(ScopeContext& context, std::unique_ptr<FunctionDef> event, ClassDef& owner, bool compileNow) {
  if (owner.members.Find(event->nameId)) return;
  FunctionDef* attached = event.get();
  owner.functions.push_back(std::move(event));
  context.checkingBodies = 1;
  attached->Check(context);
  context.checkingBodies = 0;
  attached->vtableSlot = owner.slotCount++;
  owner.members.GetOrAdd(attached->nameId) = attached;
  if (compileNow) {
    FunctionDef* one[] = {attached};
    CompileClassesToNative({}, one);
  }
  std::unique_ptr<FunctionDef> raise = MakeRaiseFunction(*attached, owner);
  FunctionDef* raised = raise.get();
  owner.functions.push_back(std::move(raise));
  owner.members.GetOrAdd(raised->nameId) = raised;
  raised->ResolveSignature(context);
  context.checkingBodies = 1;
  raised->Check(context);
  context.checkingBodies = 0;
  if (compileNow) {
    FunctionDef* one[] = {raised};
    CompileClassesToNative({}, one);
  }
}

}  // namespace

TLinkedScripts LinkGameScripts(const std::vector<TCorObjRef>& blockContainers, const std::string& source) {
  TLinkedScripts linked;
  if (blockContainers.empty() && source.empty()) return linked;
  TBatch batch;
  for (const TCorObjRef& container : blockContainers) ReadContainer(batch, container);

  if (!source.empty()) {
    ScopeContext syntax;
    auto unit = std::make_shared<CompileResult>(ParseCompileUnit(source, syntax));
    for (const auto& cls : unit->classes) {
      if (cls) batch.classes.push_back(cls.get());
    }
    KeepUnit(std::move(unit));
  }

  for (ClassDef* cls : batch.classes) ScriptClassTable().GetOrAdd(cls->nameId) = cls;
  for (EnumDef* enumDef : batch.enums) {
    EnumTable().GetOrAdd(enumDef->nameId) = enumDef;
    ScriptEnumIds().push_back(enumDef->nameId);
  }

  auto context = std::make_unique<ScopeContext>();
  // Events of a class of this call wait for its declaration.
  std::vector<std::pair<std::unique_ptr<FunctionDef>, ClassDef*>> waiting;
  for (std::unique_ptr<FunctionDef>& event : batch.events) {
    ClassDef* owner = EventOwner(*event);
    if (!owner) {
      LogWithUtf8Arg(LOG_ERROR, u"event function %s has no owner class", GetInternedName(event->nameId));
      continue;
    }
    event->ownerClass = owner;
    if (std::find(batch.classes.begin(), batch.classes.end(), owner) != batch.classes.end()) {
      waiting.emplace_back(std::move(event), owner);
      continue;
    }
    event->ResolveSignature(*context);
    AttachEvent(*context, std::move(event), *owner, true);
  }

  // The declaration of the classes first (AnalyzeBatch declares each once).
  for (ClassDef* cls : batch.classes) cls->Declare(*context);
  for (auto& [event, owner] : waiting) {
    event->ResolveSignature(*context);
    AttachEvent(*context, std::move(event), *owner, false);
  }
  AnalyzeBatch(*context, batch.classes, batch.enums, batch.extensions);
  ClearNameNodeIndex();

  bool failed = false;
  for (const Diagnostic& message : context->diagnostics) {
    if (message.severity != kSeverityError) continue;
    failed = true;
    LogWithUtf8Arg(LOG_ERROR, u"%s", message.message.c_str());
  }
  if (!failed) linked.compiled = CompileAndInitialise(batch.classes);
  GlobalExtensionList().insert(GlobalExtensionList().end(), batch.extensions.begin(), batch.extensions.end());
  KeepContext(std::move(context));
  linked.classes = batch.classes;
  linked.actionParts = batch.actionParts;
  return linked;
}

FunctionDef* FindActionPartCode(const std::string& name) {
  ClassDef** cls = ScriptClassTable().Find(kNameActionParts);
  if (!cls || !*cls) return nullptr;
  INode* member = ClassDef::FindMember(*cls, static_cast<int16_t>(InternName(name)), nullptr);
  if (!member || member->kind != TNodeKind::FunctionDef) return nullptr;
  return static_cast<FunctionDef*>(member);
}
