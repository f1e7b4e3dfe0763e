// tallyhall loaded as the core loads it, with a plain application window on
// the headless window system for the dialogs and windows a test makes; the
// windows stay until the test's core ends.
#ifndef TESTS_TALLYHALL_WINDOWS_FIXTURE_H
#define TESTS_TALLYHALL_WINDOWS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "corelang/expglob.h"
#include "support/userlibs.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

class TallyhallWindowTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    home_.load(
        {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
  }
  static void TearDownTestSuite() { home_.remove(); }
  void SetUp() override {
    gQel->DestroyUserWindows = 0;
    app_ = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
    gQel->UserApplication = app_;
  }
  void TearDown() override {
    gQel->UserApplication = nullptr;
    gQel->DestroyUserWindows = 1;
  }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
};

#endif
