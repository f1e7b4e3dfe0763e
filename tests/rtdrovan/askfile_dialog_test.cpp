// The run-time library's file prompts with windows: cFile.askOpen shows the
// toolkit's open dialog for reading and its save dialog for creating, no
// dialog in batch mode, and the console form without windows. The user's
// part is typed into the layer's own dialog screen.
#include "dialog_fixture.h"

#include "corelang/exception.h"
#include "corelang/langexec.h"
#include "corelang/prefs.h"
#include "corelang/runtime.h"
#include "win32/wincommdlg.h"
#include "winenv/wfiledlg.h"

#include <fstream>
#include <sstream>

using namespace winenvtest;

namespace {

class AskFileDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    folder = std::filesystem::path(::testing::TempDir()) /
             ("askfile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folderText = folder.string() + "/";
    Qel_wSetPath(folderText.c_str());
    dvwin::setFileDialogDriver(dvwin::fileDialogScreen);
    windowsWere = gQel->WindowsEnabled;
    gQel->WindowsEnabled = 1;
  }
  void TearDown() override {
    gQel->WindowsEnabled = windowsWere;
    Qel_SetBooleanPreference(".BatchMode", 0);
    dvwin::setFileDialogDriver(nullptr);
    std::filesystem::remove_all(folder);
    DialogTest::TearDown();
  }
  // The user types `name` and presses Return (Escape for none); notes the
  // dialog's title.
  void typeName(const std::string &name) {
    answer([this, name](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      char text[100] = "";
      GetWindowText(dlg, text, sizeof text);
      title = text;
      if (name.empty()) {
        harness.keyPress(VK_ESCAPE);
        return;
      }
      // The field proposes the last chosen name: the user types over it.
      SetDlgItemText(dlg, edt1, "");
      harness.typeText(name.c_str());
      harness.keyPress(VK_RETURN);
    });
  }
  // Runs a script; what it printed.
  static std::string run(std::string script) {
    testing::internal::CaptureStdout();
    cQelException *e = Qel_CompileString(script.data());
    Qel_ConsoleFlush();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(e, nullptr) << (e && e->GetText() ? e->GetText() : "");
    return out;
  }

  std::filesystem::path folder;
  std::string folderText, title;
  int16_t windowsWere = 0;
};

TEST_F(AskFileDialogTest, ReadingOpensTheChosenFileThroughTheOpenDialog) {
  std::ofstream(folder / "in.txt") << "first line\n";
  typeName("in.txt");
  EXPECT_EQ(
      run("cFile f = new cFile();\n"
          "if (f.askOpen(\"r\")) { 0 <: f.gets(100, TRUE) <: \"|\" <: f.filename() <: \"\\n\"; f.close(); }\n"
          "else 0 <: \"none\\n\";\n"),
      "first line|" + folderText + "in.txt\n");
  EXPECT_EQ(title, "Open File");
}

TEST_F(AskFileDialogTest, CreatingWritesTheFileChosenInTheSaveDialog) {
  typeName("out.txt");
  EXPECT_EQ(run("cFile f = new cFile();\n"
                "if (f.askOpen(\"w\")) { f.puts(\"written\"); 0 <: f.filename() <: \"\\n\"; f.close(); }\n"),
            folderText + "out.txt\n");
  EXPECT_EQ(title, "Create File");
  std::ifstream in(folder / "out.txt");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "written");
}

TEST_F(AskFileDialogTest, CancelBatchModeAndNoWindowsOpenNothing) {
  const std::string script = "cFile f = new cFile(); 0 <: f.askOpen(\"r\") <: \"\\n\";\n";
  typeName("");
  EXPECT_EQ(run(script), "FALSE\n");
  EXPECT_EQ(title, "Open File") << "the dialog was shown and cancelled";

  // In batch mode and without windows no dialog comes up; the harness
  // would answer one, so the title stays unset.
  Qel_SetBooleanPreference(".BatchMode", 1);
  title.clear();
  typeName("in.txt");
  EXPECT_EQ(run(script), "FALSE\n");
  Qel_SetBooleanPreference(".BatchMode", 0);
  gQel->WindowsEnabled = 0;
  EXPECT_EQ(run(script), "FALSE\n");
  EXPECT_EQ(title, "");
  harness.onIdle({});
}

} // namespace
