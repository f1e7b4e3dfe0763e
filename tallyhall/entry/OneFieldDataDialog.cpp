// The one-field editor and its registration.
#include "entry/OneFieldDataDialog.h"

#include <algorithm>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "entry/EditorContextMenu.h"
#include "entry/EditorPasteWatch.h"
#include "entry/SpecialLinkDialog.h"
#include "text/FormattedText.h"

// Runs a modal editor in which a field's text is shown folded to the window's width but handed in
// and out unfolded. Initialize folds the text given by textSet into the editor, and textGet reads
// the editor back, unfolds it and trims it. Resizing, re-wrapping and inserting a special link all
// take that same round trip through unfoldedEditorText and showFolded. A timer drives the paste
// watch, which shares the two recorded line values with recordLines. Initialize also copies the
// two global link tables, so that Cancel can swap the copies in.
std::int16_t gTally_OneFieldDataDialogID = 0;

namespace {

// Four ticks a second: a long paste is refolded about a quarter of a second after it happens.
constexpr std::int32_t kWatchMilliseconds = 250;
constexpr std::int16_t kReadWrite = 0, kSpecialColorItalic = 5, kDblClickWord = 0, kCallbacksNormal = 1;
constexpr double kButtonHeight = 1.62;

std::string text(const char *s) { return s ? s : ""; }

// Takes over a heap string: its characters are copied and the original is freed, so the caller
// must not use the pointer again. Null gives an empty string.
std::string taken(char *heapText) {
  std::string s = text(heapText);
  if (heapText)
    Qel_EnvFreePtr(heapText);
  return s;
}

// Where `link` lies in the editor's text, read with its soft line breaks
// as blanks, searching from about `hint` on.
std::size_t findInEditor(cQelEditor &ed, const std::string &link, std::size_t hint) {
  std::string shown = Tally_EditorText(ed);
  // Breaks and blanks are swapped one for one, so an index found in the changed copy is also valid
  // in the editor's own text. A link that the fold split over two lines is still found.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  std::string sought = link;
  std::replace(sought.begin(), sought.end(), '\n', ' ');
  // Folding again can move the link a little forward or back, so the search starts 64 characters
  // early: a hint of 100 starts at 36, a hint of 40 at 0. If nothing is found from there on, the
  // whole text is searched.
  const std::size_t from = hint > 64 ? hint - 64 : 0;
  const std::size_t at = shown.find(sought, from);
  return at != std::string::npos ? at : shown.find(sought);
}

} // namespace

OneFieldDataDialog::OneFieldDataDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                       double width, double height, std::int32_t visible, std::int32_t style,
                                       std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myText(gQel_NullString),
      myTitle(gQel_NullString) {
  const QelPixelRect r = Qel_ControlGeometry(this, "Editor", 0, 0, 46.88, 17.44);
  ed_txt =
      Qel_CreateInstance<cQelEditor>(kQelIDEditor, this, r.x, r.y, r.width, r.height, 1, 12, 0, 4, kReadWrite,
                                     kSpecialColorItalic, "blue", kDblClickWord, kCallbacksNormal);
  pb_ok = Grd_PushButton(this, "OK", {1.5, 19.06, 5, kButtonHeight});
  pb_cancel = Grd_PushButton(this, "Cancel", {40.38, 19.06, 5, kButtonHeight});
  // The paste watch reads the clipboard through this field, so it must exist before the first
  // timer tick.
  hidden_text = Grd_TextEdit(this, {16.75, 19.19, 6.88, 1.5}, 0);
  // The base class is given 0 for visible, and the window is shown here once its controls exist.
  if (visible)
    show();
}

OneFieldDataDialog *OneFieldDataDialog::create(cQelScreenWindow *parent, const char *title) {
  auto *d = Qel_CreateInstance<OneFieldDataDialog>(gTally_OneFieldDataDialogID, parent, title, 1, 3.88, 46.88,
                                                   22.69, 0, 11, 4);
  return d;
}

// Routes the events to the virtual handlers. The comma expressions run a void handler and then
// report the event as handled; what is not matched goes to OneFieldDataDialog_Default, whose
// non-zero result means the same.
bool OneFieldDataDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                       Any param2) {
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(kTallyVirtual), true;
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(kTallyVirtual), true;
  if (source == this) {
    switch (message) {
    case kQelResizeEvent: return OneFieldDataDialog_Resize(kTallyVirtual, param2), true;
    case kQelDialogInitEvent: return OneFieldDataDialog_Initialize(kTallyVirtual), true;
    case kQelTimerEvent: return OneFieldDataDialog_Timer(kTallyVirtual, param2), true;
    // Closing by the frame is Cancel: the link tables are put back.
    case kQelCloseEvent: return pb_cancel_Click(kTallyVirtual), true;
    default: break;
    }
  }
  return OneFieldDataDialog_Default(kTallyVirtual, source, message, param1, param2) != 0;
}

void OneFieldDataDialog::textSet(std::int32_t dispatch, char *txt) {
  TALLY_CALLUP_VOID("textSet", 2, txt);
  // The pointer is stored, not the characters, so the text must stay valid until Initialize has
  // read it. A later textSet does not change what the open editor shows.
  myText = txt ? txt : gQel_NullString;
}

// Reads the editor rather than myText, so the user's changes are included. The result is a fresh
// copy made by Qel_CopyString.
char *OneFieldDataDialog::textGet(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("textGet", 1);
  return Qel_CopyString(unfoldedEditorText().c_str());
}

void OneFieldDataDialog::titleStringSet(std::int32_t dispatch, char *title) {
  TALLY_CALLUP_VOID("titleStringSet", 2, title);
  myTitle = title ? title : gQel_NullString;
}

std::int32_t OneFieldDataDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

void OneFieldDataDialog::insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt) {
  TALLY_CALLUP_VOID("insertFormattedText", 3, edctl, txt);
  Tally_InsertFormattedHeapText(edctl, txt);
}

char *OneFieldDataDialog::foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input) {
  TALLY_CALLUP_STRING("foldedText", 3, edctl, input);
  return Tally_FoldedHeapText(edctl, input);
}

char *OneFieldDataDialog::unfoldedText(std::int32_t dispatch, char *input) {
  TALLY_CALLUP_STRING("unfoldedText", 2, input);
  return Tally_UnfoldedHeapText(input);
}

// Starts from the formatted text, so that the style codes survive, and goes through the virtual
// unfoldedText, so that an override takes part. Blanks at either end are lost.
std::string OneFieldDataDialog::unfoldedEditorText() {
  char *formatted = Qel_CopyString(Tally_EditorFormattedText(*ed_txt).c_str());
  return Tally_TrimBlanks(text(unfoldedText(kTallyVirtual, formatted)));
}

// The value must be unfolded: it is folded here to the editor's present width. Any selection is
// lost, and the undo state is reset, so the refill does not remain as a step to undo.
void OneFieldDataDialog::showFolded(const std::string &value) {
  ed_txt->deleteAll();
  char *input = Qel_CopyString(value.c_str());
  insertFormattedText(kTallyVirtual, ed_txt, foldedText(kTallyVirtual, ed_txt, input));
  ed_txt->cursorSet(1, 1, 1);
  ed_txt->resetUndoState();
}

void OneFieldDataDialog::recordLines() {
  Tally_PasteWatchRecord(*ed_txt, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
}

void OneFieldDataDialog::OneFieldDataDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("OneFieldDataDialog_Initialize", 1);
  const tallyhall_struct &g = gDrovan_tallyhall;
  // The tables are copied before the user can edit anything, since Cancel relies on these copies
  // to bring back the opening state.
  myBackupXDictionary = Tally_CopyDictionary(g.ExtendedInformationTable);
  myBackupPDictionary = Tally_CopyDictionary(g.WebPatterns);
  // Cleared at each opening, so a cancel from an earlier run is not reported again.
  myDidCancel = 0;
  showFolded(text(myText));
  // An empty title keeps the one given to the constructor.
  if (!text(myTitle).empty())
    uTitleSet(myTitle);
  // Recorded after the text is in place; otherwise the first tick would count the opening text as
  // added.
  recordLines();
  addTimer(kWatchMilliseconds);
}

void OneFieldDataDialog::OneFieldDataDialog_Resize(std::int32_t dispatch, Any rect) {
  TALLY_CALLUP_VOID("OneFieldDataDialog_Resize", 2, rect);
  const double w = width(), h = height();
  // The margins match the constructor's layout: at 46.88 by 22.69 the editor is 17.44 high, the
  // buttons stand at 19.06 and Cancel at 40.38.
  ed_txt->uSizeSet(w, h - 5.25);
  pb_ok->uMove(pb_ok->uXPos(), h - 3.63);
  pb_cancel->uMove(w - 6.5, h - 3.63);
  // The editor already has its new size here, so the fold follows the new width. The line count
  // changes with it, which is why the lines are recorded again.
  showFolded(unfoldedEditorText());
  recordLines();
}

// Handles a right click in the editor and returns 0 for all else. Once the menu has run the result
// is 1, whatever was chosen.
std::int32_t OneFieldDataDialog::OneFieldDataDialog_Default(std::int32_t dispatch, cQelObject *source,
                                                            std::int32_t message, std::int32_t param1,
                                                            Any param2) {
  TALLY_CALLUP_LONG("OneFieldDataDialog_Default", 5, source, message, param1, param2);
  if (message != kQelRightMouseEvent || source != ed_txt)
    return 0;
  // What "Re-wrap text to fit" puts back.
  const std::string unfolded = unfoldedEditorText();
  double x = 0, y = 0;
  Tally_EditorMenuPoint(this, *ed_txt, param2, &x, &y);
  const std::int32_t chosen = Tally_RunEditorMenu(this, *ed_txt, x, y, {true, true});
  if (chosen == kEdMenuRewrap) {
    showFolded(unfolded);
    return 1;
  }
  if (chosen == kEdMenuSpecialLink) {
    editSpecialLink();
    return 1;
  }
  // The choices not handled above need no refold by this dialog and go to the shared menu code.
  Tally_EditorMenuAction(this, *ed_txt, chosen);
  return 1;
}

// The selection becomes the special-link dialog's result; the whole text
// is folded again and the link selected.
void OneFieldDataDialog::editSpecialLink() {
  const std::string selected = taken(ed_txt->selection());
  if (selected.empty())
    return Qel_Beep(1);
  SpecialLinkPatternDialog *dialog = SpecialLinkPatternDialog::create(this);
  // The selection may hold breaks that come from folding, so it is unfolded before the link dialog
  // gets it.
  dialog->setInitialText(kTallyVirtual, Qel_CopyString(Tx_UnfoldedText(selected).c_str()));
  // The user data carries the opener's collection on to the link dialog.
  dialog->uUserDataSet(uUserData());
  std::string result;
  dialog->runModal([&] { result = text(dialog->getResult(kTallyVirtual)); });
  // An empty result changes nothing: the selection and the text stay as they were.
  if (result.empty())
    return;
  std::int32_t at[4];
  // The position is read before the deletion destroys the selection. The smaller index is taken
  // because the two ends may come in either order.
  ed_txt->selectionPos(at);
  const std::size_t hint = static_cast<std::size_t>(
      std::min(ed_txt->posToCharIndex(at[0], at[1]), ed_txt->posToCharIndex(at[2], at[3])));
  ed_txt->deleteSelection();
  ed_txt->insertText(result.c_str());
  showFolded(unfoldedEditorText());
  const std::size_t found = findInEditor(*ed_txt, result, hint);
  if (found == std::string::npos)
    return;
  std::int32_t line1 = 1, col1 = 1, line2 = 1, col2 = 1;
  ed_txt->charIndexToPos(static_cast<std::int32_t>(found), &line1, &col1);
  // The end is found by adding the result's length, which holds because the search swaps
  // characters without adding or dropping one.
  ed_txt->charIndexToPos(static_cast<std::int32_t>(found + result.size()), &line2, &col2);
  ed_txt->selectionSet(line1, col1, line2, col2, 1);
}

void OneFieldDataDialog::OneFieldDataDialog_Timer(std::int32_t dispatch, Any value) {
  TALLY_CALLUP_VOID("OneFieldDataDialog_Timer", 2, value);
  // Without a document the timer is not set again, so the watch ends here.
  if (!ed_txt->hasDocument())
    return;
  Tally_PasteWatchTick(*ed_txt, hidden_text, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
  // The timer is renewed after each tick, when the paste watch has finished and recorded its
  // state.
  addTimer(kWatchMilliseconds);
}

// Leaves the link tables as edited and myDidCancel at 0. The text is not stored anywhere; the
// opener fetches it with textGet.
void OneFieldDataDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  finish();
}

void OneFieldDataDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  tallyhall_struct &g = gDrovan_tallyhall;
  // The global pointer is switched to the copy, so changes made to the table during the dialog
  // drop out of use. A null backup, as before Initialize has run, leaves the table in place.
  if (myBackupXDictionary)
    g.ExtendedInformationTable = myBackupXDictionary;
  if (myBackupPDictionary)
    g.WebPatterns = myBackupPDictionary;
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = OneFieldDataDialog;

const Type kDictionary = kTallyIDDictionary;

// Describes the class to the runtime: the parm entries belong to the constructor or method above
// them and follow its argument order without the dispatch value. Member types and signatures must
// stay in step with the class, since fields are reached by offset.
const cQelTypeReg kTable[] = {
    beginClass("OneFieldDataDialog"),
    constructor("OneFieldDataDialog", entry(&Grd_DialogInit<D>), "Create the larger editor of one field."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    parm(kString, "title", {kQelTypeString, "Edit Text"}),
    parm(kDouble, "x", {kQelTypeDouble, "1"}),
    parm(kDouble, "y", {kQelTypeDouble, "3.88"}),
    parm(kDouble, "width", {kQelTypeDouble, "46.88"}),
    parm(kDouble, "height", {kQelTypeDouble, "22.69"}),
    parm(kBoolean, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "11"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(kQelIDEditor, "ed_txt", offsetOf(&D::ed_txt)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDTextEdit, "hidden_text", offsetOf(&D::hidden_text)),
    field(kString, "myText", offsetOf(&D::myText)),
    field(kString, "myTitle", offsetOf(&D::myTitle)),
    field(kBoolean, "myDidCancel", offsetOf(&D::myDidCancel)),
    field(kLong, "m_focus_editor_nlines", offsetOf(&D::m_focus_editor_nlines)),
    field(kLong, "m_focus_editor_lastlinelen", offsetOf(&D::m_focus_editor_lastlinelen)),
    field(kDictionary, "myBackupXDictionary", offsetOf(&D::myBackupXDictionary)),
    field(kDictionary, "myBackupPDictionary", offsetOf(&D::myBackupPDictionary)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "textSet", thunk<&D::textSet>(), "The text to edit"),
    parm(kString, "txt"),
    virtualMethod(kString, "textGet", thunk<&D::textGet>(), "The edited text, unfolded"),
    virtualMethod(kVoid, "titleStringSet", thunk<&D::titleStringSet>(), "The title shown"),
    parm(kString, "title"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled"),
    virtualMethod(kVoid, "insertFormattedText", thunk<&D::insertFormattedText>(),
                  "Insert coded text, styled"),
    parm(kQelIDEditor, "edctl"),
    parm(kString, "txt"),
    virtualMethod(kString, "foldedText", thunk<&D::foldedText>(), "Text folded to the editor's width"),
    parm(kQelIDEditor, "edctl"),
    parm(kString, "input"),
    virtualMethod(kString, "unfoldedText", thunk<&D::unfoldedText>(), "Folded text back to its stored form"),
    parm(kString, "input"),
    virtualMethod(kVoid, "OneFieldDataDialog_Resize", thunk<&D::OneFieldDataDialog_Resize>()),
    parm(kAny, "rect"),
    virtualMethod(kVoid, "OneFieldDataDialog_Initialize", thunk<&D::OneFieldDataDialog_Initialize>()),
    virtualMethod(kLong, "OneFieldDataDialog_Default", thunk<&D::OneFieldDataDialog_Default>()),
    parm(kQelIDWindow, "w"),
    parm(kLong, "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "OneFieldDataDialog_Timer", thunk<&D::OneFieldDataDialog_Timer>()),
    parm(kAny, "value"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("OneFieldDataDialog.h"),
    end(),
};

void phase1() { gTally_OneFieldDataDialogID = Qel_FindOrAddObjectType("OneFieldDataDialog", 1); }

// Needs the type ID that phase1 stored, and gives the runtime the object's size.
void phase2() {
  Qel_MakeID("OneFieldDataDialog", gTally_OneFieldDataDialogID, kQelIDDialogWindow, sizeof(D),
             "Larger editor of one field", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant hands over the three phases during static initialisation, with no
// call needed from elsewhere.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
