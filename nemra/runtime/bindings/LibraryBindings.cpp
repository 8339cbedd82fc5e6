// The records of the runtime library classes: Regex, Directory, File,
// Shader, Framebuffer, Buffer, Tween, Picture, the JSON classes and DynLib,
// naming the library's natives (nemra/runtime/library/). Graphics and
// Network, whose natives call the game, stand in nemra/engine/.

#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/library/DateNatives.h"
#include "nemra/runtime/library/FileNatives.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/JsonNatives.h"
#include "nemra/runtime/library/NumericNatives.h"
#include "nemra/runtime/library/RegexNatives.h"
#include "nemra/runtime/library/StringNatives.h"

namespace {
NR_PARAMS(kRegexInit, {"regex", kTypeString}, {"options", kTypeString});
NR_PARAMS(kRegexText, {"this", kTypeRegex}, {"text", kTypeString});
NR_PARAMS(kRegexThis, {"this", kTypeRegex});
NR_PARAMS(kRegexIndex, {"this", kTypeRegex}, {"index", kTypeInt});
NR_PARAMS(kRegexAll, {"this", kTypeRegex}, {"text", kTypeString}, {"callback", kTypeRegexCallback});
NR_PARAMS(kRegexReplace, {"this", kTypeRegex}, {"text", kTypeString}, {"replace", kTypeString});
NR_PARAMS(kRegexMap, {"this", kTypeRegex}, {"text", kTypeString}, {"replace", kTypeRegexMapper});
NR_PARAMS(kDir, {"dir", kTypeString});
NR_PARAMS(kFileName, {"file", kTypeString});
NR_PARAMS(kRename, {"file", kTypeString}, {"newName", kTypeString});
NR_PARAMS(kFileText, {"file", kTypeString}, {"text", kTypeString});
NR_PARAMS(kFileThis, {"this", kTypeFile});
NR_PARAMS(kFileWrite, {"this", kTypeFile}, {"data", kTypeString});
NR_PARAMS(kFileRead, {"this", kTypeFile}, {"data", kTypeString}, {"len", kTypeInt});
NR_PARAMS(kFileSeek, {"this", kTypeFile}, {"pos", kTypeInt});
NR_PARAMS(kFileSeekFrom, {"this", kTypeFile}, {"pos", kTypeInt}, {"from", kTypeInt});
NR_PARAMS(kShaderSource, {"s", kTypeString});
NR_PARAMS(kShaderThis, {"this", kTypeShader});
NR_PARAMS(kFramebufferThis, {"this", kTypeFramebuffer});
NR_PARAMS(kBufferThis, {"this", kTypeBuffer});
NR_PARAMS(kBufferFloats, {"this", kTypeBuffer}, {"data", kTypeFloatArray});
NR_PARAMS(kBufferInts, {"this", kTypeBuffer}, {"data", kTypeIntArray});
NR_PARAMS(kTweenEval, {"min", kTypeFloat}, {"max", kTypeFloat}, {"t", kTypeFloat}, {"ease", kTypeEase});
NR_PARAMS(kPictureDraw, {"this", kTypePicture}, {"alpha", kTypeFloat}, {"color", kTypeInt});
NR_PARAMS(kPictureDraw3, {"this", kTypePicture}, {"mat", kTypeMat3}, {"alpha", kTypeFloat}, {"color", kTypeInt});
NR_PARAMS(kPictureDraw4, {"this", kTypePicture}, {"mat", kTypeMat4}, {"alpha", kTypeFloat}, {"color", kTypeInt});
NR_PARAMS(kJsonText, {"json", kTypeString});
NR_PARAMS(kJsonObject, {"obj", kTypeScriptObject});
NR_PARAMS(kJsonDocThis, {"this", kTypeJsonDocument});
NR_PARAMS(kJsonDocIndex, {"this", kTypeJsonDocument}, {"index", kTypeInt});
NR_PARAMS(kJsonDocName, {"this", kTypeJsonDocument}, {"name", kTypeString});
NR_PARAMS(kDynLibLoad, {"path", kTypeString});
NR_PARAMS(kDynLibSymbol, {"this", kTypeDynLib}, {"name", kTypeString});
}  // namespace

constexpr NativeBinding kRegexMethods[] = {
    NR_STATIC("Init", &RegexInit, kTypeRegex, kRegexInit),
    NR_MEMBER("Match", &RegexMatch, kTypeBool, kRegexText),
    NR_MEMBER("BeforeMatch", &RegexBeforeMatch, kTypeRange, kRegexThis),
    NR_MEMBER("AfterMatch", &RegexAfterMatch, kTypeRange, kRegexThis),
    NR_MEMBER("Group", &RegexGroup, kTypeRange, kRegexIndex),
    NR_MEMBER("BeforeMatchText", &RegexBeforeMatchText, kTypeString, kRegexThis),
    NR_MEMBER("AfterMatchText", &RegexAfterMatchText, kTypeString, kRegexThis),
    NR_MEMBER("GroupText", &RegexGroupText, kTypeString, kRegexIndex),
    NR_MEMBER("MatchAll", &RegexMatchAll, kTypeVoid, kRegexAll),
    NR_MEMBER("Replace", &RegexReplace, kTypeString, kRegexReplace),
    NR_MEMBER("Map", &RegexMap, kTypeString, kRegexMap),
    NR_MEMBER("Split", &RegexSplit, kTypeStringArray, kRegexText),
    NR_END,
};

constexpr NativeBinding kDirectoryMethods[] = {
    NR_STATIC("Create", &DirectoryCreate, kTypeBool, kDir),
    NR_STATIC("GetFiles", &DirectoryGetFiles, kTypeStringArray, kDir),
    NR_STATIC("GetDirectories", &DirectoryGetDirectories, kTypeStringArray, kDir),
    NR_STATIC("Exists", &DirectoryExistsNative, kTypeBool, kDir),
    NR_STATIC("Delete", &DirectoryDelete, kTypeBool, kDir),
    NR_STATIC("Rename", &DirectoryRename, kTypeBool, kRename),
    NR_END,
};

constexpr NativeBinding kFileMethods[] = {
    NR_STATIC("OpenRead", &FileOpenRead, kTypeFile, kFileName),
    NR_STATIC("OpenWrite", &FileOpenWrite, kTypeFile, kFileName),
    NR_STATIC("OpenAppend", &FileOpenAppend, kTypeFile, kFileName),
    NR_STATIC("ReadAllText", &FileReadAllText, kTypeString, kFileName),
    NR_STATIC("WriteAllText", &FileWriteAllText, kTypeVoid, kFileText),
    NR_STATIC("AppendAllText", &FileAppendAllText, kTypeVoid, kFileText),
    NR_STATIC("Exists", &FileExistsNative, kTypeBool, kFileName),
    NR_STATIC("Delete", &FileDelete, kTypeBool, kFileName),
    NR_STATIC("Rename", &FileRename, kTypeBool, kRename),
    NR_STATIC("GetCreationTime", &FileGetCreationTime, kTypeDateTime, kFileName),
    NR_STATIC("GetLastAccessTime", &FileGetLastAccessTime, kTypeDateTime, kFileName),
    NR_STATIC("GetLastWriteTime", &FileGetLastWriteTime, kTypeDateTime, kFileName),
    NR_MEMBER("Close", &FileClose, kTypeVoid, kFileThis),
    NR_MEMBER("Write", &FileWrite, kTypeInt, kFileWrite),
    NR_MEMBER("Read", &FileRead, kTypeInt, kFileRead),
    NR_MEMBER("Seek", &FileSeek, kTypeBool, kFileSeek),
    NR_MEMBER("Seek", &FileSeekFrom, kTypeBool, kFileSeekFrom),
    NR_END,
};
constexpr NativeProperty kFileProperties[] = {
    NR_OBJECT_PROPERTY("Length", &FileLength, NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY("Position", &FilePosition, NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY("IsOpened", &FileIsOpened, NR_NONE, kTypeBool),
    NR_END,
};

constexpr NativeBinding kShaderMethods[] = {
    NR_STATIC("Compile", &ShaderCompileText, kTypeInt, kShaderSource),
    NR_MEMBER("Compile", &ShaderCompileObject, kTypeInt, kShaderThis),
    NR_END,
};
constexpr NativeBinding kFramebufferMethods[] = {
    NR_MEMBER("Bind", &FramebufferBind, kTypeVoid, kFramebufferThis),
    NR_MEMBER("Read", &FramebufferRead, kTypeByteArray, kFramebufferThis),
    NR_END,
};
constexpr NativeBinding kBufferMethods[] = {
    NR_MEMBER("Bind", &BufferBind, kTypeVoid, kBufferThis),
    NR_MEMBER("Update", &BufferUpdateFloats, kTypeVoid, kBufferFloats),
    NR_MEMBER("Update", &BufferUpdateInts, kTypeVoid, kBufferInts),
    NR_END,
};
constexpr NativeBinding kTweenMethods[] = {
    NR_STATIC("Eval", &TweenEval, kTypeFloat, kTweenEval),
    NR_END,
};

constexpr NativeBinding kPictureMethods[] = {
    NR_MEMBER("Draw", &PictureDraw, kTypeVoid, kPictureDraw),
    NR_MEMBER("Draw", &PictureDrawMat3, kTypeVoid, kPictureDraw3),
    NR_MEMBER("Draw", &PictureDrawMat4, kTypeVoid, kPictureDraw4),
    NR_END,
};
constexpr NativeProperty kPictureProperties[] = {
    NR_OBJECT_PROPERTY("Size", &PictureGetSize, NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY("Position", &PictureGetPosition, &PictureSetPosition, kTypePoint),
    NR_END,
};


constexpr NativeBinding kJsonDocumentMethods[] = {
    NR_MEMBER("Len", &JsonDocumentLen, kTypeInt, kJsonDocThis),
    NR_MEMBER("IndexInt", &JsonDocumentIndexInt, kTypeJsonObject, kJsonDocIndex),
    NR_MEMBER("GetString", &JsonDocumentGetString, kTypeString, kJsonDocName),
    NR_MEMBER("GetInt", &JsonDocumentGetInt, kTypeInt, kJsonDocName),
    NR_END,
};
constexpr NativeBinding kJsonMethods[] = {
    NR_STATIC("Parse", &JsonParse, kTypeJsonDocument, kJsonText),
    NR_STATIC("Serialize", &JsonSerialize, kTypeString, kJsonObject),
    NR_STATIC("Deserialize", &JsonDeserialize, kTypeScriptObject, kJsonText),
    NR_END,
};
constexpr NativeBinding kDynLibMethods[] = {
    NR_STATIC("Load", &DynLibLoad, kTypeDynLib, kDynLibLoad),
    NR_MEMBER("GetSymbol", &DynLibGetSymbol, kTypeIntPtr, kDynLibSymbol),
    NR_END,
};
