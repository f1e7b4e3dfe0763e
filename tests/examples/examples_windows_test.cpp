// The examples that open windows, run as `drovan -tr` runs them (their main
// procedure) on the headless display with a scripted user: their output
// must equal the .out file beside them and what they show the golden
// picture. One of them also runs on the SDL display under a private Xvfb.
#include "dialogs/dialog_fixture.h"
#include "support/readfile.h"

#include "support/userlibs.h"
#include "support/xvfb.h"

#include "corelang/env/envutils.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "editor/ewctl.h"
#include "editor/ewscroll.h"
#include "ui/udrarea.h"
#include "win32/wincommdlg.h"
#include "win32/winresource.h"
#include "win32/wintoolbar.h"
#include "winenv/wcontrol.h"
#include "winenv/wfiledlg.h"
#include "winenv/wprompt.h"
#include "winenv/wpushb.h"
#include "winenv/wtexted.h"
#include "winenv/wtoolbar.h"
#include "winenv/wutils.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace winenvtest;

namespace {

class ExampleTest : public DialogTest {
protected:
  // As `drovan -tr` runs on a display.
  void SetUp() override {
    DialogTest::SetUp();
    windows_ = gQel->WindowsEnabled;
    gQel->WindowsEnabled = 1;
    gQel->DestroyUserWindows = 1;
  }
  void TearDown() override {
    harness.onIdle({});
    gQel->WindowsEnabled = windows_;
    DialogTest::TearDown();
  }
  std::int32_t windows_ = 0;
  // Runs the steps one per idle turn of whatever loop waits.
  void script(std::vector<std::function<void()>> steps) {
    harness.onIdle([steps = std::move(steps), next = std::size_t{0}]() mutable {
      if (next >= steps.size()) {
        ADD_FAILURE() << "the example still waits after the script";
        if (auto *d = static_cast<cQelDialogWindow *>(gQel_ModalDialog))
          d->endModal();
        if (HWND dlg = dialog())
          PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return next++ < steps.size() + 3;
      }
      steps[next++]();
      return true;
    });
  }
  // The example's main procedure, as the project runs it; its output.
  // Each example's main is defined once per process, under a name of its
  // own, so that several examples can run in one.
  static std::string runExample(const std::string &name) {
    static std::set<std::string> defined;
    std::string entry = name + "_main";
    if (defined.insert(name).second) {
      std::string source = readFile(std::string(DROVAN_EXAMPLES_DIR) + "/" + name + ".dva");
      std::size_t at = source.find("void main()");
      EXPECT_NE(at, std::string::npos) << name;
      if (at == std::string::npos)
        return "";
      source.replace(at, 11, "void " + entry + "()");
      std::string out = Qel_TestRunText(source);
      EXPECT_EQ(out, "") << name;
    }
    return Qel_TestRunText(entry + "();\n");
  }
  // The .out file less the banner that `drovan -tr` prints first (the
  // test process prints none).
  static std::string expectedOutput(const std::string &name) {
    std::string out = readFile(std::string(DROVAN_EXAMPLES_DIR) + "/" + name + ".out");
    std::size_t end = out.find("\n\n");
    return out.rfind("Drovan (R)", 0) == 0 && end != std::string::npos ? out.substr(end + 2) : out;
  }
  // The user answers the prompt with a name.
  void answerPrompt(const char *name) {
    auto *prompt = dynamic_cast<cQelPromptDialogWindow *>(static_cast<cQelDialogWindow *>(gQel_ModalDialog));
    ASSERT_NE(prompt, nullptr);
    SetFocus(prompt->myEntry->toWindowHandle());
    harness.typeText(name);
    harness.click(prompt->myOkButton->toWindowHandle(), 5, 5);
  }
};

TEST_F(ExampleTest, GreetAsksForANameAndGreetsIt) {
  script({[&] { answerPrompt("Ada"); },
          [&] {
            HWND alert = dialog();
            ASSERT_NE(alert, nullptr);
            matchesGolden(alert, "greet");
            clickItem(alert, IDOK);
          }});
  EXPECT_EQ(runExample("greet"), expectedOutput("greet"));
}

// Pixels of the grid example's drawing area inside the head of its third
// column.
constexpr int kMoonsHeadX = 250;
// The middle of the third row, Mars's once sorted.
constexpr int kMarsRowY = 52;

// The example's window (the last top-level window of the application).
cQelScreenWindow *lastWindow() {
  cQelScreenWindow *last = nullptr;
  auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
  for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
    if (c->myContainerCode == kQelContainerScreen)
      last = static_cast<cQelScreenWindow *>(c);
  return last;
}

TEST_F(ExampleTest, FollowMovesAMarkerWithTheMouse) {
  auto move = [&](int x, int y) {
    return [this, x, y] {
      cQelScreenWindow *w = lastWindow();
      ASSERT_NE(w, nullptr);
      harness.mouseMove(w->toWindowHandle(), x, y);
    };
  };
  script({move(96, 48), move(192, 96), move(240, 150), [&] {
            cQelScreenWindow *w = lastWindow();
            ASSERT_NE(w, nullptr);
            harness.runUntilIdle();
            matchesGolden(w->toWindowHandle(), "follow");
            harness.click(w->toWindowHandle(), 20, 20);
          }});
  EXPECT_EQ(runExample("follow"), expectedOutput("follow"));
}

// The whole application window: the About menu command opens an alert, the
// push button draws as the ticked check box says (filled), the tool button
// clears and Ctrl+Q ends the program.
TEST_F(ExampleTest, WorkbenchRunsAWholeApplicationWindow) {
  // Its source, compiled here from text, finds its tool.bmp in the working
  // directory.
  auto kept = std::filesystem::current_path();
  std::filesystem::current_path(DROVAN_EXAMPLES_DIR);
  auto window = [] {
    cQelScreenWindow *w = lastWindow();
    EXPECT_NE(w, nullptr);
    return w;
  };
  auto ctrlKey = [&](UINT vk) {
    return [&, vk] {
      Qel_SetFocus(window()->toWindowHandle());
      harness.keyDown(VK_CONTROL);
      harness.keyPress(vk);
      harness.keyUp(VK_CONTROL);
    };
  };
  auto child = [&](std::int32_t kind) -> cQelWindow * {
    for (cQelWindow *c = window()->myFirstChild; c; c = c->myNextSibling)
      if (c->myKind == kind && c->myContainerCode == kQelContainerControl)
        return c;
    return nullptr;
  };
  script({ctrlKey('A'),
          [&] {
            HWND alert = dialog();
            ASSERT_NE(alert, nullptr);
            clickItem(alert, IDOK);
          },
          [&] {
            cQelWindow *box = child(kQelCheckBoxKind);
            ASSERT_NE(box, nullptr);
            harness.click(box->toWindowHandle(), 5, 5);
          },
          [&] {
            cQelWindow *button = child(kQelPushButtonKind);
            ASSERT_NE(button, nullptr);
            harness.clock().advance(1000);
            harness.click(button->toWindowHandle(), 5, 5);
          },
          [&] {
            harness.runUntilIdle();
            matchesGolden(window()->toWindowHandle(), "workbench");
            cQelToolBar *bar = window()->myToolBar;
            ASSERT_NE(bar, nullptr);
            RECT r{};
            ASSERT_TRUE(SendMessage(bar->toWindowHandle(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
            harness.clock().advance(1000);
            harness.click(bar->toWindowHandle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
          },
          ctrlKey('Q')});
  EXPECT_EQ(runExample("workbench"), expectedOutput("workbench"));
  std::filesystem::current_path(kept);
}

// The grid example's drawing area: a user drawing area of the language's own
// class inside the grid (the grid's picture editor has a class of its own).
cQelWindow *gridArea(cQelWindow *w) {
  for (cQelWindow *c = w ? w->myFirstChild : nullptr; c; c = c->myNextSibling) {
    if (c->typeID() == kQelIDDrawingArea)
      return c;
    if (cQelWindow *found = gridArea(c))
      return found;
  }
  return nullptr;
}

// Whether a text edit inside `w` shows: the grid's cell editor.
bool shownEditor(cQelWindow *w) {
  for (cQelWindow *c = w ? w->myFirstChild : nullptr; c; c = c->myNextSibling) {
    if (c->myKind == kQelTextEditKind && IsWindowVisible(c->toWindowHandle()))
      return true;
    if (shownEditor(c))
      return true;
  }
  return false;
}

// Two clicks on the head of the third column sort the records up, then
// down; a click on Mars's moons, the editing timer, "3" typed and Return
// change the record; "Done" ends the dialog.
TEST_F(ExampleTest, GridEditSortsItsRecordsByAClickOnAColumnHead) {
  TestLibraryHome home;
  home.load({{LATTICORE_PATH, "latticore.so"}});
  home.remove();
  auto dlg = [] { return static_cast<cQelWindow *>(static_cast<cQelDialogWindow *>(gQel_ModalDialog)); };
  auto clickHead = [&] {
    cQelWindow *area = gridArea(dlg());
    ASSERT_NE(area, nullptr);
    harness.clock().advance(1000);
    harness.click(area->toWindowHandle(), kMoonsHeadX, 8);
  };
  script({clickHead, clickHead,
          [&] {
            harness.runUntilIdle();
            matchesGolden(dlg()->toWindowHandle(), "gridedit");
            // Mars's moons: the click selects the cell and primes the
            // editing timer.
            harness.clock().advance(1000);
            harness.click(gridArea(dlg())->toWindowHandle(), kMoonsHeadX, kMarsRowY);
          },
          [&] { harness.clock().advance(75); },
          [&] {
            ASSERT_TRUE(shownEditor(dlg()));
            harness.typeText("3");
            harness.keyPress(VK_RETURN);
          },
          [&] {
            // Return stored the edit and hid the editor.
            EXPECT_FALSE(shownEditor(dlg()));
            for (cQelWindow *c = dlg()->myFirstChild; c; c = c->myNextSibling)
              if (c->myKind == kQelPushButtonKind)
                harness.click(c->toWindowHandle(), 5, 5);
          }});
  EXPECT_EQ(runExample("gridedit"), expectedOutput("gridedit"));
}

// The editor of the example's window.
cQelEditor *padEditor() {
  cQelScreenWindow *w = lastWindow();
  for (cQelWindow *c = w ? w->myFirstChild : nullptr; c; c = c->myNextSibling)
    if (auto *e = dynamic_cast<cQelEditor *>(c))
      return e;
  return nullptr;
}

// A new text saved through the save dialog, a file opened through the
// open dialog, shown, and Quit.
TEST_F(ExampleTest, EditpadSavesAndOpensThroughTheFileDialogs) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "editpad";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "in.txt") << "A file to read\nwith two lines\n";
  std::string saved = (dir / "out.txt").string();
  Qel_SetUserFileDialogPath(const_cast<char *>((dir.string() + "/").c_str()));
  auto ctrlKey = [&](UINT vk) {
    return [&, vk] {
      Qel_SetFocus(lastWindow()->toWindowHandle());
      harness.keyDown(VK_CONTROL);
      harness.keyPress(vk);
      harness.keyUp(VK_CONTROL);
    };
  };
  script({[&] {
            cQelEditor *ed = padEditor();
            ASSERT_NE(ed, nullptr);
            ed->focusSet();
            harness.typeText("typed by hand");
            harness.keyPress(VK_RETURN);
            harness.typeText("and saved");
            harness.keyPress(VK_RETURN);
            dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
              run.setNameField(saved);
              EXPECT_TRUE(run.confirm());
            });
          },
          ctrlKey('S'),
          [&] {
            dvwin::setFileDialogDriver([&](dvwin::FileDialogRun &run) {
              run.setNameField((dir / "in.txt").string());
              EXPECT_TRUE(run.confirm());
            });
          },
          ctrlKey('O'),
          [&] {
            dvwin::setFileDialogDriver(nullptr);
            harness.runUntilIdle();
            matchesGolden(lastWindow()->toWindowHandle(), "editpad");
          },
          ctrlKey('Q')});
  EXPECT_EQ(runExample("editpad"), expectedOutput("editpad"));
  EXPECT_EQ(readFile(saved), "typed by hand\nand saved\n");
  fs::remove_all(dir);
}

// The examples on the SDL display of a private Xvfb.
class RealDisplayTest : public ExampleTest {
protected:
  void SetUp() override {
    ExampleTest::SetUp();
    if (!xvfbtest::onPath("Xvfb"))
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.start()) << "Xvfb did not start";
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // The display is replaced only while no window exists.
    app->destroy();
    gQel->UserApplication = nullptr;
    auto backend = dvwin::makeSdlBackend();
    ASSERT_TRUE(backend) << SDL_GetError();
    dvwin::winSetBackend(std::move(backend));
    sdl_ = true;
  }
  void TearDown() override {
    if (sdl_)
      dvwin::winSetBackend(dvwin::makeHeadlessBackend());
    ExampleTest::TearDown();
  }
  xvfbtest::Xvfb server_;
  bool sdl_ = false;
};

TEST_F(RealDisplayTest, GreetShowsItsDialogsOnARealDisplay) {
  // The alert's icon and its face, as the X server shows them.
  long iconPixel = -1, facePixel = -1;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  long faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  script({[&] { answerPrompt("Ada"); },
          [&] {
            HWND alert = dialog();
            ASSERT_NE(alert, nullptr);
            SDL_Window *sw = dvwin::sdlWindowOf(alert);
            ASSERT_TRUE(sw);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline) {
              dvwin::winBackend().pump(20);
              RedrawWindow(alert, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
              harness.runUntilIdle();
              iconPixel = xvfbtest::serverPixel(sw, 27, 34);
              facePixel = xvfbtest::serverPixel(sw, 200, 10);
              if (facePixel == faceRgb && iconPixel != faceRgb && iconPixel >= 0)
                break;
            }
            clickItem(alert, IDOK);
          }});
  EXPECT_EQ(runExample("greet"), expectedOutput("greet"));
  EXPECT_EQ(facePixel, faceRgb);
  EXPECT_NE(iconPixel, faceRgb);
}

// The grid example's grid reaches the X server: its cells (white) and its
// lines and text (dark) show over the dialog's face.
TEST_F(RealDisplayTest, GridEditShowsItsGridOnARealDisplay) {
  TestLibraryHome home;
  home.load({{LATTICORE_PATH, "latticore.so"}});
  home.remove();
  bool light = false, dark = false;
  script({[&] {
    auto *dlg = static_cast<cQelDialogWindow *>(gQel_ModalDialog);
    ASSERT_NE(dlg, nullptr);
    HWND shell = dlg->toShellWindowHandle();
    SDL_Window *sw = dvwin::sdlWindowOf(shell);
    ASSERT_TRUE(sw);
    cQelWindow *area = gridArea(dlg);
    ASSERT_NE(area, nullptr);
    POINT origin{0, 0};
    MapWindowPoints(area->toWindowHandle(), shell, &origin, 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(light && dark) && std::chrono::steady_clock::now() < deadline) {
      dvwin::winBackend().pump(20);
      harness.runUntilIdle();
      for (int y = 4; y < area->wHeight() && !(light && dark); y += 6)
        for (int x = 4; x < area->wWidth(); x += 6) {
          long p = xvfbtest::serverPixel(sw, origin.x + x, origin.y + y);
          light = light || p == 0xFFFFFF;
          dark = dark || (p >= 0 && (p & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p >> 16) < 0x40);
        }
    }
    for (cQelWindow *c = dlg->myFirstChild; c; c = c->myNextSibling)
      if (c->myKind == kQelPushButtonKind)
        harness.click(c->toWindowHandle(), 5, 5);
  }});
  runExample("gridedit");
  EXPECT_TRUE(light) << "no cell reached the X server";
  EXPECT_TRUE(dark) << "no line or text reached the X server";
}

TEST_F(RealDisplayTest, EditpadTakesTypingOnARealDisplay) {
  std::string typed;
  std::vector<long> before, after;
  script({[&] {
            cQelEditor *ed = padEditor();
            ASSERT_NE(ed, nullptr);
            ed->focusSet();
            harness.runUntilIdle();
            SDL_Window *sw = dvwin::sdlWindowOf(lastWindow()->toShellWindowHandle());
            ASSERT_TRUE(sw);
            // The top left corner of the window as the X server has it,
            // where the first letters go (below the menu bar).
            auto corner = [&] {
              std::vector<long> pixels;
              for (int y = 0; y < 64; y += 2)
                for (int x = 0; x < 96; x += 2)
                  pixels.push_back(xvfbtest::serverPixel(sw, x, y));
              return pixels;
            };
            auto settle = [&](const std::vector<long> &from) {
              std::vector<long> now;
              auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              do {
                dvwin::winBackend().pump(20);
                harness.runUntilIdle();
                now = corner();
              } while (now == from && std::chrono::steady_clock::now() < deadline);
              return now;
            };
            // Settled: the same twice running.
            std::vector<long> last;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            do {
              last = before;
              dvwin::winBackend().pump(20);
              harness.runUntilIdle();
              before = corner();
            } while ((before != last || before[0] < 0) && std::chrono::steady_clock::now() < deadline);
            harness.typeText("MMMM");
            harness.runUntilIdle();
            after = settle(before);
            char *text = ed->text();
            typed = text;
            Qel_EnvFreePtr(text);
          },
          [&] {
            Qel_SetFocus(lastWindow()->toWindowHandle());
            harness.keyDown(VK_CONTROL);
            harness.keyPress('Q');
            harness.keyUp(VK_CONTROL);
          }});
  EXPECT_EQ(runExample("editpad"), "unsaved changes: TRUE\n");
  EXPECT_EQ(typed, "MMMM\n");
  ASSERT_FALSE(before.empty());
  EXPECT_GE(before[0], 0);
  EXPECT_NE(after, before) << "the typed letters did not reach the X server";
}

} // namespace
