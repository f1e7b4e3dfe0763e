// Scripted answers for the window layer's modal dialogs: what the user does
// when a modal loop first waits, and the dialog it does it in.
#ifndef DROVAN_TESTS_SUPPORT_DIALOGSCRIPT_H
#define DROVAN_TESTS_SUPPORT_DIALOGSCRIPT_H

#include <gtest/gtest.h>

#include "win32/testharness.h"

#include <cstring>
#include <functional>

namespace wintest {

// The visible dialog on top, or null (a file dialog's run keeps a hidden
// one).
inline HWND topDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND h, LPARAM out) -> BOOL {
        char cls[16];
        if (!IsWindowVisible(h) || !GetClassName(h, cls, sizeof cls) || std::strcmp(cls, "#32770") != 0)
          return TRUE;
        *reinterpret_cast<HWND *>(out) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs `step` with the top dialog once, when a modal loop first waits.
inline void answerOnce(Harness &harness, std::function<void(HWND)> step) {
  harness.onIdle([step, done = false]() mutable {
    if (done)
      return false;
    done = true;
    step(topDialog());
    return true;
  });
}

inline void clickDialogItem(Harness &harness, HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  ASSERT_NE(item, nullptr) << id;
  harness.click(item, 5, 5);
}

} // namespace wintest

#endif
