// The lowering of a coroutine function's checked body into the states of a
// generated state-machine class: the record that ties the function to its
// machine, and LowerCoroutine, which the function check calls once the
// machine class exists (FunctionChecks.cpp builds the classes and the
// dispatch, CoroutineLowering.cpp splits the body).
//
// What the lowering leaves, for a function G with machine M:
//   G's body        the start: "return new M() { __p = p, ... }" for the
//                   return types Coroutine, CoroutineVoid and Enumerable (for
//                   an Enumerable the enumerable class E is made instead of
//                   M), else "new M() { ... }.Resume()"
//   M's variables   "__state" (int), "__" + each parameter's name ("__this"
//                   for the object), "__" + each hoisted local's name,
//                   "__x_enum" and "__x" for a lowered foreach over x,
//                   "current" (an Enumerable's element)
//   M's "Resume" or "MoveNext"
//                   switch (__state) { case k: state block k } (inside
//                   "for (;;) { switch ...; break; }" when a loop, branch,
//                   switch or foreach was lowered), then "return false" for
//                   the three coroutine return types
//   a state block   ends by running off (the call ends), by "__state = s;
//                   continue" (a jump to state s), by "return true" (a
//                   yielding return, after "__state = s"), or by a
//                   suspending native call (after "__state = s"; inside a
//                   lowered construct followed by a return: "return false"
//                   when the state function returns bool, else "return")
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nemra/ast/ClassDef.h"

class ScopeContext;

// Ties a coroutine function to its generated classes; the function owns it
// and the machine's state function shares it.
struct StateMachineInfo {
  // Set when a loop, branch, switch or foreach with a suspension point was
  // lowered: the dispatch then runs in a loop, so that a jump re-dispatches.
  uint8_t needsLoop = 0;
  // The locals moved into the machine; they stand in no block.
  std::vector<std::unique_ptr<VarDefNode>> hoistedLocals;
  // The state block statements are appended to; -1 before the first.
  int32_t currentState = -1;
  // The state blocks, state 0 first (a state's number is its index). They
  // are owned by ownedStates while the lowering runs and by the cases of
  // the state function's switch afterwards.
  std::vector<BlockNode*> stateBlocks;
  std::vector<std::unique_ptr<BlockNode>> ownedStates;
  // The function's parameters, read from the machine's "__" variables (a
  // parameter may stand twice).
  std::vector<bpParam*> capturedParameters;
  ClassDef* machineClass = nullptr;     // "nrStateMachine%x"
  ClassDef* enumerableClass = nullptr;  // "nrStateMachineI%x", or null
};

// Lowers the statements of block (the function's body at the top level,
// exitState -1) into info's state blocks. continueState and breakState are
// the states a continue and a break directly in block go to (-1 none);
// inLoop is set inside a lowered loop or switch case. Reports only
// "foreach cannot be used with states inside" and "%s already defined".
void LowerCoroutine(BlockNode& block, FunctionDef& function, ScopeContext& context, StateMachineInfo& info,
                    int32_t continueState, int32_t breakState, bool inLoop, int32_t exitState);
