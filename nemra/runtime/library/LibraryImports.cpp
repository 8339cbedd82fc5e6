// The library's named imports and its natives entered in the override table
// (see the header).

#include "nemra/runtime/library/LibraryImports.h"

#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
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

const TNativeOverrideEntry kMethods[] = {
    {"mat4", "Ortho", 0, OverrideNative(&Mat4Ortho)},
    {"Regex", "Init", 0, OverrideNative(&RegexInit)},
    {"Regex", "Match", 0, OverrideNative(&RegexMatch)},
    {"Regex", "BeforeMatch", 0, OverrideNative(&RegexBeforeMatch)},
    {"Regex", "AfterMatch", 0, OverrideNative(&RegexAfterMatch)},
    {"Regex", "Group", 0, OverrideNative(&RegexGroup)},
    {"Regex", "BeforeMatchText", 0, OverrideNative(&RegexBeforeMatchText)},
    {"Regex", "AfterMatchText", 0, OverrideNative(&RegexAfterMatchText)},
    {"Regex", "GroupText", 0, OverrideNative(&RegexGroupText)},
    {"Regex", "MatchAll", 0, OverrideNative(&RegexMatchAll)},
    {"Regex", "Replace", 0, OverrideNative(&RegexReplace)},
    {"Regex", "Map", 0, OverrideNative(&RegexMap)},
    {"Regex", "Split", 0, OverrideNative(&RegexSplit)},
    {"Directory", "Create", 0, OverrideNative(&DirectoryCreate)},
    {"Directory", "GetFiles", 0, OverrideNative(&DirectoryGetFiles)},
    {"Directory", "GetDirectories", 0, OverrideNative(&DirectoryGetDirectories)},
    {"Directory", "Exists", 0, OverrideNative(&DirectoryExistsNative)},
    {"Directory", "Delete", 0, OverrideNative(&DirectoryDelete)},
    {"Directory", "Rename", 0, OverrideNative(&DirectoryRename)},
    {"File", "OpenRead", 0, OverrideNative(&FileOpenRead)},
    {"File", "OpenWrite", 0, OverrideNative(&FileOpenWrite)},
    {"File", "OpenAppend", 0, OverrideNative(&FileOpenAppend)},
    {"File", "ReadAllText", 0, OverrideNative(&FileReadAllText)},
    {"File", "WriteAllText", 0, OverrideNative(&FileWriteAllText)},
    {"File", "AppendAllText", 0, OverrideNative(&FileAppendAllText)},
    {"File", "Exists", 0, OverrideNative(&FileExistsNative)},
    {"File", "Delete", 0, OverrideNative(&FileDelete)},
    {"File", "Rename", 0, OverrideNative(&FileRename)},
    {"File", "GetCreationTime", 0, OverrideNative(&FileGetCreationTime)},
    {"File", "GetLastAccessTime", 0, OverrideNative(&FileGetLastAccessTime)},
    {"File", "GetLastWriteTime", 0, OverrideNative(&FileGetLastWriteTime)},
    {"File", "Close", 0, OverrideNative(&FileClose)},
    {"File", "Write", 0, OverrideNative(&FileWrite)},
    {"File", "Read", 0, OverrideNative(&FileRead)},
    {"File", "Seek", 0, OverrideNative(&FileSeek)},
    {"File", "Seek", 1, OverrideNative(&FileSeekFrom)},
    {"Shader", "Compile", 0, OverrideNative(&ShaderCompileText)},
    {"Shader", "Compile", 1, OverrideNative(&ShaderCompileObject)},
    {"Framebuffer", "Bind", 0, OverrideNative(&FramebufferBind)},
    {"Framebuffer", "Read", 0, OverrideNative(&FramebufferRead)},
    {"Buffer", "Bind", 0, OverrideNative(&BufferBind)},
    {"Buffer", "Update", 0, OverrideNative(&BufferUpdateFloats)},
    {"Buffer", "Update", 1, OverrideNative(&BufferUpdateInts)},
    {"Tween", "Eval", 0, OverrideNative(&TweenEval)},
    {"Picture", "Draw", 0, OverrideNative(&PictureDraw)},
    {"Picture", "Draw", 1, OverrideNative(&PictureDrawMat3)},
    {"Picture", "Draw", 2, OverrideNative(&PictureDrawMat4)},
    {"Graphics", "LoadFromFile", 0, OverrideNative(&GraphicsLoadFromFile)},
    {"Graphics", "DrawLine", 0, OverrideNative(&GraphicsDrawLine)},
    {"Graphics", "SetBlendMode", 0, OverrideNative(&GraphicsSetBlendMode)},
    {"Graphics", "Noise", 0, OverrideNative(&GraphicsNoise1)},
    {"Graphics", "Noise", 1, OverrideNative(&GraphicsNoise2)},
    {"JsonDocument", "Len", 0, OverrideNative(&JsonDocumentLen)},
    {"JsonDocument", "IndexInt", 0, OverrideNative(&JsonDocumentIndexInt)},
    {"JsonDocument", "GetString", 0, OverrideNative(&JsonDocumentGetString)},
    {"JsonDocument", "GetInt", 0, OverrideNative(&JsonDocumentGetInt)},
    {"Json", "Parse", 0, OverrideNative(&JsonParse)},
    {"Json", "Serialize", 0, OverrideNative(&JsonSerialize)},
    {"Json", "Deserialize", 0, OverrideNative(&JsonDeserialize)},
    {"DynLib", "Load", 0, OverrideNative(&DynLibLoad)},
    {"DynLib", "GetSymbol", 0, OverrideNative(&DynLibGetSymbol)},
    {"string", "Init", 1, OverrideNative(&StringInitCharArray)},
    {"string", "Init", 2, OverrideNative(&StringInitPointer)},
    {"string", "ToCharArray", 0, OverrideNative(&StringToCharArray)},
    {"string", "Trim", 0, OverrideNative(&StringTrim)},
    {"string", "Split", 0, OverrideNative(&StringSplit)},
    {"string", "Join", 0, OverrideNative(&StringJoin)},
    {"string", "Join", 1, OverrideNative(&StringJoinChars)},
    {"wstring", "Init", 2, OverrideNative(&WStringInitCharArray)},
    {"wstring", "ToCharArray", 0, OverrideNative(&WStringToCharArray)},
    {"wstring", "Trim", 0, OverrideNative(&WStringTrimInPlace)},
    {"wstring", "Split", 0, OverrideNative(&WStringSplit)},
    {"wstring", "Join", 0, OverrideNative(&WStringJoin)},
    {"wstring", "Join", 1, OverrideNative(&WStringJoinChars)},
    {"range", "ToArray", 0, OverrideNative(&RangeToArray)},
    {"range", "Shuffled", 0, OverrideNative(&RangeShuffled)},
    {"DateTime", "Init", 0, OverrideNative(&DateTimeInit)},
    {"DateTime", "Init", 1, OverrideNative(&DateTimeInitDate)},
    {"DateTime", "Init", 2, OverrideNative(&DateTimeInitFull)},
    {"DateTime", "Parse", 0, OverrideNative(&DateTimeParse)},
    {"DateTime", "Parse", 1, OverrideNative(&DateTimeParseFormat)},
    {"DateTime", "TryParse", 0, OverrideNative(&DateTimeTryParse)},
    {"DateTime", "Diff", 0, OverrideNative(&DateTimeDiff)},
};

const TPropertyOverrideEntry kProperties[] = {
    {"File", "Length", OverrideNative(&FileLength), nullptr},
    {"File", "Position", OverrideNative(&FilePosition), nullptr},
    {"File", "IsOpened", OverrideNative(&FileIsOpened), nullptr},
    {"string", "Trimmed", OverrideNative(&StringTrimmed), nullptr},
    {"wstring", "Trimmed", OverrideNative(&WStringTrimmed), nullptr},
    {"DateTime", "CurrentMilliseconds", OverrideNative(&DateTimeCurrentMilliseconds), nullptr},
    {"Picture", "Size", OverrideNative(&PictureGetSize), nullptr},
    {"Picture", "Position", OverrideNative(&PictureGetPosition), OverrideNative(&PictureSetPosition)},
    {"Graphics", "EnableCulling", OverrideNative(&GraphicsGetEnableCulling), OverrideNative(&GraphicsSetEnableCulling)},
    {"Movie", "Loop", OverrideNative(&MovieGetLoop), OverrideNative(&MovieSetLoop)},
    {"Movie", "Blend", OverrideNative(&MovieGetBlend), OverrideNative(&MovieSetBlend)},
    {"Movie", "Color", OverrideNative(&MovieGetColor), OverrideNative(&MovieSetColor)},
    {"Movie", "Callback", OverrideNative(&MovieGetCallback), OverrideNative(&MovieSetCallback)},
};

}  // namespace

void RegisterLibraryImports() {
  RegisterNativeImport("ArrayRange", reinterpret_cast<void*>(&ArrayRange));
  // The string routines generated code calls by name: an empty string (a
  // "" literal, a string made without a value) and the append of "+=".
  RegisterNativeImport("string::Init", reinterpret_cast<void*>(&StringInit));
  RegisterNativeImport("string::AddAssign", reinterpret_cast<void*>(&StringAddAssign));
  RegisterNativeImport("wstring::Init", reinterpret_cast<void*>(&WStringInitEmpty));
  RegisterNativeImport("wstring::AddAssign", reinterpret_cast<void*>(&WStringAddAssignWide));
}

bool EnterLibraryNatives() { return EnterNativeOverrides(kMethods, kProperties); }
