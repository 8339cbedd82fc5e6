// Our declarations of the PlayStation 4 shader compiler library
// ("libSceShaderWavePsslc.dll") as the cross-compiler uses it: its four entry
// points under their exact exported names, the options and callback records
// and the output it returns. Only the fields the call site reads or sets are
// declared; a module that answers for the library uses these records.
#pragma once

#include <cstdint>

constexpr const char16_t* kPsslCompilerLibrary = u"libSceShaderWavePsslc.dll";
constexpr const char16_t* kPsslRunName =
    u"struct sce::Shader::Wave::Psslc::Output const * __ptr64 __cdecl sce::Shader::Wave::Psslc::run(struct "
    u"sce::Shader::Wave::Psslc::Options const * __ptr64,struct sce::Shader::Wave::Psslc::CallbackList const * "
    u"__ptr64)";
constexpr const char16_t* kPsslDestroyOutputName =
    u"unsigned int __cdecl sce::Shader::Wave::Psslc::destroyOutput(struct sce::Shader::Wave::Psslc::Output const * "
    u"__ptr64)";
constexpr const char16_t* kPsslInitializeOptionsName =
    u"unsigned int __cdecl sce::Shader::Wave::Psslc::initializeOptions(struct sce::Shader::Wave::Psslc::Options * "
    u"__ptr64,unsigned int)";
constexpr const char16_t* kPsslInitializeCallbackListName =
    u"unsigned int __cdecl sce::Shader::Wave::Psslc::initializeCallbackList(struct "
    u"sce::Shader::Wave::Psslc::CallbackList * __ptr64,enum sce::Shader::Wave::Psslc::CallbackDefaults)";

// The options version the call site asks for, and its two target profiles.
constexpr uint32_t kPsslOptionsVersion = 23;
constexpr int32_t kPsslProfileVertex = 0;
constexpr int32_t kPsslProfilePixel = 4;
// The diagnostic level of an error.
constexpr int32_t kPsslLevelError = 2;

struct TPsslOptions {
  const char* mainSourceFile = nullptr;  // the name the open callback serves
  int32_t targetProfile = 0;
  uint32_t optionsVersion = 0;
};

// One source file handed out by the open callback and given back to the
// release callback.
struct TPsslSourceFile {
  const char* fileName = nullptr;
  const char* text = nullptr;
  uint32_t size = 0;
};

struct TPsslSourceLocation {
  const TPsslSourceFile* file = nullptr;
  uint32_t lineNumber = 0;
  uint32_t columnNumber = 0;
};

using TPsslOpenFileCallback = TPsslSourceFile* (*)(const char* fileName, const TPsslSourceLocation* includedFrom,
                                                   const TPsslOptions* options, void* user, const char** reason);
using TPsslReleaseFileCallback = void (*)(const TPsslSourceFile* file, const TPsslOptions* options, void* user);
using TPsslFileTimesCallback = int32_t (*)(const TPsslSourceFile* file, const TPsslOptions* options, void* user,
                                           int64_t* lastAccessed, int64_t* lastModified);
using TPsslCallback = void (*)();

// Six callback slots: open a file, release a file, three the call site keeps
// at their defaults, and the file times.
struct TPsslCallbackList {
  TPsslOpenFileCallback openFile = nullptr;
  TPsslReleaseFileCallback releaseFile = nullptr;
  TPsslCallback locateFile = nullptr;
  TPsslCallback absolutePath = nullptr;
  TPsslCallback includeFolders = nullptr;
  TPsslFileTimesCallback fileTimes = nullptr;
  void* user = nullptr;
};

struct TPsslDiagnostic {
  int32_t level = 0;
  const TPsslSourceLocation* location = nullptr;  // may be null
  const char* message = nullptr;
};

struct TPsslOutput {
  const uint8_t* programData = nullptr;
  uint32_t programSize = 0;
  int32_t diagnosticCount = 0;
  const TPsslDiagnostic* diagnostics = nullptr;
};

using TPsslRunFunction = const TPsslOutput* (*)(const TPsslOptions* options, const TPsslCallbackList* callbacks);
using TPsslDestroyOutputFunction = uint32_t (*)(const TPsslOutput* output);
using TPsslInitializeOptionsFunction = uint32_t (*)(TPsslOptions* options, uint32_t version);
using TPsslInitializeCallbackListFunction = uint32_t (*)(TPsslCallbackList* callbacks, int32_t defaults);
