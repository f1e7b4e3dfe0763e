// The SDL2 display (X11 or Wayland): one SDL window per top-level window,
// showing its backing surface; real keyboard, mouse and clipboard.
#include "winimpl.h"
#include "wininput.h"
#include "winsdlmoves.h"
#include "wintext.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace dvwin {
namespace {

UINT keyToVk(const SDL_Keysym &k, bool *extended) {
  *extended = false;
  SDL_Keycode s = k.sym;
  if (s >= SDLK_a && s <= SDLK_z)
    return UINT('A' + (s - SDLK_a));
  if (s >= SDLK_0 && s <= SDLK_9)
    return UINT('0' + (s - SDLK_0));
  if (s >= SDLK_F1 && s <= SDLK_F12)
    return UINT(VK_F1 + (s - SDLK_F1));
  if (s >= SDLK_F13 && s <= SDLK_F24)
    return UINT(VK_F13 + (s - SDLK_F13));
  if (s >= SDLK_KP_1 && s <= SDLK_KP_9)
    return UINT(VK_NUMPAD1 + (s - SDLK_KP_1));
  switch (s) {
  case SDLK_RETURN: return VK_RETURN;
  case SDLK_ESCAPE: return VK_ESCAPE;
  case SDLK_BACKSPACE: return VK_BACK;
  case SDLK_TAB: return VK_TAB;
  case SDLK_SPACE: return VK_SPACE;
  case SDLK_CAPSLOCK: return VK_CAPITAL;
  case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
  case SDLK_SCROLLLOCK: return VK_SCROLL;
  case SDLK_PAUSE: return VK_PAUSE;
  case SDLK_KP_0: return VK_NUMPAD0;
  case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
  case SDLK_KP_PLUS: return VK_ADD;
  case SDLK_KP_MINUS: return VK_SUBTRACT;
  case SDLK_KP_PERIOD: return VK_DECIMAL;
  case SDLK_LSHIFT:
  case SDLK_RSHIFT: return VK_SHIFT;
  case SDLK_LCTRL: return VK_CONTROL;
  case SDLK_LALT: return VK_MENU;
  }
  *extended = true;
  switch (s) {
  case SDLK_UP: return VK_UP;
  case SDLK_DOWN: return VK_DOWN;
  case SDLK_LEFT: return VK_LEFT;
  case SDLK_RIGHT: return VK_RIGHT;
  case SDLK_HOME: return VK_HOME;
  case SDLK_END: return VK_END;
  case SDLK_PAGEUP: return VK_PRIOR;
  case SDLK_PAGEDOWN: return VK_NEXT;
  case SDLK_INSERT: return VK_INSERT;
  case SDLK_DELETE: return VK_DELETE;
  case SDLK_KP_DIVIDE: return VK_DIVIDE;
  case SDLK_KP_ENTER: return VK_RETURN;
  case SDLK_RCTRL: return VK_CONTROL;
  case SDLK_RALT: return VK_MENU;
  case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
  case SDLK_APPLICATION: return VK_APPS;
  case SDLK_LGUI: return VK_LWIN;
  case SDLK_RGUI: return VK_RWIN;
  }
  *extended = false;
  // Punctuation by position, as the OEM keys are.
  switch (k.scancode) {
  case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
  case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
  case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
  case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
  case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
  case SDL_SCANCODE_SLASH: return VK_OEM_2;
  case SDL_SCANCODE_GRAVE: return VK_OEM_3;
  case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
  case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
  case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
  case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
  case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
  default: return 0;
  }
}

// The modifier keys whose state the layer keeps.
bool isModifierKey(SDL_Keycode k) {
  return k == SDLK_LALT || k == SDLK_RALT || k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LSHIFT ||
         k == SDLK_RSHIFT;
}

// The modifier state bit of a modifier key.
int modifierOf(SDL_Keycode k) {
  return k == SDLK_LALT || k == SDLK_RALT     ? KMOD_ALT
         : k == SDLK_LCTRL || k == SDLK_RCTRL ? KMOD_CTRL
                                              : KMOD_SHIFT;
}

// Keys whose characters SDL sends as text input; `mods` are the modifiers
// held as the key was typed.
bool makesText(const SDL_Keysym &k, int mods) {
  if (mods & (KMOD_CTRL | KMOD_ALT))
    return false;
  SDL_Keycode s = k.sym;
  if (s == SDLK_RETURN || s == SDLK_TAB || s == SDLK_BACKSPACE || s == SDLK_ESCAPE || s == SDLK_KP_ENTER)
    return false;
  return (s >= 32 && s < 127) || (s >= SDLK_KP_DIVIDE && s <= SDLK_KP_PERIOD) || s >= 128;
}

SDL_SystemCursor systemCursor(int shape) {
  switch (shape) {
  case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
  case 32514: return SDL_SYSTEM_CURSOR_WAIT;
  case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
  case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
  case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
  case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
  case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
  case 32640:
  case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
  case 32648: return SDL_SYSTEM_CURSOR_NO;
  case 32649: return SDL_SYSTEM_CURSOR_HAND;
  case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
  default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// An X error (a request on a window that went away, a focus change the
// server refused) is reported and the program goes on: the default
// handler of Xlib would end it, unsaved work and all.
int reportXError(Display *display, XErrorEvent *e) {
  using GetText = int (*)(Display *, int, char *, int);
  static auto text = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "XGetErrorText"));
  char what[128] = "";
  if (text)
    text(display, e->error_code, what, sizeof what);
  fprintf(stderr, "X error ignored: %s (error %d, request %d.%d, resource 0x%lx)\n",
          what[0] ? what : "unknown error", e->error_code, e->request_code, e->minor_code, e->resourceid);
  fflush(stderr);
  return 0;
}

// A function of a library that SDL opened; null when it is not loaded.
template <typename F>
F loadedFunction(const char *library, const char *name) {
  void *lib = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  if (!lib)
    return nullptr;
  const auto f = reinterpret_cast<F>(dlsym(lib, name));
  dlclose(lib);
  return f;
}

// A function of the Xlib that SDL opened; null when none is loaded (not
// on X).
template <typename F>
F xlibFunction(const char *name) {
  return loadedFunction<F>("libX11.so.6", name);
}

// SDL opens Xlib itself; the handler goes into the same library, when it
// is loaded (not on Wayland).
void installXErrorHandler() {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0)
    return;
  if (auto set = xlibFunction<decltype(&XSetErrorHandler)>("XSetErrorHandler"))
    set(reportXError);
}

// The X connection and window SDL shows a window through; false when it
// is not on X.
bool xWindowOf(SDL_Window *window, Display **display, ::Window *xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// A window's title on X, in both of its properties: _NET_WM_NAME in UTF-8,
// which window managers show, and WM_NAME as Latin-1 or compound text for
// the others. SDL writes them through Xlib's conversions for the
// process's locale; in the C locale the program keeps, WM_NAME got UTF-8
// bytes typed as Latin-1 and _NET_WM_NAME kept the window's first title.
void setXTitle(SDL_Window *window, const std::string &utf8) {
  Display *d;
  ::Window w;
  if (!xWindowOf(window, &d, &w))
    return;
  struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XChangeProperty) changeProperty = nullptr;
    decltype(&XFlush) flush = nullptr;
  };
  static const Xlib x{xlibFunction<decltype(&XInternAtom)>("XInternAtom"),
                      xlibFunction<decltype(&XChangeProperty)>("XChangeProperty"),
                      xlibFunction<decltype(&XFlush)>("XFlush")};
  if (!x.internAtom || !x.changeProperty || !x.flush)
    return;
  bool compound = false;
  std::string name = utf8ToXText(utf8, &compound);
  x.changeProperty(d, w, XA_WM_NAME, compound ? x.internAtom(d, "COMPOUND_TEXT", False) : XA_STRING, 8,
                   PropModeReplace, reinterpret_cast<const unsigned char *>(name.data()), int(name.size()));
  x.changeProperty(d, w, x.internAtom(d, "_NET_WM_NAME", False), x.internAtom(d, "UTF8_STRING", False), 8,
                   PropModeReplace, reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
  x.flush(d);
}

// SDL asks the X server for events the layer never reads, and the server
// sends them whether or not the program reads: while it is held up they
// pile up, and when it goes on SDL reads them all before the keys behind
// them, answering some with a round trip to the server. A program held up
// while the pointer moved 200,000 times, or crossed a window's edge
// 20,000 times, caught up for seconds. So a window takes no crossings and
// no keymap notices (SDL finds the window under the pointer from the
// moves; the keys' modifiers come with each key), and the screen's raw
// input, which SDL reads only for a relative mouse, is not asked for
// (`screenToo`). A window takes the X core's moves, and not those of the
// input extension, which SDL asks for with its touches: each of those
// comes with a block of its own that Xlib allocates as it reads it, while
// a core move is folded into the one before it as it is read
// (`foldMovesAsRead`).
void takeOnlyInputRead(SDL_Window *window, bool screenToo) {
  Display *d;
  ::Window w;
  if (!xWindowOf(window, &d, &w))
    return;
  struct Xlib {
    decltype(&XGetWindowAttributes) getAttributes = nullptr;
    decltype(&XSelectInput) selectInput = nullptr;
    decltype(&XISelectEvents) selectXI = nullptr;
    decltype(&XIGetSelectedEvents) selectedXI = nullptr;
    decltype(&XFree) free = nullptr;
  };
  static const Xlib x{xlibFunction<decltype(&XGetWindowAttributes)>("XGetWindowAttributes"),
                      xlibFunction<decltype(&XSelectInput)>("XSelectInput"),
                      loadedFunction<decltype(&XISelectEvents)>("libXi.so.6", "XISelectEvents"),
                      loadedFunction<decltype(&XIGetSelectedEvents)>("libXi.so.6", "XIGetSelectedEvents"),
                      xlibFunction<decltype(&XFree)>("XFree")};
  XWindowAttributes a;
  if (x.getAttributes && x.selectInput && x.getAttributes(d, w, &a))
    x.selectInput(d, w, a.your_event_mask & ~(EnterWindowMask | LeaveWindowMask | KeymapStateMask));
  if (!x.selectXI)
    return;
  int count = 0;
  if (XIEventMask *masks = x.selectedXI && x.free ? x.selectedXI(d, w, &count) : nullptr) {
    for (int i = 0; i < count; ++i)
      if (masks[i].mask_len > XI_Motion / 8)
        XIClearMask(masks[i].mask, XI_Motion);
    x.selectXI(d, w, masks, count);
    x.free(masks);
  }
  if (!screenToo)
    return;
  unsigned char none[XIMaskLen(XI_LASTEVENT)] = {};
  XIEventMask raw{XIAllMasterDevices, sizeof none, none};
  x.selectXI(d, DefaultRootWindow(d), &raw, 1);
}

// Windows the display may give the keyboard to but that the layer does not
// make active: menus, drop-down lists, tips (untitled pop-ups). Without a
// window manager SDL hands the X focus to every window it maps; such a
// window gives it back.
bool takesActivation(HWND h) {
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
  if (ex & WS_EX_TOOLWINDOW)
    return false;
  return !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION;
}

// Whether an X key picks a level or group of the layout (AltGr on most
// European layouts, X's Mod5): its symbol on the first level, as the X
// map has it now (SDL refreshes Xlib's map when the layout changes).
bool isLevelShift(const XKeyEvent &k) {
  static const auto lookup = xlibFunction<decltype(&XLookupKeysym)>("XLookupKeysym");
  if (!lookup)
    return false;
  XKeyEvent key = k;
  const KeySym s = lookup(&key, 0);
  return s == XK_ISO_Level3_Shift || s == XK_ISO_Level5_Shift || s == XK_Mode_switch;
}

class SdlBackend : public Backend {
public:
  bool open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click on a window is the user's whether or not it moved the
    // focus. SDL on X drops one it reads within 10 ms of a focus change,
    // timed when it reads: for a program held up, a click made long after.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      // SDL knows why; the program only says that it cannot show windows.
      std::fprintf(stderr, "drovan: SDL: %s\n", SDL_GetError());
      return false;
    }
    // When the display named cannot be reached SDL falls back to a driver
    // that shows nothing; a user would wait for windows no one sees.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return false;
    }
    // On X, SDL would draw through a GL texture, and to make each window a
    // GL one it destroys the X window at its first picture and maps
    // another: what was typed into the first meanwhile is lost. X's own
    // images need no second window.
    if (strcmp(driver, "x11") == 0)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    wakeEvent_ = SDL_RegisterEvents(1);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width_ = mode.w;
      height_ = mode.h;
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi >= 48 && hdpi <= 600)
      dpi_ = int(hdpi + 0.5f);
    SDL_StartTextInput();
    // Each key's modifiers come with its X event.
    if (strcmp(driver, "x11") == 0)
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(admits, this);
    installXErrorHandler();
    return true;
  }

  ~SdlBackend() override {
    for (auto &[h, w] : windows_)
      SDL_DestroyWindow(w.window);
    for (auto &[shape, c] : cursors_)
      SDL_FreeCursor(c);
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (wakeFd_ >= 0)
      close(wakeFd_);
  }

  const char *name() const override { return "sdl"; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  int dpi() const override { return dpi_; }

  void placeWindow(HWND hwnd, const RECT &r) override {
    Win *w = find(hwnd);
    int cw = std::max<int>(1, r.right - r.left), ch = std::max<int>(1, r.bottom - r.top);
    if (!w) {
      LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
      Uint32 flags = SDL_WINDOW_HIDDEN;
      if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
      if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
      SDL_Window *sw = SDL_CreateWindow("", r.left, r.top, cw, ch, flags);
      if (!sw)
        return;
      takeOnlyInputRead(sw, windows_.empty());
      Display *display;
      ::Window xwindow;
      if (xWindowOf(sw, &display, &xwindow)) { // off X both stay empty
        if (display != xDisplay_)
          foldMovesAsRead(display);
        xDisplay_ = display;
        byXWindow_[xwindow] = hwnd;
      }
      Win nw;
      nw.window = sw;
      nw.place = r;
      windows_[hwnd] = nw;
      byId_[SDL_GetWindowID(sw)] = hwnd;
      return;
    }
    if (memcmp(&w->place, &r, sizeof r) == 0)
      return;
    w->place = r;
    SDL_SetWindowPosition(w->window, r.left, r.top);
    SDL_SetWindowSize(w->window, cw, ch);
  }

  void showWindow(HWND hwnd, bool visible) override {
    if (Win *w = find(hwnd)) {
      // The layer asks again after every move; only a change reaches X, so
      // a hidden window's move does not take the input focus back.
      if (((SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) != 0) == visible)
        return;
      if (visible) {
        SDL_ShowWindow(w->window);
      } else {
        keepKeyboardWhileGoing(hwnd);
        SDL_HideWindow(w->window);
      }
    }
    if (!visible)
      giveKeyboardToActive();
  }

  void setTitle(HWND hwnd, const std::string &utf8) override {
    if (Win *w = find(hwnd)) {
      SDL_SetWindowTitle(w->window, utf8.c_str());
      setXTitle(w->window, utf8);
    }
  }

  void destroyWindow(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end())
      return;
    // Keys the display already sent to this window (typed as it closes)
    // are read first: SDL drops what comes later for a window it no
    // longer has, and those keys are for the window that takes the focus.
    SDL_PumpEvents();
    keepKeyboardWhileGoing(hwnd);
    byId_.erase(SDL_GetWindowID(it->second.window));
    std::erase_if(byXWindow_, [hwnd](const auto &x) { return x.second == hwnd; });
    SDL_DestroyWindow(it->second.window);
    windows_.erase(it);
    giveKeyboardToActive();
  }

  void present(HWND hwnd, cairo_surface_t *surface) override {
    Win *w = find(hwnd);
    if (!w)
      return;
    SDL_Surface *target = SDL_GetWindowSurface(w->window);
    if (!target)
      return;
    cairo_surface_flush(surface);
    int width = std::min(target->w, cairo_image_surface_get_width(surface));
    int height = std::min(target->h, cairo_image_surface_get_height(surface));
    if (SDL_MUSTLOCK(target))
      SDL_LockSurface(target);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface), target->format->format, target->pixels,
                      target->pitch);
    if (SDL_MUSTLOCK(target))
      SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(w->window);
  }

  void activate(HWND hwnd) override {
    if (Win *w = find(hwnd))
      if (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN)
        SDL_RaiseWindow(w->window);
    // Activated while no window of ours has the keyboard (a dialog over
    // it went): the active window takes it back.
    if (!SDL_GetKeyboardFocus())
      giveKeyboardToActive();
  }

  bool pump(int timeoutMs) override {
    if (timeoutMs != 0 && !SDL_PollEvent(nullptr))
      waitForInput(timeoutMs);
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      handle(e);
      any = true;
    }
    return any;
  }

  void wake() override {
    const uint64_t one = 1;
    const ssize_t written = wakeFd_ >= 0 ? write(wakeFd_, &one, sizeof one) : 0;
    (void)written; // one already waiting wakes as well
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

  void setCursor(int shape) override {
    if (shape == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SystemCursor id = systemCursor(shape);
    auto it = cursors_.find(id);
    if (it == cursors_.end()) {
      SDL_Cursor *c = SDL_CreateSystemCursor(id);
      if (!c)
        return;
      it = cursors_.emplace(id, c).first;
    }
    SDL_SetCursor(it->second);
  }

  bool setClipboardText(const std::string &utf8) override { return SDL_SetClipboardText(utf8.c_str()) == 0; }

  bool getClipboardText(std::string *utf8) override {
    if (!SDL_HasClipboardText())
      return false;
    char *t = SDL_GetClipboardText();
    if (!t)
      return false;
    *utf8 = t;
    SDL_free(t);
    return true;
  }

  // The SDL window showing a top-level window (for tests).
  SDL_Window *sdlWindow(HWND hwnd) {
    Win *w = find(hwnd);
    return w ? w->window : nullptr;
  }

private:
  struct Win {
    SDL_Window *window = nullptr;
    RECT place{};
  };

  // Waits for input from the display, a wake or the time to pass. SDL's
  // own wait wakes itself by sending an event to one of the program's
  // windows through a second connection to the X server, which may serve
  // it after the program's own connection has destroyed the window (a
  // menu closed by the key that ended the wait): "X error ignored:
  // BadWindow" in one windowed run of twenty. So on X the layer waits on
  // the connection itself, and SDL sends nothing.
  void waitForInput(int timeoutMs) {
    static const auto pending = xlibFunction<decltype(&XPending)>("XPending");
    if (!xDisplay_ || !pending || wakeFd_ < 0) {
      timeoutMs < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, timeoutMs);
      return;
    }
    // Sends what the program drew, and reads what came meanwhile.
    if (pending(xDisplay_) > 0)
      return;
    pollfd fds[] = {{ConnectionNumber(xDisplay_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
    uint64_t wakes;
    while (read(wakeFd_, &wakes, sizeof wakes) > 0) {
    }
  }

  Win *find(HWND h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : &it->second;
  }

  // The X input focus follows the layer's active window, as a window
  // manager would make it: without one, a window unmapped while it held
  // the focus leaves it to nobody and every key after it is lost.
  void giveKeyboardToActive() {
    Win *w = find(GetActiveWindow());
    if (w && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN))
      SDL_SetWindowInputFocus(w->window);
  }

  // Without a window manager, X gives the focus of a window unmapped while
  // it holds it to nobody until the next active window takes it, and keys
  // typed meanwhile (Return, then Ctrl+S at once) are lost. Another shown
  // window of ours takes it before this one goes: keys get their window
  // only when the program reads them, so any of ours keeps them.
  void keepKeyboardWhileGoing(HWND going) {
    static const auto inputFocus = xlibFunction<decltype(&XGetInputFocus)>("XGetInputFocus");
    if (!xDisplay_ || !inputFocus)
      return;
    ::Window focus = 0;
    int revert = 0;
    inputFocus(xDisplay_, &focus, &revert);
    auto holder = byXWindow_.find(focus);
    if (holder == byXWindow_.end() || holder->second != going)
      return;
    if (Win *next = stayingWindow(going))
      SDL_SetWindowInputFocus(next->window);
  }

  // The shown window that is to have the keyboard once GOING is gone: its
  // owner, the active window, or else any shown one.
  Win *stayingWindow(HWND going) {
    const auto staying = [&](HWND h) -> Win * {
      Win *w = h && h != going ? find(h) : nullptr;
      return w && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN) ? w : nullptr;
    };
    Window *gone = fromHandle(going);
    if (Win *w = staying(gone ? gone->owner : nullptr))
      return w;
    if (Win *w = staying(GetActiveWindow()))
      return w;
    for (auto &[h, w] : windows_)
      if (staying(h))
        return &w;
    return nullptr;
  }

  HWND byId(Uint32 id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  static POINT toScreen(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    // The SDL window shows the menu bar above the client area.
    if (Window *w = fromHandle(h))
      p.y -= menuBand(w);
    return p;
  }

  void handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent m = takeWaitingMove(e.motion);
      if (HWND h = byId(m.windowID)) {
        POINT p = toScreen(h, m.x, m.y);
        injectMouseMove(p.x, p.y);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL puts a click in the window and at the place of the last move
      // it read; the X event knows where it was made.
      SDL_Point at{e.button.x, e.button.y};
      HWND h = byId(e.button.windowID);
      if (int held; takeXModifiers(XInput::Button, &held)) {
        settleModifiers(held);
        h = xButtonPlace(&at);
      } else {
        settleUnsettled(SDL_GetModState());
      }
      if (h) {
        MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                        : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                               : MouseButton::Left;
        if (e.button.button > SDL_BUTTON_RIGHT)
          break;
        POINT p = toScreen(h, at.x, at.y);
        injectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A wheel click is a button of X's, and comes where it was made;
      // without its X event, where the last move passed on left the
      // pointer.
      POINT p;
      GetCursorPos(&p);
      if (int held; takeXModifiers(XInput::Button, &held)) {
        settleModifiers(held);
        SDL_Point at;
        if (HWND h = xButtonPlace(&at))
          p = toScreen(h, at.x, at.y);
      }
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (dy)
        injectMouseWheel(dy * WHEEL_DELTA, p.x, p.y);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e.key); break;
    case SDL_SYSWMEVENT: noteXInput(*e.syswm.msg); break;
    case SDL_TEXTINPUT: {
      // The X event noted before is the text's own when the input method
      // made it: no key comes with it.
      xInput_ = XInput::Other;
      settleUnsettled(SDL_GetModState());
      // Alt with a letter is a command (a menu's or a dialog's mnemonic),
      // which the key itself already brought as a system character; the
      // text X makes of it too would be typed into the field. AltGr (X's
      // mode switch) and Ctrl+Alt still type what the layout makes.
      if ((keyDownMods_ & KMOD_ALT) && !(keyDownMods_ & (KMOD_CTRL | KMOD_MODE)))
        break;
      // Characters the code page cannot hold are refused with a beep
      // rather than typed as something else.
      int refused = 0;
      for (unsigned char c : utf8ToCp1252(e.text.text, &refused))
        injectChar(c);
      if (refused)
        MessageBeep(0);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focusMovedAt_ = e.window.timestamp;
        modifiersUnsettled_ = true;
      }
      windowEvent(e.window);
      break;
    }
  }

  // As the X focus moves from one window of ours to another (a menu shown,
  // then the keyboard given back to the active window), SDL lets go of the
  // modifiers held and presses them again, in the same moment: a menu
  // would read that as Alt pressed and released, and close. SDL makes
  // these keys itself, from the keyboard as it is when it reads the focus
  // change, and gives that state to every key read after it: for a
  // program held up, to keys typed before the modifier went down. So on X
  // each key and click takes its modifiers from its own X event, as the
  // server held them when it was typed, and a modifier key with no X event
  // is SDL's and not passed on. Where no X events come (Wayland), a
  // modifier key read with a focus change is not passed on. Either way
  // the next input settles the modifiers.
  static constexpr Uint32 kFocusEcho = 20; // ms
  static constexpr int kTrackedMods = KMOD_ALT | KMOD_CTRL | KMOD_SHIFT;
  Uint32 focusMovedAt_ = 0;
  bool modifiersUnsettled_ = false;
  int sentMods_ = 0;    // the modifiers as the keys passed on left them
  int keyDownMods_ = 0; // held at the last key pressed, whose text comes next

  // The X event behind the SDL event that comes next (SDL sends the
  // window system's event before those it makes of it).
  enum class XInput { Other, Key, Button };
  XInput xInput_ = XInput::Other;
  int xMods_ = 0;         // its modifiers, held before it
  SDL_Point xButtonAt_{}; // where a button's was made, in its window
  ::Window xButtonWindow_ = 0;
  bool xLevelShift_ = false; // a key that is AltGr

  // SDL's queue holds 65,535 events; what comes when it is full is
  // dropped. A program held up while the mouse moved over its windows
  // found it full of moves, and the keys typed after were lost. So only
  // what the layer reads takes a place, and the mouse takes few:
  // - of the X events SDL passes on, keys and buttons, and the focus
  //   changes and keymap notices after which SDL makes keys of its own
  //   (those keys have no X event: the note of the one before must not go
  //   to them);
  // - a move waits in the queue once: those that come while it waits are
  //   merged into it, until other input is queued behind it, so that a
  //   click or key comes after the moves made before it and before those
  //   made after it;
  // - crossings of a window's edge are not queued: the layer finds the
  //   window under the pointer itself.
  // SDL calls this as it queues an event, on the thread that queues it:
  // the input comes from the display on this one; another thread queues
  // only the wake-up, which leaves the waiting move alone.
  static int admits(void *self, SDL_Event *e) { return static_cast<SdlBackend *>(self)->admit(*e); }

  int admit(const SDL_Event &e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
      if (moveMerges_) {
        waitingMoves_.back() = e.motion;
        return 0;
      }
      waitingMoves_.push_back(e.motion);
      moveMerges_ = true;
      return 1;
    case SDL_WINDOWEVENT:
      return e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE;
    case SDL_SYSWMEVENT:
      if (!readsXEvent(*e.syswm.msg))
        return 0;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: break;
    default: return 1;
    }
    moveMerges_ = false;
    return 1;
  }

  static bool readsXEvent(const SDL_SysWMmsg &m) {
    if (m.subsystem != SDL_SYSWM_X11)
      return true;
    switch (m.msg.x11.event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case FocusIn:
    case FocusOut:
    case KeymapNotify: return true;
    default: return false;
    }
  }

  // The moves waiting in SDL's queue, in its order, each as the last move
  // merged into it; the last takes more while `moveMerges_`.
  std::deque<SDL_MouseMotionEvent> waitingMoves_;
  bool moveMerges_ = false;

  // The move to pass on for a move read from SDL's queue: the last merged
  // into it.
  SDL_MouseMotionEvent takeWaitingMove(const SDL_MouseMotionEvent &read) {
    if (waitingMoves_.empty())
      return read;
    const SDL_MouseMotionEvent m = waitingMoves_.front();
    waitingMoves_.pop_front();
    if (waitingMoves_.empty())
      moveMerges_ = false;
    return m;
  }

  // The window of ours a button's X event was made in (null for another)
  // and the place in it (`*at`).
  HWND xButtonPlace(SDL_Point *at) {
    *at = xButtonAt_;
    auto x = byXWindow_.find(xButtonWindow_);
    return x == byXWindow_.end() ? nullptr : x->second;
  }

  void noteXInput(const SDL_SysWMmsg &m) {
    xInput_ = XInput::Other;
    if (m.subsystem != SDL_SYSWM_X11)
      return;
    const XEvent &x = m.msg.x11.event;
    if (x.type == KeyPress || x.type == KeyRelease) {
      xInput_ = XInput::Key;
      xMods_ = modifiersOfX(x.xkey.state);
      xLevelShift_ = isLevelShift(x.xkey);
    } else if (x.type == ButtonPress || x.type == ButtonRelease) {
      xInput_ = XInput::Button;
      xMods_ = modifiersOfX(x.xbutton.state);
      xButtonAt_ = {x.xbutton.x, x.xbutton.y};
      xButtonWindow_ = x.xbutton.window;
    }
  }

  // Alt is the first of X's free modifiers, as every layout sets it.
  static int modifiersOfX(unsigned state) {
    return ((state & ShiftMask) ? KMOD_SHIFT : 0) | ((state & ControlMask) ? KMOD_CTRL : 0) |
           ((state & Mod1Mask) ? KMOD_ALT : 0);
  }

  // SDL passes X's events on where the layer asked for them: on X.
  static bool xEvents() { return SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) == SDL_ENABLE; }

  bool takeXModifiers(XInput kind, int *mods) {
    if (xInput_ != kind)
      return false;
    xInput_ = XInput::Other;
    *mods = xMods_;
    return true;
  }

  void key(const SDL_KeyboardEvent &k) {
    const bool down = k.type == SDL_KEYDOWN;
    const int own = isModifierKey(k.keysym.sym) ? modifierOf(k.keysym.sym) : 0;
    int before = 0; // the modifiers held as the key was typed
    bool textFromInputMethod = false;
    if (takeXModifiers(XInput::Key, &before)) {
      settleModifiers(before);
      // SDL calls AltGr right Alt, but it is no modifier of the layer's:
      // its characters come as text, and no window sees an Alt key (let
      // go at the next key, whose X state holds no Alt, it took a window
      // with a menu bar to its menu). The real Alt is X's Mod1.
      if (xLevelShift_)
        return;
    } else if (own && (xEvents() || k.timestamp - focusMovedAt_ <= kFocusEcho)) {
      // Without X events: maybe not an echo but the user's own press or
      // release, read in the same go as the focus change by a program held
      // up (the time is when SDL read it).
      modifiersUnsettled_ = true;
      return;
    } else if (xEvents()) {
      // A key the input method took (a dead key, a letter it composes
      // with one): SDL passes it on without its X event, and the text
      // comes from the input method. It makes no character of its own,
      // and its modifiers are those passed on: SDL's count AltGr as Alt
      // (with it, a key made the character of its place on a US keyboard
      // before the composed one).
      before = sentMods_;
      textFromInputMethod = true;
    } else {
      // A modifier key brings its own modifier's state; the others are
      // settled.
      before = (k.keysym.mod & ~own) | (sentMods_ & own);
      settleUnsettled(before);
    }
    bool extended;
    UINT vk = keyToVk(k.keysym, &extended);
    if (vk)
      injectKey(vk, down, extended, textFromInputMethod || makesText(k.keysym, before));
    if (own)
      sentMods_ = down ? sentMods_ | own : sentMods_ & ~own;
    if (down)
      keyDownMods_ = sentMods_ | (k.keysym.mod & KMOD_MODE);
  }

  // `mods` are the modifiers held at the input that comes now.
  void settleModifiers(int mods) {
    modifiersUnsettled_ = false;
    const int held = mods & kTrackedMods;
    const struct {
      int mod;
      UINT vk;
    } keys[] = {{KMOD_ALT, VK_MENU}, {KMOD_CTRL, VK_CONTROL}, {KMOD_SHIFT, VK_SHIFT}};
    for (const auto &k : keys)
      if ((held & k.mod) != (sentMods_ & k.mod))
        injectKey(k.vk, (held & k.mod) != 0, false, true);
    sentMods_ = held;
  }

  void settleUnsettled(int mods) {
    if (modifiersUnsettled_)
      settleModifiers(mods);
  }

  void windowEvent(const SDL_WindowEvent &we) {
    HWND h = byId(we.windowID);
    Window *w = fromHandle(h);
    Win *sw = find(h);
    if (!w || !sw)
      return;
    switch (we.event) {
    case SDL_WINDOWEVENT_CLOSE: PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      RECT place = sw->place;
      place.right = place.left + we.data1;
      place.bottom = place.top + we.data2;
      if (memcmp(&place, &sw->place, sizeof place) == 0)
        break;
      sw->place = place;
      RECT r{0, 0, we.data1, we.data2 - menuBand(w)};
      AdjustWindowRectEx(&r, w->style, !w->isChild() && w->id, w->exStyle);
      SetWindowPos(h, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case SDL_WINDOWEVENT_MOVED: {
      RECT place = sw->place;
      int dx = we.data1 - place.left, dy = we.data2 - place.top;
      if (!dx && !dy)
        break;
      sw->place = rectOffset(place, dx, dy);
      SetWindowPos(h, nullptr, w->rect.left + dx, w->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED: w->dirty = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (GetActiveWindow() == h)
        break;
      if (!(w->style & WS_DISABLED) && takesActivation(h))
        SetActiveWindow(h);
      else
        giveKeyboardToActive();
      break;
    }
  }

  std::map<HWND, Win> windows_;
  std::map<Uint32, HWND> byId_;
  std::map<::Window, HWND> byXWindow_;
  std::map<SDL_SystemCursor, SDL_Cursor *> cursors_;
  Uint32 wakeEvent_ = 0;
  int wakeFd_ = -1;             // wakes the layer's wait on X
  Display *xDisplay_ = nullptr; // SDL's connection, once a window shows it
  int width_ = 1280, height_ = 1024, dpi_ = 96;
};

} // namespace

std::unique_ptr<Backend> makeSdlBackend() {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open())
    return nullptr;
  return b;
}

SDL_Window *sdlWindowOf(HWND hwnd) {
  auto *b = dynamic_cast<SdlBackend *>(&winBackend());
  return b ? b->sdlWindow(hwnd) : nullptr;
}

} // namespace dvwin
