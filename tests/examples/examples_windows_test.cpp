// The examples that open windows, run as `drovan -tr` runs them (their main
// procedure) on the headless display with a scripted user: their output
// must equal the .out file beside them and what they show the golden
// picture. One of them also runs on the SDL display under a private Xvfb.
#include "dialogs/dialog_fixture.h"

#include "support/userlibs.h"
#include "support/xvfb.h"

#include "corelang/expglob.h"
#include "winenv/wprompt.h"
#include "winenv/wpushb.h"
#include "winenv/wtexted.h"

#include <fstream>
#include <sstream>

using namespace winenvtest;

namespace {

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExampleTest : public DialogTest {
protected:
  // As `drovan -tr` runs on a display.
  void SetUp() override {
    DialogTest::SetUp();
    windows_ = gQel->WindowsEnabled;
    gQel->WindowsEnabled = 1;
  }
  void TearDown() override {
    harness.onIdle({});
    gQel->WindowsEnabled = windows_;
    DialogTest::TearDown();
  }
  std::int32_t windows_ = 0;
  // Runs the steps one per idle turn of whatever loop waits.
  void script(std::vector<std::function<void()>> steps) {
    harness.onIdle([this, steps = std::move(steps), next = std::size_t{0}]() mutable {
      if (next >= steps.size()) {
        ADD_FAILURE() << "the example still waits after the script";
        if (auto *d = static_cast<cQelDialogWindow *>(gQel_ModalDialog))
          d->endModal();
        if (HWND dlg = dialog())
          PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return next++ < steps.size() + 3;
      }
      steps[next++]();
      return true;
    });
  }
  // The example's main procedure, as the project runs it; its output.
  static std::string runExample(const std::string &name) {
    std::string source = readFile(std::string(DROVAN_EXAMPLES_DIR) + "/" + name + ".dva");
    EXPECT_FALSE(source.empty()) << name;
    return Qel_TestRunText(source + "\nmain();\n");
  }
  static std::string expectedOutput(const std::string &name) {
    return readFile(std::string(DROVAN_EXAMPLES_DIR) + "/" + name + ".out");
  }
  // The user answers the prompt with a name.
  void answerPrompt(const char *name) {
    auto *prompt = dynamic_cast<cQelPromptDialogWindow *>(static_cast<cQelDialogWindow *>(gQel_ModalDialog));
    ASSERT_NE(prompt, nullptr);
    SetFocus(prompt->myEntry->toWindowHandle());
    harness.typeText(name);
    harness.click(prompt->myOkButton->toWindowHandle(), 5, 5);
  }
};

TEST_F(ExampleTest, GreetAsksForANameAndGreetsIt) {
  script({[&] { answerPrompt("Ada"); },
          [&] {
            HWND alert = dialog();
            ASSERT_NE(alert, nullptr);
            matchesGolden(alert, "greet");
            clickItem(alert, IDOK);
          }});
  EXPECT_EQ(runExample("greet"), expectedOutput("greet"));
}

} // namespace
