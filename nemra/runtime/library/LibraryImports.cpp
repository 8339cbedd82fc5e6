// The library's named imports and its natives entered in the override table
// (see the header).

#include "nemra/runtime/library/LibraryImports.h"

#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/runtime/bindings/NativeOverrides.h"
#include "nemra/runtime/library/DateNatives.h"
#include "nemra/runtime/library/FileNatives.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/JsonNatives.h"
#include "nemra/runtime/library/NumericNatives.h"
#include "nemra/runtime/library/RegexNatives.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/library/StringNatives.h"

namespace {

template <class F>
void* Native(F* function) {
  return OverrideNative(function);
}

const TNativeOverrideEntry kMethods[] = {
    {"mat4", "Ortho", 0, Native(&Mat4Ortho)},
    {"Regex", "Init", 0, Native(&RegexInit)},
    {"Regex", "Match", 0, Native(&RegexMatch)},
    {"Regex", "BeforeMatch", 0, Native(&RegexBeforeMatch)},
    {"Regex", "AfterMatch", 0, Native(&RegexAfterMatch)},
    {"Regex", "Group", 0, Native(&RegexGroup)},
    {"Regex", "BeforeMatchText", 0, Native(&RegexBeforeMatchText)},
    {"Regex", "AfterMatchText", 0, Native(&RegexAfterMatchText)},
    {"Regex", "GroupText", 0, Native(&RegexGroupText)},
    {"Regex", "MatchAll", 0, Native(&RegexMatchAll)},
    {"Regex", "Replace", 0, Native(&RegexReplace)},
    {"Regex", "Map", 0, Native(&RegexMap)},
    {"Regex", "Split", 0, Native(&RegexSplit)},
    {"Directory", "Create", 0, Native(&DirectoryCreate)},
    {"Directory", "GetFiles", 0, Native(&DirectoryGetFiles)},
    {"Directory", "GetDirectories", 0, Native(&DirectoryGetDirectories)},
    {"Directory", "Exists", 0, Native(&DirectoryExistsNative)},
    {"Directory", "Delete", 0, Native(&DirectoryDelete)},
    {"Directory", "Rename", 0, Native(&DirectoryRename)},
    {"File", "OpenRead", 0, Native(&FileOpenRead)},
    {"File", "OpenWrite", 0, Native(&FileOpenWrite)},
    {"File", "OpenAppend", 0, Native(&FileOpenAppend)},
    {"File", "ReadAllText", 0, Native(&FileReadAllText)},
    {"File", "WriteAllText", 0, Native(&FileWriteAllText)},
    {"File", "AppendAllText", 0, Native(&FileAppendAllText)},
    {"File", "Exists", 0, Native(&FileExistsNative)},
    {"File", "Delete", 0, Native(&FileDelete)},
    {"File", "Rename", 0, Native(&FileRename)},
    {"File", "GetCreationTime", 0, Native(&FileGetCreationTime)},
    {"File", "GetLastAccessTime", 0, Native(&FileGetLastAccessTime)},
    {"File", "GetLastWriteTime", 0, Native(&FileGetLastWriteTime)},
    {"File", "Close", 0, Native(&FileClose)},
    {"File", "Write", 0, Native(&FileWrite)},
    {"File", "Read", 0, Native(&FileRead)},
    {"File", "Seek", 0, Native(&FileSeek)},
    {"File", "Seek", 1, Native(&FileSeekFrom)},
    {"Shader", "Compile", 0, Native(&ShaderCompileText)},
    {"Shader", "Compile", 1, Native(&ShaderCompileObject)},
    {"Framebuffer", "Bind", 0, Native(&FramebufferBind)},
    {"Framebuffer", "Read", 0, Native(&FramebufferRead)},
    {"Buffer", "Bind", 0, Native(&BufferBind)},
    {"Buffer", "Update", 0, Native(&BufferUpdateFloats)},
    {"Buffer", "Update", 1, Native(&BufferUpdateInts)},
    {"Tween", "Eval", 0, Native(&TweenEval)},
    {"Picture", "Draw", 0, Native(&PictureDraw)},
    {"Picture", "Draw", 1, Native(&PictureDrawMat3)},
    {"Picture", "Draw", 2, Native(&PictureDrawMat4)},
    {"Graphics", "LoadFromFile", 0, Native(&GraphicsLoadFromFile)},
    {"Graphics", "DrawLine", 0, Native(&GraphicsDrawLine)},
    {"Graphics", "SetBlendMode", 0, Native(&GraphicsSetBlendMode)},
    {"Graphics", "Noise", 0, Native(&GraphicsNoise1)},
    {"Graphics", "Noise", 1, Native(&GraphicsNoise2)},
    {"JsonDocument", "Len", 0, Native(&JsonDocumentLen)},
    {"JsonDocument", "IndexInt", 0, Native(&JsonDocumentIndexInt)},
    {"JsonDocument", "GetString", 0, Native(&JsonDocumentGetString)},
    {"JsonDocument", "GetInt", 0, Native(&JsonDocumentGetInt)},
    {"Json", "Parse", 0, Native(&JsonParse)},
    {"Json", "Serialize", 0, Native(&JsonSerialize)},
    {"Json", "Deserialize", 0, Native(&JsonDeserialize)},
    {"DynLib", "Load", 0, Native(&DynLibLoad)},
    {"DynLib", "GetSymbol", 0, Native(&DynLibGetSymbol)},
    {"string", "Init", 0, Native(&StringInitCharArray)},
    {"string", "Init", 1, Native(&StringInitPointer)},
    {"string", "ToCharArray", 0, Native(&StringToCharArray)},
    {"string", "Trim", 0, Native(&StringTrim)},
    {"string", "Split", 0, Native(&StringSplit)},
    {"string", "Join", 0, Native(&StringJoin)},
    {"string", "Join", 1, Native(&StringJoinChars)},
    {"wstring", "Init", 0, Native(&WStringInitCharArray)},
    {"wstring", "ToCharArray", 0, Native(&WStringToCharArray)},
    {"wstring", "Trim", 0, Native(&WStringTrimInPlace)},
    {"wstring", "Split", 0, Native(&WStringSplit)},
    {"wstring", "Join", 0, Native(&WStringJoin)},
    {"wstring", "Join", 1, Native(&WStringJoinChars)},
    {"range", "ToArray", 0, Native(&RangeToArray)},
    {"range", "Shuffled", 0, Native(&RangeShuffled)},
    {"DateTime", "Init", 0, Native(&DateTimeInit)},
    {"DateTime", "Init", 1, Native(&DateTimeInitDate)},
    {"DateTime", "Init", 2, Native(&DateTimeInitFull)},
    {"DateTime", "Parse", 0, Native(&DateTimeParse)},
    {"DateTime", "Parse", 1, Native(&DateTimeParseFormat)},
    {"DateTime", "TryParse", 0, Native(&DateTimeTryParse)},
    {"DateTime", "Diff", 0, Native(&DateTimeDiff)},
};

const TPropertyOverrideEntry kProperties[] = {
    {"File", "Length", Native(&FileLength), nullptr},
    {"File", "Position", Native(&FilePosition), nullptr},
    {"File", "IsOpened", Native(&FileIsOpened), nullptr},
    {"string", "Trimmed", Native(&StringTrimmed), nullptr},
    {"wstring", "Trimmed", Native(&WStringTrimmed), nullptr},
    {"DateTime", "CurrentMilliseconds", Native(&DateTimeCurrentMilliseconds), nullptr},
    {"Picture", "Size", Native(&PictureGetSize), nullptr},
    {"Picture", "Position", Native(&PictureGetPosition), Native(&PictureSetPosition)},
    {"Graphics", "EnableCulling", Native(&GraphicsGetEnableCulling), Native(&GraphicsSetEnableCulling)},
    {"Movie", "Loop", Native(&MovieGetLoop), Native(&MovieSetLoop)},
    {"Movie", "Blend", Native(&MovieGetBlend), Native(&MovieSetBlend)},
    {"Movie", "Color", Native(&MovieGetColor), Native(&MovieSetColor)},
    {"Movie", "Callback", Native(&MovieGetCallback), Native(&MovieSetCallback)},
};

}  // namespace

void RegisterLibraryImports() { RegisterNativeImport("ArrayRange", reinterpret_cast<void*>(&ArrayRange)); }

bool EnterLibraryNatives() { return EnterNativeOverrides(kMethods, kProperties); }
