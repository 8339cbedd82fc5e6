// Savegames carry what the game made while it ran: a dialog action with its
// copied parts and their texts, and what scripts create under game data or
// on their own, come back whole in a registry that holds only the game
// data, under their ids, with their fields, parents and links, from the
// savegame and from its text form; saved again they give the same savegame; loaded over the registry that made them they
// replace what was made since; an id that the game data holds meanwhile is
// given up for a free one that every link follows; a savegame without them
// still loads; damaged ones fail without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/BinaryProject.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TTextEntry.h"
#include "data/TXMLWriter.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "data/schema/TCorvantineGame.h"
#include "files/CbinFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/SavegameFile.h"
#include "support/TempFolder.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

constexpr const char16_t* kDataEntry = u"ctp_savedata0.xml#g#-01#00000#";

TCorObjRef Create(TCorvantineGame& registry, int table, const TCorObjRef& parent, int field, const char* name) {
  TCorObjRef object = registry.CreateObject(table, parent, field, true);
  object.SetName(TUtf8Buffer(name));
  return object;
}

void SetText(TCorObjRef& text, const char* words) {
  TTextEntry entry;
  entry.text = TUtf8Buffer(words);
  entry.languageId = 0;
  text.SetTexts(F::TextTextLanguages, {entry});
}

std::string TextOf(const TCorObjRef& text) {
  std::vector<TTextEntry> entries;
  text.CopyTexts(F::TextTextLanguages, entries);
  return entries.empty() ? std::string("<none>") : std::string(entries[0].text.CStr());
}

std::vector<TObjectKey> KeysOf(const std::vector<TCorObjRef>& objects) {
  std::vector<TObjectKey> keys;
  for (const TCorObjRef& object : objects) keys.push_back(object.GetKey());
  return keys;
}

std::vector<TObjectKey> PartsOf(const TCorObjRef& action) {
  std::vector<TCorObjRef> parts;
  action.GetSortedLinks(F::ActionActionParts, parts);
  return KeysOf(parts);
}

// The savegame's text form, as the decoder writes it.
std::string SavegameText(TCorvantineGame& registry) {
  TXMLStringWriter writer;
  writer.SetSavegame(true);
  EXPECT_TRUE(registry.Write(writer, nullptr, true));
  EXPECT_TRUE(writer.Close());
  return std::string(reinterpret_cast<const char*>(writer.GetBuffer().GetData()), writer.GetBuffer().GetLength());
}

// The text without the tables' next ids (the attribute "newId").
std::string WithoutIdCounters(std::string text) {
  for (size_t at = text.find(" newId=\""); at != std::string::npos; at = text.find(" newId=\"", at)) {
    text.erase(at, text.find('"', at + 8) + 1 - at);
  }
  return text;
}

class RunTimeObjectsTest : public ::testing::Test {
 protected:
  // The game data: an action of the game's own ("Greet") whose one part
  // says a text; and the same game with one action more, as a later
  // version of the game file may have it.
  void SetUp() override {
    TCorvantineGame source;
    ASSERT_TRUE(source.ResetToNewGame());
    TCorObjRef game = source.GetGameObjectRef();
    TCorObjRef greet = Create(source, T::Actions, game, F::GameActions, "Greet");
    TCorObjRef say = Create(source, T::ActionParts, greet, F::ActionActionParts, "Say");
    say.SetInt(F::ActionPartCommand, int(TActionCommand::ShowText));
    TCorObjRef hello = Create(source, T::Texts, say, F::ActionPartLink, "Hello");
    SetText(hello, "Hello there.");
    TCorObjRef talk = Create(source, T::Dialogs, TCorObjRef(), -1, "Talk");
    m_greet = greet.GetKey();
    m_say = say.GetKey();
    m_talk = talk.GetKey();
    ASSERT_TRUE(source.SaveToFile(m_folder.Path("game.ceb"), nullptr));
    Create(source, T::Actions, game, F::GameActions, "AddedLater");
    ASSERT_TRUE(source.SaveToFile(m_folder.Path("later.ceb"), nullptr));
  }
  void TearDown() override { UnmountAllContainers(); }

  // A registry with the game data of a file, running as the player runs it.
  std::unique_ptr<TCorvantineGame> Running(const char* file = "game.ceb") {
    auto registry = std::make_unique<TCorvantineGame>();
    EXPECT_TRUE(registry->LoadFile(m_folder.Path(file), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                                   nullptr, nullptr));
    registry->StartRunTime();
    return registry;
  }
  void Save(TCorvantineGame& registry, const char* name) {
    WString key;
    ASSERT_TRUE(WriteSavegameFile(registry, m_folder.Path(name), key));
    UnmountAllContainers();
  }
  bool Load(TCorvantineGame& registry, const char* name) {
    const bool opened = OpenSavegameContainer(m_folder.Path(name), GetSavegamePassword());
    const bool read = opened && LoadAndUpgrade(registry, kDataEntry);
    UnmountAllContainers();
    return read;
  }
  TCorObjRef Find(const TCorvantineGame& registry, const TObjectKey& key) {
    TCorObjRef found;
    registry.FindObjectRef(key, found, true);
    return found;
  }

  // What the game makes while it runs, as its parts make it: a dialog
  // choice's action under the game object (a copy of Greet's part with its
  // text, and a part of its own that says a new text); a script's value of
  // its own, a part of its own under Greet and a choice of its own in the
  // dialog Talk (chosen once), all temporary; and the
  // running row of the dialog action at its second part.
  struct TMade {
    TCorObjRef action, copied, copiedText, own, ownText, value, scripted, choice, row;
  };
  TMade MakeWhileRunning(TCorvantineGame& registry) {
    TMade made;
    TCorObjRef game = registry.GetGameObjectRef();
    made.action = registry.CreateObject(T::Actions, game, F::GameDialogAction, true);
    made.action.SetName(TUtf8Buffer("DialogAction"));
    made.copied = registry.DeepCopyObject(Find(registry, m_say), made.action, F::ActionActionParts);
    made.copiedText = made.copied.GetLink(F::ActionPartLink);
    made.own = Create(registry, T::ActionParts, made.action, F::ActionActionParts, "Answer");
    made.own.SetInt(F::ActionPartCommand, int(TActionCommand::ShowText));
    made.ownText = Create(registry, T::Texts, made.own, F::ActionPartLink, "AnswerText");
    SetText(made.ownText, "Not now.");
    made.value = Create(registry, T::Values, TCorObjRef(), -1, "Mood");
    made.value.SetInt(F::ValueInt, 5);
    made.value.SetTemporary(true);
    made.scripted = Create(registry, T::ActionParts, Find(registry, m_greet), F::ActionActionParts, "Scripted");
    made.scripted.SetInt(F::ActionPartCommand, int(TActionCommand::ExecuteScript));
    made.scripted.SetString(F::ActionPartString, u"greeted = true");
    made.scripted.SetTemporary(true);
    made.choice = Create(registry, T::DialogParts, Find(registry, m_talk), F::DialogDialogParts, "NewChoice");
    made.choice.SetBool(F::DialogPartUsed, true);
    made.choice.SetInt(F::DialogPartReturn, 2);
    made.choice.SetTemporary(true);
    TCorObjRef said = made.choice.GetLink(F::DialogPartText);
    SetText(said, "Tell me more.");
    made.row = registry.CreateActiveObject(T::ActiveActions, made.action);
    made.row.SetInt(F::ActionActionPartIndex, 1);
    return made;
  }

  TTempFolder m_folder{"corv-runtime"};
  TObjectKey m_greet;
  TObjectKey m_say;
  TObjectKey m_talk;
};

TEST_F(RunTimeObjectsTest, ARegistryOfTheGameDataGetsBackWhatTheGameMadeWhileItRan) {
  auto running = Running();
  const TMade made = MakeWhileRunning(*running);
  Save(*running, "save.dat");

  auto fresh = Running();
  ASSERT_TRUE(Load(*fresh, "save.dat"));
  struct TExpected {
    const char* what;
    const TCorObjRef& saved;
    TObjectKey parent;
    int parentField;
    bool temporary;
  };
  const TObjectKey gameKey = running->GetGameObjectRef().GetKey();
  const TExpected expected[] = {
      {"the dialog action", made.action, gameKey, F::GameDialogAction, false},
      {"the copied part", made.copied, made.action.GetKey(), F::ActionActionParts, false},
      {"the copied part's text", made.copiedText, made.copied.GetKey(), F::ActionPartLink, false},
      {"the action's own part", made.own, made.action.GetKey(), F::ActionActionParts, false},
      {"its text", made.ownText, made.own.GetKey(), F::ActionPartLink, false},
      {"the script's value", made.value, TObjectKey(), -1, true},
      {"the script's part under Greet", made.scripted, m_greet, F::ActionActionParts, true},
      {"the script's choice in Talk", made.choice, m_talk, F::DialogDialogParts, true},
  };
  for (const TExpected& e : expected) {
    SCOPED_TRACE(e.what);
    const TCorObjRef back = Find(*fresh, e.saved.GetKey());
    ASSERT_FALSE(back.IsEmpty());
    EXPECT_EQ(back.GetName(), e.saved.GetName());
    EXPECT_EQ(back.Get()->GetOrder(), e.saved.Get()->GetOrder());
    EXPECT_EQ(back.Get()->GetParentKey(), e.parent);
    EXPECT_EQ(back.Get()->GetParentFieldId(), e.parentField);
    EXPECT_EQ(back.Get()->IsTemporary(), e.temporary);
    EXPECT_TRUE(back.Get()->IsMadeAtRunTime());
  }
  const TCorObjRef game = fresh->GetGameObjectRef();
  const TCorObjRef action = game.GetLink(F::GameDialogAction);
  EXPECT_EQ(action.GetKey(), made.action.GetKey());
  EXPECT_EQ(PartsOf(action), (std::vector<TObjectKey>{made.copied.GetKey(), made.own.GetKey()}));
  EXPECT_EQ(TextOf(Find(*fresh, made.copied.GetKey()).GetLink(F::ActionPartLink)), "Hello there.");
  EXPECT_EQ(TextOf(Find(*fresh, made.own.GetKey()).GetLink(F::ActionPartLink)), "Not now.");
  EXPECT_EQ(Find(*fresh, made.own.GetKey()).GetInt(F::ActionPartCommand), int(TActionCommand::ShowText));
  EXPECT_EQ(Find(*fresh, made.value.GetKey()).GetInt(F::ValueInt), 5);
  EXPECT_EQ(Find(*fresh, made.scripted.GetKey()).GetStringW(F::ActionPartString), u"greeted = true");
  // Greet, of the game data, holds its own part and the script's again;
  // Talk the script's choice, chosen as it was.
  EXPECT_EQ(PartsOf(Find(*fresh, m_greet)), (std::vector<TObjectKey>{m_say, made.scripted.GetKey()}));
  std::vector<TCorObjRef> choices;
  Find(*fresh, m_talk).GetSortedLinks(F::DialogDialogParts, choices);
  EXPECT_EQ(KeysOf(choices), std::vector<TObjectKey>{made.choice.GetKey()});
  EXPECT_TRUE(Find(*fresh, made.choice.GetKey()).GetBool(F::DialogPartUsed));
  EXPECT_EQ(Find(*fresh, made.choice.GetKey()).GetInt(F::DialogPartReturn), 2);
  EXPECT_EQ(TextOf(Find(*fresh, made.choice.GetKey()).GetLink(F::DialogPartText)), "Tell me more.");
  // The running row runs the restored action at its part.
  std::vector<TCorObjRef> rows;
  fresh->GetTableObjects(T::ActiveActions, rows, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].GetLink(F::ActionSavedObject).GetKey(), made.action.GetKey());
  EXPECT_EQ(rows[0].GetInt(F::ActionActionPartIndex), 1);

  // What is made after the load takes ids that no restored object has.
  for (int table : {T::Actions, T::ActionParts, T::Texts, T::Values, T::DialogParts}) {
    SCOPED_TRACE(table);
    std::vector<TCorObjRef> before;
    fresh->GetTableObjects(table, before, false);
    const TCorObjRef next = fresh->CreateObject(table, TCorObjRef(), -1, true);
    for (const TCorObjRef& old : before) EXPECT_NE(old.GetKey(), next.GetKey());
  }
}

// Saved again by the registry that loaded it, and that savegame loaded in
// a third registry of the game data, the savegame is the same.
TEST_F(RunTimeObjectsTest, SavedAgainAndLoadedInAThirdRegistryTheSavegameIsTheSame) {
  auto running = Running();
  MakeWhileRunning(*running);
  Save(*running, "first.dat");
  const std::string first = SavegameText(*running);
  EXPECT_NE(first.find("<RunTimeObjects>"), std::string::npos);

  auto second = Running();
  ASSERT_TRUE(Load(*second, "first.dat"));
  EXPECT_EQ(SavegameText(*second), first);
  Save(*second, "second.dat");
  auto third = Running();
  ASSERT_TRUE(Load(*third, "second.dat"));
  EXPECT_EQ(SavegameText(*third), first);
}

// The savegame's text form (the decoder's) is a savegame too: read by a
// registry of the game data it brings the same objects back, under the same
// parents, and saved again it is the same text. The later game file's
// action holds the saved dialog action's id, which the text form cannot
// move: that load fails with a line naming the object, before anything is
// read, and the game's action keeps its own parts.
TEST_F(RunTimeObjectsTest, TheSavegamesTextFormBringsThemBackToo) {
  auto running = Running();
  const TMade made = MakeWhileRunning(*running);
  const std::string text = SavegameText(*running);
  ASSERT_TRUE(m_folder.WriteFile("save.xml", text));

  auto fresh = Running();
  {
    TLogCapture log(LOG_WARNING);
    ASSERT_TRUE(fresh->LoadFile(m_folder.Path("save.xml"), WString(), TDataFileKind::Savegame, TLoadPass::All,
                                nullptr, nullptr, nullptr));
    EXPECT_EQ(log.Text(), "");
  }
  EXPECT_EQ(SavegameText(*fresh), text);
  const TCorObjRef action = fresh->GetGameObjectRef().GetLink(F::GameDialogAction);
  EXPECT_EQ(action.GetKey(), made.action.GetKey());
  EXPECT_EQ(PartsOf(action), (std::vector<TObjectKey>{made.copied.GetKey(), made.own.GetKey()}));
  EXPECT_EQ(TextOf(Find(*fresh, made.own.GetKey()).GetLink(F::ActionPartLink)), "Not now.");
  EXPECT_EQ(PartsOf(Find(*fresh, m_greet)), (std::vector<TObjectKey>{m_say, made.scripted.GetKey()}));
  EXPECT_TRUE(Find(*fresh, made.value.GetKey()).Get()->IsTemporary());
  EXPECT_TRUE(Find(*fresh, made.choice.GetKey()).Get()->IsMadeAtRunTime());

  auto later = Running("later.ceb");
  TLogCapture log(LOG_ERROR);
  EXPECT_FALSE(later->LoadFile(m_folder.Path("save.xml"), WString(), TDataFileKind::Savegame, TLoadPass::All, nullptr,
                               nullptr, nullptr));
  EXPECT_EQ(log.Count("The game data has object " + std::to_string(made.action.GetKey().objectId) + " of table 7"), 1)
      << log.Text();
  const TCorObjRef kept = Find(*later, made.action.GetKey());
  EXPECT_EQ(kept.GetName(), u"AddedLater");
  EXPECT_FALSE(kept.Get()->IsMadeAtRunTime());
  EXPECT_TRUE(PartsOf(kept).empty()) << "the game's action keeps its own parts";
  EXPECT_TRUE(later->GetGameObjectRef().GetLink(F::GameDialogAction).IsEmpty()) << "nothing is read";
}

// Loaded over the registry that made them, the saved objects replace those
// of the moment: what was made since goes, what the savegame holds is there
// as it was saved (the objects that lived on are those objects still).
TEST_F(RunTimeObjectsTest, LoadedOverTheRunningGameTheSavedObjectsReplaceThoseMadeSince) {
  auto running = Running();
  const TMade made = MakeWhileRunning(*running);
  Save(*running, "save.dat");
  const std::string saved = SavegameText(*running);

  // The next choice: the dialog action's parts go and others come; the
  // script makes another value and renames its own.
  TCorObjRef action = made.action;
  for (const TObjectKey& part : PartsOf(action)) action.RemoveLink(F::ActionActionParts, part, false);
  const TCorObjRef later = Create(*running, T::ActionParts, action, F::ActionActionParts, "Later");
  const TCorObjRef laterText = Create(*running, T::Texts, later, F::ActionPartLink, "LaterText");
  const TCorObjRef laterValue = Create(*running, T::Values, TCorObjRef(), -1, "Later");
  TCorObjRef(made.value).SetName(TUtf8Buffer("Renamed"));
  ASSERT_TRUE(made.copied.IsEmpty()) << "the removed parts are gone";

  ASSERT_TRUE(Load(*running, "save.dat"));
  // The tables' id counters stay where the game had them: an id made
  // since is not handed out again.
  EXPECT_EQ(WithoutIdCounters(SavegameText(*running)), WithoutIdCounters(saved));
  for (const TCorObjRef* gone : {&later, &laterText, &laterValue}) EXPECT_TRUE(gone->IsEmpty());
  EXPECT_FALSE(made.action.IsEmpty());
  EXPECT_FALSE(made.value.IsEmpty());
  EXPECT_EQ(made.value.GetName(), u"Mood");
  EXPECT_EQ(PartsOf(made.action).size(), 2u);
}

// A later game file holds an action under the id the saved dialog action
// had: that one stays the game's, the saved action is restored under a free
// id that no other saved object has, and every saved link to it (the game's
// dialog action, the running row, its parts' parent) follows.
TEST_F(RunTimeObjectsTest, ASavedIdThatTheGameDataHoldsNowIsGivenUpForAFreeOne) {
  auto running = Running();
  const TMade made = MakeWhileRunning(*running);
  // A script's action made next holds the id after the dialog action's:
  // the one the later game's table would hand out first. It keeps it.
  const TCorObjRef script = Create(*running, T::Actions, running->GetGameObjectRef(), F::GameActions, "ScriptAction");
  ASSERT_EQ(script.GetKey().objectId, made.action.GetKey().objectId + 1);
  Save(*running, "save.dat");

  auto later = Running("later.ceb");
  const TCorObjRef added = Find(*later, made.action.GetKey());
  ASSERT_EQ(added.GetName(), u"AddedLater") << "the later game's action has the saved action's id";
  TLogCapture log(LOG_INFO);
  ASSERT_TRUE(Load(*later, "save.dat"));
  EXPECT_EQ(Find(*later, made.action.GetKey()).GetName(), u"AddedLater");
  EXPECT_TRUE(PartsOf(Find(*later, made.action.GetKey())).empty()) << "the game's action keeps its own parts";
  const TCorObjRef action = later->GetGameObjectRef().GetLink(F::GameDialogAction);
  ASSERT_FALSE(action.IsEmpty());
  EXPECT_NE(action.GetKey(), made.action.GetKey());
  EXPECT_EQ(action.GetName(), u"DialogAction");
  EXPECT_EQ(PartsOf(action), (std::vector<TObjectKey>{made.copied.GetKey(), made.own.GetKey()}));
  EXPECT_EQ(Find(*later, made.own.GetKey()).Get()->GetParentKey(), action.GetKey());
  std::vector<TCorObjRef> rows;
  later->GetTableObjects(T::ActiveActions, rows, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].GetLink(F::ActionSavedObject).GetKey(), action.GetKey());
  EXPECT_EQ(log.Count("is restored as object"), 1) << log.Text();
  EXPECT_NE(action.GetKey(), script.GetKey());
  EXPECT_EQ(Find(*later, script.GetKey()).GetName(), u"ScriptAction");
}

// A savegame of the player before it carried these objects (the same data
// without them) still loads; its running row names an object that neither
// the game data nor the savegame holds.
TEST_F(RunTimeObjectsTest, ASavegameWithoutThemStillLoadsAndItsRowNamesAMissingObject) {
  auto running = Running();
  const TMade made = MakeWhileRunning(*running);
  std::vector<TCorvantineObject*> objects;
  running->GetRunTimeObjects(objects);
  ASSERT_EQ(objects.size(), 11u) << "the choice comes with its three texts";
  for (TCorvantineObject* object : objects) object->SetMadeAtRunTime(false);
  Save(*running, "older.dat");
  EXPECT_EQ(SavegameText(*running).find("RunTimeObjects"), std::string::npos);

  auto fresh = Running();
  ASSERT_TRUE(Load(*fresh, "older.dat"));
  EXPECT_TRUE(fresh->GetGameObjectRef().GetLink(F::GameDialogAction).IsEmpty());
  std::vector<TCorObjRef> rows;
  fresh->GetTableObjects(T::ActiveActions, rows, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].GetLinkKey(F::ActionSavedObject), made.action.GetKey());
  EXPECT_EQ(fresh->FindObject(made.action.GetKey()), nullptr);
}

// The saved data cut anywhere fails the read with its line.
TEST_F(RunTimeObjectsTest, DamagedSavedDataFailsWithoutHarm) {
  auto running = Running();
  MakeWhileRunning(*running);
  TXMLStringWriter data;
  ASSERT_TRUE(running->SaveToWriter(data));
  TMemoryBuffer payload;
  const TMemoryBuffer& file = data.GetBuffer();
  uint64_t at = 0;
  ASSERT_TRUE(ReadCbinPayload(
      [&](void* out, int64_t count) {
        const int64_t n = std::min<int64_t>(count, int64_t(file.GetLength() - at));
        std::memcpy(out, file.GetData() + at, size_t(n));
        at += uint64_t(n);
        return n;
      },
      payload));
  // The payload stored as it is (stored size = payload size).
  auto stored = [](const uint8_t* bytes, uint64_t size) {
    std::string cbin = "CBIN";
    for (uint32_t word : {0u, uint32_t(size), uint32_t(size)}) {
      for (int i = 0; i < 4; ++i) cbin += char((word >> (8 * i)) & 0xFF);
    }
    cbin.append(reinterpret_cast<const char*>(bytes), size);
    return cbin;
  };
  {
    const std::string whole = stored(payload.GetData(), payload.GetLength());
    auto fresh = Running();
    ASSERT_TRUE(ReadBinaryProjectBytes(*fresh, reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), true,
                                       TLoadPass::All, nullptr));
  }
  const uint64_t length = payload.GetLength();
  for (uint64_t cut = 0; cut < length; cut += 1 + length / 97) {
    SCOPED_TRACE(cut);
    const std::string part = stored(payload.GetData(), cut);
    auto fresh = Running();
    TLogCapture log(LOG_ERROR);
    EXPECT_FALSE(ReadBinaryProjectBytes(*fresh, reinterpret_cast<const uint8_t*>(part.data()), part.size(), true,
                                        TLoadPass::All, nullptr));
    EXPECT_FALSE(log.Text().empty());
  }
}

}  // namespace
