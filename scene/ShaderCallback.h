// A shader's object callback: the global Lua function (the shader's
// m_useCallback, set by the graphics table's "shaderCallback") that the
// scene's object painter calls with a scene object before it draws the
// object with that shader. Main thread, under the render lock.
#pragma once

class TCorObjRef;
class TShader;

// Calls the shader's object callback with the object, when the shader is
// valid and the name is not empty.
void ShaderCallback(TShader* shader, const TCorObjRef& object);
