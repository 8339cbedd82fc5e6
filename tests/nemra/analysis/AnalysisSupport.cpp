// The analysis tests' script parse, batch run and body check.

#include "AnalysisSupport.h"

#include <ostream>

TScript::TScript(std::string_view source) : m_parse(source, TEntry::CompileUnit) {
  NemraTreeCreator creator;
  if (m_parse.tree()) m_unit = AnyAsCompileResult(m_parse.tree()->accept(&creator));
}

std::string TScript::TokenText(int32_t index) const {
  const TTokenList& tokens = m_parse.tokens();
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return "";
  return tokens[static_cast<size_t>(index)]->getText();
}

ClassDef* TScript::Class(std::string_view name) const {
  for (const auto& cls : m_unit.classes) {
    if (cls && GetInternedName(cls->nameId) == name) return cls.get();
  }
  return nullptr;
}

void PrintTo(const TDiagnostic& diagnostic, std::ostream* out) {
  *out << "{\"" << diagnostic.message << "\", \"" << diagnostic.first << "\", \"" << diagnostic.last << "\"}";
}

void CheckBody(ScopeContext& context, ClassDef& cls, FunctionDef& function) {
  if (!function.body) return;
  TStackGuard onClassStack(context.classStack, &cls);
  TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(&function));
  TScopeGuard scope(context, true);
  for (size_t i = 0; i < function.params.size(); ++i) {
    bpParam* param = function.params[i].get();
    if (!param) continue;
    param->type.Resolve(context, param);
    context.DefineParameter(param, &param->type, static_cast<int32_t>(i), param->nameId);
  }
  for (const auto& statement : function.body->statements) {
    if (!statement) continue;
    if (statement->kind == TNodeKind::VarDef) {
      auto* local = static_cast<VarDefNode*>(statement.get());
      context.DefineVariable(local, local->nameId);
      if (local->declaredType && local->declaredType->EffectiveKind() == kNemraKindVoid) local->declaredType.reset();
      if (local->declaredType) local->declaredType->Resolve(context, local);
      if (local->initialiser && CheckExpecting(context, local->initialiser.get(), local->declaredType.get())) {
        const TypeDesc* value = local->initialiser->TypeOf();
        if (!local->declaredType && value) {
          local->declaredType = std::make_unique<TypeDesc>(*value);
          local->declaredType->Resolve(context, local);
        }
        context.CheckConversion(local->declaredType.get(), value, local, false);
      }
    } else if (statement->kind == TNodeKind::Return) {
      auto* result = static_cast<ReturnNode*>(statement.get());
      if (result->value) CheckExpecting(context, result->value.get(), &function.returnType);
      context.CheckReturn(result, result->value ? result->value->TypeOf() : &SharedTypes().voidType);
    } else {
      statement->Check(context);
    }
  }
}

void CheckBody(ScopeContext& context, ClassDef& cls, std::string_view function) {
  if (FunctionDef* found = AnalysisTest::Function(&cls, function)) CheckBody(context, cls, *found);
}

void AnalysisTest::Analyze(TScript& script, TBodies bodies) {
  CompileResult& unit = script.Unit();
  for (const auto& cls : unit.classes) {
    if (cls) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  for (const auto& enumDef : unit.enums) {
    if (enumDef) context.localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
  }
  AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
  if (bodies == TBodies::Skip) return;
  for (const auto& cls : unit.classes) {
    if (!cls || !cls->typeParameters.empty()) continue;
    for (size_t i = 0; i < cls->functions.size(); ++i) {
      FunctionDef* function = cls->functions[i].get();
      if (function && function->typeParameters.empty()) CheckBody(context, *cls, *function);
    }
  }
}

std::vector<TDiagnostic> AnalysisTest::Diagnostics(const TScript& script) const {
  std::vector<TDiagnostic> out;
  for (const Diagnostic& diagnostic : context.diagnostics) {
    if (diagnostic.firstToken == 0 && diagnostic.lastToken == 0) {
      out.push_back({diagnostic.message, "", ""});  // no node
      continue;
    }
    out.push_back({diagnostic.message, script.TokenText(diagnostic.firstToken), script.TokenText(diagnostic.lastToken)});
  }
  return out;
}

FunctionDef* AnalysisTest::Function(ClassDef* cls, std::string_view name) {
  if (!cls) return nullptr;
  for (const auto& function : cls->functions) {
    if (function && GetInternedName(function->nameId) == name) return function.get();
  }
  return nullptr;
}

INode* AnalysisTest::Statement(ClassDef* cls, std::string_view function, size_t i) {
  FunctionDef* found = Function(cls, function);
  return found && found->body && i < found->body->statements.size() ? found->body->statements[i].get() : nullptr;
}

INode* AnalysisTest::Member(ClassDef* cls, std::string_view name) {
  if (!cls) return nullptr;
  INode** found = cls->members.Find(Name(name));
  return found ? *found : nullptr;
}
