// The headless display: a virtual 1280 x 1024 screen at 96 dpi whose
// windows live only in their backing surfaces. Input comes from tests or
// from the file of DROVAN_INPUT (winscript.h).
#include "winimpl.h"
#include "winscript.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace dvwin {
namespace {

bool showsWindows() {
  for (Window *t : st().desktop->children)
    if (t->style & WS_VISIBLE)
      return true;
  return false;
}

class HeadlessBackend : public Backend {
public:
  explicit HeadlessBackend(std::string noDisplay) : noDisplay_(std::move(noDisplay)) {}

  const char *name() const override { return "headless"; }

  bool pump(int timeoutMs) override {
    // Virtual clocks are the tests' own, which feed the input themselves.
    if (timeoutMs != 0 && !noDisplay_.empty() && !winClock()->isVirtual() && showsWindows())
      noOneSees();
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_ || timeoutMs == 0) {
      bool was = woken_;
      woken_ = false;
      return was;
    }
    if (timeoutMs < 0)
      cv_.wait(lock, [&] { return woken_; });
    else
      cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
    bool was = woken_;
    woken_ = false;
    return was;
  }

  // Nothing reaches a screen; a scripted user may take a picture now.
  void present(HWND, cairo_surface_t *) override { scriptScreenPresented(); }

  void wake() override {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    cv_.notify_all();
  }

  bool setClipboardText(const std::string &utf8) override {
    clipboard_ = utf8;
    has_ = true;
    return true;
  }

  bool getClipboardText(std::string *utf8) override {
    if (!has_)
      return false;
    *utf8 = clipboard_;
    return true;
  }

private:
  // The program waits for a user in front of windows that no screen shows.
  [[noreturn]] void noOneSees() {
    fflush(nullptr);
    fprintf(stderr,
            "%s: the program shows windows and waits for input, but %s; run it on a desktop, or set "
            "DROVAN_DISPLAY=headless to run it without one\n",
            program_invocation_short_name, noDisplay_.c_str());
    _Exit(1);
  }

  std::string noDisplay_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::string clipboard_;
  bool has_ = false;
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const std::string &noDisplay) {
  return std::make_unique<HeadlessBackend>(noDisplay);
}

} // namespace dvwin
