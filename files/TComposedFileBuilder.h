// Writing composed containers: savegame archives (a version-5 container of
// kind 4 with the savegame password) and the containers of a whole game
// (part and extra containers, and the main container whose hashed table
// describes all of them). The operations themselves are members of
// TComposedFile; this header adds the path-to-key map and the progress event.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "files/TComposedFile.h"
#include "files/UiEvent.h"

// Source path (with '/') to the key handed out for it, so that a file added
// twice is stored once. Chained buckets chosen by the name hash; new pairs go
// to the end of their chain.
class TPathKeyMap {
 public:
  explicit TPathKeyMap(uint32_t bucketCount = 16);
  const WString* Find(const WString& path) const;
  void Add(const WString& path, const WString& key);
  int32_t GetCount() const { return m_count; }

 private:
  std::vector<std::vector<std::pair<WString, WString>>> m_buckets;
  int32_t m_count = 0;
};

// Queued once per written entry when the builder has a progress target.
class BuildProgressEvent : public Event {
 public:
  static constexpr int32_t kKind = 29;
  explicit BuildProgressEvent(int32_t entryIndex) : Event(kKind), index(entryIndex) { extra = 3; }
  Event* Clone() const override { return new BuildProgressEvent(*this); }

  WString progressText;
  int32_t index;
  int32_t value1 = 0;
  int32_t value2 = 0;
};

// The entry name of a savegame's saved data.
constexpr const char16_t* kSavegameDataEntryName = u"ctp_savedata.xml";
