// Shared helpers of the game-database tests.
#pragma once

#include <cstdio>
#include <string>

#include "base/Log.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"

namespace schema_test {

// Captures what is logged while it lives.
class TLogCapture {
 public:
  TLogCapture() {
    fTarget.stream = std::tmpfile();
    fPrevious = SetLogFile(&fTarget);
    fPreviousLevel = gLogLevel;
    SetLogLevel(LOG_MAX);
  }
  ~TLogCapture() {
    SetLogFile(fPrevious);
    SetLogLevel(fPreviousLevel);
    if (fTarget.stream) std::fclose(fTarget.stream);
  }
  std::string Text() {
    std::string text;
    if (!fTarget.stream) return text;
    std::fflush(fTarget.stream);
    std::rewind(fTarget.stream);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, fTarget.stream)) > 0) text.append(buffer, n);
    std::fseek(fTarget.stream, 0, SEEK_END);
    return text;
  }

 private:
  TLogTarget fTarget;
  TLogTarget* fPrevious = nullptr;
  int fPreviousLevel = 0;
};

// A text runtime stand-in: the text of a Texts object is its object name.
class TNameAsTextHooks : public TTextLanguageHooks {
 public:
  TNameAsTextHooks() { fPrevious = InstallTextLanguageHooks(this); }
  ~TNameAsTextHooks() override { InstallTextLanguageHooks(fPrevious); }
  WString TextInCurrentLanguage(const TCorObjRef& text) override { return text.GetNameBuffer().ToWString(); }

 private:
  TTextLanguageHooks* fPrevious = nullptr;
};

inline TCorObjRef Create(TCorvantineGame& game, int table, const TCorObjRef& parent, int field, bool reset = false) {
  return game.CreateObject(table, parent, field, reset);
}

inline TCorObjRef CreateNamed(TCorvantineGame& game, int table, const char* name, bool reset = false) {
  TCorObjRef ref = game.CreateObject(table, TCorObjRef(), -1, reset);
  ref.SetName(TUtf8Buffer(name));
  return ref;
}

inline std::string NameOf(const TCorObjRef& ref) { return ref.GetNameBuffer().CStr(); }

}  // namespace schema_test
