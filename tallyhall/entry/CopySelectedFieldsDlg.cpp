// CopySelectedFieldsDlg.
#include "entry/CopySelectedFieldsDlg.h"

#include "GRRegTable.h"
#include "drovan/arrays.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "model/VornCollection.h"

// Offers a list of field names as check boxes and hands back the ticked ones. The names arrive as
// the dialog's user data; the initialise event builds one box per name, so that box i and name i
// belong together, and fits the scroll bar to their number. The buttons and the scroll bar reach
// their handlers through dispatchEvent. OK and Cancel record their outcome in myDidCancel before
// the dialog finishes, and getSelectedFields reads that flag first and then the boxes, so it is
// meant to be called after the dialog has run. The tables at the end make the class known to the
// Qel runtime.
std::int16_t gTally_CopySelectedFieldsDlgID = 0;

namespace {

constexpr const char *kHighlightPref = "ZOLM_HIGHLIGHT_COPYABLE_FIELDS";

// A preference that is not set counts as off. A tagged value is on when its payload is not zero,
// and an untagged value counts as on whatever it holds.
bool highlightPreference() {
  Any v = Qel_GetUserPreference(kHighlightPref);
  return !v.isNil() && (!v.isTagged() || v.payload() != 0);
}

} // namespace

// The base class is told to stay hidden (the 0 in place of visible) and show() comes last, so the
// dialog does not appear before its controls exist.
CopySelectedFieldsDlg::CopySelectedFieldsDlg(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  pb_ok = Grd_PushButton(this, "Copy selected fields", {1.5, 28.5, 9, 1.62});
  pb_cancel = Grd_PushButton(this, "Cancel", {13, 28.5, 9, 1.62});
  lbl_heading =
      Grd_StaticText(this, "Select fields whose values are to be copied:", {1, 1.5, 19.5, 1.12}, 1, 0);
  lbl_heading->controlFontSet("helvetica", 12, 1);
  outer_group = Grd_GroupBox(this, {0, 4.38, 24, 20.88}, 1);
  grp_boxes = Grd_GroupBox(outer_group, {0, 0, 15, 20.88}, 1);
  // check1 and check2 stand for no field. They are patterns whose places give the first row and
  // the distance between rows; the initialise handler measures them, hides them and creates the
  // real boxes.
  check1 = Tally_CheckBox(grp_boxes, "check1", {0.5, 0.31, 4.25, 1.5}, 0);
  check2 = Tally_CheckBox(grp_boxes, "check2", {0.5, 2.06, 4.25, 1.5}, 0);
  QelPixelRect r = Qel_ControlGeometry(outer_group, "ScrollBar", 22.81, 0, 1.12, 20.88);
  scroll1 = Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, outer_group, r.x, r.y, r.width, r.height, 0, 0,
                                              100, 1, 0);
  scroll1->pageIncrementSet(10);
  pb_setAll = Grd_PushButton(outer_group, "Set all", {17, 1, 4, 1.62});
  pb_clearAll = Grd_PushButton(outer_group, "Clear all", {17, 3.62, 4, 1.62});
  cb_highlight = Tally_CheckBox(this, "Highlight (underline) selected fields in the edit window",
                                {1.44, 26.25, 20.88, 1.5}, 0);
  if (visible)
    show();
}

CopySelectedFieldsDlg *CopySelectedFieldsDlg::create(cQelScreenWindow *parent, const char *title, double x,
                                                     double y, double width, double height,
                                                     std::int32_t visible, std::int32_t style,
                                                     std::int32_t units) {
  // The object is created hidden whatever the caller asks, and is shown only once construction is
  // complete.
  auto *d = Qel_CreateInstance<CopySelectedFieldsDlg>(gTally_CopySelectedFieldsDlgID, parent, title, x, y,
                                                      width, height, 0, style, units);
  if (visible)
    d->show();
  return d;
}

// Answers true when one of the handlers here took the event and false otherwise. The comma
// expressions run a void handler and then yield true.
bool CopySelectedFieldsDlg::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                          Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return CopySelectedFieldsDlg_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CopySelectedFieldsDlg_Close(V), true;
  if (source == scroll1 && message == kQelScrollEvent)
    return scroll1_Scroll(V, param1), true;
  if (source == scroll1 && message == kQelScrollDragEvent)
    return scroll1_ScrollDrag(V, param1), true;
  // From here on only clicks are of interest, so the tests for the buttons compare the source
  // alone.
  if (message != kQelClickEvent)
    return false;
  if (source == pb_ok)
    return pb_ok_Click(V), true;
  if (source == pb_cancel)
    return pb_cancel_Click(V), true;
  if (source == pb_setAll)
    return pb_setAll_Click(V), true;
  if (source == pb_clearAll)
    return pb_clearAll_Click(V), true;
  return false;
}

// Runs once the user data is in place. It measures the pattern boxes, sizes the group and the
// scroll bar for n names, and only then creates the boxes, since their width and places depend on
// those measurements.
void CopySelectedFieldsDlg::CopySelectedFieldsDlg_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CopySelectedFieldsDlg_Initialize", 1);
  Any data = uUserData();
  // User data that is nil or holds no object leaves myUserFields null, which gives n = 0 and a
  // dialog without field boxes.
  myUserFields = data.isTagged() && !data.isNil() ? static_cast<cQelArray *>(data.payloadPointer()) : nullptr;
  const std::int32_t n = myUserFields ? myUserFields->nElements() : 0;
  // With the pattern boxes at 2.06 and 0.31 the spacing is about 1.75 units. Moving either of them
  // in the constructor changes the pitch of the whole list.
  myInterCBSpacing = check2->uYPos() - check1->uYPos();
  const double y1 = check1->uYPos();
  // In a group 20.88 high, 11 names need 11 * 1.75 + 0.31 = 19.56 and fit; 12 need 21.31, so the
  // list has to scroll.
  if (grp_boxes->height() >= n * myInterCBSpacing + y1) {
    scroll1->disable();
  } else {
    // This must be worked out before the group is enlarged below, because it needs the height that
    // stays in view: (20.88 - 0.31) / 1.75 gives 11 whole boxes.
    const auto visibleBoxes = static_cast<std::int32_t>((grp_boxes->height() - y1) / myInterCBSpacing);
    grp_boxes->uSizeSet(grp_boxes->width(), n * myInterCBSpacing + y1);
    // One step of the bar is one box. Twenty names with 11 in view give 9 steps, and at step 9 the
    // last box has come into view.
    const std::int32_t max = std::max(n - visibleBoxes, 1);
    scroll1->scrollMaxSet(max);
    scroll1->pageIncrementSet(max - 1 > visibleBoxes ? max - 1 : max);
    scroll1->enable();
  }
  const double boxWidth = grp_boxes->width() - check1->uXPos();
  check1->hide();
  check2->hide();
  myCheckBoxes = Qel_Array(kQelIDControl, n);
  for (std::int32_t i = 0; i < n; ++i) {
    cQelCheckBox *box = Tally_CheckBox(grp_boxes, myUserFields->getString(i),
                                       {0.5, y1 + i * myInterCBSpacing, boxWidth, 1.5}, 1);
    // Slot i must hold the box for name i, because getSelectedFields pairs the two arrays by
    // index.
    myCheckBoxes->set(static_cast<cQelObject *>(box), i);
  }
  cb_highlight->valueSet(highlightPreference() ? 1 : 0);
}

// Scrolling moves the whole group of boxes upwards inside outer_group. Step 3 puts its top at -(3
// * 1.75) = -5.25.
void CopySelectedFieldsDlg::scroll1_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("scroll1_Scroll", 2, value);
  grp_boxes->uMove(grp_boxes->uXPos(), -(value * myInterCBSpacing));
}

// Does the same as a finished scroll, so that the boxes follow the bar while it is being dragged.
void CopySelectedFieldsDlg::scroll1_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("scroll1_ScrollDrag", 2, value);
  grp_boxes->uMove(grp_boxes->uXPos(), -(value * myInterCBSpacing));
}

// Sets every field box to the same value. The null test covers a call made before the initialise
// handler has created the array.
void CopySelectedFieldsDlg::tickAll(std::int32_t value) {
  for (std::int32_t i = 0; myCheckBoxes && i < myCheckBoxes->nElements(); ++i)
    static_cast<cQelCheckBox *>(myCheckBoxes->getPointer(i))->valueSet(value);
}

void CopySelectedFieldsDlg::pb_setAll_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_setAll_Click", 1);
  tickAll(1);
}

void CopySelectedFieldsDlg::pb_clearAll_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_clearAll_Click", 1);
  tickAll(0);
}

// Null means cancelled, while an empty array means that OK was accepted with nothing ticked;
// callers must keep the two apart. The names come in the order in which they were offered. The
// ticks are read from the boxes themselves, so these must still exist when this is called.
cQelArray *CopySelectedFieldsDlg::getSelectedFields(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "getSelectedFields", 1);
  if (myDidCancel)
    return nullptr;
  std::vector<std::string> chosen;
  for (std::int32_t i = 0; myCheckBoxes && i < myCheckBoxes->nElements(); ++i)
    if (static_cast<cQelCheckBox *>(myCheckBoxes->getPointer(i))->value())
      chosen.push_back(myUserFields->getString(i));
  return Grd_StringArray(chosen);
}

// OK has three outcomes. With a box ticked it saves the highlight choice and finishes. With none
// ticked and a model record present it asks whether to reset that record. With none ticked and no
// model record it shows a note and leaves the dialog open.
void CopySelectedFieldsDlg::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  bool any = false;
  for (std::int32_t i = 0; myCheckBoxes && i < myCheckBoxes->nElements(); ++i)
    any = any || static_cast<cQelCheckBox *>(myCheckBoxes->getPointer(i))->value() != 0;
  if (any) {
    myDidCancel = 0;
    // Off is stored by deleting the preference, which highlightPreference reads as off because the
    // value is then nil.
    if (cb_highlight->value())
      Qel_SetBooleanPreference(kHighlightPref, 1);
    else
      Qel_DeletePreference(kHighlightPref);
    finish();
    return;
  }
  // The collection is found through the user data of the parent window. Without a parent or a
  // collection there is nothing to reset, and the note below is shown instead.
  cQelWindow *owner = parent();
  VornCollection *coll = owner ? Tally_CollectionOf(owner->uUserData()) : nullptr;
  if (coll && coll->modelValues(kTallyVirtual)) {
    // Yes finishes with myDidCancel at 0, so getSelectedFields answers an empty array. No leaves
    // the dialog open with its boxes as they are.
    if (Tally_YesOrNo(this, "No fields selected. Reset to no fields available for pasting?", "Yes", "No")) {
      myDidCancel = 0;
      finish();
    }
    return;
  }
  Tally_NoteAlert(this, "No fields are selected!");
}

// The flag is set before finish(), so that the outcome is settled by the time the dialog ends.
void CopySelectedFieldsDlg::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  finish();
}

// Closing the window counts as Cancel, so getSelectedFields answers null after it.
void CopySelectedFieldsDlg::CopySelectedFieldsDlg_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CopySelectedFieldsDlg_Close", 1);
  myDidCancel = 1;
  finish();
}

namespace {

using namespace dvreg;
using D = CopySelectedFieldsDlg;

// The order of the entries matters: parm lines belong to the constructor or method entry just
// before them. Field and method names are given as strings, so renaming a member in the class does
// not rename it here. The default size 24.12 by 32 repeats the defaults of create() in the header
// and should change together with them.
const cQelTypeReg kTable[] = {
    beginClass("CopySelectedFieldsDlg"),
    constructor("CopySelectedFieldsDlg", entry(&Grd_DialogInit<D>),
                "Create the dialog choosing fields to copy."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Select Fields to Copy", "0", "0", "24.12", "32", "4"),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDStaticText, "lbl_heading", offsetOf(&D::lbl_heading)),
    field(kQelIDGroupBox, "outer_group", offsetOf(&D::outer_group)),
    field(kQelIDGroupBox, "grp_boxes", offsetOf(&D::grp_boxes)),
    field(kQelIDCheckBox, "check1", offsetOf(&D::check1)),
    field(kQelIDCheckBox, "check2", offsetOf(&D::check2)),
    field(kQelIDScrollBar, "scroll1", offsetOf(&D::scroll1)),
    field(kQelIDPushButton, "pb_setAll", offsetOf(&D::pb_setAll)),
    field(kQelIDPushButton, "pb_clearAll", offsetOf(&D::pb_clearAll)),
    field(kQelIDCheckBox, "cb_highlight", offsetOf(&D::cb_highlight)),
    field(arrayOf(kString), "myUserFields", offsetOf(&D::myUserFields)),
    field(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    field(arrayOf(Type(kQelIDCheckBox)), "myCheckBoxes", offsetOf(&D::myCheckBoxes)),
    field(kDouble, "myInterCBSpacing", offsetOf(&D::myInterCBSpacing)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "CopySelectedFieldsDlg_Initialize", thunk<&D::CopySelectedFieldsDlg_Initialize>()),
    virtualMethod(kVoid, "CopySelectedFieldsDlg_Close", thunk<&D::CopySelectedFieldsDlg_Close>()),
    virtualMethod(arrayOf(kString), "getSelectedFields", thunk<&D::getSelectedFields>(),
                  "The names ticked; NIL after Cancel."),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    virtualMethod(kVoid, "pb_setAll_Click", thunk<&D::pb_setAll_Click>()),
    virtualMethod(kVoid, "pb_clearAll_Click", thunk<&D::pb_clearAll_Click>()),
    virtualMethod(kVoid, "scroll1_Scroll", thunk<&D::scroll1_Scroll>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "scroll1_ScrollDrag", thunk<&D::scroll1_ScrollDrag>()),
    parm(kLong, "value"),
    endClass("CopySelectedFieldsDlg.h"),
    end(),
};

// The phases build on each other: this one obtains the type ID that phase2 passes on when it
// describes the class.
void phase1() { gTally_CopySelectedFieldsDlgID = Qel_FindOrAddObjectType("CopySelectedFieldsDlg", 1); }

void phase2() {
  Qel_MakeID("CopySelectedFieldsDlg", gTally_CopySelectedFieldsDlgID, kQelIDDialogWindow, sizeof(D),
             "Dialog choosing the fields of the model record", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant is what registers the three phases, so it happens during static
// initialisation without any call from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
