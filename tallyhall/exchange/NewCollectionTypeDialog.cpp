// The new-collection-type dialog and its registration.
#include "exchange/NewCollectionTypeDialog.h"

#include <initializer_list>

#include "GRRegTable.h"
#include "drovan/registration.h"

// Asks how a new collection should be made and keeps the answer as a number for the caller. The
// constructor lays out three radio buttons and three explanation panels that share one rectangle;
// events reach the handlers through dispatchEvent, and showPanel leaves a single panel in view.
// The two push buttons store a choice in myReturnValue and then finish the dialog, so returnValue
// is meant to be read after that. The rest registers the class with the runtime in three phases,
// and create relies on the type ID that the first phase obtains.
std::int16_t gTally_NewCollectionTypeDialogID = 0;

namespace {

// A panel of explanation lines, all three at the same place.
cQelGroupBox *panel(cQelWindow *parent, std::initializer_list<const char *> lines) {
  // Lines start 1.4 apart from 0.5, so the longest text, five lines, sits at 0.5, 1.9, 3.3, 4.7
  // and 6.1 and ends at 7.3, inside the box height of 8.2. A sixth line would start at 7.5 and run
  // to 8.7, past the bottom edge.
  cQelGroupBox *box = Grd_GroupBox(parent, {0.06, 5.6, 32.0, 8.2}, 1);
  double y = 0.5;
  for (const char *line : lines) {
    Grd_StaticText(box, line, {0.8, y, 30.8, 1.2}, 1, 0);
    y += 1.4;
  }
  return box;
}

} // namespace

// The base is given 0 for visibility whatever the caller passed, so the window does not appear
// half built. The caller's flag is acted on in the last statement, once the controls exist.
NewCollectionTypeDialog::NewCollectionTypeDialog(cQelScreenWindow *parent, const char *title, double x,
                                                 double y, double width, double height, std::int32_t visible,
                                                 std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  rbox = Grd_RadioBox(this, {1.0, 0.6, 30.0, 4.6}, 1, 1);
  rb_Empty = Grd_RadioButton(rbox, "Create a new, empty collection", {0.4, 0.2, 29.0, 1.2}, 1);
  rb_Excel = Grd_RadioButton(rbox, "Create a new collection (including data) from an Excel spreadsheet",
                             {0.4, 1.6, 29.0, 1.2}, 0);
  rb_File = Grd_RadioButton(rbox, "Create a new collection (including data) from a tab-delimited ASCII file",
                            {0.4, 3.0, 29.0, 1.2}, 0);
  grp_Empty =
      panel(this, {"Create a new collection without data.  You can choose between a basic (generic)",
                   "set of fields or a set appropriate to a particular collection type (coins, books, etc.).",
                   "You will then be given the opportunity to further configure the collection, by",
                   "adding, modifying, or deleting fields."});
  grp_Excel =
      panel(this, {"Create a new collection from an Excel spreadsheet.  You can utilize an entire",
                   "spreadsheet or just a set of selected columns.  Spreadsheet columns must",
                   "have field labels in the first row.",
                   "After the collection has been created, you will be given the opportunity to modify it",
                   "by adding, modifying, or deleting fields."});
  grp_File =
      panel(this, {"Create a new collection from a tab-delimited ASCII text file. You can utilize the",
                   "entire file or just a set of selected columns.  Row 1 of the file must have",
                   "field labels for the columns.",
                   "After the collection has been created, you will be given the opportunity to modify it",
                   "by adding, modifying, or deleting fields."});
  pb_Create = Grd_PushButton(this, "Create collection", {6.0, 14.4, 9.5, 1.8});
  pb_Cancel = Grd_PushButton(this, "Cancel", {17.5, 14.4, 9.0, 1.8});
  pb_Create->defaultSet(1);
  if (visible)
    show();
}

NewCollectionTypeDialog *NewCollectionTypeDialog::create(cQelScreenWindow *parent, const char *title,
                                                         double x, double y, double width, double height,
                                                         std::int32_t visible, std::int32_t style,
                                                         std::int32_t units) {
  // The instance is made by type ID, which stays 0 until phase1 has run, so create must not be
  // called before registration.
  auto *d = Qel_CreateInstance<NewCollectionTypeDialog>(gTally_NewCollectionTypeDialogID, parent, title, x, y,
                                                        width, height, visible, style, units);
  return d;
}

// Turns a raw event into a call of the matching handler, comparing the source with the control
// pointers the constructor filled in. The comma expressions run the handler and then answer true
// for handled; false leaves the event to the caller.
bool NewCollectionTypeDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                            Any) {
  constexpr std::int32_t V = kTallyVirtual;
  // The source is checked as well as the message, so an init event from another object does not
  // reset the panel.
  if (message == kQelDialogInitEvent && source == this)
    return NewCollectionTypeDialog_Initialize(V), true;
  if (message == kQelValueChangedEvent) {
    if (source == rb_Empty)
      return rb_Empty_ValueChanged(V, param1), true;
    if (source == rb_Excel)
      return rb_Excel_ValueChanged(V, param1), true;
    if (source == rb_File)
      return rb_File_ValueChanged(V, param1), true;
    return false;
  }
  if (message == kQelClickEvent && source == pb_Create)
    return pb_Create_Click(V), true;
  if (message == kQelClickEvent && source == pb_Cancel)
    return pb_Cancel_Click(V), true;
  return false;
}

// The argument must be one of the three panels and not null, because it is used without a check.
// Hiding the others here means a handler need not know which panel was in view before.
void NewCollectionTypeDialog::showPanel(cQelGroupBox *shown) {
  for (cQelGroupBox *p : {grp_Empty, grp_Excel, grp_File})
    if (p != shown)
      p->hide();
  shown->show();
  shown->raise();
}

std::int32_t NewCollectionTypeDialog::returnValue(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("returnValue", 1);
  return myReturnValue;
}

// The constructor hides none of the panels, which overlap completely, so one has to be picked when
// the dialog starts. It is the panel of the empty collection, the same choice pb_Create_Click
// falls back to.
void NewCollectionTypeDialog::NewCollectionTypeDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("NewCollectionTypeDialog_Initialize", 1);
  showPanel(grp_Empty);
}

// The three value handlers react only to a button being switched on. The button that loses the
// selection reports 0 and is ignored, so the order in which the two changes arrive does not
// matter.
void NewCollectionTypeDialog::rb_Empty_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Empty_ValueChanged", 2, value);
  if (value)
    showPanel(grp_Empty);
}

void NewCollectionTypeDialog::rb_Excel_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_Excel_ValueChanged", 2, value);
  if (value)
    showPanel(grp_Excel);
}

void NewCollectionTypeDialog::rb_File_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_File_ValueChanged", 2, value);
  if (value)
    showPanel(grp_File);
}

void NewCollectionTypeDialog::pb_Create_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Create_Click", 1);
  // The buttons are asked in turn and the first one set decides. With none set the answer is
  // kEmpty and not kCancelled, so pressing Create never reads as a cancel.
  myReturnValue = Grd_Value(rb_Empty)   ? kEmpty
                  : Grd_Value(rb_Excel) ? kFromExcel
                  : Grd_Value(rb_File)  ? kFromFile
                                        : kEmpty;
  finish();
}

void NewCollectionTypeDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  // Stored before finish, as in pb_Create_Click, so the answer is in place when the dialog ends.
  // It equals the field's initial value, so a dialog ended without either button also answers 0.
  myReturnValue = kCancelled;
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = NewCollectionTypeDialog;

// Describes the class to the runtime by name. Each parm row belongs to the constructor or method
// row above it, so rows must move together. The position and size texts repeat the defaults of
// create in the header and have to be changed along with them.
const cQelTypeReg kTable[] = {
    beginClass("NewCollectionTypeDialog"),
    constructor("NewCollectionTypeDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog asking how a new collection is made."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Create New Collection", "5.12", "6.31", "32.12", "17.88", "4"),
    field(135, "rbox", offsetOf(&D::rbox)),
    field(121, "rb_Empty", offsetOf(&D::rb_Empty)),
    field(121, "rb_Excel", offsetOf(&D::rb_Excel)),
    field(121, "rb_File", offsetOf(&D::rb_File)),
    field(134, "grp_Empty", offsetOf(&D::grp_Empty)),
    field(134, "grp_Excel", offsetOf(&D::grp_Excel)),
    field(134, "grp_File", offsetOf(&D::grp_File)),
    field(kQelIDPushButton, "pb_Create", offsetOf(&D::pb_Create)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    protectedField(kLong, "myReturnValue", offsetOf(&D::myReturnValue)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kLong, "returnValue", thunk<&D::returnValue>(),
                  "0 cancelled, 1 empty, 2 from a spreadsheet, 3 from a text file"),
    virtualMethod(kVoid, "NewCollectionTypeDialog_Initialize",
                  thunk<&D::NewCollectionTypeDialog_Initialize>()),
    virtualMethod(kVoid, "rb_Empty_ValueChanged", thunk<&D::rb_Empty_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_Excel_ValueChanged", thunk<&D::rb_Excel_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_File_ValueChanged", thunk<&D::rb_File_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_Create_Click", thunk<&D::pb_Create_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    endClass("NewCollectionTypeDialog.h"),
    end(),
};

// The ID has to exist first: phase2 passes it on, and create uses it to make instances.
void phase1() { gTally_NewCollectionTypeDialogID = Qel_FindOrAddObjectType("NewCollectionTypeDialog", 1); }

void phase2() {
  Qel_MakeID("NewCollectionTypeDialog", gTally_NewCollectionTypeDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog asking how a new collection is made", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The value itself is of no interest; initialising the constant is what hands the three phases to
// the runtime during static initialisation.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
