// Tests of the game registry: its tables, the field directory, older
// schemas and the renumbering and naming after a load.
#include "data/schema/TCorvantineGame.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/BinaryProject.h"
#include "data/ProjectXmlLoader.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "data/schema/SchemaTables.h"
#include "files/TUtf8Buffer.h"
#include "files/XmlNames.h"
#include "SchemaTestSupport.h"
#include "support/TempFolder.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// The window a field lives in: the data window for data, the save window for
// save, and for both the later lower bound and the later upper bound, either
// open when one of the two is.
void EffectiveWindow(const TSchemaFieldRow& f, int& lo, int& hi) {
  // Mode 0 takes the data window alone and mode 1 the save window alone; other modes combine the
  // two. A bound of -1 means open on that side.
  if (f.mode == 0) {
    lo = f.dataFrom;
    hi = f.dataUntil;
  } else if (f.mode == 1) {
    lo = f.saveFrom;
    hi = f.saveUntil;
  } else {
    // With data from 23 and save from 100 the field starts at 100; with data from 23 and save open
    // it is open as well. The upper bound also takes the larger number, so until 120 and until 150
    // gives 150, not the overlap's 120.
    lo = (f.dataFrom == -1 || f.saveFrom == -1) ? -1 : std::max<int>(f.dataFrom, f.saveFrom);
    hi = (f.dataUntil == -1 || f.saveUntil == -1) ? -1 : std::max<int>(f.dataUntil, f.saveUntil);
  }
}

// Tallies for one schema version. The present count includes the legacy fields, while serialized
// leaves them out, so serialized plus legacy is the number of fields the loaded version stores.
struct TDirectoryCounts {
  int present = 0;
  int legacy = 0;
  int serialized = 0;
};

// Walks every declared field and checks the registry's structures against
// the rule; returns the counts seen.
TDirectoryCounts CheckDirectory(TCorvantineGame& game, int version) {
  TDirectoryCounts counts;
  // Index -1 is the structure of the game object itself, which stands outside the numbered tables
  // but has fields under the same rule.
  for (int table = -1; table < kSchemaTableCount; ++table) {
    const TSchemaTableRow& row = *SchemaTableRow(table);
    TTableStructure* structure = game.GetTableStructure(table);
    int localIndex = 0;
    for (const TSchemaFieldRow& f : row.fields) {
      int lo, hi;
      EffectiveWindow(f, lo, hi);
      const bool inLoaded = SchemaWindowContains(lo, hi, version);
      // 203 is the current schema version. A field is expected in the structure if its window
      // holds either the loaded version or this one; the two answers together decide whether it is
      // plain, legacy or present without being stored.
      const bool inCurrent = SchemaWindowContains(lo, hi, 203);
      const TFieldDescriptor* d = structure->FindField(f.fieldId);
      if (!inLoaded && !inCurrent) {
        EXPECT_EQ(d, nullptr) << "table " << table << " field " << f.fieldId << " version " << version;
        continue;
      }
      if (d == nullptr) {
        ADD_FAILURE() << "missing table " << table << " field " << f.fieldId << " version " << version;
        continue;
      }
      // The index advances only for fields that exist, so a skipped field leaves no hole: if the
      // second of three declared fields is outside both windows, the third must sit at position 1.
      EXPECT_EQ(&structure->FieldAt(localIndex), d) << f.fieldId;  // declaration order kept
      ++localIndex;
      ++counts.present;
      EXPECT_EQ(d->kind, static_cast<int>(f.kind));
      EXPECT_EQ(d->linkTable, f.linkTable);
      EXPECT_EQ(d->mode, f.mode);
      // A field that reached this line lies in at least one window, so not being current means it
      // belongs to the loaded version alone. It must then be marked extra.
      const bool legacy = !inCurrent;
      EXPECT_EQ(d->IsExtra(), legacy) << f.fieldId;
      counts.legacy += legacy;
      // A current field the loaded version did not know yet is present but not serialized.
      // ObjectLightmapAffected at version 150 is such a case.
      EXPECT_EQ(d->IsSerialized(), legacy || inLoaded) << f.fieldId;
      counts.serialized += d->IsSerialized() && !legacy;
    }
    // The loop above looks for declared fields; this catches the opposite, a structure that holds
    // more than the declared ones, for instance leftovers of an earlier schema.
    EXPECT_EQ(structure->FieldCount(), localIndex) << table;
  }
  return counts;
}

// Takes a snapshot of the field-id map that can be compared as a whole. An id without an entry is
// recorded as 2, so it cannot be confused with an entry whose flag is 0 or 1.
std::vector<uint8_t> PresentFlags(TCorvantineGame& game) {
  std::vector<uint8_t> flags;
  for (int id = 0; id < 929; ++id) {
    const TFieldIdEntry* e = game.GetFieldIdMap().Find(id);
    flags.push_back(e ? e->present : 2);
  }
  return flags;
}

}  // namespace

TEST(TCorvantineGame, ConstructionRegistersTablesInOrder) {
  TCorvantineGame game;
  EXPECT_EQ(game.GetSchemaVersion(), 203);
  EXPECT_EQ(game.GetCurrentVersion(), 203);
  EXPECT_EQ(game.GetTableCount(), 44);
  const auto& ordered = game.GetTablesInOrder();
  ASSERT_EQ(ordered.size(), 44u);
  auto expected = SchemaRegistrationOrder();
  // The registration order differs from the index order: index 21 (Loadings) comes first. Lookups
  // by index below must therefore not depend on the position in this list.
  for (size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(ordered[i]->GetIndex(), expected[i]);
  }
  EXPECT_EQ(ordered.front()->GetIndex(), 21);
  for (int index = 0; index < 44; ++index) {
    const TSchemaTableRow& row = *SchemaTableRow(index);
    SCOPED_TRACE(row.plural);
    EXPECT_EQ(game.GetTablePluralName(index, false), row.plural);
    EXPECT_EQ(game.GetTableSingularName(index, false), row.singular);
    EXPECT_EQ(game.GetTableEnumName(index, false), std::string("e") + row.plural);
    EXPECT_EQ(game.GetTableIndexById(row.tableId, false), index);
    TTableStructure* s = game.GetTableStructure(index);
    EXPECT_EQ(s->GetTableIndex(), index);
    EXPECT_EQ(s->GetObjectNameId(), row.elementId);
    EXPECT_EQ(s->GetMode(), row.mode);
    EXPECT_EQ(s->GetProjectFrom(), row.dataFrom);
    EXPECT_EQ(s->GetProjectTo(), row.dataUntil);
    EXPECT_EQ(s->GetSavegameFrom(), row.saveFrom);
    EXPECT_EQ(s->GetSavegameTo(), row.saveUntil);
  }
  EXPECT_EQ(game.GetTablePluralName(34, false), "ScriptVariables");
  EXPECT_EQ(game.GetTableIndexByPlural(u"Loadings", false), 21);
  // The game's own structure is asked for with -1 and has mode 2, so its window combines data and
  // save.
  TTableStructure* gameStructure = game.GetTableStructure(-1);
  EXPECT_EQ(gameStructure->GetTableIndex(), -1);
  EXPECT_EQ(gameStructure->GetObjectNameId(), 116);
  EXPECT_EQ(gameStructure->GetMode(), 2);
}

TEST(TCorvantineGame, DictionaryIsFilledOnce) {
  TCorvantineGame first;
  // The second game would register the names again if the dictionary were filled per game; the
  // count at the end must still be that of a single filling.
  TCorvantineGame second;
  EXPECT_EQ(GetXmlName(100), std::string("CorvantineAdventure"));
  EXPECT_EQ(GetXmlName(116), std::string("Game"));
  EXPECT_EQ(GetXmlName(928), std::string("GameLimitFramerate"));
  EXPECT_EQ(GetXmlName(929), std::string("CorvantineAdventureMax"));
  EXPECT_EQ(GetXmlName(930), std::string());
  EXPECT_EQ(GetXmlName(59), std::string("DSunused"));
  EXPECT_EQ(GetXmlName(99), std::string("DSunused"));
  EXPECT_EQ(XmlNameToId("GameLimitFramerate"), 928);
  // Two ids carry the name "Text", 58 and 209. Each id gives the name back, but the name resolves
  // to 209, so going from id to name and back does not restore 58.
  EXPECT_EQ(XmlNameToId("Text"), 209);
  EXPECT_EQ(GetXmlName(58), std::string("Text"));
  EXPECT_EQ(RegisteredXmlNameCount(), 929);
}

// For the current version the loaded and current windows are the same test, so nothing can be
// legacy and the serialized count equals the present count.
TEST(TCorvantineGame, DirectoryHoldsExactlyTheCurrentFields) {
  TCorvantineGame game;
  TDirectoryCounts counts = CheckDirectory(game, 203);
  EXPECT_EQ(counts.present, 609);
  EXPECT_EQ(counts.legacy, 0);
  EXPECT_EQ(counts.serialized, 609);
  // Ids below 100 are never filled.
  for (int id = 0; id < 100; ++id) {
    EXPECT_EQ(game.GetFieldIdMap().Find(id)->present, 0) << id;
  }
}

TEST(TCorvantineGame, OlderSchemasAddLegacyFieldsAndSwitchBack) {
  TCorvantineGame game;
  const std::vector<uint8_t> current = PresentFlags(game);
  struct Case {
    int version;
    int present, legacy, serialized;
  };
  // The present count is the 609 current fields plus the legacy ones: 609 + 18 = 627 for version
  // 150 and 609 + 28 = 637 for version 42. When the schema gains or loses a field, these numbers
  // and the 609 above change together.
  const Case cases[] = {{150, 627, 18, 437}, {42, 637, 28, 277}, {1, 622, 13, 126}, {99, 633, 24, 327}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    game.SetupSchema(c.version);
    EXPECT_EQ(game.GetSchemaVersion(), c.version);
    TDirectoryCounts counts = CheckDirectory(game, c.version);
    EXPECT_EQ(counts.present, c.present);
    EXPECT_EQ(counts.legacy, c.legacy);
    EXPECT_EQ(counts.serialized, c.serialized);
    // Going back to 203 after each case has to remove the legacy fields again. The versions run in
    // mixed order on one game, so something left behind by 150 would show in the counts for 42.
    game.SetupSchema(203);
    EXPECT_EQ(PresentFlags(game), current);
  }
}

TEST(TCorvantineGame, WindowEdgeCases) {
  TCorvantineGame game;
  game.SetupSchema(150);
  TTableStructure* objects = game.GetTableStructure(T::Objects);
  // This field exists in version 150 but not in 203, so it is legacy; the lightmap field below is
  // the reverse, current but unknown to 150. ObjectSprites ended at 23 and lies in neither window,
  // so the structure does not hold it.
  const TFieldDescriptor* particles = objects->FindField(F::ObjectParticleSystem);
  ASSERT_NE(particles, nullptr);
  EXPECT_TRUE(particles->IsExtra());
  const TFieldDescriptor* lightmap = objects->FindField(F::ObjectLightmapAffected);
  ASSERT_NE(lightmap, nullptr);
  EXPECT_FALSE(lightmap->IsExtra());
  EXPECT_FALSE(lightmap->IsSerialized());
  EXPECT_EQ(objects->FindField(F::ObjectSprites), nullptr);  // ..23
  // Mode both, windows 23.. and 100..: effectively 100..
  game.SetupSchema(99);
  EXPECT_FALSE(game.GetTableStructure(T::Scenes)->FindField(F::SceneMusicVolume)->IsSerialized());
  game.SetupSchema(100);
  EXPECT_TRUE(game.GetTableStructure(T::Scenes)->FindField(F::SceneMusicVolume)->IsSerialized());
  // A field id is answered only by the structure that holds it.
  EXPECT_EQ(game.GetTableStructure(T::Scenes)->FindField(F::ObjectPosition), nullptr);
  // One name is a table id and a field id: CommentSetEntries (557) is a field of CommentSets.
  EXPECT_NE(game.GetTableStructure(T::CommentSets)->FindField(557), nullptr);
  game.SetupSchema(203);
  EXPECT_EQ(game.GetTableStructure(T::Objects)->FindField(F::ObjectParticleSystem), nullptr);
}

TEST(TCorvantineGame, SetupSchemaWithCurrentVersionChangesNothing) {
  TCorvantineGame game;
  TTableStructure* scenes = game.GetTableStructure(T::Scenes);
  const TFieldDescriptor* before = scenes->FindField(F::SceneName);
  game.SetupSchema(203);
  // Compares addresses, not contents: a setup with the version already active must leave the
  // descriptors in place, so pointers taken earlier stay valid.
  EXPECT_EQ(scenes->FindField(F::SceneName), before);  // not rebuilt
}

TEST(TCorvantineGame, PostLoadRenumbersOutfitAnimationsByDirection) {
  TCorvantineGame game;
  TCorObjRef outfit = Create(game, T::Outfits, TCorObjRef(), -1);
  TCorObjRef walk[3];
  const int directions[] = {90, 0, 90};
  // The orders run against the creation sequence, and two animations share direction 90. That
  // shows the sort uses the direction first and the old order second, and not the place in the
  // list.
  const int orders[] = {5, 3, 1};
  // Drop the four standard walk animations the creation hook made.
  outfit.SetLinks(F::OutfitWalkAnimations, {}, false);
  for (int i = 0; i < 3; ++i) {
    walk[i] = Create(game, T::Animations, outfit, F::OutfitWalkAnimations);
    walk[i].SetInt(F::AnimationDirection, directions[i]);
    walk[i].Get()->SetOrder(orders[i]);
  }
  std::vector<TCorObjRef> listBefore;
  // PostLoad rewrites the order numbers on the animations but must leave the outfit's stored link
  // list as it is, so the list is copied before the call and compared entry by entry afterwards.
  outfit.GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, listBefore);
  EXPECT_TRUE(game.PostLoad());
  EXPECT_EQ(walk[1].GetOrder(), 0);  // direction 0
  EXPECT_EQ(walk[2].GetOrder(), 1);  // direction 90, order 1
  EXPECT_EQ(walk[0].GetOrder(), 2);  // direction 90, order 5
  std::vector<TCorObjRef> listAfter;
  outfit.GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, listAfter);
  ASSERT_EQ(listAfter.size(), listBefore.size());  // the list itself is unchanged
  for (size_t i = 0; i < listAfter.size(); ++i) EXPECT_TRUE(listAfter[i].Equals(listBefore[i]));
}

TEST(TCorvantineGame, PostLoadNamesItemAnimations) {
  TCorvantineGame game;
  TCorObjRef gameObject = game.GetGameObjectRef();
  TCorObjRef item = Create(game, T::Objects, gameObject, F::GameItems);
  item.SetName(TUtf8Buffer("Key"));
  // Created without a name, so the "Key" found later can only come from the object that owns the
  // animation.
  TCorObjRef animation = Create(game, T::Animations, item, F::ObjectAnimation);
  TCorObjRef plain = Create(game, T::Objects, gameObject, F::GameItems);
  plain.SetName(TUtf8Buffer("Stone"));
  EXPECT_TRUE(game.PostLoad());
  EXPECT_EQ(NameOf(animation), "Key");
  EXPECT_EQ(NameOf(plain), "Stone");
  // An item without an animation must not be given one just to carry a name.
  EXPECT_TRUE(plain.GetLink(F::ObjectAnimation).IsEmpty());
}

// A savegame read over a loaded game sets the strings it carries again:
// each takes a piece of the savegame's own arena and gives the project's
// back; the strings it does not carry keep theirs. Every block goes once
// the game and its strings are gone.
TEST(TCorvantineGame, ASavegameLoadedOverLoadedDataSetsItsStringsAgain) {
  TTempFolder dir;
  TXMLStringWriter binarySave;
  TXMLStringWriter xmlSave;
  {
    TCorvantineGame source;
    TCorObjRef value = source.CreateObject(T::Values, TCorObjRef(), -1, false);
    value.SetName(TUtf8Buffer("Mood"));
    value.Get()->SetString(F::ValueString, u"calm", kSetQuiet);
    // The project file is written while the value is still "calm". The string is changed
    // afterwards and both savegames are taken, so a load that ignored the savegame's string would
    // leave "calm" behind.
    ASSERT_TRUE(source.SaveToFile(dir.Path("game.ceb"), nullptr));
    value.Get()->SetString(F::ValueString, u"angry", kSetQuiet);
    ASSERT_TRUE(source.SaveToWriter(binarySave));
    xmlSave.SetSavegame(true);
    ASSERT_TRUE(source.Write(xmlSave, nullptr, true));
    ASSERT_TRUE(xmlSave.Close());
  }
  for (TXMLStringWriter* save : {&binarySave, &xmlSave}) {
    SCOPED_TRACE(save == &binarySave ? "CBIN" : "XML");
    // Baseline of live arena blocks before the game exists. It is taken anew for each format, and
    // the count has to return to it at the end of the round.
    const int64_t blocks = TUtf8Arena::LiveBlockCount();
    // Declared outside the inner scope so that it outlives the game; it ends up holding the last
    // string cut from the savegame's arena.
    TUtf8Buffer savedText;
    {
      auto game = std::make_unique<TCorvantineGame>();
      ASSERT_TRUE(game->LoadFile(dir.Path("game.ceb"), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                                 nullptr, nullptr));
      TCorObjRef value;
      ASSERT_TRUE(game->FindObjectByName(T::Values, u"Mood", value));
      ASSERT_EQ(value.Get()->GetStringW(F::ValueString), u"calm");
      const int64_t projectBlocks = TUtf8Arena::LiveBlockCount();
      EXPECT_GT(projectBlocks, blocks);
      const TMemoryBuffer& bytes = save->GetBuffer();
      if (save == &binarySave) {
        ASSERT_TRUE(ReadBinaryProjectBytes(*game, bytes.GetData(), bytes.GetLength(), true, TLoadPass::All, nullptr));
      } else {
        ASSERT_TRUE(LoadProjectXmlBytes(*game, bytes.GetData(), bytes.GetLength(), TProjectTextForm::Plain, WString(),
                                        true, XML_SAVEGAME, TLoadPass::All, nullptr));
      }
      EXPECT_EQ(value.Get()->GetStringW(F::ValueString), u"angry");
      EXPECT_TRUE(ValueAsString(value.Get()->GetValue(F::ValueString, FK_STRING))->IsArenaPiece());
      EXPECT_TRUE(value.Get()->GetNameBuffer().IsArenaPiece());
      EXPECT_STREQ(value.Get()->GetNameBuffer().CStr(), "Mood");
      // The savegame brought a block of its own while the project's block is still live, since
      // strings the save does not carry keep pointing into it.
      EXPECT_GT(TUtf8Arena::LiveBlockCount(), projectBlocks);
      TValueRef<TUtf8Buffer> text = ValueAsString(value.Get()->GetValue(F::ValueString, FK_STRING));
      // Moves the text out of the game without copying the characters. The game is destroyed at
      // the end of this scope, and the moved string must then keep its arena block alive by
      // itself.
      savedText = std::move(*text);
    }
    EXPECT_STREQ(savedText.CStr(), "angry");
    EXPECT_GT(TUtf8Arena::LiveBlockCount(), blocks);
    // Releases the last piece. The order counts: before this the block count is above the
    // baseline, after it the two must be equal.
    savedText.Clear();
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  }
}
