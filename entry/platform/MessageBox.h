// The error message box used when start-up cannot go on. The text always
// goes to standard error and the log; a modal SDL box is shown only when a
// display can show it, so a headless start never waits for a click.
#pragma once

#include "base/WString.h"

void ShowMessageBox(const WString& title, const WString& message);
// True when a message box could be seen: a display exists and the video
// driver is not a headless one ("offscreen", "dummy").
bool CanShowMessageBox();
// Hands a file to the desktop's opener, only when a display is there to
// show it; no result.
void OpenWithDesktop(const WString& path);
