// The bounded JSON parse, the compact writer and the rule below version 194 for audio buses.
#include "data/schema/UpgradeAudioBus.h"

#include <algorithm>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/TCorvantine.h"
#include "data/hooks/AudioBusHooks.h"
#include "data/schema/SchemaIds.h"

namespace {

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

std::string WriteCompactJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer(nullptr, 256);
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void UpgradeAudioBusSettings(TCorvantine& registry) {
  std::vector<TCorObjRef> buses;
  registry.GetTableObjects(SchemaTable::AudioBusses, buses, false);
  TAudioBusHooks& hooks = GetAudioBusHooks();
  for (const TCorObjRef& bus : buses) hooks.UpgradeAudioBus(bus);
}
