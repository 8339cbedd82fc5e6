// Calling a shader's per-object Lua callback.

#include "lua/api/ShaderCallback.h"

#include "devtools/profiler/DevSwitches.h"
#include "graphicslib/Shader.h"
#include "lua/host/LuaHookCalls.h"

// Returns early for a null or invalid shader or an empty callback name; otherwise sets the hook
// name first, then calls with one argument.
void ShaderCallback(TShader* shader, const TCorObjRef& object) {
  if (shader == nullptr || !shader->IsValid() || shader->m_useCallback.empty()) return;
  TArgValue argument;
  argument.SetObjectRef(object);
  SetCurrentHookName("ShaderCallback");
  CallLuaHook(shader->m_useCallback.c_str(), {&argument}, {});
}
