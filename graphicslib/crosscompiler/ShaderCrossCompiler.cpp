// The cross-compiler driver: finds the compiler modules, writes the header,
// the layout comments and records, the constant block, samplers and the
// input and output structures of one stage, lets THLSLTraverser write the
// function bodies, and compiles or wraps the text into a tagged entry.
//
// [SECTION] Process-wide compiler state
// [SECTION] Constant sizes and alignment
// [SECTION] Declarations
// [SECTION] Entries and compilation
// [SECTION] OutputTranslatedShader
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"

#include <glslang/MachineIndependent/localintermediate.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/HlslTraverser.h"
#include "graphicslib/crosscompiler/TypeNaming.h"
#include "graphicslib/crosscompiler/platform/D3DCompilerApi.h"
#include "graphicslib/crosscompiler/platform/PsslCompilerApi.h"

using namespace glslang;

namespace {

// [SECTION] Process-wide compiler state
// Resolved again on every call and never released: each call that finds a
// module takes one more reference on it.
TLibraryHandle g_d3dCompilerModule = nullptr;
// Non-null once FindCompilers has returned true; CompileWithD3D calls it unchecked. The
// disassembler below may stay null.
TD3DCompileFunction g_d3dCompile = nullptr;
TD3DDisassembleFunction g_d3dDisassemble = nullptr;
// The four PSSL pointers are usable only together, which PsslLibraryPresent tests.
TPsslRunFunction g_psslRun = nullptr;
TPsslDestroyOutputFunction g_psslDestroyOutput = nullptr;
TPsslInitializeOptionsFunction g_psslInitializeOptions = nullptr;
TPsslInitializeCallbackListFunction g_psslInitializeCallbackList = nullptr;
// The text the PSSL open-file callback serves as "main" (the last PSSL compile's).
const char* g_psslSource = nullptr;
uint32_t g_psslSourceSize = 0;

// The flush brings the message out at once instead of leaving it in the stdout buffer.
void PrintOut(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// OutputTranslatedShader calls this before it looks at the target, so GLSL and Metal translations
// also need a D3D compiler module, although they do not compile with it.
bool FindCompilers() {
  static const char16_t* const kLoadedOnly[] = {u"D3DCompiler_46.dll", u"D3DCompiler_43.dll", u"D3DCompiler_33.dll"};
  TLibraryHandle module = nullptr;
  // A compiler that the process has already loaded wins, in the order of the list; version 47 is
  // loaded only when none of the three is present.
  for (const char16_t* name : kLoadedOnly) {
    if (LoadDynamicLibrary(module, name, kLibraryAlreadyLoaded)) break;
  }
  if (!module) LoadDynamicLibrary(module, u"d3dcompiler_47.dll");
  if (!module) {
    PrintOut("No D3D compiler module found - aborting!\n");
    return false;
  }
  g_d3dCompilerModule = module;
  g_d3dCompile = reinterpret_cast<TD3DCompileFunction>(GetLibrarySymbol(module, u"D3DCompile"));
  if (!g_d3dCompile) {
    PrintOut("No D3DCompile function found - aborting!\n");
    return false;
  }
  // Optional: without it a compile still succeeds and only the listing in the sink stays empty.
  g_d3dDisassemble = reinterpret_cast<TD3DDisassembleFunction>(GetLibrarySymbol(module, u"D3DDisassemble"));

  // The PSSL library is used only when something else already loaded it.
  g_psslRun = nullptr;
  // Cleared before the lookup, so pointers found by an earlier call do not survive a call that no
  // longer finds the library.
  g_psslDestroyOutput = nullptr;
  g_psslInitializeOptions = nullptr;
  g_psslInitializeCallbackList = nullptr;
  TLibraryHandle pssl = nullptr;
  if (LoadDynamicLibrary(pssl, kPsslCompilerLibrary, kLibraryAlreadyLoaded)) {
    g_psslRun = reinterpret_cast<TPsslRunFunction>(GetLibrarySymbol(pssl, kPsslRunName));
    g_psslDestroyOutput = reinterpret_cast<TPsslDestroyOutputFunction>(GetLibrarySymbol(pssl, kPsslDestroyOutputName));
    g_psslInitializeOptions =
        reinterpret_cast<TPsslInitializeOptionsFunction>(GetLibrarySymbol(pssl, kPsslInitializeOptionsName));
    g_psslInitializeCallbackList =
        reinterpret_cast<TPsslInitializeCallbackListFunction>(GetLibrarySymbol(pssl, kPsslInitializeCallbackListName));
  }
  return true;
}

bool PsslLibraryPresent() {
  return g_psslRun && g_psslDestroyOutput && g_psslInitializeOptions && g_psslInitializeCallbackList;
}

// A source record the open-file callback hands out; it owns its name.
struct TServedSourceFile : TPsslSourceFile {
  // The fileName of the base record points into this string, so the string must live as long as
  // the record and must not be changed after that pointer is taken.
  std::string name;
};

// Serves the one in-memory source under the name that CompileWithPssl sets as mainSourceFile; the
// two spellings must stay equal. A null name or another name gets null.
TPsslSourceFile* PsslOpenFileCallback(const char* fileName, const TPsslSourceLocation*, const TPsslOptions*, void*,
                                      const char**) {
  if (!fileName || std::strcmp(fileName, "main") != 0) return nullptr;
  auto* file = new TServedSourceFile;
  file->name = fileName;
  file->fileName = file->name.c_str();
  // The text is borrowed, not copied: it belongs to the local string in CompileWithPssl, which
  // outlives the compiler run.
  file->text = g_psslSource;
  file->size = g_psslSourceSize;
  return file;
}

// The cast back to the derived type matters, because the delete must also destroy the name string.
// It is valid because PsslOpenFileCallback creates its records as TServedSourceFile.
void PsslReleaseFileCallback(const TPsslSourceFile* file, const TPsslOptions*, void*) {
  delete static_cast<const TServedSourceFile*>(file);
}

// The source exists only in memory and has no file times, so a fixed value is reported and
// repeated calls agree. Either output pointer may be null.
int32_t PsslFileTimesCallback(const TPsslSourceFile*, const TPsslOptions*, void*, int64_t* lastAccessed,
                              int64_t* lastModified) {
  if (lastAccessed) *lastAccessed = 100000000;
  if (lastModified) *lastModified = 100000000;
  return 1;
}

// [SECTION] Constant sizes and alignment
// In 4-byte floats; a register is four. Array sizes are left to the callers.

int RoundToRegister(int offset) {
  // For offsets of 0 and above: 0 stays 0, 1 becomes 4, 4 stays 4 and 5 becomes 8.
  return (offset + 3) / 4 * 4;
}

// Declared ahead because the size functions call each other: a structure needs the sizes of its
// members, which may be structures, and PackedSizeInFloats needs the alignment defined after it.
int ConstantSizeInFloats(const TType& type);
int AlignPackedConstant(int u, const TType& type);

int StructureSizeInFloats(const TType& type) {
  int size = 0;
  for (const TTypeLoc& member : *type.getStruct()) size += ConstantSizeInFloats(*member.type);
  return size;
}

int ConstantSizeInFloats(const TType& type) {
  switch (type.getBasicType()) {
    case EbtFloat:
    case EbtDouble:
      if (type.isMatrix()) {
        if (type.getMatrixCols() == 4 && type.getMatrixRows() == 4) return 16;
        // Nine floats without padding. The HLSL 3.0 layout rounds the start of the next constant
        // up, so 9 becomes 12, the three registers that ConstantRegisterCount gives.
        if (type.getMatrixCols() == 3 && type.getMatrixRows() == 3) return 9;
        return 0;
      }
      return type.getVectorSize();
    case EbtInt:
    case EbtUint:
      return type.getVectorSize();
    case EbtBool:
      return 1;
    case EbtStruct:
      return StructureSizeInFloats(type);
    default:
      return 0;
  }
}

// Registers of one element on HLSL 3.0.
int ConstantRegisterCount(const TType& type) {
  switch (type.getBasicType()) {
    case EbtFloat:
    case EbtDouble:
      if (type.isMatrix()) {
        if (type.getMatrixCols() == 4 && type.getMatrixRows() == 4) return 4;
        if (type.getMatrixCols() == 3 && type.getMatrixRows() == 3) return 3;
        return 0;
      }
      return 1;
    case EbtInt:
    case EbtUint:
    case EbtBool:
      return 1;
    case EbtStruct:
      return (StructureSizeInFloats(type) + 3) / 4;
    default:
      return 0;
  }
}

// The floats a constant takes in a model-four constant buffer, as the
// Direct3D compiler packs it: every element of an array and every column of
// a (column-major) matrix starts a register of its own, but the last one is
// not padded, so a scalar or vector that fits packs behind it (float w[3]:
// 9; float3x3: 11). A structure takes its members rounded up to whole
// registers, so what follows it starts on a register of its own.
int PackedSizeInFloats(const TType& type) {
  // Arrays are tested first, since an array of matrices or structures would also match the tests
  // below and be sized as a single element.
  if (type.isArray()) {
    // The element type has one dimension less, so the recursion handles nested arrays: for
    // float[2][3] the element takes 9, and the whole takes 12 + 9 = 21.
    const TType element(type, 0);
    const int count = type.getOuterArraySize();
    // Without this, a count of 0 would give a negative size, for floats (0 - 1) * 4 + 1 = -3, and
    // move the running offset backwards.
    if (count <= 0) return 0;
    const int last = PackedSizeInFloats(element);
    return (count - 1) * RoundToRegister(last) + last;
  }
  if (type.getBasicType() == EbtStruct) {
    int size = 0;
    for (const TTypeLoc& member : *type.getStruct()) {
      // Each member is aligned against the offset inside the structure. For float, float3, float2
      // the members start at 0, 1 and 4, the sum is 6, and the rounding below makes it 8.
      size = AlignPackedConstant(size, *member.type) + PackedSizeInFloats(*member.type);
    }
    return RoundToRegister(size);
  }
  // Each column but the last takes a full register of 4 floats, and the last takes only its rows:
  // a 4x4 matrix gives 3 * 4 + 4 = 16.
  if (type.isMatrix()) return (type.getMatrixCols() - 1) * 4 + type.getMatrixRows();
  return ConstantSizeInFloats(type);
}

// Where a constant of this type starts at the running offset u in a
// model-four constant buffer: matrices, arrays and structures on a register,
// scalars and vectors where they do not cross one.
int AlignPackedConstant(int u, const TType& type) {
  if (type.isArray() || type.isMatrix() || type.getBasicType() == EbtStruct) return RoundToRegister(u);
  const int size = ConstantSizeInFloats(type);
  // A float3 at offset 1 ends at 4 and stays there; at offset 2 it would reach 5, so it moves to
  // 4.
  return u % 4 + size > 4 ? RoundToRegister(u) : u;
}

// The type code of a constant record: float scalars and vectors by size, 6
// for an int scalar, 0 for everything else.
int ConstantCode(const TType& type) {
  if (type.getBasicType() == EbtFloat && !type.isMatrix()) return type.getVectorSize();
  if (type.getBasicType() == EbtInt && type.getVectorSize() == 1 && !type.isMatrix()) return 6;
  return 0;
}

bool Contains(const TIntermSymbol* symbol, const char* part) {
  // The search is case-sensitive, which is why callers look for "olor": it matches both "Color"
  // and "color".
  return std::string(symbol->getName().c_str()).find(part) != std::string::npos;
}

std::string NameOf(const TIntermSymbol* symbol) {
  return symbol->getName().c_str();
}

// Empty for a type that is not an array, so callers can append it unconditionally. Only the outer
// dimension is written.
std::string ArraySuffix(const TType& type) {
  return type.isArray() ? "[" + std::to_string(type.getOuterArraySize()) + "]" : "";
}

// [SECTION] Declarations

class TDeclarationWriter {
 public:
  // Sorts the linker objects by storage and keeps their order, which later decides register,
  // binding and location numbers. The flags are held by reference, so the traverser must outlive
  // this writer and must have its flags set before WriteAll.
  TDeclarationWriter(THLSLTraverser& traverser, TShaderInfoSink& sink, TranslationTarget target,
                     std::vector<TIntermSymbol*> objects)
      : m_traverser(traverser), m_sink(sink), m_target(target), m_flags(traverser.Flags()) {
    for (TIntermSymbol* symbol : objects) {
      switch (symbol->getQualifier().storage) {
        case EvqVaryingIn: m_inputs.push_back(symbol); break;
        case EvqVaryingOut: m_outputs.push_back(symbol); break;
        case EvqUniform: m_uniforms.push_back(symbol); break;
        default: break;
      }
    }
    for (TIntermSymbol* uniform : m_uniforms) {
      // Samplers stay in m_uniforms as well, so loops over the uniforms have to treat or skip them
      // themselves.
      if (uniform->getBasicType() == EbtSampler) m_samplers.push_back(uniform);
    }
  }

  const std::string& Layout() const { return m_layout; }

  // The order is the order of the text, and the steps depend on each other. Structures must
  // precede the uniforms that use them. WriteUniforms leaves its block open and
  // WriteSamplersAndInputStructure closes it, then opens the input structure, which
  // WriteBetweenInputsAndOutputs closes before it opens VS_OUTPUT for WriteOutputs to fill and
  // close. Moving or dropping one step unbalances the braces.
  void WriteAll(const std::set<std::string>& extensions) {
    WriteHeader(extensions);
    if (!m_flags.fragmentStage) WriteInputLayout();
    if (m_flags.hlslFamily) WriteConstantLayout();
    WriteStructures();
    WriteUniforms();
    if (m_flags.hlslFamily) WriteSamplersAndInputStructure();
    WriteInputs();
    if (m_flags.hlslFamily) WriteBetweenInputsAndOutputs();
    if (!m_flags.fragmentStage) WriteOutputs();
  }

 private:
  void Write(const std::string& text) { m_sink.debug << text; }
  std::string TypeName(const TType& type) const { return TypeNameText(m_flags, type); }
  bool Is(TranslationTarget target) const { return m_target == target; }

  void WriteHeader(const std::set<std::string>& extensions) {
    switch (m_target) {
      case TranslationTarget::GlslEs100:
        Write("//gl_100\n");
        Write("#ifdef GL_ES\nprecision mediump float;\nprecision lowp int;\n#endif\n");
        for (const std::string& extension : extensions) Write("#extension " + extension + " : enable\n");
        break;
      case TranslationTarget::Hlsl30: Write("//hlsl_3_0\n"); break;
      case TranslationTarget::Hlsl40: Write("//hlsl_4_0\n"); break;
      case TranslationTarget::Pssl: Write("//pssl\n"); break;
      case TranslationTarget::Metal:
        Write("//metal\n");
        Write("#include <metal_stdlib>\n#include <metal_common>\nusing namespace metal;\n\n");
        break;
      case TranslationTarget::Glsl450: Write("//spirv\n#version 450\n"); break;
    }
  }

  // Writes each vertex input twice, as a comment in the shader text and as a record in the layout
  // string. A vec2 named uv adds "uv;2;4;" followed by its semantic and a semicolon; a matrix
  // records 0 components.
  void WriteInputLayout() {
    Write("//Input Layout:\n");
    int counter = 0;
    for (TIntermSymbol* input : m_inputs) {
      // Worked out for GLSL too, because the layout record carries the semantic even where the
      // text does not show it.
      const std::string semantic = GetHlslSemantic(*input, counter, FlagIf(m_flags.psslTarget, TSemanticFlags::Pssl));
      Write("//" + TypeName(input->getType()) + " " + NameOf(input));
      if (m_flags.hlslFamily) Write(semantic);
      Write("\n");
      const TType& type = input->getType();
      const int components = type.isMatrix() ? 0 : type.getVectorSize();
      const int format = m_flags.hlslFamily && Contains(input, "olor") ? 1 : 4;
      m_layout += NameOf(input) + ";" + std::to_string(components) + ";" + std::to_string(format) + ";" + semantic + ";";
    }
  }

  void AddRecord(const std::string& name, int offset) { m_layout += name + ";" + std::to_string(offset) + ";"; }

  // The offsets of the constants. HLSL 3.0 starts every constant and member
  // on a register; the model-four targets pack them as HLSL's constant
  // buffers do (PackedSizeInFloats).
  void WriteConstantLayout() {
    // The mark divides the input records from the constant records. A fragment stage writes no
    // input records, so its layout begins with it.
    m_layout += "#";
    Write("\n//Constant Layout:\n");
    const bool packed = m_flags.modelFour;
    const auto place = [packed](int u, const TType& type) {
      return packed ? AlignPackedConstant(u, type) : RoundToRegister(u);
    };
    const auto size = [packed](const TType& type) {
      return packed ? PackedSizeInFloats(type) : ConstantSizeInFloats(type);
    };
    // u is the running offset in floats and t the running sampler number. Samplers take no room in
    // u.
    int u = 0;
    int t = 0;
    for (TIntermSymbol* uniform : m_uniforms) {
      const TType& type = uniform->getType();
      const std::string name = NameOf(uniform);
      if (type.getBasicType() == EbtSampler) {
        // t counts samplers in the order of m_samplers, so the number recorded here equals the s
        // and t register that WriteSamplersAndInputStructure gives the same sampler.
        m_layout += "_t_" + name + ";" + std::to_string(t) + ";5;";
        ++t;
      } else if (type.getBasicType() == EbtStruct) {
        const int count = type.isArray() ? type.getOuterArraySize() : 1;
        for (int j = 0; j < count; ++j) {
          // Each element of a structure array starts on a register. With members float3 and float,
          // a packed element has them at 0 and 3 and the next element starts at 4; on HLSL 3.0
          // they are at 0 and 4 and the next starts at 8.
          u = RoundToRegister(u);
          for (const TTypeLoc& member : *type.getStruct()) {
            u = place(u, *member.type);
            const std::string element = type.isArray() ? "[" + std::to_string(j) + "]" : "";
            AddRecord(name + element + "." + member.type->getFieldName().c_str(), u);
            m_layout += "0;";
            u += size(*member.type);
          }
          // What follows a structure starts on a register of its own.
          if (packed) u = RoundToRegister(u);
        }
      } else if (type.isArray()) {
        const TType element(type, 0);
        for (int j = 0; j < type.getOuterArraySize(); ++j) {
          u = RoundToRegister(u);
          AddRecord(name + "[" + std::to_string(j) + "]", u);
          // ConstantSizeInFloats ignores the array dimension, so passing the array type still
          // gives the size of one element. For float w[3] the records are 0, 4 and 8 and u ends at
          // 9, so on the packed targets a following scalar or vector that fits shares the last
          // register.
          u += packed ? size(element) : ConstantSizeInFloats(type);
        }
      } else {
        u = place(u, type);
        AddRecord(name, u);
        m_layout += std::to_string(ConstantCode(type)) + ";";
        u += size(type);
      }
    }
    // The layout gets the exact end and the comment in the text gets the rounded one: a float3
    // placed last at 4 gives 7 here and 8 below.
    m_layout += "#size;" + std::to_string(u) + ";";
    Write("//size " + std::to_string(RoundToRegister(u)) + "\n");
  }

  void WriteStructures() {
    // One definition per structure type, however many uniforms use it.
    std::set<std::string> written;
    for (TIntermSymbol* uniform : m_uniforms) {
      const TType& type = uniform->getType();
      if (type.getBasicType() != EbtStruct) continue;
      const std::string typeName = type.getTypeName().c_str();
      // The insert reports false for a name already in the set, which skips the second definition.
      if (!written.insert(typeName).second) continue;
      Write("struct " + typeName + "\n{\n");
      for (const TTypeLoc& member : *type.getStruct()) {
        Write("  " + TypeName(*member.type) + " " + member.type->getFieldName().c_str() + ArraySuffix(*member.type) +
              ";\n");
      }
      Write("};\n");
    }
  }

  void WriteUniforms() {
    // Opens the constant block and leaves it open; the matching brace comes from
    // WriteSamplersAndInputStructure. Targets that do not enter here write their uniforms as plain
    // globals.
    if (m_flags.hlslFamily && m_flags.modelFour) {
      switch (m_target) {
        case TranslationTarget::Hlsl40: Write("cbuffer constants\n{\n"); break;
        case TranslationTarget::Pssl: Write("ConstantBuffer constants\n{\n"); break;
        case TranslationTarget::Metal: Write("struct Constants\n{\n"); break;
        case TranslationTarget::Glsl450:
          // Vertex constants take binding 0 and fragment constants binding 1. Samplers start at 2,
          // so no block shares a binding with a sampler.
          Write(std::string("layout (binding = ") + (m_flags.fragmentStage ? "1" : "0") + ") uniform buf {\n");
          break;
        default: break;
      }
    }
    // Counts registers where WriteConstantLayout counts floats, and the two must advance in step.
    // For a mat4, a vec3 and a float the registers are c0, c4 and c5, and the recorded offsets are
    // 0, 16 and 20.
    int reg = 0;
    for (TIntermSymbol* uniform : m_uniforms) {
      const TType& type = uniform->getType();
      // A sampler cannot be a member of the constant block, so these targets declare it after the
      // block is closed. GLSL ES 1.00 writes it here like the other uniforms.
      if (m_flags.hlslFamily && type.getBasicType() == EbtSampler) continue;
      if (Is(TranslationTarget::GlslEs100)) Write("uniform ");
      if (m_flags.modelFour) Write("  ");
      Write(TypeName(type) + " " + NameOf(uniform) + ArraySuffix(type));
      if (Is(TranslationTarget::Hlsl30)) {
        Write(" : register(c" + std::to_string(reg) + ")");
        reg += ConstantRegisterCount(type) * (type.isArray() ? type.getOuterArraySize() : 1);
      }
      Write(";\n");
      // Lets WriteSamplersAndInputStructure see whether the open block has received a member.
      ++m_uniformLines;
      // The traverser classifies names by this table, so they have to be entered before the tree
      // is walked.
      m_traverser.AddName(NameOf(uniform), kNameUniform);
    }
  }

  void WriteSamplersAndInputStructure() {
    switch (m_target) {
      case TranslationTarget::Glsl450:
        // GLSL does not allow a block without members, so a stage without plain uniforms gets a
        // placeholder.
        if (m_uniformLines == 0) Write("  int empty;\n");
        Write("} ubuf;\n");
        break;
      case TranslationTarget::Metal: Write("};\n"); break;
      case TranslationTarget::Hlsl40:
      case TranslationTarget::Pssl: Write("}\n"); break;
      default: break;
    }
    for (size_t j = 0; j < m_samplers.size(); ++j) {
      const std::string name = NameOf(m_samplers[j]);
      const std::string n = std::to_string(j);
      switch (m_target) {
        case TranslationTarget::Glsl450:
          // Bindings 0 and 1 belong to the constant blocks of the two stages, so the first sampler
          // gets 2.
          Write("layout (binding = " + std::to_string(j + 2) + ") uniform sampler2D " + name + ";\n");
          break;
        case TranslationTarget::Hlsl40:
        case TranslationTarget::Pssl:
          // Model four separates the sampler state from the texture. Both get the same number, and
          // the suffix keeps their names apart.
          Write("SamplerState " + name + "_samp : register(s" + n + ");\n");
          Write("Texture2D " + name + " : register(t" + n + ");\n");
          break;
        case TranslationTarget::Hlsl30: Write("sampler " + name + " : register(s" + n + ");\n"); break;
        default: break;
      }
    }
    // Vulkan GLSL declares its inputs as globals, so there is no structure to open.
    if (Is(TranslationTarget::Glsl450)) return;
    if (m_flags.fragmentStage) {
      // Position comes first, as in VS_OUTPUT, so the pixel input begins with the same member as
      // the vertex output.
      Write("\nstruct PS_INPUT\n{\n  float4 Position ");
      if (m_flags.psslTarget) {
        Write(": S_POSITION");
      } else if (!m_flags.metalTarget) {
        Write(": SV_POSITION");
      }
      Write(";\n");
    } else {
      Write("\nstruct VS_INPUT\n{\n");
    }
  }

  void WriteInputs() {
    int location = 0;
    int counter = 0;
    for (TIntermSymbol* input : m_inputs) {
      const TType& type = input->getType();
      if (Is(TranslationTarget::Glsl450)) {
        Write("layout (location = " + std::to_string(location++) + ") in " + TypeName(type) + " " + NameOf(input));
      } else {
        if (m_flags.hlslFamily) Write("  ");
        if (Is(TranslationTarget::GlslEs100)) Write(m_flags.fragmentStage ? "varying " : "attribute ");
        // Metal pads a float3 to 16 bytes, while packed_float3 takes 12, as tightly laid out
        // vertex data needs. Scalars have no packed form. The prefix joins the type written next,
        // so a vec4 named color becomes packed_uchar4.
        if (m_flags.metalTarget && !m_flags.fragmentStage && type.getVectorSize() > 1) Write("packed_");
        // Colours arrive as four unsigned bytes.
        if (m_flags.modelFour && !m_flags.fragmentStage && Contains(input, "olor")) {
          Write(m_flags.metalTarget ? "uchar4" : "uint4");
        } else {
          Write(TypeName(type));
        }
        Write(" " + NameOf(input));
        // Metal has no HLSL-style semantics, so its members end after the name.
        if (m_flags.hlslFamily && !m_flags.metalTarget) {
          Write(" : " + GetHlslSemantic(*input, counter,
                                        FlagIf(m_flags.psslTarget, TSemanticFlags::Pssl) |
                                            FlagIf(m_flags.fragmentStage, TSemanticFlags::SecondPosition)));
        }
      }
      Write(";\n");
      m_traverser.AddName(NameOf(input), kNameInput);
    }
  }

  void WriteBetweenInputsAndOutputs() {
    if (Is(TranslationTarget::Glsl450)) {
      // Core GLSL 4.50 has no gl_FragColor, so the fragment stage declares an output of its own.
      if (m_flags.fragmentStage) Write("layout (location = 0) out vec4 uFragColor;\n");
      return;
    }
    Write("};\n");
    if (!m_flags.fragmentStage) {
      Write("struct VS_OUTPUT\n{\n  float4 Position ");
      if (m_flags.metalTarget) {
        Write("[[position]]");
      } else if (m_flags.psslTarget) {
        Write(": S_POSITION");
      } else {
        Write(": SV_POSITION");
      }
      Write(";\n");
    }
  }

  // Called for the vertex stage only. On the targets that use structures, the members land in
  // VS_OUTPUT behind the Position that WriteBetweenInputsAndOutputs has already written.
  void WriteOutputs() {
    int location = 0;
    int counter = 0;
    for (TIntermSymbol* output : m_outputs) {
      const TType& type = output->getType();
      if (Is(TranslationTarget::Glsl450)) {
        Write("layout (location = " + std::to_string(location++) + ") out " + TypeName(type) + " " + NameOf(output));
      } else {
        if (m_flags.hlslFamily) Write("  ");
        if (Is(TranslationTarget::GlslEs100)) Write("varying ");
        Write(TypeName(type) + " " + NameOf(output));
        if (m_flags.hlslFamily && !m_flags.metalTarget) {
          Write(" : " +
                GetHlslSemantic(*output, counter,
                                FlagIf(m_flags.psslTarget, TSemanticFlags::Pssl) | TSemanticFlags::SecondPosition));
        }
      }
      Write(";\n");
      m_traverser.AddName(NameOf(output), kNameOutput);
    }
    // Closes VS_OUTPUT. GLSL outputs are globals and have nothing to close.
    if (m_flags.hlslFamily && !Is(TranslationTarget::Glsl450)) Write("};\n");
    Write("\n");
  }

  THLSLTraverser& m_traverser;
  TShaderInfoSink& m_sink;
  TranslationTarget m_target;
  // A reference to the traverser's flags, not a copy: later changes to them show here too.
  const TTargetFlags& m_flags;
  std::vector<TIntermSymbol*> m_inputs;
  std::vector<TIntermSymbol*> m_outputs;
  std::vector<TIntermSymbol*> m_uniforms;
  std::vector<TIntermSymbol*> m_samplers;
  std::string m_layout;
  int m_uniformLines = 0;
};

// [SECTION] Entries and compilation

std::string MakeEntry(const std::string& tag, bool fragment, const std::string& layout, const std::string& payload) {
  // Both parts carry their length, so a reader can step over a payload that itself holds
  // semicolons or zero bytes. A vertex entry with tag "glsl;", layout "ab" and payload "xyz" reads
  // "glsl;vs;2;ab3;xyz".
  return tag + (fragment ? "ps;" : "vs;") + std::to_string(layout.size()) + ";" + layout +
         std::to_string(payload.size()) + ";" + payload;
}

std::string BlobText(TD3DBlob* blob) {
  const char* text = static_cast<const char*>(blob->GetBufferPointer());
  const size_t size = blob->GetBufferSize();
  // The text ends at the first zero byte or at the end of the blob, whichever comes first, so a
  // blob without a terminator is not read past its size. A null buffer gives an empty string.
  return text ? std::string(text, strnlen(text, size)) : std::string();
}

// Every occurrence, searching on after the inserted text.
void ReplaceAllOccurrences(std::string& text, const std::string& from, const std::string& to) {
  // The replacement may contain the search text, as "(input.position.x - 0.5)" does; searching
  // again from the same place would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string CompileWithD3D(TShaderInfoSink& sink, TranslationTarget target, const TTargetFlags& flags,
                           const std::string& layout) {
  // A copy, so the half-pixel correction reaches the compiler while the sink keeps the text as the
  // traverser wrote it.
  std::string text = sink.debug.c_str();
  if (target == TranslationTarget::Hlsl30) {
    // Direct3D 9 puts pixel centres half a pixel away from where GL does.
    ReplaceAllOccurrences(text, "input.position.x", "(input.position.x - 0.5)");
    ReplaceAllOccurrences(text, "input.position.y", "(input.position.y - 0.5)");
  }
  char profile[21];
  std::snprintf(profile, sizeof profile, "%s_%s", flags.fragmentStage ? "ps" : "vs", flags.modelFour ? "4_0" : "3_0");
  TD3DBlob* code = nullptr;
  TD3DBlob* errors = nullptr;
  const TD3DResult result =
      g_d3dCompile(text.data(), text.size(), "shader(tmp)", nullptr, nullptr, "main", profile,
                   kD3DCompileEnableStrictness | kD3DCompileOptimizationLevel3, 0, &code, &errors);
  if (errors) {
    // Warnings of a successful compile are dropped.
    if (result < 0) {
      const std::string message = BlobText(errors);
      sink.debug << message;
      PrintOut(message + "\n");
      // TranslateProgram hands this stream to its caller, so the message must be here as well as
      // in the debug text and on stdout.
      sink.info << message;
    }
    errors->Release();
  }
  if (code && result < 0) {
    // A failed compile that still hands out code is a failure all the same.
    code->Release();
    code = nullptr;
  }
  // The listing is an extra for the caller: if disassembling fails, the compiled code is still
  // returned.
  if (g_d3dDisassemble && code) {
    TD3DBlob* listing = nullptr;
    if (g_d3dDisassemble(code->GetBufferPointer(), code->GetBufferSize(),
                         kD3DDisasmEnableColorCode | kD3DDisasmEnableDefaultValuePrints, "", &listing) >= 0 &&
        listing) {
      sink.disassembly = BlobText(listing);
    }
    if (listing) listing->Release();
  }
  // An empty string is the failure signal that callers test for.
  if (!code) return {};
  // Built with an explicit length, because bytecode contains zero bytes that would cut a C string
  // short.
  std::string bytes(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
  code->Release();
  // The newline is added before MakeEntry measures the payload, so the recorded size is the code
  // size plus one.
  return MakeEntry(flags.modelFour ? "hlsl4;" : "hlsl3;", flags.fragmentStage, layout, bytes + "\n");
}

// Call only after PsslLibraryPresent has returned true; the library functions are used here
// without a check.
std::string CompileWithPssl(TShaderInfoSink& sink, const TTargetFlags& flags, const std::string& layout) {
  TPsslOptions options;
  // The library fills the options first and the settings follow; in the other order they could be
  // overwritten. The callback list below is handled the same way.
  g_psslInitializeOptions(&options, kPsslOptionsVersion);
  options.mainSourceFile = "main";
  options.targetProfile = flags.fragmentStage ? kPsslProfilePixel : kPsslProfileVertex;
  TPsslCallbackList callbacks;
  g_psslInitializeCallbackList(&callbacks, 0);
  callbacks.openFile = PsslOpenFileCallback;
  callbacks.releaseFile = PsslReleaseFileCallback;
  callbacks.fileTimes = PsslFileTimesCallback;

  // This string must stay alive and unchanged during the run, because the open-file callback hands
  // out a pointer into it.
  const std::string source = sink.debug.c_str();
  g_psslSource = source.c_str();
  g_psslSourceSize = static_cast<uint32_t>(source.size());
  const TPsslOutput* output = g_psslRun(&options, &callbacks);
  // Cleared as soon as the run ends, so the global does not keep pointing at a string that dies
  // with this function.
  g_psslSource = nullptr;
  g_psslSourceSize = 0;
  if (!output) {
    sink.info << "PSSL compiler returned no output\n";
    return {};
  }
  // Counts as failed only when there is no program and there are diagnostics. Diagnostics that
  // come with a program are dropped.
  if (output->programSize == 0 && output->diagnosticCount > 0) {
    for (int i = 0; i < output->diagnosticCount; ++i) {
      const TPsslDiagnostic& diagnostic = output->diagnostics[i];
      std::string prefix;
      // A diagnostic without a location simply lacks the number: " Error: text" instead of "12
      // Error: text".
      if (diagnostic.location) prefix = std::to_string(diagnostic.location->lineNumber);
      prefix += diagnostic.level == kPsslLevelError ? " Error:" : " Warning:";
      const std::string message = diagnostic.message ? diagnostic.message : "";
      sink.debug << prefix + " " + message + "\n";
      PrintOut(prefix + " " + message + "\n");
      // The caller's messages leave out the line number and the level, which go only to the debug
      // text and stdout.
      sink.info << message + "\n";
    }
    g_psslDestroyOutput(output);
    return {};
  }
  std::string program;
  if (output->programData && output->programSize > 0) {
    program.assign(reinterpret_cast<const char*>(output->programData), output->programSize);
  }
  // The program bytes belong to the output object, so it is destroyed only after they have been
  // copied.
  g_psslDestroyOutput(output);
  return MakeEntry("pssl;", flags.fragmentStage, layout, program + "\n");
}

// In a linked glslang tree the linker objects are the last child of the root sequence. If the root
// has another shape, the list is empty and the declarations come out without inputs, outputs and
// uniforms.
std::vector<TIntermSymbol*> LinkerObjectsOf(TIntermNode* root) {
  std::vector<TIntermSymbol*> objects;
  TIntermAggregate* sequence = root->getAsAggregate();
  if (!sequence || sequence->getSequence().empty()) return objects;
  TIntermAggregate* linker = sequence->getSequence().back()->getAsAggregate();
  if (!linker || linker->getOp() != EOpLinkerObjects) return objects;
  for (TIntermNode* child : linker->getSequence()) {
    if (TIntermSymbol* symbol = child->getAsSymbolNode()) objects.push_back(symbol);
  }
  return objects;
}

}  // namespace

// Both GLSL targets share one tag, so the tag alone does not tell them apart; the first line of
// the shader text does.
const char* TranslationTargetTag(TranslationTarget target) {
  switch (target) {
    case TranslationTarget::GlslEs100:
    case TranslationTarget::Glsl450: return "glsl;";
    case TranslationTarget::Hlsl30: return "hlsl3;";
    case TranslationTarget::Hlsl40: return "hlsl4;";
    case TranslationTarget::Pssl: return "pssl;";
    case TranslationTarget::Metal: return "metal;";
  }
  return "";
}

// [SECTION] OutputTranslatedShader

std::string OutputTranslatedShader(TIntermediate& intermediate, TShaderInfoSink& sink, TranslationTarget target,
                                   TTranslateFlags flags) {
  // An enum value cast from an arbitrary integer can lie outside the known targets, so it is
  // checked before the switches and flags rely on it.
  if (!IsTranslationTarget(static_cast<int>(target))) {
    LOG_ERR(u"Shader translation: unknown target %d", static_cast<int>(target));
    return {};
  }
  if (!FindCompilers()) return {};

  // Types and strings made while writing come from a pool of this call's own.
  TGlslangPoolScope pool;
  intermediate.output(sink, false);  // glslang's summary of the stage
  TIntermNode* root = intermediate.getTreeRoot();
  // Without the Tree flag the call ends here with an empty result, and the summary stays in the
  // sink.
  if (!HasFlag(flags, TTranslateFlags::Tree) || !root) return {};

  // glslang writes its summary to the debug stream. It has to go, because from here on that stream
  // is the shader source handed to the compiler.
  sink.debug.erase();
  const bool fragment = intermediate.getStage() == EShLangFragment;
  THLSLTraverser traverser(sink);
  traverser.SetRoot(root);
  // Flags and type words must be in place before the declarations are written, since both the
  // declaration text and the type names depend on the target.
  traverser.Flags() = TargetFlagsFor(target, fragment);
  SetTargetTypeWords(target);

  TDeclarationWriter declarations(traverser, sink, target, LinkerObjectsOf(root));
  declarations.WriteAll(intermediate.getRequestedExtensions());
  const std::string layout = declarations.Layout();

  traverser.AddName("gl_Position", kNameBuiltinOutput);
  traverser.AddName("gl_FragColor", kNameBuiltinOutput);
  traverser.AddName("cg_FragColor", kNameBuiltinOutput);
  // The declarations of this target share the block and sampler code of the HLSL family, but its
  // bodies are GLSL. The flags may therefore be cleared only after WriteAll and before the
  // traversal. Clearing them also steers the result past CompileWithD3D to the GLSL entry at the
  // end.
  if (target == TranslationTarget::Glsl450) {
    traverser.Flags().hlslFamily = false;
    traverser.Flags().modelFour = false;
  }
  // Appends the function bodies to the declarations already in the debug stream.
  root->traverse(&traverser);

  // Without the Compile flag the caller gets the bare shader text, with no tag, layout or lengths
  // around it.
  if (!HasFlag(flags, TTranslateFlags::Compile)) return sink.debug.c_str();
  const TTargetFlags& bodyFlags = traverser.Flags();
  if (target == TranslationTarget::Pssl && PsslLibraryPresent()) return CompileWithPssl(sink, bodyFlags, layout);
  // Tested before hlslFamily, because Metal uses that family's declaration code too and would
  // otherwise be sent to the D3D compiler.
  if (target == TranslationTarget::Metal) return MakeEntry("metal;", fragment, layout, sink.debug.c_str());
  if (bodyFlags.hlslFamily) return CompileWithD3D(sink, target, bodyFlags, layout);
  return MakeEntry("glsl;", fragment, layout, sink.debug.c_str());
}
