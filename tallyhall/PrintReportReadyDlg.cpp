// ReportReadyDialog and its registration.
#include "PrintReportReadyDlg.h"

#include "GRRegTable.h"
#include "drovan/registration.h"

// Supplies the wording, size and type ID that turn the shared GenerationReadyDialog into the one
// shown before a printed report, and registers the class with the language runtime. The base class
// builds the controls from kTexts. The three registration phases run on the type ID: the first
// obtains it, the second describes the class under it, and the third hands over the member table.
// create() stamps the same ID on each dialog, so it needs the first phase to have run.
std::int16_t gTally_ReportReadyDialogID = 0;

namespace {

// The values are matched to Texts by position, so their order must follow that struct; the closing
// 7 is buttonWidth and 22 is cancelX.
const GenerationReadyDialog::Texts kTexts = {
    "The report is ready to be generated.",
    "Test run: Generate just the first page of the report",
    "Note: Test runs also omit the cover sheet and any index sheets.",
    "Depending upon the length of your report, it may take a while to",
    "produce the entire report (particularly if images are included).",
    "An information window will show you the progress of the report generation.",
    "Generate Report",
    7,
    22,
};

} // namespace

ReportReadyDialog::ReportReadyDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : GenerationReadyDialog(parent, title, x, y, width, height, style, units, kTexts) {
  // The base constructor takes no visible flag, so showing waits until it has built the controls.
  if (visible)
    show();
}

ReportReadyDialog *ReportReadyDialog::create(cQelScreenWindow *parent) {
  // Built hidden (visible 0), so that the type ID is set before the caller shows the dialog.
  auto *d =
      new ReportReadyDialog(parent, "Printed Report Ready to Generate", 4.88, 4.56, 30, 21.38, 0, 10, 4);
  d->SetTypeID(gTally_ReportReadyDialogID);
  return d;
}

void ReportReadyDialog::ReportReadyDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ReportReadyDialog_Initialize", 1);
  // The dialog counts as cancelled until something clears the flag, so closing it by other means
  // than the run button reads as a cancel. When a language override exists, the call-up above
  // returns first and this line is skipped.
  myDidCancel = 1;
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = ReportReadyDialog;

// Each parm row belongs to the constructor or method row before it. The position and size defaults
// repeat the numbers in create(), so a change belongs in both places.
const cQelTypeReg kTable[] = {
    beginClass("ReportReadyDialog"),
    constructor("ReportReadyDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog that starts the generation."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Printed Report Ready to Generate", "4.88", "4.56", "30", "21.38", "4"),
    field("cwStaticText", "lbl_title", offsetOf(&D::lbl_title)),
    field("cwGroupBox", "grp_testRun", offsetOf(&D::grp_testRun)),
    field("cwCheckBox", "cb_doTestRun", offsetOf(&D::cb_doTestRun)),
    field("cwStaticText", "lbl_testRun1", offsetOf(&D::lbl_testRun1)),
    field("cwStaticText", "lbl_testRun2", offsetOf(&D::lbl_testRun2)),
    field("cwStaticText", "lbl_testRun3", offsetOf(&D::lbl_testRun3)),
    field("cwStaticText", "lbl_testRun4", offsetOf(&D::lbl_testRun4)),
    field("cwStaticText", "lbl_testRun5", offsetOf(&D::lbl_testRun5)),
    field("cwStaticText", "lbl_info1", offsetOf(&D::lbl_info1)),
    field("cwStaticText", "lbl_info2", offsetOf(&D::lbl_info2)),
    field("cwStaticText", "lbl_info3", offsetOf(&D::lbl_info3)),
    field("cwStaticText", "lbl_info4", offsetOf(&D::lbl_info4)),
    field("cwSeparator", "sep1", offsetOf(&D::sep1)),
    field("cwPushButton", "pb_run", offsetOf(&D::pb_run)),
    field("cwPushButton", "pb_cancel", offsetOf(&D::pb_cancel)),
    protectedField(kLong, "myDoTestRun", offsetOf(&D::myDoTestRun)),
    protectedField(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kLong, "doTestRun", thunk<&D::doTestRun>(), "1 when a test run was chosen."),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "1 unless the run button ended the dialog."),
    virtualMethod(kVoid, "ReportReadyDialog_Initialize", thunk<&D::ReportReadyDialog_Initialize>()),
    virtualMethod(kVoid, "pb_run_Click", thunk<&D::pb_run_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("PrintReportReadyDlg.h"),
    end(),
};

void phase1() { gTally_ReportReadyDialogID = Qel_FindOrAddObjectType("ReportReadyDialog", 1); }

void phase2() {
  Qel_MakeID("ReportReadyDialog", gTally_ReportReadyDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog starting a printed report", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The static's initialiser hands over the three phases, so no other code has to call them by name.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
