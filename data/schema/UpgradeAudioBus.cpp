// Audio-bus settings texts: parsed with a nesting limit, brought into the
// current compact form, and the objects they name linked to the bus.
#include "data/schema/UpgradeAudioBus.h"

#include <algorithm>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;

namespace {

// Node type names by AudioBusType.
const char* TypeName(int busType) {
  static const char* const kNames[] = {"mix", "mixer", "random", "sound", "sync", "switch", "effect", "gen"};
  if (busType < 0 || busType >= static_cast<int>(std::size(kNames))) return nullptr;
  return kNames[busType];
}

void SwapQuotes(std::string& text, char from, char to) { std::replace(text.begin(), text.end(), from, to); }

// Settings refer to objects through members named "key"; nodes nest.
void CollectKeys(const rapidjson::Value& value, std::vector<TObjectKey>& keys, int depth) {
  if (depth > 64) return;  // parsed text is bounded, but keep the walk shallow
  if (value.IsArray()) {
    for (const auto& element : value.GetArray()) CollectKeys(element, keys, depth + 1);
    return;
  }
  if (!value.IsObject()) return;
  for (const auto& member : value.GetObject()) {
    const rapidjson::Value& v = member.value;
    if (std::string(member.name.GetString()) == "key" && v.IsArray() && v.Size() == 2 && v[0].IsInt() &&
        v[1].IsInt()) {
      TObjectKey key;
      key.tableIndex = v[0].GetInt();
      key.objectId = v[1].GetInt();
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      continue;
    }
    CollectKeys(v, keys, depth + 1);
  }
}

// The deepest nesting of arrays and objects, outside strings.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool ParseBoundedJson(const std::string& text, rapidjson::Document& document) {
  if (NestingDepth(text) > kMaxJsonDepth) return false;
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  return !document.HasParseError();
}

std::string DefaultAudioBusSettings(int busType) {
  const char* name = TypeName(busType);
  return name ? std::string("[{'type':'") + name + "'}]" : std::string();
}

bool NormalizeAudioBusSettings(const std::string& settings, int busType, std::string& out,
                               std::vector<TObjectKey>& keys) {
  const char* typeName = TypeName(busType);
  if (!typeName) return false;
  std::string text = settings.empty() ? DefaultAudioBusSettings(busType) : settings;
  SwapQuotes(text, '\'', '"');
  rapidjson::Document document;
  if (!ParseBoundedJson(text, document)) return false;
  if (document.IsObject()) {
    rapidjson::Value node(rapidjson::kObjectType);
    node.Swap(document);
    document.SetArray();
    document.PushBack(node, document.GetAllocator());
  }
  if (!document.IsArray()) return false;
  for (auto& node : document.GetArray()) {
    if (!node.IsObject()) return false;
  }
  if (!document.Empty() && !document[0].HasMember("type")) {
    document[0].AddMember("type", rapidjson::Value(typeName, document.GetAllocator()), document.GetAllocator());
  }
  keys.clear();
  CollectKeys(document, keys, 0);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  out.assign(buffer.GetString(), buffer.GetSize());
  SwapQuotes(out, '"', '\'');
  return true;
}

bool RewriteAudioBusSettings(TCorObjRef bus) {
  TCorvantine* registry = bus.GetOwner();
  if (!registry || bus.IsEmpty()) return false;
  std::string text;
  std::vector<TObjectKey> keys;
  if (!NormalizeAudioBusSettings(bus.GetStr(F::AudioBusSettings).CStr(), bus.GetInt(F::AudioBusType), text, keys)) {
    return false;
  }
  std::vector<TCorObjRef> linked;
  for (const TObjectKey& key : keys) {
    TCorObjRef object;
    if (registry->FindObjectRef(key, object, true) && !object.IsEmpty()) linked.push_back(object);
  }
  bus.SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(text.c_str()), kSetIfChanged);
  bus.SetLinks(F::AudioBusLinkedObjects, linked, true);
  return true;
}
