// The bounded JSON parse, the compact writer and the rule below version 194 for audio buses.
#include "data/schema/UpgradeAudioBus.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/TCorvantine.h"
#include "data/hooks/AudioBusHooks.h"
#include "data/schema/SchemaIds.h"

namespace {

// The largest size_t value, so it cannot be mistaken for a real byte position.
constexpr size_t kNotTooDeep = std::string::npos;

// Where the nesting of arrays and objects, outside strings, first goes
// deeper than kMaxJsonDepth (kNotTooDeep when it never does).
size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string and
      // brackets behind it are still taken as text.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The depth is raised before the comparison: 256 open brackets pass, and the position of the
      // 257th is returned.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return kNotTooDeep;
}

}  // namespace

bool ParseBoundedJson(const std::string& text, rapidjson::Document& document, std::string* why) {
  const size_t tooDeep = TooDeepAt(text);
  if (tooDeep != kNotTooDeep) {
    if (why) {
      *why = "nests deeper than the limit of " + std::to_string(kMaxJsonDepth) + " at position " +
             std::to_string(tooDeep);
    }
    return false;
  }
  // The iterative parser keeps its nesting on a heap stack instead of the call stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (!document.HasParseError()) return true;
  if (why) {
    const size_t at = document.GetErrorOffset();
    // An error at or behind the last byte means that the text ended too early: {"a":1 fails at
    // position 6, its length, and is reported as cut short. The empty-document error also needs
    // that position to count as blank, because a null byte further ahead raises the same error.
    if (document.GetParseError() == rapidjson::kParseErrorDocumentEmpty && at >= text.size()) {
      *why = text.empty() ? "is empty" : "holds nothing but blanks";
    } else if (at >= text.size()) {
      *why = "is cut short at position " + std::to_string(at);
    } else {
      *why = "is not JSON at position " + std::to_string(at) + " (" +
             rapidjson::GetParseError_En(document.GetParseError()) + ")";
    }
  }
  return false;
}

const char* JsonKindName(const rapidjson::Value& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a flag";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "a list";
    case rapidjson::kStringType: return "a string";
    default: return "a number";
  }
}

std::string WriteCompactJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer(nullptr, 256);
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

void UpgradeAudioBusSettings(TCorvantine& registry) {
  std::vector<TCorObjRef> buses;
  // The buses are collected before the first hook runs, so a bus that a hook adds is not visited
  // in this pass.
  registry.GetTableObjects(SchemaTable::AudioBusses, buses, false);
  TAudioBusHooks& hooks = GetAudioBusHooks();
  for (const TCorObjRef& bus : buses) hooks.UpgradeAudioBus(bus);
}
