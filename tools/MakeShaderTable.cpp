// Host program of the build: reads graphicslib/shaders/manifest.txt and the
// GLSL sources it names, checks that each stage declares exactly the inputs
// and constants the manifest lists, translates each program's stages with
// the shader cross-compiler into its CSBIN text and emits kBuiltinShaderTable
// with the texts zlib-compressed, in manifest order.
//
// Per stage the text holds "glsl" (the GLSL ES 1.00 translation), "hlsl3"
// and "hlsl4" (HLSL 3.0 and 4.0, compiled by the player's compiler module)
// and "pssl" (the PSSL translation as text, in the entry form of compiled
// code: the text and a line feed). Programs whose names begin with "3d_"
// list the pixel stage first.
//
// Usage: MakeShaderTable <manifest> <output.cpp>
//
// Manifest: blocks of lines, "#" starts a comment.
//   shader <name>                 a new program (table order)
//   vs <file> / ps <file>         its stage sources, relative to the manifest
//   in <name> <components> <componentBytes> <semantic>   one vertex input,
//       as the "hlsl4" vertex layout names it
//   vc <constants...> / pc <constants...>   the stage's constants as layouts
//       name them: "_t_" + sampler, "name[N]" for arrays, and
//       "name[N]{member,...}" for an array of structures
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "graphicslib/crosscompiler/D3DCompilerModule.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"
#include "graphicslib/crosscompiler/platform/PsslCompilerApi.h"

namespace {

constexpr int kExpectedShaders = 54;

struct TInput {
  std::string name;
  int components = 0;
  int componentBytes = 0;
  std::string semantic;
};

struct TProgram {
  std::string name;
  std::string vertexFile;
  std::string pixelFile;
  std::vector<TInput> inputs;
  std::vector<std::string> vertexConstants;
  std::vector<std::string> pixelConstants;
};

bool Fail(const std::string& message) {
  std::cerr << "MakeShaderTable: " << message << "\n";
  return false;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Identifiers, numbers and single punctuation characters of a stage, with
// comments and preprocessor lines left out.
std::vector<std::string> Tokenise(const std::string& s) {
  std::vector<std::string> tokens;
  bool lineStart = true;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (lineStart && c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      lineStart = false;
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '.')) ++j;
      tokens.push_back(s.substr(i, j - i));
      i = j;
    } else {
      lineStart = false;
      tokens.push_back(std::string(1, c));
      ++i;
    }
  }
  return tokens;
}

struct TDeclared {
  std::vector<std::pair<std::string, std::string>> attributes;  // type, name
  std::set<std::string> constants;                              // in manifest form
};

bool IsPrecision(const std::string& t) { return t == "lowp" || t == "mediump" || t == "highp"; }

TDeclared ScanStage(const std::string& source) {
  const std::vector<std::string> t = Tokenise(source);
  std::map<std::string, std::vector<std::string>> structs;
  TDeclared declared;
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == "{") {
      ++depth;
    } else if (t[i] == "}") {
      --depth;
    } else if (depth == 0 && t[i] == "struct" && i + 2 < t.size() && t[i + 2] == "{") {
      std::vector<std::string>& members = structs[t[i + 1]];
      size_t j = i + 3;
      while (j < t.size() && t[j] != "}") {
        while (j < t.size() && IsPrecision(t[j])) ++j;
        j += 1;  // the member type
        for (; j < t.size() && t[j] != ";"; ++j) {
          if (t[j] != ",") members.push_back(t[j]);
        }
        ++j;
      }
      i = j;
    } else if (depth == 0 && (t[i] == "attribute" || t[i] == "uniform")) {
      const bool attribute = t[i] == "attribute";
      size_t j = i + 1;
      while (j < t.size() && IsPrecision(t[j])) ++j;
      if (j >= t.size()) break;
      const std::string type = t[j++];
      while (j < t.size() && t[j] != ";") {
        if (t[j] == ",") {
          ++j;
          continue;
        }
        std::string name = t[j++];
        std::string count;
        if (j + 2 < t.size() && t[j] == "[" && t[j + 2] == "]") {
          count = t[j + 1];
          j += 3;
        }
        if (attribute) {
          declared.attributes.emplace_back(type, name);
          continue;
        }
        if (type.rfind("sampler", 0) == 0) name = "_t_" + name;
        if (!count.empty()) name += "[" + count + "]";
        if (auto s = structs.find(type); s != structs.end()) {
          name += "{";
          for (size_t m = 0; m < s->second.size(); ++m) name += (m ? "," : "") + s->second[m];
          name += "}";
        }
        declared.constants.insert(name);
      }
      i = j;
    }
  }
  return declared;
}

int TypeComponents(const std::string& type) {
  if (type == "float") return 1;
  if (type == "vec2") return 2;
  if (type == "vec3") return 3;
  if (type == "vec4") return 4;
  return -1;
}

bool CheckStage(const TProgram& p, const std::string& stage, const std::string& source,
                const std::vector<std::string>& constants, bool vertex) {
  const TDeclared declared = ScanStage(source);
  const std::set<std::string> wanted(constants.begin(), constants.end());
  for (const std::string& name : wanted) {
    if (!declared.constants.count(name)) return Fail(p.name + " " + stage + ": does not declare " + name);
  }
  for (const std::string& name : declared.constants) {
    if (!wanted.count(name)) return Fail(p.name + " " + stage + ": declares " + name + ", not in the manifest");
  }
  if (!vertex) return declared.attributes.empty() || Fail(p.name + ": the pixel stage declares attributes");
  if (declared.attributes.size() != p.inputs.size()) return Fail(p.name + ": the inputs differ from the manifest");
  for (size_t i = 0; i < p.inputs.size(); ++i) {
    const auto& [type, name] = declared.attributes[i];
    if (name != p.inputs[i].name || TypeComponents(type) != p.inputs[i].components) {
      return Fail(p.name + ": input " + std::to_string(i) + " is " + type + " " + name + ", the manifest says " +
                  p.inputs[i].name);
    }
  }
  return true;
}

// [SECTION] The PSSL texts
// The set carries PSSL as text. A module under the PSSL compiler's name whose
// "program" is the text it is served makes the cross-compiler write that
// text in the entry form of compiled code.
struct TPsslTextOutput : TPsslOutput {
  std::string text;
};

const TPsslOutput* PsslTextRun(const TPsslOptions* options, const TPsslCallbackList* callbacks) {
  auto* output = new TPsslTextOutput;
  const TPsslSourceFile* file = callbacks->openFile(options->mainSourceFile, nullptr, options, callbacks->user, nullptr);
  if (file) {
    output->text.assign(file->text, file->size);
    callbacks->releaseFile(file, options, callbacks->user);
  }
  output->programData = reinterpret_cast<const uint8_t*>(output->text.data());
  output->programSize = static_cast<uint32_t>(output->text.size());
  return output;
}

uint32_t PsslTextDestroyOutput(const TPsslOutput* output) {
  delete static_cast<const TPsslTextOutput*>(output);
  return 0;
}

uint32_t PsslTextInitializeOptions(TPsslOptions* options, uint32_t version) {
  *options = TPsslOptions();
  options->optionsVersion = version;
  return 0;
}

uint32_t PsslTextInitializeCallbackList(TPsslCallbackList* callbacks, int32_t) {
  *callbacks = TPsslCallbackList();
  return 0;
}

void RegisterCompilerModules() {
  RegisterD3DCompilerModule();
  RegisterInProcessLibrary(
      kPsslCompilerLibrary,
      {{kPsslRunName, reinterpret_cast<TLibraryFunction>(&PsslTextRun)},
       {kPsslDestroyOutputName, reinterpret_cast<TLibraryFunction>(&PsslTextDestroyOutput)},
       {kPsslInitializeOptionsName, reinterpret_cast<TLibraryFunction>(&PsslTextInitializeOptions)},
       {kPsslInitializeCallbackListName, reinterpret_cast<TLibraryFunction>(&PsslTextInitializeCallbackList)}});
}

// [SECTION] Translation
struct TEntryLanguage {
  TranslationTarget target;
  const char* name;
};
constexpr TEntryLanguage kEntryLanguages[] = {{TranslationTarget::GlslEs100, "glsl"},
                                              {TranslationTarget::Hlsl30, "hlsl3"},
                                              {TranslationTarget::Hlsl40, "hlsl4"},
                                              {TranslationTarget::Pssl, "pssl"}};

// Appends the four entries of one stage.
bool AppendStageEntries(std::string& csbin, const TProgram& p, glslang::TIntermediate& stage, bool vertex) {
  for (const TEntryLanguage& language : kEntryLanguages) {
    TShaderInfoSink sink;
    const std::string entry =
        OutputTranslatedShader(stage, sink, language.target, TTranslateFlags::Tree | TTranslateFlags::Compile);
    if (entry.empty()) {
      return Fail(p.name + (vertex ? " vs " : " ps ") + language.name + ": " + sink.info.c_str() + "\n" +
                  sink.debug.c_str());
    }
    csbin += entry;
  }
  return true;
}

// The "hlsl4" vertex layout starts with the input records; they are the
// manifest's inputs.
bool CheckInputRecords(const TProgram& p, glslang::TIntermediate& vertex) {
  std::string wanted;
  for (const TInput& input : p.inputs) {
    wanted += input.name + ";" + std::to_string(input.components) + ";" + std::to_string(input.componentBytes) +
              ";" + input.semantic + ";";
  }
  TShaderInfoSink sink;
  const std::string entry =
      OutputTranslatedShader(vertex, sink, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  // "hlsl4;vs;" L ";" then the layout, whose inputs end at its "#".
  const size_t lengthEnd = entry.find(';', 9);
  const size_t hash = entry.find('#', lengthEnd);
  if (lengthEnd == std::string::npos || hash == std::string::npos) return Fail(p.name + ": no hlsl4 vertex layout");
  const std::string inputs = entry.substr(lengthEnd + 1, hash - lengthEnd - 1);
  return inputs == wanted || Fail(p.name + ": the hlsl4 inputs are " + inputs + ", the manifest says " + wanted);
}

bool ReadManifest(const std::string& path, std::vector<TProgram>& programs) {
  std::ifstream in(path);
  if (!in) return Fail("cannot read " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (key == "shader") {
      programs.emplace_back();
      words >> programs.back().name;
      continue;
    }
    if (programs.empty()) return Fail(where + "no shader line before " + key);
    TProgram& p = programs.back();
    if (key == "vs") {
      words >> p.vertexFile;
    } else if (key == "ps") {
      words >> p.pixelFile;
    } else if (key == "in") {
      TInput input;
      if (!(words >> input.name >> input.components >> input.componentBytes >> input.semantic)) {
        return Fail(where + "an input needs a name, components, component bytes and a semantic");
      }
      p.inputs.push_back(input);
    } else if (key == "vc" || key == "pc") {
      for (std::string c; words >> c;) (key == "vc" ? p.vertexConstants : p.pixelConstants).push_back(c);
    } else {
      return Fail(where + "unknown key " + key);
    }
  }
  return true;
}

void WriteBytes(std::ostream& out, const std::vector<unsigned char>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 20 == 0 ? "\n    " : " ") << int(bytes[i]) << ",";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: MakeShaderTable <manifest> <output.cpp>\n";
    return 2;
  }
  SetLogLevel(LOG_ERROR);
  RegisterCompilerModules();
  const std::string manifest = argv[1];
  const std::string folder = manifest.substr(0, manifest.find_last_of('/') + 1);
  std::vector<TProgram> programs;
  if (!ReadManifest(manifest, programs)) return 1;
  if (int(programs.size()) != kExpectedShaders) {
    Fail("the manifest lists " + std::to_string(programs.size()) + " shaders, the table holds " +
         std::to_string(kExpectedShaders));
    return 1;
  }
  std::ostringstream out;
  out << "// Generated by tools/MakeShaderTable.cpp from graphicslib/shaders/manifest.txt: do not edit.\n"
      << "#include \"graphicslib/BuiltinShaders.h\"\n\nnamespace {\n";
  std::ostringstream table;
  for (size_t i = 0; i < programs.size(); ++i) {
    const TProgram& p = programs[i];
    std::string vertex, pixel;
    if (!ReadFile(folder + p.vertexFile, vertex)) return Fail("cannot read " + folder + p.vertexFile), 1;
    if (!ReadFile(folder + p.pixelFile, pixel)) return Fail("cannot read " + folder + p.pixelFile), 1;
    if (!CheckStage(p, "vs", vertex, p.vertexConstants, true)) return 1;
    if (!CheckStage(p, "ps", pixel, p.pixelConstants, false)) return 1;
    TGlslProgram linked;
    if (!linked.AddStage(EShLangVertex, vertex) || !linked.AddStage(EShLangFragment, pixel) || !linked.Link()) {
      return Fail(p.name + ": " + linked.InfoLog()), 1;
    }
    glslang::TIntermediate& vertexStage = *linked.Intermediate(EShLangVertex);
    glslang::TIntermediate& pixelStage = *linked.Intermediate(EShLangFragment);
    if (!CheckInputRecords(p, vertexStage)) return 1;
    std::string csbin = "CSBIN\n";
    const bool pixelFirst = p.name.rfind("3d_", 0) == 0;
    if (!AppendStageEntries(csbin, p, pixelFirst ? pixelStage : vertexStage, !pixelFirst)) return 1;
    if (!AppendStageEntries(csbin, p, pixelFirst ? vertexStage : pixelStage, pixelFirst)) return 1;
    uLongf room = compressBound(uLong(csbin.size()));
    std::vector<unsigned char> packed(room);
    if (compress2(packed.data(), &room, reinterpret_cast<const Bytef*>(csbin.data()), uLong(csbin.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
      Fail("cannot compress " + p.name);
      return 1;
    }
    packed.resize(room);
    out << "\n// " << p.name << "\nconst uint8_t kShader" << i << "[] = {";
    WriteBytes(out, packed);
    out << "\n};\n";
    table << "    {\"" << p.name << "\", kShader" << i << ", " << csbin.size() << ", " << packed.size() << "},\n";
  }
  out << "\n}  // namespace\n\nconst TBuiltinShader kBuiltinShaderTable[kBuiltinShaderCount] = {\n"
      << table.str() << "};\n";
  // Written only when it changed, so an unchanged table is not rebuilt.
  std::string previous;
  if (ReadFile(argv[2], previous) && previous == out.str()) return 0;
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
