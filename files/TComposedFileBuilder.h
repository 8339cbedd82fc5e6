// Writing composed containers: savegame archives (a version-5 container of
// kind 4 with the savegame password) and the containers of a whole game
// (part and extra containers, and the main container whose hashed table
// describes all of them). The operations themselves are members of
// TComposedFile; this header adds the progress event.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "files/TComposedFile.h"
#include "files/UiEvent.h"

// Queued once per written entry when the builder has a progress target.
class BuildProgressEvent : public Event {
 public:
  static constexpr int32_t kKind = kEventBuildProgress;
  explicit BuildProgressEvent(int32_t entryIndex) : Event(kKind), index(entryIndex) { extra = 3; }
  Event* Clone() const override { return new BuildProgressEvent(*this); }

  WString progressText;
  int32_t index;
  int32_t value1 = 0;
  int32_t value2 = 0;
};

// The entry name of a savegame's saved data.
constexpr const char16_t* kSavegameDataEntryName = u"ctp_savedata.xml";
