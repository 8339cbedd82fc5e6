// The shader's object callback on the engine's Lua state.
#include "scene/ShaderCallback.h"

#include "data/TCorObjRef.h"
#include "devtools/profiler/DevSwitches.h"
#include "graphicslib/Shader.h"
#include "lua/host/LuaHookCalls.h"
#include "lua/host/TArgValue.h"

// Passes the object as the one argument of the Lua function named by m_useCallback. The hook name
// is set first, so it is current while the call runs.
void ShaderCallback(TShader* shader, const TCorObjRef& object) {
  if (shader == nullptr || !shader->IsValid() || shader->m_useCallback.empty()) return;
  TArgValue argument;
  argument.SetObjectRef(object);
  SetCurrentHookName("ShaderCallback");
  CallLuaHook(shader->m_useCallback.c_str(), {&argument}, {});
}
