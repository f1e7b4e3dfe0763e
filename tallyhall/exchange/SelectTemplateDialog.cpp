// The template-selection dialog and its registration.
#include "exchange/SelectTemplateDialog.h"

#include "GR/GRDlgCtl.h"
#include "GR/GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "exchange/CollectionModels.h"

namespace {

// Stays 0 until phase1 stores the type's number here. phase2 and create both read it, so neither
// may run before phase1.
std::int16_t gSelectTemplateDialogID = 0;

} // namespace

// The base window is given 0 for visible whatever the caller passed, and show comes last, so a
// dialog asked to be visible appears with its controls already in place. m_retval starts as the
// null string, so templateName has an answer before any button is pressed.
SelectTemplateDialog::SelectTemplateDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                           double width, double height, std::int32_t visible,
                                           std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units), m_retval(gQel_NullString) {
  label1 = Grd_StaticText(this, "Template for the new collection:", {1.5, 0.8, 24, 1.2}, 1, 0);
  // Placeholders until the dialog is initialised.
  combo_name = Grd_ComboBox(this, {1.5, 2.3, 24, 1.6}, 0, 1);
  for (const char *name : {"generic", "art", "books"})
    combo_name->appendItem(name);
  // The notes run to the separator's end: in the controls' font they need
  // more than the combo box's width.
  label2 = Grd_StaticText(this, "Note: The template gives you an appropriate starting set of fields.",
                          {1.5, 4.6, 24.5, 1.2}, 1, 0);
  label3 = Grd_StaticText(this, "You will be able to modify this starting template to suit your needs.",
                          {1.5, 5.8, 24.5, 1.2}, 1, 0);
  sep1 = Grd_Separator(this, {1, 7.5, 25, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {6, 8.4, 7, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel", {14.5, 8.4, 7, 1.8});
  pb_ok->defaultSet(1);
  if (visible)
    show();
}

// The language gets each message first, and once it takes one nothing below runs. The rest are
// matched by both message and source, so a close or init event from another object falls through
// to the base class with everything else not handled here.
void SelectTemplateDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                         std::int32_t param1, Any param2) {
  // One key serves all dialogs of this class. It is static and passed by address, so what the call
  // stores there lasts from one message to the next.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  if (message == kQelCloseEvent && source == this)
    return SelectTemplateDialog_Close(kTallyVirtual);
  if (message == kQelDialogInitEvent && source == this)
    return SelectTemplateDialog_Initialize(kTallyVirtual);
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// Only pb_ok_Click stores a name in m_retval, so the answer is the null string until OK has been
// pressed.
char *SelectTemplateDialog::templateName(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("templateName", 1);
  return m_retval;
}

// Closing the window goes through the Cancel handler, so both ways out clear the result and end
// the modal state alike.
void SelectTemplateDialog::SelectTemplateDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("SelectTemplateDialog_Close", 1);
  pb_cancel_Click(kTallyVirtual);
}

void SelectTemplateDialog::SelectTemplateDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("SelectTemplateDialog_Initialize", 1);
  // The constructor's placeholders must go before the real names are appended. Otherwise they
  // would stay at the head of the list, and selecting item 0 below would pick a placeholder.
  combo_name->deleteItems(0, combo_name->nItems());
  combo_name->uAppendItems(getTemplateNames());
  combo_name->uSelectItem(0, 1, 0, 0);
  combo_name->focusSet();
}

void SelectTemplateDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // The text is taken before endModal, so the result is already in place when the modal call
  // returns to whoever opened the dialog.
  m_retval = combo_name->uText();
  endModal();
}

void SelectTemplateDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  // Cleared rather than left alone: if the same dialog object is used again, the name from an
  // earlier OK must not survive a later Cancel.
  m_retval = gQel_NullString;
  endModal();
}

SelectTemplateDialog *SelectTemplateDialog::create(cQelScreenWindow *parent) {
  // The position and size are repeated as text in kDialogTable, as defaults for the language's
  // constructor, so a change here belongs there too. The 0 after the height is visible, so the
  // caller gets a hidden dialog and has to open it.
  auto *d = Qel_CreateInstance<SelectTemplateDialog>(
      gSelectTemplateDialogID, parent, "Select Collection Template", 3.88, 5.0, 27.0, 11.31, 0, 10, 4);
  return d;
}

namespace {

using namespace dvreg;
using D = SelectTemplateDialog;

// What the language knows of the class. Fields are bound by offset and methods by thunk, so a
// renamed or added member needs its row changed here as well. Parameter rows belong to the
// constructor or method row above them, which makes the order matter, and end() closes the table.
const cQelTypeReg kDialogTable[] = {
    beginClass("SelectTemplateDialog"),
    constructor("SelectTemplateDialog", entry(&Grd_DialogInit<SelectTemplateDialog>),
                "Create the template-selection dialog"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Select Collection Template", "3.88", "5.0", "27.0", "11.31", "4"),
    field(kQelIDStaticText, "label1", offsetOf(&D::label1)),
    field(kQelIDComboBox, "combo_name", offsetOf(&D::combo_name)),
    field(kQelIDStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDStaticText, "label3", offsetOf(&D::label3)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kString, "m_retval", offsetOf(&D::m_retval)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<SelectTemplateDialog>),
    virtualMethod(kString, "templateName", thunk<&D::templateName>(), "Return the chosen template's name"),
    virtualMethod(kVoid, "SelectTemplateDialog_Close", thunk<&D::SelectTemplateDialog_Close>(), nullptr),
    virtualMethod(kVoid, "SelectTemplateDialog_Initialize", thunk<&D::SelectTemplateDialog_Initialize>(),
                  nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    endClass("SelectTemplateDialog.h"),
    end(),
};

void phase1() { gSelectTemplateDialogID = Qel_FindOrAddObjectType("SelectTemplateDialog", 1); }

void phase2() {
  // Needs the number from phase1. The size passed is that of the whole C++ object, so it follows
  // the class when fields are added.
  Qel_MakeID("SelectTemplateDialog", gSelectTemplateDialogID, kQelIDDialogWindow, sizeof(D),
             "Template-selection dialog", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Initialising this constant is what hands over the three phases, during static initialisation. It
// stands below kDialogTable, so the table is initialised before it.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
