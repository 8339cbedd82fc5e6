// The player's own "d3dcompiler_47.dll": an in-process module whose
// D3DCompile checks HLSL text with glslang's HLSL front end and answers as
// the Direct3D compiler does (code blob on success, error blob with the
// messages on failure). Its code blob holds the stage as SPIR-V words (host
// byte order), each input decorated with its HLSL semantic as UserSemantic
// ("POSITION", "TEXCOORD", "COLOR"), so a device can match an input layout
// against the code; it offers no D3DDisassemble.
#pragma once

constexpr const char16_t* kD3DCompilerModuleName = u"d3dcompiler_47.dll";

// Adds the module to the dynamic-library layer's table of in-process modules
// (again: no change), so the cross-compiler finds it by name.
void RegisterD3DCompilerModule();
void UnregisterD3DCompilerModule();
