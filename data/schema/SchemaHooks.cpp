// The table of creation and reset hooks per table, and the builder of a
// table's structure from its generated rows.
#include "data/schema/SchemaHooks.h"

#include "data/TTableStructure.h"
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaTables.h"

namespace H = schema_hooks;

namespace {

// By table index; tables not named have nothing to do in either hook.
constexpr TSchemaTableHooks kTableHooks[kSchemaTableCount] = {
    /* 0 Characters */ {H::InitCharacter, H::ResetCharacter},
    /* 1 Interfaces */ {H::InitInterface, H::ResetInterface},
    /* 2 Buttons */ {H::InitButton, H::ResetButton},
    /* 3 Fonts */ {H::InitFont, H::Nothing},
    /* 4 Scenes */ {H::InitScene, H::ResetScene},
    /* 5 Points */ {H::Nothing, H::Nothing},
    /* 6 Objects */ {H::InitObject, H::ResetObject},
    /* 7 Actions */ {H::InitAction, H::Nothing},
    /* 8 ActionParts */ {H::InitActionPart, H::Nothing},
    /* 9 Animations */ {H::InitAnimation, H::Nothing},
    /* 10 Conditions */ {H::InitCondition, H::Nothing},
    /* 11 Dialogs */ {H::Nothing, H::Nothing},
    /* 12 DialogParts */ {H::InitDialogPart, H::ResetDialogPart},
    /* 13 Sprites */ {H::Nothing, H::Nothing},
    /* 14 Texts */ {H::Nothing, H::Nothing},
    /* 15 Cursors */ {H::InitCursor, H::Nothing},
    /* 16 CommentSets */ {H::Nothing, H::Nothing},
    /* 17 Outfits */ {H::InitOutfit, H::Nothing},
    /* 18 Languages */ {H::Nothing, H::Nothing},
    /* 19 TextLanguages */ {H::Nothing, H::Nothing},
    /* 20 Values */ {H::Nothing, H::Nothing},
    /* 21 Loadings */ {H::Nothing, H::Nothing},
    /* 22 Particles */ {H::Nothing, H::Nothing},
    /* 23 ParticleContainers */ {H::InitParticleContainer, H::Nothing},
    /* 24 ActiveTexts */ {H::InitActiveText, H::Nothing},
    /* 25 ActiveActions */ {H::InitActiveAction, H::Nothing},
    /* 26 ActiveAnimations */ {H::InitActiveAnimation, H::Nothing},
    /* 27 CommentSetEntries */ {H::InitCommentSetEntry, H::Nothing},
    /* 28 AnimationFrames */ {H::InitAnimationFrame, H::Nothing},
    /* 29 WaySystems */ {H::Nothing, H::Nothing},
    /* 30 Scripts */ {H::InitScript, H::Nothing},
    /* 31 InterfaceClasses */ {H::Nothing, H::Nothing},
    /* 32 ActionAreas */ {H::Nothing, H::Nothing},
    /* 33 AreaActions */ {H::InitAreaAction, H::Nothing},
    /* 34 ScriptVariables */ {H::Nothing, H::Nothing},
    /* 35 Models */ {H::Nothing, H::Nothing},
    /* 36 Shaders */ {H::InitShader, H::Nothing},
    /* 37 AudioBusses */ {H::Nothing, H::Nothing},
    /* 38 Events */ {H::Nothing, H::Nothing},
    /* 39 Plugins */ {H::Nothing, H::Nothing},
    /* 40 BlockContainers */ {H::Nothing, H::Nothing},
    /* 41 Blocks */ {H::InitBlock, H::Nothing},
    /* 42 Curves */ {H::InitCurve, H::Nothing},
    /* 43 Components */ {H::InitComponent, H::Nothing},
};

}  // namespace

TSchemaTableHooks SchemaHooksOf(int tableIndex) {
  if (tableIndex == -1) {
    return {H::InitGame, H::ResetGame};
  }
  if (tableIndex < 0 || tableIndex >= kSchemaTableCount) {
    return {H::Nothing, H::Nothing};
  }
  return kTableHooks[tableIndex];
}

void BuildTableSchema(TTableStructure& structure, int tableIndex, int loadedVersion, int currentVersion) {
  structure.Reset(loadedVersion, currentVersion);
  if (const TSchemaTableRow* row = SchemaTableRow(tableIndex)) {
    for (const TSchemaFieldRow& f : row->fields) {
      structure.AddField(TFieldDescriptor::CtorFull(f.fieldId, static_cast<int>(f.kind), f.mode, f.dataFrom,
                                                    f.dataUntil, f.saveFrom, f.saveUntil, f.linkTable));
    }
  }
  const TSchemaTableHooks hooks = SchemaHooksOf(tableIndex);
  structure.SetCreatedHook(hooks.create);
  structure.SetReadyHook(hooks.reset);
}
