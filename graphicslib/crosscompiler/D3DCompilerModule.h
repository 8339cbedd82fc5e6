// The player's own "d3dcompiler_47.dll": an in-process module whose
// D3DCompile checks HLSL text with glslang's HLSL front end and answers as
// the Direct3D compiler does (code blob on success, error blob with the
// messages on failure). Its code blob holds the checked HLSL text itself; it
// offers no D3DDisassemble.
#pragma once

constexpr const char16_t* kD3DCompilerModuleName = u"d3dcompiler_47.dll";

// Adds the module to the dynamic-library layer's table of in-process modules
// (again: no change), so the cross-compiler finds it by name.
void RegisterD3DCompilerModule();
void UnregisterD3DCompilerModule();
