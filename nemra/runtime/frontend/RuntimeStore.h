// What the compiled code of a run needs alive until the runtime is released:
// the syntax trees whose classes and functions were compiled (the game's
// code read from the game data, plug-ins, sources compiled at run time) and
// the analysis contexts that own the classes their analysis made (generic
// instances, closure classes). The script class table, the compiled-class
// list and the function table point into them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nemra/ast/INode.h"

class EnumDef;
class ScopeContext;
struct CompileResult;

void KeepContext(std::unique_ptr<ScopeContext> context);
void KeepUnit(std::shared_ptr<CompileResult> unit);
void KeepNode(std::unique_ptr<INode> node);

// The classes compiled at run time and by plug-ins (FindCompiledClass
// looks here after the script class table), in order.
std::vector<ClassDef*>& CompiledClassList();

// Whether an enum belongs to a kept unit (a module or a source compiled on
// its own, whose enums stay out of EnumTable): the enums compiled code may
// name besides those of the tables.
bool IsKeptEnum(const EnumDef* definition);

// The name ids of the enums the game's code entered in EnumTable, which
// the release takes out again.
std::vector<int16_t>& ScriptEnumIds();

// Frees everything kept (after the static finalisers ran and before the
// MIR state goes).
void ReleaseRuntimeStore();
