// The Lua type "Corvantine.TextScrollPane": a userdata owning one pane
// (null once destroyed, after which it does nothing), made by the graphics
// entry createTextScrollPane.

#include <lua.hpp>

#include <cstring>
#include <string>
#include <string_view>

#include "base/Paths.h"
#include "base/WString.h"
#include "data/TSprite.h"

#include "lua/api/LuaArgs.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaObject.h"
#include "runtime/texts/TextScrollPanes.h"
#include "ui/widgets/TextScrollPane.h"
#include "world/Serving.h"
#include "world/WorldDevices.h"

namespace {

// Gives scripts a pane object whose methods and properties run through one function table.
// CheckPane fetches the userdata's slot for each entry and raises a Lua error for a value of
// another type, so the code after it can rely on the slot but still has to test the pane in it for
// null. Reads go through PaneIndex, which finds methods by name before it looks at properties;
// writes go through PaneNewIndex, which picks the property by the Lua type of the value first and
// by its name second.
constexpr char kPaneTypeName[] = "Corvantine.TextScrollPane";

TextScrollPane** CheckPane(lua_State* L) {
  return static_cast<TextScrollPane**>(luaL_checkudata(L, 1, kPaneTypeName));
}

// Serves both "destroy" and "__gc", so it runs twice for a pane that a script destroys and later
// drops. The second run finds the null slot, and deleting null does nothing.
int PaneDestroy(lua_State* L) {
  TextScrollPane** slot = CheckPane(L);
  // The pane leaves the shown panes and the entities of its button first.
  if (*slot != nullptr) RemoveTextScrollPane(*slot);
  delete *slot;
  *slot = nullptr;
  return 0;
}

int PaneShow(lua_State* L) {
  TextScrollPane** slot = CheckPane(L);
  if (*slot != nullptr) ShowTextScrollPane(*slot);
  return 0;
}

int PaneAddText(lua_State* L) {
  TextScrollPane** slot = CheckPane(L);
  // Every argument is checked, on a destroyed pane too, before an object
  // with a destructor exists.
  TCorvantineObject* text = *CheckObjectArg(L, 2, false);
  TCorvantineObject* font = *CheckObjectArg(L, 3, false);
  const lua_Integer colour = luaL_checkinteger(L, 4);
  const lua_Integer indent = luaL_checkinteger(L, 5);
  const lua_Integer spacing = luaL_checkinteger(L, 6);
  size_t length = 0;
  const char* picture = luaL_checklstring(L, 7, &length);
  TPoint offset(0, 0);
  ReadPointPartly(L, 8, offset);
  const lua_Integer alignment = luaL_optinteger(L, 9, 0);
  // The last point where nothing has to be undone: the argument checks are over, and the path and
  // the object references are built only for a live pane.
  if (*slot == nullptr) return 0;
  WString path = StripCorPathPrefix(Utf8StdStringToWString(std::string(picture, length)));
  NormalizePathSeparators(path);
  (*slot)->AddText(TCorObjRef(text), TCorObjRef(font), (int32_t)colour, (int32_t)indent, (int32_t)spacing, path,
                   offset, (int32_t)alignment);
  return 0;
}

// Declared ahead because the table below names both functions while PaneIndex itself walks the
// table.
int PaneIndex(lua_State* L);
int PaneNewIndex(lua_State* L);

// The null entry ends both luaL_setfuncs and the search loop in PaneIndex, so it has to stay last.
const luaL_Reg kPaneFunctions[] = {
    {"destroy", PaneDestroy}, {"show", PaneShow},         {"addText", PaneAddText},
    {"__index", PaneIndex},   {"__newindex", PaneNewIndex}, {"__gc", PaneDestroy},
    {nullptr, nullptr},
};

// Methods are looked up before the null test, so a destroyed pane still answers "destroy" or
// "show" with a callable function. An unknown key returns no value, which the script sees as nil.
int PaneIndex(lua_State* L) {
  TextScrollPane** slot = CheckPane(L);
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* key = lua_tolstring(L, 2, &length);
  const std::string_view name(key, length);
  for (const luaL_Reg* entry = kPaneFunctions; entry->name != nullptr; ++entry) {
    if (name == entry->name) {
      lua_pushcfunction(L, entry->func);
      return 1;
    }
  }
  if (*slot == nullptr) return 0;
  if (name == "scrollPosition") {
    lua_pushnumber(L, (lua_Number)(*slot)->GetScrollPosition());
    return 1;
  }
  if (name == "lineHeight") {
    lua_pushnumber(L, (lua_Number)(*slot)->GetFirstLineHeight());
    return 1;
  }
  return 0;
}

// A value is not converted to suit the property: padding = "12" lands in the string case, which
// looks for a picture called "padding". Names that do not fit the value's type are passed over
// without an error.
int PaneNewIndex(lua_State* L) {
  TextScrollPane** slot = CheckPane(L);
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* key = lua_tolstring(L, 2, &length);
  const std::string_view name(key, length);
  switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
      if (*slot != nullptr && name == "alwaysShowScrollbar") (*slot)->SetAlwaysShowScrollbar(lua_toboolean(L, 3));
      break;
    case LUA_TNUMBER: {
      int isInteger = 0;
      const lua_Integer value = lua_tointegerx(L, 3, &isInteger);
      // Whole floats count as integers: 12.0 is taken as 12, while 12.5 and 2147483648 leave the
      // property as it was.
      if (*slot == nullptr || !isInteger || value < INT32_MIN || value > INT32_MAX) break;
      if (name == "padding") {
        (*slot)->SetPadding((int32_t)value);
      } else if (name == "scrollPosition") {
        (*slot)->SetScrollPosition((int32_t)value);
        (*slot)->ClampScrollPosition();
      }
      break;
    }
    case LUA_TSTRING: {
      TPictureIO* picture = *slot != nullptr ? (*slot)->PictureByName(name) : nullptr;
      if (picture == nullptr) break;
      size_t pathLength = 0;
      const char* text = lua_tolstring(L, 3, &pathLength);
      *picture = TSprite(MakeCanonicalPath(StripCorPathPrefix(Utf8StdStringToWString(std::string(text, pathLength)))));
      break;
    }
    case LUA_TTABLE: {
      if (*slot == nullptr) break;
      TextScrollPane* pane = *slot;
      TRect* rect = name == "rect" ? &pane->Rect()
                    : name == "bg9R" ? &pane->BackgroundInsets()
                    : name == "scroll9R" ? &pane->ThumbInsets()
                                         : nullptr;
      if (rect == nullptr) break;
      // Read into a copy: a metamethod that raises halfway leaves the rect.
      TRect read = *rect;
      ReadRectPartly(L, 3, read);
      *rect = read;
      break;
    }
    // Assigning nil to "button" ends in the default case and leaves the owner unchanged.
    case LUA_TUSERDATA:
      if (name == "button") {
        TCorvantineObject* button = *CheckObjectArg(L, 3, false);
        if (*slot != nullptr) (*slot)->SetOwner(TCorObjRef(button));
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

void FillTextScrollPaneMetatable(lua_State* L) { luaL_setfuncs(L, kPaneFunctions, 0); }

int GraphicsCreateTextScrollPane(lua_State* L) {
  // Lua does not clear the new block, so the slot is nulled before the metatable brings in "__gc";
  // a collection before the pane is stored then finds null. The metatable must already hold "__gc"
  // when it is set, or Lua does not mark the userdata for finalising.
  auto** slot = static_cast<TextScrollPane**>(lua_newuserdatauv(L, sizeof(TextScrollPane*), 0));
  *slot = nullptr;
  luaL_setmetatable(L, kPaneTypeName);
  // The fonts of the control serving the scripts when the pane lays out or
  // draws; none without one.
  *slot = new TextScrollPane([]() -> TFontManager* {
    TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
    return devices != nullptr ? devices->GetFontManager() : nullptr;
  });
  return 1;
}
