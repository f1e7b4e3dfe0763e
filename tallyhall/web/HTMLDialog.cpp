// HTMLDialog, the web-site wizard, and its registration.
#include "web/HTMLDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "base/TextTools.h"
#include "dialogs/CollectionColsDialog.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "model/CollectionUtils.h"
#include "model/SameFile.h"
#include "model/VornCollection.h"

// Leads the user through five pages that settle how a collection becomes a web site, and hands
// back the choices as an HTMLWizardData object. The constructor builds the pages,
// HTMLDialog_Initialize fills them from the collection and from the settings of an earlier run,
// and dispatchEvent routes control events to the handlers. The page checks guard the folder and
// field pages, and pb_finish_Click copies the controls into myWizardData. A caller passes the
// subset in effect before initialisation and reads didCancel before using wizardData. The class ID
// comes from the registration at the end, which must have run before create is used.
std::int16_t gTally_HTMLDialogID = 0;

namespace {

// Preference under which Finish stores the parent directory; a first run, with no earlier settings
// to start from, reads it back.
constexpr const char *kParentPref = "ZOLM_HTML_WIZARD_PARENT_DIR";
// Values of the mode argument of refreshFieldList. It tests for the first two and handles any
// other value as a profile.
constexpr std::int32_t kModeCurrent = 76, kModeCustom = 67, kModeProfile = 80;
constexpr std::int32_t kCoordsInches = 1;
const WizardDialog::FrameLook kLook = {"Web Site Creation Wizard", false, true, 10};
// The pages whose boxes are checked before they are left.
constexpr std::int32_t kFolderPage = 2, kFieldsPage = 3;

// Turns a null C string into an empty one, so the code below can compare and join names without
// testing for null.
std::string text(const char *s) { return s ? s : ""; }

// Drops one separator at most: "/home/a/" gives "/home/a", and "/" alone gives an empty string.
// The caller can then add "/" and a folder name without doubling the separator.
std::string withoutTrailingSeparator(std::string path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    path.pop_back();
  return path;
}

// An existing folder that takes new files.
bool writableFolder(const std::string &path) {
  // The tests run from cheap to specific and stop at the first failure. st is read after stat has
  // succeeded, so a missing path counts as not writable and raises no error of its own.
  struct stat st {};
  // The path is converted once, and stat and access both get the converted form, so the two tests
  // look at the same folder.
  const std::string local = Tally_OnDisk(path);
  return !path.empty() && ::stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(local.c_str(), W_OK) == 0;
}

// A full path of the platform: from the root, or with a drive letter.
bool fullPath(const std::string &path) {
  // The length is tested first because the drive form reads the second and third characters.
  // "C:/Sites" and "C:\Sites" pass; "Sites" and "C:Sites" do not, as they depend on a current
  // folder.
  return path.size() >= 3 && (path[0] == '/' || (path[1] == ':' && (path[2] == '/' || path[2] == '\\')));
}

// Letters (accented ones too), digits, blanks, hyphens and underlines.
bool folderNameChar(char c) {
  // Shared by proposedFolder and pageTwoChecks, so a name proposed by the wizard passes the
  // wizard's own check. Separators and dots are not in the set, which keeps an accepted name to a
  // single folder directly below the parent.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || Tally_IsAccentedLetter(c);
}

// The folder proposed for a collection: its name without the characters a
// folder name may not have, one blank where a dropped one stood between
// two ("Vinyl - Caf\xE9" gives "Vinyl Caf\xE9").
std::string proposedFolder(const std::string &name) {
  // A blank is skipped at the start and after another blank. "Jazz & Blues" gives "Jazz Blues":
  // the "&" is dropped and the blank after it finds a blank already at the end. A hyphen is a
  // permitted character and stays, so "A - B" comes out unchanged.
  std::string proposed;
  for (char c : name)
    if (folderNameChar(c) && !(c == ' ' && (proposed.empty() || proposed.back() == ' ')))
      proposed += c;
  // A dropped last character can leave a blank behind, as in "Rock !", which becomes "Rock". A
  // name with no usable character ends up empty, and the caller then leaves the folder box alone.
  while (!proposed.empty() && proposed.back() == ' ')
    proposed.pop_back();
  return proposed;
}

// The text now in the combo box as a string of its own, empty when the control returns null.
std::string comboText(cQelComboBox *combo) { return text(combo->text()); }

// The one selected position, or -1.
std::int32_t selectedPosition(cQelListBox *list) {
  // The list hands out an array of positions that has to be given back through
  // freeSelectedPositionsList on each way out, also when the count is not one.
  std::int32_t *positions = nullptr, n = 0;
  if (!list->selectedPositions(&positions, &n) || n != 1) {
    if (positions)
      list->freeSelectedPositionsList(positions, n);
    return -1;
  }
  // Copied out before the array is freed.
  const std::int32_t position = positions[0];
  list->freeSelectedPositionsList(positions, n);
  return position;
}

// Selects the item named (letter case ignored); false when there is none.
bool selectNamed(cQelListBox *list, const std::string &name) {
  if (name.empty())
    return false;
  // A negative result means the name is not in the list. The selection then stays as it was, and
  // callers use the false result to fall back to another choice.
  const std::int32_t at = list->search(name.c_str(), 0);
  if (at < 0)
    return false;
  list->selectItem(at, 1, 0, 1);
  return true;
}

// A null array counts as empty, so loops over the fields of a missing collection run zero times.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

} // namespace

// The base class is told to stay hidden whatever the caller asked for. The pages are built first
// and the window is shown at the end, so a half-built dialog does not appear. Each buildFrame call
// gives the group box that the matching buildPage call fills.
HTMLDialog::HTMLDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units)
    : WizardDialog(parent, title, x, y, width, height, 0, style, units) {
  // Stands for "no subset in effect" until setCurrentSubset is called.
  myCurrentSubset = gQel_NullString;
  buildPage1(buildFrame(kLook, 1));
  buildPage2(
      buildFrame(kLook, 2, "Output Location and Scope of the Web Site [Step 1 of 4]",
                 "The web site will contain one page for each record in your collection.  However, if you "
                 "have defined",
                 "subsets, you can choose to produce a web site for only the records in a particular "
                 "subset."));
  buildPage3(buildFrame(
      kLook, 3, "Fields to Include and Field Order [Step 2 of 4]",
      "Each page on the web site will show just the fields that you choose.  Use this page to",
      "choose how the fields (and field order) included in the web site's pages will be determined."));
  buildPage4(buildFrame(
      kLook, 4, "Sorting Order [Step 3 of 4]",
      "The pages on the web site will be sorted.  Specify the desired sort order here. You can either",
      "use the current sort order, or you can specify a field by which to sort the pages.."));
  buildPage5(buildFrame(
      kLook, 5, "Index Page [Step 4 of 4]",
      "Specify the contents of the index page (index.html) that will be created for your web site.",
      "The index page can list up to three fields. Entries will be sorted by the first field."));
  if (visible)
    show();
}

HTMLDialog *HTMLDialog::create(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                               double height) {
  // The type ID is assigned in phase1 of the registration, so that must have run by now. The
  // dialog is made with visible 0, which leaves showing it to the caller.
  auto *d = Qel_CreateInstance<HTMLDialog>(gTally_HTMLDialogID, parent, title, x, y, width, height, 0, 10, 4);
  return d;
}

void HTMLDialog::buildPage1(cQelGroupBox *page) {
  // The texts and the label members below are paired by position, and the loop runs over exactly
  // eight of them. A line added to one array needs its partner in the other and a new loop limit.
  const char *lines[] = {"Use this wizard to create a web site from your collection.",
                         "Use the wizard to define:",
                         "* Where to create and what to name the folder for the output files",
                         "* Whether to include the entire collection or just a subset",
                         "* Which fields (including images) to show in the web site's pages",
                         "* How the pages in the web site will be ordered",
                         "* The contents of the index page for the web site",
                         "To continue, click Next."};
  cQelStaticText **labels[] = {&lbl_instructions1, &lbl_instructions2, &lbl_instructions2_5,
                               &lbl_instructions3, &lbl_instructions4, &lbl_instructions5,
                               &lbl_instructions6, &lbl_instructions7};
  double y = 3.5;
  for (int i = 0; i < 8; ++i) {
    *labels[i] = Grd_StaticText(page, lines[i], {2, y, 36, 1.3}, 1, 0);
    // Lines that start with "*" or "U" are followed by the smaller step. With these texts the
    // labels stand at 3.5, 5.1, 6.7 and so on down to 14.7.
    y += lines[i][0] == '*' || lines[i][0] == 'U' ? 1.6 : 2.4;
  }
}

void HTMLDialog::buildPage2(cQelGroupBox *page) {
  label39 = Grd_StaticText(page, "Parent directory:", {0.9, 4.35, 7.5, 1.3}, 1, 0);
  txt_parentDir = Grd_TextEdit(page, {8.56, 4.25, 24.5, 1.6}, 1, "");
  pb_browse = Grd_PushButton(page, "Browse", {33.88, 4.12, 5, 1.62});
  label40 = Grd_StaticText(page, "Folder name:", {0.9, 6.66, 7.5, 1.3}, 1, 0);
  txt_folderName = Grd_TextEdit(page, {8.56, 6.56, 24.5, 1.6}, 1, "");
  // The two buttons share one radio box, so choosing one clears the other. The entire collection
  // is the initial choice, and HTMLDialog_Initialize changes it when a subset is wanted.
  rbox_subset = Grd_RadioBox(page, {0.94, 13.8, 38, 3.6}, 1, 1);
  rb_fullCollection = Grd_RadioButton(rbox_subset, "Include the entire collection", {0.6, 0.3, 36, 1.4}, 1);
  rb_subsetOnly =
      Grd_RadioButton(rbox_subset, "Include only records in a particular subset", {0.6, 1.9, 36, 1.4}, 0);
  // Takes the same strip of the page as lbl_noSubsetsDefined below (17.8 to 20.2 against 18.2 to
  // 19.5). The two must not be visible together, which the radio button handlers see to.
  grp_subset = Grd_GroupBox(page, {0.94, 17.8, 38, 2.4}, 0);
  Grd_StaticText(grp_subset, "Select subset:", {1, 0.5, 7, 1.3}, 1, 0);
  combo_subset = Grd_ComboBox(grp_subset, {8.56, 0.3, 24.5, 8}, 0, 1);
  lbl_noSubsetsDefined =
      Grd_StaticText(page, "(No subsets have been defined for your collection.)", {2, 18.2, 36, 1.3}, 0, 0);
}

void HTMLDialog::buildPage3(cQelGroupBox *page) {
  rbox_fields = Grd_RadioBox(page, {0.94, 8.2, 25.5, 5.4}, 1, 1);
  rb_currentFields =
      Grd_RadioButton(rbox_fields, "Use the fields (and field order) as defined in the current List view",
                      {0.5, 0.3, 24.5, 1.4}, 1);
  rb_customFields = Grd_RadioButton(rbox_fields, "Choose the set of fields (and field order) now",
                                    {0.5, 1.9, 24.5, 1.4}, 0);
  rb_useProfile =
      Grd_RadioButton(rbox_fields, "Use the fields (and field order) defined by an existing Field Profile",
                      {0.5, 3.5, 24.5, 1.4}, 0);
  // "Choose ..." and the note on profiles show at once (no profiles, own
  // fields chosen): side by side, the note over two lines.
  pb_selectFields = Grd_PushButton(page, "Choose ...", {1.5, 14.3, 7, 1.62});
  // Overlaps both the "Choose ..." button and the note on missing profiles, so it is shown when
  // neither of them is. The handlers of the three radio buttons keep to this.
  grp_fieldProfile = Grd_GroupBox(page, {0.94, 13.8, 25.5, 2.4}, 0);
  Grd_StaticText(grp_fieldProfile, "Select Field Profile:", {0.5, 0.5, 9, 1.3}, 1, 0);
  combo_profile = Grd_ComboBox(grp_fieldProfile, {9.8, 0.3, 15, 8}, 0, 1);
  lbl_noProfilesDefined = Grd_StaticText(page, "(No field profiles have been defined for your collection.)",
                                         {9.3, 13.85, 17.1, 2.6}, 0, 0);
  lbl_noProfilesDefined->wordWrapSet(1);
  pb_selectFields->hide();
  Grd_StaticText(page, "Fields that will be included:", {27.31, 8.6, 11.81, 1.3}, 1, 0);
  // Shows the fields that result from the choice on the left. It is refilled by refreshFieldList
  // and read back by pb_finish_Click when the user's own fields are chosen.
  list_fields = Grd_ListBox(page, {27.31, 10.06, 11.81, 11.56}, false);
  cQelGroupBox *images = Grd_GroupBox(page, {0.94, 16.6, 25.5, 5}, 1);
  Grd_StaticText(images, "Image fields:", {0.5, 0.4, 10, 1.3}, 1, 0);
  Grd_StaticText(images, "Max image size (pixels):  Height:", {0.5, 2.3, 14, 1.3}, 1, 0);
  // The 75 here and in the width box is a placeholder value that HTMLDialog_Initialize replaces
  // with the thumbnail size in the settings or with the sizes of the earlier run.
  txt_imageHeight = Grd_TextEdit(images, {14.7, 2.1, 3.5, 1.6}, 1, "75");
  Grd_StaticText(images, "Width:", {18.8, 2.3, 3, 1.3}, 1, 0);
  txt_imageWidth = Grd_TextEdit(images, {21.8, 2.1, 3.5, 1.6}, 1, "75");
}

void HTMLDialog::buildPage4(cQelGroupBox *page) {
  rbox_sort = Grd_RadioBox(page, {0.94, 8.2, 38, 3.6}, 1, 1);
  rb_currentSort = Grd_RadioButton(rbox_sort, "Use the current sort order", {0.6, 0.3, 36, 1.4}, 1);
  rb_sortByField = Grd_RadioButton(rbox_sort, "Specify field to sort by", {0.6, 1.9, 36, 1.4}, 0);
  // Lies within the area of grp_sort below, so one of the two is shown at a time, depending on the
  // sort choice.
  lbl_currentSortOrder = Grd_StaticText(page, "(Current sort order: )", {2, 12.4, 36, 1.3}, 1, 0);
  grp_sort = Grd_GroupBox(page, {0.94, 12.2, 38, 7}, 0);
  Grd_StaticText(grp_sort, "Select sort field:", {1, 0.5, 8, 1.3}, 1, 0);
  combo_sort = Grd_ComboBox(grp_sort, {9.5, 0.3, 20, 8}, 0, 1);
  // A radio box of its own inside the group, so that picking a direction does not clear the choice
  // between the current order and a field.
  cQelRadioButtonBox *direction = Grd_RadioBox(grp_sort, {9.5, 2.6, 20, 3.6}, 1, 1);
  rb_ascending = Grd_RadioButton(direction, "Ascending", {0.6, 0.3, 18, 1.4}, 1);
  rb_descending = Grd_RadioButton(direction, "Descending", {0.6, 1.9, 18, 1.4}, 0);
}

void HTMLDialog::buildPage5(cQelGroupBox *page) {
  lbl_index1 =
      Grd_StaticText(page, "Select fields.  Choose '(No index)' to skip generation of an index page.",
                     {1, 8.4, 37, 1.3}, 1, 0);
  const char *labels[] = {"First field:", "Second field:", "Third field:"};
  // These texts become position 0 of their combo boxes and mean "none". pb_finish_Click relies on
  // that position, so field names have to be added after them.
  const char *first[] = {"(No index)", "(No second field)", "(No third field)"};
  cQelComboBox **combos[] = {&combo_index1, &combo_index2, &combo_index3};
  cQelStaticText **indexLabels[] = {&lbl_indexBy1, &lbl_indexBy2, &lbl_indexBy3};
  for (int i = 0; i < 3; ++i) {
    *indexLabels[i] = Grd_StaticText(page, labels[i], {2, 10.6 + 2.4 * i, 7, 1.3}, 1, 0);
    *combos[i] = Grd_ComboBox(page, {9.5, 10.4 + 2.4 * i, 20, 8}, 0, 1);
    (*combos[i])->appendItem(first[i]);
  }
}

// Returns true when a handler ran and false when the event is none of this dialog's, so the caller
// can tell whether it was dealt with. The handlers are found by comparing the source with the
// control pointers, not by name.
bool HTMLDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any) {
  constexpr std::int32_t V = kTallyVirtual;
  // The source is compared as well, so an initialisation event from some other object does not
  // fill the pages.
  if (message == kQelDialogInitEvent && source == this)
    return HTMLDialog_Initialize(V), true;
  if (message == kQelValueChangedEvent) {
    struct Changed {
      cQelWindow *control;
      void (HTMLDialog::*run)(std::int32_t, std::int32_t);
    };
    // Built on each call because it holds the present values of the control members, which are set
    // while the pages are built. A new control that reports value changes needs a row here, or its
    // handler is not run.
    const Changed handlers[] = {{rb_fullCollection, &HTMLDialog::rb_fullCollection_ValueChanged},
                                {rb_subsetOnly, &HTMLDialog::rb_subsetOnly_ValueChanged},
                                {rb_currentFields, &HTMLDialog::rb_currentFields_ValueChanged},
                                {rb_customFields, &HTMLDialog::rb_customFields_ValueChanged},
                                {rb_useProfile, &HTMLDialog::rb_useProfile_ValueChanged},
                                {combo_profile, &HTMLDialog::combo_profile_ValueChanged},
                                {rb_currentSort, &HTMLDialog::rb_currentSort_ValueChanged},
                                {rb_sortByField, &HTMLDialog::rb_sortByField_ValueChanged}};
    // param1 is passed on as the new value. The radio button handlers use it to tell being
    // switched on from being switched off.
    for (const Changed &h : handlers)
      if (source == h.control)
        return (this->*h.run)(V, param1), true;
    return false;
  }
  if (message != kQelClickEvent)
    return false;
  struct Clicked {
    cQelPushButton *button;
    void (HTMLDialog::*run)(std::int32_t);
  };
  // Buttons of all five pages, those of the wizard frame included. The Cancel buttons have a
  // handler each, and these lead to the first one.
  const Clicked handlers[] = {
      {pb_next1, &HTMLDialog::pb_next1_Click},     {pb_Cancel1, &HTMLDialog::pb_Cancel1_Click},
      {pb_back2, &HTMLDialog::pb_back2_Click},     {pb_next2, &HTMLDialog::pb_next2_Click},
      {pb_Cancel2, &HTMLDialog::pb_Cancel2_Click}, {pb_browse, &HTMLDialog::pb_browse_Click},
      {pb_back3, &HTMLDialog::pb_back3_Click},     {pb_next3, &HTMLDialog::pb_next3_Click},
      {pb_Cancel3, &HTMLDialog::pb_Cancel3_Click}, {pb_selectFields, &HTMLDialog::pb_selectFields_Click},
      {pb_back4, &HTMLDialog::pb_back4_Click},     {pb_next4, &HTMLDialog::pb_next4_Click},
      {pb_Cancel4, &HTMLDialog::pb_Cancel4_Click}, {pb_back5, &HTMLDialog::pb_back5_Click},
      {pb_finish, &HTMLDialog::pb_finish_Click},   {pb_Cancel5, &HTMLDialog::pb_Cancel5_Click}};
  for (const Clicked &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

// Reports a failed check and puts the user at the box to correct. Callers pass select as true when
// the box holds text that must be changed, and as false when it is empty and there is nothing to
// select.
void HTMLDialog::refuse(const char *message, cQelTextEdit *box, bool select) {
  Tally_NoteAlert(this, message);
  if (select)
    Tally_SelectField(box);
  else
    box->focusSet();
}

// The folder check, the browse button and Finish all read the parent through this method, so they
// agree on its form, without a separator at the end.
std::string HTMLDialog::parentDir() const { return withoutTrailingSeparator(Tally_FieldText(txt_parentDir)); }

// ---- Accessors ----

void HTMLDialog::setCurrentSubset(std::int32_t dispatch, char *subset) {
  TALLY_CALLUP_VOID("setCurrentSubset", 2, subset);
  // Keeps the pointer itself, so the string has to stay valid until HTMLDialog_Initialize reads
  // it. The call must come before initialisation to have an effect, and a null stands for no
  // subset.
  myCurrentSubset = subset ? subset : gQel_NullString;
}

// The object is created during initialisation and gets its final contents in pb_finish_Click. Its
// settings are complete when didCancel gives 0.
HTMLWizardData *HTMLDialog::wizardData(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(HTMLWizardData, "wizardData", 1);
  return myWizardData;
}

std::int32_t HTMLDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// ---- Initialisation ----

void HTMLDialog::HTMLDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("HTMLDialog_Initialize", 1);
  VornCollection *coll = collection();
  // Settings of an earlier run, or null on the first. They are read to preset the pages and not
  // changed, since the new choices go into a separate object; cancelling therefore leaves the
  // earlier settings intact.
  HTMLWizardData *previous = gDrovan_tallyhall.gHTMLWizardData;
  myWizardData = Qel_CreateInstance<HTMLWizardData>(gTally_HTMLWizardDataID);
  myWizardData->maxImageWidth = gDrovan_tallyhall.ThumbnailSizeWidth;
  myWizardData->maxImageHeight = gDrovan_tallyhall.ThumbnailSizeHeight;
  // Cancelled is the starting state and pb_finish_Click alone clears it, so closing the window in
  // some other way also counts as cancelling.
  myDidCancel = 1;
  // Output location.
  if (previous) {
    const std::string out = text(previous->outputDir);
    // Splits the earlier output folder back into the two boxes: "/home/a/site" gives "/home/a" and
    // "site". The last separator is the right one because a folder name accepted by the wizard
    // cannot contain a separator.
    const std::size_t sep = out.find_last_of("/\\");
    if (sep != std::string::npos && sep > 0) {
      Tally_TextSet(txt_parentDir, out.substr(0, sep));
      Tally_TextSet(txt_folderName, out.substr(sep + 1));
      txt_folderName->selectAll();
    }
  } else {
    const std::string remembered = Tally_PrefText(kParentPref);
    // The remembered folder may have been removed or become read-only since it was stored, or
    // there may be none. The box then stays empty for the user to fill.
    if (writableFolder(remembered))
      Tally_TextSet(txt_parentDir, remembered);
    const std::string proposed = proposedFolder(text(coll ? coll->name(kTallyVirtual) : nullptr));
    // Selected now; the box takes the focus when its page comes to the
    // front (Next on page 1), never while it is hidden behind page 1.
    if (!proposed.empty()) {
      Tally_TextSet(txt_folderName, proposed);
      txt_folderName->selectAll();
    }
  }
  // Subsets.
  Grd_ShowIf(grp_subset, false);
  const std::vector<std::string> subsets =
      Tally_DictionaryNames(coll ? coll->subsets(kTallyVirtual) : nullptr);
  if (!subsets.empty()) {
    Grd_ShowIf(lbl_noSubsetsDefined, false);
    Tally_RefillList(combo_subset, subsets);
    // An earlier run takes precedence over the subset in effect in the program, also when that run
    // used the entire collection and its subset name is empty.
    const std::string wanted = previous ? text(previous->reportSubset) : text(myCurrentSubset);
    if (!wanted.empty()) {
      // A subset that no longer exists is not found here, and the entire collection stays chosen.
      if (selectNamed(combo_subset, wanted)) {
        rb_subsetOnly->valueSet(1);
        // Called directly so that the subset group appears without depending on valueSet to send
        // an event. The same pairing of valueSet and handler is used for the other radio buttons
        // preset by code.
        rb_subsetOnly_ValueChanged(kTallyVirtual, 1);
      }
    } else {
      // Gives the combo box a valid entry in advance, for a user who later switches to a single
      // subset.
      combo_subset->selectItem(0, 1, 0, 1);
    }
  } else {
    // The disabled button also serves as the record that no subsets exist:
    // rb_fullCollection_ValueChanged asks isEnabled to decide whether to show the note.
    Tally_EnableIf(rb_subsetOnly, false);
    Grd_ShowIf(lbl_noSubsetsDefined, true);
  }
  Tally_TextSet(txt_imageWidth, std::to_string(gDrovan_tallyhall.ThumbnailSizeWidth));
  Tally_TextSet(txt_imageHeight, std::to_string(gDrovan_tallyhall.ThumbnailSizeHeight));
  // Profiles and the field choice.
  Grd_ShowIf(grp_fieldProfile, false);
  Grd_ShowIf(pb_selectFields, false);
  const std::vector<std::string> profiles =
      Tally_DictionaryNames(coll ? coll->fieldProfiles(kTallyVirtual) : nullptr);
  if (!profiles.empty()) {
    Grd_ShowIf(lbl_noProfilesDefined, false);
    Tally_RefillList(combo_profile, profiles);
    combo_profile->selectItem(0, 1, 0, 1);
  } else {
    // As with the subsets, the disabled button later tells the handlers that there are no profiles
    // and that the note belongs on the page.
    Tally_EnableIf(rb_useProfile, false);
    Grd_ShowIf(lbl_noProfilesDefined, true);
  }
  // Sort page and index candidates: every field that is not hidden.
  Grd_ShowIf(grp_sort, false);
  Grd_ShowIf(lbl_currentSortOrder, true);
  // A missing collection gives no fields, and the sort and index lists then stay without field
  // names.
  cQelArray *fields = coll ? coll->fields(kTallyVirtual) : nullptr;
  std::vector<std::string> candidates;
  for (std::int32_t i = 0; i < count(fields); ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (!f->hidden(kTallyVirtual))
      candidates.push_back(text(f->name(kTallyVirtual)));
  }
  Tally_RefillList(combo_sort, candidates);
  if (!candidates.empty())
    combo_sort->selectItem(0, 1, 0, 1);
  const std::string order = Tally_SortOrderText(coll);
  const std::string sortText =
      order.empty() ? "No sorting in effect." : "(Current sort order: " + order + ")";
  Grd_LabelSet(lbl_currentSortOrder, sortText.c_str());
  // Appended, not refilled as combo_sort is, because position 0 of these boxes holds the "none"
  // entry from buildPage5. Running the initialisation twice on one dialog would list the fields
  // twice.
  for (cQelComboBox *combo : {combo_index1, combo_index2, combo_index3})
    for (const std::string &name : candidates)
      combo->appendItem(name.c_str());
  // A repeated run skips the introduction and opens on the folder page. fillFromPrevious refreshes
  // the field list in each of its branches, so the refresh below serves the first run.
  if (previous) {
    fillFromPrevious(previous);
    showPage(2);
    return;
  }
  refreshFieldList(kTallyVirtual, kModeCurrent);
  showPage(1);
}

void HTMLDialog::fillFromPrevious(HTMLWizardData *previous) {
  // A stored field list means the user chose the fields by hand, because pb_finish_Click sets it
  // to null for the other two choices. Without a list, a profile that still exists is used, and
  // failing that the current List view.
  if (previous->selectedFields) {
    cQelArray *copy = Qel_Array(kQelTypeString, count(previous->selectedFields));
    // The strings are copied one by one, so the new settings do not share them with the earlier
    // ones.
    for (std::int32_t i = 0; i < count(previous->selectedFields); ++i)
      copy->set(Qel_CopyString(previous->selectedFields->getString(i)), i);
    // Has to be set before the handler below runs. The refresh in custom mode would otherwise find
    // no list and start from the fields of the List view.
    myWizardData->selectedFields = copy;
    rb_customFields->valueSet(1);
    rb_customFields_ValueChanged(kTallyVirtual, 1);
  } else if (selectNamed(combo_profile, text(previous->selectedFieldProfile))) {
    rb_useProfile->valueSet(1);
    rb_useProfile_ValueChanged(kTallyVirtual, 1);
  } else {
    refreshFieldList(kTallyVirtual, kModeCurrent);
  }
  Tally_TextSet(txt_imageWidth, std::to_string(previous->maxImageWidth));
  Tally_TextSet(txt_imageHeight, std::to_string(previous->maxImageHeight));
  // An empty or vanished sort field is not found, and "Use the current sort order" stays chosen.
  // The direction matters only with a sort field, so it is restored inside this branch.
  if (selectNamed(combo_sort, text(previous->sortField))) {
    rb_sortByField->valueSet(1);
    rb_sortByField_ValueChanged(kTallyVirtual, 1);
    (previous->sortAscending ? rb_ascending : rb_descending)->valueSet(1);
  }
  // The result is not needed: a name that is empty or no longer a field leaves the box as it was.
  selectNamed(combo_index1, text(previous->indexField1));
  selectNamed(combo_index2, text(previous->indexField2));
  selectNamed(combo_index3, text(previous->indexField3));
}

// ---- Field list ----

void HTMLDialog::refreshFieldList(std::int32_t dispatch, std::int32_t mode) {
  TALLY_CALLUP_VOID("refreshFieldList", 2, mode);
  VornCollection *coll = collection();
  cQelArray *fields = coll ? coll->fields(kTallyVirtual) : nullptr;
  // The fields of the List view are worked out once and kept for the life of the dialog. Profile
  // mode does not need them and skips the work.
  if ((mode == kModeCurrent || mode == kModeCustom) && !myCurrentListFields) {
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < count(fields); ++i) {
      auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
      // Fields with a list index below 1 are left out along with the hidden ones, as they have no
      // place in the List view.
      if (f->hidden(kTallyVirtual) || f->listIndex(kTallyVirtual) < 1)
        continue;
      char prefix[16];
      // The index is padded with zeros so that sorting text gives numeric order: index 2 becomes
      // "0002" and sorts before "0010", where plain "2" would sort after "10". This holds for
      // indexes up to 9999, and the four characters are cut off again after the sort.
      std::snprintf(prefix, sizeof prefix, "%04d", f->listIndex(kTallyVirtual));
      keys.push_back(prefix + text(f->name(kTallyVirtual)));
    }
    std::sort(keys.begin(), keys.end());
    for (std::string &k : keys)
      k.erase(0, 4);
    myCurrentListFields = Grd_StringArray(keys);
  }
  if (mode == kModeCurrent) {
    Tally_RefillList(list_fields, Grd_Strings(myCurrentListFields));
    return;
  }
  if (mode == kModeCustom) {
    // The first switch to custom fields starts from a copy of the List view fields. Later ones
    // find the user's list and keep it, so trying another radio button does not lose the
    // selection.
    if (!myWizardData->selectedFields)
      myWizardData->selectedFields = Grd_StringArray(Grd_Strings(myCurrentListFields));
    Tally_RefillList(list_fields, Grd_Strings(myWizardData->selectedFields));
    return;
  }
  const std::string name = comboText(combo_profile);
  if (name.empty()) {
    Tally_NoteAlert(this, Tally_Format("Can't find profile named '%s'.", name).c_str());
    // With no profile name to work from, the choice goes back to the current fields. The handler
    // called next refills the list in that mode, so this call has nothing left to do.
    rb_currentFields->valueSet(1);
    rb_currentFields_ValueChanged(kTallyVirtual, 1);
    return;
  }
  const std::string profile = text(coll->fieldProfile(kTallyVirtual, Qel_CopyString(name.c_str())));
  std::vector<std::string> names;
  std::size_t from = 0;
  // A profile is a text of field numbers counted from 1 and separated by "/". With five fields,
  // "3/1/x/12" gives the third and the first field: "x" is not an integer and 12 is out of range.
  // The order in the text is the order on the pages. The loop ends because the last piece moves
  // from past the end of the text.
  while (from <= profile.size()) {
    std::size_t slash = profile.find('/', from);
    if (slash == std::string::npos)
      slash = profile.size();
    const std::string piece = Tally_TrimBlanks(profile.substr(from, slash - from));
    from = slash + 1;
    if (piece.empty() || !Qel_IsInteger(piece.c_str()))
      continue;
    const std::int32_t n = Qel_StringToLong(piece.c_str());
    // Guards the array access below. A profile can name a position the collection does not have.
    if (n < 1 || n > count(fields))
      continue;
    // Field numbers start at 1 and array positions at 0.
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(n - 1));
    if (!f->hidden(kTallyVirtual))
      names.push_back(text(f->name(kTallyVirtual)));
  }
  Tally_RefillList(list_fields, names);
}

// ---- Page changes ----

bool HTMLDialog::mayLeave(std::int32_t page, Turn turn) {
  // Page 2 can be left backwards without a check, so a user with an unfinished folder entry can
  // return to the introduction. Page 3 is checked in both directions, and the other pages can be
  // left freely.
  if (page == kFolderPage)
    return turn == Turn::back || pageTwoChecks();
  return page != kFieldsPage || pageThreeChecks();
}

// Here page is the page that has come to the front. On the folder page this selects the proposed
// name, ready to be typed over, which HTMLDialog_Initialize could not do with the focus while the
// page was hidden.
void HTMLDialog::pageTurned(std::int32_t page, Turn turn) {
  if (page == kFolderPage && turn == Turn::next && !Tally_FieldText(txt_folderName).empty())
    Tally_SelectField(txt_folderName);
}

// The site puts its pages in the output folder and its copies of the
// pictures in "images" and "thumbnails" below it, named by the records:
// in the collection's own folder or its image folder they would replace
// the user's files of those names.
bool HTMLDialog::holdsCollectionFiles(const std::string &out) {
  // Collects the collection's own folders, at most two, and compares each of them with the three
  // folders the site writes to. With no collection there is nothing to protect.
  VornCollection *coll = collection();
  if (!coll)
    return false;
  std::vector<std::string> own;
  const std::string file = text(coll->filename(kTallyVirtual));
  // The position is found in the slashed copy but used to cut the original text, which relies on
  // Tally_SlashPath keeping the length. A file name without a folder part adds nothing.
  if (const std::size_t slash = Tally_SlashPath(file).rfind('/'); slash != std::string::npos)
    own.push_back(file.substr(0, slash));
  std::string images = Tally_SlashPath(text(coll->fullURLBasePath(kTallyVirtual)));
  // Separators at the end are removed so that the path has the same form as the ones built below;
  // a lone "/" is kept.
  while (images.size() > 1 && images.back() == '/')
    images.pop_back();
  if (!images.empty() && !Tally_StartsWithNoCase(images, "http://"))
    own.push_back(images);
  // For the output folder "/w/site" this looks at "/w/site", "/w/site/images" and
  // "/w/site/thumbnails". A collection that keeps its images in "/w/site/images" is therefore
  // found although its own file lies elsewhere.
  for (const std::string &folder : {out, out + "/images", out + "/thumbnails"})
    for (const std::string &mine : own)
      if (Tally_IsSameFile(folder, mine))
        return true;
  return false;
}

// The checks run from the parent to the folder name to what already exists under that name, and
// each relies on the ones before it. The first failure ends the method with false and the user at
// the box concerned. A refusal is written as refuse(...), false, which reports and returns false
// in one statement.
bool HTMLDialog::pageTwoChecks() {
  if (Tally_FieldText(txt_parentDir).empty())
    return refuse("You must specify a parent directory for the output folder.", txt_parentDir, false), false;
  const std::string parent = parentDir();
  // The full path is required before the disk is asked, since a relative path could match a folder
  // below the current one by chance.
  if (!fullPath(parent) || !writableFolder(parent))
    return refuse("The parent directory must be the full pathname of an existing, writable, directory",
                  txt_parentDir, true),
           false;
  const std::string folder = Tally_FieldText(txt_folderName);
  if (folder.empty())
    return refuse("You must specify a folder name.", txt_folderName, false), false;
  if (!std::all_of(folder.begin(), folder.end(), folderNameChar))
    return refuse("The folder name must consist of alphanumeric, space, hyphen or underline characters only.",
                  txt_folderName, true),
           false;
  const std::string out = parent + "/" + folder;
  struct stat st {};
  const std::string local = Tally_OnDisk(out);
  // Nothing exists under this name, so there is nothing to overwrite and the remaining tests do
  // not apply.
  if (::stat(local.c_str(), &st) != 0)
    return true;
  if (!S_ISDIR(st.st_mode))
    return refuse(
               Tally_Format("'%s' is the name of an existing file (not a folder) in the parent directory.\n"
                            "Please choose a new (not yet existing) name for the output folder.",
                            folder)
                   .c_str(),
               txt_folderName, true),
           false;
  if (::access(local.c_str(), W_OK) != 0)
    return refuse(
               Tally_Format("The folder '%s' in the parent directory is read-only.\nPlease choose a new (not "
                            "yet existing) name for the output folder.",
                            folder)
                   .c_str(),
               txt_folderName, true),
           false;
  // Comes before the question about overwriting, so the user cannot agree to replace the
  // collection's own files, not even for the folder of an earlier run.
  if (holdsCollectionFiles(out))
    return refuse(
               Tally_Format("The folder '%s' holds the collection file or its images, which the web site's "
                            "files would overwrite.\nPlease choose a new (not yet existing) name for the "
                            "output folder.",
                            folder)
                   .c_str(),
               txt_folderName, true),
           false;
  // One question a run: a pass after a test page writes again into the
  // folder the user agreed to (or that the test run made); another
  // existing folder is asked about as on the first pass.
  HTMLWizardData *previous = gDrovan_tallyhall.gHTMLWizardData;
  if (previous && text(previous->outputDir) == out)
    return true;
  if (Tally_YesOrNo(
          this,
          Tally_Format("The folder '%s' already exists in the parent directory.\n\nExisting files there "
                       "will be overwritten. Proceed, or modify the folder name?",
                       folder)
              .c_str(),
          "Proceed", "Modify folder name"))
    return true;
  // The user wants another name, so the present one is selected for typing over and the page
  // stays.
  Tally_SelectField(txt_folderName);
  return false;
}

bool HTMLDialog::pageThreeChecks() {
  // The list can be empty when the user's own fields are chosen and none are in it. The other two
  // choices are not tested for this.
  if (Grd_Value(rb_customFields) && list_fields->nItems() == 0) {
    Tally_NoteAlert(this, "You have not selected which fields to include. Click the 'Select Fields' button.");
    return false;
  }
  const struct {
    cQelTextEdit *box;
    const char *message;
  } sizes[] = {{txt_imageWidth, "Illegal image width (must be an integer between 10 and 500)."},
               {txt_imageHeight, "Illegal image height (must be an integer between 10 and 500)."}};
  for (const auto &s : sizes) {
    const std::string value = Tally_FieldText(s.box);
    // Text that is not an integer becomes 0, which falls outside the range, so the one test below
    // covers both cases. The limits themselves, 10 and 500, are accepted.
    const std::int32_t n = Qel_IsInteger(value.c_str()) ? Qel_StringToLong(value.c_str()) : 0;
    if (n < 10 || n > 500) {
      Tally_NoteAlert(this, s.message);
      return false;
    }
  }
  return true;
}

void HTMLDialog::pb_Cancel1_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel1_Click", 1);
  // Set again here although it is the starting value, so that cancelling does not depend on what
  // ran before. The Cancel buttons of the other pages end up here too.
  myDidCancel = 1;
  finish();
}
void HTMLDialog::pb_Cancel2_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel2_Click", 1);
  pb_Cancel1_Click(0);
}
void HTMLDialog::pb_Cancel3_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel3_Click", 1);
  pb_Cancel1_Click(0);
}
void HTMLDialog::pb_Cancel4_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel4_Click", 1);
  pb_Cancel1_Click(0);
}
void HTMLDialog::pb_Cancel5_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel5_Click", 1);
  pb_Cancel1_Click(0);
}

// ---- Choices ----

void HTMLDialog::rb_fullCollection_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  // A value of 0 comes from being switched off and is ignored in the radio button handlers; the
  // button that is switched on arranges the page.
  TALLY_CALLUP_VOID("rb_fullCollection_ValueChanged", 2, value);
  if (!value)
    return;
  Grd_ShowIf(grp_subset, false);
  // The button is disabled only when the collection has no subsets, which is when the note
  // applies.
  Grd_ShowIf(lbl_noSubsetsDefined, !rb_subsetOnly->isEnabled());
}

void HTMLDialog::rb_subsetOnly_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_subsetOnly_ValueChanged", 2, value);
  if (!value)
    return;
  // Hidden before the group is shown, as both use the same part of the page.
  Grd_ShowIf(lbl_noSubsetsDefined, false);
  Grd_ShowIf(grp_subset, true);
}

void HTMLDialog::rb_currentFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_currentFields_ValueChanged", 2, value);
  if (!value)
    return;
  // Both controls that belong to the other choices go away, and the note returns if there are no
  // profiles. The field list is refilled last.
  Grd_ShowIf(grp_fieldProfile, false);
  Grd_ShowIf(pb_selectFields, false);
  Grd_ShowIf(lbl_noProfilesDefined, !rb_useProfile->isEnabled());
  refreshFieldList(kTallyVirtual, kModeCurrent);
}

void HTMLDialog::rb_customFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_customFields_ValueChanged", 2, value);
  if (!value)
    return;
  Grd_ShowIf(grp_fieldProfile, false);
  // The note may stand next to the "Choose ..." button, as their areas do not overlap.
  Grd_ShowIf(lbl_noProfilesDefined, !rb_useProfile->isEnabled());
  Grd_ShowIf(pb_selectFields, true);
  refreshFieldList(kTallyVirtual, kModeCustom);
}

void HTMLDialog::rb_useProfile_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_useProfile_ValueChanged", 2, value);
  if (!value)
    return;
  // The note on missing profiles needs no change here: this button is enabled only when there are
  // profiles, and the note is hidden then.
  Grd_ShowIf(pb_selectFields, false);
  Grd_ShowIf(grp_fieldProfile, true);
  refreshFieldList(kTallyVirtual, kModeProfile);
}

void HTMLDialog::combo_profile_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("combo_profile_ValueChanged", 2, value);
  // The value is not used; the refresh reads the chosen name from the combo box.
  refreshFieldList(kTallyVirtual, kModeProfile);
}

void HTMLDialog::rb_currentSort_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_currentSort_ValueChanged", 2, value);
  if (!value)
    return;
  Grd_ShowIf(grp_sort, false);
  Grd_ShowIf(lbl_currentSortOrder, true);
}

void HTMLDialog::rb_sortByField_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_sortByField_ValueChanged", 2, value);
  if (!value)
    return;
  Grd_ShowIf(lbl_currentSortOrder, false);
  Grd_ShowIf(grp_sort, true);
}

void HTMLDialog::pb_selectFields_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_selectFields_Click", 1);
  chooseFields();
}

void HTMLDialog::chooseFields() {
  // A false result leaves the list as it stands. After a true one the list is refilled from
  // selectedFields, which the refresh in custom mode has already set when "Choose ..." becomes
  // visible.
  if (Tally_ChooseFields(this, myWizardData->selectedFields))
    refreshFieldList(kTallyVirtual, kModeCustom);
}

void HTMLDialog::pb_browse_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_browse_Click", 1);
  // The path of the file dialog is shared with the rest of the program. It is copied into a string
  // before it is changed and put back after the selection, so browsing here does not move other
  // file dialogs.
  const std::string remembered = text(cwGetFileDialogPath());
  const std::string parent = parentDir();
  // Starts at the folder in the box if that can be used, otherwise at the root.
  cwSetFileDialogPath(writableFolder(parent) ? Tally_MountedPath(parent).c_str() : "/");
  Any chosen = cwSelectPath(this, "Get parent folder", 1, 1, kCoordsInches);
  cwSetFileDialogPath(remembered.c_str());
  // The result is taken only if it is a string that is neither null nor empty. Any other result
  // leaves the box unchanged.
  if (chosen.typeCode() == kQelTypeString && chosen.payloadPointer() &&
      *static_cast<const char *>(chosen.payloadPointer()))
    Tally_TextSet(txt_parentDir, static_cast<const char *>(chosen.payloadPointer()));
}

// ---- Finish ----

void HTMLDialog::pb_finish_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_finish_Click", 1);
  // This is the one place that marks the run as completed. The method then reads the controls of
  // all pages, and relies on the checks made when pages 2 and 3 were left.
  myDidCancel = 0;
  // The parent is kept as the user named it; the site is written below
  // the portable drive's mount point when it lies there.
  const std::string parent = parentDir();
  Qel_SetStringPreference(kParentPref, parent.c_str());
  SaveZOLMPreferences();
  HTMLWizardData *d = myWizardData;
  d->outputDir = Qel_CopyString((Tally_MountedPath(parent) + "/" + Tally_FieldText(txt_folderName)).c_str());
  d->reportSubset =
      Grd_Value(rb_subsetOnly) ? Qel_CopyString(comboText(combo_subset).c_str()) : gQel_NullString;
  // A null list records that the fields were not chosen by hand, also if the user had picked some
  // before changing the choice. fillFromPrevious depends on this, and with no profile name either
  // it falls back to the List view.
  if (!Grd_Value(rb_customFields))
    d->selectedFields = nullptr;
  else
    d->selectedFields = Grd_StringArray(Grd_ListItems(list_fields));
  d->selectedFieldProfile =
      Grd_Value(rb_useProfile) ? Qel_CopyString(comboText(combo_profile).c_str()) : gQel_NullString;
  // Converted without another test, since page 3 cannot be left with a size outside 10 to 500.
  d->maxImageWidth = Qel_StringToLong(Tally_FieldText(txt_imageWidth).c_str());
  d->maxImageHeight = Qel_StringToLong(Tally_FieldText(txt_imageHeight).c_str());
  d->sortField = Grd_Value(rb_sortByField) ? Qel_CopyString(comboText(combo_sort).c_str()) : gQel_NullString;
  d->sortAscending = Grd_Value(rb_ascending) ? 1 : 0;
  // Paired by position with the combo boxes in the next array.
  char **indexes[] = {&d->indexField1, &d->indexField2, &d->indexField3};
  cQelComboBox *combos[] = {combo_index1, combo_index2, combo_index3};
  // Position 0 is the "none" entry and -1 means no selection, so both give an empty name. A field
  // at position 2 is stored by its name, which still fits if the order of the fields changes
  // later.
  for (int i = 0; i < 3; ++i)
    *indexes[i] =
        selectedPosition(combos[i]) > 0 ? Qel_CopyString(comboText(combos[i]).c_str()) : gQel_NullString;
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = HTMLDialog;

// The name is used both as the registered text and as the method, so the two cannot drift apart.
// HTML_CHANGED adds a second row for the value parameter, which has to follow directly after its
// method.
#define HTML_CLICK(name) virtualMethod(kVoid, #name, thunk<&D::name>())
#define HTML_CHANGED(name) virtualMethod(kVoid, #name, thunk<&D::name>()), parm(kLong, "value")

// Describes the class to the runtime. Rows depend on their order: a parm row belongs to the
// constructor or method before it, and the whole lies between beginClass and endClass, with end()
// closing the table. A field or handler added to the class needs a row here to be known by name.
const cQelTypeReg kTable[] = {
    beginClass("HTMLDialog"),
    constructor("HTMLDialog", entry(&Grd_DialogInit<D>), "Create the web-site wizard."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Web Site Creation Wizard", "0.56", "3.12", "40", "25", "4"),
    field("HTMLWizardData", "myWizardData", offsetOf(&D::myWizardData)),
    field(arrayOf(kString), "myCurrentListFields", offsetOf(&D::myCurrentListFields)),
    field(kString, "myCurrentSubset", offsetOf(&D::myCurrentSubset)),
    field(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    TALLY_WIZARD_FRAME_FIELDS(D),
    field("cwStaticText", "lbl_instructions1", offsetOf(&D::lbl_instructions1)),
    field("cwStaticText", "lbl_instructions2", offsetOf(&D::lbl_instructions2)),
    field("cwStaticText", "lbl_instructions2_5", offsetOf(&D::lbl_instructions2_5)),
    field("cwStaticText", "lbl_instructions3", offsetOf(&D::lbl_instructions3)),
    field("cwStaticText", "lbl_instructions4", offsetOf(&D::lbl_instructions4)),
    field("cwStaticText", "lbl_instructions5", offsetOf(&D::lbl_instructions5)),
    field("cwStaticText", "lbl_instructions6", offsetOf(&D::lbl_instructions6)),
    field("cwStaticText", "lbl_instructions7", offsetOf(&D::lbl_instructions7)),
    field("cwStaticText", "label39", offsetOf(&D::label39)),
    field("cwTextEdit", "txt_parentDir", offsetOf(&D::txt_parentDir)),
    field("cwPushButton", "pb_browse", offsetOf(&D::pb_browse)),
    field("cwStaticText", "label40", offsetOf(&D::label40)),
    field("cwTextEdit", "txt_folderName", offsetOf(&D::txt_folderName)),
    field("cwRadioButtonBox", "rbox_subset", offsetOf(&D::rbox_subset)),
    field("cwRadioButton", "rb_fullCollection", offsetOf(&D::rb_fullCollection)),
    field("cwRadioButton", "rb_subsetOnly", offsetOf(&D::rb_subsetOnly)),
    field("cwGroupBox", "grp_subset", offsetOf(&D::grp_subset)),
    field("cwComboBox", "combo_subset", offsetOf(&D::combo_subset)),
    field("cwStaticText", "lbl_noSubsetsDefined", offsetOf(&D::lbl_noSubsetsDefined)),
    field("cwRadioButtonBox", "rbox_fields", offsetOf(&D::rbox_fields)),
    field("cwRadioButton", "rb_currentFields", offsetOf(&D::rb_currentFields)),
    field("cwRadioButton", "rb_customFields", offsetOf(&D::rb_customFields)),
    field("cwRadioButton", "rb_useProfile", offsetOf(&D::rb_useProfile)),
    field("cwPushButton", "pb_selectFields", offsetOf(&D::pb_selectFields)),
    field("cwGroupBox", "grp_fieldProfile", offsetOf(&D::grp_fieldProfile)),
    field("cwComboBox", "combo_profile", offsetOf(&D::combo_profile)),
    field("cwStaticText", "lbl_noProfilesDefined", offsetOf(&D::lbl_noProfilesDefined)),
    field("cwListBox", "list_fields", offsetOf(&D::list_fields)),
    field("cwTextEdit", "txt_imageHeight", offsetOf(&D::txt_imageHeight)),
    field("cwTextEdit", "txt_imageWidth", offsetOf(&D::txt_imageWidth)),
    field("cwRadioButtonBox", "rbox_sort", offsetOf(&D::rbox_sort)),
    field("cwRadioButton", "rb_currentSort", offsetOf(&D::rb_currentSort)),
    field("cwRadioButton", "rb_sortByField", offsetOf(&D::rb_sortByField)),
    field("cwStaticText", "lbl_currentSortOrder", offsetOf(&D::lbl_currentSortOrder)),
    field("cwGroupBox", "grp_sort", offsetOf(&D::grp_sort)),
    field("cwComboBox", "combo_sort", offsetOf(&D::combo_sort)),
    field("cwRadioButton", "rb_ascending", offsetOf(&D::rb_ascending)),
    field("cwRadioButton", "rb_descending", offsetOf(&D::rb_descending)),
    field("cwStaticText", "lbl_index1", offsetOf(&D::lbl_index1)),
    field("cwStaticText", "lbl_indexBy1", offsetOf(&D::lbl_indexBy1)),
    field("cwComboBox", "combo_index1", offsetOf(&D::combo_index1)),
    field("cwStaticText", "lbl_indexBy2", offsetOf(&D::lbl_indexBy2)),
    field("cwComboBox", "combo_index2", offsetOf(&D::combo_index2)),
    field("cwStaticText", "lbl_indexBy3", offsetOf(&D::lbl_indexBy3)),
    field("cwComboBox", "combo_index3", offsetOf(&D::combo_index3)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setCurrentSubset", thunk<&D::setCurrentSubset>(), "The subset now in effect."),
    parm(kString, "subset"),
    virtualMethod("HTMLWizardData", "wizardData", thunk<&D::wizardData>(), "The settings chosen."),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "1 when the wizard was cancelled."),
    virtualMethod(kVoid, "refreshFieldList", thunk<&D::refreshFieldList>(), "Refill the list of fields."),
    parm(kLong, "mode"),
    HTML_CLICK(HTMLDialog_Initialize),
    HTML_CLICK(pb_next1_Click),
    HTML_CLICK(pb_Cancel1_Click),
    HTML_CLICK(pb_back2_Click),
    HTML_CLICK(pb_next2_Click),
    HTML_CLICK(pb_Cancel2_Click),
    HTML_CHANGED(rb_fullCollection_ValueChanged),
    HTML_CHANGED(rb_subsetOnly_ValueChanged),
    HTML_CLICK(pb_browse_Click),
    HTML_CLICK(pb_back3_Click),
    HTML_CLICK(pb_next3_Click),
    HTML_CLICK(pb_Cancel3_Click),
    HTML_CHANGED(rb_currentFields_ValueChanged),
    HTML_CHANGED(rb_customFields_ValueChanged),
    HTML_CHANGED(rb_useProfile_ValueChanged),
    HTML_CHANGED(combo_profile_ValueChanged),
    HTML_CLICK(pb_selectFields_Click),
    HTML_CLICK(pb_back4_Click),
    HTML_CLICK(pb_next4_Click),
    HTML_CLICK(pb_Cancel4_Click),
    HTML_CHANGED(rb_currentSort_ValueChanged),
    HTML_CHANGED(rb_sortByField_ValueChanged),
    HTML_CLICK(pb_back5_Click),
    HTML_CLICK(pb_finish_Click),
    HTML_CLICK(pb_Cancel5_Click),
    endClass("HTMLDialog.h"),
    end(),
};

// Obtains the type ID that create and phase2 use; until this has run the ID is 0.
void phase1() { gTally_HTMLDialogID = Qel_FindOrAddObjectType("HTMLDialog", 1); }

void phase2() {
  // Records the size of the C++ class under the ID from phase1.
  Qel_MakeID("HTMLDialog", gTally_HTMLDialogID, kQelIDDialogWindow, sizeof(D), "The web-site wizard", 0, "");
}

// Registers the table once the type has its ID and size.
void phase3() { Qel_TypeReg(kTable); }

// The variable exists for its initialiser, which hands over the three phases while the program's
// static objects are set up, so no other code has to call them by name.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
