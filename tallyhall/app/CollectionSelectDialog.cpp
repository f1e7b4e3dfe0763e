// The collection-select dialog and its registration.
#include "app/CollectionSelectDialog.h"

#include <vector>

#include "GRRegTable.h"
#include "app/AppWindow.h"
#include "base/AppPreferences.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "exchange/CollectionCreate.h"
#include "model/VornCollection.h"

// Lets the user edit a working copy of the known collections and writes it back only on OK.
// CollectionSelectDialog_Initialize copies the global CollectionList into m_PrivateData and fills
// the list box alongside it. Row i of the box and entry i of the array describe the same
// collection, so browsing and removing change both together. OK rebuilds the global list and the
// numbered preferences from the copy, while Cancel leaves them untouched. The caller reads
// didCancel and getSelectedFile after the dialog ends. The tables and phases at the end register
// the class under the type ID that create needs.
std::int16_t gTally_CollectionSelectDialogID = 0;

namespace {

constexpr const char *kListPrefix = "CM_COLLECTION_";
// newPair puts this tag on its two-string arrays: the string type code with bit 0x4000 set.
constexpr std::int32_t kStringArray = kQelTypeString | 0x4000;
constexpr std::int32_t kCoordsInches = 1;

tallyhall_struct &globals() { return gDrovan_tallyhall; }

// Constructing a std::string from a null pointer is undefined, so null becomes the empty string
// here.
std::string text(const char *s) { return s ? s : ""; }

// Answers null for a nil or untagged element, which callers treat as an empty name and path. The
// tag is the only check before the cast, so tagged elements must be arrays.
cQelArray *pairOf(cQelArray *list, std::int32_t i) {
  Any element = list->getAny(i);
  if (element.isNil() || !element.isTagged())
    return nullptr;
  return static_cast<cQelArray *>(element.payloadPointer());
}

// Element 0 is the name and element 1 the path. entryText and the reader of the global list rely
// on this order.
Any newPair(const std::string &name, const std::string &path) {
  cQelArray *pair = Qel_Array(kQelTypeString, 2);
  pair->set(name.c_str(), 0);
  pair->set(path.c_str(), 1);
  return Any(static_cast<short>(kStringArray), pair);
}

// The flag alone is not enough: the pointer must be set and the window not yet destroyed. The null
// test has to stay before isDestroyed().
bool windowOpen() {
  cQelScreenWindow *w = globals().CollectionWindow;
  return globals().CollectionWindowOpen && w && !w->isDestroyed();
}

// The leading space lets callers append the result directly to a row: countText(37, false) gives "
// [N=37]".
std::string countText(std::int32_t n, bool readOnly) {
  return " [N=" + std::to_string(n) + (readOnly ? " (read-only)" : "") + "]";
}

// The collection file read silently, its metadata only; null when it
// cannot be read (the reason stays in `failed`).
VornCollection *probe(const std::string &path, VornCollection **failed = nullptr) {
  VornCollection *mc = VornCollection::create(0);
  mc->setSilentProcessing(kTallyVirtual, 1);
  // The path is mapped through Tally_MountedPath here, so callers pass it in the form in which the
  // list stores it.
  if (mc->open(kTallyVirtual, Qel_CopyString(Tally_MountedPath(path).c_str()), 1))
    return mc;
  if (failed)
    *failed = mc;
  return nullptr;
}

} // namespace

// Tries the cheapest source first: the open window's collection, then the kind of the path, and
// only then the file itself. If the window yields no collection, control falls through to the file
// checks. pb_browse_Click treats kind 2 as a directory, so a listed directory reads as an invalid
// format.
std::string Tally_CollectionStateText(const std::string &path, bool current) {
  if (current && windowOpen())
    if (VornCollection *mc = Tally_CollectionOf(globals().CollectionWindow->uUserData()))
      return countText(mc->nRecords(kTallyVirtual), mc->isReadOnly(kTallyVirtual) != 0);
  bool readOnly = false;
  switch (Tally_PathKind(path, &readOnly)) {
  case 0: return " [file not found!]";
  case 2: return " [invalid file format]";
  default: break;
  }
  // This opens the file, so filling the dialog costs one open for each entry that the window or
  // the path kind has not already settled.
  VornCollection *mc = probe(path);
  return mc ? countText(mc->nRecords(kTallyVirtual), readOnly) : " [invalid file format]";
}

// The base class gets 0 for visible so that nothing shows while the controls are still being
// built; show() at the end honours the real argument. The list stays empty until the init event.
CollectionSelectDialog::CollectionSelectDialog(cQelScreenWindow *parent, const char *title, double x,
                                               double y, double width, double height, std::int32_t visible,
                                               std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), m_SelectedFile(gQel_NullString) {
  list = Grd_ListBox(this, {0.5, 0.5, 40.0, 13.8}, false);
  // A fixed-pitch font keeps names aligned behind the three-character prefixes "+  " and "   ".
  list->controlFontSet("courier", 10, 0);
  label1 = Grd_StaticText(
      this, "The currently selected collection is marked '+'.  To switch to a different collection,",
      {1.0, 14.7, 39.0, 1.2}, 1, 0);
  label2 =
      Grd_StaticText(this, "click to select the desired collection from the list, above, and then click OK.",
                     {1.0, 15.9, 39.0, 1.2}, 1, 0);
  sep1 = Grd_Separator(this, {0.5, 20.0, 40.0, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {9.0, 17.6, 9.0, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel", {23.0, 17.6, 9.0, 1.8});
  label3 = Grd_StaticText(this,
                          "To add a collection that is not currently shown in the list, click Browse to Add;",
                          {1.0, 20.6, 39.0, 1.2}, 1, 0);
  label4 = Grd_StaticText(
      this, "navigate to the desired '.xml' collection file and select it. It will be added to the list.",
      {1.0, 21.8, 39.0, 1.2}, 1, 0);
  pb_browse = Grd_PushButton(this, "Browse to Add ...", {6.0, 23.4, 13.0, 1.8});
  pb_remove = Grd_PushButton(this, "Remove from List", {22.0, 23.4, 13.0, 1.8});
  pb_ok->defaultSet(1);
  if (visible)
    show();
}

// Instances are made through the registered type ID, so phase1 must have run first; until then the
// ID is 0.
CollectionSelectDialog *CollectionSelectDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                                       double y, double width, double height,
                                                       std::int32_t visible, std::int32_t style,
                                                       std::int32_t units) {
  auto *d = Qel_CreateInstance<CollectionSelectDialog>(gTally_CollectionSelectDialogID, parent, title, x, y,
                                                       width, height, visible, style, units);
  return d;
}

// True means the event was handled here. The comma expressions call a void handler and then yield
// true. Double-click and init events are tested first because everything after them assumes a
// click.
bool CollectionSelectDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                           Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (message == kQelDoubleClickEvent && source == list)
    return list_DoubleClick(V, param1), true;
  if (message == kQelDialogInitEvent && source == this)
    return CollectionSelectDialog_Initialize(V), true;
  if (message != kQelClickEvent)
    return false;
  if (source == pb_ok)
    return pb_ok_Click(V), true;
  if (source == pb_cancel)
    return pb_cancel_Click(V), true;
  if (source == pb_browse)
    return pb_browse_Click(V), true;
  if (source == pb_remove)
    return pb_remove_Click(V), true;
  return false;
}

// Counts 0 before the init event has created the array.
std::int32_t CollectionSelectDialog::entries() { return m_PrivateData ? m_PrivateData->nElements() : 0; }

// Word 0 is the name, word 1 the path. A nil entry or a pair that is too short gives an empty
// string.
std::string CollectionSelectDialog::entryText(std::int32_t i, std::int32_t word) {
  cQelArray *pair = pairOf(m_PrivateData, i);
  return pair && pair->nElements() > word ? text(pair->getString(word)) : std::string();
}

// Appends by setting the index one past the end: with two entries the new pair goes to index 2.
// m_PrivateData must exist, so this is for use after the init event has begun. The caller adds the
// matching list row.
void CollectionSelectDialog::addEntry(const std::string &name, const std::string &path) {
  m_PrivateData->set(newPair(name, path), entries());
}

// No selection and a multiple selection both give -1, so callers need only one test.
std::int32_t CollectionSelectDialog::selectedLine() {
  std::vector<std::int32_t> selected = Grd_ListSelection(list);
  return selected.size() == 1 ? selected[0] : -1;
}

// Other rows are deselected first because selectedLine answers -1 as soon as two rows are
// selected.
void CollectionSelectDialog::selectLine(std::int32_t line) {
  list->deselectAllItems();
  list->selectItem(line, 1, 0, 0);
  list->scrollTo(line);
}

// Holds the current collection's path from the init event on if that path is in the list, even
// before OK. Callers should therefore check didCancel first.
char *CollectionSelectDialog::getSelectedFile(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getSelectedFile", 1);
  return m_SelectedFile;
}

// The field starts at 1 and only OK clears it, so a dialog that ends without either button counts
// as cancelled.
std::int32_t CollectionSelectDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_DidCancel;
}

// Builds the working copy and the rows in one pass, which sets up the match between row and entry
// numbers.
void CollectionSelectDialog::CollectionSelectDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionSelectDialog_Initialize", 1);
  tallyhall_struct &g = globals();
  std::string current = text(g.CollectionFile);
  m_PrivateData = Qel_Array(kQelTypeAny, 0);
  std::int32_t currentLine = -1;
  for (std::int32_t i = 0, n = g.CollectionList ? g.CollectionList->nElements() : 0; i < n; ++i) {
    cQelArray *pair = pairOf(g.CollectionList, i);
    // An unreadable pair still gets an entry and a row with empty texts. Skipping it would shift
    // later rows away from their index.
    std::string name = pair ? text(pair->getString(0)) : "", path = pair ? text(pair->getString(1)) : "";
    addEntry(name, path);
    // The comparison is exact, while pb_browse_Click uses Tally_SameText. If two entries hold the
    // current path, both are marked and the later one is selected.
    bool isCurrent = path == current;
    if (isCurrent) {
      currentLine = i;
      m_SelectedFile = Qel_CopyString(path.c_str());
    }
    // pb_remove_Click recognises the current collection by the '+' in the first column, so this
    // prefix is more than decoration. A row may read "+  Coins (C:/data/coins.xml) [N=37]".
    std::string line = (isCurrent ? "+  " : "   ") + name + " (" + path + ")";
    list->appendItem((line + Tally_CollectionStateText(path, isCurrent)).c_str());
  }
  // An empty list has nothing to select or remove. Browsing enables the button again.
  if (entries() == 0)
    return pb_remove->disable();
  // Falls back to the first row when the current collection is not listed, so OK has a selection
  // to work with.
  selectLine(currentLine >= 0 ? currentLine : 0);
}

// Does the same as OK, including its checks. OK reads the selection itself, so value is not passed
// on.
void CollectionSelectDialog::list_DoubleClick(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("list_DoubleClick", 2, value);
  pb_ok_Click(kTallyVirtual);
}

void CollectionSelectDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  std::int32_t lines = list->nItems();
  std::int32_t line = selectedLine();
  // A list with rows needs exactly one selected. An empty list is let through, which is how the
  // user can clear all known collections.
  if (lines > 0 && line < 0)
    return Qel_Beep(1);
  // The loops below use the row count to index the entries, so the two must agree.
  if (lines != entries())
    Qel_UserAssert("CollectionSelectDialog", 100);
  tallyhall_struct &g = globals();
  // Fresh pairs are made, so the global list shares no pair arrays with the working copy.
  g.CollectionList = Qel_Array(kQelTypeAny, 0);
  for (std::int32_t i = 0; i < lines; ++i)
    g.CollectionList->set(newPair(entryText(i, 0), entryText(i, 1)), i);
  // Old keys are all removed before the new ones are written. If the list shrank from five entries
  // to three, CM_COLLECTION_4 and CM_COLLECTION_5 would otherwise survive. Collecting them first
  // keeps deletion out of the loop over the entries.
  std::vector<std::string> stale;
  for (const auto &[key, value] : Tally_PrefEntries())
    if (key.rfind(kListPrefix, 0) == 0)
      stale.push_back(key);
  for (const std::string &key : stale)
    Qel_DeletePreference(key.c_str());
  // Keys count from 1 while entries count from 0: entry 0 becomes CM_COLLECTION_1 with the value
  // "Coins|C:/data/coins.xml".
  for (std::int32_t i = 0; i < lines; ++i)
    Qel_SetStringPreference((kListPrefix + std::to_string(i + 1)).c_str(),
                            (entryText(i, 0) + "|" + entryText(i, 1)).c_str());
  // This key lacks the final underscore of kListPrefix, so the prefix search above does not catch
  // it.
  Qel_DeletePreference("CM_COLLECTION");
  // Only an emptied list changes the global CollectionFile here. Otherwise the choice is merely
  // reported through m_SelectedFile, and line is valid because of the check at the top.
  if (lines == 0) {
    g.CollectionFile = gQel_NullString;
    m_SelectedFile = gQel_NullString;
  } else {
    m_SelectedFile = Qel_CopyString(entryText(line, 1).c_str());
  }
  // Saving comes after all deletions and writes so that it covers the complete new set.
  SaveZOLMPreferences();
  m_DidCancel = 0;
  finish();
}

// Entries added or removed in this session live only in m_PrivateData and the list box, so nothing
// has to be undone.
void CollectionSelectDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  m_SelectedFile = gQel_NullString;
  m_DidCancel = 1;
  finish();
}

void CollectionSelectDialog::pb_browse_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_browse_Click", 1);
  Tally_FirstFileDialogFolder();
  // The path is brought to slash form before it is compared and stored. An empty result ends the
  // method without a message.
  std::string path = Tally_SlashPath(
      Tally_GetFile(this, "Locate collection file", "Find Collection File", "", "(XML files (*.xml)|*.xml"));
  if (path.empty())
    return;
  // A file that is already listed is selected instead of being added twice. This runs before the
  // file is examined, so it also works for listed files that cannot be opened.
  for (std::int32_t i = 0; i < entries(); ++i) {
    if (!Tally_SameText(entryText(i, 1), path))
      continue;
    selectLine(i);
    return Tally_NoteAlert(
        this,
        "The selected collection file is already in the list of known collections.\n\nThis "
        "entry in the collection list has now been highlighted. Click OK\n\nin the Select "
        "Collection dialog to switch to this collection.",
        "Close");
  }
  // The length test keeps size() - 4 from wrapping below zero and refuses a bare ".xml"; "a.xml",
  // with five characters, is the shortest path to pass.
  if (path.size() < 5 || !Tally_SameText(path.substr(path.size() - 4), ".xml"))
    return Tally_StopAlert(
        this, "Only XML files (with filename extensions of '.xml') can be read as collection files.");
  // readOnly is also needed further down for the new row's text. A missing file is not caught here
  // but fails in probe.
  bool readOnly = false;
  if (Tally_PathKind(path, &readOnly) == 2)
    return Tally_StopAlert(
        this, "The selected file is a directory, not a simple file. A collection file is a simple file.");
  // probe answers null on failure, so the error text has to come from the object it hands out
  // through this pointer.
  VornCollection *failed = nullptr;
  VornCollection *mc = probe(path, &failed);
  if (!mc) {
    double x = uXPos() - 0.2 * xCoordUnit(kCoordsInches), y = uYPos() + 0.5 * yCoordUnit(kCoordsInches);
    return Tally_StopAlertAt(
        this,
        Tally_Format("The selected collection file has an invalid format or could not be "
                     "opened:\n\n%s",
                     text(failed->getErrorInformation(kTallyVirtual)))
            .c_str(),
        x, y);
  }
  std::string name = text(mc->name(kTallyVirtual));
  // Entry and row are both added at the end, which keeps their numbers equal. The row gets the
  // blank prefix because the file does not become current by being added.
  addEntry(name, path);
  list->appendItem(
      ("   " + name + " (" + path + ")" + countText(mc->nRecords(kTallyVirtual), readOnly)).c_str());
  selectLine(list->nItems() - 1);
  // The button may be disabled, either since the start or since the last row was removed.
  pb_remove->enable();
  Tally_NoteAlert(
      this,
      "The selected collection file has been added to the list of known collections,\n\nand its entry "
      "in the collection list has now been highlighted. Click OK\n\nin the Select Collection dialog "
      "to switch to this collection.",
      "Close");
}

void CollectionSelectDialog::pb_remove_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_remove_Click", 1);
  std::int32_t line = selectedLine();
  // The row's '+' prefix identifies the current collection. It is protected only while its window
  // is open; with the window closed it may be removed like the others.
  if (line >= 0 && text(list->itemText(line)).rfind('+', 0) == 0 && windowOpen())
    return Tally_NoteAlert(this,
                           "You cannot remove the currently selected collection while its\n\ncollection "
                           "window is open. To remove from the list, cancel from this dialog, close the "
                           "currently\n\nopen collection window, and then return to this dialog and remove "
                           "the collection.");
  if (!Tally_YesOrNo(
          this,
          "Removing the selected collection will only remove the entry from the list\n\nof known "
          "collections.  The underlying collection file will not be deleted.\n\nGo ahead and remove "
          "the selected entry from the list?",
          "Remove entry", "Cancel", true))
    return;
  if (line < 0)
    return;
  list->deleteItems(line, 1);
  for (std::int32_t j = line; j + 1 < entries(); ++j)
    m_PrivateData->set(m_PrivateData->getAny(j + 1), j);
  m_PrivateData->adjustSize(-1, 0, 0);
  std::int32_t left = list->nItems();
  if (left == 0) {
    list->deselectAllItems();
    return pb_remove->disable();
  }
  // Selects the row that moved up, or the new last one: after removing row 3 of 0 to 3, left is 3
  // and row 2 is selected.
  selectLine(std::min(line, left - 1));
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionSelectDialog;

// Each parm row belongs to the constructor or method above it. The title and the numbers repeat
// the defaults of create in the header, so change both together.
const cQelTypeReg kTable[] = {
    beginClass("CollectionSelectDialog"),
    constructor("CollectionSelectDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog choosing the current collection."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Manage Collections / Select Current Collection", "1", "3.31", "41", "26.81", "4"),
    field(kQelIDListBox, "list", offsetOf(&D::list)),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(124, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(131, "label3", offsetOf(&D::label3)),
    field(131, "label4", offsetOf(&D::label4)),
    field(kQelIDPushButton, "pb_browse", offsetOf(&D::pb_browse)),
    field(kQelIDPushButton, "pb_remove", offsetOf(&D::pb_remove)),
    protectedField(arrayOf(kAny), "m_PrivateData", offsetOf(&D::m_PrivateData)),
    protectedField(kString, "m_SelectedFile", offsetOf(&D::m_SelectedFile)),
    protectedField(kBoolean, "m_DidCancel", offsetOf(&D::m_DidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kString, "getSelectedFile", thunk<&D::getSelectedFile>(),
                  "Return the chosen collection file"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "Test whether the dialog was cancelled"),
    virtualMethod(kVoid, "CollectionSelectDialog_Initialize", thunk<&D::CollectionSelectDialog_Initialize>()),
    virtualMethod(kVoid, "list_DoubleClick", thunk<&D::list_DoubleClick>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    virtualMethod(kVoid, "pb_browse_Click", thunk<&D::pb_browse_Click>()),
    virtualMethod(kVoid, "pb_remove_Click", thunk<&D::pb_remove_Click>()),
    endClass("CollectionSelectDialog.h"),
    end(),
};

// Sets the ID that phase2 and create use.
void phase1() { gTally_CollectionSelectDialogID = Qel_FindOrAddObjectType("CollectionSelectDialog", 1); }

void phase2() {
  Qel_MakeID("CollectionSelectDialog", gTally_CollectionSelectDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog choosing the current collection", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The value itself is not used; initialising it registers the three phases when the program loads.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
