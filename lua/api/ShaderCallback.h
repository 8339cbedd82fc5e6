// The per-object script callback of a shader: the Lua function that a script
// attached to the shader (its use callback), called with the object about to
// be drawn with it.
#pragma once

class TCorObjRef;
class TShader;

// Calls the shader's use callback with the object, when the shader is valid
// and has one; errors are reported under the hook name "ShaderCallback".
void ShaderCallback(TShader* shader, const TCorObjRef& object);
