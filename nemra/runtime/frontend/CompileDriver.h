// The compile and link of the game's code at start: every "BlockContainerCode"
// text ("#" + module text), the code blocks of action parts as the functions
// "__ap<id>" of the class "__ActionPartsNR" (name id 7), the event functions
// with their "Raise" functions, an optional source text, then one analysis,
// one code generation and the static constructors.
#pragma once

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "nemra/ast/ClassDef.h"

// What one call read and made; the nodes are kept with the runtime.
struct TLinkedScripts {
  std::vector<ClassDef*> classes;
  ClassDef* actionParts = nullptr;
  bool compiled = false;
};

// The driver. The classes and enums are in ScriptClassTable and EnumTable
// afterwards, compiled or not; the extensions in GlobalExtensionList.
TLinkedScripts LinkGameScripts(const std::vector<TCorObjRef>& blockContainers, const std::string& source);

// The function of the action part with that object id ("__ap<id>" of the
// class under name id 7), null when there is none.
FunctionDef* FindActionPartCode(const std::string& name);
