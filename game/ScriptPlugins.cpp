// The game's code at start: "controller.lua" beside the game, the plug-ins
// (a folder on disk, or rows of a composed game's data, each with a
// configuration and a Lua script or a Nemra class), the Lua definition
// scripts, the Nemra scripts, and the behaviours of the game and of its
// interfaces.

#include "game/ScriptPlugins.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

#include <rapidjson/document.h>

#include "base/CompilerWarnings.h"
#include "base/File.h"
#include "base/IniFile.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/TSparseSet.h"
#include "files/MemoryFile.h"
#include "files/TComposedFile.h"
#include "game/GameControl.h"
#include "lua/host/LuaRun.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/ConstructorSlots.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/PluginActionParts.h"
#include "runtime/TGInterface.h"
#include "scene/ComponentBehaviour.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

constexpr int kScriptTypeDefinition = 1;
constexpr int kPluginActionPartBase = 1000;
// The order matters: LoadPlugins reads the action parts as values[5], so a key added before
// "ActionParts" would shift that index.
const char16_t* const kRequiredPluginKeys[] = {u"Name", u"Description", u"Date", u"Version", u"Author",
                                               u"ActionParts"};

// Turns the stored line-break tags back into real line breaks, so "a<br/>b" becomes two lines.
// Only this exact spelling is replaced.
std::string EditorText(const std::string& stored) {
  std::string text = stored;
  const std::string tag = "<br/>";
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) text.replace(at, tag.size(), "\n");
  CORV_IGNORE_STRING_OVERLAP_END
  return text;
}

// Names a Lua chunk by its object's key, for example "(3,17)" for table 3 and object 17.
std::string ChunkName(const TCorObjRef& object) {
  return WStringToUtf8(FormatWString(u"(%d,%d)", object.GetKey().tableIndex, object.GetKey().objectId));
}

std::string ReadWholeFile(const WString& path) { return ReadFileToString(WStringToUtf8(path).c_str()); }

// ---- the plug-in constructor's arguments ------------------------------------

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  // FindMember may only be called on an object, so other values are turned away first.
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// IsInt holds only for whole numbers within 32 bits; other numbers go through double. A missing
// member, a text or a boolean gives 0.
int IntOf(const rapidjson::Value* v) {
  if (v == nullptr) return 0;
  if (v->IsInt()) return v->GetInt();
  if (v->IsNumber()) return SaturatingFloatToInt(v->GetDouble());
  return 0;
}

double NumberOf(const rapidjson::Value* v) { return v != nullptr && v->IsNumber() ? v->GetDouble() : 0.0; }

WString CanonicalText(const rapidjson::Value* v) {
  if (v == nullptr || !v->IsString()) return WString();
  WString text;
  Utf8ToWString(text, std::string(v->GetString(), v->GetStringLength()).c_str());
  return MakeCanonicalPath(text);
}

// Fills slot i from one JSON member according to the parameter's kind. A missing member or one of
// the wrong type isn't an error: it gives zero, false or an empty value. Kinds not handled here
// leave their slot untouched.
void ConvertMember(TNemraRuntimeHooks& hooks, const TNemraParameter& p, const rapidjson::Value* v,
                   const std::vector<TCorObjRef>& links, TConstructorSlots& slots, size_t i) {
  switch (p.kind) {
    case kNemraKindBool: slots.Put(i, v != nullptr && v->IsTrue() ? 1 : 0); return;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindLong:
    case kNemraKindEnum:
    // Widened with its sign, so -1 fills all 64 bits of the slot.
    case kNemraKindByte: slots.Put(i, static_cast<uint64_t>(static_cast<int64_t>(IntOf(v)))); return;
    case kNemraKindFloat: {
      const float f = static_cast<float>(NumberOf(v));
      uint32_t word;
      // The slot takes the float's bit pattern, not its numeric value: 1.0f is stored as
      // 0x3F800000, where a cast would store 1.
      std::memcpy(&word, &f, sizeof word);
      slots.Put(i, word);
      return;
    }
    case kNemraKindDouble: {
      const double d = NumberOf(v);
      uint64_t word;
      std::memcpy(&word, &d, sizeof word);
      slots.Put(i, word);
      return;
    }
    case kNemraKindString: {
      const std::string_view text =
          v != nullptr && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength()) : std::string_view();
      slots.PutValue(i, hooks.NewString(text));
      return;
    }
    case kNemraKindClass: {
      if (!p.gameTableClass) return;
      // An index outside the list gives the wrapper of the empty reference.
      const int index = IntOf(v);
      const TCorObjRef target = index >= 0 && static_cast<size_t>(index) < links.size() ? links[index] : TCorObjRef();
      slots.PutObject(i, hooks.GetCorObjWrapper(target));
      return;
    }
    case kNemraKindStruct:
      // Only "path" and "point" are converted; another struct leaves its slot as it was.
      if (p.structName == "path") {
        slots.PutValue(i, hooks.NewWString(CanonicalText(v)));
      } else if (p.structName == "point") {
        slots.PutValue(i, hooks.NewPoint(v != nullptr ? JsonToPoint(*v) : TPoint()));
      }
      return;
    case kNemraKindArray: {
      // Of the arrays only those of paths are converted. A member that is no array gives an empty
      // one, and an element that is no string goes in as empty text.
      if (p.elementStructName != "path") return;
      std::vector<WString> paths;
      if (v != nullptr && v->IsArray()) {
        for (const rapidjson::Value& element : v->GetArray()) paths.push_back(CanonicalText(&element));
      }
      slots.PutObject(i, hooks.NewWStringArray(paths));
      return;
    }
    default: return;
  }
}

}  // namespace

// The separators are normalized first, so the tests below look for the backslash alone. An empty
// name is refused too.
bool IsSafePluginDirectory(const WString& dir) {
  WString path = dir;
  NormalizePathSeparators(path);
  if (path.empty() || path.front() == u'\\' || path.find(u':') != WString::npos) return false;
  size_t start = 0;
  // Compares whole pieces between separators, so "a\..\b" is refused while "a..b" passes. The last
  // piece ends at the text's end, which moves start past the size and stops the loop.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == WString::npos) end = path.size();
    if (path.compare(start, end - start, u"..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::vector<WString> SplitActionParts(const WString& value) {
  std::vector<WString> names;
  if (value.empty()) return names;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(u',', start);
    if (comma == WString::npos) {
      // After a final comma start equals the size, so "a,b," gives two names, while "a,,b" gives
      // three with an empty one in the middle.
      if (start < value.size()) names.push_back(value.substr(start));
      return names;
    }
    names.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

TScriptRef CreatePluginInstance(const TNemraClassInfo& cls, const TCorObjRef& component) {
  if (!cls.constructorCompiled) return TScriptRef();
  std::vector<TCorObjRef> links;
  component.GetLinks(F::ComponentLinks, TLinkOrder::Stored, links);
  std::string text = component.GetStr(F::ComponentData).CStr();
  // Lets the data be written as {'a':1}, which the parser then sees as {"a":1}.
  std::replace(text.begin(), text.end(), '\'', '"');
  rapidjson::Document doc;
  // The iterative parser keeps its state on the heap, so deeply nested data doesn't use up the
  // call stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  // A null value stands in when there is no JSON object; Member then finds nothing, and the
  // parameters get their default values.
  static const rapidjson::Value kNoMembers;
  const rapidjson::Value& members = !doc.HasParseError() && doc.IsObject() ? doc : kNoMembers;

  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::vector<TNemraParameter>& params = cls.constructorParameters;
  // The first parameter is the object itself and gets no slot: three parameters make two slots,
  // with params[1] going to slot 0. The test for an empty list keeps the unsigned subtraction from
  // wrapping.
  const size_t count = params.empty() ? 0 : params.size() - 1;
  TConstructorSlots slots(count);
  for (size_t i = 0; i < count; ++i) {
    const TNemraParameter& p = params[i + 1];
    ConvertMember(hooks, p, Member(members, p.name.c_str()), links, slots, i);
  }

  TScriptRef instance;
  // When the guard reports a failure, the reference is reset so that callers can rely on an empty
  // result.
  if (!RunInNemraFailureGuard([&] { instance = hooks.InvokeConstructor(cls, slots.Count(), slots.Data()); })) {
    instance.Reset();
  }
  return instance;
}

// The order of the steps counts: plug-ins run before the definition scripts, and behaviours start
// only after CompileAndLinkScripts has handled the Nemra scripts.
void TGameControl::LoadScriptsAndPlugins() {
  const WString folder = GetCurrentDirectoryString();
  const WString controller = MakeCanonicalPath(folder + u"/controller.lua");
  if (FileExists(controller)) RunLuaString(ReadWholeFile(controller), "controller");

  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  std::vector<TCorObjRef> plugins;
  game.GetSortedLinks(F::GamePlugins, plugins);
  std::vector<TUtf8Buffer> customParts;
  game.GetStrings(F::GameCustomActionParts, customParts);
  std::vector<WString> customNames;
  for (const TUtf8Buffer& name : customParts) customNames.push_back(name.ToWString());
  if (lua_State* L = GetLuaState()) {
    // Set before LoadPlugins, so the plug-ins' Lua code finds the function. "controller.lua" has
    // already run by then.
    lua_pushcfunction(L, &LuaRegisterActionPart);
    lua_setglobal(L, "registerActionPart");
  }
  LoadPlugins(plugins, customNames);

  std::vector<TCorObjRef> scripts;
  game.GetSortedLinks(F::GameScriptLinks, scripts);
  for (const TCorObjRef& script : scripts) {
    // Scripts of other types are passed over here.
    if (script.GetInt(F::ScriptType) != kScriptTypeDefinition) continue;
    RunLuaString(EditorText(script.GetStr(F::ScriptScript).CStr()), ChunkName(script));
  }

  std::vector<TCorObjRef> blocks;
  m_gameRegistry->GetTableObjects(T::BlockContainers, blocks, true);
  CompileAndLinkScripts(blocks, std::string());

  StartGameBehaviours();
  for (const std::unique_ptr<THInterface>& interfaceObject : m_interfaceObjects) interfaceObject->AttachBehaviours();
}

// Takes each plug-in from its check to its start before the next one is looked at. One that fails
// is skipped, and the rest still load.
void TGameControl::LoadPlugins(const std::vector<TCorObjRef>& plugins, const std::vector<WString>& customParts) {
  const bool composed = AreContainersMounted();
  const WString root = MakeCanonicalPath(GetCurrentDirectoryString() + u"/plugins");
  // Every plug-in's names, claimed in the order the plug-ins come.
  std::vector<WString> claimed;
  for (const TCorObjRef& plugin : plugins) {
    // An inactive plug-in claims no action part names, so they stay free for others.
    if (!plugin.GetBool(F::PluginActive)) continue;
    const WString dir = plugin.GetStringW(F::PluginDirectory);
    if (!IsSafePluginDirectory(dir)) {
      LOG_ERR(u"plugin directory '%s' or files missing", dir);
      continue;
    }
    const WString folder = MakeCanonicalPath(root + u"/" + dir);

    std::unique_ptr<TIniFile> config;
    if (composed) {
      WString entry = dir;
      NormalizePathSeparators(entry);
      TMemoryFile file;
      // In a composed game the directory name itself is the entry that holds the configuration. If
      // it can't be loaded, the empty configuration fails the test of the required keys below.
      if (LoadMemoryFile(file, entry)) {
        config = std::make_unique<TIniFile>(reinterpret_cast<const char*>(file.GetBuffer()), file.GetSize(), true);
      } else {
        config = std::make_unique<TIniFile>();
      }
    } else {
      // On disk a plug-in needs its "config.ini" and at least one of the three code files.
      const bool complete = DirectoryExists(folder) && FileExists(folder + u"/config.ini") &&
                            (FileExists(folder + u"/player.lua") || FileExists(folder + u"/editor.lua") ||
                             FileExists(folder + u"/plugin.nr"));
      if (!complete) {
        LOG_ERR(u"plugin directory '%s' or files missing", dir);
        continue;
      }
      config = std::make_unique<TIniFile>(MakeCanonicalPath(folder + u"/config.ini"), true);
    }

    WString values[std::size(kRequiredPluginKeys)];
    bool missing = false;
    for (size_t i = 0; i < std::size(kRequiredPluginKeys) && !missing; ++i) {
      // The loop stops at the first key not found, and the plug-in is then skipped.
      missing = !config->GetValueAsString(kRequiredPluginKeys[i], values[i]);
    }
    if (missing) {
      LOG_ERR(u"plugin info '%s' missing", dir);
      continue;
    }
    WString options, className;
    config->GetValueAsString(u"Options", options);
    // Optional, so the result isn't tested; the class name is used only by plug-ins with a
    // component.
    config->GetValueAsString(u"Class", className);

    const std::vector<WString> names = SplitActionParts(values[5]);
    bool refused = false;
    for (const WString& name : names) {
      // The first plug-in to claim a name keeps it. Names are added as they are read, so a plug-in
      // that lists the same name twice is refused as well.
      if (std::find(claimed.begin(), claimed.end(), name) != claimed.end()) {
        LOG_ERR(u"tried to register a claimed action part");
        refused = true;
        break;
      }
      claimed.push_back(name);
    }
    if (refused) continue;

    // Emptied for each plug-in and filled before its code runs, so the table holds only the names
    // of the plug-in being loaded.
    g_pluginActionPartKinds.clear();
    for (const WString& name : names) {
      auto listed = std::find(customParts.begin(), customParts.end(), name);
      if (listed == customParts.end()) continue;
      // The number follows from the name's place in the game's own list, not in the plug-in's: the
      // third custom part gets 1002. A declared name the game doesn't list gets no number.
      g_pluginActionPartKinds[WStringToUtf8(name)] =
          kPluginActionPartBase + static_cast<int>(listed - customParts.begin());
    }

    const TCorObjRef component = plugin.GetLink(F::PluginComponent);
    // The component decides the kind of plug-in: without one it is a Lua script, with one a Nemra
    // class built from the component's data.
    if (component.IsEmpty()) {
      if (composed) {
        RunLuaString(plugin.GetStr(F::PluginData).CStr(), ChunkName(plugin));
      } else {
        RunLuaFile(MakeCanonicalPath(folder + u"/player.lua"));
      }
      continue;
    }

    std::string source;
    if (composed) {
      source = plugin.GetStr(F::PluginData).CStr();
    } else if (const WString file = MakeCanonicalPath(folder + u"/plugin.nr"); FileExists(file)) {
      source = ReadWholeFile(file);
    }
    // Also covers a folder without "plugin.nr", as source then stays empty.
    if (source.empty()) continue;
    TNemraCompileContext context;
    const TNemraParseResult parsed = ParseScript(source, context);
    const std::string wanted = WStringToUtf8(className);
    // The class has to be declared in the source; this is tested before compiling, so a module
    // without it isn't compiled at all.
    if (std::find(parsed.classNames.begin(), parsed.classNames.end(), wanted) == parsed.classNames.end()) continue;
    if (!CompileNemraModule(parsed, source)) continue;
    TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
    const TNemraClassInfo* cls = hooks.FindCompiledClass(InternName(wanted));
    if (cls == nullptr) continue;
    // The constructor runs here, before the load call, which needs the finished object.
    TScriptRef instance = CreatePluginInstance(*cls, component);
    if (!instance) continue;
    bool loaded = false;
    // A failure inside the call counts as not loaded, whatever the flag held by then. Only
    // instances whose load call returned true are kept in m_scriptPlugins.
    if (!RunInNemraFailureGuard([&] { loaded = hooks.CallPluginLoad(instance); })) loaded = false;
    if (loaded) {
      m_scriptPlugins.push_back(std::move(instance));
    } else {
      LOG_ERR(u"nr Load() failed");
    }
  }
}

// Creates and wakes the behaviours one by one in sorted order, so when one wakes, those after it
// don't exist yet.
void TGameControl::StartGameBehaviours() {
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  std::vector<TCorObjRef> components;
  game.GetSortedLinks(F::GameBehaviours, components);
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TCorObjRef& component : components) {
    // The list may link components of other types; they are passed over.
    if (component.GetIntAs<TComponentType>(F::ComponentType) != TComponentType::Behaviour) continue;
    // These behaviours belong to the game object, so no entity is given.
    TScriptRef behaviour = CreateComponentBehaviour(game, component, kNoEntity);
    if (!behaviour) continue;
    // A failure in the start operation is the script's; the behaviour stays.
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kGameBehaviourAwake, 0.0f); });
    // Added only after its start operation, so a behaviour isn't in the list yet while it wakes.
    m_gameBehaviours.push_back(std::move(behaviour));
  }
}
