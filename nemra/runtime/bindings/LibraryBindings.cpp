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
    NR_STATIC_AS("Init", &RegexInit, kTypeRegex, kRegexInit),
    NR_MEMBER_AS("Match", &RegexMatch, kTypeBool, kRegexText),
    NR_MEMBER_AS("BeforeMatch", &RegexBeforeMatch, kTypeRange, kRegexThis),
    NR_MEMBER_AS("AfterMatch", &RegexAfterMatch, kTypeRange, kRegexThis),
    NR_MEMBER_AS("Group", &RegexGroup, kTypeRange, kRegexIndex),
    NR_MEMBER_AS("BeforeMatchText", &RegexBeforeMatchText, kTypeString, kRegexThis),
    NR_MEMBER_AS("AfterMatchText", &RegexAfterMatchText, kTypeString, kRegexThis),
    NR_MEMBER_AS("GroupText", &RegexGroupText, kTypeString, kRegexIndex),
    NR_MEMBER_AS("MatchAll", &RegexMatchAll, kTypeVoid, kRegexAll),
    NR_MEMBER_AS("Replace", &RegexReplace, kTypeString, kRegexReplace),
    NR_MEMBER_AS("Map", &RegexMap, kTypeString, kRegexMap),
    NR_MEMBER_AS("Split", &RegexSplit, kTypeStringArray, kRegexText),
    NR_END,
};

constexpr NativeBinding kDirectoryMethods[] = {
    NR_STATIC_AS("Create", &DirectoryCreate, kTypeBool, kDir),
    NR_STATIC_AS("GetFiles", &DirectoryGetFiles, kTypeStringArray, kDir),
    NR_STATIC_AS("GetDirectories", &DirectoryGetDirectories, kTypeStringArray, kDir),
    NR_STATIC_AS("Exists", &DirectoryExistsNative, kTypeBool, kDir),
    NR_STATIC_AS("Delete", &DirectoryDelete, kTypeBool, kDir),
    NR_STATIC_AS("Rename", &DirectoryRename, kTypeBool, kRename),
    NR_END,
};

constexpr NativeBinding kFileMethods[] = {
    NR_STATIC_AS("OpenRead", &FileOpenRead, kTypeFile, kFileName),
    NR_STATIC_AS("OpenWrite", &FileOpenWrite, kTypeFile, kFileName),
    NR_STATIC_AS("OpenAppend", &FileOpenAppend, kTypeFile, kFileName),
    NR_STATIC_AS("ReadAllText", &FileReadAllText, kTypeString, kFileName),
    NR_STATIC_AS("WriteAllText", &FileWriteAllText, kTypeVoid, kFileText),
    NR_STATIC_AS("AppendAllText", &FileAppendAllText, kTypeVoid, kFileText),
    NR_STATIC_AS("Exists", &FileExistsNative, kTypeBool, kFileName),
    NR_STATIC_AS("Delete", &FileDelete, kTypeBool, kFileName),
    NR_STATIC_AS("Rename", &FileRename, kTypeBool, kRename),
    NR_STATIC_AS("GetCreationTime", &FileGetCreationTime, kTypeDateTime, kFileName),
    NR_STATIC_AS("GetLastAccessTime", &FileGetLastAccessTime, kTypeDateTime, kFileName),
    NR_STATIC_AS("GetLastWriteTime", &FileGetLastWriteTime, kTypeDateTime, kFileName),
    NR_MEMBER_AS("Close", &FileClose, kTypeVoid, kFileThis),
    NR_MEMBER_AS("Write", &FileWrite, kTypeInt, kFileWrite),
    NR_MEMBER_AS("Read", &FileRead, kTypeInt, kFileRead),
    NR_MEMBER_AS("Seek", &FileSeek, kTypeBool, kFileSeek),
    NR_MEMBER_AS("Seek", &FileSeekFrom, kTypeBool, kFileSeekFrom),
    NR_END,
};
constexpr NativeProperty kFileProperties[] = {
    NR_OBJECT_PROPERTY_AS("Length", &FileLength, NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY_AS("Position", &FilePosition, NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY_AS("IsOpened", &FileIsOpened, NR_NONE, kTypeBool),
    NR_END,
};

constexpr NativeBinding kShaderMethods[] = {
    NR_STATIC_AS("Compile", &ShaderCompileText, kTypeInt, kShaderSource),
    NR_MEMBER_AS("Compile", &ShaderCompileObject, kTypeInt, kShaderThis),
    NR_END,
};
constexpr NativeBinding kFramebufferMethods[] = {
    NR_MEMBER_AS("Bind", &FramebufferBind, kTypeVoid, kFramebufferThis),
    NR_MEMBER_AS("Read", &FramebufferRead, kTypeByteArray, kFramebufferThis),
    NR_END,
};
constexpr NativeBinding kBufferMethods[] = {
    NR_MEMBER_AS("Bind", &BufferBind, kTypeVoid, kBufferThis),
    NR_MEMBER_AS("Update", &BufferUpdateFloats, kTypeVoid, kBufferFloats),
    NR_MEMBER_AS("Update", &BufferUpdateInts, kTypeVoid, kBufferInts),
    NR_END,
};
constexpr NativeBinding kTweenMethods[] = {
    NR_STATIC_AS("Eval", &TweenEval, kTypeFloat, kTweenEval),
    NR_END,
};

constexpr NativeBinding kPictureMethods[] = {
    NR_MEMBER_AS("Draw", &PictureDraw, kTypeVoid, kPictureDraw),
    NR_MEMBER_AS("Draw", &PictureDrawMat3, kTypeVoid, kPictureDraw3),
    NR_MEMBER_AS("Draw", &PictureDrawMat4, kTypeVoid, kPictureDraw4),
    NR_END,
};
constexpr NativeProperty kPictureProperties[] = {
    NR_OBJECT_PROPERTY_AS("Size", &PictureGetSize, NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY_AS("Position", &PictureGetPosition, &PictureSetPosition, kTypePoint),
    NR_END,
};


constexpr NativeBinding kJsonDocumentMethods[] = {
    NR_MEMBER_AS("Len", &JsonDocumentLen, kTypeInt, kJsonDocThis),
    NR_MEMBER_AS("IndexInt", &JsonDocumentIndexInt, kTypeJsonObject, kJsonDocIndex),
    NR_MEMBER_AS("GetString", &JsonDocumentGetString, kTypeString, kJsonDocName),
    NR_MEMBER_AS("GetInt", &JsonDocumentGetInt, kTypeInt, kJsonDocName),
    NR_END,
};
constexpr NativeBinding kJsonMethods[] = {
    NR_STATIC_AS("Parse", &JsonParse, kTypeJsonDocument, kJsonText),
    NR_STATIC_AS("Serialize", &JsonSerialize, kTypeString, kJsonObject),
    NR_STATIC_AS("Deserialize", &JsonDeserialize, kTypeScriptObject, kJsonText),
    NR_END,
};
constexpr NativeBinding kDynLibMethods[] = {
    NR_STATIC_AS("Load", &DynLibLoad, kTypeDynLib, kDynLibLoad),
    NR_MEMBER_AS("GetSymbol", &DynLibGetSymbol, kTypeIntPtr, kDynLibSymbol),
    NR_END,
};
