// Our declarations of the Direct3D shader compiler's entry points and its
// blob, as the cross-compiler calls them through a compiler module found by
// name ("d3dcompiler_47.dll" and its older versions).
#pragma once

#include <cstddef>
#include <cstdint>

// A result code: negative is a failure.
using TD3DResult = int32_t;
constexpr TD3DResult kD3DOk = 0;
constexpr TD3DResult kD3DFail = static_cast<TD3DResult>(0x80004005u);

// A counted buffer handed out by the compiler; the receiver releases it.
class TD3DBlob {
 public:
  virtual void* GetBufferPointer() = 0;
  virtual size_t GetBufferSize() = 0;
  virtual uint32_t Release() = 0;

 protected:
  virtual ~TD3DBlob() = default;
};

// Compile flags the cross-compiler passes: enable strictness (1 << 11) and
// optimisation level 3 (1 << 15).
constexpr uint32_t kD3DCompileEnableStrictness = 1u << 11;
constexpr uint32_t kD3DCompileOptimizationLevel3 = 1u << 15;
// Disassembly flags: colour codes and default-value prints.
constexpr uint32_t kD3DDisasmEnableColorCode = 1u;
constexpr uint32_t kD3DDisasmEnableDefaultValuePrints = 2u;

// D3DCompile (source, its length, source name, macro definitions, include
// handler, entry point, profile, flags, second flags, code out, errors out).
using TD3DCompileFunction = TD3DResult (*)(const void* source, size_t sourceSize, const char* sourceName,
                                           const void* defines, void* include, const char* entryPoint,
                                           const char* profile, uint32_t flags1, uint32_t flags2, TD3DBlob** code,
                                           TD3DBlob** errors);
// D3DDisassemble (code, its size, flags, comment text, listing out).
using TD3DDisassembleFunction = TD3DResult (*)(const void* code, size_t codeSize, uint32_t flags,
                                               const char* comments, TD3DBlob** listing);
