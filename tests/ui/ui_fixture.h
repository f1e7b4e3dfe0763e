// Language programs with windows on the headless display: the input is a
// script of steps, one per idle turn of whatever loop waits.
#ifndef DROVAN_TESTS_UI_FIXTURE_H
#define DROVAN_TESTS_UI_FIXTURE_H

#include "winenv_fixture.h"

#include "support/dialogscript.h"
#include "support/userlibs.h"

#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "winenv/wappl.h"
#include "winenv/wdlg.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {

class UiTest : public winenvtest::WinenvTest {
protected:
  void SetUp() override {
    WinenvTest::SetUp();
    gQel_MessageLoopLevel = 0;
  }
  void TearDown() override {
    harness.onIdle({});
    gQel_MessageLoopLevel = 0;
    Qel_SetBooleanPreference(".BatchMode", 0);
    WinenvTest::TearDown();
  }
  // Runs the steps one per idle turn; a loop still waiting after them is a
  // failure and is ended.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness.onIdle([this] {
      if (step_ >= steps_.size()) {
        ADD_FAILURE() << "a loop still waits after the script";
        gQel_MessageLoopLevel = 0;
        if (auto *d = static_cast<cQelDialogWindow *>(gQel_ModalDialog))
          d->endModal();
        if (HWND dlg = wintest::topDialog())
          PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        PostMessage(nullptr, WM_NULL, 0, 0);
        return step_++ < steps_.size() + 3;
      }
      steps_[step_++]();
      return true;
    });
  }
  // Ends the message loop that waits.
  static void closeLoop() {
    gQel_MessageLoopLevel = 0;
    PostMessage(nullptr, WM_NULL, 0, 0);
  }
  // The top-level windows of the application, oldest first.
  static std::vector<cQelScreenWindow *> topWindows() {
    std::vector<cQelScreenWindow *> out;
    auto *app = static_cast<cQelWindow *>(gQel->UserApplication);
    for (cQelWindow *c = app ? app->myFirstChild : nullptr; c; c = c->myNextSibling)
      if (c->myContainerCode == kQelContainerScreen)
        out.push_back(static_cast<cQelScreenWindow *>(c));
    return out;
  }
  static bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

} // namespace uitest

#endif
