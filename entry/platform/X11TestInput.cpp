// The test mode's X11 input: a connection of its own to SDL's display, the
// XTEST calls bound by name, and a wait until SDL has the events each step
// sent, so that a step's input is handled by the pass it is meant for.
#include "entry/platform/X11TestInput.h"

#include <cctype>
#include <vector>

#include "base/DynamicLibrary.h"
#include "base/Log.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with our names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// libXtst's calls (X11/extensions/XTest.h, which is not installed here).
using TFakeMotion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
using TFakeButton = int (*)(Display*, unsigned int button, Bool press, unsigned long delay);
using TFakeKey = int (*)(Display*, unsigned int keycode, Bool press, unsigned long delay);
using TQueryExtension = Bool (*)(Display*, int* eventBase, int* errorBase, int* major, int* minor);

// libX11's, from the copy SDL loaded.
struct TXlib {
  Display* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(Display*) = nullptr;
  int (*sync)(Display*, Bool discard) = nullptr;
  Bool (*translate)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
  Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
  Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
  TFakeMotion fakeMotion = nullptr;
  TFakeButton fakeButton = nullptr;
  TFakeKey fakeKey = nullptr;
};

// The display is opened only after every symbol is bound, so a non-null display means that
// closeDisplay can be called. The flag on is set once all of this holds, and the Send functions
// test it alone.
struct TX11Input {
  TXlib x;
  TLibraryHandle xlib = nullptr;
  TLibraryHandle xtst = nullptr;
  Display* display = nullptr;
  Window window = 0;
  Window root = 0;
  bool on = false;
};
TX11Input g_input;

// How long SDL may take to see what the server sent it.
constexpr uint32_t kArrivalMs = 500;
constexpr unsigned kLeftButton = 1;

// The cast checks nothing, so the slot's type must match the library's function. A missing symbol
// gives false, which ends the chain of binds in StartX11TestInput.
template <typename F>
bool Bind(TLibraryHandle library, const char16_t* name, F& slot) {
  slot = reinterpret_cast<F>(GetLibrarySymbol(library, name));
  return slot != nullptr;
}

// Until SDL's queue holds an event of that type (the pass then handles it).
void AwaitEvent(uint32_t type) {
  // Sends what Xlib has buffered and waits until the server has processed it, so the resulting
  // events are on their way to SDL before the polling starts.
  g_input.x.sync(g_input.display, False);
  const uint32_t start = SDL_GetTicks();
  // Polls at least once and gives up silently after kArrivalMs, so a true result from a caller
  // means that the input was sent, not that SDL saw it. The unsigned difference stays right when
  // the tick count wraps.
  do {
    SDL_PumpEvents();
    SDL_Event event;
    // Peeking leaves the event in the queue. One of the same type still queued from earlier ends
    // the wait too.
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, type, type) > 0) return;
    SDL_Delay(1);
  } while (SDL_GetTicks() - start < kArrivalMs);
}

// The keysym of an SDL key, 0 when the two name it differently and no entry
// says how. Latin-1 keys have their character as both.
KeySym KeysymOf(SDL_Keycode key) {
  // Both ranges run from F1 to F12 without a gap, so the offset carries over: SDLK_F5 is SDLK_F1 +
  // 4 and gives XK_F1 + 4, which is XK_F5.
  if (key >= SDLK_F1 && key <= SDLK_F12) return XK_F1 + KeySym(key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return XK_Escape;
    case SDLK_RETURN: return XK_Return;
    case SDLK_TAB: return XK_Tab;
    case SDLK_BACKSPACE: return XK_BackSpace;
    case SDLK_DELETE: return XK_Delete;
    case SDLK_HOME: return XK_Home;
    case SDLK_END: return XK_End;
    case SDLK_LEFT: return XK_Left;
    case SDLK_RIGHT: return XK_Right;
    case SDLK_UP: return XK_Up;
    case SDLK_DOWN: return XK_Down;
    case SDLK_LSHIFT: return XK_Shift_L;
    case SDLK_LCTRL: return XK_Control_L;
    default: break;
  }
  // Printable ASCII only, from the space to the tilde; SDLK_a and XK_a are both 0x61. 0x7F is
  // SDLK_DELETE, which the switch has already handled.
  return key >= 0x20 && key < 0x7F ? KeySym(key) : 0;
}

// The request may sit in Xlib's buffer until the next sync, so a run of these calls has to end in
// AwaitEvent.
void FakeKey(unsigned keycode, bool press) { g_input.x.fakeKey(g_input.display, keycode, press ? True : False, 0); }

}  // namespace

// A second call first drops the earlier connection. A failure after a library has been loaded goes
// through StopX11TestInput, so g_input is back at its defaults whenever this returns false.
bool StartX11TestInput(SDL_Window* window) {
  StopX11TestInput();
  SDL_SysWMinfo info;
  // SDL fills the structure according to the version it finds there, so this comes before the
  // query.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  TX11Input& in = g_input;
  bool bound = LoadDynamicLibrary(in.xlib, u"libX11.so.6", kLibraryAlreadyLoaded);
  if (!bound || !LoadDynamicLibrary(in.xtst, u"libXtst.so.6")) {
    LOG_ERR(u"Test mode: no X11 input, as libXtst does not load: %s", LastDynamicLibraryError());
    StopX11TestInput();
    return false;
  }
  TQueryExtension query = nullptr;
  bound = Bind(in.xlib, u"XOpenDisplay", in.x.openDisplay) && Bind(in.xlib, u"XCloseDisplay", in.x.closeDisplay) &&
          Bind(in.xlib, u"XSync", in.x.sync) && Bind(in.xlib, u"XTranslateCoordinates", in.x.translate) &&
          Bind(in.xlib, u"XKeysymToKeycode", in.x.keysymToKeycode) && Bind(in.xlib, u"XInternAtom", in.x.internAtom) &&
          Bind(in.xlib, u"XSendEvent", in.x.sendEvent) && Bind(in.xlib, u"XSetInputFocus", in.x.setInputFocus) &&
          Bind(in.xtst, u"XTestFakeMotionEvent", in.x.fakeMotion) &&
          Bind(in.xtst, u"XTestFakeButtonEvent", in.x.fakeButton) &&
          Bind(in.xtst, u"XTestFakeKeyEvent", in.x.fakeKey) && Bind(in.xtst, u"XTestQueryExtension", query);
  // SDL's display's own name reaches this connection through DISPLAY.
  in.display = bound ? in.x.openDisplay(nullptr) : nullptr;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // A symbol that did not bind leaves the display null, so this branch covers that case and a
  // display that did not open, and query is never called through a null pointer.
  if (in.display == nullptr || !query(in.display, &eventBase, &errorBase, &major, &minor)) {
    LOG_ERR(u"Test mode: no X11 input, as the X server has no XTEST");
    StopX11TestInput();
    return false;
  }
  in.window = info.info.x11.window;
  in.root = DefaultRootWindow(in.display);
  // Must come before the first SendX11Pointer, which does nothing while this is false.
  in.on = true;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SendX11Pointer(width / 2, height / 2, TX11Pointer::Move);
  in.x.setInputFocus(in.display, in.window, RevertToPointerRoot, CurrentTime);
  // Also the sync that pushes the focus request out; any window event ends the wait.
  AwaitEvent(SDL_WINDOWEVENT);
  LOG_INF(u"Test mode: input through the X server (XTEST %d.%d)", major, minor);
  return true;
}

bool IsX11TestInputOn() { return g_input.on; }

// Each handle is tested, so this also undoes a start that got only partway. The order matters: the
// display closes while libX11's code is still loaded, and libXtst, which depends on libX11, goes
// before it.
void StopX11TestInput() {
  TX11Input& in = g_input;
  if (in.display != nullptr) in.x.closeDisplay(in.display);
  if (in.xtst != nullptr) FreeDynamicLibrary(in.xtst);
  if (in.xlib != nullptr) FreeDynamicLibrary(in.xlib);
  in = TX11Input();
}

void SendX11Pointer(int windowX, int windowY, TX11Pointer what) {
  TX11Input& in = g_input;
  if (!in.on) return;
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTEST takes root coordinates. With the window's corner at 100, 50 in the root, window pixel
  // 10, 20 becomes 110, 70. Translating at each call keeps this right after the window has moved.
  in.x.translate(in.display, in.window, in.root, windowX, windowY, &rootX, &rootY, &child);
  // Screen -1 is the one the pointer is on.
  in.x.fakeMotion(in.display, -1, rootX, rootY, 0);
  if (what == TX11Pointer::Move) {
    AwaitEvent(SDL_MOUSEMOTION);
    return;
  }
  in.x.fakeButton(in.display, kLeftButton, True, 0);
  in.x.fakeButton(in.display, kLeftButton, False, 0);
  // The release is sent last, so once it is queued the motion and the press are in SDL's queue
  // ahead of it.
  AwaitEvent(SDL_MOUSEBUTTONUP);
}

bool SendX11Key(SDL_Keycode key, TX11Key what) {
  TX11Input& in = g_input;
  const KeySym keysym = in.on ? KeysymOf(key) : 0;
  const unsigned keycode = keysym != 0 ? in.x.keysymToKeycode(in.display, keysym) : 0;
  // Zero stands for three cases: the input is off, KeysymOf does not know the key, or the keyboard
  // map lacks it. Nothing has been sent yet.
  if (keycode == 0) return false;
  // Press alone leaves the key down on the server until a later call with Release.
  if (what != TX11Key::Release) FakeKey(keycode, true);
  if (what != TX11Key::Press) FakeKey(keycode, false);
  AwaitEvent(what == TX11Key::Press ? SDL_KEYDOWN : SDL_KEYUP);
  return true;
}

bool SendX11Text(const std::string& text) {
  TX11Input& in = g_input;
  if (!in.on) return false;
  const unsigned shift = in.x.keysymToKeycode(in.display, XK_Shift_L);
  struct TStroke {
    unsigned keycode;
    bool shifted;
  };
  // All strokes are worked out before the first is sent, so a refused character cannot leave half
  // a text typed.
  std::vector<TStroke> strokes;
  for (const char c : text) {
    // Letters, digits and the space are their keys' first level on any
    // keyboard map; other characters depend on the map.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool upper = std::isupper(u) != 0;
    // A capital is looked up as its small letter and marked for Shift: "aB" becomes the key of a
    // unshifted, then the key of b shifted.
    const KeySym keysym = std::isalnum(u) != 0 || u == ' ' ? KeySym(upper ? std::tolower(u) : u) : 0;
    const unsigned keycode = keysym != 0 ? in.x.keysymToKeycode(in.display, keysym) : 0;
    // A map without Shift refuses only texts that have a capital.
    if (keycode == 0 || (upper && shift == 0)) return false;
    strokes.push_back({keycode, upper});
  }
  for (const TStroke& stroke : strokes) {
    if (stroke.shifted) FakeKey(shift, true);
    FakeKey(stroke.keycode, true);
    FakeKey(stroke.keycode, false);
    if (stroke.shifted) FakeKey(shift, false);
  }
  // An empty text sends nothing, and waiting for it would use up the whole of kArrivalMs.
  if (!strokes.empty()) AwaitEvent(SDL_TEXTINPUT);
  return true;
}

void SendX11Close() {
  TX11Input& in = g_input;
  if (!in.on) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = in.window;
  event.xclient.message_type = in.x.internAtom(in.display, "WM_PROTOCOLS", False);
  // Format 32 makes the server read the data as longs: the protocol's atom first, then a time
  // stamp.
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(in.x.internAtom(in.display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty mask the event goes to the client that created the window, which is SDL's
  // connection, whatever events it selected.
  in.x.sendEvent(in.display, in.window, False, NoEventMask, &event);
  AwaitEvent(SDL_QUIT);
}
