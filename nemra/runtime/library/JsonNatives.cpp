// Json and JsonDocument natives (see the header).

#include "nemra/runtime/library/JsonNatives.h"

#include <rapidjson/document.h>

#include "base/Log.h"
#include "nemra/runtime/library/NativeObjects.h"

namespace {

// The document with its own memory pool (64 KiB chunks) and a parse stack
// of 1 KiB to start with.
struct TJsonDocument {
  rapidjson::Document document{nullptr, 1024};
};
using TJsonObject = TNativeObject<TJsonDocument>;

}  // namespace

extern "C" {

void* JsonParse(const void* json) {
  void* object = TJsonObject::New();
  rapidjson::Document& document = TJsonObject::Member(object).document;
  const std::string_view text = StringText(json);
  document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (!document.HasParseError()) return object;
  if (LogEnabled(LOG_ERROR)) {
    LOG_ERR(u"json parse error %d, at %d", static_cast<int>(document.GetParseError()),
            static_cast<int>(document.GetErrorOffset()));
  }
  ReleaseStrongRef(object);
  return nullptr;
}

void* JsonSerialize(void* result, void*) { return ConstructString(result, ""); }
void* JsonDeserialize(const void*) { return nullptr; }

void* JsonDocumentGetString(void* self, void* result, const void* name) {
  std::string_view text;
  if (TJsonObject::Is(self)) {
    const rapidjson::Document& document = TJsonObject::Member(self).document;
    const std::string_view key = StringText(name);
    if (document.IsObject()) {
      const auto member = document.FindMember(
          rapidjson::Value(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size()))));
      if (member != document.MemberEnd() && member->value.IsString()) {
        text = std::string_view(member->value.GetString(), member->value.GetStringLength());
      }
    }
  }
  return ConstructString(result, text);
}

int32_t JsonDocumentGetInt(void*, const void*) { return 0; }
int32_t JsonDocumentLen(void*) { return 0; }
void* JsonDocumentIndexInt(void*, int32_t) { return nullptr; }

}  // extern "C"
