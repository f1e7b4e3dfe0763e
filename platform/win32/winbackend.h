// The display backends and the clock behind the window system.
//
// A backend shows top-level windows (or keeps them offscreen), feeds native
// input into the window system through the injection functions of
// wininput.h, and carries the clipboard, the bell and the mouse cursor. The
// clock drives timers and message times; tests replace it by a virtual one.
#ifndef WIN32_WINBACKEND_H
#define WIN32_WINBACKEND_H

#include "win32/wintypes.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace dvwin {

class WinClock {
public:
  virtual ~WinClock() = default;
  virtual uint64_t nowMs() = 0;
  // Virtual clocks skip ahead instead of sleeping.
  virtual bool isVirtual() const { return false; }
  virtual void advanceTo(uint64_t ms) {}
};

class RealClock : public WinClock {
public:
  uint64_t nowMs() override;
};

class VirtualClock : public WinClock {
public:
  explicit VirtualClock(uint64_t start = 0) : now_(start) {}
  uint64_t nowMs() override { return now_; }
  bool isVirtual() const override { return true; }
  void advanceTo(uint64_t ms) override {
    if (ms > now_)
      now_ = ms;
  }
  void advance(uint64_t ms) { now_ += ms; }

private:
  uint64_t now_;
};

// Installs a clock (not owned; null restores the real clock).
void winSetClock(WinClock *clock);
WinClock *winClock();

// Called when GetMessage or WaitMessage finds nothing to do, before they
// wait; it answers whether it did something (posted, injected input, moved
// the clock), after which they look again. Tests drive modal loops with it.
using IdleHook = bool (*)(void *data);
void winSetIdleHook(IdleHook hook, void *data);

class Backend {
public:
  virtual ~Backend() = default;
  virtual const char *name() const = 0;
  virtual int screenWidth() const { return 1280; }
  virtual int screenHeight() const { return 1024; }
  virtual int dpi() const { return 96; }

  // Top-level windows: made visible or hidden, moved or resized (client
  // rectangle on the screen), retitled (UTF-8), and destroyed.
  virtual void showWindow(HWND hwnd, bool visible) {}
  virtual void placeWindow(HWND hwnd, const RECT &clientOnScreen) {}
  virtual void setTitle(HWND hwnd, const std::string &utf8) {}
  virtual void destroyWindow(HWND hwnd) {}
  // The window's backing surface changed: show it.
  virtual void present(HWND hwnd, cairo_surface_t *surface) {}
  virtual void activate(HWND hwnd) {}

  // Reads native events and injects them. Waits at most timeoutMs (0: only
  // what is pending, negative: until something comes or wake is called).
  // Answers whether anything was injected or woke it.
  virtual bool pump(int timeoutMs) = 0;
  // Ends a pump that waits (from any thread).
  virtual void wake() = 0;

  virtual void beep(UINT type) {}
  // cursor shape: the standard resource number (32512 arrow...), or 0.
  virtual void setCursor(int shape) {}
  virtual bool setClipboardText(const std::string &utf8) { return false; }
  virtual bool getClipboardText(std::string *utf8) { return false; }
};

// Headless: a virtual screen, windows kept offscreen. With a reason why
// there is no display, it stands in for the display nobody sees: a program
// that waits for input while it shows windows ends with status 1 and the
// reason instead of waiting unseen.
std::unique_ptr<Backend> makeHeadlessBackend(const std::string &noDisplay = std::string());
// SDL2 (X11 or Wayland); null when no display can be opened.
std::unique_ptr<Backend> makeSdlBackend();

// The backend in use, made on first use from DROVAN_DISPLAY ("headless" or
// "sdl"; without it SDL when DISPLAY or WAYLAND_DISPLAY is set, else headless
// standing in for a missing display). Headless as asked for takes its input
// from the file named by DROVAN_INPUT when it is set (winscript.h).
Backend &winBackend();
// Replaces the backend; only before any window exists.
void winSetBackend(std::unique_ptr<Backend> backend);
// The SDL window showing a top-level window, when the SDL display is in use.
SDL_Window *sdlWindowOf(HWND hwnd);

} // namespace dvwin

#endif
