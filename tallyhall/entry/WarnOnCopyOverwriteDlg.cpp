// WarnOnCopyOverwrite.
#include "entry/WarnOnCopyOverwriteDlg.h"

#include "GRRegTable.h"
#include "drovan/registration.h"

// Asks whether a paste may overwrite existing data and holds the answer for the opener.
// dispatchEvent turns button clicks and a close by the frame into calls of the two click handlers,
// which store the choice in m_didCancel and then call finish. The opener reads didCancel and
// noFurtherWarnings from the same object, so it must still exist then. At start-up, three
// registration phases obtain the type ID that create needs and describe the class to the library.
std::int16_t gTally_WarnOnCopyOverwriteID = 0;

// The base class gets 0 for visible whatever the caller asked, so the window is not shown before
// its controls exist; show comes last.
WarnOnCopyOverwrite::WarnOnCopyOverwrite(cQelScreenWindow *parent, const char *title, double x, double y,
                                         double width, double height, std::int32_t visible,
                                         std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  // One sentence runs over two labels. The first starts at 5.44 to clear "Warning:", which ends at
  // 1.12 + 4.06 = 5.18 on the same row.
  lbl_heading1 = Grd_StaticText(this, "Some of the values to be pasted will overwrite data in non-blank",
                                {5.44, 1.25, 22.81, 1}, 1, 0);
  lbl_heading2 = Grd_StaticText(this, "fields in the current record.  Proceed with the paste operation?",
                                {1.12, 2.56, 22.44, 1}, 1, 0);
  lbl_warning = Grd_StaticText(this, "Warning:", {1.12, 1.25, 4.06, 1}, 1, 0);
  lbl_warning->controlFontSet("helvetica", 10, 1);
  cb_noMoreWarnings = Tally_CheckBox(this, "Do not give this warning again", {1.62, 4.69, 12.38, 1.5}, 0);
  pb_proceed = Grd_PushButton(this, "Proceed", {1.5, 7.19, 5, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {23.25, 7.19, 5, 1.62});
  if (visible)
    show();
}

WarnOnCopyOverwrite *WarnOnCopyOverwrite::create(cQelScreenWindow *parent, const char *title, double x,
                                                 double y, double width, double height, std::int32_t visible,
                                                 std::int32_t style, std::int32_t units) {
  // The constructor gets 0 for visible here too, so the dialog is shown once, by the call below,
  // when the instance is complete.
  auto *d = Qel_CreateInstance<WarnOnCopyOverwrite>(gTally_WarnOnCopyOverwriteID, parent, title, x, y, width,
                                                    height, 0, style, units);
  if (visible)
    d->show();
  return d;
}

// True means the event was dealt with here; any other source or message gives false.
bool WarnOnCopyOverwrite::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (message == kQelClickEvent && source == pb_proceed)
    return pb_proceed_Click(V), true;
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(V), true;
  // Closing by the frame is a Cancel: nothing is pasted.
  if (message == kQelCloseEvent && source == this)
    return pb_cancel_Click(V), true;
  return false;
}

std::int32_t WarnOnCopyOverwrite::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  // Until one of the handlers has run this is 0, the same answer as after Proceed.
  return m_didCancel;
}

std::int32_t WarnOnCopyOverwrite::noFurtherWarnings(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("noFurtherWarnings", 1);
  // Read from the box itself, so a tick counts after Cancel as well as after Proceed.
  return cb_noMoreWarnings->value() ? 1 : 0;
}

void WarnOnCopyOverwrite::pb_proceed_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_proceed_Click", 1);
  // The answer is stored before finish, so that it is in place when the dialog ends.
  m_didCancel = 0;
  finish();
}

void WarnOnCopyOverwrite::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

namespace {

using namespace dvreg;
using D = WarnOnCopyOverwrite;

// Fields are registered by their offset and methods by a thunk, so a member renamed or retyped in
// the class must be changed here too.
const cQelTypeReg kTable[] = {
    beginClass("WarnOnCopyOverwrite"),
    constructor("WarnOnCopyOverwrite", entry(&Grd_DialogInit<D>), "Create the warning before a paste."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Overwriting existing data", "0", "0", "29.75", "10.25", "4"),
    field(kQelIDStaticText, "lbl_heading1", offsetOf(&D::lbl_heading1)),
    field(kQelIDStaticText, "lbl_heading2", offsetOf(&D::lbl_heading2)),
    field(kQelIDStaticText, "lbl_warning", offsetOf(&D::lbl_warning)),
    field(kQelIDCheckBox, "cb_noMoreWarnings", offsetOf(&D::cb_noMoreWarnings)),
    field(kQelIDPushButton, "pb_proceed", offsetOf(&D::pb_proceed)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kLong, "m_didCancel", offsetOf(&D::m_didCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "The paste was declined."),
    virtualMethod(kLong, "noFurtherWarnings", thunk<&D::noFurtherWarnings>(), "No more warnings wanted."),
    virtualMethod(kVoid, "pb_proceed_Click", thunk<&D::pb_proceed_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("WarnOnCopyOverwriteDlg.h"),
    end(),
};

void phase1() { gTally_WarnOnCopyOverwriteID = Qel_FindOrAddObjectType("WarnOnCopyOverwrite", 1); }

void phase2() {
  // Uses the ID that phase1 stored, so the phases must run in this order.
  Qel_MakeID("WarnOnCopyOverwrite", gTally_WarnOnCopyOverwriteID, kQelIDDialogWindow, sizeof(D),
             "Warning before pasting the model record", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The constant exists for its initializer, which registers the phases during static
// initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
