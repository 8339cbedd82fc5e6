// The graphics registration: the function list of "Corvantine.TGraphics" in
// its fixed order, the name map behind it and the registration steps.
#include "lua/api/LuaGraphics.h"

#include <lua.hpp>

#include "lua/api/LuaDrawFunctions.h"
#include "lua/api/LuaDrawables.h"
#include "lua/api/LuaGraphicsFunctions.h"
#include "lua/api/LuaRenderHooks.h"
#include "lua/api/LuaSystemTables.h"
#include "media/fonts/TextSettings.h"
#include "scene/LightmapCallback.h"
#include "scene/SceneMatrix.h"

namespace {

// The 59 entries, then the metamethods. The names are the scripts' API.
const luaL_Reg kGraphicsFunctions[] = {
    {"drawFont", GraphicsDrawFont},
    {"drawSprite", GraphicsDrawSprite},
    {"drawSpriteWithNineRect", GraphicsDrawSpriteWithNineRect},
    {"drawBox", GraphicsDrawBox},
    {"drawGradient", GraphicsDrawGradient},
    {"drawLine", GraphicsDrawLine},
    {"addDrawFunc", GraphicsAddDrawFunc},
    {"removeDrawFunc", GraphicsRemoveDrawFunc},
    {"clipboard", GraphicsClipboard},
    {"loadFromFile", GraphicsLoadFromFile},
    {"loadMemoryJPG", GraphicsLoadMemoryJPG},
    {"loadMemoryPNG", GraphicsLoadMemoryPNG},
    {"loadMemoryWEBP", GraphicsLoadMemoryWEBP},
    {"isUpsideDown", GraphicsIsUpsideDown},
    {"unlockAspectRatio", GraphicsUnlockAspectRatio},
    {"lockAspectRatio", GraphicsLockAspectRatio},
    {"evalTween", GraphicsEvalTween},
    {"noise", GraphicsNoise},
    {"noise2", GraphicsNoise2},
    {"performLinebreaks", GraphicsPerformLinebreaks},
    {"fontDimension", GraphicsFontDimension},
    {"fontLineHeight", GraphicsFontLineHeight},
    {"fontColor", GraphicsFontColor},
    {"lightmapCallback", GraphicsLightmapCallback},
    {"transferMode", GraphicsTransferMode},
    {"shaderUniform", GraphicsShaderUniform},
    {"shaderAddressHandling", GraphicsShaderAddressHandling},
    {"bindCurrentTexture", GraphicsBindCurrentTexture},
    {"shaderCallback", GraphicsShaderCallback},
    {"shaderDrawCallback", GraphicsShaderDrawCallback},
    {"shaderUse", GraphicsShaderUse},
    {"shaderAttrib", GraphicsShaderAttrib},
    {"movieOpen", GraphicsMovieOpen},
    {"playObjectMovie", GraphicsPlayObjectMovie},
    {"setScrollPosition", GraphicsSetScrollPosition},
    {"getScrollPosition", GraphicsGetScrollPosition},
    {"drawIndexed", GraphicsDrawIndexed},
    {"setupOffsets", GraphicsSetupOffsets},
    {"createIndexBuffer", GraphicsCreateIndexBuffer},
    {"createBuffer", GraphicsCreateBuffer},
    {"createFramebuffer", GraphicsCreateFramebuffer},
    {"bindFramebuffer", GraphicsBindFramebuffer},
    {"instantiateAnimation", GraphicsInstantiateAnimation},
    {"drawAnimation", GraphicsDrawAnimation},
    {"getCurrentSpritePath", GraphicsGetCurrentSpritePath},
    {"getAnimationSize", GraphicsGetAnimationSize},
    {"getAnimationInnerSize", GraphicsGetAnimationInnerSize},
    {"getCurrentAnimation", GraphicsGetCurrentAnimation},
    {"getCurrentSprite", GraphicsGetCurrentSprite},
    {"getCharacterTextPosition", GraphicsGetCharacterTextPosition},
    {"getMatrix1Properties", GraphicsGetMatrix1Properties},
    {"clear", GraphicsClear},
    {"openedVideos", GraphicsOpenedVideos},
    {"orthogonal", GraphicsOrthogonal},
    {"createTextScrollPane", GraphicsCreateTextScrollPane},
    {"setSpineTime", GraphicsSetSpineTime},
    {"setSpineSlot", GraphicsSetSpineSlot},
    {"getParticles", GraphicsGetParticles},
    {"registerRenderHook", GraphicsRegisterRenderHook},
    {"__index", GraphicsIndex},
    {"__newindex", GraphicsNewIndex},
    {"__gc", GraphicsGc},
    {nullptr, nullptr},
};

// The last entry is the null pair that ends the list for luaL_setfuncs, so it is subtracted.
// Adding or removing a function stops the build until the number below is changed too.
constexpr size_t kGraphicsFunctionCount = sizeof(kGraphicsFunctions) / sizeof(kGraphicsFunctions[0]) - 1;
static_assert(kGraphicsFunctionCount == 62, "59 graphics entries and three metamethods");

// What the graphics fields hold while a state has not written them.
void ResetGraphicsState() {
  // These values are process-wide and not part of a Lua state, so they would otherwise carry over
  // into the next state that is registered.
  ClearLuaDrawFunctions();
  g_fontShader = 0;
  g_fontShaderIndizes.clear();
  g_textMatrix.clear();
  g_sceneMatrix1.clear();
  g_luaLightmapCallbackName.clear();
}

}  // namespace

size_t GetGraphicsFunctionCount() { return kGraphicsFunctionCount; }

const char* GetGraphicsFunctionName(size_t index) {
  // An index at or past the count, such as 62, gives null instead of reading beyond the entries.
  return index < kGraphicsFunctionCount ? kGraphicsFunctions[index].name : nullptr;
}

// ---------------------------------------------------------------------------

TGraphicsFunctionMap::~TGraphicsFunctionMap() {
  // The bucket is taken by reference, so the head itself moves along the chain and ends null. The
  // next pointer is read before the delete because it lives in the node being freed.
  for (TNode*& bucket : m_buckets) {
    while (bucket != nullptr) {
      TNode* next = bucket->next;
      delete bucket;
      bucket = next;
    }
  }
  m_count = 0;
}

uint64_t TGraphicsFunctionMap::Hash(const char* name, size_t length) {
  uint64_t h = 0;
  for (size_t i = 0; i < length; ++i) {
    // Going through signed char makes the result the same whether plain char is signed or not.
    // Byte 0xE9 becomes -23 and wraps to 2^64 - 23.
    const uint64_t c = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(name[i])));
    h = (h + c) * 1025;
    h ^= h >> 6;
  }
  h *= 9;
  h ^= h >> 11;
  // Worked through for "a" (97): 97 * 1025 = 99425, the first shift gives 98928, times 9 is
  // 890352, and the second shift gives 889922. As 32769 leaves a remainder of 1 when divided by
  // 1024, this last step does not change the bucket, here 889922 % 1024 = 66.
  h *= 32769;
  return h;
}

void TGraphicsFunctionMap::Insert(const std::string& name, lua_CFunction function) {
  // The link is the address of the pointer that leads to a node, first the bucket head and then
  // each next field. An empty bucket and the end of a chain are therefore filled by the same
  // assignment.
  TNode** link = &m_buckets[Hash(name.data(), name.size()) % kBucketCount];
  for (; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name == name) {
      (*link)->function = function;
      // A name already present keeps its node and leaves the count alone, so registering a second
      // state does not grow the map.
      return;
    }
  }
  *link = new TNode{name, function, nullptr};
  ++m_count;
}

lua_CFunction TGraphicsFunctionMap::Find(const char* name, size_t length) const {
  for (const TNode* node = m_buckets[Hash(name, length) % kBucketCount]; node != nullptr; node = node->next) {
    // The lengths are compared first, so a name that is only a prefix of another does not match,
    // and the caller's text needs no terminating zero.
    if (node->name.size() == length && node->name.compare(0, length, name, length) == 0) return node->function;
  }
  return nullptr;
}

TGraphicsFunctionMap& GetGraphicsFunctionMap() {
  // Built on the first call and shared by all states, which works because the nodes hold plain C
  // function pointers and nothing that belongs to one state.
  static TGraphicsFunctionMap map;
  return map;
}

// ---------------------------------------------------------------------------

void RegisterGraphicsLuaTypes(lua_State* L) {
  // A null state returns before the reset, so the current graphics values survive such a call.
  if (L == nullptr) return;
  lua_settop(L, 0);
  ResetGraphicsState();
  InstallLuaRenderHooks();
  InstallLuaFileLayer(L);

  TGraphicsFunctionMap& map = GetGraphicsFunctionMap();
  // The three metamethods go into the map as well, so looking up "__gc" also finds a function.
  for (const luaL_Reg* entry = kGraphicsFunctions; entry->name != nullptr; ++entry) {
    map.Insert(entry->name, entry->func);
  }
  RegisterChecksumFunctions(L);

  CreateDrawableMetatables(L);
  luaL_newmetatable(L, "Corvantine.TMovie");
  FillMovieMetatable(L);
  luaL_newmetatable(L, "Corvantine.TextScrollPane");
  FillTextScrollPaneMetatable(L);
  luaL_newmetatable(L, kGraphicsTypeName);
  // The list must be in the metatable before the table below receives it: Lua marks an object for
  // finalization only if "__gc" is present when the metatable is set.
  luaL_setfuncs(L, kGraphicsFunctions, 0);

  // The table stays empty, so an ordinary read or write of a field finds no key and reaches
  // "__index" or "__newindex".
  lua_newtable(L);
  luaL_setmetatable(L, kGraphicsTypeName);
  lua_setglobal(L, "graphics");

  RegisterCallbackTweenFunction(L);
  RegisterSystemLuaTables(L);
  RegisterDelayFunction(L);
  // The metatables left on the stack can be dropped here, since the registry still holds them
  // under their type names.
  lua_settop(L, 0);
}
