// The duplicate-identifier dialog of the record import and its
// registration.
#include "exchange/CollectionDuplicateImportDialog.h"

#include <cstring>
#include <string>

#include "GR/GRDlgCtl.h"
#include "GR/GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"

namespace {

// Builds the dialog that asks what to do with imported rows whose identifier matches an existing
// record, and keeps the answer. The caller names the identifier field with setFieldName, runs the
// dialog modally, then reads getImportStrategy. While it runs, handleMessage offers each message
// to the language first and then routes button clicks and the close box to handlers, which store
// m_ImportStrategy before ending the modal run. Three registration phases at the end make the
// class, its fields and its methods known to the language.
std::int16_t gDuplicateImportDialogID = 0;

// A caption with every "%s" replaced by the name (the name is never read
// as a format).
std::string caption(const char *format, const char *name) {
  // The search resumes after the inserted name, so a "%s" inside the name is left alone. With the
  // name "%s" found at position 1, the next search starts at 3; resuming at 1 would loop forever.
  // The name must not be null, because strlen reads it.
  std::string s = format;
  for (size_t at = s.find("%s"); at != std::string::npos; at = s.find("%s", at + std::strlen(name)))
    s.replace(at, 2, name);
  return s;
}

// kLine1 and kLine2 are two halves of one sentence, shown by label1 and label2 one above the
// other, so they have to be reworded together.
const char *const kLine1 =
    "The data to be imported contain one or more records with a value in the '%s' field";
const char *const kLine2 =
    "that matches the value for '%s' of a record already present in the collection database.";
const char *const kSkip = "Do not import any record whose value for '%s' matches that of an existing record.";
const char *const kAppend =
    "Import ALL records as new records (no overwriting), even with matching '%s' values.";

} // namespace

// The base gets 0 where this constructor has visible, and show() comes last, so the window is not
// shown before its controls exist.
CollectionDuplicateImportDialog::CollectionDuplicateImportDialog(cQelScreenWindow *parent, const char *title,
                                                                 double x, double y, double width,
                                                                 double height, std::int32_t visible,
                                                                 std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units),
      m_IdFieldName(gQel_NullString) {
  // Captions that mention the identifier field are rewritten by setFieldName, which therefore has
  // to be called before the user sees the dialog.
  label1 = Grd_StaticText(this, caption(kLine1, "xxxx").c_str(), {1, 0.6, 37.5, 1.2}, 1, 0);
  label2 = Grd_StaticText(this, caption(kLine2, "xxxx").c_str(), {1, 1.8, 37.5, 1.2}, 1, 0);
  label3 = Grd_StaticText(this, "Choose from the following options:", {1, 3.4, 37.5, 1.2}, 1, 0);
  // The radio buttons are children of this box and are placed relative to it, 1.7 apart: the last
  // starts at 5.6 and ends at 7.1, inside the height of 7.4.
  rbox1 = Grd_RadioBox(this, {1, 4.8, 37.5, 7.4}, 1, 1);
  rb_skip = Grd_RadioButton(rbox1, caption(kSkip, "xxxx").c_str(), {0.5, 0.5, 36, 1.5}, 1);
  rb_replace = Grd_RadioButton(rbox1, "Overwrite matching records; blank out any non-imported columns.",
                               {0.5, 2.2, 36, 1.5}, 0);
  rb_replace2 = Grd_RadioButton(rbox1, "Overwrite matching records; leave non-imported columns unchanged.",
                                {0.5, 3.9, 36, 1.5}, 0);
  rb_append = Grd_RadioButton(rbox1, caption(kAppend, "xxxx").c_str(), {0.5, 5.6, 36, 1.5}, 0);
  sep1 = Grd_Separator(this, {1, 12.9, 37.5, 0.2});
  pb_ok = Grd_PushButton(this, "Proceed to import (using choice given above)", {2, 13.9, 17.5, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel - Do not perform import", {20.5, 13.9, 17, 1.8});
  if (visible)
    show();
}

void CollectionDuplicateImportDialog::handleMessage(std::int32_t flag, cQelObject *source,
                                                    std::int32_t message, std::int32_t param1, Any param2) {
  // Static, so whatever the call below stores in it lasts from one message to the next and is
  // shared by all dialogs of this class.
  static std::int32_t key = -1;
  // A true answer means the message has been dealt with, and the built-in handling below must not
  // run as well.
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  if (message == kQelCloseEvent && source == this)
    return CollectionDuplicateImportDialog_Close(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

void CollectionDuplicateImportDialog::setFieldName(std::int32_t dispatch, char *name) {
  // The count passed to the call-up macros is one more than the parameters after dispatch: 2 here
  // for name, 1 in the methods that take none.
  TALLY_CALLUP_VOID("setFieldName", 2, name);
  // Only the pointer is kept, so the string has to stay alive as long as the dialog uses it. Null
  // is replaced because caption cannot take it.
  m_IdFieldName = name ? name : gQel_NullString;
  Grd_LabelSet(label1, caption(kLine1, m_IdFieldName).c_str());
  Grd_LabelSet(label2, caption(kLine2, m_IdFieldName).c_str());
  Grd_LabelSet(rb_skip, caption(kSkip, m_IdFieldName).c_str());
  Grd_LabelSet(rb_append, caption(kAppend, m_IdFieldName).c_str());
}

// Gives 0 until the OK, cancel or close handler has stored an answer, so it is meant to be read
// after the modal run.
std::int32_t CollectionDuplicateImportDialog::getImportStrategy(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("getImportStrategy", 1);
  return m_ImportStrategy;
}

void CollectionDuplicateImportDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // The order of this array defines the strategy numbers, index plus one: rb_replace2 at index 2
  // gives 3. Reordering it changes what callers of getImportStrategy are told.
  cQelRadioButton *buttons[] = {rb_skip, rb_replace, rb_replace2, rb_append};
  // If no button is set, m_ImportStrategy keeps its earlier value.
  for (std::int32_t i = 0; i < 4; ++i)
    if (Grd_Value(buttons[i]))
      m_ImportStrategy = i + 1;
  endModal();
}

void CollectionDuplicateImportDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  // Lies outside the range 1 to 4, so a caller can tell a cancelled import from every choice.
  m_ImportStrategy = -1;
  endModal();
}

// Closing the window counts as cancelling.
void CollectionDuplicateImportDialog::CollectionDuplicateImportDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionDuplicateImportDialog_Close", 1);
  m_ImportStrategy = -1;
  endModal();
}

namespace {

using namespace dvreg;
using D = CollectionDuplicateImportDialog;

// Each parm entry belongs to the constructor or method entry before it. Method names here match
// the strings given to the call-up macros, so a rename has to be made in both places.
const cQelTypeReg kDialogTable[] = {
    beginClass("CollectionDuplicateImportDialog"),
    constructor("CollectionDuplicateImportDialog", entry(&Grd_DialogInit<CollectionDuplicateImportDialog>),
                "Create the duplicate-identifier dialog of the import"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Duplicate ID Handling for Import", "1.81", "4.31", "39.5", "17.12", "4"),
    field(kQelIDStaticText, "label1", offsetOf(&D::label1)),
    field(kQelIDStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDStaticText, "label3", offsetOf(&D::label3)),
    field(kQelIDRadioBox, "rbox1", offsetOf(&D::rbox1)),
    field(kQelIDRadioButton, "rb_skip", offsetOf(&D::rb_skip)),
    field(kQelIDRadioButton, "rb_replace", offsetOf(&D::rb_replace)),
    field(kQelIDRadioButton, "rb_replace2", offsetOf(&D::rb_replace2)),
    field(kQelIDRadioButton, "rb_append", offsetOf(&D::rb_append)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kString, "m_IdFieldName", offsetOf(&D::m_IdFieldName)),
    field(kLong, "m_ImportStrategy", offsetOf(&D::m_ImportStrategy)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<CollectionDuplicateImportDialog>),
    virtualMethod(kVoid, "setFieldName", thunk<&D::setFieldName>(), "Name the identifier field"),
    parm(kString, "name"),
    virtualMethod(kLong, "getImportStrategy", thunk<&D::getImportStrategy>(), "Return the strategy chosen"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    virtualMethod(kVoid, "CollectionDuplicateImportDialog_Close",
                  thunk<&D::CollectionDuplicateImportDialog_Close>(), nullptr),
    endClass("CollectionDuplicateImportDialog.h"),
    end(),
};

// Runs first because phase2 passes this ID to Qel_MakeID.
void phase1() { gDuplicateImportDialogID = Qel_FindOrAddObjectType("CollectionDuplicateImportDialog", 1); }

void phase2() {
  Qel_MakeID("CollectionDuplicateImportDialog", gDuplicateImportDialogID, kQelIDDialogWindow, sizeof(D),
             "Duplicate-identifier dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// The constant exists for its initializer, which hands over the phases during static
// initialization.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
