// What the grid's language tests share: latticore loaded from a home of its
// own, the test's classes defined once per process, and an application
// window that outlives the top-level statements of a test.
#ifndef DROVAN_TESTS_LATTICORE_GRID_LANG_FIXTURE_H
#define DROVAN_TESTS_LATTICORE_GRID_LANG_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "corelang/expglob.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

class GridLangTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    home_.load({{LATTICORE_PATH, "latticore.so"}});
    home_.remove();
  }
  // Defines classes (once per process) and runs setup for this test.
  void start(const char *classes, const std::string &setup) {
    gQel->DestroyUserWindows = 0;
    app_ = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
    gQel->UserApplication = app_;
    static bool defined = false;
    if (!defined) {
      defined = true;
      ASSERT_EQ(run(classes), "");
    }
    ASSERT_EQ(run(setup), "");
  }
  void TearDown() override {
    gQel->UserApplication = nullptr;
    gQel->DestroyUserWindows = 1;
  }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  // The application's first screen window (the test's owner window).
  static cQelWindow *firstScreenWindow() {
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        return c;
    return nullptr;
  }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
};

#endif
