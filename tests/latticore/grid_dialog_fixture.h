// What the tests of the grid's modal dialogs share: the grid's language
// fixture with a script of steps, one per idle turn of the modal loop, and
// the picture of a dialog compared with its golden image.
#ifndef DROVAN_TESTS_LATTICORE_GRID_DIALOG_FIXTURE_H
#define DROVAN_TESTS_LATTICORE_GRID_DIALOG_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include "../winenv/winenv_fixture.h"
#include "grid_lang_fixture.h"
#include "winenv/wdlg.h"

class GridDialogTest : public GridLangTest {
protected:
  void TearDown() override {
    harness_.onIdle({});
    GridLangTest::TearDown();
  }
  // Runs the steps one per idle turn; a modal loop still waiting after
  // them is a failure and is ended.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    step_ = 0;
    harness_.onIdle([this] {
      if (step_ >= steps_.size()) {
        ADD_FAILURE() << "a dialog still waits after the script";
        if (auto *d = static_cast<cQelDialogWindow *>(gQel_ModalDialog))
          d->endModal();
        PostMessage(nullptr, WM_NULL, 0, 0);
        return step_++ < steps_.size() + 3;
      }
      steps_[step_++]();
      PostMessage(nullptr, WM_NULL, 0, 0);
      return true;
    });
  }
  template <typename T>
  static T *modal() {
    return static_cast<T *>(gQel_ModalDialog);
  }
  static void expectPicture(cQelWindow *w, const std::string &name) {
    std::string png = ::testing::TempDir() + "latticore_" + name + ".png";
    ASSERT_TRUE(wintest::Harness::writePng(w->toWindowHandle(), png));
    winenvtest::expectMatchesGolden(png, name);
  }

  std::vector<std::function<void()>> steps_;
  std::size_t step_ = 0;
};

#endif
