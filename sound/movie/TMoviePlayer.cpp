// The movie player object: opening and closing a movie, the per-frame step
// on the main thread that answers the threads' requests and draws, pausing
// and seeking, the full-screen movie's input and the preview window.
//
// [SECTION] Players   [SECTION] Open and close   [SECTION] The frame step
// [SECTION] Operations   [SECTION] Input   [SECTION] Preview window

#include "sound/movie/TMoviePlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include <SDL.h>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"
#include "files/TComposedFile.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/TRenderer.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/manager/AudioDevice.h"
#include "sound/movie/MovieState.h"

namespace {

// [SECTION] Players

std::vector<TMoviePlayer*>& Players() {
  static std::vector<TMoviePlayer*> players;
  return players;
}

void AddPlayer(TMoviePlayer* player) {
  std::vector<TMoviePlayer*>& players = Players();
  if (std::find(players.begin(), players.end(), player) == players.end()) players.push_back(player);
}

void RemovePlayer(TMoviePlayer* player) {
  std::vector<TMoviePlayer*>& players = Players();
  const auto it = std::find(players.begin(), players.end(), player);
  if (it != players.end()) players.erase(it);
}

std::atomic<bool> g_moviePauseAllowed{true};

std::string LanguageSetting(const WString& language) {
  std::string utf8 = WStringToUtf8(language);
  if (utf8.size() > 99) utf8.resize(99);
  return utf8;
}

void PresentClearedFrame() {
  TMutexLocker lock(g_renderLock);
  if (g_renderer == nullptr) return;
  g_renderer->BeginFrame(true, 0);
  g_renderer->EndFrame(TEndFrame::Present | TEndFrame::ApplyPasses);
}

// Frees the state after its threads are gone.
void FreeState(TMovieState*& state) {
  MovieStreamClose(state);
  MovieDestroyVideoFrame(state);
  delete state;
  state = nullptr;
}

}  // namespace

const std::vector<TMoviePlayer*>& GetOpenMoviePlayers() { return Players(); }

void SetMoviePauseAllowed(bool allowed) { g_moviePauseAllowed = allowed; }

bool IsMoviePauseAllowed() { return g_moviePauseAllowed; }

TMoviePlayer::TMoviePlayer() = default;

TMoviePlayer::~TMoviePlayer() {
  RemovePlayer(this);
  if (m_state != nullptr) FreeState(m_state);
}

// [SECTION] Open and close

bool TMoviePlayer::CreateState(bool external) {
  if (m_state == nullptr) {
    m_state = new (std::nothrow) TMovieState();
    if (m_state == nullptr) return false;
    m_state->owner = this;
  }
  m_state->externalDraw = external;
  return true;
}

bool TMoviePlayer::Open(const WString& fileName, TSoundInterface* soundInterface, TFontManager* fontManager,
                        const TPoint& subtitlePosition, const WString& subtitleLanguage, const WString& audioLanguage,
                        TMovieOpenFlags flags, const TPoint& initialSize, TPictureIO* pausePicture,
                        int32_t subtitleFont, const TCorObjRef& audioObject) {
  m_pauseLocked = false;
  AddPlayer(this);
  if (m_state != nullptr && m_state->readThread) FreeState(m_state);  // a second Open starts afresh
  if (!CreateState(false)) return true;
  TMovieState* state = m_state;
  state->audioObject = audioObject;
  m_blackScreenAfterClose = HasFlag(flags, TMovieOpenFlags::BlackScreenAfterClose);
  // Without one of its own the movie plays through the published manager,
  // which its owner withdraws before deleting it.
  state->soundInterface = soundInterface != nullptr ? soundInterface : GetSoundInterface();
  state->fontManager = fontManager;
  state->subtitleFont = subtitleFont;
  state->pausePicture = pausePicture;
  state->subtitleLanguage = LanguageSetting(subtitleLanguage);
  state->audioLanguage = LanguageSetting(audioLanguage);
  state->subtitlePosition = subtitlePosition;
  state->encrypted = HasFlag(flags, TMovieOpenFlags::Encrypted);
  // Before the read thread starts the sound: its levels are resolved here.
  MovieResolveMixerLevels(state);
  av_log_set_flags(AV_LOG_SKIP_REPEATED);

  WString name = fileName;
  NormalizePathSeparators(name);
  // Protected movies are read through the file layer, which undoes their
  // scrambled head; the file on disk is never written.
  TProtectedMovie protectedMovie;
  if (state->encrypted && FindProtectedMovie(name, protectedMovie)) {
    m_openedFileName = protectedMovie.path;
  } else if (!GetContainerPath(name, m_openedFileName)) {
    m_openedFileName = name;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);

  if (MovieStreamOpen(state, WStringToUtf8(name).c_str()) == nullptr) {
    delete m_state;
    m_state = nullptr;
  }
  m_fileName = fileName;
  if (m_state != nullptr) {
    EnsureOpenAL();
    m_state->width = initialSize.x;
    m_state->height = initialSize.y;
  }
  return true;
}

void TMoviePlayer::Close() {
  RemovePlayer(this);
  if (m_state != nullptr) FreeState(m_state);
  if (m_blackScreenAfterClose) PresentClearedFrame();
}

// [SECTION] The frame step

bool TMoviePlayer::Step(bool draw) {
  TMovieState* state = m_state;
  if (state == nullptr) return false;
  MovieResolveMixerLevels(state);
  if (g_renderer != nullptr) {
    const int width = g_renderer->GetRenderWidth();
    const int height = g_renderer->GetRenderHeight();
    if (width != state->renderWidth || height != state->renderHeight) {
      state->renderWidth = width;
      state->renderHeight = height;
      state->forceRefresh = true;
    }
  }
  state->frameDisplayed = false;
  while (!state->frameDisplayed && !state->quit) {
    if (state->paused && !state->forceRefresh) state->forceRefresh = true;  // a paused movie is redrawn
    MoviePushEvent(state, kMovieEventRefresh);
    TMovieEvent event;
    while (MoviePopEvent(state, event)) {
      switch (event.type) {
        case kMovieEventAlloc:
          if (event.state == state && !state->quit) MovieAllocatePicture(state);
          break;
        case kMovieEventRefresh:
          if (state->quit) return false;
          if (state->showVideo && (!state->paused || state->forceRefresh)) MovieVideoRefresh(state);
          break;
        case kMovieEventQuit:
          MovieStreamClose(state);
          state->quit = true;
          break;
        default:
          break;
      }
    }
    if (!state->frameDisplayed && draw) MovieRedrawPicture(state);
    if (!state->frameDisplayed && !draw && state->readStarted && state->videoStream < 0 && state->audioStream >= 0 &&
        !state->quit) {
      // Nothing to show (a movie without pictures): a cleared frame paces
      // the caller while the sound plays. A movie that opened no stream at
      // all is ending: its quit event follows.
      PresentClearedFrame();
      state->frameDisplayed = true;
    }
    // The wait is the clock's: a test's hand-moved clock plays on in it.
    if (!state->frameDisplayed && !state->quit) MonotonicWait(2);
    if (state->eof && !state->loop) {
      state->quit = true;
      break;
    }
  }
  return !state->quit;
}

bool TMoviePlayer::Update() {
  if (m_state == nullptr) {
    RemovePlayer(this);  // a movie that did not open has ended
    return false;
  }
  if (Step(false)) return true;
  Close();
  return false;
}

bool TMoviePlayer::DrawFrame(float x, float y, float width, float height) {
  if (m_state == nullptr) {
    RemovePlayer(this);  // a movie that did not open has ended
    return false;
  }
  m_state->drawX = x;
  m_state->drawY = y;
  m_state->drawWidth = width;
  m_state->drawHeight = height;
  m_state->externalDraw = true;
  if (Step(true)) return true;
  Close();
  return false;
}

// [SECTION] Operations

void TMoviePlayer::Pause() {
  if (m_state == nullptr || m_pauseLocked || m_state->paused) return;
  MovieTogglePause(m_state);
  m_state->step = 0;
}

void TMoviePlayer::Resume() {
  if (m_state == nullptr || m_pauseLocked || !m_state->paused) return;
  MovieTogglePause(m_state);
  m_state->step = 0;
}

void TMoviePlayer::Seek(float seconds) {
  if (m_state == nullptr || m_state->seekRequest) return;
  // A script's number: NaN seeks to the start, and times beyond 285 years
  // are held there so that the microseconds stay within 64 bits.
  const float ms = std::trunc(seconds * 1000.0f);
  const int64_t milliseconds = ms == ms ? static_cast<int64_t>(std::clamp(double(ms), -9e15, 9e15)) : 0;
  MovieRequestSeek(m_state, milliseconds * 1000, 0, false);
}

bool TMoviePlayer::IsPaused() const { return m_state != nullptr && m_state->paused; }

int TMoviePlayer::GetWidth() const { return m_state != nullptr ? m_state->width.load() : 0; }

int TMoviePlayer::GetHeight() const { return m_state != nullptr ? m_state->height.load() : 0; }

float TMoviePlayer::GetDuration() const {
  if (m_state == nullptr || m_state->eof) return 0.0f;
  const int64_t duration = m_state->inputDuration;
  if (duration == AV_NOPTS_VALUE || duration <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(duration / 1000) / 1000.0);
}

float TMoviePlayer::GetTime() const {
  if (m_state == nullptr || m_state->videoStream < 0) return 0.0f;
  const double time = MovieMasterClock(m_state);
  return std::isnan(time) ? 0.0f : static_cast<float>(time);
}

bool TMoviePlayer::GetBlend() const { return m_state != nullptr && m_state->blend != 0; }

void TMoviePlayer::SetBlend(int blend) {
  if (m_state != nullptr) m_state->blend = blend;
}

TColor TMoviePlayer::GetColor() const { return m_state != nullptr ? m_state->color : TColor(255, 255, 255, 255); }

void TMoviePlayer::SetColor(const TColor& color) {
  if (m_state != nullptr) m_state->color = color;
}

bool TMoviePlayer::GetLoop() const { return m_state != nullptr && m_state->loop; }

void TMoviePlayer::SetLoop(bool loop) {
  if (m_state != nullptr) m_state->loop = loop;
}

// [SECTION] Input

bool TMoviePlayer::HandleEvent(const SDL_Event& event) {
  TMovieState* state = m_state;
  if (state == nullptr) return false;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        if (state->paused) MovieTogglePause(state);
        state->step = 0;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (!state->paused) MovieTogglePause(state);
        state->step = 0;
      }
      return false;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        MovieStreamClose(state);
        state->quit = true;
        return true;
      }
      if (event.key.keysym.sym == SDLK_SPACE) {
        if (g_moviePauseAllowed) {
          MovieTogglePause(state);
          state->step = 0;
        }
        return true;
      }
      return false;
    case SDL_MOUSEMOTION: {
      if (event.motion.state != SDL_BUTTON_LMASK || !state->externalDraw || state->seekRequest) return false;
      const int width = state->width;
      if (width <= 0) return true;
      const double x = event.motion.x;
      const int64_t duration = state->inputDuration;
      if (state->seekByBytes == 0 && duration != AV_NOPTS_VALUE && duration > 0) {
        const double fraction = x / width;
        const int total = static_cast<int>(duration / 1000000LL);
        const int target = static_cast<int>(fraction * total);
        LOG_INF(u"Seek to %2.0f%% (%2d:%02d:%02d) of total duration (%2d:%02d:%02d)", fraction * 100, target / 3600,
                (target % 3600) / 60, target % 60, total / 3600, (total % 3600) / 60, total % 60);
        int64_t timestamp = static_cast<int64_t>(fraction * static_cast<double>(duration));
        const int64_t start = state->inputStartTime;
        if (start != AV_NOPTS_VALUE) timestamp += start;
        MovieRequestSeek(state, timestamp, 0, false);
      } else {
        MovieRequestSeek(state, static_cast<int64_t>(static_cast<double>(state->fileSize) * x / width), 0, true);
      }
      return true;
    }
    default:
      return false;
  }
}

// [SECTION] Preview window

namespace {

constexpr int kPreviewWidth = 854;
constexpr int kPreviewHeight = 510;
// Set from the preview's SDL_Init to the SDL_Quit of its close.
bool g_previewStartedSdl = false;
SDL_Window* g_previewWindow = nullptr;
// The preview's renderer, which owns the preview's device, and the window
// that was the process's before the preview's took its place.
TRenderer* g_previewRenderer = nullptr;
SDL_Window* g_windowBeforePreview = nullptr;

// Frees the preview's renderer, its device and its window, and puts back
// what the process had before: no renderer, no device, its own window.
void TearDownPreview() {
  if (g_previewRenderer != nullptr) {
    if (g_renderer == g_previewRenderer) g_renderer = nullptr;
    delete g_previewRenderer;  // and the device it owns, with its context
    g_previewRenderer = nullptr;
  }
  if (g_previewWindow != nullptr) {
    if (g_window == g_previewWindow) g_window = g_windowBeforePreview;
    SDL_DestroyWindow(g_previewWindow);
    g_previewWindow = nullptr;
  }
  g_windowBeforePreview = nullptr;
}

}  // namespace

bool TMoviePlayer::OpenPreviewWindow() {
  // The process's device and renderer are a running game's: the preview
  // neither replaces them nor starts them again on a window of its own.
  if (g_previewWindow != nullptr) {
    LOG_ERR(u"problem to create SDL window - already exists");
    return false;
  }
  if (g_renderer != nullptr || gGraphicsSubSystem != nullptr) {
    LOG_ERR(u"problem to create SDL window - a game's renderer is running");
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    LOG_ERR(u"Unable to open SDL: %s", Utf8StdStringToWString(SDL_GetError()));
    return false;
  }
  g_previewStartedSdl = true;
  g_previewWindow = SDL_CreateWindow("Corvantine Studio - simple preview player", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, kPreviewWidth, kPreviewHeight,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (g_previewWindow == nullptr) {
    LOG_ERR(u"problem with SDL_SetVideoMode: %s", Utf8StdStringToWString(SDL_GetError()));
    return false;
  }
  // The preview's own device, from the list's OpenGL entry, and its own
  // renderer, the process's while the preview is open.
  g_windowBeforePreview = g_window;
  g_window = g_previewWindow;
  gGraphicsSubSystem = MakeGraphicsDevice(TDeviceKind::OpenGL, g_previewWindow);
  TRendererOptions options;
  options.windowSize = TPoint(kPreviewWidth, kPreviewHeight);
  g_previewRenderer = new TRenderer(options);
  g_renderer = g_previewRenderer;
  TPoint renderSize(kPreviewWidth, kPreviewHeight);
  TRect viewport(0, 0, kPreviewWidth, kPreviewHeight);
  if (!g_renderer->Init(TPoint(kPreviewWidth, kPreviewHeight), renderSize, viewport)) {
    LOG_ERR(u"problem with initialization of graphics interface: %s", Utf8StdStringToWString(SDL_GetError()));
    TearDownPreview();
    return false;
  }
  SDL_GL_SetSwapInterval(1);
  return true;
}

void TMoviePlayer::ClosePreviewWindow() {
  TearDownPreview();
  if (!g_previewStartedSdl) return;
  g_previewStartedSdl = false;
  SDL_Quit();
}
