// A screen window with an MDI child on the SDL display under a private
// Xvfb, read back from the server.
#include "winenv_fixture.h"

#include "support/xvfb.h"

using namespace winenvtest;

namespace {

// An MDI child whose client area the program paints blue.
class BlueWindow : public LoggingWindow {
public:
  using LoggingWindow::LoggingWindow;
  // The rectangle passed in is ignored and the whole client area is filled, so any redraw leaves
  // the child completely blue.
  void handleContentRedraw(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    HDC dc = GetDC(toWindowHandle());
    RECT all;
    GetClientRect(toWindowHandle(), &all);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(toWindowHandle(), dc);
  }
};

TEST(WinenvSdl, AnMDIChildShowsOnARealDisplay) {
  if (!xvfbtest::onPath("Xvfb"))
    GTEST_SKIP() << "Xvfb is not installed";
  wintest::Harness h;
  xvfbtest::Xvfb server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  // SDL reads these variables when its video part starts, so they must be set before the backend
  // is made. The last argument of 1 replaces values already in the environment.
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  auto backend = dvwin::makeSdlBackend();
  ASSERT_TRUE(backend) << SDL_GetError();
  // The backend has to be in place before the application is created, or the shell window would
  // have no SDL window to read from.
  dvwin::winSetBackend(std::move(backend));

  gQel->UserApplication = nullptr;
  auto *app = new cQelApplication("frame", 20, 20, 400, 300, 1, 0, 1, nullptr);
  gQel->UserApplication = app;
  auto *child = new BlueWindow(app, 10, 10, 120, 80, 15 | kQelWinIsMDIMember);
  SDL_Window *sw = dvwin::sdlWindowOf(app->toShellWindowHandle());
  ASSERT_TRUE(sw);
  // Where the child's client area lies in the frame's client area.
  POINT inside{20, 20};
  // The child's client area is offset by its position and its frame, while pixels are read in the
  // coordinates of the shell window.
  MapWindowPoints(child->toWindowHandle(), app->toShellWindowHandle(), &inside, 1);
  long childPixel = -1, clientPixel = -1;
  COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
  // A COLORREF keeps red in the low byte and the pixel read back keeps it in the high one, so the
  // bytes are swapped. Blue is 0xFF0000 as a COLORREF but 0x0000FF here.
  long workspaceRgb = (GetRValue(workspace) << 16) | (GetGValue(workspace) << 8) | GetBValue(workspace);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The server shows drawing with a delay, so each round repaints everything and reads again until
  // both colours are right or 20 seconds have passed. The point 300, 200 lies clear of the child.
  while (std::chrono::steady_clock::now() < deadline) {
    dvwin::winBackend().pump(20);
    RedrawWindow(app->toShellWindowHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    h.runUntilIdle();
    childPixel = xvfbtest::serverPixel(sw, inside.x, inside.y);
    clientPixel = xvfbtest::serverPixel(sw, 300, 200);
    if (childPixel == 0x0000FF && clientPixel == workspaceRgb)
      break;
  }
  EXPECT_EQ(childPixel, 0x0000FF);
  EXPECT_EQ(clientPixel, workspaceRgb);
  // The windows go while the SDL backend still serves them; only then does the headless one take
  // over. The server is a local object and ends last, on return.
  app->destroy();
  dvwin::winSetBackend(dvwin::makeHeadlessBackend());
  gQel->UserApplication = nullptr;
}

} // namespace
