// Scripted answers for the toolkit's modal boxes and golden-image checks.
#ifndef DROVAN_TESTS_WINENV_DIALOG_FIXTURE_H
#define DROVAN_TESTS_WINENV_DIALOG_FIXTURE_H

#include "winenv_fixture.h"

#include "support/dialogscript.h"
#include "win32/windlg.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace winenvtest {

class DialogTest : public WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    app = makeApp();
    harness.runUntilIdle();
  }
  static HWND dialog() { return wintest::topDialog(); }
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void clickItem(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }
  static bool shows(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != 0; }
  // Compares what `hwnd`'s top-level window shows with golden/NAME.png (set
  // DROVAN_UPDATE_GOLDEN=1 to make it again, then look at it).
  static void matchesGolden(HWND hwnd, const std::string &name) {
    std::string actual = ::testing::TempDir() + "dialogs_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(hwnd, actual));
    expectMatchesGolden(actual, name);
  }

  cQelApplication *app = nullptr;
};

} // namespace winenvtest

#endif
