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
NR_PARAMS(kDynLibSymbol, {"this", kTypeDynLib}, {"name", kTypeString});
}  // namespace

constexpr NativeBinding kRegexMethods[] = {
    NR_STATIC("Init", &RegexInit, "regex", "options"),
    NR_MEMBER("Match", &RegexMatch, "this", "text"),
    NR_MEMBER("BeforeMatch", &RegexBeforeMatch, "this"),
    NR_MEMBER("AfterMatch", &RegexAfterMatch, "this"),
    NR_MEMBER("Group", &RegexGroup, "this", "index"),
    NR_MEMBER("BeforeMatchText", &RegexBeforeMatchText, "this"),
    NR_MEMBER("AfterMatchText", &RegexAfterMatchText, "this"),
    NR_MEMBER("GroupText", &RegexGroupText, "this", "index"),
    RunsScriptCode(NR_MEMBER("MatchAll", &RegexMatchAll, "this", "text", "callback")),
    NR_MEMBER("Replace", &RegexReplace, "this", "text", "replace"),
    RunsScriptCode(NR_MEMBER("Map", &RegexMap, "this", "text", "replace")),
    NR_MEMBER("Split", &RegexSplit, "this", "text"),
    NR_END,
};

constexpr NativeBinding kDirectoryMethods[] = {
    NR_STATIC("Create", &DirectoryCreate, "dir"),
    NR_STATIC("GetFiles", &DirectoryGetFiles, "dir"),
    NR_STATIC("GetDirectories", &DirectoryGetDirectories, "dir"),
    NR_STATIC("Exists", &DirectoryExistsNative, "dir"),
    NR_STATIC("Delete", &DirectoryDelete, "dir"),
    NR_STATIC("Rename", &DirectoryRename, "file", "newName"),
    NR_END,
};

constexpr NativeBinding kFileMethods[] = {
    NR_STATIC("OpenRead", &FileOpenRead, "file"),
    NR_STATIC("OpenWrite", &FileOpenWrite, "file"),
    NR_STATIC("OpenAppend", &FileOpenAppend, "file"),
    NR_STATIC("ReadAllText", &FileReadAllText, "file"),
    NR_STATIC("WriteAllText", &FileWriteAllText, "file", "text"),
    NR_STATIC("AppendAllText", &FileAppendAllText, "file", "text"),
    NR_STATIC("Exists", &FileExistsNative, "file"),
    NR_STATIC("Delete", &FileDelete, "file"),
    NR_STATIC("Rename", &FileRename, "file", "newName"),
    NR_STATIC("GetCreationTime", &FileGetCreationTime, "file"),
    NR_STATIC("GetLastAccessTime", &FileGetLastAccessTime, "file"),
    NR_STATIC("GetLastWriteTime", &FileGetLastWriteTime, "file"),
    NR_MEMBER("Close", &FileClose, "this"),
    NR_MEMBER("Write", &FileWrite, "this", "data"),
    NR_MEMBER("Read", &FileRead, "this", "data", "len"),
    NR_MEMBER("Seek", &FileSeek, "this", "pos"),
    NR_MEMBER("Seek", &FileSeekFrom, "this", "pos", "from"),
    NR_END,
};
constexpr NativeProperty kFileProperties[] = {
    NR_OBJECT_PROPERTY("Length", &FileLength, NR_NONE),
    NR_OBJECT_PROPERTY("Position", &FilePosition, NR_NONE),
    NR_OBJECT_PROPERTY("IsOpened", &FileIsOpened, NR_NONE),
    NR_END,
};

constexpr NativeBinding kShaderMethods[] = {
    NR_STATIC("Compile", &ShaderCompileText, "s"),
    NR_MEMBER("Compile", &ShaderCompileObject, "this"),
    NR_END,
};
constexpr NativeBinding kFramebufferMethods[] = {
    NR_MEMBER("Bind", &FramebufferBind, "this"),
    NR_MEMBER("Read", &FramebufferRead, "this"),
    NR_END,
};
constexpr NativeBinding kBufferMethods[] = {
    NR_MEMBER("Bind", &BufferBind, "this"),
    NR_MEMBER("Update", &BufferUpdateFloats, "this", "data"),
    NR_MEMBER("Update", &BufferUpdateInts, "this", "data"),
    NR_END,
};
constexpr NativeBinding kTweenMethods[] = {
    NR_STATIC("Eval", &TweenEval, "min", "max", "t", "ease"),
    NR_END,
};

constexpr NativeBinding kPictureMethods[] = {
    NR_MEMBER("Draw", &PictureDraw, "this", "alpha", "color"),
    NR_MEMBER("Draw", &PictureDrawMat3, "this", "mat", "alpha", "color"),
    NR_MEMBER("Draw", &PictureDrawMat4, "this", "mat", "alpha", "color"),
    NR_END,
};
constexpr NativeProperty kPictureProperties[] = {
    NR_OBJECT_PROPERTY("Size", &PictureGetSize, NR_NONE),
    NR_OBJECT_PROPERTY("Position", &PictureGetPosition, &PictureSetPosition),
    NR_END,
};


constexpr NativeBinding kJsonDocumentMethods[] = {
    NR_MEMBER("Len", &JsonDocumentLen, "this"),
    NR_MEMBER("IndexInt", &JsonDocumentIndexInt, "this", "index"),
    NR_MEMBER("GetString", &JsonDocumentGetString, "this", "name"),
    NR_MEMBER("GetInt", &JsonDocumentGetInt, "this", "name"),
    NR_END,
};
constexpr NativeBinding kJsonMethods[] = {
    NR_STATIC("Parse", &JsonParse, "json"),
    NR_STATIC("Serialize", &JsonSerialize, "obj"),
    NR_STATIC("Deserialize", &JsonDeserialize, "json"),
    NR_END,
};
constexpr NativeBinding kDynLibMethods[] = {
    NR_STATIC("Load", &DynLibLoad, "path"),
    NR_MEMBER_AS("GetSymbol", &DynLibGetSymbol, kTypeIntPtr, kDynLibSymbol),
    NR_END,
};
