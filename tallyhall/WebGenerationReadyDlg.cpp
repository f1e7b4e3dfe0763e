// WebGenerationReadyDialog and its registration.
#include "WebGenerationReadyDlg.h"

#include "GRRegTable.h"
#include "drovan/registration.h"

// Supplies the wording, size and type ID that turn the shared GenerationReadyDialog into the one
// shown before a web site is generated, and registers the class with the language runtime.
// Construction passes kTexts to the base class, which does the work common to both such dialogs.
// The type ID links the rest: the first registration phase fills it, the second describes the
// class under it, and create() puts it on each new object, so dialogs can be created only after
// that phase.
std::int16_t gTally_WebGenerationReadyDialogID = 0;

namespace {

// An aggregate filled by position: a text inserted or moved here without the same change in Texts
// would land on another control. The 9 is buttonWidth and the 20 cancelX, against 7 and 22 in the
// report dialog.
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
    : GenerationReadyDialog(parent, title, x, y, width, height, style, units, kTexts) {
  // Runs after the base constructor, so a dialog made visible at once already has its controls.
  if (visible)
    show();
}

WebGenerationReadyDialog *WebGenerationReadyDialog::create(cQelScreenWindow *parent) {
  // The 0 keeps the dialog hidden until its type ID is set; the caller then runs or shows it.
  auto *d =
      new WebGenerationReadyDialog(parent, "Web Site Ready to Generate", 4.88, 4.56, 30, 21.38, 0, 10, 4);
  d->SetTypeID(gTally_WebGenerationReadyDialogID);
  return d;
}

void WebGenerationReadyDialog::WebGenerationReadyDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("WebGenerationReadyDialog_Initialize", 1);
  // Starting from "cancelled" means that a dialog dismissed without its run button starts no
  // generation. A language override replaces this handler, this assignment included.
  myDidCancel = 1;
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = WebGenerationReadyDialog;

// Fields are published by their offset in the object, so a renamed or removed member has to be
// changed here too. The defaults for title, position and size repeat those of create().
const cQelTypeReg kTable[] = {
    beginClass("WebGenerationReadyDialog"),
    constructor("WebGenerationReadyDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog that starts the generation."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Web Site Ready to Generate", "4.88", "4.56", "30", "21.38", "4"),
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
    virtualMethod(kVoid, "WebGenerationReadyDialog_Initialize",
                  thunk<&D::WebGenerationReadyDialog_Initialize>()),
    virtualMethod(kVoid, "pb_run_Click", thunk<&D::pb_run_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("WebGenerationReadyDlg.h"),
    end(),
};

void phase1() { gTally_WebGenerationReadyDialogID = Qel_FindOrAddObjectType("WebGenerationReadyDialog", 1); }

void phase2() {
  // The size given is that of the whole derived class, so it follows when members are added.
  Qel_MakeID("WebGenerationReadyDialog", gTally_WebGenerationReadyDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog starting the generation of a web site", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant is what hands the three phase functions to the runtime.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
