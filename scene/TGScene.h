// The runtime scene as the action parts reach it: its entity (which holds
// RSceneScroll), the light-map fade, the savegame list and the object
// highlight. Building, entering and drawing scenes come with the scenes;
// until then these operations do nothing.
#pragma once

#include "runtime/EComponent.h"

class TGScene : public EComponent {
 public:
  // The next light-map change cross-fades over ms; its clock restarts.
  void SetLightMapFadeTime(int ms);
  // Moves the savegame list by its scroll step, backwards when back is set.
  void ScrollSavegames(bool back);
  // Starts fading the object highlight in (show) or out over durationMs.
  void SetSnoop(bool show, int durationMs);
  // One step of the highlight fade.
  void UpdateSnoopFade(int elapsedMs);
};
