// The print and print-setup dialogs, answered by script on the headless
// display: the range offered, the printer, file, paper and orientation
// chosen, Cancel, and the default printer without a dialog.
#include <gtest/gtest.h>

#include "support/dialogscript.h"
#include "win32/gdi.h"
#include "win32/testharness.h"
#include "win32/winbutton.h"
#include "win32/wincombo.h"
#include "win32/wincommdlg.h"
#include "win32/windlg.h"
#include "win32/winprint.h"

#include <string>

namespace {

// Scripts the answers to PrintDlg and checks what the call hands back. PrintDlg does not return
// until its dialog is answered, so a test first queues a step on the harness, then makes the call;
// the step runs while the dialog is up, fills in controls and clicks a button. The fixture's one
// PRINTDLG carries the request in and brings the choice, the DC and two global memory blocks back,
// which TearDown frees.
std::string itemText(HWND dlg, int id) {
  char text[260] = "";
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// DEVNAMES holds offsets from its own start, counted in characters, which are bytes here. The
// string is copied out before the unlock, since the pointer holds only while the block is locked.
std::string devNamesString(HGLOBAL h, bool device) {
  auto *dn = static_cast<DEVNAMES *>(GlobalLock(h));
  std::string s = reinterpret_cast<const char *>(dn) + (device ? dn->wDeviceOffset : dn->wOutputOffset);
  GlobalUnlock(h);
  return s;
}

class PrintDialog : public ::testing::Test {
protected:
  void SetUp() override {
    dvwin::setSystemPrintersEnabled(false);
    owner = wintest::Harness::createTopLevel("Static", 300, 200);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  }
  // After Cancel or an early failure some handles are still null, so each is tested by itself.
  void TearDown() override {
    if (pd.hDC)
      DeleteDC(pd.hDC);
    if (pd.hDevMode)
      GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
      GlobalFree(pd.hDevNames);
    DestroyWindow(owner);
  }
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void click(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }

  wintest::Harness harness;
  HWND owner = nullptr;
  PRINTDLG pd{};
};

TEST_F(PrintDialog, OffersTheProgramsRangeAndReturnsTheChoice) {
  // The page numbers in pd stay 0, so the 3 read from both fields can only come from these limits.
  pd.nMinPage = 3;
  pd.nMaxPage = 3;
  std::string from, to;
  answer([&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    from = itemText(dlg, IDC_FROMPAGE);
    to = itemText(dlg, IDC_TOPAGE);
    SetDlgItemText(dlg, IDC_PRINTFILE, "/tmp/out.pdf");
    // The search starts at the top of the list and matches the beginning of an item, so text after
    // "A5" does no harm.
    SendDlgItemMessage(dlg, IDC_PAPER, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>("A5"));
    click(dlg, IDC_LANDSCAPE);
    click(dlg, IDC_PAGERANGE);
    click(dlg, IDOK);
  });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(from, "3");
  EXPECT_EQ(to, "3");
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 3);
  EXPECT_EQ(pd.nToPage, 3);
  ASSERT_NE(pd.hDC, nullptr);
  // A5 is 148 x 210 mm upright; landscape swaps the sides.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), 210);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), 148);
  auto *dm = static_cast<DEVMODE *>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A5);
  GlobalUnlock(pd.hDevMode);
  EXPECT_EQ(devNamesString(pd.hDevNames, true), dvwin::kPrintToFile);
  EXPECT_EQ(devNamesString(pd.hDevNames, false), "/tmp/out.pdf");
}

TEST_F(PrintDialog, ARangeOutsideTheProgramsOrAMissingFileKeepsTheDialogOpen) {
  pd.nMinPage = 1;
  pd.nMaxPage = 5;
  int boxes = 0, step = 0;
  HWND dlg = nullptr;
  // Each refusal shows a message box, answered with Return.
  harness.onIdle([&]() {
    HWND top = wintest::topDialog();
    if (!top)
      return false;
    // The first dialog seen is the print dialog; a different one on top later is a message box
    // refusing the last OK.
    if (!dlg)
      dlg = top;
    if (top != dlg) {
      ++boxes;
      harness.keyPress(VK_RETURN);
      return true;
    }
    // Each pass is one try at OK: no file gives box 1, page 9 of 5 gives box 2, and page 4 is
    // accepted, so two boxes are counted.
    switch (step++) {
    case 0: break; // no file for "print to file"
    case 1:
      SetDlgItemText(dlg, IDC_PRINTFILE, "/tmp/out.pdf");
      click(dlg, IDC_PAGERANGE);
      SetDlgItemText(dlg, IDC_TOPAGE, "9"); // beyond the last page
      break;
    case 2: SetDlgItemText(dlg, IDC_TOPAGE, "4"); break;
    default: return false;
    }
    click(dlg, IDOK);
    return true;
  });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(pd.nFromPage, 1);
  EXPECT_EQ(pd.nToPage, 4);
}

TEST_F(PrintDialog, CancelAnswersFalseWithoutAnErrorOrADC) {
  answer([&](HWND dlg) { click(dlg, IDCANCEL); });
  EXPECT_FALSE(PrintDlg(&pd));
  // Zero tells a cancel from a failure, which also returns FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDC, nullptr);
}

TEST_F(PrintDialog, SetupHasNoRangeAndAllPagesSetsNoPageNumbers) {
  pd.Flags |= PD_PRINTSETUP;
  // Starts true so that the test fails if the step never runs.
  bool hasRange = true;
  answer([&](HWND dlg) {
    hasRange = GetDlgItem(dlg, IDC_FROMPAGE) != nullptr;
    click(dlg, IDOK);
  });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_FALSE(hasRange);
  EXPECT_FALSE(pd.Flags & PD_PAGENUMS);
}

TEST_F(PrintDialog, ReturnDefaultNeedsNoDialog) {
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(&pd));
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 600);
  EXPECT_EQ(devNamesString(pd.hDevNames, true), dvwin::kPrintToFile);
  // With blocks already given it is refused, as they would be lost.
  PRINTDLG again = pd;
  // The copy shares both memory blocks with pd, which stays their owner, so they are freed once.
  again.hDC = nullptr;
  EXPECT_FALSE(PrintDlg(&again));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_INITFAILURE));
}

} // namespace
