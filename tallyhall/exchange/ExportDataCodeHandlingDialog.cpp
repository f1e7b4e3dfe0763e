// The formatting-code dialog of the exports and its registration.
#include "exchange/ExportDataCodeHandlingDialog.h"

#include "GR/GRDlgCtl.h"
#include "GR/GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"

namespace {

// Builds a modal two-way choice and hands the answer back through ret_val. The constructor lays
// out the controls, handleMessage routes clicks on the two buttons, and each click method stores
// its answer and then ends the modal state, after which a caller reads getRetVal. The rest
// describes the class to the type registry in three phases: the name gets an ID, the ID gets a
// size and a base class, and the table adds fields and methods. The phases are handed over by a
// static initializer.
constexpr std::int32_t kStyleBold = 1;

std::int16_t gExportDataCodeHandlingDialogID = 0;

} // namespace

// The base window gets 0 in the place of visible; show() comes last, so the window does not appear
// before its controls exist.
ExportDataCodeHandlingDialog::ExportDataCodeHandlingDialog(cQelScreenWindow *parent, const char *title,
                                                           double x, double y, double width, double height,
                                                           std::int32_t visible, std::int32_t style,
                                                           std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  lbl_title = Grd_StaticText(this, "Export Data - Omit or Retain Formatting Codes", {1, 0.6, 38, 1.6}, 1, 1);
  lbl_title->controlFontSet("helvetica", 14, kStyleBold);
  lbl_explanation1 = Grd_StaticText(this,
                                    "The codes used to mark up text to indicate formatting (italics, bold, "
                                    "underlining, hyperlinks, etc.) are",
                                    {1, 2.6, 38, 1.2}, 1, 0);
  lbl_explanation2 = Grd_StaticText(
      this, "normally removed in the exported data.  However, if you plan to subsequently re-import the data",
      {1, 3.8, 38, 1.2}, 1, 0);
  lbl_explanation3 = Grd_StaticText(
      this, "into a collection database, you may wish to retain the formatting codes in the exported data.",
      {1, 5.0, 38, 1.2}, 1, 0);
  // The radio buttons are children of rbox, so their coordinates count from its corner, not from
  // the window's.
  rbox = Grd_RadioBox(this, {5, 6.8, 30, 4.2}, 1, 1);
  rb_omit = Grd_RadioButton(rbox, "Omit formatting codes from the exported data", {0.5, 0.5, 28, 1.5}, 1);
  rb_retain = Grd_RadioButton(rbox, "Retain formatting codes in the exported data", {0.5, 2.2, 28, 1.5}, 0);
  sep1 = Grd_Separator(this, {1, 11.8, 38, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {11, 12.8, 8, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel", {21, 12.8, 8, 1.8});
  // With rb_omit preselected, accepting the default button untouched answers false, so the codes
  // are omitted.
  pb_ok->defaultSet(1);
  if (visible)
    show();
}

void ExportDataCodeHandlingDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                                 std::int32_t param1, Any param2) {
  // Static, so one key serves all instances; it goes in by address so that the helper can keep a
  // value there between messages.
  static std::int32_t key = -1;
  // The language is offered the message first; once it has taken it, neither the click methods nor
  // the base class see it.
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  // Clicks on the two buttons have returned by now, so the base class gets the remaining messages,
  // with flag replaced by 0.
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

Any ExportDataCodeHandlingDialog::getRetVal(std::int32_t dispatch) {
  TALLY_CALLUP_ANY("getRetVal", 1);
  return ret_val;
}

void ExportDataCodeHandlingDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // Asking rb_retain is enough, since the box holds just two choices. The value is boxed as a
  // Boolean, which keeps a false answer distinct from the NIL of a cancelled dialog.
  ret_val = Qel_EnumToAnyVar(Grd_Value(rb_retain) ? 1 : 0, gQel_BooleanID);
  endModal();
}

void ExportDataCodeHandlingDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  // A default Any is NIL; assigning it also wipes an answer left from an earlier run of the same
  // object.
  ret_val = Any();
  endModal();
}

namespace {

using namespace dvreg;
using D = ExportDataCodeHandlingDialog;

// The order of entries matters: a parm entry belongs to the constructor or method before it. A
// member that is renamed or removed must change here too, as the language reaches it through its
// name and offset.
const cQelTypeReg kDialogTable[] = {
    beginClass("ExportDataCodeHandlingDialog"),
    constructor("ExportDataCodeHandlingDialog", entry(&Grd_DialogInit<ExportDataCodeHandlingDialog>),
                "Create the formatting-code dialog of the exports"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Export Data - Formatting Codes", "3.31", "6.19", "40", "16.12", "4"),
    field(kQelIDStaticText, "lbl_title", offsetOf(&D::lbl_title)),
    field(kQelIDStaticText, "lbl_explanation1", offsetOf(&D::lbl_explanation1)),
    field(kQelIDStaticText, "lbl_explanation2", offsetOf(&D::lbl_explanation2)),
    field(kQelIDStaticText, "lbl_explanation3", offsetOf(&D::lbl_explanation3)),
    field(kQelIDRadioBox, "rbox", offsetOf(&D::rbox)),
    field(kQelIDRadioButton, "rb_omit", offsetOf(&D::rb_omit)),
    field(kQelIDRadioButton, "rb_retain", offsetOf(&D::rb_retain)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kAny, "ret_val", offsetOf(&D::ret_val)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<ExportDataCodeHandlingDialog>),
    virtualMethod(kAny, "getRetVal", thunk<&D::getRetVal>(), "Return the answer, NIL when cancelled"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    endClass("ExportDataCodeHandlingDialog.h"),
    end(),
};

void phase1() {
  gExportDataCodeHandlingDialogID = Qel_FindOrAddObjectType("ExportDataCodeHandlingDialog", 1);
}

void phase2() {
  // Needs the ID that phase1 stored, so the phases must keep their order.
  Qel_MakeID("ExportDataCodeHandlingDialog", gExportDataCodeHandlingDialogID, kQelIDDialogWindow, sizeof(D),
             "Formatting-code dialog of the exports", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// The variable matters for its initializer alone, which registers the phases during static
// initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
