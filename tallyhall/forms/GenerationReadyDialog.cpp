// GenerationReadyDialog: the controls and handlers of the ready dialogs.
#include "forms/GenerationReadyDialog.h"

#include "drovan/controls.h"

namespace {
// Lays out a form with a test-run checkbox, explanatory lines and two buttons, and records which
// button ended it. Texts supplies the wording, the button width and the position of Cancel, while
// a derived class supplies initialize. The caller reads didCancel and doTestRun once the dialog
// has ended.
constexpr std::int32_t kBold = 1;
} // namespace

GenerationReadyDialog::GenerationReadyDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units, const Texts &texts)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  lbl_title = Grd_StaticText(this, texts.title, {0, 0.62, 30, 2.25}, 1, 1);
  lbl_title->controlFontSet("helvetica", 14, kBold);
  grp_testRun = Grd_GroupBox(this, {0.5, 3.19, 29, 9.12}, 1);
  cb_doTestRun = Tally_CheckBox(grp_testRun, texts.testRun, {0.75, 0.5, 27.5, 1.4}, 0);
  // Only the fifth line differs between the dialogs; the order matches the labels in lines below.
  const char *explanation[] = {
      "If you do a test run, only one page will be generated.  You can check this",
      "page, to verify that the included fields, image sizes, etc., are what you want.",
      "After looking at the test output, you will be given the opportunity to",
      "either proceed to a full run, or to re-enter the wizard to adjust your choices.",
      texts.testRun5,
  };
  cQelStaticText **lines[] = {&lbl_testRun1, &lbl_testRun2, &lbl_testRun3, &lbl_testRun4, &lbl_testRun5};
  // The longest lines fill the box in a slightly smaller face; in the
  // dialog's own they would be cut.
  for (int i = 0; i < 5; ++i) {
    *lines[i] = Grd_StaticText(grp_testRun, explanation[i], {0.75, 2.4 + 1.3 * i, 27.5, 1.2}, 1, 0);
    (*lines[i])->controlFontSet("helvetica", 9, 0);
  }
  lbl_info1 = Grd_StaticText(this, "Note:", {0.75, 13.12, 3.5, 1.2}, 1, 0);
  lbl_info1->controlFontSet("helvetica", 10, kBold);
  lbl_info2 = Grd_StaticText(this, texts.info2, {4.25, 13.12, 25.5, 1.2}, 1, 0);
  lbl_info3 = Grd_StaticText(this, texts.info3, {0.75, 14.42, 29, 1.2}, 1, 0);
  lbl_info4 = Grd_StaticText(this, texts.info4, {0.75, 15.72, 29, 1.2}, 1, 0);
  for (cQelStaticText *info : {lbl_info2, lbl_info3, lbl_info4})
    info->controlFontSet("helvetica", 9, 0);
  sep1 = Grd_Separator(this, {0, 17.62, 30, 0.3});
  pb_run = Grd_PushButton(this, texts.run, {1, 18.69, texts.buttonWidth, 1.62});
  pb_run->defaultSet(1);
  pb_cancel = Grd_PushButton(this, "Cancel", {texts.cancelX, 18.69, texts.buttonWidth, 1.62});
  if (visible)
    show();
}

// The init event goes to the derived class's initialize, while both clicks are handled here.
bool GenerationReadyDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (message == kQelDialogInitEvent && source == this)
    return initialize(), true;
  if (message != kQelClickEvent)
    return false;
  if (source == pb_run)
    return pb_run_Click(kTallyVirtual), true;
  if (source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual), true;
  return false;
}

// Stays 0 unless Run was clicked with the box checked, so a box checked before Cancel does not
// count.
std::int32_t GenerationReadyDialog::doTestRun(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("doTestRun", 1);
  return myDoTestRun;
}

// Starts at 1, so a dialog that ends without a click on Run counts as cancelled.
std::int32_t GenerationReadyDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

void GenerationReadyDialog::pb_run_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_run_Click", 1);
  // The answers are stored before finish(), so they are in place when the dialog ends.
  myDoTestRun = cb_doTestRun->value() ? 1 : 0;
  myDidCancel = 0;
  finish();
}

// Sets nothing, because the initial values already say cancelled and no test run.
void GenerationReadyDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  finish();
}
