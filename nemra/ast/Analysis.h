// The analysis of one batch of Nemra scripts: the passes every driver (the
// game's script compile, the compile of a single script, the loader of
// precompiled modules, the script editor) runs on one ScopeContext.
//
//   0. the driver enters the batch's classes and enums by name (game scripts
//      into ScriptClassTable and EnumTable, a script on its own into the
//      context's localClasses and localEnums)
//   1. ClassDef::Declare        every class: bases, interfaces, special
//                               members, signatures, member table, slots
//   2. ExtensionDef::Declare    every extension block: functions added to
//                               the extended class
//   3. CheckStaticVariables     every class: variable initialisers, var types
//   4. checkingBodies = 1
//   5. INode::Check             every class, then every extension block
//   6. INode::Check             the classes that appeared meanwhile (generic
//                               instances, generated classes): unchecked ones
//                               of localClasses, then of EngineClassTable
//   7. code is generated only when the context's diagnostics are empty
//
// No pass stops at an error: every class goes through every pass. Enums
// have no pass of their own (step 0 enters them). Afterwards the context's
// stacks are empty; NameNodeIndex points into the batch's trees until the
// driver empties it (ClearNameNodeIndex).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "nemra/ast/ScopeContext.h"

// Steps 1 to 6 over a batch, in the batch's order.
void AnalyzeBatch(ScopeContext& context, std::span<ClassDef* const> classes, std::span<EnumDef* const> enums,
                  std::span<ExtensionDef* const> extensions);
// The same over the definitions as a parse holds them.
void AnalyzeBatch(ScopeContext& context, const std::vector<std::unique_ptr<ClassDef>>& classes,
                  const std::vector<std::unique_ptr<EnumDef>>& enums,
                  const std::vector<std::unique_ptr<ExtensionDef>>& extensions);
