// The declaration pass and the conversion check until the analysis
// (declaration of classes and members, flow and conversion checks) lands:
// declaring a class only marks it declared, signatures stay as they are,
// and every conversion passes.

#include "nemra/ast/ScopeContext.h"

void ClassDef::Declare(ScopeContext&) { isDeclared = 1; }

void ClassDef::CheckStaticVariables(ScopeContext&) {}

void FunctionDef::ResolveSignature(ScopeContext&) {}

bool ScopeContext::CheckConversion(const TypeDesc*, const TypeDesc*, INode*, bool) { return true; }
