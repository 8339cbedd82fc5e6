// Reading and writing the JSON of bus, mixer and effect settings. Readers
// never hand a value of another JSON kind to a getter of the wrong kind:
// numbers convert between integer and real, every other kind reads as
// missing, while the presence of a key (which decides what else is read)
// counts whatever its kind. While a bus object is read (TBusReading), a
// value of the wrong kind and a text that is refused are warned about once
// per bus and key, naming the bus.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/TCorObjRef.h"
#include "sound/buses/AudioBus.h"

class TCorvantine;

namespace soundengine::settings {

using TAllocator = rapidjson::Document::AllocatorType;

// The bus object whose settings are being read, for the readers' warnings.
class TBusReading {
 public:
  explicit TBusReading(const TCorObjRef& bus);
  ~TBusReading();
  TBusReading(const TBusReading&) = delete;
  TBusReading& operator=(const TBusReading&) = delete;
  // The innermost reading, null outside one.
  static const TBusReading* Current();
  // "Audio bus 'Music' (id: 5)".
  WString Describe() const;
  int GetObjectId() const;

 private:
  const TCorObjRef& m_bus;
  const TBusReading* m_outer;
};

// The stored AudioBusSettings of the bus as a list of settings objects;
// false, with a warning saying why (once per bus), when the text does not
// parse or is no list.
bool ReadBusSettings(const TCorObjRef& bus, const std::string& stored, rapidjson::Document& document);
// One warning about the bus being read, once per bus and key: "<the bus>:
// "<key>" <what>" (nothing outside a reading).
void WarnBusValue(const char* key, const std::string& what);

bool Has(const rapidjson::Value& object, const char* key);
// The number under key, else fallback (also for a value of another kind).
int IntOr(const rapidjson::Value& object, const char* key, int fallback);
double NumberOr(const rapidjson::Value& object, const char* key, double fallback);
float FloatOr(const rapidjson::Value& object, const char* key, float fallback);
// Only the literal true.
bool IsTrue(const rapidjson::Value& object, const char* key);
bool GetString(const rapidjson::Value& object, const char* key, std::string& out);
// An array member, null when missing or of another kind.
const rapidjson::Value* Array(const rapidjson::Value& object, const char* key);

// A reference read from "sid" (an object id in table sidTable, looked up
// with a log line when it names nothing) or else "sx" (an index into the
// linked objects; out of range: empty, with a warning once per bus, but
// for -1, which the writer gives for no object). missingSx is the index a missing
// "sx" reads as (-1: no object).
TCorObjRef ReadReference(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                         TCorvantine* registry, int sidTable, bool acceptSid, int missingSx);

void ReadAutomation(const rapidjson::Value& object, const char* key, const std::vector<TCorObjRef>& linked,
                    TCorvantine* registry, std::vector<AudioAutomation>& out);
void WriteAutomation(rapidjson::Value& object, const char* key, const std::vector<AudioAutomation>& entries,
                     std::vector<TObjectKey>& keys, TAllocator& allocator);

void AddInt(rapidjson::Value& object, const char* key, int value, TAllocator& allocator);
// A value that is not finite is written as 0.0: JSON has no form for it.
void AddNumber(rapidjson::Value& object, const char* key, double value, TAllocator& allocator);
void AddBool(rapidjson::Value& object, const char* key, bool value, TAllocator& allocator);
void AddString(rapidjson::Value& object, const char* key, const std::string& value, TAllocator& allocator);

// Stored text (apostrophes for quotes, backticks for apostrophes) into a
// parsed document; false for text that does not parse (why, when given,
// says why: ParseBoundedJson's words).
bool ParseStoredSettings(const std::string& stored, rapidjson::Document& document, std::string* why = nullptr);
// JSON text into the stored form, in one pass.
std::string ToStoredForm(const std::string& json);

}  // namespace soundengine::settings
