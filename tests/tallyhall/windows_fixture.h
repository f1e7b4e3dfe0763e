// tallyhall loaded as the core loads it, with a plain application window on
// the headless window system for the dialogs and windows a test makes; the
// windows stay until the test's core ends. The pieces serve the fixtures
// that need more than TallyhallWindowTest gives.
#ifndef TESTS_TALLYHALL_WINDOWS_FIXTURE_H
#define TESTS_TALLYHALL_WINDOWS_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "corelang/expglob.h"
#include "support/userlibs.h"
#include "ui/uevents.h"
#include "win32/testharness.h"
#include "winenv/wappl.h"

// Loads latticore, zolmutil and tallyhall into `home`; returns what the
// loading printed.
inline std::string loadTallyhall(TestLibraryHome &home) {
  return home.load(
      {{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}, {TALLYHALL_PATH, "tallyhall.so"}});
}

// The libraries loaded once for every suite of the test program, since the
// language's classes outlive a suite; the home goes after the last test.
inline std::string loadTallyhallOnce() {
  static TestLibraryHome home;
  static bool loaded = false;
  static std::string printed;
  if (loaded)
    return printed;
  loaded = true;
  printed = loadTallyhall(home);
  struct Home : testing::Environment {
    void TearDown() override { home.remove(); }
  };
  testing::AddGlobalTestEnvironment(new Home);
  return printed;
}

// The application the test's windows belong to; they are not destroyed with
// the top-level statements that made them.
inline cQelApplication *openTestApplication() {
  gQel->DestroyUserWindows = 0;
  auto *app = new cQelApplication("app", 10, 10, 800, 600, 1, 0, 0, nullptr);
  gQel->UserApplication = app;
  return app;
}
inline void closeTestApplication() {
  gQel->UserApplication = nullptr;
  gQel->DestroyUserWindows = 1;
}

// Runs the declarations `text` the first time this process is given them
// and returns what that printed; later calls run nothing and return "", as
// the language keeps what was declared.
inline std::string runOnce(const std::string &text) {
  static std::set<std::string> done;
  if (!done.insert(text).second)
    return "";
  return Qel_TestRunText(text);
}

// Paints delivered, and the deferred events they queued for the language's
// windows handled, as an event loop would.
inline void settleEvents(wintest::Harness &harness) {
  for (int i = 0; i < 10; ++i) {
    harness.runUntilIdle();
    if (Qel_DeferredEventCount() == 0)
      return;
    Qel_DispatchDeferredEvents();
  }
}

// The application's last screen window, or null.
inline cQelWindow *lastScreenWindowOf(cQelApplication *app) {
  cQelWindow *found = nullptr;
  for (cQelWindow *c = app->myFirstChild; c; c = c->myNextSibling)
    if (c->myContainerCode == kQelContainerScreen)
      found = c;
  return found;
}

// While it lives, no file may grow past `bytes`, as on a full disk: the
// write fails (SIGXFSZ is ignored) and the process goes on.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
};

// An empty scratch folder named `prefix` and this process's id, as several
// checkouts run their suites at once.
inline std::filesystem::path scratchFolder(const std::string &prefix) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

class TallyhallWindowTest : public testing::Test {
protected:
  static void SetUpTestSuite() { loadTallyhall(home_); }
  static void TearDownTestSuite() { home_.remove(); }
  void SetUp() override { app_ = openTestApplication(); }
  void TearDown() override { closeTestApplication(); }
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static inline TestLibraryHome home_;
  wintest::Harness harness_;
  cQelApplication *app_ = nullptr;
};

#endif
