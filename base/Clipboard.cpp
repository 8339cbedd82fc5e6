// The system clipboard through SDL, with a process-local copy that serves
// while SDL's video part is down.
#include "base/Clipboard.h"

#include <SDL.h>

#include "base/Mutex.h"

namespace {

// The process-local clipboard used while SDL's video part is down.
TMutex g_localClipboardMutex;
std::string g_localClipboard;

bool SdlClipboardAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool TSystemClipboard::SetText(const WString& text) {
  const std::string utf8 = WStringToUtf8(text);
  {
    TMutexLocker lock(g_localClipboardMutex);
    g_localClipboard = utf8;
  }
  if (SdlClipboardAvailable()) {
    SDL_SetClipboardText(utf8.c_str());
  }
  return true;
}

bool TSystemClipboard::GetText(TClipboardText& out) {
  if (SdlClipboardAvailable()) {
    char* text = SDL_GetClipboardText();
    out.SetText(text != nullptr ? MakeWideString(text) : WString());
    SDL_free(text);
    return true;
  }
  TMutexLocker lock(g_localClipboardMutex);
  out.SetText(Utf8StdStringToWString(g_localClipboard));
  return true;
}
