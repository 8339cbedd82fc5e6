// The device globals: the one graphics device and the game's window.
#include "graphicslib/GraphicsSubSystem.h"

TGraphicsSubSystem* gGraphicsSubSystem = nullptr;
SDL_Window* g_window = nullptr;
TRect g_viewport;

std::string TGraphicsSubSystem::GetDeviceSummary() {
  std::string info = GetDeviceInfo();
  while (!info.empty() && (info.back() == '\n' || info.back() == ' ')) info.pop_back();
  std::string summary;
  for (const char c : info) {
    if (c == '\n') {
      summary += "; ";
    } else {
      summary += c;
    }
  }
  return summary;
}
