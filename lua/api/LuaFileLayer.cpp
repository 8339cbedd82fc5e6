// Lua's io, dofile and module search on the engine's file layer, installed
// only with the "net" switch: the files Lua opens are engine file handles,
// so the relative paths the editor serves reach Lua as they reach the
// engine. A file of ours is a standard io file object ("FILE*") whose
// stream pointer holds the wxFile; the standard methods stay for every
// other file (the standard output, say).
//
// The editor serves files for reading only: opening one for writing is
// refused at once instead of losing what would be written.

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/CompilerWarnings.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/RemoteFiles.h"
#include "base/WString.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/host/LuaRun.h"

namespace {

// The wxFile objects opened through io.open and not closed yet.
std::vector<wxFile*> g_openFiles;

// The standard methods that files of others still use.
lua_CFunction g_standardLines = nullptr;
lua_CFunction g_standardSeek = nullptr;
lua_CFunction g_standardRead = nullptr;
lua_CFunction g_standardWrite = nullptr;
lua_CFunction g_standardFlush = nullptr;
lua_CFunction g_standardSetvbuf = nullptr;
lua_CFunction g_standardInput = nullptr;
lua_CFunction g_standardOutput = nullptr;

// EACCES: what a write to a served file is answered with.
constexpr int kReadOnlyError = 13;

luaL_Stream* ToStream(lua_State* L, int index) {
  return static_cast<luaL_Stream*>(luaL_checkudata(L, index, LUA_FILEHANDLE));
}

wxFile* OurFile(luaL_Stream* stream) {
  if (stream == nullptr || stream->f == nullptr) return nullptr;
  auto* file = reinterpret_cast<wxFile*>(stream->f);
  return std::find(g_openFiles.begin(), g_openFiles.end(), file) != g_openFiles.end() ? file : nullptr;
}

void ForgetFile(wxFile* file) {
  g_openFiles.erase(std::remove(g_openFiles.begin(), g_openFiles.end(), file), g_openFiles.end());
}

// Closes and deletes our file behind the stream; the stream reads as closed.
void CloseOurFile(luaL_Stream* stream, wxFile* file) {
  file->Close();
  ForgetFile(file);
  delete file;
  stream->f = nullptr;
  stream->closef = nullptr;
}

// The close function of our files' userdata (collection, to-be-closed
// variables, io.close): the standard io has marked the stream closed.
int CloseFunction(lua_State* L) {
  auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
  if (wxFile* file = OurFile(stream)) CloseOurFile(stream, file);
  stream->f = nullptr;
  lua_pushboolean(L, 1);
  return 1;
}

// Which of "r", "w", "a" wins (the last one); 'r' without any.
char ModeLetter(const char* mode) {
  char letter = 'r';
  for (const char* c = mode; *c != '\0'; ++c) {
    if (*c == 'r' || *c == 'w' || *c == 'a') letter = *c;
  }
  return letter;
}

// Pushes the file userdata, then: true; or, after popping it, nil, message
// and error number (three values pushed) and false.
bool OpenFile(lua_State* L, const char* pathText, const char* mode) {
  auto* stream = static_cast<luaL_Stream*>(lua_newuserdatauv(L, sizeof(luaL_Stream), 0));
  stream->f = nullptr;
  stream->closef = &CloseFunction;
  luaL_setmetatable(L, LUA_FILEHANDLE);
  std::string path = pathText;
  if (path.rfind("./", 0) == 0) path.erase(0, 2);
  const WString widePath = Utf8StdStringToWString(path);
  const char letter = ModeLetter(mode);
  auto* file = new wxFile();
  g_openFiles.push_back(file);
  stream->f = reinterpret_cast<FILE*>(file);
  bool opened = false;
  int error = 0;
  std::string reason;
  if (letter != 'r' && IsServedPath(widePath)) {
    error = kReadOnlyError;
    reason = "read-only remote file";
  } else {
    errno = 0;
    opened = file->OpenWithMode(widePath, Utf8StdStringToWString(mode));
    error = errno != 0 ? errno : ENOENT;
    // Appending writes after what the file holds.
    if (opened && letter == 'a') file->Seek(0, wxFile::fromEnd);
    reason = path + ": " + std::strerror(error);
  }
  LOG_INF(u"%s %s %x", ShownPath(widePath), Utf8StdStringToWString(mode), (int)(reinterpret_cast<uintptr_t>(file) & 0x7fffffff));
  if (opened) return true;
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_pushlstring(L, reason.data(), reason.size());
  lua_pushinteger(L, error);
  return false;
}

int IoOpen(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  return OpenFile(L, path, mode) ? 1 : 3;
}

// One line from the file: the bytes before the next line feed (kept when
// keepNewline) or the end; false when neither a line feed nor a byte came.
bool ReadLine(wxFile* file, std::string& line, bool keepNewline) {
  line.clear();
  char c = 0;
  bool any = false;
  while (file->Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') {
      if (keepNewline) line.push_back(c);
      return true;
    }
    line.push_back(c);
  }
  return any;
}

std::string ReadAll(wxFile* file) {
  std::string data;
  const int64_t length = std::max<int64_t>(file->Length(), 0);
  data.resize((size_t)std::min<int64_t>(length, INT32_MAX));
  const int32_t n = data.empty() ? 0 : file->Read(data.data(), (int64_t)data.size());
  data.resize((size_t)std::max(n, 0));
  return data;
}

int LineIterator(lua_State* L) {
  auto* stream = static_cast<luaL_Stream*>(lua_touserdata(L, lua_upvalueindex(1)));
  wxFile* file = OurFile(stream);
  if (file == nullptr || file->Eof()) return 0;
  std::string line;
  ReadLine(file, line, false);
  // The line ends at a zero byte.
  lua_pushstring(L, line.c_str());
  return 1;
}

void PushLineIterator(lua_State* L, int fileIndex) {
  lua_pushvalue(L, fileIndex);
  lua_pushcclosure(L, LineIterator, 1);
}

int IoLines(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  if (!OpenFile(L, path, "r")) {
    // nil, message, number: raise the message.
    lua_pop(L, 1);
    return lua_error(L);
  }
  const int fileIndex = lua_gettop(L);
  PushLineIterator(L, fileIndex);
  lua_pushnil(L);
  lua_pushnil(L);
  lua_pushvalue(L, fileIndex);
  return 4;
}

int FileRead(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  wxFile* file = OurFile(stream);
  if (file == nullptr) return g_standardRead(L);
  if (lua_isnoneornil(L, 2)) {
    const std::string data = ReadAll(file);
    lua_pushlstring(L, data.data(), data.size());
    return 1;
  }
  if (lua_type(L, 2) == LUA_TNUMBER) {
    const lua_Integer count = lua_tointeger(L, 2);
    if (count < 0) return 0;
    std::string data((size_t)std::min<lua_Integer>(count, INT32_MAX), '\0');
    const int32_t n = data.empty() ? 0 : file->Read(data.data(), (int64_t)data.size());
    if (n <= 0 && count > 0) return 0;
    lua_pushlstring(L, data.data(), (size_t)std::max(n, 0));
    return 1;
  }
  const char* format = luaL_checkstring(L, 2);
  if (*format == '*') ++format;
  if (*format == 'a') {
    const std::string data = ReadAll(file);
    lua_pushlstring(L, data.data(), data.size());
    return 1;
  }
  if (*format != 'l' && *format != 'L') return luaL_argerror(L, 2, "invalid format");
  std::string line;
  if (!ReadLine(file, line, *format == 'L')) return 0;
  lua_pushlstring(L, line.data(), line.size());
  return 1;
}

int FileLines(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  if (OurFile(stream) == nullptr) return g_standardLines(L);
  PushLineIterator(L, 1);
  return 1;
}

int FileWrite(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  wxFile* file = OurFile(stream);
  if (file == nullptr) return g_standardWrite(L);
  // One value per call: the second argument only. The last argument is
  // given back as it came (a number stays a number: its text form is made
  // on a copy).
  const int last = lua_gettop(L);
  size_t length = 0;
  const char* bytes = nullptr;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    lua_pushvalue(L, 2);
    bytes = lua_tolstring(L, -1, &length);
  } else {
    bytes = luaL_checklstring(L, 2, &length);
  }
  file->Write(bytes, (int32_t)std::min<size_t>(length, INT32_MAX));
  lua_pushvalue(L, last);
  return 1;
}

int FileSeek(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  if (OurFile(stream) == nullptr) return g_standardSeek(L);
  return 0;
}

int FileFlush(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  if (OurFile(stream) == nullptr) return g_standardFlush(L);
  lua_pushvalue(L, 1);
  return 1;
}

int FileSetvbuf(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  if (OurFile(stream) == nullptr) return g_standardSetvbuf(L);
  lua_pushboolean(L, 1);
  return 1;
}

int FileClose(lua_State* L) {
  luaL_Stream* stream = ToStream(L, 1);
  if (wxFile* file = OurFile(stream)) {
    CloseOurFile(stream, file);
    lua_pushboolean(L, 1);
    return 1;
  }
  if (stream->closef == nullptr || stream->f == nullptr) return luaL_error(L, "attempt to use a closed file");
  // A standard stream closes as the io library closes it.
  lua_CFunction close = stream->closef;
  stream->closef = nullptr;
  return close(L);
}

// io.input and io.output do not take our files: the standard functions
// that read and write the default files would treat them as C streams.
int GuardDefaultFile(lua_State* L, lua_CFunction standard) {
  if (lua_type(L, 1) == LUA_TUSERDATA && OurFile(static_cast<luaL_Stream*>(luaL_testudata(L, 1, LUA_FILEHANDLE)))) {
    return luaL_argerror(L, 1, "a file opened through the engine cannot be a default file");
  }
  return standard(L);
}
int IoInput(lua_State* L) { return GuardDefaultFile(L, g_standardInput); }
int IoOutput(lua_State* L) { return GuardDefaultFile(L, g_standardOutput); }

// Loads the module's file: 1 (the function and the file name pushed), 0
// (the search message pushed) or -1 (the load error message pushed). Every
// C++ object ends here, before the caller raises.
int LoadModuleFile(lua_State* L, const char* name) {
  const std::string fileName = std::string(name) + ".lua";
  std::string text = ReadFileToString(fileName.c_str());
  if (text.empty()) {
    lua_pushfstring(L, "\n\tno file '%s'", name);
    return 0;
  }
  text.push_back('\n');
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  const std::string chunkName = "@" + std::string(name);
  CORV_IGNORE_STRING_OVERLAP_END
  // Source only: a precompiled chunk from the editor or a game folder is
  // not trusted to be well formed.
  if (luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK) {
    lua_pushfstring(L, "error loading module '%s':\n\t%s", name, lua_tostring(L, -1));
    lua_remove(L, -2);
    return -1;
  }
  lua_pushlstring(L, fileName.data(), fileName.size());
  return 1;
}

int ModuleSearcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const int status = LoadModuleFile(L, name);
  if (status < 0) return lua_error(L);
  return status > 0 ? 2 : 1;
}

int DoFile(lua_State* L) {
  const char* pathText = luaL_checkstring(L, 1);
  lua_getglobal(L, "localResourcesDir");
  const char* folderText = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  WString path = Utf8StdStringToWString(pathText);
  if (folderText != nullptr && *folderText != '\0') {
    const WString folder = Utf8StdStringToWString(folderText);
    for (size_t at = path.find(folder); at != WString::npos; at = path.find(folder, at)) path.erase(at, folder.size());
  }
  lua_pop(L, 1);
  if (!path.empty() && path[0] == u'/') path.erase(0, 1);
  const std::string utf8Path = WStringToUtf8(path);
  RunLuaString(ReadFileToString(utf8Path.c_str()), "@" + utf8Path);
  return 0;
}

lua_CFunction SaveAndReplace(lua_State* L, int table, const char* name, lua_CFunction replacement) {
  lua_getfield(L, table, name);
  lua_CFunction saved = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  lua_pushcfunction(L, replacement);
  lua_setfield(L, table, name);
  return saved;
}

}  // namespace

void InstallLuaFileLayer(lua_State* L) {
  if (!IsFileServing()) return;
  const int top = lua_gettop(L);
  // 1. The searcher comes first, before the preload searcher.
  if (luaL_loadstring(L, "table.insert(package.searchers, 1, ...)") == LUA_OK) {
    lua_pushcfunction(L, ModuleSearcher);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) LOG_ERR(u"Installing the module searcher failed");
  }
  lua_settop(L, top);
  // 2. dofile.
  lua_pushcfunction(L, DoFile);
  lua_setglobal(L, "dofile");
  // 3. and 4. The file methods.
  if (luaL_getmetatable(L, LUA_FILEHANDLE) == LUA_TTABLE && lua_getfield(L, -1, "__index") == LUA_TTABLE) {
    const int methods = lua_gettop(L);
    g_standardLines = SaveAndReplace(L, methods, "lines", FileLines);
    g_standardSeek = SaveAndReplace(L, methods, "seek", FileSeek);
    g_standardWrite = SaveAndReplace(L, methods, "write", FileWrite);
    g_standardRead = SaveAndReplace(L, methods, "read", FileRead);
    g_standardFlush = SaveAndReplace(L, methods, "flush", FileFlush);
    g_standardSetvbuf = SaveAndReplace(L, methods, "setvbuf", FileSetvbuf);
    lua_pushcfunction(L, FileClose);
    lua_setfield(L, methods, "close");
  } else {
    LOG_ERR(u"The io library's file methods are missing; Lua files stay local");
  }
  lua_settop(L, top);
  // 5. io.open and io.lines.
  if (lua_getglobal(L, "io") == LUA_TTABLE) {
    const int io = lua_gettop(L);
    lua_pushcfunction(L, IoOpen);
    lua_setfield(L, io, "open");
    lua_pushcfunction(L, IoLines);
    lua_setfield(L, io, "lines");
    g_standardInput = SaveAndReplace(L, io, "input", IoInput);
    g_standardOutput = SaveAndReplace(L, io, "output", IoOutput);
  }
  lua_settop(L, top);
}
