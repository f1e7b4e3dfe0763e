// The warning dialog of the record import and its registration.
#include "exchange/ImportWarningDialog.h"

#include <cstring>
#include <string>

#include "GR/GRDlgCtl.h"
#include "GR/GRRegTable.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "drovan/registration.h"
#include "drovan/system.h"

namespace {

// Puts the report of an import before the user and keeps the answer. placeText fills a view-only
// editor and reddens the heading lines, and setSevere chooses between the proceed and cancel pair
// and a lone close button. handleMessage turns control events into the virtual click methods;
// those that end the dialog go through finish, which stores myDidCancel and then ends the modal
// run, so didCancel is to be read after that. The tables and phase functions at the end register
// the class with the language.
constexpr std::int16_t kViewOnly = 2, kSpecialColor = 3;
// In a window of the language, plain Special keeps the text colour; the
// special colour (red here) is drawn for SpecialUline.
constexpr std::int32_t kStyleSpecial = 3;

// Zero until phase1 fills it in; phase2 passes it on as the type's number.
std::int16_t gImportWarningDialogID = 0;

// The words that open a heading line of the report.
const char *const kHeadingWords[] = {"ERROR.", "SEVERE WARNING", "MODERATE WARNING", "MINOR WARNING"};

cQelStaticText *label(cQelWindow *parent, const char *text, GrdBox b, double points) {
  cQelStaticText *t = Grd_StaticText(parent, text, b, 1, 0);
  t->controlFontSet("helvetica", points, 0);
  return t;
}

} // namespace

// The base gets 0 for visible, so the window is not shown while its controls are still being made;
// the caller's own choice is applied at the end.
ImportWarningDialog::ImportWarningDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                         double width, double height, std::int32_t visible,
                                         std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  // The editor is made through the general instance call, which is given pixels here, so its box
  // is converted first. It ends at 6.2 + 24.5 = 30.7, just above the buttons at 31.5.
  QelPixelRect r = Qel_ControlGeometry(this, "Editor", 1, 6.2, 45.3, 24.5);
  ed_txt = Qel_CreateInstance<cQelEditor>(kQelIDEditor, this, r.x, r.y, r.width, r.height, 1, 12, 0, 4,
                                          kViewOnly, kSpecialColor, "red");
  pb_copy = Grd_PushButton(this, "Copy Report to Clipboard", {1, 31.5, 14, 1.8});
  pb_ok = Grd_PushButton(this, "OK, proceed with import", {16, 31.5, 14, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel; do not import", {31, 31.5, 14, 1.8});
  sep1 = Grd_Separator(this, {1, 5.8, 45.3, 0.2});
  label1 =
      label(this, "The following errors or warnings were generated in preparation for the import operation.",
            {1, 0.4, 45.3, 1.3}, 14);
  label2 =
      label(this, "Please examine this report before deciding whether to proceed.", {1, 1.7, 45.3, 1.3}, 14);
  label3 = label(
      this,
      "You may want to copy the report to the clipboard, from which it can be pasted into Notepad or any "
      "other",
      {1, 3.1, 45.3, 1.2}, 12);
  label4 = label(
      this,
      "text editor and then printed. Use the report to help check or edit the file or spreadsheet to be "
      "imported.",
      {1, 4.3, 45.3, 1.2}, 12);
  // This button covers 16 to 36 on the same row as pb_ok (16 to 30) and pb_cancel (31 to 45), so
  // it must be hidden whenever those two are shown. setSevere keeps to that.
  pb_close = Grd_PushButton(this, "Close (import will not be attempted)", {16, 31.5, 20, 1.8});
  Grd_ShowIf(pb_close, false);
  if (visible)
    show();
}

void ImportWarningDialog::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                        std::int32_t param1, Any param2) {
  // Static, so what the helper stores here lasts from call to call and is shared by all instances
  // of the dialog.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  if (message == kQelClickEvent && source == pb_copy)
    return pb_copy_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual);
  if (message == kQelClickEvent && source == pb_close)
    return pb_close_Click(kTallyVirtual);
  if (message == kQelCloseEvent && source == this)
    return ImportWarningDialog_Close(kTallyVirtual);
  // Reached only by events that no branch above took; the base is given 0 in place of the received
  // flag.
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

// A null report is shown as empty text.
void ImportWarningDialog::placeText(std::int32_t dispatch, char *text) {
  TALLY_CALLUP_VOID("placeText", 2, text);
  ed_txt->insertText(text ? text : "");
  // A line that starts with a heading's word is shown in red.
  std::int32_t lines = ed_txt->nLines();
  // Lines and columns count from 1.
  for (std::int32_t line = 1; line <= lines; ++line) {
    // The end column is one past the last character: a line of 6 characters runs from 1 to 7.
    std::int32_t length = ed_txt->lineLength(line);
    char *t = ed_txt->boundedText(line, 1, line, length + 1);
    std::string s = t ? t : "";
    // The text is copied into s before the editor's buffer is released.
    Qel_EnvFreePtr(t);
    // The word must stand at the very start: "ERROR. No name" is coloured, " ERROR." with a
    // leading blank is not. No heading word begins another, so a line is styled at most once.
    for (const char *word : kHeadingWords)
      if (s.compare(0, std::strlen(word), word) == 0)
        ed_txt->styleApply(kStyleSpecial, line, 1, line, length + 1);
  }
  // Back to the top, so that the report is read from its first line.
  ed_txt->cursorSet(1, 1, 1);
  ed_txt->setUpperLeftPosition(1, 1);
}

// Exactly 1 counts as severe; any other value brings back the proceed and cancel pair.
void ImportWarningDialog::setSevere(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setSevere", 2, flag);
  Grd_ShowIf(pb_close, flag == 1);
  Grd_ShowIf(pb_ok, flag != 1);
  Grd_ShowIf(pb_cancel, flag != 1);
}

std::int32_t ImportWarningDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

void ImportWarningDialog::pb_copy_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_copy_Click", 1);
  // Selects the whole report for the copy; setting the cursor afterwards returns to the start. The
  // dialog stays open.
  ed_txt->selectAll();
  ed_txt->doCopy();
  ed_txt->cursorSet(1, 1, 1);
}

void ImportWarningDialog::finish(std::int32_t cancelled) {
  // Stored before the modal run ends, since the caller asks for it afterwards.
  myDidCancel = cancelled;
  endModal();
}

void ImportWarningDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  finish(0);
}
void ImportWarningDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  finish(1);
}
void ImportWarningDialog::pb_close_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_close_Click", 1);
  finish(1);
}
// Closing the window counts as declining. Without this, myDidCancel would keep its initial 0,
// which means proceed.
void ImportWarningDialog::ImportWarningDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ImportWarningDialog_Close", 1);
  finish(1);
}

namespace {

using namespace dvreg;
using D = ImportWarningDialog;

// A parm entry describes an argument of the method entry before it, so the two must stay together
// and in order.
const cQelTypeReg kDialogTable[] = {
    beginClass("ImportWarningDialog"),
    constructor("ImportWarningDialog", entry(&Grd_DialogInit<ImportWarningDialog>),
                "Create the warning dialog of the import"),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Import Warnings", "2", "3.75", "47.31", "35.75", "4"),
    field(kQelIDEditor, "ed_txt", offsetOf(&D::ed_txt)),
    field(kQelIDPushButton, "pb_copy", offsetOf(&D::pb_copy)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDStaticText, "label1", offsetOf(&D::label1)),
    field(kQelIDStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDStaticText, "label3", offsetOf(&D::label3)),
    field(kQelIDStaticText, "label4", offsetOf(&D::label4)),
    field(kQelIDPushButton, "pb_close", offsetOf(&D::pb_close)),
    field(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<ImportWarningDialog>),
    virtualMethod(kVoid, "placeText", thunk<&D::placeText>(), "Show the report"),
    parm(kString, "text"),
    virtualMethod(kVoid, "setSevere", thunk<&D::setSevere>(), "Offer only Close after an error"),
    parm(kLong, "flag"),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "Test whether the import was declined"),
    virtualMethod(kVoid, "pb_copy_Click", thunk<&D::pb_copy_Click>(), nullptr),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),
    virtualMethod(kVoid, "pb_close_Click", thunk<&D::pb_close_Click>(), nullptr),
    virtualMethod(kVoid, "ImportWarningDialog_Close", thunk<&D::ImportWarningDialog_Close>(), nullptr),
    endClass("ImportWarningDialog.h"),
    end(),
};

void phase1() { gImportWarningDialogID = Qel_FindOrAddObjectType("ImportWarningDialog", 1); }

void phase2() {
  Qel_MakeID("ImportWarningDialog", gImportWarningDialogID, kQelIDDialogWindow, sizeof(D),
             "Warning dialog of the import", 0, "");
}

void phase3() { Qel_TypeReg(kDialogTable); }

// Initialising this constant is what hands the three phase functions over.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
