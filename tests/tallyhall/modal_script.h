// Modal dialogs answered by a script: the steps run one per idle turn of
// whatever modal loop waits, so each step sees the dialog its loop shows.
#ifndef TESTS_TALLYHALL_MODAL_SCRIPT_H
#define TESTS_TALLYHALL_MODAL_SCRIPT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "win32/testharness.h"
#include "winenv/wdlg.h"
#include "winenv/wscreenw.h"

class ModalScript {
public:
  explicit ModalScript(wintest::Harness &harness) : harness_(harness) {}

  // Replaces the steps; a dialog still waiting after the last one is a
  // failure, and is ended so the test goes on.
  void operator()(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness_.onIdle([this] {
      if (step_ < steps_.size()) {
        steps_[step_++]();
        // Wakes the loop, which then sees whether its dialog ended.
        PostMessage(nullptr, WM_NULL, 0, 0);
        return true;
      }
      if (step_++ == steps_.size() && gQel_ModalDialog) {
        ADD_FAILURE() << "a dialog still waits after the script";
        static_cast<cQelDialogWindow *>(gQel_ModalDialog)->endModal();
        return true;
      }
      return false;
    });
  }

private:
  wintest::Harness &harness_;
  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

// The modal dialog that waits now, if any.
template <typename T>
T *modal() {
  return static_cast<T *>(gQel_ModalDialog);
}

#endif
