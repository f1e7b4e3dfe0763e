// The further-change dialog and its registration.
#include "exchange/FurtherChangeQueryDialog.h"

#include <string>

#include "GR/GRDlgCtl.h"
#include "GR/GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"

namespace {

// Shows what can still be changed in a new collection and records which of two buttons was
// clicked. The constructor builds the labels from a fixed list, handleMessage routes the clicks,
// and each click method sets myDidCancel before it ends the modal state. A caller makes the hidden
// window with create, runs it and then asks didCancel. The class ID below is filled by phase1 and
// used both by create and by the registration at the end.
std::int16_t gFurtherChangeQueryDialogID = 0;

// The Windows-1252 right-pointing double angle quotation mark.
const std::string kBullet = "\xBB ";

// The constructor pairs these six texts with label4 to label9 by position, so a new entry also
// needs a label member, a larger loop bound and room above label10.
const char *const kItems[] = {
    "Add additional fields",
    "Modify fields (names or data types)",
    "Delete fields that are not needed",
    "Specify default units for currency and dimension fields",
    "Rename the ID # field",
    "Specify a directory to use as the collection's Image Directory",
};

} // namespace

// The base window gets 0 in the place of visible, and show() waits until the controls are there.
FurtherChangeQueryDialog::FurtherChangeQueryDialog(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(this, "Collection successfully created", {1, 0.6, 28, 1.6}, 1, 1);
  label1->controlFontSet("helvetica", 14, 0);
  label2 = Grd_StaticText(this, "Do you want to make further modifications to the collection at this time?",
                          {1, 2.6, 28, 1.2}, 1, 0);
  label3 = Grd_StaticText(this, "These modifications can include:", {1, 4.0, 28, 1.2}, 1, 0);
  // Addresses of the members, so that the loop can assign each label; kItems[0] goes to label4 and
  // kItems[5] to label9.
  cQelStaticText **items[] = {&label4, &label5, &label6, &label7, &label8, &label9};
  // Rows are 1.2 apart: the first starts at 5.3 and the last at 5.3 + 1.2 * 5 = 11.3, ending at
  // 12.5, just above label10 at 12.9. The joined string is a temporary that lives until the end of
  // the statement.
  for (int i = 0; i < 6; ++i)
    *items[i] = Grd_StaticText(this, (kBullet + kItems[i]).c_str(), {2.5, 5.3 + 1.2 * i, 26.5, 1.2}, 1, 0);
  label10 = Grd_StaticText(this, "You can make modifications now to your collection. You can also make",
                           {1, 12.9, 28, 1.2}, 1, 0);
  label11 = Grd_StaticText(this, "modifications later on, after you have begun to use the collection.",
                           {1, 14.1, 28, 1.2}, 1, 0);
  sep1 = Grd_Separator(this, {1, 15.9, 28, 0.2});
  pb_OK = Grd_PushButton(this, "Make additional changes", {2, 17.0, 12.5, 1.8});
  pb_Cancel = Grd_PushButton(this, "No further changes now", {15.5, 17.0, 12.5, 1.8});
  // The default is the button that declines, so accepting the dialog untouched makes didCancel
  // answer 1.
  pb_Cancel->defaultSet(1);
  if (visible)
    show();
}

void FurtherChangeQueryDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                             std::int32_t param1, Any param2) {
  // Shared by all instances and passed by address, so the helper can keep a value in it from one
  // message to the next.
  static std::int32_t key = -1;
  // A message the language has taken goes no further, not even to the base class.
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == pb_OK)
    return pb_OK_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_Cancel)
    return pb_Cancel_Click(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Ask after a button was clicked: 0 is both the starting value and the answer for additional
// changes.
std::int32_t FurtherChangeQueryDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

void FurtherChangeQueryDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  // Set explicitly although it starts at 0, since the same object may have been cancelled in an
  // earlier run.
  myDidCancel = 0;
  endModal();
}

void FurtherChangeQueryDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  myDidCancel = 1;
  endModal();
}

// Can work only after phase1 has set the class ID. The last three arguments are visible 0, style
// 10 and units 4, so the window starts hidden and the caller has to run it. Title, place and size
// repeat the defaults in the registration table; change both together.
FurtherChangeQueryDialog *FurtherChangeQueryDialog::create(cQelScreenWindow *parent) {
  auto *d = Qel_CreateInstance<FurtherChangeQueryDialog>(gFurtherChangeQueryDialogID, parent,
                                                         "Collection Successfully Created", 8.31, 5.06, 30.0,
                                                         20.62, 0, 10, 4);
  return d;
}

namespace {

using namespace dvreg;
using D = FurtherChangeQueryDialog;

// Each parm entry belongs to the entry before it, so the order must stay. The offsets bind the
// names the language uses to the members of the class.
const cQelTypeReg kDialogTable[] = {
    beginClass("FurtherChangeQueryDialog"),
    constructor("FurtherChangeQueryDialog", entry(&Grd_DialogInit<FurtherChangeQueryDialog>),
                "Create the further-change dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Collection Successfully Created", "8.31", "5.06", "30.0", "20.62", "4"),
    field(kQelIDStaticText, "label1", offsetOf(&D::label1)),
    field(kQelIDStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDStaticText, "label3", offsetOf(&D::label3)),
    field(kQelIDStaticText, "label4", offsetOf(&D::label4)),
    field(kQelIDStaticText, "label5", offsetOf(&D::label5)),
    field(kQelIDStaticText, "label6", offsetOf(&D::label6)),
    field(kQelIDStaticText, "label7", offsetOf(&D::label7)),
    field(kQelIDStaticText, "label8", offsetOf(&D::label8)),
    field(kQelIDStaticText, "label9", offsetOf(&D::label9)),
    field(kQelIDStaticText, "label10", offsetOf(&D::label10)),
    field(kQelIDStaticText, "label11", offsetOf(&D::label11)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kBoolean, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<FurtherChangeQueryDialog>),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "Test whether no further change is wanted"),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>(), nullptr),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>(), nullptr),
    endClass("FurtherChangeQueryDialog.h"),
    end(),
};

void phase1() { gFurtherChangeQueryDialogID = Qel_FindOrAddObjectType("FurtherChangeQueryDialog", 1); }

void phase2() {
  // Takes the ID from phase1 and ties it to the dialog window base and the size of the object,
  // before phase3 adds the members.
  Qel_MakeID("FurtherChangeQueryDialog", gFurtherChangeQueryDialogID, kQelIDDialogWindow, sizeof(D),
             "Further-change dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Kept for the side effect of its initializer, which registers the three phases.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
