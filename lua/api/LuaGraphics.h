// The graphics side of the engine's Lua API: the registration of the
// drawable types, the movie and text-pane types and the global "graphics"
// table, and the name map through which every read of "graphics.<name>"
// finds its function. The entries themselves live in LuaGraphicsDrawing,
// LuaGraphicsShaders, LuaDrawables, LuaGraphicsAnimations and the system
// tables; LuaGraphicsFunctions.h lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

inline constexpr char kGraphicsTypeName[] = "Corvantine.TGraphics";

// Once per Lua state, from the script-command start-up after the standard
// and preloaded libraries: the "net" io layer (with the switch), the name
// map, sha1 and md5, the metatables "Corvantine.Sprite",
// "Corvantine.TFramebuffer", "Corvantine.TBuffer", "Corvantine.TMovie",
// "Corvantine.TextScrollPane" and "Corvantine.TGraphics" (in that order),
// the global "graphics", startCallbackTween, the system tables and
// setDelay; it also installs the renderer's draw-callback hook. The stack
// is emptied first and left empty.
void RegisterGraphicsLuaTypes(lua_State* L);

// The names of the "Corvantine.TGraphics" function list, in order (the 59
// graphics entries, then "__index", "__newindex", "__gc").
size_t GetGraphicsFunctionCount();
const char* GetGraphicsFunctionName(size_t index);

// The chained name map behind "graphics.<name>": 1024 buckets, a node per
// name appended to its bucket's chain, find-or-insert replacing the function
// of a name already present. Process-wide; its nodes are freed at exit.
class TGraphicsFunctionMap {
 public:
  static constexpr size_t kBucketCount = 1024;

  TGraphicsFunctionMap() = default;
  ~TGraphicsFunctionMap();
  TGraphicsFunctionMap(const TGraphicsFunctionMap&) = delete;
  TGraphicsFunctionMap& operator=(const TGraphicsFunctionMap&) = delete;

  // Each byte taken as signed and widened: h = (h + c) * 1025, h ^= h >> 6;
  // then h *= 9, h ^= h >> 11, h *= 32769 (unsigned 64 bits).
  static uint64_t Hash(const char* name, size_t length);
  void Insert(const std::string& name, lua_CFunction function);
  // Null when the name is not an entry.
  lua_CFunction Find(const char* name, size_t length) const;
  size_t Count() const { return m_count; }

 private:
  struct TNode {
    std::string name;
    lua_CFunction function = nullptr;
    TNode* next = nullptr;
  };
  TNode* m_buckets[kBucketCount] = {};
  size_t m_count = 0;
};

TGraphicsFunctionMap& GetGraphicsFunctionMap();
