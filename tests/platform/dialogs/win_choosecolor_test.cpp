// The colour dialog: basic and custom colours picked by mouse and keys,
// the bars, Cancel, "Add to custom colours", and a record without its
// custom colours.
#include <gtest/gtest.h>

#include "support/dialogscript.h"
#include "win32/testharness.h"
#include "win32/wincommdlg.h"
#include "win32/windlg.h"

#include <functional>
#include <vector>

namespace {

constexpr int kPaneId = 0x02C6;
constexpr int kAddId = 0x02C8;

// Centres of the pane's cells and bars, as the dialog lays them out.
POINT basicCell(int row, int col) { return {10 + col * 24 + 12, 26 + row * 20 + 10}; }
POINT customCell(int row, int col) { return {10 + col * 24 + 12, 170 + row * 20 + 10}; }
// A bar is 128 pixels for the levels 0 to 255: pixel p gives round(p * 255 / 127).
POINT bar(int which, int pixel) { return {220 + pixel, 106 + which * 32 + 6}; }

class ChooseColorTest : public ::testing::Test {
protected:
  void SetUp() override {
    owner = wintest::Harness::createTopLevel("Static", 300, 200);
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.lpCustColors = custom;
  }
  void answer(std::function<void(HWND)> step) { wintest::answerOnce(harness, std::move(step)); }
  void clickPane(HWND dlg, POINT at) { harness.click(GetDlgItem(dlg, kPaneId), at.x, at.y); }
  void clickItem(HWND dlg, int id) { wintest::clickDialogItem(harness, dlg, id); }

  wintest::Harness harness;
  HWND owner = nullptr;
  COLORREF custom[16] = {};
  CHOOSECOLOR cc{};
};

TEST_F(ChooseColorTest, PicksABasicColourWithTheMouse) {
  bool ownerEnabled = true;
  answer([&](HWND dlg) {
    ASSERT_NE(dlg, nullptr);
    ownerEnabled = IsWindowEnabled(owner);
    clickPane(dlg, basicCell(1, 0));
    clickItem(dlg, IDOK);
  });
  EXPECT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
  EXPECT_FALSE(ownerEnabled) << "modal over its owner";
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(wintest::topDialog(), nullptr);
}

TEST_F(ChooseColorTest, CancelAnswersFalseAndKeepsTheResult) {
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  answer([&](HWND dlg) {
    clickPane(dlg, basicCell(1, 0));
    harness.keyPress(VK_ESCAPE);
  });
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
}

TEST_F(ChooseColorTest, ArrowKeysMoveOverBothGridsAndReturnChooses) {
  struct Case {
    COLORREF initial;
    DWORD flags;
    std::vector<UINT> keys;
    COLORREF expected;
  };
  custom[0] = RGB(10, 20, 30);
  custom[15] = RGB(40, 50, 60);
  const Case cases[] = {
      {RGB(255, 0, 0), CC_RGBINIT, {VK_RIGHT}, RGB(255, 128, 0)},   // from red to orange
      {0, 0, {VK_UP}, RGB(64, 0, 0)},                               // black is the first grey
      {0, 0, {VK_DOWN}, RGB(10, 20, 30)},                           // into the custom rows
      {0, 0, {VK_LEFT, VK_DOWN, VK_DOWN}, RGB(40, 50, 60)},         // wrapping left
      {RGB(12, 34, 56), CC_RGBINIT, {}, RGB(12, 34, 56)},           // no cell: unchanged
      {RGB(12, 34, 56), CC_RGBINIT, {VK_DOWN}, RGB(255, 140, 140)}, // no cell: the first
  };
  for (const Case &c : cases) {
    cc.rgbResult = c.initial;
    cc.Flags = c.flags;
    answer([&](HWND dlg) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPaneId));
      for (UINT vk : c.keys)
        harness.keyPress(vk);
      harness.keyPress(VK_RETURN);
    });
    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, c.expected) << std::hex << c.initial << " " << c.keys.size();
  }
}

TEST_F(ChooseColorTest, BarsSetOneComponent) {
  cc.rgbResult = RGB(0, 0, 0);
  cc.Flags = CC_RGBINIT;
  answer([&](HWND dlg) {
    clickPane(dlg, bar(0, 127));
    clickPane(dlg, bar(2, 64));
    // A drag on the green bar ends where the button comes up.
    HWND pane = GetDlgItem(dlg, kPaneId);
    POINT from = bar(1, 0), to = bar(1, 127);
    harness.mouseDown(pane, from.x, from.y);
    harness.runUntilIdle(); // the pane takes the capture
    harness.mouseMove(pane, to.x + 40, to.y + 30);
    harness.mouseUp(pane, to.x + 40, to.y + 30);
    harness.runUntilIdle(); // and lets it go
    clickItem(dlg, IDOK);
  });
  EXPECT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 255, 129));
}

TEST_F(ChooseColorTest, AddFillsTheCustomSlotsInTurn) {
  answer([&](HWND dlg) {
    clickPane(dlg, basicCell(1, 0));
    clickItem(dlg, kAddId);
    clickPane(dlg, basicCell(1, 2));
    clickItem(dlg, kAddId);
    // A custom cell clicked is the slot the next "Add" fills.
    clickPane(dlg, customCell(1, 7));
    clickPane(dlg, basicCell(1, 3));
    clickItem(dlg, kAddId);
    clickItem(dlg, IDCANCEL);
  });
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(custom[0], RGB(255, 0, 0));
  EXPECT_EQ(custom[1], RGB(255, 255, 0));
  EXPECT_EQ(custom[15], RGB(0, 255, 0));
  EXPECT_EQ(custom[2], 0u);
}

TEST_F(ChooseColorTest, ARecordWithoutCustomColoursFails) {
  cc.lpCustColors = nullptr;
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
  EXPECT_FALSE(ChooseColor(nullptr));
}

} // namespace
