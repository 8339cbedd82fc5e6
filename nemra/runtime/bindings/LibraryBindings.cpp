// The records of the runtime library classes: Regex, Directory, File,
// Shader, Framebuffer, Buffer, Tween, Picture, Graphics, the JSON classes,
// Network and DynLib. Their natives come with the library (entered through
// the override table until then).

#include "nemra/runtime/bindings/NativeRecords.h"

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
NR_PARAMS(kDrawFunc, {"scope", kTypeCallback}, {"position", kTypeInt});
NR_PARAMS(kDrawFuncOnly, {"scope", kTypeCallback});
NR_PARAMS(kSize, {"width", kTypeInt}, {"height", kTypeInt});
NR_PARAMS(kBufferMake, {"dynamic", kTypeBool}, {"size", kTypeInt});
NR_PARAMS(kUniformInt, {"shader", kTypeInt}, {"name", kTypeString}, {"value", kTypeInt});
NR_PARAMS(kUniformFloat, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat});
NR_PARAMS(kUniformFloat2, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat});
NR_PARAMS(kUniformFloat3, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat},
          {"z", kTypeFloat});
NR_PARAMS(kUniformFloat4, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat},
          {"z", kTypeFloat}, {"w", kTypeFloat});
NR_PARAMS(kUniformMat4, {"shader", kTypeInt}, {"name", kTypeString}, {"mat", kTypeMat4});
NR_PARAMS(kUniformMat3, {"shader", kTypeInt}, {"name", kTypeString}, {"mat", kTypeMat3});
NR_PARAMS(kUniformTexture, {"shader", kTypeInt}, {"name", kTypeString}, {"texture", kTypeString});
NR_PARAMS(kUniformFramebuffer, {"shader", kTypeInt}, {"name", kTypeString}, {"texture", kTypeFramebuffer});
NR_PARAMS(kShaderAttrib, {"shader", kTypeInt}, {"name", kTypeString});
NR_PARAMS(kSetupOffsets, {"attrib", kTypeInt}, {"count", kTypeInt}, {"stride", kTypeInt}, {"offset", kTypeInt});
NR_PARAMS(kShaderUse, {"shader", kTypeInt});
NR_PARAMS(kDrawIndexed, {"offset", kTypeInt}, {"count", kTypeInt});
NR_PARAMS(kDrawLine, {"a", kTypePoint}, {"b", kTypePoint}, {"color", kTypeInt}, {"alpha", kTypeFloat});
NR_PARAMS(kBlendMode, {"src", kTypeInt}, {"tgt", kTypeInt}, {"src_a", kTypeInt}, {"tgt_a", kTypeInt});
NR_PARAMS(kNoise1, {"x", kTypeFloat});
NR_PARAMS(kNoise2, {"x", kTypeFloat}, {"y", kTypeFloat});
NR_PARAMS(kJsonText, {"json", kTypeString});
NR_PARAMS(kJsonObject, {"obj", kTypeScriptObject});
NR_PARAMS(kJsonDocThis, {"this", kTypeJsonDocument});
NR_PARAMS(kJsonDocIndex, {"this", kTypeJsonDocument}, {"index", kTypeInt});
NR_PARAMS(kJsonDocName, {"this", kTypeJsonDocument}, {"name", kTypeString});
NR_PARAMS(kDownloadMemory, {"url", kTypeString}, {"callback", kTypeTextCallback});
NR_PARAMS(kDownloadFile, {"url", kTypeString}, {"file", kTypeString}, {"callback", kTypeCallback});
NR_PARAMS(kDynLibLoad, {"path", kTypeString});
NR_PARAMS(kDynLibSymbol, {"this", kTypeDynLib}, {"name", kTypeString});
}  // namespace

constexpr NativeBinding kRegexMethods[] = {
    NR_STATIC("Init", NR_TODO("Regex.Init"), kTypeRegex, kRegexInit),
    NR_MEMBER("Match", NR_TODO("Regex.Match"), kTypeBool, kRegexText),
    NR_MEMBER("BeforeMatch", NR_TODO("Regex.BeforeMatch"), kTypeRange, kRegexThis),
    NR_MEMBER("AfterMatch", NR_TODO("Regex.AfterMatch"), kTypeRange, kRegexThis),
    NR_MEMBER("Group", NR_TODO("Regex.Group"), kTypeRange, kRegexIndex),
    NR_MEMBER("BeforeMatchText", NR_TODO("Regex.BeforeMatchText"), kTypeString, kRegexThis),
    NR_MEMBER("AfterMatchText", NR_TODO("Regex.AfterMatchText"), kTypeString, kRegexThis),
    NR_MEMBER("GroupText", NR_TODO("Regex.GroupText"), kTypeString, kRegexIndex),
    NR_MEMBER("MatchAll", NR_TODO("Regex.MatchAll"), kTypeVoid, kRegexAll),
    NR_MEMBER("Replace", NR_TODO("Regex.Replace"), kTypeString, kRegexReplace),
    NR_MEMBER("Map", NR_TODO("Regex.Map"), kTypeString, kRegexMap),
    NR_MEMBER("Split", NR_TODO("Regex.Split"), kTypeStringArray, kRegexText),
    NR_END,
};

constexpr NativeBinding kDirectoryMethods[] = {
    NR_STATIC("Create", NR_TODO("Directory.Create"), kTypeBool, kDir),
    NR_STATIC("GetFiles", NR_TODO("Directory.GetFiles"), kTypeStringArray, kDir),
    NR_STATIC("GetDirectories", NR_TODO("Directory.GetDirectories"), kTypeStringArray, kDir),
    NR_STATIC("Exists", NR_TODO("Directory.Exists"), kTypeBool, kDir),
    NR_STATIC("Delete", NR_TODO("Directory.Delete"), kTypeBool, kDir),
    NR_STATIC("Rename", NR_TODO("Directory.Rename"), kTypeBool, kRename),
    NR_END,
};

constexpr NativeBinding kFileMethods[] = {
    NR_STATIC("OpenRead", NR_TODO("File.OpenRead"), kTypeFile, kFileName),
    NR_STATIC("OpenWrite", NR_TODO("File.OpenWrite"), kTypeFile, kFileName),
    NR_STATIC("OpenAppend", NR_TODO("File.OpenAppend"), kTypeFile, kFileName),
    NR_STATIC("ReadAllText", NR_TODO("File.ReadAllText"), kTypeString, kFileName),
    NR_STATIC("WriteAllText", NR_TODO("File.WriteAllText"), kTypeVoid, kFileText),
    NR_STATIC("AppendAllText", NR_TODO("File.AppendAllText"), kTypeVoid, kFileText),
    NR_STATIC("Exists", NR_TODO("File.Exists"), kTypeBool, kFileName),
    NR_STATIC("Delete", NR_TODO("File.Delete"), kTypeBool, kFileName),
    NR_STATIC("Rename", NR_TODO("File.Rename"), kTypeBool, kRename),
    NR_STATIC("GetCreationTime", NR_TODO("File.GetCreationTime"), kTypeDateTime, kFileName),
    NR_STATIC("GetLastAccessTime", NR_TODO("File.GetLastAccessTime"), kTypeDateTime, kFileName),
    NR_STATIC("GetLastWriteTime", NR_TODO("File.GetLastWriteTime"), kTypeDateTime, kFileName),
    NR_MEMBER("Close", NR_TODO("File.Close"), kTypeVoid, kFileThis),
    NR_MEMBER("Write", NR_TODO("File.Write"), kTypeInt, kFileWrite),
    NR_MEMBER("Read", NR_TODO("File.Read"), kTypeInt, kFileRead),
    NR_MEMBER("Seek", NR_TODO("File.Seek"), kTypeBool, kFileSeek),
    NR_MEMBER("Seek", NR_TODO("File.Seek"), kTypeBool, kFileSeekFrom),
    NR_END,
};
constexpr NativeProperty kFileProperties[] = {
    NR_OBJECT_PROPERTY("Length", NR_TODO("File.Length"), NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY("Position", NR_TODO("File.Position"), NR_NONE, kTypeLong),
    NR_OBJECT_PROPERTY("IsOpened", NR_TODO("File.IsOpened"), NR_NONE, kTypeBool),
    NR_END,
};

constexpr NativeBinding kShaderMethods[] = {
    NR_STATIC("Compile", NR_TODO("Shader.Compile"), kTypeInt, kShaderSource),
    NR_MEMBER("Compile", NR_TODO("Shader.Compile"), kTypeInt, kShaderThis),
    NR_END,
};
constexpr NativeBinding kFramebufferMethods[] = {
    NR_MEMBER("Bind", NR_TODO("Framebuffer.Bind"), kTypeVoid, kFramebufferThis),
    NR_MEMBER("Read", NR_TODO("Framebuffer.Read"), kTypeByteArray, kFramebufferThis),
    NR_END,
};
constexpr NativeBinding kBufferMethods[] = {
    NR_MEMBER("Bind", NR_TODO("Buffer.Bind"), kTypeVoid, kBufferThis),
    NR_MEMBER("Update", NR_TODO("Buffer.Update"), kTypeVoid, kBufferFloats),
    NR_MEMBER("Update", NR_TODO("Buffer.Update"), kTypeVoid, kBufferInts),
    NR_END,
};
constexpr NativeBinding kTweenMethods[] = {
    NR_STATIC("Eval", NR_TODO("Tween.Eval"), kTypeFloat, kTweenEval),
    NR_END,
};

constexpr NativeBinding kPictureMethods[] = {
    NR_MEMBER("Draw", NR_TODO("Picture.Draw"), kTypeVoid, kPictureDraw),
    NR_MEMBER("Draw", NR_TODO("Picture.Draw"), kTypeVoid, kPictureDraw3),
    NR_MEMBER("Draw", NR_TODO("Picture.Draw"), kTypeVoid, kPictureDraw4),
    NR_END,
};
constexpr NativeProperty kPictureProperties[] = {
    NR_OBJECT_PROPERTY("Size", NR_TODO("Picture.Size"), NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY("Position", NR_TODO("Picture.Position"), NR_TODO("Picture.Position"), kTypePoint),
    NR_END,
};

constexpr NativeBinding kGraphicsMethods[] = {
    NR_STATIC("LoadFromFile", NR_TODO("Graphics.LoadFromFile"), kTypePicture, kFileName),
    NR_STATIC("AddDrawFunc", NR_TODO("Graphics.AddDrawFunc"), kTypeVoid, kDrawFunc),
    NR_STATIC("RemoveDrawFunc", NR_TODO("Graphics.RemoveDrawFunc"), kTypeVoid, kDrawFuncOnly),
    NR_STATIC0("RemoveDrawFunc", NR_TODO("Graphics.RemoveDrawFunc"), kTypeVoid),
    NR_STATIC("CreateFramebuffer", NR_TODO("Graphics.CreateFramebuffer"), kTypeFramebuffer, kSize),
    NR_STATIC("CreateBuffer", NR_TODO("Graphics.CreateBuffer"), kTypeBuffer, kBufferMake),
    NR_STATIC("CreateIndexBuffer", NR_TODO("Graphics.CreateIndexBuffer"), kTypeBuffer, kBufferMake),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformInt),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformFloat),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformFloat2),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformFloat3),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformFloat4),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformMat4),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformMat3),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformTexture),
    NR_STATIC("ShaderUniform", NR_TODO("Graphics.ShaderUniform"), kTypeVoid, kUniformFramebuffer),
    NR_STATIC("ShaderAttrib", NR_TODO("Graphics.ShaderAttrib"), kTypeInt, kShaderAttrib),
    NR_STATIC("SetupOffsets", NR_TODO("Graphics.SetupOffsets"), kTypeVoid, kSetupOffsets),
    NR_STATIC("ShaderUse", NR_TODO("Graphics.ShaderUse"), kTypeVoid, kShaderUse),
    NR_STATIC("DrawIndexed", NR_TODO("Graphics.DrawIndexed"), kTypeVoid, kDrawIndexed),
    NR_STATIC("DrawLine", NR_TODO("Graphics.DrawLine"), kTypeVoid, kDrawLine),
    NR_STATIC("SetBlendMode", NR_TODO("Graphics.SetBlendMode"), kTypeVoid, kBlendMode),
    NR_STATIC("Noise", NR_TODO("Graphics.Noise"), kTypeFloat, kNoise1),
    NR_STATIC("Noise", NR_TODO("Graphics.Noise"), kTypeFloat, kNoise2),
    NR_END,
};
constexpr NativeProperty kGraphicsProperties[] = {
    NR_STATIC_PROPERTY("EnableCulling", NR_TODO("Graphics.EnableCulling"), NR_TODO("Graphics.EnableCulling"),
                       kTypeBool),
    NR_STATIC_PROPERTY("FontShader", NR_TODO("Graphics.FontShader"), NR_TODO("Graphics.FontShader"), kTypeInt),
    NR_STATIC_PROPERTY("FontIndizes", NR_TODO("Graphics.FontIndizes"), NR_TODO("Graphics.FontIndizes"),
                       kTypeIntArray),
    NR_END,
};

constexpr NativeBinding kJsonDocumentMethods[] = {
    NR_MEMBER("Len", NR_TODO("JsonDocument.Len"), kTypeInt, kJsonDocThis),
    NR_MEMBER("IndexInt", NR_TODO("JsonDocument.IndexInt"), kTypeJsonObject, kJsonDocIndex),
    NR_MEMBER("GetString", NR_TODO("JsonDocument.GetString"), kTypeString, kJsonDocName),
    NR_MEMBER("GetInt", NR_TODO("JsonDocument.GetInt"), kTypeInt, kJsonDocName),
    NR_END,
};
constexpr NativeBinding kJsonMethods[] = {
    NR_STATIC("Parse", NR_TODO("Json.Parse"), kTypeJsonDocument, kJsonText),
    NR_STATIC("Serialize", NR_TODO("Json.Serialize"), kTypeString, kJsonObject),
    NR_STATIC("Deserialize", NR_TODO("Json.Deserialize"), kTypeScriptObject, kJsonText),
    NR_END,
};
constexpr NativeBinding kNetworkMethods[] = {
    NR_STATIC("DownloadMemory", NR_TODO("Network.DownloadMemory"), kTypeVoid, kDownloadMemory),
    NR_STATIC("DownloadFile", NR_TODO("Network.DownloadFile"), kTypeVoid, kDownloadFile),
    NR_END,
};
constexpr NativeBinding kDynLibMethods[] = {
    NR_STATIC("Load", NR_TODO("DynLib.Load"), kTypeDynLib, kDynLibLoad),
    NR_MEMBER("GetSymbol", NR_TODO("DynLib.GetSymbol"), kTypeIntPtr, kDynLibSymbol),
    NR_END,
};
