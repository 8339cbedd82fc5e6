// Tests of the generated schema tables: the table list, saved-object
// fields, registration order, field ids and version windows.
#include "data/schema/SchemaTables.h"

#include "data/schema/NameDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Compares the generated schema rows with literal expectations, so a change in the schema has to
// be repeated here on purpose. The data is reached through SchemaTableRow, where -1 is the game
// itself and 0 to 43 are the element tables; a row carries its own properties and a list of field
// rows in declaration order. This helper scans one table's list and returns a pointer into it, or
// null when the table or the field is unknown, so callers have to check before reading. The tests
// just read the tables and can run in any order. Some numbers are tied together: the field counts
// per table add up to the total checked further down.
const TSchemaFieldRow* FindRow(int table, int fieldId) {
  const TSchemaTableRow* row = SchemaTableRow(table);
  if (row == nullptr) {
    return nullptr;
  }
  for (const TSchemaFieldRow& f : row->fields) {
    if (f.fieldId == fieldId) {
      return &f;
    }
  }
  return nullptr;
}

}  // namespace

// Checks each table row in full, so adding a table or a field means editing this list as well.
TEST(SchemaTables, TableListAndCounts) {
  struct Case {
    int index;
    const char* plural;
    int tableId;
    const char* singular;
    int elementId;
    int mode;
    // Version limits: the lower one is included, the upper one is not, and -1 leaves that side
    // open. Models, with 140 and 143 for data, covers 140, 141 and 142.
    int dataFrom, dataUntil, saveFrom, saveUntil;
    // These counts add up to 659, the total expected by the field id test, so a new field changes
    // both numbers. Languages shows that a table may have no fields.
    size_t fieldCount;
  };
  const Case cases[] = {
      {-1, "Game", 116, "Game", 116, 2, -1, -1, -1, -1, 168},
      {0, "Characters", 105, "Character", 148, 2, -1, -1, -1, -1, 59},
      {1, "Interfaces", 102, "Interface", 137, 2, 1, -1, 100, -1, 28},
      {2, "Buttons", 106, "Button", 152, 0, -1, -1, -1, -1, 32},
      {3, "Fonts", 103, "Font", 141, 0, -1, -1, -1, -1, 19},
      {4, "Scenes", 101, "Scene", 129, 2, 1, -1, 43, -1, 30},
      {5, "Points", 104, "Point", 144, 0, -1, -1, -1, -1, 3},
      {6, "Objects", 107, "Object", 163, 2, 1, -1, 100, -1, 38},
      {7, "Actions", 108, "Action", 158, 0, -1, -1, -1, -1, 4},
      {8, "ActionParts", 109, "ActionPart", 178, 0, -1, -1, -1, -1, 9},
      {9, "Animations", 110, "Animation", 182, 0, -1, -1, -1, -1, 24},
      {10, "Conditions", 111, "Condition", 192, 2, -1, -1, -1, -1, 10},
      {11, "Dialogs", 112, "Dialog", 201, 0, -1, -1, -1, -1, 2},
      {12, "DialogParts", 113, "DialogPart", 203, 2, -1, -1, -1, -1, 17},
      {13, "Sprites", 114, "Sprite", 207, 0, -1, -1, -1, -1, 1},
      {14, "Texts", 115, "Text", 209, 0, -1, -1, -1, -1, 2},
      {15, "Cursors", 225, "Cursor", 226, 0, 15, -1, -1, -1, 5},
      {16, "CommentSets", 262, "CommentSet", 263, 0, 23, -1, -1, -1, 2},
      {17, "Outfits", 265, "Outfit", 266, 2, 23, -1, 100, -1, 36},
      {18, "Languages", 260, "Language", 261, 0, 23, -1, -1, -1, 0},
      {19, "TextLanguages", 254, "TextLanguage", 255, 0, 23, 165, -1, -1, 3},
      {20, "Values", 326, "Value", 327, 2, 24, -1, -1, -1, 7},
      {21, "Loadings", 351, "Loading", 352, 0, 26, -1, -1, -1, 4},
      {22, "Particles", 390, "Particle", 391, 0, 41, -1, -1, -1, 56},
      {23, "ParticleContainers", 449, "ParticleContainer", 450, 0, 41, -1, -1, -1, 6},
      {24, "ActiveTexts", 532, "ActiveText", 531, 1, -1, -1, -1, -1, 13},
      {25, "ActiveActions", 534, "ActiveAction", 533, 1, -1, -1, -1, -1, 7},
      {26, "ActiveAnimations", 536, "ActiveAnimation", 535, 1, -1, -1, -1, -1, 16},
      {27, "CommentSetEntries", 557, "CommentSetEntry", 558, 0, 48, -1, -1, -1, 2},
      {28, "AnimationFrames", 569, "AnimationFrame", 570, 0, 54, -1, -1, -1, 5},
      {29, "WaySystems", 636, "WaySystem", 637, 0, 99, -1, -1, -1, 2},
      {30, "Scripts", 649, "Script", 650, 0, 100, -1, -1, -1, 2},
      {31, "InterfaceClasses", 657, "InterfaceClass", 658, 0, 114, -1, -1, -1, 1},
      {32, "ActionAreas", 672, "ActionArea", 673, 0, 120, -1, -1, -1, 2},
      {33, "AreaActions", 676, "AreaAction", 677, 0, 120, -1, -1, -1, 3},
      {34, "ScriptVariables", 692, "ScriptVariable", 693, 1, -1, -1, 133, -1, 5},
      {35, "Models", 704, "Model", 705, 2, 140, 143, 140, 145, 2},
      {36, "Shaders", 816, "Shader", 817, 2, 181, -1, -1, -1, 3},
      {37, "AudioBusses", 828, "AudioBus", 827, 2, 184, -1, -1, -1, 7},
      {38, "Events", 833, "Event", 832, 2, 184, -1, -1, -1, 3},
      {39, "Plugins", 858, "Plugin", 859, 2, 189, -1, -1, -1, 4},
      {40, "BlockContainers", 868, "BlockContainer", 869, 2, 192, -1, -1, -1, 5},
      {41, "Blocks", 871, "Block", 872, 2, 192, -1, -1, -1, 6},
      {42, "Curves", 893, "Curve", 894, 2, 196, -1, -1, -1, 2},
      {43, "Components", 897, "Component", 898, 2, 197, -1, -1, -1, 4},
  };
  // One entry for the game at -1 plus 44 for tables 0 to 43. A forgotten entry stops the test here
  // instead of leaving a table unchecked.
  ASSERT_EQ(std::size(cases), 45u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plural);
    const TSchemaTableRow* row = SchemaTableRow(c.index);
    // Ends the test on a missing row, because the lines below read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->index, c.index);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(row->plural, c.plural);
    EXPECT_STREQ(row->singular, c.singular);
    EXPECT_EQ(row->tableId, c.tableId);
    EXPECT_EQ(row->elementId, c.elementId);
    EXPECT_EQ(row->mode, c.mode);
    EXPECT_EQ(row->dataFrom, c.dataFrom);
    EXPECT_EQ(row->dataUntil, c.dataUntil);
    EXPECT_EQ(row->saveFrom, c.saveFrom);
    EXPECT_EQ(row->saveUntil, c.saveUntil);
    EXPECT_EQ(row->fields.size(), c.fieldCount);
    // The names are the dictionary's.
    if (c.index >= 0) {
      EXPECT_STREQ(SchemaNameOf(c.tableId), c.plural);
    }
    EXPECT_STREQ(SchemaNameOf(c.elementId), c.singular);
  }
  // The first index past either end must give null, which FindRow relies on for unknown tables.
  EXPECT_EQ(SchemaTableRow(44), nullptr);
  EXPECT_EQ(SchemaTableRow(-2), nullptr);
}

// Tables 24, 25 and 26 name a field for their saved objects and the other element tables hold -1.
// The game row is not part of this loop.
TEST(SchemaTables, SavedObjectFields) {
  for (int i = 0; i < kSchemaTableCount; ++i) {
    // For table 24 the number 624 is also the id of its first field, as the declaration order test
    // shows.
    int expected = i == 24 ? 624 : i == 25 ? 625 : i == 26 ? 626 : -1;
    EXPECT_EQ(SchemaTableRow(i)->savedObjectField, expected) << i;
  }
}

// Table 21 comes ahead of the rest, which follow in index order without repeating it: 21, 0 to 20,
// 22 to 43, which makes 44 entries. The game is not in the list.
TEST(SchemaTables, RegistrationOrderIsLoadingsFirst) {
  std::vector<int> expected{21};
  for (int i = 0; i <= 20; ++i) expected.push_back(i);
  for (int i = 22; i <= 43; ++i) expected.push_back(i);
  auto order = SchemaRegistrationOrder();
  // Copied into a vector so that both sides have the same type and a mismatch prints the whole
  // order.
  EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
}

TEST(SchemaTables, FieldIdsAreUniqueAcrossTablesAndNamed) {
  // Shared by all tables, because a field id must identify one field in the whole schema. Table
  // ids are not put in, so one of them may equal a field id.
  std::set<int> seen;
  size_t total = 0;
  // Starts at -1 so that the game's 168 fields are included.
  for (int i = -1; i < kSchemaTableCount; ++i) {
    for (const TSchemaFieldRow& f : SchemaTableRow(i)->fields) {
      ++total;
      // insert reports false in second when the id is already present, so a duplicate fails at its
      // second occurrence and prints the id.
      EXPECT_TRUE(seen.insert(f.fieldId).second) << f.fieldId;
      EXPECT_GE(f.fieldId, 101);
      // 928 is the highest field id, and the id after it, 929, is CorvantineAdventureMax. A field
      // added at the end has to raise this limit.
      EXPECT_LE(f.fieldId, 928);
      // A link target is either the no-table marker or an element table; -1 is rejected, so no
      // field names the game as its target table.
      EXPECT_TRUE(f.linkTable == kSchemaNoLinkTable || (f.linkTable >= 0 && f.linkTable < kSchemaTableCount));
      EXPECT_TRUE(f.mode >= 0 && f.mode <= 2);
      // This holds in one direction: a field with a target table must be a link or a link list,
      // but a link may lack a target table, as field 174 in table 6 does.
      if (f.linkTable != kSchemaNoLinkTable) {
        EXPECT_TRUE(f.kind == TSchemaKind::Link || f.kind == TSchemaKind::LinkList) << f.fieldId;
      }
    }
  }
  // Catches a field that was added or lost even when the remaining ids are still unique and in
  // range.
  EXPECT_EQ(total, 659u);
  // One name is a table and a field: CommentSetEntries.
  EXPECT_NE(FindRow(16, 557), nullptr);
  EXPECT_EQ(SchemaTableRow(27)->tableId, 557);
}

// Declaration order differs from id order in several tables, so sorting the rows by id would break
// these expectations.
TEST(SchemaTables, DeclarationOrderIsKept) {
  // First, last and out-of-id-order rows of a few tables.
  auto ids = [](int table) {
    // Collects the ids exactly in row order; the test compares positions, not membership.
    std::vector<int> out;
    for (const TSchemaFieldRow& f : SchemaTableRow(table)->fields) out.push_back(f.fieldId);
    return out;
  };
  auto game = ids(-1);
  EXPECT_EQ(game.front(), 370);  // GameId
  EXPECT_EQ(game[1], 537);
  EXPECT_EQ(game.back(), 928);
  auto fonts = ids(3);
  // Field 143 stands between 248 and 249, an order that sorting would lose.
  EXPECT_EQ(std::vector<int>(fonts.begin(), fonts.begin() + 3), (std::vector<int>{248, 143, 249}));
  auto characters = ids(0);
  // The last two ids descend, 920 and then 919.
  EXPECT_EQ(characters[characters.size() - 2], 920);
  EXPECT_EQ(characters.back(), 919);
  // The whole table is compared, with 695 ahead of 694; its five ids match the field count in the
  // table list.
  EXPECT_EQ(ids(34), (std::vector<int>{695, 694, 696, 697, 698}));
  EXPECT_EQ(ids(14), (std::vector<int>{253, 761}));
  auto active = ids(24);
  EXPECT_EQ(active.front(), 624);
  EXPECT_EQ(active.back(), 744);
}

// Samples rows with different kinds, link targets, modes and version limits. The table is part of
// the key, so a field that moved to another table is reported as missing.
TEST(SchemaTables, SpotChecksOfRows) {
  struct Case {
    int table;
    int field;
    TSchemaKind kind;
    // Index of the table that the link points to. The value -2 marks a field without one; the
    // field id test accepts no other value outside 0 to 43.
    int link;
    int mode;
    // Read like the limits of the tables. Field 199 ends at 187 and field 845 of the same table
    // starts there, so version 186 has just the first of the two and version 187 just the second.
    int dataFrom, dataUntil, saveFrom, saveUntil;
  };
  const Case cases[] = {
      {-1, 117, TSchemaKind::LinkList, 4, 0, 1, -1, -1, -1},        // GameSceneLinks
      {-1, 304, TSchemaKind::Int, -2, 2, 23, 171, 100, 171},        // GameRightMouseClick
      {-1, 478, TSchemaKind::LinkList, -2, 1, -1, -1, 1, 99},       // GameBackgroundTexts
      {-1, 590, TSchemaKind::Rect, -2, 0, 99, -1, -1, -1},          // GameActionTextRect
      {-1, 918, TSchemaKind::PathList, -2, 0, 199, -1, -1, -1},     // GameAdditionalFolders
      {-1, 758, TSchemaKind::Int, -2, 2, 173, -1, 164, -1},         // SpeakerSoundPanFactor
      {4, 315, TSchemaKind::Int, -2, 2, 23, -1, 100, -1},           // SceneMusicVolume
      {4, 348, TSchemaKind::Link, 3, 0, 25, -1, -1, -1},            // SceneSavegameFont
      {6, 174, TSchemaKind::LinkList, -2, 0, -1, 23, -1, -1},       // ObjectSprites
      {6, 467, TSchemaKind::Link, 23, 0, 41, 198, -1, -1},          // ObjectParticleSystem
      {6, 783, TSchemaKind::Float, -2, 1, -1, -1, 174, -1},         // ObjectRotation
      {0, 663, TSchemaKind::LinkList, 6, 1, -1, -1, 114, -1},       // CharacterItems
      {0, 855, TSchemaKind::Link, -2, 2, -1, -1, 188, -1},          // CharacterAudioBus
      {17, 753, TSchemaKind::FloatList, -2, 0, 161, 162, -1, -1},   // OutfitWalkCycleCurve
      {9, 235, TSchemaKind::SpriteList, -2, 0, 18, -1, -1, -1},     // AnimationSprites
      {10, 845, TSchemaKind::BoolList, -2, 0, 187, -1, -1, -1},     // ConditionConditionsNegate
      {10, 199, TSchemaKind::Link, -2, 0, 1, 187, -1, -1},          // ConditionCondition1
      {20, 805, TSchemaKind::Float, -2, 2, 184, -1, 184, -1},       // ValueFloat
      {20, 376, TSchemaKind::Int, -2, 1, -1, -1, 37, 43},           // ValueCurrent
      {1, 586, TSchemaKind::Bool, -2, 2, 99, 114, 100, 114},        // InterfaceActive
      {2, 584, TSchemaKind::LinkList, 2, 0, 60, -1, -1, -1},        // ButtonGroup
      {3, 143, TSchemaKind::RectList, -2, 0, 1, -1, -1, -1},        // FontLetters
      {12, 289, TSchemaKind::Link, 11, 0, 23, -1, -1, -1},          // DialogPartNextDialog
      {14, 761, TSchemaKind::TextList, -2, 0, 167, -1, -1, -1},     // TextTextLanguages
      {24, 528, TSchemaKind::Link, -2, 1, 1, -1, -1, 124},          // TextSpeaker
      {24, 744, TSchemaKind::Int, -2, 1, 1, -1, 155, -1},           // TextAlignment
      {22, 439, TSchemaKind::IntList, -2, 0, 41, -1, -1, -1},       // ParticleSizeControlPoints
      {34, 698, TSchemaKind::LinkList, 34, 1, -1, -1, 133, -1},     // ScriptVariableItems
      {37, 850, TSchemaKind::Link, 37, 0, 187, -1, -1, -1},         // AudioBusOutputBus
      {43, 925, TSchemaKind::Link, -2, 0, 203, -1, -1, -1},         // ComponentSubObject
      {-1, 803, TSchemaKind::StringList, -2, 0, 180, -1, -1, -1},   // GameContainers
      {13, 237, TSchemaKind::Sprite, -2, 0, 18, -1, -1, -1},        // SpriteSprite
      {6, 341, TSchemaKind::PointList, -2, 0, 25, -1, -1, -1},      // ObjectPolygon
      {35, 707, TSchemaKind::PathList, -2, 0, 140, -1, -1, -1},     // ModelTextures
      {40, 923, TSchemaKind::Float, -2, 0, 202, -1, -1, -1},        // CBlockContainerZoom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const TSchemaFieldRow* f = FindRow(c.table, c.field);
    // FindRow gives null for an unknown pair, and the checks below read through the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->linkTable, c.link);
    EXPECT_EQ(f->mode, c.mode);
    EXPECT_EQ(f->dataFrom, c.dataFrom);
    EXPECT_EQ(f->dataUntil, c.dataUntil);
    EXPECT_EQ(f->saveFrom, c.saveFrom);
    EXPECT_EQ(f->saveUntil, c.saveUntil);
  }
}

// Pins the rule behind all the version columns: from is included, until is excluded, and -1 on a
// side means no limit there.
TEST(SchemaTables, WindowContains) {
  EXPECT_TRUE(SchemaWindowContains(-1, -1, 0));
  EXPECT_TRUE(SchemaWindowContains(41, 198, 41));
  // The upper limit is the first version outside the window, so 197 is the last one in 41 to 198.
  EXPECT_FALSE(SchemaWindowContains(41, 198, 198));
  EXPECT_FALSE(SchemaWindowContains(41, 198, 40));
  // With an open lower side just the upper limit decides: 22 is inside, 23 is not.
  EXPECT_TRUE(SchemaWindowContains(-1, 23, 22));
  EXPECT_FALSE(SchemaWindowContains(-1, 23, 23));
  EXPECT_TRUE(SchemaWindowContains(199, -1, 203));
}
