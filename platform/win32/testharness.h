// Test support for the window layer: a clean headless window system on a
// virtual clock, input injection in client coordinates, running the message
// loop until idle, and reading back what windows show.
#ifndef WIN32_TESTHARNESS_H
#define WIN32_TESTHARNESS_H

#include "win32.h"
#include "winbackend.h"
#include "wininput.h"

#include <cstdint>
#include <functional>
#include <string>

namespace wintest {

// Made once per test: resets the window system (destroying any window left
// over), installs the headless backend if none was chosen yet and a
// virtual clock starting at 1000 ms.
class Harness {
public:
  Harness();
  ~Harness();
  Harness(const Harness &) = delete;
  Harness &operator=(const Harness &) = delete;

  dvwin::VirtualClock &clock() { return clock_; }
  uint64_t now() const;

  // Registers a class (CS_DBLCLKS, white background, arrow cursor) once.
  static ATOM registerClass(const char *name, WNDPROC proc, UINT style = CS_DBLCLKS, int wndExtra = 0);
  // A visible overlapped top-level window with the given client size.
  static HWND createTopLevel(const char *className, int clientWidth, int clientHeight,
                             const char *title = "test", DWORD style = WS_OVERLAPPEDWINDOW);
  static HWND createChild(const char *className, HWND parent, int x, int y, int width, int height, int id = 1,
                          DWORD style = WS_CHILD | WS_VISIBLE);

  // Dispatches every message that is ready now (posted, input, paint, due
  // timers) with TranslateMessage; answers how many. Stops after `limit`.
  int runUntilIdle(int limit = 10000);
  // Moves the virtual clock forward, stopping at each timer due on the way
  // and running until idle there, so timers fire in order.
  void advance(uint64_t ms);

  // Runs when GetMessage would wait (a modal loop with nothing to do): it
  // injects what the user would do next and answers true, or answers false
  // when it has nothing more. Cleared with an empty function.
  void onIdle(std::function<bool()> idle);

  // Mouse and keyboard, in client coordinates of `hwnd`.
  void mouseMove(HWND hwnd, int x, int y);
  void mouseDown(HWND hwnd, int x, int y, dvwin::MouseButton b = dvwin::MouseButton::Left);
  void mouseUp(HWND hwnd, int x, int y, dvwin::MouseButton b = dvwin::MouseButton::Left);
  void click(HWND hwnd, int x, int y, dvwin::MouseButton b = dvwin::MouseButton::Left);
  void keyDown(UINT vk);
  void keyUp(UINT vk);
  void keyPress(UINT vk);
  // Types text as key presses (letters, digits, space, punctuation).
  void typeText(const std::string &text);

  // Model state.
  static int beepCount();
  static bool hasUpdateRegion(HWND hwnd);
  // A pixel of the window's client area as it shows (RGB()), or CLR_INVALID
  // outside the backing surface.
  static COLORREF pixel(HWND hwnd, int x, int y);
  // Writes the top-level window of `hwnd` (its client area) as PNG.
  static bool writePng(HWND hwnd, const std::string &path);
  // Writes what the screen shows in the area (every visible top-level
  // window's surface, bottom to top, on the desktop colour) as PNG.
  static bool writeScreenPng(const RECT &area, const std::string &path);

private:
  dvwin::VirtualClock clock_{1000};
  std::function<bool()> idle_;
};

} // namespace wintest

#endif
