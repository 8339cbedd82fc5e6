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
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

namespace schema_test {

// A text runtime stand-in: the text of a Texts object is its object name.
class TNameAsTextHooks : public TTextLanguageHooks {
 public:

  WString TextInCurrentLanguage(const TCorObjRef& text) override { return text.GetNameBuffer().ToWString(); }

 private:
  TScopedHooks m_installed{&InstallTextLanguageHooks, this};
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
