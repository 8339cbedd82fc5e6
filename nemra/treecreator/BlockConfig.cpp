// A block's record from its Block object, and its BlockConfig text in both
// directions: the quote swap (with JSON string state, so an escaped
// backslash before a closing quote counts as escaped), the members of the
// configuring element, connections by index into BlockLinks, and the
// default values of input pins. Numbers are outside input and are clamped
// before they become ints.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <rapidjson/document.h>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"
#include "nemra/treecreator/BlockRecord.h"

namespace {

using TAllocator = rapidjson::Document::AllocatorType;

// [SECTION] The quote swap

// The stored text as JSON. Outside strings a single quote opens a string
// (a double quote opens a plain JSON one); inside a single-quoted string a
// backslash-quote is a single quote, any other escape stays as written, a
// raw double quote is escaped and the next single quote closes it.
std::string StoredToJson(const std::string& stored) {
  std::string json;
  json.reserve(stored.size() + 8);
  char quote = 0;  // the open string's delimiter; 0 outside strings
  for (size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    if (quote == 0) {
      if (c == '\'' || c == '"') {
        quote = c;
        json += '"';
      } else {
        json += c;
      }
    } else if (c == '\\' && i + 1 < stored.size()) {
      const char next = stored[++i];
      if (quote == '\'' && next == '\'') {
        json += '\'';
      } else {
        json += '\\';
        json += next;
      }
    } else if (c == quote) {
      json += '"';
      quote = 0;
    } else if (c == '"') {
      json += "\\\"";
    } else {
      json += c;
    }
  }
  return json;
}

// JSON into the stored form: a single quote inside a string becomes
// backslash-quote, a double quote inside one \u0022 (it has no stored form
// of its own), and the string delimiters single quotes.
std::string JsonToStored(const std::string& json) {
  std::string stored;
  stored.reserve(json.size() + 8);
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (!inString) {
      stored += c == '"' ? '\'' : c;
      inString = c == '"';
    } else if (c == '\\' && i + 1 < json.size()) {
      const char next = json[++i];
      if (next == '"') {
        stored += "\\u0022";
      } else {
        stored += '\\';
        stored += next;
      }
    } else if (c == '"') {
      stored += '\'';
      inString = false;
    } else if (c == '\'') {
      stored += "\\'";
    } else {
      stored += c;
    }
  }
  return stored;
}

// [SECTION] Reading

const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  // The first member of the name: a key met twice is read once.
  const auto found = object.FindMember(key);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

// A number as an int within [low, high], truncated; the fallback for a
// value that is missing, no number or not a number.
int32_t ClampedInt(const rapidjson::Value* value, int32_t low, int32_t high, int32_t fallback) {
  if (!value || !value->IsNumber()) return fallback;
  if (value->IsInt()) return std::clamp(value->GetInt(), low, high);
  const double number = value->GetDouble();
  if (std::isnan(number)) return fallback;
  if (number <= low) return low;
  if (number >= high) return high;
  return static_cast<int32_t>(number);
}
int32_t IntOf(const rapidjson::Value* value) {
  return ClampedInt(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0);
}

bool ReadString(const rapidjson::Value* value, std::string& out) {
  if (!value || !value->IsString()) return false;
  out.assign(value->GetString(), value->GetStringLength());
  return true;
}

// Connections whose linked block is no entry of links ("t" missing, below
// 0 or past the end) are left out.
void ReadConnections(const rapidjson::Value* list, const std::vector<TCorObjRef>& links,
                     std::vector<BlockConnection>& out) {
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& entry : list->GetArray()) {
    if (!entry.IsObject()) continue;
    const rapidjson::Value* target = Member(entry, "t");
    if (!target || !target->IsNumber()) continue;
    const int32_t index = IntOf(target);
    if (index < 0 || static_cast<size_t>(index) >= links.size()) continue;
    BlockConnection connection;
    connection.pin = IntOf(Member(entry, "i"));
    connection.block = links[static_cast<size_t>(index)];
    connection.targetPin = IntOf(Member(entry, "ti"));
    out.push_back(std::move(connection));
  }
}

void ReadDefaults(const rapidjson::Value* list, std::vector<std::unique_ptr<BlockDefaultValue>>& out) {
  if (!list || !list->IsArray()) return;
  for (const rapidjson::Value& entry : list->GetArray()) {
    if (!entry.IsObject()) continue;
    auto value = std::make_unique<BlockDefaultValue>();
    value->pin = IntOf(Member(entry, "i"));
    const int32_t kind = IntOf(Member(entry, "t"));
    const rapidjson::Value* stored = Member(entry, "v");
    const bool isNumber = stored && stored->IsNumber();
    switch (kind) {
      case kNemraKindBool: value->boolValue = isNumber && stored->GetDouble() == 1.0; break;
      case kNemraKindInt:
      case kNemraKindChar:
      case kNemraKindEnum: value->intValue = IntOf(stored); break;
      case kNemraKindFloat: {
        const double number = isNumber ? stored->GetDouble() : 0.0;
        const double largest = std::numeric_limits<float>::max();
        value->floatValue = static_cast<float>(std::clamp(number, -largest, largest));
        break;
      }
      case kNemraKindDouble: value->doubleValue = isNumber ? stored->GetDouble() : 0.0; break;
      case kNemraKindString: ReadString(stored, value->text); break;
      case kNemraKindClass: break;  // an object: always empty, "v" is not read
      default: continue;             // long and the kinds without defaults
    }
    value->valueKind = kind == kNemraKindChar ? kNemraKindChar
                       : kind == kNemraKindEnum ? kNemraKindInt
                                                : kind;
    out.push_back(std::move(value));
  }
}

void ReadBlockConfigEntry(BlockRecord& record, const rapidjson::Value& entry, const std::vector<TCorObjRef>& links) {
  record.names.clear();
  record.classText.clear();
  record.functionText.clear();
  record.comment.clear();
  record.count = 0;
  ReadString(Member(entry, "func"), record.functionText);
  ReadString(Member(entry, "class"), record.classText);
  // Inputs are pins 0 to 999, so no block repeats more pins than that.
  record.count = ClampedInt(Member(entry, "count"), 0, kBlockMaxCount, 0);
  ReadString(Member(entry, "comment"), record.comment);
  record.color = IntOf(Member(entry, "color"));
  record.width = IntOf(Member(entry, "w"));
  record.height = IntOf(Member(entry, "h"));
  if (const rapidjson::Value* names = Member(entry, "names"); names && names->IsArray()) {
    for (const rapidjson::Value& name : names->GetArray()) {
      if (name.IsString()) record.names.emplace_back(name.GetString(), name.GetStringLength());
    }
  }
  BuildBlockPins(record);
  // Without "ic" the connections and defaults stay as they were.
  const rapidjson::Value* inputs = Member(entry, "ic");
  if (!inputs) return;
  record.inputConnections.clear();
  record.outputConnections.clear();
  record.defaults.clear();
  ReadConnections(inputs, links, record.inputConnections);
  ReadConnections(Member(entry, "oc"), links, record.outputConnections);
  ReadDefaults(Member(entry, "df"), record.defaults);
}

// [SECTION] Writing

void AddInt(rapidjson::Value& object, const char* key, int32_t value, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}
void AddString(rapidjson::Value& object, const char* key, const std::string& text, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key),
                   rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator), allocator);
}
// JSON has no form for a value that is not finite: it is written as 0.
void AddNumber(rapidjson::Value& object, const char* key, double value, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), rapidjson::Value(std::isfinite(value) ? value : 0.0), allocator);
}

rapidjson::Value ConnectionList(const std::vector<BlockConnection>& connections, std::vector<TCorObjRef>& links,
                                TAllocator& allocator) {
  rapidjson::Value list(rapidjson::kArrayType);
  for (const BlockConnection& connection : connections) {
    rapidjson::Value entry(rapidjson::kObjectType);
    AddInt(entry, "i", connection.pin, allocator);
    AddInt(entry, "t", FindOrAddObjectRef(connection.block, links), allocator);
    AddInt(entry, "ti", connection.targetPin, allocator);
    list.PushBack(entry, allocator);
  }
  return list;
}

rapidjson::Value DefaultList(const std::vector<std::unique_ptr<BlockDefaultValue>>& defaults, TAllocator& allocator) {
  rapidjson::Value list(rapidjson::kArrayType);
  for (const auto& value : defaults) {
    if (!value) continue;
    rapidjson::Value entry(rapidjson::kObjectType);
    AddInt(entry, "i", value->pin, allocator);
    AddInt(entry, "t", value->valueKind, allocator);
    switch (value->valueKind) {
      case kNemraKindBool: AddInt(entry, "v", value->boolValue ? 1 : 0, allocator); break;
      case kNemraKindInt:
      case kNemraKindChar:
      case kNemraKindEnum: AddInt(entry, "v", value->intValue, allocator); break;
      case kNemraKindFloat: AddNumber(entry, "v", value->floatValue, allocator); break;
      case kNemraKindDouble: AddNumber(entry, "v", value->doubleValue, allocator); break;
      case kNemraKindString: AddString(entry, "v", value->text, allocator); break;
      default: break;  // long, objects and the rest: no value
    }
    list.PushBack(entry, allocator);
  }
  return list;
}

bool KindIsOneOf(int32_t kind, std::initializer_list<int32_t> kinds) {
  for (const int32_t k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

}  // namespace

// [SECTION] The configuration text

bool LoadBlockRecord(BlockRecord& record, const TCorObjRef& block) {
  if (block.IsEmpty()) return false;
  record.kind = block.GetInt(SchemaId::BlockType);
  std::vector<TCorObjRef> links;
  block.GetLinks(SchemaId::BlockLinks, TLinkOrder::Stored, links);
  const bool readable = ParseBlockConfigText(record, block.GetStr(SchemaId::BlockConfig).CStr(), links);
  // Only a default of an input pin has a pin to show it on.
  for (const auto& value : record.defaults) {
    if (value->pin >= 0 && static_cast<size_t>(value->pin) < record.inputs.size()) {
      BlockDefaultValueText(*value, record.inputs[static_cast<size_t>(value->pin)]);
    }
  }
  return readable;
}

bool ParseBlockConfigText(BlockRecord& record, const std::string& text, const std::vector<TCorObjRef>& links) {
  if (text.empty()) {
    // A block not configured yet: its kind's pins alone.
    BuildBlockPins(record);
    return true;
  }
  rapidjson::Document document;
  if (!ParseBoundedJson(StoredToJson(text), document) || !document.IsArray()) {
    LogWithUtf8Arg(LOG_WARNING, u"Block configuration is no JSON array: %s", text.c_str());
    return false;
  }
  for (const rapidjson::Value& entry : document.GetArray()) {
    if (entry.IsObject()) ReadBlockConfigEntry(record, entry, links);
  }
  return true;
}

std::string WriteBlockConfigText(const BlockRecord& record, std::vector<TCorObjRef>& links) {
  rapidjson::Document document;
  document.SetArray();
  TAllocator& allocator = document.GetAllocator();
  rapidjson::Value entry(rapidjson::kObjectType);
  if (!record.functionText.empty()) AddString(entry, "func", record.functionText, allocator);
  if (!record.classText.empty()) AddString(entry, "class", record.classText, allocator);
  if (KindIsOneOf(record.kind, {1, 22, 35})) {
    rapidjson::Value names(rapidjson::kArrayType);
    for (const std::string& name : record.names) {
      names.PushBack(rapidjson::Value(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                     allocator);
    }
    entry.AddMember("names", names, allocator);
  }
  if (KindIsOneOf(record.kind, {0, 1, 3, 4, 8, 12, 27, 29, 33})) AddInt(entry, "count", record.count, allocator);
  entry.AddMember("ic", ConnectionList(record.inputConnections, links, allocator), allocator);
  entry.AddMember("oc", ConnectionList(record.outputConnections, links, allocator), allocator);
  entry.AddMember("df", DefaultList(record.defaults, allocator), allocator);
  if (record.kind == 32) {
    // The comment frame: its text again (also when empty), colour and size.
    AddString(entry, "func", record.functionText, allocator);
    AddInt(entry, "color", record.color, allocator);
    AddInt(entry, "w", record.width, allocator);
    AddInt(entry, "h", record.height, allocator);
  }
  document.PushBack(entry, allocator);
  return JsonToStored(WriteCompactJson(document));
}
