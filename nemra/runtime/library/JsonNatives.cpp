// Json and JsonDocument natives (see the header).

#include "nemra/runtime/library/JsonNatives.h"

#include <rapidjson/document.h>

#include "base/Log.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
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

// The script object is made first and the text is parsed into its member, so a success hands over
// the object as it is and a failure has to release it.
ScriptArg<kTypeJsonDocument> JsonParse(ScriptArg<kTypeString> json) {
  void* object = TJsonObject::New();
  rapidjson::Document& document = TJsonObject::Member(object).document;
  const std::string_view text = StringText(json);
  // The length is passed, so the text needs no terminator. Parse copies the strings it keeps into
  // the document's pool, and the script's string may go away afterwards.
  document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (!document.HasParseError()) return object;
  if (LogEnabled(LOG_ERROR)) {
    LOG_ERR(u"json parse error %d, at %d", static_cast<int>(document.GetParseError()),
            static_cast<int>(document.GetErrorOffset()));
  }
  // The release comes after logging because the error code and offset are read from the document,
  // which ends with the object.
  ReleaseStrongRef(object);
  return nullptr;
}

void* JsonSerialize(ScriptResult<kTypeString> result, ScriptArg<kTypeScriptObject>) {
  return ConstructString(result, "");
}
ScriptArg<kTypeScriptObject> JsonDeserialize(ScriptArg<kTypeString>) { return nullptr; }

void* JsonDocumentGetString(ScriptArg<kTypeJsonDocument> self, ScriptResult<kTypeString> result,
                            ScriptArg<kTypeString> name) {
  std::string_view text;
  if (TJsonObject::Is(self)) {
    const rapidjson::Document& document = TJsonObject::Member(self).document;
    const std::string_view key = StringText(name);
    // FindMember may be called only on an object, so a root that is an array or a plain value must
    // be ruled out first.
    if (document.IsObject()) {
      // StringRef borrows the key without copying it, which is enough for the lookup. In
      // {"a":1,"b":"x"}, "b" gives "x", while "a" is a number and gives the empty string.
      const auto member = document.FindMember(
          rapidjson::Value(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size()))));
      if (member != document.MemberEnd() && member->value.IsString()) {
        text = std::string_view(member->value.GetString(), member->value.GetStringLength());
      }
    }
  }
  return ConstructString(result, text);
}

int32_t JsonDocumentGetInt(ScriptArg<kTypeJsonDocument>, ScriptArg<kTypeString>) { return 0; }
int32_t JsonDocumentLen(ScriptArg<kTypeJsonDocument>) { return 0; }
ScriptArg<kTypeJsonObject> JsonDocumentIndexInt(ScriptArg<kTypeJsonDocument>, int32_t) { return nullptr; }

}  // extern "C"
