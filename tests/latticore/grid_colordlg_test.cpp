// The colour dialog run modally from the language, the user's moves
// scripted on its controls: the bars' scales, live storing, OK and Cancel,
// and an untouched dialog keeping its colour.
#include <gtest/gtest.h>

#include <string>

#include "GRColor.h"
#include "GRColorDlg.h"
#include "grid_dialog_fixture.h"
#include "support/dialogscript.h"
#include "win32/winbutton.h"
#include "win32/windlg.h"
#include "winenv/wpushb.h"
#include "winenv/wradio.h"
#include "winenv/wscroll.h"
#include "winenv/wstatict.h"

namespace {

// cwWindowMessage codes.

// A language subclass overriding a handler and calling the compiled one.
const char *const kClasses = R"(
class cdMine : cvmColorDialog {
  string log;
  cdMine();
  void pb_help_Click();
};
cdMine::cdMine() : cvmColorDialog(NIL, "Mine") { log = ""; }
void cdMine::pb_help_Click() { log = sprintf("%shelp ", log); this.cvmColorDialog::pb_help_Click(); }
)";

// The script's steps run while doModal waits, so a test has to register them before it runs the
// dialog. The helpers fetch the current modal dialog on each call and are meant for use inside
// those steps.
class ColorDialog : public GridDialogTest {
protected:
  void SetUp() override { start(kClasses, ""); }
  // Opens the dialog on a copy of `color` (language text) and runs it;
  // answers what `after` prints.
  static std::string runDialog(const std::string &color, const std::string &after,
                               const std::string &prepare = "") {
    // The variables outlive the call, so a test can read cdCopy in a later run. The dialog is
    // destroyed before `after` runs: what is printed comes from the colour objects, and cdOrig
    // shows whether the edits stayed in the copy.
    return run("cvmColor cdOrig = " + color + "; cvmColor cdCopy = cdOrig.copyTo(NIL);\n" + prepare +

               "cvmColorDialog cdDlg = new cvmColorDialog(NIL); cdDlg.userDataSet(cdCopy); cdDlg.doModal();\n"
               "cdDlg.destroy();\n" +
               after);
  }
  static cvmColorDialog *dialog() { return modal<cvmColorDialog>(); }
  // The colour object the dialog is editing, read natively while the dialog is still open.
  static cvmColor *edited() { return static_cast<cvmColor *>(dialog()->uUserData().payloadPointer()); }
  // The bar and the notification carry the same position, so a handler finds the same value
  // whichever of the two it reads.
  static void scroll(cQelScrollBar *bar, std::int32_t position) {
    bar->valueSet(position);
    dialog()->handleChildNotify(bar, kQelScrollEvent, position, nullptr);
  }
  // Calls the dialog's handler directly, without mouse messages, and returns once the handler has
  // finished.
  static void click(cQelPushButton *button) {
    dialog()->handleChildNotify(button, kQelClickEvent, 0, nullptr);
  }
  static std::string text(cQelStaticText *label) { return label->label(); }
};

TEST_F(ColorDialog, TheControlsAreFieldsOfTheLanguageClass) {
  // Nothing is shown modally here and no colour is set, so these are the values the constructor
  // leaves.
  EXPECT_EQ(
      run("cvmColorDialog cdV = new cvmColorDialog(NIL);\n"
          "0 <: cdV.pb_ok.label() <: \"|\" <: cdV.ll_grayLevel.label() <: \"|\" <: cdV.sb_grayLevel.value()\n"
          "  <: \"|\" <: cdV.rb_colorName.value() <: \"|\" <: cdV.rbx_doHSV.isEnabled(); cdV.destroy();"),
      "OK|Gray level:|0|1|FALSE");
}

TEST_F(ColorDialog, AnUntouchedDialogKeepsItsColourOnOK) {
  // None of these values could be rebuilt from the controls: 0.85 lies between two positions of
  // the gray bar, and the second name is unknown. OK still marks the colour as changed, though
  // nothing was moved.
  struct Case {
    const char *color, *expected;
  } cases[] = {
      {"new cvmColor(\"Red\", \"gray\", 0.85)", "TRUE gray Red 0.85"},
      {"new cvmColor(\"no such colour\", \"name\", 0.1)", "TRUE name no such colour 0.1"},
      {"new cvmColor(\"blue\", \"designer\", 0.3, 85, 35, 0.3, 0.6, 0.9)", "TRUE designer blue 0.3"},
  };
  for (const Case &c : cases) {
    script({[] { click(dialog()->pb_ok); }});
    EXPECT_EQ(runDialog(c.color, "0 <: cdCopy.changedGet() <: \" \" <: cdCopy.modeGet() <: \" \" <: "
                                 "cdCopy.colorNameGet() <: \" \" <: cdCopy.grayLevelGet();"),
              c.expected)
        << c.color;
  }
  // cdCopy is still the designer colour of the last case. The red bar moves in steps of 0.5, so
  // storing its position again would have lost the 0.3.
  EXPECT_EQ(
      run("0 <: cdCopy.redLevelGet() <: \" \" <: cdCopy.greenLevelGet() <: \" \" <: cdCopy.blueLevelGet();"),
      "0.3 0.6 0.9");
}

// Position n stands for n/3. The level 0.85 opens at 2, as 0.85 * 3 = 2.55 is cut and not rounded,
// while the label shows the exact level.
TEST_F(ColorDialog, TheGrayBarHasFourPositions) {
  std::string opened, one, three, stored;
  script({[&] {
    cvmColorDialog *d = dialog();
    opened = std::to_string(d->sb_grayLevel->value()) + " " + text(d->ll_grayLevelVal);
    scroll(d->sb_grayLevel, 1);
    one = text(d->ll_grayLevelVal);
    scroll(d->sb_grayLevel, 3);
    three = text(d->ll_grayLevelVal);
    // Read before OK is clicked, to show that moving the bar stores the level at once.
    stored = std::to_string(edited()->myGrayLevel);
    // Back where it started, the bar still says what is stored.
    scroll(d->sb_grayLevel, 2);
    click(d->pb_ok);
  }});
  // Once moved, the bar decides: back at position 2 it stores 0.666667 and not the 0.85 it opened
  // with. The original keeps 0.85 because the dialog worked on a copy.
  EXPECT_EQ(
      runDialog(
          "new cvmColor(\"Red\", \"gray\", 0.85)",
          "0 <: cdCopy.changedGet() <: \" \" <: cdCopy.grayLevelGet() <: \" \" <: cdOrig.grayLevelGet();"),
      "TRUE 0.666667 0.85");
  EXPECT_EQ(stored, "1.000000");
  EXPECT_EQ(opened, "2 0.85");
  EXPECT_EQ(one, "0.333333");
  EXPECT_EQ(three, "1");
}

TEST_F(ColorDialog, DesignerBarsStoreLiveAndCancelOnlyMarksUnchanged) {
  std::string red, hsv, enabled;
  script({[&] {
    cvmColorDialog *d = dialog();
    red = std::to_string(d->sb_redLevel->value());
    // The gray of 0.5, 0.5, 0.5 has no hue and no saturation, and its value shows as 50 on a scale
    // of hundredths.
    hsv = std::to_string(d->sb_hsvHue->value()) + " " + std::to_string(d->sb_hsvSaturation->value()) + " " +
          std::to_string(d->sb_hsvVal->value());
    enabled = std::to_string(d->rb_gray->isEnabled() != 0) + std::to_string(d->rbx_doHSV->isEnabled() != 0);
    scroll(d->sb_redLevel, 2);
    click(d->pb_cancel);
  }});
  // Cancel does not restore the level: the red stored by the bar stays 1 in the copy. A caller has
  // to look at changedGet or hand in a copy, as here. The FALSE given to enable is what disables
  // the gray button, the "0" in "01".
  EXPECT_EQ(
      runDialog("new cvmColor(\"black\", \"designer\", 0.85, 85, 35, 0.5, 0.5, 0.5)",
                "0 <: cdCopy.changedGet() <: \" \" <: cdCopy.redLevelGet() <: \" \" <: cdOrig.redLevelGet();",
                "cdCopy.enable(TRUE, FALSE, TRUE);"),
      "FALSE 1 0.5");
  EXPECT_EQ(red, "1");
  EXPECT_EQ(hsv, "0 0 50");
  EXPECT_EQ(enabled, "01");
}

TEST_F(ColorDialog, ChoosingAWayShowsItsGroup) {
  std::string shown;
  script({[&] {
            cvmColorDialog *d = dialog();
            // A window counts as visible only if its parents are too, so this has to be asked
            // while the dialog is on screen.
            auto visible = [](cQelWindow *w) { return IsWindowVisible(w->toWindowHandle()) ? "1" : "0"; };
            auto groups = [&] {
              return std::string(visible(d->gb_colorName)) + visible(d->gb_gray) +
                     visible(d->gb_rgbDesignerColor) + visible(d->gb_hsvDesignerColor);
            };
            shown = groups();
            // The click goes to the radio button's own message handler, not straight to the dialog
            // as click() does, so the button takes part in the change.
            d->rb_gray->handleWIN32Message(BN_CLICKED, 0, 0);
            shown += " " + groups();
            d->rb_designerColor->handleWIN32Message(BN_CLICKED, 0, 0);
            shown += " " + groups();
            d->rb_hsv->handleWIN32Message(BN_CLICKED, 0, 0);
            shown += " " + groups();
          },
          [] {
            // A turn later, once the dialog has painted.
            expectPicture(dialog(), "color_dialog_hsv");
            click(dialog()->pb_ok);
          }});
  // RGB and HSV are two ways to enter one mode, "designer", which replaces the "name" the colour
  // came with. Switching between them leaves the red level at 1.
  EXPECT_EQ(runDialog("new cvmColor(\"red\", \"name\", 0.5, 85, 35, 1, 0.5, 0)",
                      "0 <: cdCopy.modeGet() <: \" \" <: cdCopy.redLevelGet();"),
            "designer 1");
  // One digit per group, in the order name, gray, RGB, HSV: after each choice exactly one group
  // shows.
  EXPECT_EQ(shown, "1000 0100 0010 0001");
}

TEST_F(ColorDialog, HelpIsALanguageOverridableHandlerAndLeavesTheDialogOpen) {
  std::string note, open;
  // The alert waits in a loop of its own inside this click, so the next step runs before the click
  // returns. The script advances its counter before calling a step, which lets the steps nest this
  // way.
  script({[] { click(dialog()->pb_help); },
          [&] {
            HWND alert = wintest::topDialog();
            ASSERT_NE(alert, nullptr);
            char text[128];
            GetDlgItemText(alert, 801, text, sizeof text);
            note = text;
            // Posted, so that this step ends before the alert handles it and closes.
            PostMessage(alert, WM_COMMAND, IDOK, 0);
          },
          [&] {
            // The dialog must still be the modal one and not be marked as done after the alert has
            // gone.
            open = std::to_string(dialog() != nullptr && !dialog()->myModalDone);
            click(dialog()->pb_cancel);
          }});
  // The log shows that the override ran, once, and the alert's text that it reached the compiled
  // handler through its call to the base class.
  EXPECT_EQ(run("cdMine cdM = new cdMine(); cdM.userDataSet(new cvmColor()); cdM.doModal(); cdM.destroy();\n"
                "0 <: cdM.log;"),
            "help ");
  EXPECT_EQ(note, "Help is Currently Not Installed. Please try again later. ");
  EXPECT_EQ(open, "1");
}

TEST_F(ColorDialog, WithoutAColourAsItsUserDataTheDialogSaysSo) {
  // With an empty script, a modal loop that starts waiting is reported as a failure, so the error
  // has to come before the dialog waits.
  script({});
  EXPECT_EQ(run("cvmColorDialog cdBad = new cvmColorDialog(NIL); cdBad.userDataSet(5); cdBad.doModal();"),
            "error: The color dialog needs a cvmColor as its user data");
  // Shown before it has one, it paints without a sample.
  EXPECT_EQ(run("cvmColorDialog cdShown = new cvmColorDialog(NIL, \"Shown\", 1, 1, 30.5, 22.94, TRUE);"), "");
  harness_.runUntilIdle();
  // Calls the sample's update handler directly as well, still without a colour; an empty answer
  // means no error was raised.
  EXPECT_EQ(run("cdShown.da_test_Update(NIL); cdShown.destroy();"), "");
}

} // namespace
