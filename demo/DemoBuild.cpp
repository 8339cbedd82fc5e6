// The helpers the parts of the demo's builder share: file paths as the game
// data writes them, sprites, new rows through the registry's creation hooks
// and the names players see.
#include "DemoBuild.h"

#include <cassert>
#include <map>
#include <string>
#include <utility>

#include "data/TTextEntry.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TUtf8Buffer.h"

// Turns plain C strings and small structs into rows and field values of the game registry. Add is
// the base: it has the registry create a row under a parent, and the helpers for texts, actions,
// parts and way points call it and then set the fields of their kind. Paths go through GamePath,
// which swaps each '/' for '\'. The functions keep no state of their own; SetTextEntries reads the
// language rows from TDemoRows, so those must be filled in first.
WString GamePath(const char* entry) {
  WString path = Utf8StdStringToWString(entry);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

TSprite Sprite(const char* entry, TPoint position) {
  TSprite sprite(GamePath(entry));
  sprite.SetPosition(position);
  return sprite;
}

// The frame lies at (0, 0), as Sprite gets no position here.
TSprite PausedSprite(const char* entry, int pauseMs) {
  TSprite sprite = Sprite(entry);
  sprite.SetPause(pauseMs);
  return sprite;
}

TCorObjRef Add(TCorvantineGame& registry, int table, const TCorObjRef& parent, int parentField, const char* name) {
  const bool ready = true;
  TCorObjRef row = registry.CreateObject(table, parent, parentField, ready);
  if (name != nullptr) row.SetName(TUtf8Buffer(name));
  return row;
}

// Both words must be non-null, since each goes straight into a std::string. The same speech path
// goes into the English and the German entry.
void SetTextEntries(const TDemoRows& rows, TCorObjRef& text, const TDemoText& words, const char* suffix,
                    const char* speech) {
  std::vector<TTextEntry> entries;
  const std::pair<const TCorObjRef*, const char*> languages[] = {{&rows.english, words.english},
                                                                 {&rows.german, words.german}};
  for (const auto& [language, said] : languages) {
    TTextEntry entry;
    const std::string shown = std::string(said) + (suffix != nullptr ? suffix : "");
    entry.text = TUtf8Buffer(shown.c_str());
    if (speech != nullptr) entry.soundFile = TUtf8Buffer(WStringToUtf8(GamePath(speech)).c_str());
    entry.languageId = language->GetKey().objectId;
    entries.push_back(entry);
  }
  text.SetTexts(F::TextTextLanguages, entries);
}

void SetShownName(TDemoRows& rows, TCorObjRef& row, int nameField, const TDemoText& shown) {
  TCorObjRef text = Add(rows.registry, T::Texts, row, nameField, nullptr);
  SetTextEntries(rows, text, shown);
}

TCorObjRef AddAction(TCorvantineGame& registry, const TCorObjRef& parent, int parentField, const char* name,
                     TExecutionType executionType) {
  TCorObjRef action = Add(registry, T::Actions, parent, parentField, name);
  action.SetInt(F::ActionExecutionType, executionType);
  return action;
}

TCorObjRef AddKeyAction(TCorvantineGame& registry, const TCorObjRef& game, const char* name, int keyCode) {
  TCorObjRef action = Add(registry, T::Actions, game, F::GameActions, name);
  action.SetInt(F::ActionExecutionType, keyCode);
  return action;
}

TCorObjRef AddPart(TCorvantineGame& registry, const TCorObjRef& action, TActionCommand command) {
  TCorObjRef part = Add(registry, T::ActionParts, action, F::ActionActionParts, nullptr);
  part.SetInt(F::ActionPartCommand, command);
  return part;
}

// Value and altValue are written even when 0, replacing what creation put there; an empty link or
// null text leaves its field untouched.
void AddParts(TCorvantineGame& registry, TCorObjRef& action, const std::vector<TDemoPart>& parts) {
  constexpr bool kNotify = false;
  for (const TDemoPart& part : parts) {
    TCorObjRef row = AddPart(registry, action, part.command);
    if (!part.link.IsEmpty()) row.SetLink(F::ActionPartLink, part.link, kNotify);
    row.SetInt(F::ActionPartInt, part.value);
    row.SetInt(F::ActionPartAltInt, part.altValue);
    if (part.text != nullptr) row.SetString(F::ActionPartString, Utf8StdStringToWString(part.text));
  }
}

void AddWayPoints(TDemoRows& rows, TCorObjRef& floor, const std::vector<TDemoWayPoint>& points,
                  const std::vector<TDemoWayLink>& links) {
  constexpr bool kNotify = false;
  std::map<std::string, TCorObjRef> named;
  std::map<std::string, std::vector<TCorObjRef>> relations;
  for (const TDemoWayPoint& point : points) {
    TCorObjRef row = Add(rows.registry, T::Points, floor, F::WaySystemPoints, point.name);
    row.SetPoint(F::PointPosition, point.position);
    row.SetInt(F::PointSize, point.size);
    // emplace keeps the first row of a repeated name: a second point of that name still gets its
    // row, but links never reach it.
    named.emplace(point.name, row);
  }
  for (const TDemoWayLink& link : links) {
    const auto from = named.find(link.from);
    const auto to = named.find(link.to);
    // With asserts compiled out, a link with an unknown name is skipped and the rest still apply.
    if (from == named.end() || to == named.end()) {
      assert(false && "a link names way points of the floor");
      continue;
    }
    // Neighbours are gathered first so that SetLinks gets a point's whole list in one call. The
    // links Rug1-Rug2 and Rug16-Rug1 give Rug1 the list Rug2, Rug16.
    relations[link.from].push_back(to->second);
    relations[link.to].push_back(from->second);
  }
  // Names in relations passed the check above, so named[name] finds a row and adds none. A point
  // without links gets no call.
  for (auto& [name, linked] : relations) named[name].SetLinks(F::PointRelations, linked, kNotify);
}
