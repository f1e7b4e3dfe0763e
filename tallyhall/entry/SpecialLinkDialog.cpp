// The special-link dialog and its registration.
#include "entry/SpecialLinkDialog.h"

#include <string>
#include <vector>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "entry/AddSepcialLinkDatabaseEntryDlg.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"
#include "text/SpecialLinkText.h"

// Lets the user turn a selected text into one of five kinds of link, or change or remove an
// existing one. The opener hands the text over before the dialog starts; initialization reads it,
// copies both link tables and opens the matching kind, and OK composes the result that the opener
// fetches afterwards. Keys and patterns are edited in the program's global tables while the dialog
// is open, so Cancel puts the copies back where something changed. The last part registers the
// class, its fields and its methods with the runtime in three phases.
std::int16_t gTally_SpecialLinkPatternDialogID = 0;

namespace {

constexpr double kEditHeight = 1.5, kButtonHeight = 1.62;
// The position a key found in the text must lie below to count.
constexpr std::size_t kFarPosition = 1000;

// A null pointer becomes an empty string, because building a std::string from null is undefined.
std::string text(const char *s) { return s ? s : ""; }

std::string comboText(cQelComboBox *combo) { return text(combo->uText()); }

// Position of the first selected item. With nothing selected the answer is 0, which in the key
// lists is the empty item, so "no selection" and "no key" are handled alike.
std::int32_t comboPosition(cQelComboBox *combo) {
  std::int32_t *list = nullptr, count = 0;
  combo->selectedPositions(&list, &count);
  return count > 0 && list ? list[0] : 0;
}

// The stored value as text. A null table, an empty key, an unknown key and a nil value all give
// "", so callers need no checks of their own.
std::string tableText(cQelDictionary *table, const std::string &key) {
  if (!table || key.empty() || !table->entryExists(key.c_str()))
    return "";
  Any v = table->lookup(key.c_str());
  return v.isNil() ? "" : text(Qel_AnyToString(v, 0));
}

// Returns a reference to the global pointer itself, so a call made after the tables were exchanged
// sees the current one. Any kind other than 'X' gives the pattern table; pass only 'X' or 'P'.
cQelDictionary *&tableOf(char kind) {
  tallyhall_struct &g = gDrovan_tallyhall;
  return kind == 'X' ? g.ExtendedInformationTable : g.WebPatterns;
}

bool fieldShown(cQelWindow *w) { return w->myVisible != 0; }

// The extension of a media file with its dot, or "" when it has none.
std::string extensionOf(const std::string &file) {
  // The last dot counts: "talk.part1.mp3" gives ".mp3". The dot stays in the result because the
  // media types are looked up with it.
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos ? "" : file.substr(dot);
}

// False for an empty extension and also when there is no table of media types; composeResult then
// asks the user instead of refusing the file.
bool isMediaExtension(const std::string &extension) {
  cQelDictionary *types = GetMediaTypes();
  return types && !extension.empty() && types->entryExists(extension.c_str());
}

} // namespace

// Builds a second dictionary with the same case rule and the same entries, so that adding to or
// removing from one leaves the other's entries alone. A null table gives a new empty dictionary,
// not null.
cQelDictionary *Tally_CopyDictionary(cQelDictionary *table) {
  cQelDictionary *copy = Qel_Dictionary(table ? table->caseSensitive() : 0);
  if (!table)
    return copy;
  for (cQelDictionaryElement *e : Tally_Entries(table))
    copy->insert(e->name(), e->value());
  return copy;
}

// The base class gets 0 for visible whatever the caller asked for; the window is shown at the end
// of the body, once the controls exist. Both strings start as gQel_NullString, so getResult has a
// value to return before any result was made.
SpecialLinkPatternDialog::SpecialLinkPatternDialog(cQelScreenWindow *parent, const char *title, double x,
                                                   double y, double width, double height,
                                                   std::int32_t visible, std::int32_t style,
                                                   std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myInitialText(gQel_NullString),
      myResultText(gQel_NullString) {
  // Positions inside a box or group count from that box: the first button sits at 0.12 within a
  // box that itself starts at 11.06, 0.5.
  rbox1 = Grd_RadioBox(this, {11.06, 0.5, 14.5, 8.75}, 1, 1);
  rb_X = Grd_RadioButton(rbox1, "X-type link: Extended information", {0.12, 0.12, 14, 1.5}, 1);
  rb_P = Grd_RadioButton(rbox1, "P-type link: Patterned URL", {0.12, 1.88, 14, 1.5}, 0);
  rb_W = Grd_RadioButton(rbox1, "W-type link: Full web URL", {0.12, 3.62, 14, 1.5}, 0);
  rb_R = Grd_RadioButton(rbox1, "R-type link: Record jump", {0.12, 5.38, 14, 1.5}, 0);
  rb_M = Grd_RadioButton(rbox1, "M-type link: Media (audio/video) link", {0.12, 7.12, 14, 1.5}, 0);
  lbl_visible = Grd_StaticText(this, "Visible text:", {0.88, 9.94, 4.7, 1.2}, 1, 0);
  txt_visible = Grd_TextEdit(this, {5.62, 9.69, 29.06, kEditHeight}, 1);
  // The five kind groups share this one rectangle and lie on top of each other. showKind relies on
  // that: it shows one group and hides the other four. A control added to a group must fit in
  // 36.94 by 12.31.
  const GrdBox group{0, 11.88, 36.94, 12.31};

  grp_X = Grd_GroupBox(this, group, 1);
  lbl_extended = Grd_StaticText(grp_X, "Extended key:", {0.5, 0.95, 6, 1.2}, 1, 0);
  combo_X = Grd_ComboBox(grp_X, {6.5, 0.75, 28.12, kEditHeight}, 0, 1);
  pb_addExtendedKey =
      Grd_PushButton(grp_X, "Add a new extended key+value", {6.5, 3.25, 28.12, kButtonHeight});
  pb_editExtendedKey =
      Grd_PushButton(grp_X, "Edit the extended info value for this key", {6.5, 6.12, 28.12, kButtonHeight});
  pb_deleteExtendedKey =
      Grd_PushButton(grp_X, "Delete this extended info key+value", {6.5, 8.5, 28.12, kButtonHeight});

  grp_P = Grd_GroupBox(this, group, 0);
  lbl_pattern = Grd_StaticText(grp_P, "Pattern key:", {0.5, 0.95, 6, 1.2}, 1, 0);
  combo_P = Grd_ComboBox(grp_P, {6.5, 0.75, 28.12, kEditHeight}, 0, 1);
  lbl_param1 = Grd_StaticText(grp_P, "Paramter #1:", {0.5, 3.08, 6, 1.2}, 1, 0);
  txt_param1 = Grd_TextEdit(grp_P, {6.5, 2.88, 28.12, kEditHeight}, 1);
  lbl_param2 = Grd_StaticText(grp_P, "Paramter #2:", {0.5, 5.2, 6, 1.2}, 1, 0);
  txt_param2 = Grd_TextEdit(grp_P, {6.5, 5, 28.12, kEditHeight}, 1);
  lbl_param3 = Grd_StaticText(grp_P, "Paramter #3:", {0.5, 7.32, 6, 1.2}, 1, 0);
  txt_param3 = Grd_TextEdit(grp_P, {6.5, 7.12, 28.12, kEditHeight}, 1);
  pb_addPattern = Grd_PushButton(grp_P, "Add a new pattern definition", {0.5, 9.56, 11.6, kButtonHeight});
  pb_editPattern = Grd_PushButton(grp_P, "Edit the pattern definition", {12.5, 9.56, 11.6, kButtonHeight});
  pb_deletePattern =
      Grd_PushButton(grp_P, "Delete the pattern definition", {24.5, 9.56, 11.6, kButtonHeight});

  grp_W = Grd_GroupBox(this, group, 0);
  lbl_URL = Grd_StaticText(grp_W, "URL:", {0.5, 0.95, 3, 1.2}, 1, 0);
  txt_URL = Grd_TextEdit(grp_W, {3.5, 0.75, 31.38, kEditHeight}, 1);

  sep1 = Grd_Separator(this, {0, 25.12, 37.31, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {1.5, 26.44, 5, kButtonHeight});
  pb_cancel = Grd_PushButton(this, "Cancel", {30.81, 26.44, 5, kButtonHeight});
  lbl_linkType = Grd_StaticText(this, "Link Type:", {1.75, 4.38, 8, 1.2}, 1, 0);
  pb_removeLink =
      Grd_PushButton(this, "Remove link: revert to simple visible text", {10.94, 26.44, 18.5, kButtonHeight});

  grp_R = Grd_GroupBox(this, group, 0);
  lbl_ID = Grd_StaticText(grp_R, "ID #:", {0.5, 0.89, 5, 1.2}, 1, 0);
  combo_ID = Grd_ComboBox(grp_R, {5.62, 0.69, 11.81, kEditHeight}, 1, 1);

  grp_M = Grd_GroupBox(this, group, 0);
  lbl_Media = Grd_StaticText(grp_M, "Media file:", {0.5, 0.95, 5, 1.2}, 1, 0);
  txt_Media = Grd_TextEdit(grp_M, {5.62, 0.75, 29.06, kEditHeight}, 1);
  pb_browseMedia = Grd_PushButton(grp_M, "Browse ...", {16, 3.62, 8, kButtonHeight});
  // Agrees with rb_X, the one radio button created with 1, and with the 'X' that Initialize sets.
  grp_X->raise();
  if (visible)
    show();
}

// Goes through the runtime with the registered type ID, so it can only be used after phase1 has
// set that ID. The dialog is created hidden (visible 0); the opener calls setInitialText before
// the init event, which is where the text is read.
SpecialLinkPatternDialog *SpecialLinkPatternDialog::create(cQelScreenWindow *parent) {
  auto *d = Qel_CreateInstance<SpecialLinkPatternDialog>(
      gTally_SpecialLinkPatternDialogID, parent, "Special Link Dialog", 4.56, 4.62, 37.31, 29.5, 0, 10, 4);
  return d;
}

// Events of the dialog itself are told apart by message, those of its controls by message and then
// by source. True means handled; false leaves the event to the caller. A new control needs an
// entry in one of the two lists below, or its handler is never reached from here.
bool SpecialLinkPatternDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                             Any) {
  if (source == this) {
    switch (message) {
    case kQelDialogInitEvent: return SpecialLinkPatternDialog_Initialize(kTallyVirtual), true;
    case kQelActivateEvent: return SpecialLinkPatternDialog_Activate(kTallyVirtual), true;
    // Closing by the frame is Cancel: the link tables are put back.
    case kQelCloseEvent: return pb_cancel_Click(kTallyVirtual), true;
    default: return false;
    }
  }
  if (message == kQelValueChangedEvent) {
    using Handler = void (SpecialLinkPatternDialog::*)(std::int32_t, std::int32_t);
    // Built on each call because it holds this dialog's own control pointers. combo_ID is absent
    // on purpose of the flow: its text is simply read when OK is pressed.
    const std::pair<cQelWindow *, Handler> handlers[] = {
        {rb_X, &SpecialLinkPatternDialog::rb_X_ValueChanged},
        {rb_P, &SpecialLinkPatternDialog::rb_P_ValueChanged},
        {rb_W, &SpecialLinkPatternDialog::rb_W_ValueChanged},
        {rb_R, &SpecialLinkPatternDialog::rb_R_ValueChanged},
        {rb_M, &SpecialLinkPatternDialog::rb_M_ValueChanged},
        {combo_X, &SpecialLinkPatternDialog::combo_X_ValueChanged},
        {combo_P, &SpecialLinkPatternDialog::combo_P_ValueChanged},
    };
    for (const auto &[control, handler] : handlers)
      if (source == control)
        return (this->*handler)(kTallyVirtual, param1), true;
    return false;
  }
  if (message != kQelClickEvent)
    return false;
  using Click = void (SpecialLinkPatternDialog::*)(std::int32_t);
  const std::pair<cQelWindow *, Click> clicks[] = {
      {pb_addExtendedKey, &SpecialLinkPatternDialog::pb_addExtendedKey_Click},
      {pb_editExtendedKey, &SpecialLinkPatternDialog::pb_editExtendedKey_Click},
      {pb_deleteExtendedKey, &SpecialLinkPatternDialog::pb_deleteExtendedKey_Click},
      {pb_addPattern, &SpecialLinkPatternDialog::pb_addPattern_Click},
      {pb_editPattern, &SpecialLinkPatternDialog::pb_editPattern_Click},
      {pb_deletePattern, &SpecialLinkPatternDialog::pb_deletePattern_Click},
      {pb_ok, &SpecialLinkPatternDialog::pb_ok_Click},
      {pb_cancel, &SpecialLinkPatternDialog::pb_cancel_Click},
      {pb_removeLink, &SpecialLinkPatternDialog::pb_removeLink_Click},
      {pb_browseMedia, &SpecialLinkPatternDialog::pb_browseMedia_Click},
  };
  for (const auto &[control, click] : clicks)
    if (source == control)
      return (this->*click)(kTallyVirtual), true;
  return false;
}

// Keeps the pointer, not a copy of the characters, so the text must still be valid when Initialize
// reads it. Null is stored as gQel_NullString.
void SpecialLinkPatternDialog::setInitialText(std::int32_t dispatch, char *txt) {
  TALLY_CALLUP_VOID("setInitialText", 2, txt);
  myInitialText = txt ? txt : gQel_NullString;
}

// Meaningful once the dialog has ended. Cancel and the warning about a partial pattern both leave
// an empty string, so the opener cannot tell them apart and has to treat empty as "change
// nothing".
char *SpecialLinkPatternDialog::getResult(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getResult", 1);
  return myResultText;
}

// Item 0 is an empty entry that stands for "no key", so real keys start at position 1 and the
// handlers can test position != 0. Only the list is refilled; the caller must then select an item
// and call combo_X_ValueChanged to bring the buttons in line.
void SpecialLinkPatternDialog::populateExtendedKeyList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("populateExtendedKeyList", 1);
  std::vector<std::string> items{""};
  for (std::string &key : Tally_DictionaryNames(gDrovan_tallyhall.ExtendedInformationTable))
    items.push_back(std::move(key));
  Tally_RefillList(combo_X, items);
}

// Same layout as the extended list, with the empty item at position 0. The caller must select
// afterwards and call combo_P_ValueChanged, which also sets up the parameter fields.
void SpecialLinkPatternDialog::populatePatternKeyList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("populatePatternKeyList", 1);
  std::vector<std::string> items{""};
  for (std::string &key : Tally_DictionaryNames(gDrovan_tallyhall.WebPatterns))
    items.push_back(std::move(key));
  Tally_RefillList(combo_P, items);
}

// Collects the first field of each record as its ID and hands the list to Tally_LinkIDList
// together with whether the IDs are numeric. Without a collection the list of IDs is empty, but
// idComboPopulated is still set, so rb_R_ValueChanged does not try again.
void SpecialLinkPatternDialog::populateComboID(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("populateComboID", 1);
  std::vector<std::string> ids;
  bool numeric = false;
  if (VornCollection *mc = collection()) {
    numeric = mc->idsAreNumeric(kTallyVirtual) != 0;
    cQelArray *records = mc->data(kTallyVirtual);
    // The smaller of the two counts bounds the loop: with 10 records reported but 8 elements in
    // the array, 8 are read. A null array gives 0.
    const std::int32_t n = records ? std::min(mc->nRecords(kTallyVirtual), records->nElements()) : 0;
    for (std::int32_t i = 0; i < n; ++i) {
      auto *record = static_cast<cQelArray *>(records->getAny(i).payloadPointer());
      // Null records and records without fields are skipped, since element 0 would not exist.
      if (record && record->nElements() > 0)
        ids.push_back(text(record->getString(0)));
    }
  }
  Tally_RefillList(combo_ID, Tally_LinkIDList(ids, numeric, Tally_ListSortKey));
  idComboPopulated = 1;
}

// Sets myCurrentLinkType, which composeResult later switches on, and brings the matching group
// forward. It does not touch the radio buttons, so code that opens a kind by itself must also call
// valueSet on the right one.
void SpecialLinkPatternDialog::showKind(char kind) {
  myCurrentLinkType = kind;
  const std::pair<char, cQelGroupBox *> groups[] = {
      {'X', grp_X}, {'P', grp_P}, {'W', grp_W}, {'R', grp_R}, {'M', grp_M}};
  for (const auto &[letter, group] : groups) {
    Grd_ShowIf(group, letter == kind);
    if (letter == kind)
      group->raise();
  }
}

// Selects in the key list the first item from position 1 on that equals
// the key ignoring case (else the empty item) and updates the controls.
void SpecialLinkPatternDialog::selectKey(cQelComboBox *combo, const std::string &key, bool pattern) {
  // 0 stays the answer when the key is not found, which selects the empty item. The search starts
  // at 1 to leave that item out.
  std::int32_t position = 0;
  for (std::int32_t i = 1, n = combo->nItems(); i < n; ++i) {
    if (Tally_SameText(text(combo->itemText(i)), key)) {
      position = i;
      break;
    }
  }
  // The change handler is called directly with the new position, so buttons and parameter fields
  // are up to date when selectKey returns, whether or not selectItem raises an event.
  combo->selectItem(position, 1, 0, 0);
  if (pattern)
    combo_P_ValueChanged(kTallyVirtual, position);
  else
    combo_X_ValueChanged(kTallyVirtual, position);
}

// Fills the dialog from a link that was read successfully. The visible text is common to the
// kinds; the key goes into the control of its own kind.
void SpecialLinkPatternDialog::openLink(const SpecialLink &link) {
  Tally_TextSet(txt_visible, link.visible);
  switch (link.kind) {
  case 'X':
    showKind('X');
    rb_X->valueSet(1);
    selectKey(combo_X, link.key, false);
    return;
  case 'P': {
    showKind('P');
    rb_P->valueSet(1);
    // Must come before the parameters are filled in: through combo_P_ValueChanged it empties the
    // three fields, and would wipe them if it ran later.
    selectKey(combo_P, link.key, true);
    cQelTextEdit *fields[] = {txt_param1, txt_param2, txt_param3};
    // Two parameters fill the first two fields and leave the third empty; from a fourth on they
    // are dropped, as there are three fields.
    for (std::size_t i = 0; i < link.parameters.size() && i < 3; ++i)
      Tally_TextSet(fields[i], link.parameters[i]);
    return;
  }
  case 'R': {
    // Fills the list before the radio button is set. idComboPopulated is then 1, so a change event
    // from rb_R does not refill the list and replace the ID chosen here.
    populateComboID(kTallyVirtual);
    std::int32_t found = -1;
    for (std::int32_t i = 0, n = combo_ID->nItems(); i < n && found < 0; ++i)
      if (Tally_SameText(text(combo_ID->itemText(i)), link.key))
        found = i;
    // An ID that is not in the list is typed into the combo instead, so a link to a record outside
    // this collection keeps its key through OK.
    if (found >= 0)
      combo_ID->selectItem(found, 1, 0, 0);
    else
      combo_ID->textSet(link.key.c_str());
    showKind('R');
    rb_R->valueSet(1);
    return;
  }
  case 'M':
    Tally_TextSet(txt_Media, link.key);
    showKind('M');
    rb_M->valueSet(1);
    return;
  // Takes 'W' and also any other kind: the key is then shown and edited as a URL.
  default:
    Tally_TextSet(txt_URL, link.key);
    showKind('W');
    rb_W->valueSet(1);
    return;
  }
}

// A plain text: a key of either table that it equals, or the one found
// earliest in it, preselects that key.
void SpecialLinkPatternDialog::guessLink(const std::string &plain) {
  // Best partial match for one table; index 0 is the extended table and 1 the patterns, in step
  // with kinds below. Starting at kFarPosition means a key first found at 1000 or later is
  // ignored, and an empty key means none was found.
  struct Found {
    std::string key;
    std::size_t position = kFarPosition;
  } found[2];
  const char kinds[] = {'X', 'P'};
  // Both sides are lowered byte by byte so that find ignores case, as Tally_SameText does for
  // whole texts.
  std::string lowerText = plain;
  for (char &c : lowerText)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int t = 0; t < 2; ++t) {
    for (const std::string &key : Tally_DictionaryNames(tableOf(kinds[t]))) {
      if (key.empty())
        continue;
      // An equal key ends the search at once. The extended table is gone through first, so it wins
      // if both have the key; a pattern that equals the text still beats an extended key that is
      // merely contained in it.
      if (Tally_SameText(key, plain)) {
        SpecialLink link;
        link.kind = kinds[t];
        link.key = key;
        return openKey(link, t == 1);
      }
      std::string lowerKey = key;
      for (char &c : lowerKey)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::size_t at = lowerText.find(lowerKey);
      // Strictly less, so of two keys starting at the same place the one listed first stays.
      if (at != std::string::npos && at < found[t].position)
        found[t] = {key, at};
    }
  }
  const bool haveX = !found[0].key.empty(), haveP = !found[1].key.empty();
  // The earlier key wins and a tie goes to the extended table. For "call the archive" with
  // extended key "archive" at 9 and pattern "call" at 0, 9 <= 0 is false and the pattern is
  // opened.
  if (haveX && (!haveP || found[0].position <= found[1].position))
    return openKey({'X', found[0].key, {}, ""}, false);
  if (haveP)
    openKey({'P', found[1].key, {}, ""}, true);
}

// Uses only the kind and key of the link. The visible text was already set by Initialize and stays
// as the user selected it.
void SpecialLinkPatternDialog::openKey(const SpecialLink &link, bool pattern) {
  showKind(link.kind);
  (pattern ? rb_P : rb_X)->valueSet(1);
  selectKey(pattern ? combo_P : combo_X, link.key, pattern);
}

// Order matters: the tables are copied before anything can edit them, the lists are filled before
// an item is selected, and the text is read last because opening a link needs the filled lists.
void SpecialLinkPatternDialog::SpecialLinkPatternDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("SpecialLinkPatternDialog_Initialize", 1);
  tallyhall_struct &g = gDrovan_tallyhall;
  myLegalStartPattern = 1;
  myCurrentLinkType = 'X';
  myBackupXDictionary = Tally_CopyDictionary(g.ExtendedInformationTable);
  myBackupPDictionary = Tally_CopyDictionary(g.WebPatterns);
  populateExtendedKeyList(kTallyVirtual);
  populatePatternKeyList(kTallyVirtual);
  // Both lists start on the empty item, and the two handlers are called so that the edit and
  // delete buttons and the parameter fields start hidden.
  combo_X->selectItem(0, 1, 0, 0);
  combo_P->selectItem(0, 1, 0, 0);
  combo_X_ValueChanged(kTallyVirtual, 0);
  combo_P_ValueChanged(kTallyVirtual, 0);
  // The record list is left for later: it is read when an R link is opened or rb_R is first
  // chosen, so other links do not go through the collection.
  idComboPopulated = 0;
  showKind('X');
  const std::string initial = text(myInitialText);
  SpecialLink link;
  switch (Tally_ReadLink(initial, &link)) {
  // Only noted here; the warning and the closing follow in Activate.
  case SpecialLinkRead::Malformed: myLegalStartPattern = 0; return;
  case SpecialLinkRead::Link: return openLink(link);
  case SpecialLinkRead::Plain: break;
  }
  // The field gets the text with its blanks, while the guess uses the trimmed text, so " archive "
  // can still equal the key "archive".
  Tally_TextSet(txt_visible, initial);
  if (!Tally_TrimBlanks(initial).empty())
    guessLink(Tally_TrimBlanks(initial));
}

void SpecialLinkPatternDialog::SpecialLinkPatternDialog_Activate(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("SpecialLinkPatternDialog_Activate", 1);
  if (myLegalStartPattern || myWarned)
    return;
  // Set before the alert, since closing the alert may activate this dialog again and the warning
  // would otherwise be repeated.
  myWarned = true;
  Tally_StopAlert(this,
                  "Warning: The selected text is a partial, but not legitimate pattern!\n\nMake sure the "
                  "whole pattern, from the beginning % to the trailing %% is selected.");
  endWith("");
}

// A value of 0 means the button was switched off. It is ignored, because the button switched on
// shows its own group; the other radio handlers work the same way.
void SpecialLinkPatternDialog::rb_X_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_X_ValueChanged", 2, value);
  if (value)
    showKind('X');
}

void SpecialLinkPatternDialog::rb_P_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_P_ValueChanged", 2, value);
  if (value)
    showKind('P');
}

void SpecialLinkPatternDialog::rb_W_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_W_ValueChanged", 2, value);
  if (value)
    showKind('W');
}

void SpecialLinkPatternDialog::rb_R_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_R_ValueChanged", 2, value);
  if (!value)
    return;
  // Only the first visit fills the list and proposes an ID. Coming back to R after trying another
  // kind keeps what the user chose.
  if (!idComboPopulated) {
    populateComboID(kTallyVirtual);
    const std::string visible = Tally_FieldText(txt_visible);
    if (!visible.empty()) {
      // Proposes the record whose ID matches the visible text. If the search finds none (a
      // negative answer), the first item is selected.
      const std::int32_t at = combo_ID->search(visible.c_str(), 0);
      combo_ID->selectItem(at < 0 ? 0 : at, 1, 0, 0);
    }
  }
  showKind('R');
}

void SpecialLinkPatternDialog::rb_M_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_M_ValueChanged", 2, value);
  if (value)
    showKind('M');
}

// Editing and deleting need a key, so both buttons are hidden on the empty item.
void SpecialLinkPatternDialog::combo_X_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_X_ValueChanged", 2, position);
  Grd_ShowIf(pb_editExtendedKey, position != 0);
  Grd_ShowIf(pb_deleteExtendedKey, position != 0);
}

// Shows a field for each of $1, $2 and $3 found in the chosen pattern: one with $1 and $2 shows
// two fields and hides the third. Which fields are shown matters later, as composeResult reads
// from it how many parameters are required.
void SpecialLinkPatternDialog::combo_P_ValueChanged(std::int32_t dispatch, std::int32_t position) {
  TALLY_CALLUP_VOID("combo_P_ValueChanged", 2, position);
  const std::string pattern = position ? tableText(gDrovan_tallyhall.WebPatterns, comboText(combo_P)) : "";
  const std::pair<cQelStaticText *, cQelTextEdit *> parameters[] = {
      {lbl_param1, txt_param1}, {lbl_param2, txt_param2}, {lbl_param3, txt_param3}};
  for (int i = 0; i < 3; ++i) {
    const bool shown = position != 0 && pattern.find("$" + std::to_string(i + 1)) != std::string::npos;
    Grd_ShowIf(parameters[i].first, shown);
    Grd_ShowIf(parameters[i].second, shown);
    // Parameters belong to one pattern, so choosing a pattern empties the fields. On the empty
    // item they are only hidden and keep their text.
    if (position)
      Tally_TextSet(parameters[i].second, "");
  }
  Grd_ShowIf(pb_editPattern, position != 0);
  Grd_ShowIf(pb_deletePattern, position != 0);
}

// Shared by both add buttons. After a confirmed entry the list is refilled from the table, the new
// key is selected and the changed flag is set, which is what makes Cancel restore the table.
void SpecialLinkPatternDialog::addEntry(char kind) {
  auto *entry = AddSpecialLinkDatabaseEntry::create(this, "Add Information for a New Link");
  entry->uUserDataSet(uUserData());
  entry->setLinkType(kTallyVirtual, kind);
  // Starts as true so that nothing is changed here unless the callback has run and said otherwise.
  bool cancelled = true;
  std::string newKey;
  // The answers are copied into local variables inside the callback, and the entry dialog is not
  // used again after runModal.
  entry->runModal([&] {
    cancelled = entry->didCancel(kTallyVirtual) != 0;
    newKey = text(entry->getNewKey(kTallyVirtual));
  });
  if (cancelled)
    return;
  const bool pattern = kind == 'P';
  if (pattern)
    populatePatternKeyList(kTallyVirtual);
  else
    populateExtendedKeyList(kTallyVirtual);
  selectKey(pattern ? combo_P : combo_X, newKey, pattern);
  (pattern ? myPKeysChanged : myXKeysChanged) = 1;
}

void SpecialLinkPatternDialog::editEntry(char kind) {
  const bool pattern = kind == 'P';
  cQelComboBox *combo = pattern ? combo_P : combo_X;
  // Position and key are read before the second dialog runs. The list is not refilled after an
  // edit, so the position still names the same item.
  const std::int32_t position = comboPosition(combo);
  const std::string key = comboText(combo);
  auto *entry = AddSpecialLinkDatabaseEntry::create(this, "Add Information for a New Link");
  entry->uUserDataSet(uUserData());
  entry->setLinkType(kTallyVirtual, kind);
  entry->setEditExisting(kTallyVirtual, Qel_CopyString(key.c_str()));
  bool cancelled = true;
  entry->runModal([&] { cancelled = entry->didCancel(kTallyVirtual) != 0; });
  if (cancelled)
    return;
  // Run again at the same position because the edited pattern may use other parameters: one that
  // gained $3 must now show the third field. This also empties the parameter texts.
  if (pattern)
    combo_P_ValueChanged(kTallyVirtual, position);
  else
    combo_X_ValueChanged(kTallyVirtual, position);
  (pattern ? myPKeysChanged : myXKeysChanged) = 1;
}

// Removes the key from the global table as soon as the user says yes. Until the dialog ends,
// Cancel can still undo this through the copy made in Initialize.
void SpecialLinkPatternDialog::deleteEntry(char kind) {
  const bool pattern = kind == 'P';
  cQelComboBox *combo = pattern ? combo_P : combo_X;
  const std::string key = comboText(combo);
  const char *question =
      pattern ? "Permanently delete the %s pattern?" : "Permanently delete the %s extended-info key+value?";
  if (!Tally_YesOrNo(this, Tally_Format(question, key).c_str(), "Yes", "No"))
    return;
  if (cQelDictionary *table = tableOf(kind); table && table->entryExists(key.c_str()))
    table->remove(key.c_str());
  if (pattern)
    populatePatternKeyList(kTallyVirtual);
  else
    populateExtendedKeyList(kTallyVirtual);
  // The deleted key can no longer be selected, so the list goes back to the empty item and its
  // handler hides the edit and delete buttons.
  combo->selectItem(0, 1, 0, 0);
  if (pattern)
    combo_P_ValueChanged(kTallyVirtual, 0);
  else
    combo_X_ValueChanged(kTallyVirtual, 0);
  (pattern ? myPKeysChanged : myXKeysChanged) = 1;
}

void SpecialLinkPatternDialog::pb_addExtendedKey_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_addExtendedKey_Click", 1);
  addEntry('X');
}

void SpecialLinkPatternDialog::pb_editExtendedKey_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_editExtendedKey_Click", 1);
  editEntry('X');
}

void SpecialLinkPatternDialog::pb_deleteExtendedKey_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_deleteExtendedKey_Click", 1);
  deleteEntry('X');
}

void SpecialLinkPatternDialog::pb_addPattern_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_addPattern_Click", 1);
  addEntry('P');
}

void SpecialLinkPatternDialog::pb_editPattern_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_editPattern_Click", 1);
  editEntry('P');
}

void SpecialLinkPatternDialog::pb_deletePattern_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_deletePattern_Click", 1);
  deleteEntry('P');
}

// The link of the controls into myResultText; false (with its alert) when
// a part is missing or the user re-specifies a media file.
bool SpecialLinkPatternDialog::composeResult() {
  // Each check that fails shows its alert and returns false through the comma operator, and
  // myResultText is not touched until all parts are there.
  SpecialLink link;
  link.kind = myCurrentLinkType;
  link.visible = Tally_FieldText(txt_visible);
  if (link.visible.empty())
    return Tally_StopAlert(this, "No visible text specified!"), false;
  switch (link.kind) {
  case 'X':
    // Trimmed, so a key made only of blanks counts as missing.
    link.key = Tally_TrimBlanks(comboText(combo_X));
    if (link.key.empty())
      return Tally_StopAlert(this, "No extended key specified."), false;
    break;
  case 'P': {
    link.key = Tally_TrimBlanks(comboText(combo_P));
    if (link.key.empty())
      return Tally_StopAlert(this, "No pattern specified."), false;
    // The highest-numbered field shown gives the count: for a pattern with $1 and $2, txt_param3
    // is hidden and txt_param2 shown, so 2 are required. With no field shown nothing is required
    // and the link has no parameters.
    const int required = fieldShown(txt_param3)   ? 3
                         : fieldShown(txt_param2) ? 2
                         : fieldShown(txt_param1) ? 1
                                                  : 0;
    cQelTextEdit *fields[] = {txt_param1, txt_param2, txt_param3};
    for (int i = 0; i < required; ++i)
      link.parameters.push_back(Tally_FieldText(fields[i]));
    // One empty parameter is enough to refuse; the message names the pattern and how many it
    // needs.
    for (const std::string &parameter : link.parameters) {
      if (!parameter.empty())
        continue;
      const char *message = required == 3   ? "The %s pattern requires 3 parameters; some are not specified."
                            : required == 2 ? "The %s pattern requires 2 parameters; some are not specified."
                                            : "The %s pattern requires 1 parameter; it is not specified.";
      return Tally_StopAlert(this, Tally_Format(message, link.key).c_str()), false;
    }
    break;
  }
  case 'R':
    link.key = comboText(combo_ID);
    if (link.key.empty())
      return Tally_StopAlert(this, "No record ID # specified."), false;
    break;
  case 'W':
    link.key = Tally_FieldText(txt_URL);
    if (link.key.empty())
      return Tally_StopAlert(this, "No URL or file specified."), false;
    break;
  case 'M': {
    link.key = Tally_FieldText(txt_Media);
    if (link.key.empty())
      return Tally_StopAlert(this, "No media (audio/video) file specified."), false;
    const std::string extension = extensionOf(link.key);
    // An unknown type is a question, not an error: "Accept" goes on to compose the link,
    // "Re-specify" returns false and leaves the dialog open with the text still in the field.
    if (!isMediaExtension(extension) &&
        !Tally_YesOrNo(this,
                       Tally_Format("File type (%s) is not a supported audio/video type. Accept anyway?",
                                    extension.empty() ? "[no extension]" : extension)
                           .c_str(),
                       "Accept", "Re-specify"))
      return false;
    break;
  }
  default: QEL_ASSERT(false, "SpecialLinkDialog", 601); return false;
  }
  // Copied into a runtime string, because the composed std::string is gone at the end of this
  // statement while the opener reads the result later.
  myResultText = Qel_CopyString(Tally_ComposeLink(link).c_str());
  return true;
}

// Ends the dialog with a given result and none of composeResult's checks; used for cancelling, for
// the partial-pattern warning and for removing a link.
void SpecialLinkPatternDialog::endWith(const std::string &result) {
  myResultText = Qel_CopyString(result.c_str());
  finish();
}

void SpecialLinkPatternDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  // If a part is missing the dialog stays open so the user can complete it.
  if (composeResult())
    finish();
}

// Also reached when the window is closed by its frame. The result is empty, and edits of the
// tables are taken back.
void SpecialLinkPatternDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  tallyhall_struct &g = gDrovan_tallyhall;
  // Points the global at the copy rather than undoing single edits. An unchanged table keeps its
  // own object, so pointers held elsewhere stay current; after a restore, code must read the
  // global again.
  if (myXKeysChanged && myBackupXDictionary)
    g.ExtendedInformationTable = myBackupXDictionary;
  if (myPKeysChanged && myBackupPDictionary)
    g.WebPatterns = myBackupPDictionary;
  endWith("");
}

// The result is the visible text alone, without link marks. Table edits made meanwhile stay, as
// they do after OK.
void SpecialLinkPatternDialog::pb_removeLink_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_removeLink_Click", 1);
  const std::string visible = Tally_FieldText(txt_visible);
  if (visible.empty())
    return Tally_StopAlert(this, "There is no visible text specified!");
  endWith(visible);
}

void SpecialLinkPatternDialog::pb_browseMedia_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_browseMedia_Click", 1);
  std::string chosen = Tally_GetFile(this, "Media file", "Select Audio/Video File", "", "");
  // No file chosen: the field keeps its text and gets the focus back.
  if (chosen.empty())
    return txt_Media->focusSet();
  // Slashes become backslashes, so "C:/media/talk.mp3" is stored as "C:\media\talk.mp3". The file
  // type is not checked until OK.
  for (char &c : chosen)
    if (c == '/')
      c = '\\';
  Tally_TextSet(txt_Media, chosen);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = SpecialLinkPatternDialog;

const Type kDictionary = kTallyIDDictionary;

// The name is used both as the registered text and as the member, so the two cannot drift apart.
#define SLD_CLICK(name) virtualMethod(kVoid, #name, thunk<&D::name>())
// Expands to two table entries, the method and its one parameter, which must stay next to each
// other.
#define SLD_CHANGE(name, arg) virtualMethod(kVoid, #name, thunk<&D::name>()), parm(kLong, arg)

// What the runtime knows about the class. Parameters follow the method or constructor they belong
// to, so entries cannot be reordered freely. The size and position texts repeat the numbers in
// create and have to be changed together with them. A new field or handler in the class needs its
// own entry here to be known by name.
const cQelTypeReg kTable[] = {
    beginClass("SpecialLinkPatternDialog"),
    constructor("SpecialLinkPatternDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog composing a special link."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Special Link Dialog", "4.56", "4.62", "37.31", "29.5", "4"),
    field(kQelIDRadioBox, "rbox1", offsetOf(&D::rbox1)),
    field(kQelIDRadioButton, "rb_X", offsetOf(&D::rb_X)),
    field(kQelIDRadioButton, "rb_P", offsetOf(&D::rb_P)),
    field(kQelIDRadioButton, "rb_W", offsetOf(&D::rb_W)),
    field(kQelIDRadioButton, "rb_R", offsetOf(&D::rb_R)),
    field(kQelIDRadioButton, "rb_M", offsetOf(&D::rb_M)),
    field(kQelIDStaticText, "lbl_visible", offsetOf(&D::lbl_visible)),
    field(kQelIDTextEdit, "txt_visible", offsetOf(&D::txt_visible)),
    field(kQelIDGroupBox, "grp_X", offsetOf(&D::grp_X)),
    field(kQelIDStaticText, "lbl_extended", offsetOf(&D::lbl_extended)),
    field(kQelIDComboBox, "combo_X", offsetOf(&D::combo_X)),
    field(kQelIDPushButton, "pb_addExtendedKey", offsetOf(&D::pb_addExtendedKey)),
    field(kQelIDPushButton, "pb_editExtendedKey", offsetOf(&D::pb_editExtendedKey)),
    field(kQelIDPushButton, "pb_deleteExtendedKey", offsetOf(&D::pb_deleteExtendedKey)),
    field(kQelIDGroupBox, "grp_P", offsetOf(&D::grp_P)),
    field(kQelIDStaticText, "lbl_pattern", offsetOf(&D::lbl_pattern)),
    field(kQelIDComboBox, "combo_P", offsetOf(&D::combo_P)),
    field(kQelIDStaticText, "lbl_param1", offsetOf(&D::lbl_param1)),
    field(kQelIDTextEdit, "txt_param1", offsetOf(&D::txt_param1)),
    field(kQelIDStaticText, "lbl_param2", offsetOf(&D::lbl_param2)),
    field(kQelIDTextEdit, "txt_param2", offsetOf(&D::txt_param2)),
    field(kQelIDStaticText, "lbl_param3", offsetOf(&D::lbl_param3)),
    field(kQelIDTextEdit, "txt_param3", offsetOf(&D::txt_param3)),
    field(kQelIDPushButton, "pb_addPattern", offsetOf(&D::pb_addPattern)),
    field(kQelIDPushButton, "pb_editPattern", offsetOf(&D::pb_editPattern)),
    field(kQelIDPushButton, "pb_deletePattern", offsetOf(&D::pb_deletePattern)),
    field(kQelIDGroupBox, "grp_W", offsetOf(&D::grp_W)),
    field(kQelIDStaticText, "lbl_URL", offsetOf(&D::lbl_URL)),
    field(kQelIDTextEdit, "txt_URL", offsetOf(&D::txt_URL)),
    field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDStaticText, "lbl_linkType", offsetOf(&D::lbl_linkType)),
    field(kQelIDPushButton, "pb_removeLink", offsetOf(&D::pb_removeLink)),
    field(kQelIDGroupBox, "grp_R", offsetOf(&D::grp_R)),
    field(kQelIDStaticText, "lbl_ID", offsetOf(&D::lbl_ID)),
    field(kQelIDComboBox, "combo_ID", offsetOf(&D::combo_ID)),
    field(kQelIDGroupBox, "grp_M", offsetOf(&D::grp_M)),
    field(kQelIDStaticText, "lbl_Media", offsetOf(&D::lbl_Media)),
    field(kQelIDTextEdit, "txt_Media", offsetOf(&D::txt_Media)),
    field(kQelIDPushButton, "pb_browseMedia", offsetOf(&D::pb_browseMedia)),
    field(kChar, "myCurrentLinkType", offsetOf(&D::myCurrentLinkType)),
    field(kString, "myInitialText", offsetOf(&D::myInitialText)),
    field(kString, "myResultText", offsetOf(&D::myResultText)),
    field(kLong, "myLegalStartPattern", offsetOf(&D::myLegalStartPattern)),
    field(kLong, "myXKeysChanged", offsetOf(&D::myXKeysChanged)),
    field(kLong, "myPKeysChanged", offsetOf(&D::myPKeysChanged)),
    field(kDictionary, "myBackupXDictionary", offsetOf(&D::myBackupXDictionary)),
    field(kDictionary, "myBackupPDictionary", offsetOf(&D::myBackupPDictionary)),
    field(kLong, "idComboPopulated", offsetOf(&D::idComboPopulated)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setInitialText", thunk<&D::setInitialText>(), "The text to edit"),
    parm(kString, "txt"),
    virtualMethod(kString, "getResult", thunk<&D::getResult>(), "The link, the visible text, or empty"),
    virtualMethod(kVoid, "populateExtendedKeyList", thunk<&D::populateExtendedKeyList>()),
    virtualMethod(kVoid, "populatePatternKeyList", thunk<&D::populatePatternKeyList>()),
    virtualMethod(kVoid, "populateComboID", thunk<&D::populateComboID>()),
    SLD_CLICK(SpecialLinkPatternDialog_Initialize),
    SLD_CLICK(SpecialLinkPatternDialog_Activate),
    SLD_CHANGE(rb_X_ValueChanged, "value"),
    SLD_CHANGE(rb_P_ValueChanged, "value"),
    SLD_CHANGE(rb_W_ValueChanged, "value"),
    SLD_CHANGE(rb_R_ValueChanged, "value"),
    SLD_CHANGE(rb_M_ValueChanged, "value"),
    SLD_CHANGE(combo_X_ValueChanged, "position"),
    SLD_CHANGE(combo_P_ValueChanged, "position"),
    SLD_CLICK(pb_addExtendedKey_Click),
    SLD_CLICK(pb_editExtendedKey_Click),
    SLD_CLICK(pb_deleteExtendedKey_Click),
    SLD_CLICK(pb_addPattern_Click),
    SLD_CLICK(pb_editPattern_Click),
    SLD_CLICK(pb_deletePattern_Click),
    SLD_CLICK(pb_ok_Click),
    SLD_CLICK(pb_cancel_Click),
    SLD_CLICK(pb_removeLink_Click),
    SLD_CLICK(pb_browseMedia_Click),
    endClass("SpecialLinkDialog.h"),
    end(),
};

#undef SLD_CLICK
#undef SLD_CHANGE

// Must run before phase2, which passes on the ID obtained here; create uses the same ID.
void phase1() { gTally_SpecialLinkPatternDialogID = Qel_FindOrAddObjectType("SpecialLinkPatternDialog", 1); }

// Ties the ID to its base type and object size. sizeof(D) follows the class by itself when fields
// are added.
void phase2() {
  Qel_MakeID("SpecialLinkPatternDialog", gTally_SpecialLinkPatternDialogID, kQelIDDialogWindow, sizeof(D),
             "Dialog composing a special link", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The variable exists for its initializer, which hands the three phases to the runtime during
// static initialization, before main uses the dialog.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
