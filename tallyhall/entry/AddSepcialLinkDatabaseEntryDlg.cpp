// The link-table entry dialog and its registration.
#include "entry/AddSepcialLinkDatabaseEntryDlg.h"

#include <algorithm>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "drovan/registration.h"
#include "entry/EditorContextMenu.h"
#include "entry/EditorPasteWatch.h"
#include "text/FormattedText.h"

// Lets the user add, change or remove one entry in one of two shared tables, with the link type
// choosing the table, the group box on view and the checks applied. The opener must call
// setLinkType and, for an existing entry, setEditExisting before the init event, because
// Initialize reads both results. Events enter through dispatchEvent, which passes them to the
// click, timer and default handlers. Nothing reaches a table until OK has passed its checks or
// Delete is confirmed. The tables at the end describe the same class to the runtime.
std::int16_t gTally_AddSpecialLinkDatabaseEntryID = 0;

namespace {

constexpr std::int32_t kWatchMilliseconds = 250;
constexpr std::int16_t kReadWrite = 0, kSpecialItalic = 1, kDblClickWord = 0, kCallbacksNormal = 1;
constexpr double kButtonHeight = 1.62;

// Turns a null C string into "", since building a std::string from null is undefined.
std::string text(const char *s) { return s ? s : ""; }

// Returns a reference to the global pointer itself, not a copy, so that store can fill in a table
// that does not exist yet. Any kind other than 'P' selects ExtendedInformationTable.
cQelDictionary *&tableOf(char kind) {
  tallyhall_struct &g = gDrovan_tallyhall;
  return kind == 'P' ? g.WebPatterns : g.ExtendedInformationTable;
}

// A missing table, an empty key, an absent entry and a nil value all give "", so callers cannot
// tell them apart.
std::string tableText(cQelDictionary *table, const std::string &key) {
  if (!table || key.empty() || !table->entryExists(key.c_str()))
    return "";
  Any v = table->lookup(key.c_str());
  return v.isNil() ? "" : text(Qel_AnyToString(v, 0));
}

// Creates the table on its first entry; the assignment goes through the reference and so sets the
// global. The value is inserted as a Qel_CopyString result because value.c_str() is valid only as
// long as the caller's string.
void store(char kind, const std::string &key, const std::string &value) {
  cQelDictionary *&table = tableOf(kind);
  if (!table)
    table = Qel_Dictionary(0);
  table->insert(key.c_str(), Any(static_cast<const char *>(Qel_CopyString(value.c_str()))));
}

bool has(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }

} // namespace

// Plain substring tests, where the first failure decides the message. "a/$1/$3" passes the '$4'
// test and is refused for the missing '$2'; "a/$2/$3" gets past that one and is refused for the
// missing '$1'. A pattern without placeholders is accepted.
std::string Tally_PatternProblem(const std::string &pattern) {
  if (pattern.empty())
    return "No pattern string specified!";
  if (has(pattern, "$4"))
    return "Maximum of 3 parameter placeholders ($1, $2 & $3) allowed.";
  if (has(pattern, "$3") && !has(pattern, "$2"))
    return "Third parameter ('$3') present, but second ('$2') missing.";
  // Together with the test above, this makes '$3' imply '$2' and '$2' imply '$1', so accepted
  // placeholders have no gaps.
  if (has(pattern, "$2") && !has(pattern, "$1"))
    return "Second parameter ('$2') present, but first ('$1') missing.";
  return "";
}

// Passes 0 for visibility to the base class and calls show only once the controls exist, so a
// half-built dialog is not displayed. The two result strings start as gQel_NullString, which is
// what the getters return until OK succeeds.
AddSpecialLinkDatabaseEntry::AddSpecialLinkDatabaseEntry(cQelScreenWindow *parent, const char *title,
                                                         double x, double y, double width, double height,
                                                         std::int32_t visible, std::int32_t style,
                                                         std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myNewKey(gQel_NullString),
      myNewValue(gQel_NullString) {
  lbl_key = Grd_StaticText(this, "Key:", {0.88, 1.31, 2.2, 1.2}, 1, 0);
  txt_key = Grd_TextEdit(this, {3.12, 1.12, 13, 1.5}, 1);
  // Both group boxes take this same rectangle and lie on top of each other; Initialize shows one
  // and hides the other.
  const GrdBox group{0.81, 3.44, 44.12, 10.31};
  grp_P = Grd_GroupBox(this, group, 1);
  label2 = Grd_StaticText(
      grp_P, "Full URL, with $1 parameter (also, if desired, $2 and $3):", {0.69, 0.81, 42, 1.2}, 1, 0);
  txt_URL = Grd_TextEdit(grp_P, {0.44, 2.38, 43.19, 1.5}, 1);
  lbl_example = Grd_StaticText(grp_P, "Example:", {0.56, 4.44, 8, 1.2}, 1, 0);
  label4 = Grd_StaticText(grp_P, "http://library.example.org/scans/$1/page.php?set=$1&sheet=$2",
                          {1.94, 6.38, 41, 1.2}, 1, 0);
  grp_X = Grd_GroupBox(this, group, 1);
  lbl_extendedInfo = Grd_StaticText(grp_X,
                                    "Extended information text (use multiple lines to fit long text; it will "
                                    "be re-wrapped automatically):",
                                    {0.62, 0.19, 43, 1.2}, 1, 0);
  // The editor is created directly rather than through a Grd_ helper, so its layout position must
  // first be turned into a pixel rectangle relative to grp_X.
  const QelPixelRect r = Qel_ControlGeometry(grp_X, "Editor", 0.62, 1.75, 43.19, 5.94);
  txt_extendedInfo =
      Qel_CreateInstance<cQelEditor>(kQelIDEditor, grp_X, r.x, r.y, r.width, r.height, 1, 12, 0, 4,
                                     kReadWrite, kSpecialItalic, "red", kDblClickWord, kCallbacksNormal);
  label6 =
      Grd_StaticText(grp_X,
                     "Use the options menu (right-button mouse click on selected text) to set varying font "
                     "styles (bold, italics, etc.)",
                     {0.69, 8.06, 43, 1.2}, 1, 0);
  sep1 = Grd_Separator(this, {0, 14.44, 45.81, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 15.56, 5, kButtonHeight});
  pb_delete = Grd_PushButton(this, "Delete this key", {19.69, 15.56, 6.44, kButtonHeight});
  pb_cancel = Grd_PushButton(this, "Cancel", {39.31, 15.56, 5, kButtonHeight});
  // Created with 0 as its last argument, where the other text fields pass 1. It is not for user
  // input: the timer hands it to the paste watch.
  hidden_text = Grd_TextEdit(this, {9.94, 15.56, 6.88, 1.5}, 0);
  if (visible)
    show();
}

// Passes 0 for visible, so the constructor does not show the dialog and the opener still has time
// to set the link type and key.
AddSpecialLinkDatabaseEntry *AddSpecialLinkDatabaseEntry::create(cQelScreenWindow *parent,
                                                                 const char *title) {
  auto *d = Qel_CreateInstance<AddSpecialLinkDatabaseEntry>(gTally_AddSpecialLinkDatabaseEntryID, parent,
                                                            title, 0.75, 3.12, 45.81, 18.69, 0, 10, 4);
  return d;
}

// Returns true when the event has been dealt with. The comma form runs a void handler and then
// yields true. Whatever matches no test, including clicks from other controls, falls through to
// the Default method, whose nonzero result also means handled.
bool AddSpecialLinkDatabaseEntry::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                                Any param2) {
  if (message == kQelClickEvent) {
    if (source == pb_ok)
      return pb_ok_Click(kTallyVirtual), true;
    if (source == pb_cancel)
      return pb_cancel_Click(kTallyVirtual), true;
    if (source == pb_delete)
      return pb_delete_Click(kTallyVirtual), true;
  }
  if (source == this && message == kQelDialogInitEvent)
    return AddSpecialLinkDatabaseEntry_Initialize(kTallyVirtual), true;
  if (source == this && message == kQelTimerEvent)
    return AddSpecialLinkDatabaseEntry_Timer(kTallyVirtual, param2), true;
  // Closing by the frame is Cancel: the table stays as it was.
  if (source == this && message == kQelCloseEvent)
    return pb_cancel_Click(kTallyVirtual), true;
  return AddSpecialLinkDatabaseEntry_Default(kTallyVirtual, source, message, param1, param2) != 0;
}

// Normalises the type so the rest of the class can test for 'P' alone: 'P' stays, while anything
// else, such as a lowercase 'p' or 0, becomes 'X'.
void AddSpecialLinkDatabaseEntry::setLinkType(std::int32_t dispatch, std::int16_t ltype) {
  TALLY_CALLUP_VOID("setLinkType", 2, ltype);
  myLinkType = ltype == 'P' ? 'P' : 'X';
}

// Puts the key in the field and locks it, because Initialize, OK and Delete each read the key back
// from txt_key. An editable field would let OK write under a different key. A null key leaves the
// field empty, which OK then refuses.
void AddSpecialLinkDatabaseEntry::setEditExisting(std::int32_t dispatch, char *key) {
  TALLY_CALLUP_VOID("setEditExisting", 2, key);
  myEditExisting = 1;
  txt_key->textSet(key ? key : "");
  txt_key->disable();
}

// Nonzero after Cancel or closing by the frame. It stays 0 after Delete as well as after OK; what
// separates those two is getNewKey, which Delete leaves at gQel_NullString.
std::int32_t AddSpecialLinkDatabaseEntry::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// Returns the member pointer itself, not a copy. OK assigns it as its last step before finishing.
char *AddSpecialLinkDatabaseEntry::getNewKey(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getNewKey", 1);
  return myNewKey;
}

// For link type 'X' this is the unfolded, trimmed text as stored in the table, not the wrapped
// text seen in the editor.
char *AddSpecialLinkDatabaseEntry::getNewValue(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getNewValue", 1);
  return myNewValue;
}

void AddSpecialLinkDatabaseEntry::insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt) {
  TALLY_CALLUP_VOID("insertFormattedText", 3, edctl, txt);
  Tally_InsertFormattedHeapText(edctl, txt);
}

// Folding is for display and unfolding for storage: Initialize folds the table's text to suit the
// editor, and editorValue undoes that before saving. Skipping either side would let the wrapping
// of one editor width leak into the stored text.
char *AddSpecialLinkDatabaseEntry::foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input) {
  TALLY_CALLUP_STRING("foldedText", 3, edctl, input);
  return Tally_FoldedHeapText(edctl, input);
}

char *AddSpecialLinkDatabaseEntry::unfoldedText(std::int32_t dispatch, char *input) {
  TALLY_CALLUP_STRING("unfoldedText", 2, input);
  return Tally_UnfoldedHeapText(input);
}

// Runs on the init event. It loads the stored value when editing, then shows the group for the
// link type and, for extended information, starts the paste watch.
void AddSpecialLinkDatabaseEntry::AddSpecialLinkDatabaseEntry_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("AddSpecialLinkDatabaseEntry_Initialize", 1);
  const std::string key = Tally_FieldText(txt_key);
  const bool pattern = myLinkType == 'P';
  if (myEditExisting) {
    uTitleSet("Edit Information for an Existing Link");
    if (pattern) {
      Tally_TextSet(txt_URL, tableText(gDrovan_tallyhall.WebPatterns, key));
    } else {
      // The trimmed string is a temporary that dies with this statement, and foldedText wants a
      // writable char pointer, hence the copy.
      char *value = Qel_CopyString(
          Tally_TrimBlanks(tableText(gDrovan_tallyhall.ExtendedInformationTable, key)).c_str());
      insertFormattedText(kTallyVirtual, txt_extendedInfo,
                          foldedText(kTallyVirtual, txt_extendedInfo, value));
      // Loading the stored text is not an edit by the user, so it should not remain as an undo
      // step.
      txt_extendedInfo->resetUndoState();
    }
  } else {
    // A new entry has nothing in the table to delete yet.
    pb_delete->hide();
  }
  Grd_ShowIf(grp_P, pattern);
  Grd_ShowIf(grp_X, !pattern);
  (pattern ? grp_P : grp_X)->raise();
  if (!pattern) {
    // Recorded after the stored text is inserted, so that the watch starts from the loaded content
    // and does not take it for a change.
    Tally_PasteWatchRecord(*txt_extendedInfo, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
    addTimer(kWatchMilliseconds);
  }
  pb_ok->defaultSet(1);
}

// Each tick arms the next one at its end, so the watch runs about every 250 ms. Returning early
// does not re-arm it, which ends the watch for good once the editor has no document.
void AddSpecialLinkDatabaseEntry::AddSpecialLinkDatabaseEntry_Timer(std::int32_t dispatch, Any value) {
  TALLY_CALLUP_VOID("AddSpecialLinkDatabaseEntry_Timer", 2, value);
  if (myLinkType != 'X' || !txt_extendedInfo->hasDocument())
    return;
  Tally_PasteWatchTick(*txt_extendedInfo, hidden_text, &m_focus_editor_nlines, &m_focus_editor_lastlinelen);
  addTimer(kWatchMilliseconds);
}

// Handles just the right click in the extended-information editor. It returns 1 for such a click
// whatever the menu choice, and 0 for other events so that dispatchEvent reports them as
// unhandled.
std::int32_t AddSpecialLinkDatabaseEntry::AddSpecialLinkDatabaseEntry_Default(
    std::int32_t dispatch, cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
  TALLY_CALLUP_LONG("AddSpecialLinkDatabaseEntry_Default", 5, source, message, param1, param2);
  if (message != kQelRightMouseEvent || source != txt_extendedInfo)
    return 0;
  cQelEditor &ed = *txt_extendedInfo;
  // What "Re-wrap text to fit" puts back.
  const std::string unfolded = Tally_TrimBlanks(Tx_UnfoldedText(Tally_EditorFormattedText(ed)));
  double x = 0, y = 0;
  Tally_EditorMenuPoint(this, ed, param2, &x, &y);
  // The editor sits inside grp_X while the menu is placed relative to the dialog, so the group's
  // offset is added: a point at (10, 20) in a group at (5, 30) becomes (15, 50).
  x += grp_X->uXPos();
  y += grp_X->uYPos();
  const std::int32_t chosen = Tally_RunEditorMenu(this, ed, x, y, {});
  // Replaces the whole text with the version unfolded before the menu opened, folded again to the
  // editor's present limit. Resetting the undo state afterwards means the user cannot step back
  // into the half-replaced text.
  if (chosen == kEdMenuRewrap) {
    ed.deleteAll();
    Tx_InsertFormattedText(ed, Tx_FoldedText(unfolded, Tx_FoldLimit(ed)));
    ed.cursorSet(1, 1, 1);
    ed.resetUndoState();
    return 1;
  }
  Tally_EditorMenuAction(this, ed, chosen);
  return 1;
}

// Takes the editor's formatted text, unfolds it and trims it. A null from unfoldedText becomes "",
// and an editor holding only blanks also gives "", which storeExtendedInfo refuses.
std::string AddSpecialLinkDatabaseEntry::editorValue() {
  return Tally_TrimBlanks(text(
      unfoldedText(kTallyVirtual, Qel_CopyString(Tally_EditorFormattedText(*txt_extendedInfo).c_str()))));
}

// Writes only after the pattern has passed; false tells pb_ok_Click to keep the dialog open.
bool AddSpecialLinkDatabaseEntry::storePattern(const std::string &key) {
  const std::string pattern = Tally_FieldText(txt_URL);
  const std::string problem = Tally_PatternProblem(pattern);
  if (!problem.empty())
    return Tally_StopAlert(this, problem.c_str()), false;
  store('P', key, pattern);
  // A second copy, separate from the one store put in the table, so the result does not depend on
  // the life of the table entry.
  myNewValue = Qel_CopyString(pattern.c_str());
  return true;
}

// The counterpart of storePattern for 'X'; the only check is that some text is left after
// unfolding and trimming.
bool AddSpecialLinkDatabaseEntry::storeExtendedInfo(const std::string &key) {
  const std::string value = editorValue();
  if (value.empty())
    return Tally_StopAlert(this, "No extended information string specified!"), false;
  store('X', key, value);
  myNewValue = Qel_CopyString(value.c_str());
  return true;
}

// Checks run in the order key present, key free, value valid. Each refusal returns before finish,
// so the dialog stays open with the user's input intact.
void AddSpecialLinkDatabaseEntry::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  const std::string key = Tally_FieldText(txt_key);
  if (key.empty())
    return Tally_StopAlert(this, "No key specified!");
  cQelDictionary *table = tableOf(myLinkType);
  // A null table means no entry exists yet, so no key can clash. When editing, the key is expected
  // to be there and the test is skipped.
  if (!myEditExisting && table && table->entryExists(key.c_str()))
    return Tally_StopAlert(this, Tally_Format("The key (%s) is already in use.", key).c_str());
  if (!(myLinkType == 'P' ? storePattern(key) : storeExtendedInfo(key)))
    return;
  // Set only once the table has been written, so a key from getNewKey means an entry was stored.
  myNewKey = Qel_CopyString(key.c_str());
  finish();
}

void AddSpecialLinkDatabaseEntry::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  finish();
}

// Answering "No" returns to the open dialog with nothing changed.
void AddSpecialLinkDatabaseEntry::pb_delete_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_delete_Click", 1);
  const std::string key = Tally_FieldText(txt_key);
  const std::string question =
      std::string("Delete ") + (myLinkType == 'P' ? "pattern" : "extended-info") + " key " + key + "?";
  if (!Tally_YesOrNo(this, question.c_str(), "Yes", "No"))
    return;
  // The entry may already be gone or the table may not exist; the dialog finishes either way.
  if (cQelDictionary *table = tableOf(myLinkType); table && table->entryExists(key.c_str()))
    table->remove(key.c_str());
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = AddSpecialLinkDatabaseEntry;

constexpr short kStaticText = 131, kSeparator = 124, kGroupBox = 134;

// Describes the class to the runtime by name. Order matters: parm rows belong to the constructor
// or method row before them, and end() closes the list. A change to a field or signature in the
// class needs the same change here. The default position, size and units repeat the numbers in
// create.
const cQelTypeReg kTable[] = {
    beginClass("AddSpecialLinkDatabaseEntry"),
    constructor("AddSpecialLinkDatabaseEntry", entry(&Grd_DialogInit<D>),
                "Create the dialog adding or editing a link-table entry."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Add Information for a New Link", "0.75", "3.12", "45.81", "18.69", "4"),
    field(kStaticText, "lbl_key", offsetOf(&D::lbl_key)),
    field(kQelIDTextEdit, "txt_key", offsetOf(&D::txt_key)),
    field(kGroupBox, "grp_P", offsetOf(&D::grp_P)),
    field(kStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDTextEdit, "txt_URL", offsetOf(&D::txt_URL)),
    field(kStaticText, "lbl_example", offsetOf(&D::lbl_example)),
    field(kStaticText, "label4", offsetOf(&D::label4)),
    field(kGroupBox, "grp_X", offsetOf(&D::grp_X)),
    field(kStaticText, "lbl_extendedInfo", offsetOf(&D::lbl_extendedInfo)),
    field(kStaticText, "label6", offsetOf(&D::label6)),
    field(kQelIDEditor, "txt_extendedInfo", offsetOf(&D::txt_extendedInfo)),
    field(kSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDPushButton, "pb_delete", offsetOf(&D::pb_delete)),
    field(kQelIDTextEdit, "hidden_text", offsetOf(&D::hidden_text)),
    field(kChar, "myLinkType", offsetOf(&D::myLinkType)),
    field(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    field(kString, "myNewKey", offsetOf(&D::myNewKey)),
    field(kString, "myNewValue", offsetOf(&D::myNewValue)),
    field(kLong, "myEditExisting", offsetOf(&D::myEditExisting)),
    field(kLong, "m_focus_editor_nlines", offsetOf(&D::m_focus_editor_nlines)),
    field(kLong, "m_focus_editor_lastlinelen", offsetOf(&D::m_focus_editor_lastlinelen)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setLinkType", thunk<&D::setLinkType>(), "'X' extended information, 'P' pattern"),
    parm(kShort, "ltype"),
    virtualMethod(kVoid, "setEditExisting", thunk<&D::setEditExisting>(), "Edit the entry of this key"),
    parm(kString, "key"),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled"),
    virtualMethod(kString, "getNewKey", thunk<&D::getNewKey>(), "The key stored by OK"),
    virtualMethod(kString, "getNewValue", thunk<&D::getNewValue>(), "The value stored by OK"),
    virtualMethod(kVoid, "insertFormattedText", thunk<&D::insertFormattedText>(),
                  "Insert coded text, styled"),
    parm(kQelIDEditor, "edctl"),
    parm(kString, "txt"),
    virtualMethod(kString, "foldedText", thunk<&D::foldedText>(), "Text folded to the editor's width"),
    parm(kQelIDEditor, "edctl"),
    parm(kString, "input"),
    virtualMethod(kString, "unfoldedText", thunk<&D::unfoldedText>(), "Folded text back to its stored form"),
    parm(kString, "input"),
    virtualMethod(kVoid, "AddSpecialLinkDatabaseEntry_Initialize",
                  thunk<&D::AddSpecialLinkDatabaseEntry_Initialize>()),
    virtualMethod(kVoid, "AddSpecialLinkDatabaseEntry_Timer", thunk<&D::AddSpecialLinkDatabaseEntry_Timer>()),
    parm(kAny, "value"),
    virtualMethod(kLong, "AddSpecialLinkDatabaseEntry_Default",
                  thunk<&D::AddSpecialLinkDatabaseEntry_Default>()),
    parm(kQelIDWindow, "w"),
    parm(kLong, "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    virtualMethod(kVoid, "pb_delete_Click", thunk<&D::pb_delete_Click>()),
    endClass("AddSepcialLinkDatabaseEntryDlg.h"),
    end(),
};

// Obtains the type ID first, since phase2 and create both depend on it.
void phase1() {
  gTally_AddSpecialLinkDatabaseEntryID = Qel_FindOrAddObjectType("AddSpecialLinkDatabaseEntry", 1);
}

// Ties the ID to its parent class and to sizeof(D), so the size follows when fields are added.
void phase2() {
  Qel_MakeID("AddSpecialLinkDatabaseEntry", gTally_AddSpecialLinkDatabaseEntryID, kQelIDDialogWindow,
             sizeof(D), "Dialog adding or editing a link-table entry", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Exists for the side effect of its initialiser, which hands over the three phases during static
// initialisation without an explicit call.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
