// The screen's colour chooser: the levels it answers, Cancel, OK on the
// unchanged initial colour, the custom colours kept from one call to the
// next, the application made insensitive around the dialog, and how the
// dialog looks.
#include "dialog_fixture.h"

#include "wdev/wscreen.h"

using namespace winenvtest;

namespace {

constexpr int kPaneId = 0x02C6;
constexpr int kAddId = 0x02C8;

// Centres of cells of the dialog's colour pane.
POINT basicCell(int row, int col) { return {10 + col * 24 + 12, 26 + row * 20 + 10}; }
POINT customCell(int row, int col) { return {10 + col * 24 + 12, 170 + row * 20 + 10}; }

class PickColorTest : public DialogTest {
protected:
  void clickPane(HWND dlg, POINT at) { harness.click(GetDlgItem(dlg, kPaneId), at.x, at.y); }
  // Picks with `step` as the user, over `window`; red, green, blue in and out.
  std::int32_t pick(cQelScreenWindow *window, double rgb[3], std::int32_t useInitial,
                    std::function<void(HWND)> step) {
    answer([&, step](HWND dlg) {
      ASSERT_NE(dlg, nullptr);
      step(dlg);
    });
    return Qel_CurrentScreen()->PickColor(window, "", "", &rgb[0], &rgb[1], &rgb[2], useInitial);
  }
};

TEST_F(PickColorTest, OkAnswersTheChosenLevels) {
  double rgb[3] = {0.2, 0.2, 0.2};
  EXPECT_NE(pick(app, rgb, 0,
                 [&](HWND dlg) {
                   clickPane(dlg, basicCell(1, 1)); // orange
                   clickItem(dlg, IDOK);
                 }),
            0);
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  EXPECT_DOUBLE_EQ(rgb[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(rgb[2], 0.0);
}

TEST_F(PickColorTest, CancelAndTheUnchangedInitialColourAnswerZero) {
  struct Case {
    double in[3];
    std::int32_t useInitial;
    bool pickRed; // else the user keeps the colour shown
    int button;
    std::int32_t expectNonZero;
  };
  const Case cases[] = {
      {{0.3, 0.4, 0.5}, 1, true, IDCANCEL, 0},
      {{0.3, 0.4, 0.5}, 1, false, IDOK, 0}, // OK on the initial colour
      {{1.0, 0.0, 0.0}, 1, true, IDOK, 0},  // red picked, but red it was
      {{1.5, -0.2, 0.0}, 1, true, IDOK, 0}, // levels outside 0 to 1 are red too
      {{0.0, 0.0, 0.0}, 0, false, IDOK, 1}, // without the flag black is a choice
      {{0.3, 0.4, 0.5}, 1, true, IDOK, 1},
  };
  for (const Case &c : cases) {
    double rgb[3] = {c.in[0], c.in[1], c.in[2]};
    std::int32_t answer = pick(app, rgb, c.useInitial, [&](HWND dlg) {
      if (c.pickRed)
        clickPane(dlg, basicCell(1, 0));
      clickItem(dlg, c.button);
    });
    EXPECT_EQ(answer != 0, c.expectNonZero != 0) << c.in[0] << " " << c.button;
    if (!answer) {
      EXPECT_EQ(rgb[0], c.in[0]) << "levels untouched";
      EXPECT_EQ(rgb[2], c.in[2]);
    }
  }
}

TEST_F(PickColorTest, CustomColoursLastFromOneCallToTheNext) {
  double rgb[3] = {0.3, 0.6, 0.9};
  // The first call adds light red to the eighth custom slot and is
  // cancelled; the second picks that slot.
  pick(app, rgb, 1, [&](HWND dlg) {
    clickPane(dlg, customCell(0, 7));
    clickPane(dlg, basicCell(0, 0));
    clickItem(dlg, kAddId); // adds the light red just picked
    clickItem(dlg, IDCANCEL);
  });
  std::int32_t answer = pick(app, rgb, 1, [&](HWND dlg) {
    clickPane(dlg, customCell(0, 7));
    clickItem(dlg, IDOK);
  });
  EXPECT_NE(answer, 0);
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  EXPECT_DOUBLE_EQ(rgb[1], 140 / 255.0);
  EXPECT_DOUBLE_EQ(rgb[2], 140 / 255.0);
  // Black again in that slot, for the picture of the dialog.
  pick(app, rgb, 1, [&](HWND dlg) {
    clickPane(dlg, customCell(0, 7));
    clickPane(dlg, basicCell(5, 0));
    clickItem(dlg, kAddId);
    clickItem(dlg, IDCANCEL);
  });
}

TEST_F(PickColorTest, TheApplicationIsInsensitiveWhileTheDialogShows) {
  auto *window = new LoggingWindow(app, 20, 20, 200, 100);
  auto *other = new LoggingWindow(app, 60, 60, 200, 100);
  app->sensitiveSet();
  harness.runUntilIdle();
  std::int32_t appSensitive = -1, windowSensitive = -1, otherSensitive = -1;
  HWND owner = nullptr;
  double rgb[3] = {0, 0, 0};
  pick(window, rgb, 0, [&](HWND dlg) {
    appSensitive = app->isSensitive();
    windowSensitive = window->mySensitive;
    otherSensitive = other->mySensitive;
    owner = GetWindow(dlg, GW_OWNER);
    clickItem(dlg, IDCANCEL);
  });
  EXPECT_EQ(appSensitive, 0);
  EXPECT_EQ(otherSensitive, 0);
  EXPECT_EQ(windowSensitive, 1) << "the window the dialog is for stays sensitive";
  EXPECT_EQ(owner, window->toShellWindowHandle());
  EXPECT_EQ(app->isSensitive(), 1);
  EXPECT_EQ(other->mySensitive, 1);
  EXPECT_TRUE(IsWindowEnabled(app->toShellWindowHandle()));
  EXPECT_TRUE(IsWindowEnabled(window->toShellWindowHandle()));
}

TEST_F(PickColorTest, WithoutAWindowTheApplicationOwnsTheDialog) {
  HWND owner = nullptr;
  double rgb[3] = {0, 0, 0};
  pick(nullptr, rgb, 0, [&](HWND dlg) {
    owner = GetWindow(dlg, GW_OWNER);
    clickItem(dlg, IDCANCEL);
  });
  EXPECT_EQ(owner, app->toShellWindowHandle());
}

TEST_F(PickColorTest, LooksAsDrawn) {
  double rgb[3] = {0.0, 0.5, 1.0};
  pick(app, rgb, 1, [&](HWND dlg) {
    harness.runUntilIdle();
    matchesGolden(dlg, "pickcolor");
    clickItem(dlg, IDCANCEL);
  });
}

} // namespace
