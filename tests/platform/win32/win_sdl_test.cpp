// The SDL display on a real X server: a private Xvfb, a window drawn through
// the layer and read back from the server, and native input translated.
#include "win_log.h"

#include <gtest/gtest.h>

#include "support/xvfb.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

using namespace wintest;
using namespace xvfbtest;

namespace {

// Logs and hides itself at a press, as a menu does when an item is chosen.
LRESULT CALLBACK hidesAtPressProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back({hw, m, wp, lp});
  if (m == WM_LBUTTONDOWN)
    ShowWindow(hw, SW_HIDE);
  return DefWindowProc(hw, m, wp, lp);
}

LRESULT CALLBACK drawProc(HWND hw, UINT m, WPARAM wp, LPARAM lp) {
  log().push_back({hw, m, wp, lp});
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hw, &ps);
    RECT all;
    GetClientRect(hw, &all);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, red);
    RECT square{10, 10, 30, 30};
    FillRect(dc, &square, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(hw, &ps);
    return 0;
  }
  return DefWindowProc(hw, m, wp, lp);
}

TEST(SdlDisplay, DrawsIntoARealWindowAndReadsItBack) {
  if (!onPath("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed";
  Harness h;
  Xvfb server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
#ifdef DROVAN_ASAN
  // SDL would load Mesa's GL driver to weigh a GL window surface; the driver
  // loses two small blocks and is unloaded before the leak check, which then
  // cannot tell whose they were. The plain X11 surface shows the same pixels.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
  auto backend = dvwin::makeSdlBackend();
  ASSERT_TRUE(backend) << SDL_GetError();
  dvwin::winSetBackend(std::move(backend));
  EXPECT_STREQ(dvwin::winBackend().name(), "sdl");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);

  log().clear();
  Harness::registerClass("Drawn", drawProc);
  HWND w = Harness::createTopLevel("Drawn", 120, 80, "Dr\xE9van");
  ASSERT_TRUE(w);
  SDL_Window *sw = dvwin::sdlWindowOf(w);
  ASSERT_TRUE(sw);
  EXPECT_STREQ(SDL_GetWindowTitle(sw), "Dr\xC3\xA9van"); // shown as UTF-8

  // The server maps the window in its own time: poll until the picture shows.
  long inside = -1, outside = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    dvwin::winBackend().pump(20);
    InvalidateRect(w, nullptr, FALSE);
    h.runUntilIdle();
    inside = serverPixel(sw, 15, 15);
    outside = serverPixel(sw, 5, 5);
    if (inside == 0x0000FF && outside == 0xFF0000)
      break;
  }
  EXPECT_EQ(inside, 0x0000FF);
  EXPECT_EQ(outside, 0xFF0000);

  // Native input reaches the window procedure as Win32 messages.
  log().clear();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(sw);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 40;
  e.button.y = 20;
  SDL_PushEvent(&e);
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(sw);
  strcpy(e.text.text, "\xC3\xA9");
  SDL_PushEvent(&e);
  h.runUntilIdle();
  bool clicked = false, typed = false;
  for (auto &l : log()) {
    if (l.hwnd == w && l.msg == WM_LBUTTONDOWN && GET_X_LPARAM(l.lp) == 40 && GET_Y_LPARAM(l.lp) == 20)
      clicked = true;
    if (l.hwnd == w && l.msg == WM_CHAR && l.wp == 0xE9)
      typed = true;
  }
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(typed);

  // Text on the clipboard crosses as UTF-8.
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 8);
  strcpy(static_cast<char *>(GlobalLock(mem)), "na\xEFve");
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem); // the clipboard owns the block now
  CloseClipboard();
  char *native = SDL_GetClipboardText();
  EXPECT_STREQ(native, "na\xC3\xAFve");
  SDL_free(native);
  SDL_SetClipboardText("\xE2\x82\xAC 5");
  ASSERT_TRUE(OpenClipboard(w));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(got);
  EXPECT_EQ(GlobalSize(got), 4u);
  EXPECT_STREQ(static_cast<char *>(GlobalLock(got)), "\x80 5"); // the euro in Windows-1252
  GlobalUnlock(got);
  CloseClipboard();

  DestroyWindow(w);
  dvwin::winSetBackend(dvwin::makeHeadlessBackend());
}

// Without a window manager the layer itself keeps the X input focus on its
// active window: a pop-up shown over it (a menu, a drop-down list) neither
// takes the activation nor leaves the keyboard to nobody when it goes, and
// an X error is reported instead of ending the process.
class SdlWithoutAWindowManager : public ::testing::Test {
protected:
  void SetUp() override {
    if (!onPath("Xvfb"))
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.start()) << "Xvfb did not start";
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
#ifdef DROVAN_ASAN
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
    auto backend = dvwin::makeSdlBackend();
    ASSERT_TRUE(backend) << SDL_GetError();
    dvwin::winSetBackend(std::move(backend));
  }
  void TearDown() override { dvwin::winSetBackend(dvwin::makeHeadlessBackend()); }

  static SDL_SysWMinfo x11Of(HWND h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(dvwin::sdlWindowOf(h), &info);
    return info;
  }

  // The window holding the X input focus once the server has caught up.
  ::Window xFocus(HWND any) {
    Display *d = x11Of(any).info.x11.display;
    XSync(d, False);
    h_.runUntilIdle();
    dvwin::winBackend().pump(20);
    h_.runUntilIdle();
    XSync(d, False);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus;
  }

  // Sets the server's keyboard layout and lets SDL read the new map.
  bool useLayout(HWND main, const char *layout) {
    const std::string command = "setxkbmap -display " + server_.display() + " " + layout;
    if (system(command.c_str()) != 0)
      return false;
    xFocus(main);
    return true;
  }

  // An SDL event as SDL makes it when it reads one of the server's, kept
  // at the time given on SDL's clock (SDL_PushEvent would stamp it now).
  static void add(SDL_Event e) { SDL_PeepEvents(&e, 1, SDL_ADDEVENT, 0, 0); }
  static void addKey(HWND h, Uint32 at, Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.timestamp = at;
    e.key.windowID = SDL_GetWindowID(dvwin::sdlWindowOf(h));
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    add(e);
  }
  static void addText(HWND h, Uint32 at, const char *text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = at;
    e.text.windowID = SDL_GetWindowID(dvwin::sdlWindowOf(h));
    strcpy(e.text.text, text);
    add(e);
  }
  static void addFocus(HWND h, Uint32 at) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = at;
    e.window.windowID = SDL_GetWindowID(dvwin::sdlWindowOf(h));
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    add(e);
  }

  // Keys typed into `h`'s X window, with no modifier held, in the
  // server's queue when this returns.
  static void sendKeys(HWND h, std::initializer_list<KeySym> syms) {
    Display *d = x11Of(h).info.x11.display;
    XKeyEvent k{};
    k.display = d;
    k.window = x11Of(h).info.x11.window;
    k.root = DefaultRootWindow(d);
    k.same_screen = True;
    for (KeySym sym : syms) {
      k.keycode = XKeysymToKeycode(d, sym);
      for (int type : {KeyPress, KeyRelease}) {
        k.type = type;
        XEvent e{};
        e.xkey = k;
        XSendEvent(d, k.window, True, KeyPressMask | KeyReleaseMask, &e);
      }
    }
    XSync(d, False);
  }

  // The X focus leaves `h`'s window and comes back, in the server's
  // queue when this returns: nothing is read meanwhile.
  static void leaveAndRefocus(HWND h) {
    Display *d = x11Of(h).info.x11.display;
    XSetInputFocus(d, DefaultRootWindow(d), RevertToNone, CurrentTime);
    XSetInputFocus(d, x11Of(h).info.x11.window, RevertToNone, CurrentTime);
  }

  // Where the point (x, y) of `h`'s X window is on the screen.
  static std::pair<int, int> onScreen(HWND h, int x, int y) {
    Display *d = x11Of(h).info.x11.display;
    int sx = 0, sy = 0;
    ::Window child;
    XTranslateCoordinates(d, x11Of(h).info.x11.window, DefaultRootWindow(d), x, y, &sx, &sy, &child);
    return {sx, sy};
  }

  // A display that sends no X events with its keys (Wayland), where the
  // modifiers are SDL's.
  static void withoutXEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE); }

  // A field with the keyboard in a window shown (`*main`).
  HWND focusedField(HWND *main) {
    Harness::registerClass("Keys", loggingProc);
    *main = Harness::createTopLevel("Keys", 200, 100, "main");
    HWND field = Harness::createChild("Keys", *main, 0, 0, 100, 50);
    SetFocus(field);
    xFocus(*main);
    return field;
  }

  // The keys and characters `h` got, in order.
  static std::vector<std::pair<UINT, WPARAM>> keysOf(HWND h) {
    std::vector<std::pair<UINT, WPARAM>> got;
    for (auto &l : log())
      if (l.hwnd == h && (l.msg == WM_KEYDOWN || l.msg == WM_KEYUP || l.msg == WM_CHAR))
        got.emplace_back(l.msg, l.wp);
    return got;
  }

  // A key pressed and let go by its key code, through XTest.
  static void tapKey(Display *d, unsigned code) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
  }

  // What keysOf gives for a and b typed.
  static std::vector<std::pair<UINT, WPARAM>> typedAB() {
    return {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'},
            {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}};
  }

  Harness h_;
  Xvfb server_;
};

TEST_F(SdlWithoutAWindowManager, TheKeyboardStaysWithTheActiveWindow) {
  Harness::registerClass("Main", DefWindowProc);
  HWND main = Harness::createTopLevel("Main", 200, 100, "main");
  ASSERT_TRUE(main);
  h_.runUntilIdle();
  ::Window mainX = x11Of(main).info.x11.window;
  EXPECT_EQ(xFocus(main), mainX) << "a window just shown has the keyboard";

  for (int round = 0; round < 2; ++round) {
    HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW * round, "Main", "", WS_POPUP | WS_BORDER, 20, 20, 80, 60,
                                main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    xFocus(main);
    EXPECT_EQ(GetActiveWindow(), main) << "the display does not activate a pop-up, round " << round;
    EXPECT_EQ(xFocus(main), mainX) << round;
    DestroyWindow(popup);
    EXPECT_EQ(xFocus(main), mainX) << "the keyboard is not left to nobody, round " << round;
  }

  // A titled window shown takes it, and gives it back when it goes.
  HWND second = Harness::createTopLevel("Main", 120, 80, "second");
  EXPECT_EQ(GetActiveWindow(), second);
  ::Window focus = xFocus(main);
  EXPECT_EQ(focus, x11Of(second).info.x11.window);
  DestroyWindow(second);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(xFocus(main), mainX);
  DestroyWindow(main);
}

// SDL drew a window through a GL texture when it could, and to make the
// window a GL one destroyed its X window at the first picture and made
// another: keys typed into the window shown meanwhile went to the one
// destroyed and were lost (a loaded machine made the gap seconds long).
// Each window, the first and those after, keeps the X window it was
// shown in.
TEST_F(SdlWithoutAWindowManager, AWindowKeepsTheXWindowItWasShownInWhenFirstDrawn) {
  Harness::registerClass("Drawn", drawProc);
  for (const char *title : {"first", "second"}) {
    HWND h = Harness::createTopLevel("Drawn", 120, 80, title);
    ASSERT_TRUE(h);
    const ::Window shown = x11Of(h).info.x11.window;
    log().clear();
    h_.runUntilIdle();
    const bool drawn = std::any_of(log().begin(), log().end(),
                                   [h](const auto &l) { return l.hwnd == h && l.msg == WM_PAINT; });
    ASSERT_TRUE(drawn) << title << " was not drawn";
    EXPECT_EQ(x11Of(h).info.x11.window, shown) << title;
    EXPECT_EQ(xFocus(h), shown) << title << " has the keyboard";
    DestroyWindow(h);
  }
}

// A title reaches the X server in both of its properties, read back as a
// window manager reads them (xprop in a UTF-8 locale): _NET_WM_NAME in
// UTF-8, WM_NAME in Latin-1 where every character has a Latin-1 form and
// in compound text where one has not. Through SDL alone, in the C locale
// the program keeps, WM_NAME held UTF-8 bytes typed as Latin-1 and
// _NET_WM_NAME kept the window's first title.
TEST_F(SdlWithoutAWindowManager, TitlesReachTheServerAsAWindowManagerReadsThem) {
  ASSERT_TRUE(onPath("xprop")) << "xprop is not installed (scripts/deps)";
  auto shown = [](HWND h) {
    XSync(x11Of(h).info.x11.display, False);
    std::string command =
        "LC_ALL=C.UTF-8 xprop -id " + std::to_string(x11Of(h).info.x11.window) + " WM_NAME _NET_WM_NAME 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
      char buffer[256];
      while (size_t n = fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
      pclose(p);
    }
    return out;
  };
  auto expected = [](const char *type, const char *title) {
    return std::string("WM_NAME(") + type + ") = \"" + title + "\"\n_NET_WM_NAME(UTF8_STRING) = \"" + title +
           "\"\n";
  };
  struct Case {
    const char *title; // Windows-1252, as the program holds it
    const char *utf8;
    const char *type; // of WM_NAME
  } cases[] = {
      {"plain", "plain", "STRING"},
      {"Timbres de Zo\351 \226 Gr\374\337e", "Timbres de Zoé – Grüße", "COMPOUND_TEXT"},
      {"\200 5 \204quoted\223 \214\211", "€ 5 „quoted“ Œ‰", "COMPOUND_TEXT"},
      {"\231", "™", "COMPOUND_TEXT"},
      {"Gr\374\337e", "Grüße", "STRING"},
  };
  Harness::registerClass("Titled", DefWindowProc);
  HWND h = Harness::createTopLevel("Titled", 120, 80, "first");
  ASSERT_TRUE(h);
  for (const Case &c : cases) {
    SetWindowText(h, c.title);
    EXPECT_EQ(shown(h), expected(c.type, c.utf8)) << c.utf8;
  }
  HWND made = Harness::createTopLevel("Titled", 120, 80, cases[1].title);
  ASSERT_TRUE(made);
  EXPECT_EQ(shown(made), expected(cases[1].type, cases[1].utf8)) << "a title given as the window is made";
  DestroyWindow(made);
  DestroyWindow(h);
}

// A key the display sent to a window just as the program destroys it
// (Ctrl+S typed as a dialog's OK closes it) is not lost with the window:
// it reaches the window that has the focus next.
TEST_F(SdlWithoutAWindowManager, AKeySentToAWindowAsItGoesIsNotLost) {
  Harness::registerClass("Keys", loggingProc);
  HWND main = Harness::createTopLevel("Keys", 200, 100, "main");
  HWND dialog = Harness::createTopLevel("Keys", 120, 80, "dialog");
  xFocus(main);
  sendKeys(dialog, {XK_s});
  log().clear();
  DestroyWindow(dialog);
  h_.runUntilIdle();
  dvwin::winBackend().pump(20);
  h_.runUntilIdle();
  const bool got = std::any_of(log().begin(), log().end(), [main](const auto &l) {
    return l.hwnd == main && l.msg == WM_KEYDOWN && l.wp == 'S';
  });
  EXPECT_TRUE(got) << "the key went with the window";
  DestroyWindow(main);
}

// Without a window manager a window unmapped while it holds the X focus
// left it to nobody until the program activated the next: Return closed
// a dialog and the Ctrl+S typed at once was lost. The display hides the
// window before the program activates another; a key comes in between.
TEST_F(SdlWithoutAWindowManager, AKeyTypedAsAWindowIsHiddenReachesTheNext) {
  Harness::registerClass("Keys", loggingProc);
  HWND main = Harness::createTopLevel("Keys", 200, 100, "main");
  HWND dialog = Harness::createTopLevel("Keys", 120, 80, "dialog");
  Display *d = x11Of(main).info.x11.display;
  ASSERT_EQ(xFocus(main), x11Of(dialog).info.x11.window);
  log().clear();
  dvwin::winBackend().showWindow(dialog, false);
  tapKey(d, XKeysymToKeycode(d, XK_s));
  XSync(d, False);
  ShowWindow(dialog, SW_HIDE);
  h_.runUntilIdle();
  dvwin::winBackend().pump(20);
  h_.runUntilIdle();
  const bool got = std::any_of(log().begin(), log().end(), [main](const auto &l) {
    return l.hwnd == main && l.msg == WM_KEYDOWN && l.wp == 'S';
  });
  EXPECT_TRUE(got) << "the key typed as the dialog went was lost";
  DestroyWindow(dialog);
  DestroyWindow(main);
}

// A program held up reads the focus moving and the keys typed after it
// in one go, all at the same time by SDL's clock: Ctrl's release in
// Ctrl+N looked like the echo of the focus change and was dropped, so
// Ctrl stayed held and the letters typed next were Ctrl keys (Ctrl+M a
// Return that pressed the default button).
TEST_F(SdlWithoutAWindowManager, AModifierReadWithAFocusChangeIsNotLeftHeld) {
  withoutXEvents();
  HWND main;
  HWND field = focusedField(&main);
  const Uint32 now = SDL_GetTicks();
  addFocus(main, now);
  addKey(main, now, SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
  addKey(main, now, SDL_KEYDOWN, SDLK_n, KMOD_LCTRL);
  addKey(main, now, SDL_KEYUP, SDLK_LCTRL, 0);
  addKey(main, now, SDL_KEYUP, SDLK_n, 0);
  addKey(main, now, SDL_KEYDOWN, SDLK_m, 0);
  addText(main, now, "m");
  addKey(main, now, SDL_KEYUP, SDLK_m, 0);
  log().clear();
  h_.runUntilIdle();
  const std::vector<std::pair<UINT, WPARAM>> typed{
      {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'N'}, {WM_CHAR, 14},  {WM_KEYUP, VK_CONTROL},
      {WM_KEYUP, 'N'},          {WM_KEYDOWN, 'M'}, {WM_CHAR, 'm'}, {WM_KEYUP, 'M'}};
  EXPECT_EQ(keysOf(field), typed);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  DestroyWindow(main);
}

// The modifier keys SDL makes itself as the focus moves (each held key let
// go, then pressed again) are not passed on: a menu would read Alt let go
// and close. Those come within a few milliseconds of the focus change; a
// modifier pressed later is the user's, and the others, perhaps let go
// unseen meanwhile, are settled before it.
TEST_F(SdlWithoutAWindowManager, OnlyTheModifiersReadWithAFocusChangeAreTakenForItsEcho) {
  withoutXEvents();
  HWND main;
  HWND field = focusedField(&main);
  using Typed = std::vector<std::pair<UINT, WPARAM>>;
  const Uint32 t = SDL_GetTicks() + 1000; // the focus change
  // Shift held through the focus change, its echo 10 ms after it.
  addKey(main, t - 100, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  addFocus(main, t);
  addKey(main, t + 10, SDL_KEYUP, SDLK_LSHIFT, 0);
  addKey(main, t + 10, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  addKey(main, t + 200, SDL_KEYUP, SDLK_LSHIFT, 0);
  log().clear();
  h_.runUntilIdle();
  EXPECT_EQ(keysOf(field), (Typed{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}})) << "the echo";

  // Shift pressed and let go 40 ms after a focus change.
  addFocus(main, t + 1000);
  addKey(main, t + 1040, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  addKey(main, t + 1041, SDL_KEYUP, SDLK_LSHIFT, 0);
  log().clear();
  h_.runUntilIdle();
  EXPECT_EQ(keysOf(field), (Typed{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}})) << "a press 40 ms after";

  // Ctrl let go as the focus moves, then Shift+A 40 ms later.
  addKey(main, t + 1900, SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
  addFocus(main, t + 2000);
  addKey(main, t + 2000, SDL_KEYUP, SDLK_LCTRL, 0);
  addKey(main, t + 2040, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  addKey(main, t + 2041, SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
  addText(main, t + 2041, "A");
  addKey(main, t + 2042, SDL_KEYUP, SDLK_a, KMOD_LSHIFT);
  addKey(main, t + 2043, SDL_KEYUP, SDLK_LSHIFT, 0);
  log().clear();
  h_.runUntilIdle();
  const Typed shiftA{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_SHIFT},
                     {WM_KEYDOWN, 'A'},        {WM_CHAR, 'A'},         {WM_KEYUP, 'A'},
                     {WM_KEYUP, VK_SHIFT}};
  EXPECT_EQ(keysOf(field), shiftA) << "Ctrl let go before Shift+A";
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  DestroyWindow(main);
}

// SDL gives every key it reads after a focus change the modifiers held
// when it reads them: a program held up while the user typed "7", Tab and
// then pressed Shift got Shift+7 and Shift+Tab, which went back a field.
// Each key comes with the modifiers the X server sent with it.
TEST_F(SdlWithoutAWindowManager, EachKeyComesWithTheModifiersItWasTypedWith) {
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  // Nothing is read meanwhile: the focus leaves and comes back, "7" and
  // Tab are typed, and Shift goes down.
  leaveAndRefocus(main);
  sendKeys(main, {XK_7, XK_Tab});
  const unsigned shift = XKeysymToKeycode(d, XK_Shift_L);
  XTestFakeKeyEvent(d, shift, True, CurrentTime);
  log().clear();
  xFocus(main);
  XTestFakeKeyEvent(d, shift, False, CurrentTime);
  xFocus(main);
  const std::vector<std::pair<UINT, WPARAM>> typed{
      {WM_KEYDOWN, '7'}, {WM_CHAR, '7'},     {WM_KEYUP, '7'},        {WM_KEYDOWN, VK_TAB},
      {WM_CHAR, '\t'},   {WM_KEYUP, VK_TAB}, {WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}};
  EXPECT_EQ(keysOf(field), typed);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  // A modifier key with no X event is SDL's, however late it comes (a
  // server slow to answer SDL's look at the keyboard).
  addKey(main, SDL_GetTicks() + 1000, SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  sendKeys(main, {XK_7});
  log().clear();
  xFocus(main);
  EXPECT_EQ(keysOf(field),
            (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, '7'}, {WM_CHAR, '7'}, {WM_KEYUP, '7'}}));
  DestroyWindow(main);
}

// A click read in the same go as a focus change is the user's (SDL dropped
// one it read within 10 ms of the change, timed when it read it), and it
// comes with the modifiers of its own X event: SDL holds those of the
// keyboard as it is when it reads the change, so Shift or Ctrl pressed
// after the click, before a program held up read it, made it a Shift- or
// Ctrl-click.
TEST_F(SdlWithoutAWindowManager, AClickReadWithAFocusChangeComesAsItWasMade) {
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  int left = 20; // a click apart from the one before, not a double click
  for (KeySym modifier : {XK_Shift_L, XK_Control_L}) {
    const unsigned code = XKeysymToKeycode(d, modifier);
    const auto [x, y] = onScreen(main, left, 20);
    left += 40;
    leaveAndRefocus(main);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    log().clear();
    xFocus(main);
    const auto down = std::find_if(log().begin(), log().end(), [field](const auto &l) {
      return l.hwnd == field && l.msg == WM_LBUTTONDOWN;
    });
    if (down == log().end())
      ADD_FAILURE() << "the click was lost, " << XKeysymToString(modifier) << " pressed after it";
    else
      EXPECT_EQ(down->wp & (MK_SHIFT | MK_CONTROL), 0u)
          << XKeysymToString(modifier) << " pressed after the click";
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    xFocus(main);
  }
  DestroyWindow(main);
}

// SDL passed on each X event it read as an event of its own: a program
// held up while the mouse moved over its window some 33,000 times filled
// SDL's queue (65,535 events), and the keys typed after were dropped.
TEST_F(SdlWithoutAWindowManager, KeysTypedAfterManyMovesWhileHeldUpAreRead) {
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  const auto [x, y] = onScreen(main, 150, 60);
  for (int i = 0; i < 40000; ++i)
    XTestFakeMotionEvent(d, -1, x + i % 2, y, CurrentTime);
  sendKeys(main, {XK_a, XK_b});
  log().clear();
  xFocus(main);
  EXPECT_EQ(keysOf(field), typedAB());
  DestroyWindow(main);
}

// A program held up while the pointer moves over its window, and back and
// forth across the edge of a window over another: SDL queued an event for
// each move and each crossing, in a queue of 65,535, and the keys typed
// after it filled were dropped. The keys are read, a click comes where it
// was made, and the pointer is where the last move left it.
TEST_F(SdlWithoutAWindowManager, KeysAndClicksAfterAFloodOfMovesAreRead) {
  Harness::registerClass("Keys", loggingProc);
  HWND under = Harness::createTopLevel("Keys", 400, 300, "under");
  xFocus(under);
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  const std::pair<int, int> places[] = {onScreen(main, 150, 60), onScreen(under, 350, 250)};
  auto flood = [&](int moves) {
    for (int i = 0; i < moves; ++i)
      XTestFakeMotionEvent(d, -1, places[i % 2].first, places[i % 2].second, CurrentTime);
  };
  flood(70000);
  const auto [x, y] = onScreen(main, 20, 20);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  flood(1000);
  sendKeys(main, {XK_a, XK_b});
  log().clear();
  xFocus(main);
  EXPECT_EQ(keysOf(field), typedAB());
  const auto click = std::find_if(log().begin(), log().end(), [field](const auto &l) {
    return l.hwnd == field && l.msg == WM_LBUTTONDOWN;
  });
  ASSERT_NE(click, log().end()) << "the click was lost";
  EXPECT_EQ(GET_X_LPARAM(click->lp), 20);
  EXPECT_EQ(GET_Y_LPARAM(click->lp), 20);
  POINT last{350, 250}, at{};
  ClientToScreen(under, &last);
  GetCursorPos(&at);
  EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(last.x, last.y));
  DestroyWindow(main);
  DestroyWindow(under);
}

// The server sends every move, each with its own place. A program held up
// while the pointer moved 200,000 times over its window read 40 MB of them
// into Xlib's queue when it went on, and a loaded machine caught up for
// seconds. As they are read, a move that follows another of the same
// window is folded into it, its place kept; what comes between two moves
// (a click) keeps both.
TEST_F(SdlWithoutAWindowManager, MovesOfAWindowAreFoldedAsTheyAreRead) {
  HWND main;
  focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto flood = [&](int x, int y) { // ends at (x, y)
    const auto [sx, sy] = onScreen(main, x, y);
    for (int i = 0; i < 20000; ++i)
      XTestFakeMotionEvent(d, -1, sx + 1 - i % 2, sy, CurrentTime);
  };
  flood(150, 60);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  flood(20, 20);
  XSync(d, False);
  XEventsQueued(d, QueuedAfterReading);
  // The pointer's events in Xlib's queue, left there: a move as "x,y".
  std::vector<std::string> queued;
  XEvent e;
  XCheckIfEvent(
      d, &e,
      [](Display *, XEvent *e, XPointer to) {
        auto *seen = reinterpret_cast<std::vector<std::string> *>(to);
        if (e->type == MotionNotify)
          seen->push_back(std::to_string(e->xmotion.x) + "," + std::to_string(e->xmotion.y));
        else if (e->type == ButtonPress || e->type == ButtonRelease)
          seen->push_back(e->type == ButtonPress ? "press" : "release");
        return False;
      },
      reinterpret_cast<XPointer>(&queued));
  EXPECT_EQ(queued, (std::vector<std::string>{"150,60", "press", "release", "20,20"}));
  xFocus(main);
  POINT at{};
  GetCursorPos(&at);
  POINT last{20, 20};
  ClientToScreen(main, &last);
  EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(last.x, last.y)) << "the last move was not read";
  DestroyWindow(main);
}

// Each move read reaches the program at its own place. Taken where the
// pointer was when the move was read, a move back to a place read before
// was the last the window saw until the pointer left it: a menu item
// stayed lit that the pointer had left, and Return chose it.
TEST_F(SdlWithoutAWindowManager, EachMoveIsReadAtItsOwnPlace) {
  HWND main;
  focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto moveTo = [&](int x, int y) {
    const auto [sx, sy] = onScreen(main, x, y);
    XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  };
  auto pointer = [&] {
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(main, &at);
    return std::make_pair(int(at.x), int(at.y));
  };
  moveTo(40, 20);
  moveTo(40, 60); // both read in one go
  xFocus(main);
  EXPECT_EQ(pointer(), std::make_pair(40, 60));
  moveTo(40, 20);
  xFocus(main);
  EXPECT_EQ(pointer(), std::make_pair(40, 20)) << "back to the place first read";
  moveTo(150, 60);
  xFocus(main);
  EXPECT_EQ(pointer(), std::make_pair(150, 60)) << "the move after it";
  DestroyWindow(main);
}

// Wheel clicks read late, the pointer moved on after them: they go to
// what was under the pointer when they were made, not where it went.
TEST_F(SdlWithoutAWindowManager, WheelClicksReadLateComeWhereTheyWereMade) {
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto moveTo = [&](int x, int y) {
    const auto [sx, sy] = onScreen(main, x, y);
    XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  };
  moveTo(150, 60);
  xFocus(main);
  moveTo(20, 21);
  for (int i = 0; i < 3; ++i) {
    XTestFakeButtonEvent(d, 5, True, CurrentTime);
    XTestFakeButtonEvent(d, 5, False, CurrentTime);
  }
  moveTo(150, 60);
  log().clear();
  xFocus(main);
  POINT made{20, 21};
  ClientToScreen(main, &made);
  std::vector<Logged> wheels;
  std::copy_if(log().begin(), log().end(), std::back_inserter(wheels),
               [field](const auto &l) { return l.hwnd == field && l.msg == WM_MOUSEWHEEL; });
  EXPECT_EQ(wheels.size(), 3u) << "the wheel clicks did not reach the field under the pointer";
  for (const auto &w : wheels) {
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w.wp), -WHEEL_DELTA);
    EXPECT_EQ(std::make_pair(GET_X_LPARAM(w.lp), GET_Y_LPARAM(w.lp)),
              std::make_pair(int(made.x), int(made.y)));
  }
  DestroyWindow(main);
}

// A drag made while the program is held up, the pointer moved on after
// the button went up: its moves come where they were made, the last with
// the button held where the button went up (a text field's selection ends
// at its last move), and none where the pointer went after.
TEST_F(SdlWithoutAWindowManager, ADragReadLateEndsWhereTheButtonWentUp) {
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto moveTo = [&](int x) {
    const auto [sx, sy] = onScreen(main, x, 20);
    XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  };
  moveTo(20);
  xFocus(main);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  moveTo(40);
  moveTo(60);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  moveTo(150);
  log().clear();
  xFocus(main);
  bool up = false;
  int heldMove = -1; // where the last move with the button held came
  for (const auto &l : log()) {
    if (l.hwnd == field && l.msg == WM_LBUTTONUP) {
      EXPECT_EQ(GET_X_LPARAM(l.lp), 60);
      up = true;
    }
    if (l.msg == WM_MOUSEMOVE && (l.wp & MK_LBUTTON) && !up)
      heldMove = GET_X_LPARAM(l.lp);
  }
  EXPECT_TRUE(up) << "the button's release was lost";
  EXPECT_EQ(heldMove, 60) << "the drag's last move";
  POINT at{};
  GetCursorPos(&at);
  POINT last{150, 20};
  ClientToScreen(main, &last);
  EXPECT_EQ(at.x, last.x);
  DestroyWindow(main);
}

// A press that hides the pop-up it was made in, the pointer left where it
// was: SDL puts a click in the window its last move was read in, and moves
// come as hints, one until the program has read it, so the release went
// to the hidden pop-up. It goes to the window under the pointer.
TEST_F(SdlWithoutAWindowManager, AReleaseAfterItsPopUpHidesGoesToTheWindowUnder) {
  Harness::registerClass("Keys", loggingProc);
  Harness::registerClass("HidesAtPress", hidesAtPressProc);
  HWND main = Harness::createTopLevel("Keys", 300, 200, "main");
  xFocus(main);
  POINT corner{0, 0};
  ClientToScreen(main, &corner);
  HWND popup = CreateWindowEx(WS_EX_TOOLWINDOW, "HidesAtPress", "", WS_POPUP | WS_VISIBLE, corner.x + 50,
                              corner.y + 50, 100, 60, main, nullptr, nullptr, nullptr);
  ASSERT_TRUE(popup);
  xFocus(main);
  Display *d = x11Of(main).info.x11.display;
  const auto [x, y] = onScreen(main, 80, 70);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  xFocus(main);
  ASSERT_FALSE(IsWindowVisible(popup)) << "the press did not reach the pop-up";
  log().clear();
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  xFocus(main);
  EXPECT_EQ(messagesOf(popup, {WM_LBUTTONUP}).size(), 0u) << "the release went to the hidden pop-up";
  const auto up = std::find_if(log().begin(), log().end(),
                               [main](const auto &l) { return l.hwnd == main && l.msg == WM_LBUTTONUP; });
  ASSERT_NE(up, log().end()) << "the release did not reach the window under the pointer";
  EXPECT_EQ(GET_X_LPARAM(up->lp), 80);
  EXPECT_EQ(GET_Y_LPARAM(up->lp), 70);
  DestroyWindow(popup);
  DestroyWindow(main);
}

// AltGr on a European layout is a level shift (ISO_Level3_Shift, X's
// Mod5), not Alt. SDL calls it right Alt: passed on as Alt, it was let go
// at the next key, whose X state holds no Alt, and in a window with a
// menu bar that release opened the menu. Its characters are typed as
// characters and no window sees an Alt key; the real Alt still makes
// system keys.
TEST_F(SdlWithoutAWindowManager, AltGrTypesTheLayoutsCharactersAndIsNotAlt) {
  ASSERT_TRUE(onPath("setxkbmap")) << "setxkbmap is not installed (scripts/deps)";
  // Key codes of the evdev keyboard: AltGr, Alt, and the keys of @ € { }
  // with AltGr on each layout.
  constexpr unsigned kAltGr = 108, kAlt = 64, kB = 56, kC = 54, kF = 41;
  const struct {
    const char *layout;
    unsigned at, euro, open, close;
  } layouts[] = {{"de", 24, 26, 16, 19}, {"fr", 19, 26, 13, 21}};
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto tap = [d](unsigned code) { tapKey(d, code); };
  auto with = [d, &tap](unsigned modifier, unsigned code) {
    XTestFakeKeyEvent(d, modifier, True, CurrentTime);
    tap(code);
    XTestFakeKeyEvent(d, modifier, False, CurrentTime);
  };
  auto typedAs = [field](UINT msg) {
    std::string got;
    for (auto &l : log())
      if (l.hwnd == field && l.msg == msg)
        got += char(l.wp);
    return got;
  };
  auto altKeys = [field] {
    return std::count_if(log().begin(), log().end(), [field](const auto &l) {
      return l.hwnd == field && (l.msg == WM_SYSKEYDOWN || l.msg == WM_SYSKEYUP || l.msg == WM_SYSCHAR ||
                                 ((l.msg == WM_KEYDOWN || l.msg == WM_KEYUP) && l.wp == VK_MENU));
    });
  };
  for (const auto &l : layouts) {
    if (!useLayout(main, l.layout)) {
      ADD_FAILURE() << "setxkbmap " << l.layout << " failed";
      break;
    }
    log().clear();
    tap(kB);
    with(kAltGr, l.at);
    tap(kC);
    with(kAltGr, l.euro);
    with(kAltGr, l.open);
    with(kAltGr, l.close);
    XTestFakeKeyEvent(d, kAltGr, True, CurrentTime);
    xFocus(main);
    EXPECT_GE(GetKeyState(VK_MENU), 0) << l.layout << ": AltGr held";
    XTestFakeKeyEvent(d, kAltGr, False, CurrentTime);
    tap(kB); // after AltGr alone, as after nothing
    xFocus(main);
    EXPECT_EQ(typedAs(WM_CHAR), "b@c\x80{}b") << l.layout;
    EXPECT_EQ(altKeys(), 0) << l.layout;

    log().clear();
    with(kAlt, kF);
    xFocus(main);
    EXPECT_EQ(typedAs(WM_SYSCHAR), "f") << l.layout << ": Alt+F";
    EXPECT_EQ(typedAs(WM_CHAR), "") << l.layout << ": Alt+F";
  }
  DestroyWindow(main);
}

// A dead key reached with AltGr, then a letter: the input method makes the
// one character of the two, and the dead key's press comes with no X event
// of its own. SDL's modifiers count AltGr as Alt, so the layer took the key
// for Alt with it and made a character of the key's place on a US
// keyboard: b, AltGr+ä, o, b typed "b'ôb" on a German layout.
TEST_F(SdlWithoutAWindowManager, ADeadKeyReachedWithAltGrTypesOneCharacter) {
  ASSERT_TRUE(onPath("setxkbmap")) << "setxkbmap is not installed (scripts/deps)";
  // Key codes of the evdev keyboard: AltGr, b, and each dead key with the
  // letter typed after it, and the character they make (Windows-1252).
  constexpr unsigned kAltGr = 108, kB = 56;
  struct Dead {
    unsigned dead, letter;
    char made;
  };
  const struct {
    const char *layout;
    std::vector<Dead> keys;
  } layouts[] = {
      {"de", {{48, 32, '\xF4'}, {34, 26, '\xEB'}, {21, 54, '\xE7'}}},
      {"fr", {{51, 26, '\xE8'}, {48, 24, '\xE2'}, {34, 31, '\xEF'}, {58, 26, '\xE9'}}},
      {"es", {{47, 57, '\xF1'}, {47, 32, '\xF5'}, {21, 54, '\xE7'}}},
      {"ch", {{47, 26, '\xE9'}, {21, 38, '\xE3'}}},
  };
  HWND main;
  HWND field = focusedField(&main);
  Display *d = x11Of(main).info.x11.display;
  auto tap = [d](unsigned code) { tapKey(d, code); };
  for (const auto &l : layouts) {
    if (!useLayout(main, l.layout)) {
      ADD_FAILURE() << "setxkbmap " << l.layout << " failed";
      break;
    }
    for (const Dead &k : l.keys) {
      log().clear();
      tap(kB);
      XTestFakeKeyEvent(d, kAltGr, True, CurrentTime);
      tap(k.dead);
      XTestFakeKeyEvent(d, kAltGr, False, CurrentTime);
      tap(k.letter);
      tap(kB);
      xFocus(main);
      std::string typed;
      for (auto &m : log())
        if (m.hwnd == field && (m.msg == WM_CHAR || m.msg == WM_SYSCHAR))
          typed += char(m.wp);
      EXPECT_EQ(typed, std::string("b") + k.made + "b") << l.layout << ": AltGr and key " << k.dead;
    }
  }
  DestroyWindow(main);
}

// The layer waits for input, and a window goes as soon as the wait ends (a
// menu closed by the key that ended it): no request reaches the server for
// the window gone. SDL woke its own wait by sending an event to the newest
// window through a second connection, which the server may serve after
// the program's own connection has destroyed the window: "X error
// ignored: BadWindow" in one windowed run of twenty. Here the server
// serves the program's connection alone until the window is gone; the
// next wait reads what it answered.
TEST_F(SdlWithoutAWindowManager, NoRequestGoesToAWindowDestroyedAfterAWait) {
  HWND main;
  focusedField(&main);
  HWND popup = CreateWindowEx(0, "Keys", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 20, 80, 60, main, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(popup);
  xFocus(main);
  Display *d = x11Of(main).info.x11.display;
  auto waitWoken = [this] {
    while (dvwin::winBackend().pump(0))
      h_.runUntilIdle();
    std::thread waker([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      dvwin::winBackend().wake();
    });
    dvwin::winBackend().pump(1000);
    waker.join();
  };
  testing::internal::CaptureStderr();
  XGrabServer(d);
  waitWoken();
  DestroyWindow(popup);
  XUngrabServer(d);
  XSync(d, False);
  waitWoken();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("X error"), std::string::npos) << err;
  DestroyWindow(main);
}

// A message posted from another thread (a worker done, an automation
// request) ends the layer's wait on the X connection, which no message
// reaches: the program does not sit until the next input or timer.
TEST_F(SdlWithoutAWindowManager, AMessagePostedFromAnotherThreadEndsTheWait) {
  HWND main;
  focusedField(&main);
  xFocus(main);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  constexpr UINT kDone = WM_APP + 7;
  std::thread worker([main] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(main, kDone, 0, 0);
  });
  const auto start = std::chrono::steady_clock::now();
  dvwin::winBackend().pump(4000);
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  worker.join();
  EXPECT_LT(waited, 2000) << "the wait ended only at its time-out";
  EXPECT_TRUE(PeekMessage(&m, main, kDone, kDone, PM_REMOVE)) << "the message was not posted";
  DestroyWindow(main);
}

TEST_F(SdlWithoutAWindowManager, AnXErrorIsReportedAndTheProgramGoesOn) {
  Harness::registerClass("Main", DefWindowProc);
  HWND main = Harness::createTopLevel("Main", 200, 100, "main");
  ASSERT_TRUE(main);
  Display *d = x11Of(main).info.x11.display;
  testing::internal::CaptureStderr();
  XEvent e{};
  e.type = ClientMessage;
  e.xclient.format = 32;
  XSendEvent(d, 0x3FFFFFF, False, 0, &e); // a window that is not there
  XSync(d, False);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("X error"), std::string::npos) << err;
  EXPECT_NE(err.find("BadWindow"), std::string::npos) << err;
  DestroyWindow(main);
}

} // namespace
