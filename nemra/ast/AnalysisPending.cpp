// The checks of function bodies, closures and whole classes until "Nemra
// analysis II" brings them: a function or closure check succeeds and does
// nothing; a class check runs the variable initialisers' check once and
// marks the class checked, so the batch's passes and the classes made on
// demand go through their steps.

#include "nemra/ast/ScopeContext.h"

bool FunctionDef::Check(ScopeContext&) { return true; }

bool FunctionNode::Check(ScopeContext&) { return true; }

bool ClassDef::Check(ScopeContext& context) {
  if (!staticsChecked) CheckStaticVariables(context);
  isChecked = 1;
  return true;
}
