// ReportReadyDialog and its registration.
#include "print/PrintReportReadyDlg.h"

#include "GRRegTable.h"
#include "drovan/registration.h"

// Supplies the texts, title and class ID of the dialog shown just before a printed report, and
// registers the class with the language. Everything else comes from GenerationReadyDialog, which
// gets the texts through the constructor and the title and ID through createReady.
std::int16_t gTally_ReportReadyDialogID = 0;

namespace {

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
    : GenerationReadyDialog(parent, title, x, y, width, height, visible, style, units, kTexts) {}

ReportReadyDialog *ReportReadyDialog::create(cQelScreenWindow *parent) {
  // The title is repeated as the default in the registration table below, so change both together.
  return createReady<ReportReadyDialog>(parent, "Printed Report Ready to Generate",
                                        gTally_ReportReadyDialogID);
}

void ReportReadyDialog::ReportReadyDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ReportReadyDialog_Initialize", 1);
  // Set before the user answers, so that a dialog closed without an answer still reads as
  // cancelled.
  myDidCancel = 1;
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = ReportReadyDialog;

// The parm rows describe the constructor above them, so they must stay right after it.
const cQelTypeReg kTable[] = {
    beginClass("ReportReadyDialog"),
    constructor("ReportReadyDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog that starts the generation."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Printed Report Ready to Generate", "4.88", "4.56", "30", "21.38", "4"),
    TALLY_READY_FIELDS(D),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    TALLY_READY_ANSWERS(D),
    virtualMethod(kVoid, "ReportReadyDialog_Initialize", thunk<&D::ReportReadyDialog_Initialize>()),
    TALLY_READY_CLICKS(D),
    endClass("PrintReportReadyDlg.h"),
    end(),
};

void phase1() { gTally_ReportReadyDialogID = Qel_FindOrAddObjectType("ReportReadyDialog", 1); }

// Uses the ID that phase1 assigns, so it has to run later.
void phase2() {
  Qel_MakeID("ReportReadyDialog", gTally_ReportReadyDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog starting a printed report", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Never read: its initialiser hands the three phases over as the program loads.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
