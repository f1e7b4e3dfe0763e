// WebGenerationReadyDialog and its registration.
#include "web/WebGenerationReadyDlg.h"

#include "GRRegTable.h"
#include "drovan/registration.h"

// Supplies the web-site wording and the type registration for a dialog whose behaviour comes from
// GenerationReadyDialog. Static initialisation hands three phase functions to the Qel registry.
// The first stores the type ID here, and the second and create() both read it, so it stays 0 until
// that phase has run.
std::int16_t gTally_WebGenerationReadyDialogID = 0;

namespace {

// Filled by position, so the order must match the members of Texts. The fourth and fifth strings
// are one sentence split in two and must be changed together.
const GenerationReadyDialog::Texts kTexts = {
    "The web site is ready to be generated.",
    "Test run: Generate just the first web page.",
    "Note: Test runs also omit the generation of an index page.",
    "Depending upon the size of your collection, it may take a while to",
    "produce the entire web site (particularly if images are included).",
    "An information window will show you the progress of the web site generation.",
    "Generate Web Site",
    9,
    20,
};

} // namespace

WebGenerationReadyDialog::WebGenerationReadyDialog(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units)
    : GenerationReadyDialog(parent, title, x, y, width, height, visible, style, units, kTexts) {}

WebGenerationReadyDialog *WebGenerationReadyDialog::create(cQelScreenWindow *parent) {
  // The ID is read at the time of the call; before phase1 has run, this would pass 0.
  return createReady<WebGenerationReadyDialog>(parent, "Web Site Ready to Generate",
                                               gTally_WebGenerationReadyDialogID);
}

void WebGenerationReadyDialog::WebGenerationReadyDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("WebGenerationReadyDialog_Initialize", 1);
  // The answer starts as cancelled, so a dialog that ends with the flag untouched counts as a
  // cancel.
  myDidCancel = 1;
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = WebGenerationReadyDialog;

// The title default here repeats the one in create(); change both together.
const cQelTypeReg kTable[] = {
    beginClass("WebGenerationReadyDialog"),
    constructor("WebGenerationReadyDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog that starts the generation."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Web Site Ready to Generate", "4.88", "4.56", "30", "21.38", "4"),
    TALLY_READY_FIELDS(D),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    TALLY_READY_ANSWERS(D),
    virtualMethod(kVoid, "WebGenerationReadyDialog_Initialize",
                  thunk<&D::WebGenerationReadyDialog_Initialize>()),
    TALLY_READY_CLICKS(D),
    endClass("WebGenerationReadyDlg.h"),
    end(),
};

void phase1() { gTally_WebGenerationReadyDialogID = Qel_FindOrAddObjectType("WebGenerationReadyDialog", 1); }

void phase2() {
  // sizeof(D) keeps the registered size in step when members are added.
  Qel_MakeID("WebGenerationReadyDialog", gTally_WebGenerationReadyDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog starting the generation of a web site", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The initialiser is here for its call; nothing in this file reads the value.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
