// The start-up error message: standard error and the log always, a modal
// SDL box only when a display can show it.
#include "entry/platform/MessageBox.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/Process.h"

namespace {

// The text is written and flushed before the display check, so a box that fails or waits for a
// click cannot hold it back. One test, CanShowMessageBox, gates both the box and the opening of a
// file. It asks the environment and SDL each time and stores nothing, so its answer can change
// once SDL's video is initialised.
bool IsHeadlessDriver(const char* driver) {
  return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

bool HasDisplay() {
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool CanShowMessageBox() {
  // The variable also answers before SDL's video is up; the next test covers a driver that was
  // chosen some other way.
  if (IsHeadlessDriver(getenv("SDL_VIDEODRIVER"))) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
  return HasDisplay();
}

void ShowMessageBox(const WString& title, const WString& message) {
  std::string title8 = WStringToUtf8(title);
  std::string message8 = WStringToUtf8(message);
  if (title8.empty()) {
    fprintf(stderr, "%s\n", message8.c_str());
  } else {
    fprintf(stderr, "%s: %s\n", title8.c_str(), message8.c_str());
  }
  fflush(stderr);
  if (title.empty()) {
    LOG_ERR(u"Message: %s", message);
  } else {
    LOG_ERR(u"Message: %s: %s", title, message);
  }
  if (!CanShowMessageBox()) return;

  SDL_MessageBoxButtonData button{};
  button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  button.buttonid = 0;
  button.text = "OK";
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.window = nullptr;
  // SDL gets pointers into title8 and message8, which outlive the modal call below.
  data.title = title8.c_str();
  data.message = message8.c_str();
  data.numbuttons = 1;
  data.buttons = &button;
  int pressed = 0;
  if (SDL_ShowMessageBox(&data, &pressed) < 0) LOG_WARN(u"Could not show message box: %s", MakeWideString(SDL_GetError()));
}

void OpenWithDesktop(const WString& path) {
  if (CanShowMessageBox()) OpenWithShell(path);
}
