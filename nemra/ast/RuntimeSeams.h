// What the syntax tree asks of the Nemra runtime, installed by the runtime:
// making the class of arrays of an element type, and what happens when a
// checked cast fails (the runtime leaves through its failure guard). Until
// it installs its hooks no array class is made and a failed cast is null.
#pragma once

class ScopeContext;
struct TypeDesc;

class TNemraAstHooks {
 public:
  virtual ~TNemraAstHooks() = default;
  // Makes sure the class of arrays of the element type ("int[]") exists:
  // in EngineClassTable, or in the context's classes for a class or struct
  // element while generic instances stay local.
  virtual void EnsureArrayClass(const TypeDesc& elementType, ScopeContext& context);
  // A cast with the fail flag found no target ("Bad dynamic_cast!" is logged).
  virtual void DynamicCastFailed();
};

// Installs hooks (not owned); null puts back the defaults. Returns the
// hooks installed before, null for the defaults.
TNemraAstHooks* InstallNemraAstHooks(TNemraAstHooks* hooks);
TNemraAstHooks& GetNemraAstHooks();
