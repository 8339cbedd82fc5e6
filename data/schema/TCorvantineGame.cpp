// TCorvantineGame: registers the 44 tables, builds their structures for a
// version and resets the game object for a new game.
#include "data/schema/TCorvantineGame.h"

#include <algorithm>

#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/schema/RegisterNameIds.h"
#include "data/schema/SchemaHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaTables.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The registry is null for the game object's own structure, which is made while the base class's
// arguments are evaluated and no registry exists yet. The structures of the tables get the real
// one.
TTableStructure* CreateTableStructure(TCorvantine* registry, const TSchemaTableRow& row) {
  return new TTableStructure(registry, row.elementId, row.index, row.mode, row.dataFrom, row.dataUntil, row.saveFrom,
                             row.saveUntil);
}

// Animations of one outfit list renumbered 0, 1, ... by direction, then by
// their previous order value.
void RenumberByDirection(const TCorObjRef& outfit, int listField) {
  std::vector<TCorObjRef> animations;
  outfit.GetLinks(listField, TLinkOrder::Stored, animations);
  // Animations with equal direction and equal order keep their stored sequence. Directions 2, 1, 1
  // with orders 0, 5, 3 end up with orders 2, 1, 0.
  std::stable_sort(animations.begin(), animations.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    const int da = a.GetInt(F::AnimationDirection);
    const int db = b.GetInt(F::AnimationDirection);
    if (da != db) {
      return da < db;
    }
    return a.GetOrder() < b.GetOrder();
  });
  int order = 0;
  for (TCorObjRef& animation : animations) {
    animation.Get()->SetOrder(order++);
  }
}

}  // namespace

// The steps depend on each other: SetupSchema walks the registered tables, so they are added
// first, and ResetToNewGame calls a hook on the structure that SetupSchema has built.
TCorvantineGame::TCorvantineGame()
    : TCorvantine(CreateTableStructure(nullptr, SchemaGameRow()), kDataFormatVersion) {
  RegisterNameIds();
  ReserveTables(kSchemaTableCount);
  for (int index : SchemaRegistrationOrder()) {
    const TSchemaTableRow& row = *SchemaTableRow(index);
    const WString plural = Utf8StdStringToWString(row.plural);
    const WString singular = Utf8StdStringToWString(row.singular);
    const int flag = (index == T::Loadings || index == T::Languages) ? 1 : 0;
    AddTable(row.tableId, index, u"e" + plural, singular, plural, CreateTableStructure(this, row),
             row.savedObjectField, flag);
  }
  SetupSchema(kDataFormatVersion);
  ResetToNewGame();
}

TCorvantineGame::~TCorvantineGame() = default;

void TCorvantineGame::SetupSchema(int version) {
  if (version == GetSchemaVersion()) {
    return;
  }
  // The game object and the tables share one field directory. It is therefore cleared once, before
  // the first build, and not again between tables.
  TFieldIdMap& directory = GetFieldIdMap();
  directory.Allocate(kFieldDirectorySize);
  directory.ClearPresent();
  BuildTableSchema(*GetTableStructure(T::Game), T::Game, version, kDataFormatVersion);
  for (TTable* table : GetTablesInOrder()) {
    BuildTableSchema(*table->GetStructure(), table->GetIndex(), version, kDataFormatVersion);
  }
  // Recorded last, since the check at the top compares against it to skip a rebuild.
  SetSchemaVersion(version);
}

// The hook of the game table fills in the defaults. Without a game object it is skipped and the
// result is still true.
bool TCorvantineGame::ResetToNewGame() {
  NewProject();
  if (TCorvantineObject* game = GetGameObject()) {
    GetTableStructure(T::Game)->CallCreatedHook(game);
  }
  return true;
}

// The upgrade rules Below127 and Below129 call this too, in the middle of an upgrade. Each of the
// three lists of an outfit is numbered from 0 on its own.
bool TCorvantineGame::PostLoad() {
  std::vector<TCorObjRef> outfits;
  GetTableObjects(T::Outfits, outfits, false);
  for (const TCorObjRef& outfit : outfits) {
    for (int listField : {F::OutfitWalkAnimations, F::OutfitTalkAnimations, F::OutfitStandingAnimations}) {
      RenumberByDirection(outfit, listField);
    }
  }
  std::vector<TCorObjRef> items;
  GetGameObjectRef().GetLinks(F::GameItems, TLinkOrder::Stored, items);
  for (const TCorObjRef& item : items) {
    TCorObjRef animation = item.GetLink(F::ObjectAnimation);
    if (!animation.IsEmpty()) {
      animation.SetName(item.GetNameBuffer());
    }
  }
  return true;
}
