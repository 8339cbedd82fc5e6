// The hook functions of each table, defined in the hook file of its family
// and collected into one table by SchemaHooks.cpp.
#pragma once

class TCorvantineObject;

namespace schema_hooks {

// Game object
void InitGame(TCorvantineObject* object);
void ResetGame(TCorvantineObject* object);
// Scene side
void InitScene(TCorvantineObject* object);
void ResetScene(TCorvantineObject* object);
void InitObject(TCorvantineObject* object);
void ResetObject(TCorvantineObject* object);
void InitAreaAction(TCorvantineObject* object);
void InitCurve(TCorvantineObject* object);
// Character side
void InitCharacter(TCorvantineObject* object);
void ResetCharacter(TCorvantineObject* object);
void InitOutfit(TCorvantineObject* object);
void InitAnimation(TCorvantineObject* object);
void InitActiveAnimation(TCorvantineObject* object);
void InitAnimationFrame(TCorvantineObject* object);
void InitCommentSetEntry(TCorvantineObject* object);
// Actions and conditions
void InitAction(TCorvantineObject* object);
void InitActionPart(TCorvantineObject* object);
void InitActiveAction(TCorvantineObject* object);
void InitCondition(TCorvantineObject* object);
// Interface side
void InitInterface(TCorvantineObject* object);
void ResetInterface(TCorvantineObject* object);
void InitButton(TCorvantineObject* object);
void ResetButton(TCorvantineObject* object);
void InitCursor(TCorvantineObject* object);
void InitFont(TCorvantineObject* object);
// Dialogs and texts
void InitDialogPart(TCorvantineObject* object);
void ResetDialogPart(TCorvantineObject* object);
void InitActiveText(TCorvantineObject* object);
// Effects, scripts and audio
void InitParticleContainer(TCorvantineObject* object);
void InitScript(TCorvantineObject* object);
void InitShader(TCorvantineObject* object);
void InitBlock(TCorvantineObject* object);
void InitComponent(TCorvantineObject* object);

// A hook with nothing to do.
void Nothing(TCorvantineObject* object);

}  // namespace schema_hooks
