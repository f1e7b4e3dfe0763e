// What the tests of the collection window's views share: tallyhall loaded
// with the libraries it needs from a home of its own, the test's classes
// defined once per process, an application that outlives the top-level
// statements of a test, and pictures of a window compared with golden
// images.
#ifndef DROVAN_TESTS_TALLYHALL_VIEWS_FIXTURE_H
#define DROVAN_TESTS_TALLYHALL_VIEWS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "corelang/expglob.h"
#include "support/golden.h"
#include "support/userlibs.h"
#include "tallyhall/windows_fixture.h"
#include "ui/uevents.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

class ViewsTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    loadTallyhall(home_);
    home_.remove();
  }
  // Defines classes (once per process) and runs setup for this test.
  void start(const char *classes, const std::string &setup) {
    app_ = openTestApplication();
    ASSERT_EQ(runOnce(classes), "");
    ASSERT_EQ(run(setup), "");
  }
  void TearDown() override { closeTestApplication(); }

  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  cQelWindow *lastScreenWindow() { return lastScreenWindowOf(app_); }
  void settle() { settleEvents(harness_); }
  // The picture of the last screen window against the golden `name`.
  void expectPicture(const std::string &name, bool settleFirst = true) {
    if (settleFirst)
      settle();
    else
      harness_.runUntilIdle();
    std::string png = ::testing::TempDir() + "tallyhall_" + std::to_string(getpid()) + "_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(lastScreenWindow()->toWindowHandle(), png));
    goldentest::expectMatchesGolden(png, DROVAN_GOLDEN_DIR, name);
  }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
};

#endif
