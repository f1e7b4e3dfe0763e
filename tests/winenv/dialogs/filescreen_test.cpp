// The layer's own open and save screens: the lists they show, choosing a
// file by typing its name and by double-clicking it, opening a folder and
// changing the filter.
#include "dialog_fixture.h"

#include "win32/wincombo.h"
#include "win32/wincommdlg.h"
#include "win32/winlist.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace winenvtest;

namespace {

// Here the layer's real screens run as the driver, so each test calls GetOpenFileName or its
// relatives and works the controls from a handler set beforehand, while that call waits in its own
// loop.
class FileScreenTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    folder = std::filesystem::path(::testing::TempDir()) /
             ("filescreen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    for (const char *name : {"b.txt", "a.txt", "c.csv", "sub/d.txt"})
      std::ofstream(folder / name) << "x";
    // `ofn` keeps bare pointers to `folderText` and `file`, so the text must be final before
    // c_str() is taken and must not change while a dialog may read it.
    folderText = folder.string() + "/";
    dvwin::setFileDialogDriver(dvwin::fileDialogScreen);
    // Pairs of label and pattern; the literal's own null makes the second one that ends the list.
    // nFilterIndex counts from 1, so the dialog starts with "*.txt".
    ofn.lpstrFilter = "Texts\0*.txt\0All\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folderText.c_str();
  }
  void TearDown() override {
    dvwin::setFileDialogDriver(nullptr);
    std::filesystem::remove_all(folder);
    DialogTest::TearDown();
  }
  static std::vector<std::string> itemsOf(HWND dlg, int id) {
    HWND list = GetDlgItem(dlg, id);
    std::vector<std::string> out;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
      // LB_GETTEXT takes no buffer size, so the names these tests create must stay shorter than
      // 256 characters.
      char text[256] = "";
      SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  // Double-clicks item `index` of list `id`.
  void doubleClick(HWND dlg, int id, int index) {
    HWND list = GetDlgItem(dlg, id);
    SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
    RECT r;
    SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    harness.click(list, r.left + 5, r.top + 2);
    harness.click(list, r.left + 5, r.top + 2);
  }

  std::filesystem::path folder;
  std::string folderText;
  // Goes in as the proposed name and comes back as the full path of the chosen file.
  char file[MAX_PATH] = "";
  OPENFILENAME ofn{};
};

TEST_F(FileScreenTest, ChoosingAFileByTypingItsName) {
  std::vector<std::string> folders, files;
  answer([&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    folders = itemsOf(dlg, lst2);
    files = itemsOf(dlg, lst1);
    // The name field has the focus from the start, so the text can be typed without a click first.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, edt1));
    harness.typeText("b.txt");
    harness.keyPress(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // "sub" is listed but "d.txt" inside it is not: only the folder shown is read.
  EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt"})) << "only the filter's files";
  EXPECT_STREQ(file, (folderText + "b.txt").c_str());
}

// A proposed name starts selected, so that the name the user types takes
// its place instead of being written in front of it.
TEST_F(FileScreenTest, ANameTypedReplacesTheProposedOne) {
  std::strcpy(file, "proposed.txt");
  answer([&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    harness.typeText("b.txt");
    harness.keyPress(VK_RETURN);
  });
  // "b.txt" exists, but Flags is zero and so lacks OFN_OVERWRITEPROMPT; no question interrupts the
  // save.
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(file, (folderText + "b.txt").c_str());
}

TEST_F(FileScreenTest, ChoosingAFileByDoubleClickingIt) {
  // Item 0 is "a.txt", as the list is sorted; the double click alone closes the dialog, without
  // the Open button.
  answer([&](HWND dlg) { doubleClick(dlg, lst1, 0); });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, (folderText + "a.txt").c_str());
}

// The folder shown above the lists, where the user reads where the file is.
std::string folderLine(HWND dlg) {
  char text[MAX_PATH] = "";
  GetDlgItemText(dlg, stc1, text, sizeof text);
  return text;
}

TEST_F(FileScreenTest, DoubleClickingAFolderOpensIt) {
  std::vector<std::string> files;
  std::vector<std::string> shownFolders;
  // Clicks reach the lists when the dialog's loop runs: one step each time
  // it waits.
  int step = 0;
  harness.onIdle([&]() {
    HWND dlg = wintest::topDialog();
    // After both steps the handler does nothing more, so the dialog is not clicked again while it
    // closes.
    if (!dlg || step > 1)
      return false;
    shownFolders.push_back(folderLine(dlg));
    if (step++ == 0) {
      // Item 0 is "..", so item 1 is "sub".
      doubleClick(dlg, lst2, 1);
    } else {
      files = itemsOf(dlg, lst1);
      doubleClick(dlg, lst1, 0);
    }
    return true;
  });
  bool chosen = GetOpenFileName(&ofn);
  // The handler refers to locals of this test and must go before the first ASSERT, which would
  // leave the function on failure. That is why the result is kept in `chosen` first.
  harness.onIdle({});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(files, (std::vector<std::string>{"d.txt"}));
  EXPECT_EQ(shownFolders, (std::vector<std::string>{folderText, folderText + "sub/"}))
      << "the folder line follows the folder opened";
  EXPECT_STREQ(file, (folderText + "sub/d.txt").c_str());
}

TEST_F(FileScreenTest, TheFilterChangesTheFilesShownAndCancelChoosesNothing) {
  std::vector<std::string> files;
  answer([&](HWND dlg) {
    HWND combo = GetDlgItem(dlg, cmb1);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // by hand.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    files = itemsOf(dlg, lst1);
    clickItem(dlg, IDCANCEL);
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Zero is what sets a cancel apart from a failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt", "c.csv"}));
  // Combo index 1 is filter 2, counted from 1, and it is written back even though the dialog was
  // cancelled.
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(FileScreenTest, TheFolderScreenOpensFoldersAndAnswersTheOneShown) {
  dvwin::setFolderDialogDriver(dvwin::folderDialogScreen);
  std::vector<std::string> shown;
  char display[MAX_PATH] = "";
  BROWSEINFO bi{};
  bi.lpszTitle = "Pick";
  bi.pszDisplayName = display;
  bi.lParam = reinterpret_cast<LPARAM>(folderText.c_str());
  // The callback has to be a plain function and cannot capture, so the start folder reaches it
  // through lParam. TRUE tells BFFM_SETSELECTION that the data is a path, not an item list.
  bi.lpfn = [](HWND dlg, UINT msg, LPARAM, LPARAM data) {
    if (msg == BFFM_INITIALIZED)
      SendMessage(dlg, BFFM_SETSELECTION, TRUE, data);
    return 0;
  };
  int step = 0;
  harness.onIdle([&]() {
    HWND dlg = wintest::topDialog();
    if (!dlg || step > 1)
      return false;
    if (step++ == 0) {
      shown = itemsOf(dlg, lst2);
      doubleClick(dlg, lst2, 1);
    } else {
      // Inside "sub" only the way up is listed; its file "d.txt" does not appear.
      EXPECT_EQ(itemsOf(dlg, lst2), (std::vector<std::string>{".."}));
      clickItem(dlg, IDOK);
    }
    return true;
  });
  LPITEMIDLIST list = SHBrowseForFolder(&bi);
  harness.onIdle({});
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(list, path));
  // The item list belongs to the caller and is freed once the path has been read from it.
  CoTaskMemFree(list);
  EXPECT_EQ(shown, (std::vector<std::string>{"..", "sub"})) << "folders only";
  EXPECT_STREQ(path, (folderText + "sub/").c_str());
  EXPECT_STREQ(display, "sub") << "the name, without the path's last slash";
  answer([&](HWND dlg) { clickItem(dlg, IDCANCEL); });
  EXPECT_EQ(SHBrowseForFolder(&bi), nullptr) << "cancel";
  // TearDown resets only the file driver, so the folder driver is removed here.
  dvwin::setFolderDialogDriver(nullptr);
}

TEST_F(FileScreenTest, LooksAsDrawn) {
  // The dialog is cancelled, so no buffer is needed for a name.
  ofn.lpstrFile = nullptr;
  answer([&](HWND dlg) {
    // The folder lies in the test program's own temporary folder, whose
    // name changes from run to run; the label shows the name the picture
    // was made with (the folder it shows is checked above).
    SetDlgItemText(dlg, stc1, "/tmp/filescreen_LooksAsDrawn/");
    // The new label has to be painted before the picture is taken.
    harness.runUntilIdle();
    matchesGolden(dlg, "filedialog");
    // A failed ASSERT in matchesGolden() leaves only that helper, so the dialog is still closed
    // and the test can end.
    clickItem(dlg, IDCANCEL);
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
}

} // namespace
