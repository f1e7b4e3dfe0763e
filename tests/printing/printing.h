// What the printing tests share: a headless harness with the system's
// printers left out, scripted dialogs, raised errors and commands run.
#ifndef DROVAN_TESTS_PRINTING_PRINTING_H
#define DROVAN_TESTS_PRINTING_PRINTING_H

#include <gtest/gtest.h>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "support/command.h"
#include "support/dialogscript.h"
#include "win32/testharness.h"
#include "win32/winbutton.h"
#include "win32/wincombo.h"
#include "win32/windlg.h"
#include "win32/winprint.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace printing {

template <typename F>
std::string raised(F &&body) {
  cQelException *e = Qel_Protect(body);
  return e ? std::string(e->GetText()) : std::string("<none>");
}

inline std::string pref(const char *name) {
  const char *v = Qel_GetStringPreference(name);
  return v && *v ? v : "<absent>";
}

// Objects the collector must not take while a test holds them.
inline void keepAlive(void *object) {
  static void *live[8];
  static bool registered = false;
  static int next = 0;
  if (!registered) {
    Qel_MemRegisterCoreRoot(live, sizeof live);
    registered = true;
  }
  live[next++ % 8] = object;
}

class Printing : public ::testing::Test {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    for (const char *name :
         {"PrintRange", "PrintOrientation", "PageOrientation", ".DocumentName", ".PrintFileName"})
      Qel_DeletePreference(name);
    // The process id keeps checkouts that run their suites at once apart.
    dir = ::testing::TempDir() + "printing_" + std::to_string(getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void click(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }
  static std::string itemText(HWND dlg, int id) {
    char text[260] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }

  wintest::Harness harness;
  std::string dir;
};

} // namespace printing

#endif
