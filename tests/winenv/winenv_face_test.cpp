// Bitmap faces of controls: monochrome bits and their sizes, the rules of a
// face's path (host bitmaps by number and name, ".bmp" files, bundles of
// ours for "module;resource" and the names they refuse), the pressed state
// a push button keeps with a face, and removing a face.
#include "winenv_fixture.h"

#include "corelang/langmain.h"
#include "win32/winbutton.h"
#include "winenv/wcheckb.h"
#include "winenv/wgroupb.h"
#include "winenv/wpushb.h"
#include "winenv/wstatict.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace winenvtest;

namespace {

// A 16 by 16 monochrome face takes 256 bits, which is eight 32-bit words. The words alternate
// between all ones and all zeros, so a copy that shifts or drops a word no longer compares equal.
const std::int32_t kBits16[8] = {-1, 0, -1, 0, -1, 0, -1, 0};

// Prepares three sources of faces before the window exists: a red 8 by 6 host bitmap numbered 300,
// a blue 5 by 4 one named "Logo", and a 3 by 2 file arrow.bmp in a bundle directory "mylib" under
// a temporary home. The sizes all differ, so a test can tell from a control's face size which
// source was used. The tests set faces on controls in the window and read back sizes, pixels,
// button state and the events the window recorded.
class FaceTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    // Both globals outlive a test, so their values are kept before anything is changed and put
    // back in TearDown.
    savedInstance = gQel_InstanceHandle;
    savedHome = gQel_QELHome;
    if (!gQel_InstanceHandle)
      gQel_InstanceHandle = reinterpret_cast<void *>(0x400000);
    // These pixels are written as 0xRRGGBB. That is the reverse of the byte order RGB() gives, so
    // 0xFF0000 here is what the pixel checks call RGB(255, 0, 0).
    std::vector<DWORD> red(8 * 6, 0xFF0000), blue(5 * 4, 0x0000FF);
    dvwin::addBitmapResource(MAKEINTRESOURCE(300), 8, 6, red.data());
    dvwin::addBitmapResource("Logo", 5, 4, blue.data());
    // The process number keeps test processes running at the same time out of each other's
    // directory, which TearDown deletes whole.
    home = std::filesystem::temp_directory_path() / ("dvface" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "resources" / "mylib");
    std::filesystem::copy_file(std::string(DROVAN_BMP_CORPUS) + "/rgb-3x2.bmp",
                               home / "resources" / "mylib" / "arrow.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    homeText = home.string() + "/";
    // The global points into homeText's own buffer, so the string has to be a member and must not
    // be changed until TearDown has put the old pointer back.
    gQel_QELHome = homeText.data();
    app = makeApp();
    w = new EventWindow(app, 20, 20, 400, 300);
    harness.runUntilIdle();
  }
  void TearDown() override {
    dvwin::clearBitmapResources();
    gQel_InstanceHandle = savedInstance;
    gQel_QELHome = savedHome;
    std::filesystem::remove_all(home);
    WinenvTest::TearDown();
  }
  static std::pair<int, int> faceSize(cQelControl *c) { return {c->myBitmapWidth, c->myBitmapHeight}; }
  void *savedInstance = nullptr;
  char *savedHome = nullptr;
  std::filesystem::path home;
  std::string homeText;
  cQelApplication *app = nullptr;
  EventWindow *w = nullptr;
};

TEST_F(FaceTest, MonochromeBitsSizeAButtonOnlyWithAutoResize) {
  auto *b = Qel_PushButton(w, 10, 10, 60, 24, 1);
  // A size of 24 is refused with an error, whereas 16 is taken.
  EXPECT_NE(errorOf([&] { b->bitmapSet(kBits16, 24, nullptr); }), "");
  b->bitmapSet(kBits16, 16, nullptr);
  EXPECT_EQ(b->wWidth(), 60) << "without auto-resize the size stays";
  EXPECT_EQ(faceSize(b), std::make_pair(16, 16));
  auto *sized = Qel_PushButton(w, 100, 10, 60, 24, 1);
  sized->autoResizeSet(1);
  sized->bitmapSet(kBits16, 16, nullptr);
  // Auto-resize adds 10 pixels to the bitmap in both directions: 16 + 10 = 26. The 60 by 24 asked
  // for at creation is given up.
  EXPECT_EQ(sized->wWidth(), 26);
  EXPECT_EQ(sized->wHeight(), 26);
  std::int32_t size = 0;
  std::int32_t *copy = sized->bitmap(&size);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(std::vector<std::int32_t>(copy, copy + 8), std::vector<std::int32_t>(kBits16, kBits16 + 8));
  EXPECT_NE(copy, sized->myBitmapBits) << "a copy, not the control's own";
  // Faces belong to buttons and static texts only.
  auto *group = Qel_GroupBox(w, 10, 200, 50, 50, 1, 1);
  EXPECT_EQ(errorOf([&] { group->bitmapSet(kBits16, 16, nullptr); }), "Assert failed in wcontrol line 737");
}

TEST_F(FaceTest, PathsReachOnlyHostBitmapsFilesAndOurBundles) {
  auto *s = Qel_StaticText(w, 10, 10, 100, 20, 1, 0);
  // One path and the face size it must give. A name is matched without regard to case, so "logo"
  // finds "Logo". For "C:\libs\MyLib.dll;arrow" the directory and the extension are dropped and
  // the module becomes "mylib", which leads to the 3 by 2 file. An empty module, as in ";LOGO",
  // falls back to the host bitmaps.
  struct Case {
    std::string path;
    int width, height; // 0 0: no face
  } cases[] = {
      {"300", 8, 6},
      {"logo", 5, 4},
      {std::string(DROVAN_BMP_CORPUS) + "/mono-8x4.bmp", 8, 4},
      {"C:\\libs\\MyLib.dll;arrow", 3, 2},
      {"mylib;arrow", 3, 2},
      {";LOGO", 5, 4},
      {"mylib;../../etc/passwd", 0, 0},
      {"..;arrow", 0, 0},
      {"libc.so.6;arrow", 0, 0},
      {"missing.bmp", 0, 0},
      {"301", 0, 0},
  };
  for (const Case &c : cases) {
    // The face is removed first, so that a refused path cannot pass or fail on the size left by
    // the case before it.
    s->bitmapSet(nullptr, 0, nullptr);
    s->bitmapSet(nullptr, 0, c.path.c_str());
    EXPECT_EQ(faceSize(s), std::make_pair(c.width, c.height)) << c.path;
    EXPECT_EQ(s->hBitmapGet() != nullptr, c.width != 0) << c.path;
  }
}

TEST_F(FaceTest, AButtonWithAFaceKeepsItsPressedStateAndClicksOnce) {
  // With an 8 by 6 face in a 60 by 40 button, the centred bitmap starts at (60 - 8) / 2 = 26 and
  // (40 - 6) / 2 = 17. The point (30, 20) therefore lies on it, and (8, 20) lies to its left.
  auto *b = Qel_PushButton(w, 10, 10, 60, 40, 1);
  b->bitmapSet(nullptr, 0, "300");
  HWND h = b->toWindowHandle();
  harness.runUntilIdle();
  // The face is drawn centred: red in the middle of a button-face frame.
  EXPECT_EQ(harness.pixel(h, 30, 20), RGB(255, 0, 0));
  EXPECT_EQ(harness.pixel(h, 8, 20), GetSysColor(COLOR_BTNFACE));
  harness.mouseDown(h, 5, 5);
  harness.runUntilIdle();
  // The state is a sum of flags: BST_PUSHED is 4 and BST_FOCUS is 8. The release takes away the 4
  // and the focus stays, which gives the 8 checked further down.
  EXPECT_EQ(SendMessage(h, BM_GETSTATE, 0, 0), 12) << "pressed and focused";
  EXPECT_EQ(harness.pixel(h, 30 - 4 + 2, 20 - 3 + 2), RGB(255, 0, 0)) << "moved when pressed";
  harness.mouseUp(h, 5, 5);
  harness.runUntilIdle();
  EXPECT_EQ(SendMessage(h, BM_GETSTATE, 0, 0), 8);
  ASSERT_EQ(w->events.size(), 2u);
  EXPECT_EQ(w->events[0].first, kQelArmEvent);
  EXPECT_EQ(w->events[1].first, kQelClickEvent);
  // Space on the focused button clicks it once.
  w->events.clear();
  harness.keyPress(VK_SPACE);
  harness.runUntilIdle();
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, kQelClickEvent);
  // Taking the face away puts the button's own procedure back.
  b->autoResizeSet(1);
  // Auto-resize is already on and the label is set before the face goes, so that the removal has a
  // text to size the button by.
  b->labelSet("Go");
  b->bitmapSet(nullptr, 0, nullptr);
  EXPECT_EQ(b->hBitmapGet(), nullptr);
  EXPECT_EQ(b->mySavedProc, nullptr);
  EXPECT_EQ(b->wHeight(), 25) << "the label sizes it again";
  w->events.clear();
  // The same window handle still works here: removing the face changes the procedure of the window
  // and does not create a new one.
  harness.click(h, 5, 5);
  harness.runUntilIdle();
  EXPECT_EQ(w->events.size(), 2u);
}

TEST_F(FaceTest, CheckBoxFacesSizeByTheirBitmap) {
  auto *c = Qel_CheckBox(w, 10, 10, -1, -1, 0, 1);
  c->autoResizeSet(1);
  c->bitmapSet(kBits16, 16, nullptr);
  // The width is the bitmap's 16 plus 22, which leaves room for the check mark, and the height is
  // 16 + 2 = 18. The bitmap is centred vertically, so its top is half the height less half the
  // bitmap, 9 - 8 = 1.
  EXPECT_EQ(c->wWidth(), 16 + 22);
  EXPECT_EQ(c->wHeight(), 18);
  RECT r;
  c->calcWIN32BitmapRect(&r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 9 - 8);
}

} // namespace
