// The recording device in place of OpenGL's, for runs of the real game
// load: the load chooses OpenGL as on this machine, and its window makes a
// recording device (graphicslib/subsystemRecording/) instead.
#pragma once

#include <SDL.h>

#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"

inline TGraphicsBackEnd RecordingOpenGL() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::OpenGL;
  entry.name = u"GL";
  entry.windowFlags = SDL_WINDOW_OPENGL;
  entry.isLoadable = [] { return true; };
  entry.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* { return new TGraphicsSubSystemRecording(); };
  return entry;
}
