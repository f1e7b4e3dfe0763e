// The headless display: a virtual 1280 x 1024 screen at 96 dpi whose
// windows live only in their backing surfaces. Input comes from tests.
#include "winbackend.h"

#include <condition_variable>
#include <mutex>

namespace dvwin {
namespace {

class HeadlessBackend : public Backend {
public:
  const char *name() const override { return "headless"; }

  bool pump(int timeoutMs) override {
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
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::string clipboard_;
  bool has_ = false;
};

} // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

} // namespace dvwin
