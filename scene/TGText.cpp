// Running texts around menus before the on-screen texts exist: nothing runs.

#include "scene/TGText.h"

void PauseAllTexts() {}
void ResumeTalkingAll() {}
void ResumeTalkingOnScene(TGScene*) {}
