// ReportDialog: the printed-report wizard and its registration.
#include "print/ReportWizard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "dialogs/CollectionColsDialog.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"

// Builds a five-page wizard, fills its controls from the collection and the settings of an earlier
// run, and gathers the answers for a printed report. The constructor makes the controls; the
// dialog-init event then runs ReportDialog_Initialize, which makes a new ReportWizardData and
// restores earlier choices through the init helpers. After that, dispatchEvent routes clicks and
// value changes to handlers that swap groups on a page or refill the field list. pb_finish_Click
// writes the answers into myWizardData, and myDidCancel tells the caller whether to use them.
std::int16_t gTally_ReportDialogID = 0;

namespace {

const WizardDialog::FrameLook kLook = {"Printed Report Wizard", true, false, 4.44};
// The page whose boxes are checked before it is left.
constexpr std::int32_t kFieldsPage = 3;
// Both ends are allowed: 10 and 500 pass, 9 and 501 do not. The alerts in fieldsPagePasses spell
// out the same two numbers, so they have to change along with these.
constexpr std::int32_t kMinImageSize = 10, kMaxImageSize = 500;
// The %s takes the name of the collection's ID field. buildPage5 fills it with "ID #", and
// initIndexes writes the labels again when the field goes by another name.
constexpr const char *kIncludeID = "Include '%s' (as well as index value and report entry number)";

// Turns a std::string into a string made by Qel_CopyString, the form in which the char * members
// of the dialog and of ReportWizardData are kept.
char *copyOf(const std::string &s) { return Qel_CopyString(s.c_str()); }

// Building a std::string from a null pointer is undefined, so texts that come as char * go through
// this, and null reads as empty.
std::string textOf(const char *s) { return s ? s : ""; }

// A borderless group box: a page, or a group that shows and hides at once.
cQelGroupBox *plainGroup(cQelWindow *parent, GrdBox b, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "GroupBox", b.x, b.y, b.width, b.height);
  auto *w = Qel_CreateInstance<cQelGroupBox>(134, parent, r.x, r.y, r.width, r.height, 0, visible,
                                             kQelGroupBoxKind);
  return w;
}

// The position of the item whose text equals name without regard to case,
// or -1.
std::int32_t findItem(cQelListBox *list, const std::string &name) {
  for (std::int32_t i = 0, n = list->nItems(); i < n; ++i)
    if (Tally_SameText(textOf(list->itemText(i)), name))
      return i;
  return -1;
}

void selectItem(cQelListBox *list, std::int32_t position) { list->selectItem(position, 1, 0, 1); }

// The only selected position, or -1.
std::int32_t selectedPosition(cQelListBox *list) {
  std::vector<std::int32_t> chosen = Grd_ListSelection(list);
  return chosen.size() == 1 ? chosen.front() : -1;
}

// The cast is unchecked, so the array must hold VornCollectionEntry pointers. A slot may be null,
// and callers test for that before using the entry.
VornCollectionEntry *fieldAt(cQelArray *fields, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(fields->getPointer(i));
}

// A box's text as a whole number by the core's integer rules; 0 when it is
// none (the checks on leaving the fields page let only 10 to 500 pass).
std::int32_t wholeNumber(const std::string &text) {
  const std::string s = Tally_TrimBlanks(text);
  if (!Qel_IsInteger(s.c_str()))
    return 0;
  // Base 0 lets the text choose its base: a leading 0x means hexadecimal and a leading 0 octal.
  // Tally_ReportImageSize parses the same way, so the number stored is the number that was
  // checked.
  return static_cast<std::int32_t>(std::strtol(s.c_str(), nullptr, 0));
}

} // namespace

// Gives the size in pixels, or -1 for text that is empty, not a whole number or out of range. " 75
// " is trimmed and gives 75; "9" and "501" give -1. Since valid sizes start at 10, -1 cannot be
// taken for one.
std::int32_t Tally_ReportImageSize(const std::string &text) {
  const std::string s = Tally_TrimBlanks(text);
  if (s.empty() || !Qel_IsInteger(s.c_str()))
    return -1;
  // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
  // make a good number fail the test below.
  errno = 0;
  const long value = std::strtol(s.c_str(), nullptr, 0);
  if (errno || value < kMinImageSize || value > kMaxImageSize)
    return -1;
  return static_cast<std::int32_t>(value);
}

// ---- Construction ----

ReportDialog::ReportDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units)
    : WizardDialog(parent, title, x, y, width, height, 0, style, units) {
  // Both texts start empty, not null. myCurrentSubset stays so unless setCurrentSubset is called,
  // and myIDVariableName until visibleFieldNames meets the field with edit index 0.
  myCurrentSubset = copyOf("");
  myIDVariableName = copyOf("");
  buildPage1();
  buildPage2();
  buildPage3();
  buildPage4();
  buildPage5();
  showPage(1);
  // The base constructor was given 0 for visible, so the window comes up only now, with all five
  // pages built and the first one chosen.
  if (visible)
    show();
}

ReportDialog *ReportDialog::create(cQelScreenWindow *parent) {
  // Made hidden (visible is 0), so the caller has to show it. The title, position, size and last
  // argument repeat the defaults in the registration table; keep the two alike.
  auto *d = Qel_CreateInstance<ReportDialog>(gTally_ReportDialogID, parent, "Collection Report Wizard", 0.56,
                                             2.62, 40, 25, 0, 10, 4);
  return d;
}

void ReportDialog::buildPage1() {
  panel1 = buildFrame(kLook, 1, nullptr, nullptr, nullptr);
  const char *lines[] = {
      "Use this wizard to produce a printed report for your collection.",
      "Use the wizard to define:",
      "* Whether to report on the entire collection or just a subset.",
      "* Which fields (including images) to show in the report.",
      "* How the entries in the report should be sorted.",
      "* Whether indexes should be appended to the report.",
      "To continue, click Next.",
  };
  // Addresses of the member pointers, so that the loop can store each new label in its own field.
  // lines, labels and ys run in parallel: a new line needs an entry in all three and a higher loop
  // bound.
  cQelStaticText **labels[] = {&lbl_instructions1, &lbl_instructions2, &lbl_instructions3, &lbl_instructions4,
                               &lbl_instructions5, &lbl_instructions6, &lbl_instructions7};
  const double ys[] = {3.5, 6.0, 7.6, 9.2, 10.8, 12.4, 15.5};
  for (int i = 0; i < 7; ++i)
    *labels[i] = Grd_StaticText(panel1, lines[i], {i >= 2 && i <= 5 ? 4.0 : 2.0, ys[i], 35, 1.3}, 1, 0);
  // There is no page before the first to go back to.
  pb_back1->disable();
}

void ReportDialog::buildPage2() {
  panel2 = buildFrame(
      kLook, 2, "Scope of the Report and Font Size [Step 1 of 4]",
      "The report will contain an entry for each record in your collection.  However, if you have defined",
      "subsets, you can choose to produce a report for only the records in a particular subset.");
  rbox_subset = Grd_RadioBox(panel2, {1.5, 8.2, 23, 3.6}, 1, 1);
  rb_fullCollection = Grd_RadioButton(rbox_subset, "Report on the entire collection", {0.5, 0.3, 22, 1.3}, 1);
  rb_subsetOnly = Grd_RadioButton(rbox_subset, "Report on a particular subset only.", {0.5, 1.9, 22, 1.3}, 0);
  // Hidden until a subset is wanted. It starts at x 25.5, clear of the radio box that ends at 1.5
  // + 23 = 24.5, so both can show together.
  grp_subset = plainGroup(panel2, {25.5, 8.2, 13.5, 3.6}, 0);
  lbl_subsetChoice = Grd_StaticText(grp_subset, "Select subset:", {0, 0.2, 13, 1.2}, 1, 0);
  combo_subset = Grd_ComboBox(grp_subset, {0, 1.7, 13, 1.6}, 0, 1);
  lbl_noSubsetsDefined = Grd_StaticText(panel2, "(No subsets have been defined for your collection.)",
                                        {1.5, 12.2, 37, 1.2}, 0, 0);
  sep6 = Grd_Separator(panel2, {1, 13.9, 38, 0.3});
  label39 = Grd_StaticText(panel2, "Font size for printed report:", {1.5, 14.6, 20, 1.3}, 1, 0);
  rbox_fontSize = Grd_RadioBox(panel2, {1.5, 16.1, 23, 5.3}, 1, 1);
  rb_smallFont = Grd_RadioButton(rbox_fontSize, "Small (10 pt.)", {0.5, 0.3, 22, 1.4}, 1);
  rb_mediumFont = Grd_RadioButton(rbox_fontSize, "Medium (12 pt.)", {0.5, 1.9, 22, 1.5}, 0);
  rb_largeFont = Grd_RadioButton(rbox_fontSize, "Large (14 pt.)", {0.5, 3.5, 22, 1.6}, 0);
  // Each choice in its own size, measured again in it.
  const std::pair<cQelRadioButton *, std::int32_t> sizes[] = {
      {rb_smallFont, 10}, {rb_mediumFont, 12}, {rb_largeFont, 14}};
  for (auto [button, size] : sizes) {
    button->controlFontSet("helvetica", size, 0);
    button->labelSet(textOf(button->label()).c_str());
  }
}

void ReportDialog::buildPage3() {
  panel3 = buildFrame(kLook, 3, "Fields to Include and Field Order [Step 2 of 4]",
                      "Each entry in the report will show just the fields that you choose.  Use this page to",
                      "choose how the fields (and field order) included in the report will be determined.");
  rbox_fields = Grd_RadioBox(panel3, {0.94, 8.0, 25.8, 5.2}, 1, 1);
  rb_currentFields =
      Grd_RadioButton(rbox_fields, "Use the fields (and field order) as defined in the current List view",
                      {0.5, 0.3, 25, 1.3}, 1);
  rb_customFields =
      Grd_RadioButton(rbox_fields, "Choose the set of fields (and field order) now", {0.5, 1.9, 25, 1.3}, 0);
  rb_useProfile =
      Grd_RadioButton(rbox_fields, "Use the fields (and field order) defined by an existing Field Profile",
                      {0.5, 3.5, 25, 1.3}, 0);
  // "Choose ..." and the note on profiles show at once (no profiles, own
  // fields chosen): side by side, the note over two lines.
  pb_selectFields = Grd_PushButton(panel3, "Choose ...", {1.5, 13.8, 8, 1.62});
  pb_selectFields->hide();
  // Covers the same strip as the "Choose ..." button (y 13.4 to 15.6 against 13.8 to 15.42), so
  // the handlers of the three radio buttons never leave both showing.
  grp_fieldProfile = plainGroup(panel3, {0.94, 13.4, 25.8, 2.2}, 0);
  lbl_profileChoice = Grd_StaticText(grp_fieldProfile, "Select Field Profile:", {1, 0.3, 10, 1.2}, 1, 0);
  combo_profile = Grd_ComboBox(grp_fieldProfile, {11, 0.1, 14, 1.6}, 0, 1);
  // The note begins at x 10.3, just past the right edge of the button at 1.5 + 8 = 9.5, so the two
  // do not overlap.
  lbl_noProfilesDefined = Grd_StaticText(panel3, "(No field profiles have been defined for your collection.)",
                                         {10.3, 13.4, 16.4, 2.5}, 0, 0);
  lbl_noProfilesDefined->wordWrapSet(1);
  lbl_fieldsUsed =
      Grd_StaticText(panel3, "Fields that will be in the report:", {27.31, 8.6, 12.2, 1.2}, 1, 0);
  list_fields = Grd_ListBox(panel3, {27.31, 10.06, 11.81, 11.56}, false);
  grp_imageFields = Grd_GroupBox(panel3, {0.94, 16.0, 25.8, 5.6}, 1);
  lbl_imageFields = Grd_StaticText(grp_imageFields, "Image fields:", {0.5, 0.3, 10, 1.2}, 1, 0);
  cb_omitImageLabel = Tally_CheckBox(grp_imageFields, "Omit field labels for images", {0.5, 1.6, 20, 1.3}, 1);
  lbl_imageSize =
      Grd_StaticText(grp_imageFields, "Max image size (pixels):  Height:", {0.5, 3.4, 14.5, 1.2}, 1, 0);
  // The 75 in this box and in the width box lasts until ReportDialog_Initialize writes the
  // thumbnail sizes over it.
  txt_imageHeight = Grd_TextEdit(grp_imageFields, {15.2, 3.1, 3.5, 1.6}, 1, "75");
  lbl_imageWidth = Grd_StaticText(grp_imageFields, "Width:", {19.2, 3.4, 3, 1.2}, 1, 0);
  txt_imageWidth = Grd_TextEdit(grp_imageFields, {22.2, 3.1, 3.3, 1.6}, 1, "75");
}

void ReportDialog::buildPage4() {
  panel4 = buildFrame(
      kLook, 4, "Sorting Order [Step 3 of 4]",
      "The entries in the report will be sorted.  Specify the desired sort order here. You can either",
      "use the current sort order, or you can specify a field by which to sort the records in the report.");
  rbox_sort = Grd_RadioBox(panel4, {1.5, 8.2, 23, 3.6}, 1, 1);
  rb_currentSort = Grd_RadioButton(rbox_sort, "Use the current sort order", {0.5, 0.3, 22, 1.3}, 1);
  rb_sortByField = Grd_RadioButton(rbox_sort, "Specify field to sort by", {0.5, 1.9, 22, 1.3}, 0);
  lbl_currentSortOrder = Grd_StaticText(panel4, "(Current sort order: )", {1.5, 12.6, 37, 1.2}, 1, 0);
  // Lies over the same area as lbl_currentSortOrder (y 12.4 against 12.6), so just one of them may
  // show; initSortPage and the two sort handlers keep it that way.
  grp_sort = plainGroup(panel4, {1.5, 12.4, 37, 8}, 0);
  lbl_sortField = Grd_StaticText(grp_sort, "Select sort field:", {0, 0.3, 10, 1.2}, 1, 0);
  combo_sort = Grd_ComboBox(grp_sort, {10.5, 0.1, 16, 1.6}, 0, 1);
  rbox_sortDirection = Grd_RadioBox(grp_sort, {10.5, 2.4, 14, 3.6}, 1, 1);
  rb_ascending = Grd_RadioButton(rbox_sortDirection, "Ascending", {0.5, 0.3, 12, 1.3}, 1);
  rb_descending = Grd_RadioButton(rbox_sortDirection, "Descending", {0.5, 1.9, 12, 1.3}, 0);
}

void ReportDialog::buildPage5() {
  panel5 = buildFrame(
      kLook, 5, "Indexes (optional) [Step 4 of 4]",
      "You can request that one or two indexes be appended to your report.  These indexes will sort",
      "and list the report entries by a specified field.");
  const std::string include = Tally_Format(kIncludeID, "ID #");
  lbl_index1 = Grd_StaticText(panel5, "First index:", {1.5, 8.4, 12, 1.3}, 1, 0);
  lbl_indexBy1 = Grd_StaticText(panel5, "Index by:", {3.5, 10.2, 7, 1.3}, 1, 0);
  combo_index1 = Grd_ComboBox(panel5, {11, 10.0, 18, 1.6}, 0, 1);
  // This item holds position 0, so the field names must be appended after it: indexChanged and
  // pb_finish_Click both read position 0 as no index.
  combo_index1->appendItem("(No index)");
  cb_index1 = Tally_CheckBox(panel5, include.c_str(), {3.5, 12.0, 35, 1.3}, 1);
  cb_index1->disable();
  lbl_index2 = Grd_StaticText(panel5, "Second index:", {1.5, 14.6, 12, 1.3}, 1, 0);
  lbl_indexBy2 = Grd_StaticText(panel5, "Index by:", {3.5, 16.4, 7, 1.3}, 1, 0);
  combo_index2 = Grd_ComboBox(panel5, {11, 16.2, 18, 1.6}, 0, 1);
  combo_index2->appendItem("(No Index)");
  cb_index2 = Tally_CheckBox(panel5, include.c_str(), {3.5, 18.2, 35, 1.3}, 1);
  cb_index2->disable();
}

// ---- Events ----

bool ReportDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any) {
  // A true answer means that the event was handled here. The init event counts only when its
  // source is the dialog itself; one from another object ends in false.
  if (message == kQelDialogInitEvent && source == this)
    return ReportDialog_Initialize(kTallyVirtual), true;
  if (message == kQelClickEvent) {
    using Click = void (ReportDialog::*)(std::int32_t);
    // Built at each click because it holds this dialog's own control pointers. A new button needs
    // a row here besides its handler and its registration row; without one its clicks return
    // false.
    const std::pair<cQelPushButton *, Click> clicks[] = {
        {pb_next1, &ReportDialog::pb_next1_Click},
        {pb_Cancel1, &ReportDialog::pb_Cancel1_Click},
        {pb_back2, &ReportDialog::pb_back2_Click},
        {pb_next2, &ReportDialog::pb_next2_Click},
        {pb_Cancel2, &ReportDialog::pb_Cancel2_Click},
        {pb_back3, &ReportDialog::pb_back3_Click},
        {pb_next3, &ReportDialog::pb_next3_Click},
        {pb_Cancel3, &ReportDialog::pb_Cancel3_Click},
        {pb_selectFields, &ReportDialog::pb_selectFields_Click},
        {pb_back4, &ReportDialog::pb_back4_Click},
        {pb_next4, &ReportDialog::pb_next4_Click},
        {pb_Cancel4, &ReportDialog::pb_Cancel4_Click},
        {pb_back5, &ReportDialog::pb_back5_Click},
        {pb_finish, &ReportDialog::pb_finish_Click},
        {pb_Cancel5, &ReportDialog::pb_Cancel5_Click},
    };
    for (const auto &[button, handler] : clicks)
      if (source == button)
        return (this->*handler)(kTallyVirtual), true;
    return false;
  }
  if (message != kQelValueChangedEvent)
    return false;
  using Change = void (ReportDialog::*)(std::int32_t, std::int32_t);
  // The handlers get param1 as their value: on or off for a radio button, the selected position
  // for an index combo. Controls without a row, such as the font buttons and combo_subset, are
  // simply read when Finish is pressed.
  const std::pair<cQelWindow *, Change> changes[] = {
      {rb_fullCollection, &ReportDialog::rb_fullCollection_ValueChanged},
      {rb_subsetOnly, &ReportDialog::rb_subsetOnly_ValueChanged},
      {rb_currentFields, &ReportDialog::rb_currentFields_ValueChanged},
      {rb_customFields, &ReportDialog::rb_customFields_ValueChanged},
      {rb_useProfile, &ReportDialog::rb_useProfile_ValueChanged},
      {combo_profile, &ReportDialog::combo_profile_ValueChanged},
      {rb_currentSort, &ReportDialog::rb_currentSort_ValueChanged},
      {rb_sortByField, &ReportDialog::rb_sortByField_ValueChanged},
      {combo_index1, &ReportDialog::combo_index1_ValueChanged},
      {combo_index2, &ReportDialog::combo_index2_ValueChanged},
  };
  for (const auto &[control, handler] : changes)
    if (source == control)
      return (this->*handler)(kTallyVirtual, param1), true;
  return false;
}

// ---- Accessors ----

void ReportDialog::setCurrentSubset(std::int32_t dispatch, char *subset) {
  TALLY_CALLUP_VOID("setCurrentSubset", 2, subset);
  // initSubsets is the reader of this text, so it must be set before the dialog is initialised,
  // and it has no effect when settings of an earlier run exist. A null subset is kept as empty
  // text.
  myCurrentSubset = copyOf(textOf(subset));
}

ReportWizardData *ReportDialog::wizardData(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(ReportWizardData, "wizardData", 1);
  // The object is made by ReportDialog_Initialize and does not hold the user's answers until
  // Finish fills it, so check didCancel before using it.
  return myWizardData;
}

std::int32_t ReportDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// ---- Initialisation ----

std::vector<std::string> ReportDialog::visibleFieldNames() {
  // Besides collecting the names in the order of the field array, this finds the ID field: the
  // visible one whose edit index is 0. Its name goes into myIDVariableName, on which initIndexes
  // and indexChanged depend, so this must run before them.
  std::vector<std::string> names;
  VornCollection *coll = collection();
  cQelArray *fields = coll ? coll->fields(kTallyVirtual) : nullptr;
  for (std::int32_t i = 0, n = coll ? coll->nFields(kTallyVirtual) : 0; fields && i < n; ++i) {
    VornCollectionEntry *f = fieldAt(fields, i);
    if (!f || f->hidden(kTallyVirtual))
      continue;
    names.push_back(textOf(f->name(kTallyVirtual)));
    if (f->editIndex(kTallyVirtual) == 0)
      myIDVariableName = copyOf(names.back());
  }
  return names;
}

void ReportDialog::initSubsets(ReportWizardData *previous) {
  grp_subset->hide();
  VornCollection *coll = collection();
  const std::vector<std::string> subsets =
      Tally_DictionaryNames(coll ? coll->subsets(kTallyVirtual) : nullptr);
  // Without subsets the second choice is switched off; rb_fullCollection_ValueChanged later takes
  // the disabled button as its sign to show the note again.
  if (subsets.empty()) {
    rb_subsetOnly->disable();
    lbl_noSubsetsDefined->show();
    return;
  }
  lbl_noSubsetsDefined->hide();
  Tally_RefillList(combo_subset, subsets);
  // An earlier run wins over the subset in the collection window, even when it covered the full
  // collection: its empty reportSubset leads to the return below.
  const std::string wanted = textOf(previous ? previous->reportSubset : myCurrentSubset);
  // The full-collection button stays on, but the combo gets its first item, so that switching to a
  // subset starts with a choice already made.
  if (wanted.empty())
    return selectItem(combo_subset, 0);
  const std::int32_t at = findItem(combo_subset, wanted);
  // The wanted subset may no longer exist; then the full collection stays chosen.
  if (at < 0)
    return;
  selectItem(combo_subset, at);
  // The handler is called directly, so the page is switched over without counting on valueSet to
  // raise an event. The other init helpers do the same.
  rb_subsetOnly->valueSet(1);
  rb_subsetOnly_ValueChanged(kTallyVirtual, 1);
}

void ReportDialog::initProfiles() {
  grp_fieldProfile->hide();
  pb_selectFields->hide();
  VornCollection *coll = collection();
  const std::vector<std::string> profiles =
      Tally_DictionaryNames(coll ? coll->fieldProfiles(kTallyVirtual) : nullptr);
  if (profiles.empty()) {
    rb_useProfile->disable();
    lbl_noProfilesDefined->show();
    return;
  }
  lbl_noProfilesDefined->hide();
  Tally_RefillList(combo_profile, profiles);
  selectItem(combo_profile, 0);
}

void ReportDialog::initFieldChoice(ReportWizardData *previous) {
  if (!previous)
    return refreshFieldList(kTallyVirtual, kListView);
  const std::string profile = textOf(previous->selectedFieldProfile);
  std::int32_t at = -1;
  // Fields chosen by hand come before a profile. pb_finish_Click stores at most one of the two,
  // and neither when the List view was used.
  if (previous->selectedFields) {
    // A new array is made so that choosing fields now leaves the earlier settings as they were. It
    // must be in place before the handler runs, since refreshFieldList would otherwise fill it
    // from the List view.
    myWizardData->selectedFields = Grd_StringArray(Grd_Strings(previous->selectedFields));
    rb_customFields->valueSet(1);
    rb_customFields_ValueChanged(kTallyVirtual, 1);
  } else if (!profile.empty() && (at = findItem(combo_profile, profile)) >= 0) {
    selectItem(combo_profile, at);
    rb_useProfile->valueSet(1);
    rb_useProfile_ValueChanged(kTallyVirtual, 1);
  } else {
    // Reached when the List view was used last time, or when the profile is no longer in the
    // combo.
    refreshFieldList(kTallyVirtual, kListView);
  }
  cb_omitImageLabel->valueSet(previous->omitImageFieldLabels ? 1 : 0);
  // These replace the thumbnail sizes, so this method has to run after ReportDialog_Initialize has
  // written them.
  Tally_TextSet(txt_imageWidth, std::to_string(previous->maxImageWidth));
  Tally_TextSet(txt_imageHeight, std::to_string(previous->maxImageHeight));
}

void ReportDialog::initSortPage(ReportWizardData *previous, const std::vector<std::string> &candidates) {
  grp_sort->hide();
  lbl_currentSortOrder->show();
  Tally_RefillList(combo_sort, candidates);
  if (!candidates.empty())
    selectItem(combo_sort, 0);
  VornCollection *coll = collection();
  const std::string order = Tally_SortOrderText(coll);
  Grd_LabelSet(lbl_currentSortOrder,
               order.empty() ? "No sorting in effect." : ("(Current sort order: " + order + ")").c_str());
  // wanted is empty when previous is null, so past the return below previous can be used without a
  // test. A field that is now hidden or gone is not found, and the current order stays chosen.
  const std::string wanted = textOf(previous ? previous->sortField : nullptr);
  const std::int32_t at = wanted.empty() ? -1 : findItem(combo_sort, wanted);
  if (at < 0)
    return;
  selectItem(combo_sort, at);
  rb_sortByField->valueSet(1);
  rb_sortByField_ValueChanged(kTallyVirtual, 1);
  (previous->sortAscending ? rb_ascending : rb_descending)->valueSet(1);
}

void ReportDialog::initIndexes(ReportWizardData *previous, const std::vector<std::string> &candidates) {
  // buildPage5 already wrote the labels for "ID #"; they are redone only when the ID field has
  // another name.
  if (textOf(myIDVariableName) != "ID #") {
    const std::string include = Tally_Format(kIncludeID, textOf(myIDVariableName));
    cb_index1->labelSet(include.c_str());
    cb_index2->labelSet(include.c_str());
  }
  // Candidate i lands at position i + 1, behind the item for no index.
  for (const std::string &name : candidates) {
    combo_index1->appendItem(name.c_str());
    combo_index2->appendItem(name.c_str());
  }
  if (!previous)
    return;
  const std::string field1 = textOf(previous->indexField1), field2 = textOf(previous->indexField2);
  const std::int32_t at1 = field1.empty() ? -1 : findItem(combo_index1, field1);
  if (at1 >= 0) {
    // The order counts: indexChanged reads the combo's text, so the item is selected first; the
    // handler then enables or disables the box; and the earlier setting is applied only to an
    // enabled box. If the first index was by the ID field itself, the box stays disabled.
    selectItem(combo_index1, at1);
    combo_index1_ValueChanged(kTallyVirtual, at1);
    if (cb_index1->isEnabled())
      cb_index1->valueSet(previous->indexIncludesID1 ? 1 : 0);
  }
  const std::int32_t at2 = field2.empty() ? -1 : findItem(combo_index2, field2);
  if (at2 >= 0) {
    selectItem(combo_index2, at2);
    combo_index2_ValueChanged(kTallyVirtual, at2);
    if (cb_index2->isEnabled())
      cb_index2->valueSet(previous->indexIncludesID2 ? 1 : 0);
  }
}

void ReportDialog::ReportDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ReportDialog_Initialize", 1);
  const tallyhall_struct &g = gDrovan_tallyhall;
  // Null when no earlier run left its settings. They are only read here; the answers go to a new
  // object, so cancelling leaves the old settings untouched.
  ReportWizardData *previous = g.gReportWizardData;
  myWizardData = Qel_CreateInstance<ReportWizardData>(gTally_ReportWizardDataID);
  myWizardData->fontSize = 10;
  myWizardData->omitImageFieldLabels = 1;
  myWizardData->maxImageWidth = g.ThumbnailSizeWidth;
  myWizardData->maxImageHeight = g.ThumbnailSizeHeight;
  myWizardData->indexIncludesID1 = myWizardData->indexIncludesID2 = 1;
  // Cancelled is the starting state, and pb_finish_Click is what changes it to 0, so a window
  // closed in some other way also counts as cancelled.
  myDidCancel = 1;
  initSubsets(previous);
  // A font size other than 12 or 14 falls back to the small one, just as in pb_finish_Click, where
  // 10 is what remains when neither larger button is on.
  const std::int32_t size = previous ? previous->fontSize : 10;
  (size == 14 ? rb_largeFont : size == 12 ? rb_mediumFont : rb_smallFont)->valueSet(1);
  Tally_TextSet(txt_imageWidth, std::to_string(g.ThumbnailSizeWidth));
  Tally_TextSet(txt_imageHeight, std::to_string(g.ThumbnailSizeHeight));
  // The rest depends on order: the profile combo must be filled before initFieldChoice looks up a
  // profile in it, and visibleFieldNames must run before initIndexes because it also sets
  // myIDVariableName.
  initProfiles();
  initFieldChoice(previous);
  const std::vector<std::string> candidates = visibleFieldNames();
  initSortPage(previous, candidates);
  initIndexes(previous, candidates);
  showPage(previous ? 2 : 1);
}

// ---- Pages ----

void ReportDialog::cancel() {
  myDidCancel = 1;
  finish();
}

bool ReportDialog::fieldsPagePasses() {
  // The checks stop at the first failure, so one alert shows at a time. An empty list is refused
  // only for fields chosen by hand.
  if (rb_customFields->value() && list_fields->nItems() == 0) {
    Tally_NoteAlert(this, "You have not selected which fields to include. Click the 'Select Fields' button.");
    return false;
  }
  if (Tally_ReportImageSize(textOf(txt_imageWidth->text())) < 0) {
    Tally_NoteAlert(this, "Illegal image width (must be an integer between 10 and 500).");
    return false;
  }
  if (Tally_ReportImageSize(textOf(txt_imageHeight->text())) < 0) {
    Tally_NoteAlert(this, "Illegal image height (must be an integer between 10 and 500).");
    return false;
  }
  return true;
}

// Only the page with the size boxes is guarded. The turn is ignored, so going back is checked as
// well as going on.
bool ReportDialog::mayLeave(std::int32_t page, Turn) { return page != kFieldsPage || fieldsPagePasses(); }

void ReportDialog::pb_Cancel1_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel1_Click", 1);
  cancel();
}

void ReportDialog::pb_Cancel2_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel2_Click", 1);
  cancel();
}

void ReportDialog::rb_fullCollection_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_fullCollection_ValueChanged", 2, value);
  // Value 0 means that this button went off. The button that came on has its own handler, so all
  // the radio handlers leave the work to that one.
  if (!value)
    return;
  grp_subset->hide();
  if (!rb_subsetOnly->isEnabled())
    lbl_noSubsetsDefined->show();
}

void ReportDialog::rb_subsetOnly_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_subsetOnly_ValueChanged", 2, value);
  if (!value)
    return;
  lbl_noSubsetsDefined->hide();
  grp_subset->show();
}

void ReportDialog::pb_Cancel3_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel3_Click", 1);
  cancel();
}

void ReportDialog::rb_currentFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_currentFields_ValueChanged", 2, value);
  if (!value)
    return;
  grp_fieldProfile->hide();
  pb_selectFields->hide();
  if (!rb_useProfile->isEnabled())
    lbl_noProfilesDefined->show();
  refreshFieldList(kTallyVirtual, kListView);
}

void ReportDialog::rb_customFields_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_customFields_ValueChanged", 2, value);
  if (!value)
    return;
  grp_fieldProfile->hide();
  pb_selectFields->show();
  pb_selectFields->raise();
  if (!rb_useProfile->isEnabled())
    lbl_noProfilesDefined->show();
  refreshFieldList(kTallyVirtual, kChosenNow);
}

void ReportDialog::rb_useProfile_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_useProfile_ValueChanged", 2, value);
  if (!value)
    return;
  pb_selectFields->hide();
  grp_fieldProfile->show();
  refreshFieldList(kTallyVirtual, kProfile);
}

void ReportDialog::combo_profile_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("combo_profile_ValueChanged", 2, value);
  refreshFieldList(kTallyVirtual, kProfile);
}

// Fills list_fields from one of three sources, chosen by mode: the fields of the List view, the
// ones chosen in this dialog, or a stored profile. Any other mode leaves the list box alone.
void ReportDialog::refreshFieldList(std::int32_t dispatch, std::int32_t mode) {
  TALLY_CALLUP_VOID("refreshFieldList", 2, mode);
  VornCollection *coll = collection();
  cQelArray *fields = coll ? coll->fields(kTallyVirtual) : nullptr;
  const std::int32_t nFields = coll ? coll->nFields(kTallyVirtual) : 0;
  // Worked out once and then kept by the dialog. kChosenNow needs it too, as the starting point
  // for a first choice.
  if (mode != kProfile && !myCurrentListFields) {
    std::vector<std::string> keys;
    for (std::int32_t i = 0; fields && i < nFields; ++i) {
      VornCollectionEntry *f = fieldAt(fields, i);
      if (!f || f->hidden(kTallyVirtual) || f->listIndex(kTallyVirtual) < 1)
        continue;
      char key[16];
      // The index is padded to four digits so that sorting as text is sorting by number:
      // "0002Title" comes before "0010Year", while "10" would come before "2". Erasing four
      // characters afterwards leaves the names. This holds for indexes up to 9999.
      std::snprintf(key, sizeof key, "%04d", static_cast<int>(f->listIndex(kTallyVirtual)));
      keys.push_back(key + textOf(f->name(kTallyVirtual)));
    }
    std::sort(keys.begin(), keys.end());
    for (std::string &k : keys)
      k.erase(0, 4);
    myCurrentListFields = Grd_StringArray(keys);
  }
  if (mode == kListView)
    return Tally_RefillList(list_fields, Grd_Strings(myCurrentListFields));
  if (mode == kChosenNow) {
    // The first time, the choice starts as a copy of the List view's fields. Later calls keep what
    // is there, so a choice made by hand survives a visit to the other two options.
    if (!myWizardData->selectedFields)
      myWizardData->selectedFields = Grd_StringArray(Grd_Strings(myCurrentListFields));
    return Tally_RefillList(list_fields, Grd_Strings(myWizardData->selectedFields));
  }
  if (mode != kProfile)
    return;
  const std::string name = textOf(combo_profile->text());
  // With no profile name the choice goes back to the List view, button and list together.
  if (name.empty()) {
    Tally_NoteAlert(this, Tally_Format("Can't find profile named '%s'.", name).c_str());
    rb_currentFields->valueSet(1);
    return rb_currentFields_ValueChanged(kTallyVirtual, 1);
  }
  const std::string profile = textOf(coll ? coll->fieldProfile(kTallyVirtual, copyOf(name)) : nullptr);
  std::vector<std::string> names;
  std::size_t start = 0;
  // A profile is a row of field numbers split by slashes. With "3/1" and five fields, the first
  // turn takes "3" and moves start to 2; the second finds no slash, takes "1" and moves start to
  // 4, past the size of 3, which ends the loop. The list then shows field 3 before field 1.
  while (start <= profile.size()) {
    std::size_t end = profile.find('/', start);
    if (end == std::string::npos)
      end = profile.size();
    const std::string piece = Tally_TrimBlanks(profile.substr(start, end - start));
    start = end + 1;
    if (piece.empty() || !Qel_IsInteger(piece.c_str()))
      continue;
    const long n = std::strtol(piece.c_str(), nullptr, 0);
    // Numbers count from 1, the array from 0. One beyond the present number of fields is skipped,
    // as is a hidden field.
    if (n < 1 || n > nFields)
      continue;
    VornCollectionEntry *f = fieldAt(fields, static_cast<std::int32_t>(n - 1));
    if (f && !f->hidden(kTallyVirtual))
      names.push_back(textOf(f->name(kTallyVirtual)));
  }
  Tally_RefillList(list_fields, names);
}

void ReportDialog::pb_selectFields_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_selectFields_Click", 1);
  chooseFields();
}

void ReportDialog::chooseFields() {
  // selectedFields is already filled by then: the button shows only after
  // rb_customFields_ValueChanged, whose refresh makes the array. On a false answer the list stays
  // as it was.
  if (Tally_ChooseFields(this, myWizardData->selectedFields))
    refreshFieldList(kTallyVirtual, kChosenNow);
}

void ReportDialog::pb_Cancel4_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel4_Click", 1);
  cancel();
}

void ReportDialog::rb_currentSort_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_currentSort_ValueChanged", 2, value);
  if (!value)
    return;
  grp_sort->hide();
  lbl_currentSortOrder->show();
}

void ReportDialog::rb_sortByField_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_sortByField_ValueChanged", 2, value);
  if (!value)
    return;
  lbl_currentSortOrder->hide();
  grp_sort->show();
}

void ReportDialog::pb_finish_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_finish_Click", 1);
  // The answers are taken from the controls in one go here, which is why many controls have no
  // change handler. Options not chosen are stored as empty or null, and the init helpers rely on
  // these signs to restore the choices from an earlier run.
  myDidCancel = 0;
  ReportWizardData &d = *myWizardData;
  d.reportSubset = copyOf(rb_subsetOnly->value() ? textOf(combo_subset->text()) : "");
  d.fontSize = rb_largeFont->value() ? 14 : rb_mediumFont->value() ? 12 : 10;
  // Null unless fields were chosen by hand, even if a choice was begun and dropped: a leftover
  // array would make initFieldChoice take the wrong option when these settings are restored.
  d.selectedFields = rb_customFields->value() ? Grd_StringArray(Grd_ListItems(list_fields)) : nullptr;
  d.selectedFieldProfile = copyOf(rb_useProfile->value() ? textOf(combo_profile->text()) : "");
  d.omitImageFieldLabels = cb_omitImageLabel->value() ? 1 : 0;
  d.maxImageWidth = wholeNumber(textOf(txt_imageWidth->text()));
  d.maxImageHeight = wholeNumber(textOf(txt_imageHeight->text()));
  d.sortField = copyOf(rb_sortByField->value() ? textOf(combo_sort->text()) : "");
  d.sortAscending = rb_ascending->value() ? 1 : 0;
  // Position 0 is the item for no index and -1 means no single selection, so only positions above
  // 0 name a field.
  const std::int32_t index1 = selectedPosition(combo_index1), index2 = selectedPosition(combo_index2);
  d.indexField1 = copyOf(index1 > 0 ? textOf(combo_index1->itemText(index1)) : "");
  d.indexField2 = copyOf(index2 > 0 ? textOf(combo_index2->itemText(index2)) : "");
  // A disabled box may still be ticked, so both states are tested: an index by the ID field itself
  // is stored with 0.
  d.indexIncludesID1 = cb_index1->isEnabled() && cb_index1->value() ? 1 : 0;
  d.indexIncludesID2 = cb_index2->isEnabled() && cb_index2->value() ? 1 : 0;
  finish();
}

void ReportDialog::pb_Cancel5_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel5_Click", 1);
  cancel();
}

void ReportDialog::indexChanged(cQelComboBox *combo, cQelCheckBox *box, std::int32_t position) {
  // An index by the ID field already shows the ID, so the box is enabled just for other fields.
  // With "ID #" as the ID field, picking "Title" enables it, while picking "ID #" or position 0
  // disables it.
  const bool includable = position != 0 && textOf(combo->text()) != textOf(myIDVariableName);
  Tally_EnableIf(box, includable);
}

void ReportDialog::combo_index1_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("combo_index1_ValueChanged", 2, value);
  indexChanged(combo_index1, cb_index1, value);
}

void ReportDialog::combo_index2_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("combo_index2_ValueChanged", 2, value);
  indexChanged(combo_index2, cb_index2, value);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = ReportDialog;

// Describes the dialog to the language: its constructor, fields and methods. A parm row belongs to
// the constructor or method row above it, so the order of rows matters. The compiler checks the
// offsets and thunks but not the names in quotes, so a renamed member needs its text changed by
// hand.
const cQelTypeReg kTable[] = {
    beginClass("ReportDialog"),
    constructor("ReportDialog", entry(&Grd_DialogInit<D>), "Create the printed-report wizard."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Collection Report Wizard", "0.56", "2.62", "40", "25", "4"),
    TALLY_WIZARD_FRAME_FIELDS(D),
    field("cwStaticText", "lbl_instructions1", offsetOf(&D::lbl_instructions1)),
    field("cwStaticText", "lbl_instructions2", offsetOf(&D::lbl_instructions2)),
    field("cwStaticText", "lbl_instructions3", offsetOf(&D::lbl_instructions3)),
    field("cwStaticText", "lbl_instructions4", offsetOf(&D::lbl_instructions4)),
    field("cwStaticText", "lbl_instructions5", offsetOf(&D::lbl_instructions5)),
    field("cwStaticText", "lbl_instructions6", offsetOf(&D::lbl_instructions6)),
    field("cwStaticText", "lbl_instructions7", offsetOf(&D::lbl_instructions7)),
    field("cwRadioButtonBox", "rbox_subset", offsetOf(&D::rbox_subset)),
    field("cwRadioButton", "rb_fullCollection", offsetOf(&D::rb_fullCollection)),
    field("cwRadioButton", "rb_subsetOnly", offsetOf(&D::rb_subsetOnly)),
    field("cwGroupBox", "grp_subset", offsetOf(&D::grp_subset)),
    field("cwStaticText", "lbl_subsetChoice", offsetOf(&D::lbl_subsetChoice)),
    field("cwComboBox", "combo_subset", offsetOf(&D::combo_subset)),
    field("cwStaticText", "lbl_noSubsetsDefined", offsetOf(&D::lbl_noSubsetsDefined)),
    field("cwSeparator", "sep6", offsetOf(&D::sep6)),
    field("cwStaticText", "label39", offsetOf(&D::label39)),
    field("cwRadioButtonBox", "rbox_fontSize", offsetOf(&D::rbox_fontSize)),
    field("cwRadioButton", "rb_smallFont", offsetOf(&D::rb_smallFont)),
    field("cwRadioButton", "rb_mediumFont", offsetOf(&D::rb_mediumFont)),
    field("cwRadioButton", "rb_largeFont", offsetOf(&D::rb_largeFont)),
    field("cwRadioButtonBox", "rbox_fields", offsetOf(&D::rbox_fields)),
    field("cwRadioButton", "rb_currentFields", offsetOf(&D::rb_currentFields)),
    field("cwRadioButton", "rb_customFields", offsetOf(&D::rb_customFields)),
    field("cwRadioButton", "rb_useProfile", offsetOf(&D::rb_useProfile)),
    field("cwPushButton", "pb_selectFields", offsetOf(&D::pb_selectFields)),
    field("cwGroupBox", "grp_fieldProfile", offsetOf(&D::grp_fieldProfile)),
    field("cwStaticText", "lbl_profileChoice", offsetOf(&D::lbl_profileChoice)),
    field("cwComboBox", "combo_profile", offsetOf(&D::combo_profile)),
    field("cwStaticText", "lbl_noProfilesDefined", offsetOf(&D::lbl_noProfilesDefined)),
    field("cwStaticText", "lbl_fieldsUsed", offsetOf(&D::lbl_fieldsUsed)),
    field("cwListBox", "list_fields", offsetOf(&D::list_fields)),
    field("cwGroupBox", "grp_imageFields", offsetOf(&D::grp_imageFields)),
    field("cwStaticText", "lbl_imageFields", offsetOf(&D::lbl_imageFields)),
    field("cwCheckBox", "cb_omitImageLabel", offsetOf(&D::cb_omitImageLabel)),
    field("cwStaticText", "lbl_imageSize", offsetOf(&D::lbl_imageSize)),
    field("cwTextEdit", "txt_imageHeight", offsetOf(&D::txt_imageHeight)),
    field("cwStaticText", "lbl_imageWidth", offsetOf(&D::lbl_imageWidth)),
    field("cwTextEdit", "txt_imageWidth", offsetOf(&D::txt_imageWidth)),
    field("cwRadioButtonBox", "rbox_sort", offsetOf(&D::rbox_sort)),
    field("cwRadioButton", "rb_currentSort", offsetOf(&D::rb_currentSort)),
    field("cwRadioButton", "rb_sortByField", offsetOf(&D::rb_sortByField)),
    field("cwStaticText", "lbl_currentSortOrder", offsetOf(&D::lbl_currentSortOrder)),
    field("cwGroupBox", "grp_sort", offsetOf(&D::grp_sort)),
    field("cwStaticText", "lbl_sortField", offsetOf(&D::lbl_sortField)),
    field("cwComboBox", "combo_sort", offsetOf(&D::combo_sort)),
    field("cwRadioButtonBox", "rbox_sortDirection", offsetOf(&D::rbox_sortDirection)),
    field("cwRadioButton", "rb_ascending", offsetOf(&D::rb_ascending)),
    field("cwRadioButton", "rb_descending", offsetOf(&D::rb_descending)),
    field("cwStaticText", "lbl_index1", offsetOf(&D::lbl_index1)),
    field("cwStaticText", "lbl_indexBy1", offsetOf(&D::lbl_indexBy1)),
    field("cwComboBox", "combo_index1", offsetOf(&D::combo_index1)),
    field("cwCheckBox", "cb_index1", offsetOf(&D::cb_index1)),
    field("cwStaticText", "lbl_index2", offsetOf(&D::lbl_index2)),
    field("cwStaticText", "lbl_indexBy2", offsetOf(&D::lbl_indexBy2)),
    field("cwComboBox", "combo_index2", offsetOf(&D::combo_index2)),
    field("cwCheckBox", "cb_index2", offsetOf(&D::cb_index2)),
    protectedField("ReportWizardData", "myWizardData", offsetOf(&D::myWizardData)),
    protectedField(arrayOf(kString), "myCurrentListFields", offsetOf(&D::myCurrentListFields)),
    protectedField(kString, "myCurrentSubset", offsetOf(&D::myCurrentSubset)),
    protectedField(kLong, "myDidCancel", offsetOf(&D::myDidCancel)),
    protectedField(kString, "myIDVariableName", offsetOf(&D::myIDVariableName)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setCurrentSubset", thunk<&D::setCurrentSubset>(),
                  "Set the subset in effect in the collection window."),
    parm(kString, "subset"),
    virtualMethod("ReportWizardData", "wizardData", thunk<&D::wizardData>(), "The settings collected."),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "1 unless Finish ended the wizard."),
    virtualMethod(kVoid, "refreshFieldList", thunk<&D::refreshFieldList>(),
                  "Refill the list of the fields in the report (76, 67 or 80)."),
    parm(kLong, "mode"),
    virtualMethod(kVoid, "ReportDialog_Initialize", thunk<&D::ReportDialog_Initialize>()),
    virtualMethod(kVoid, "pb_next1_Click", thunk<&D::pb_next1_Click>()),
    virtualMethod(kVoid, "pb_Cancel1_Click", thunk<&D::pb_Cancel1_Click>()),
    virtualMethod(kVoid, "pb_back2_Click", thunk<&D::pb_back2_Click>()),
    virtualMethod(kVoid, "pb_next2_Click", thunk<&D::pb_next2_Click>()),
    virtualMethod(kVoid, "pb_Cancel2_Click", thunk<&D::pb_Cancel2_Click>()),
    virtualMethod(kVoid, "rb_fullCollection_ValueChanged", thunk<&D::rb_fullCollection_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_subsetOnly_ValueChanged", thunk<&D::rb_subsetOnly_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_back3_Click", thunk<&D::pb_back3_Click>()),
    virtualMethod(kVoid, "pb_next3_Click", thunk<&D::pb_next3_Click>()),
    virtualMethod(kVoid, "pb_Cancel3_Click", thunk<&D::pb_Cancel3_Click>()),
    virtualMethod(kVoid, "rb_currentFields_ValueChanged", thunk<&D::rb_currentFields_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_customFields_ValueChanged", thunk<&D::rb_customFields_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_useProfile_ValueChanged", thunk<&D::rb_useProfile_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "combo_profile_ValueChanged", thunk<&D::combo_profile_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_selectFields_Click", thunk<&D::pb_selectFields_Click>()),
    virtualMethod(kVoid, "pb_back4_Click", thunk<&D::pb_back4_Click>()),
    virtualMethod(kVoid, "pb_next4_Click", thunk<&D::pb_next4_Click>()),
    virtualMethod(kVoid, "pb_Cancel4_Click", thunk<&D::pb_Cancel4_Click>()),
    virtualMethod(kVoid, "rb_currentSort_ValueChanged", thunk<&D::rb_currentSort_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_sortByField_ValueChanged", thunk<&D::rb_sortByField_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_back5_Click", thunk<&D::pb_back5_Click>()),
    virtualMethod(kVoid, "pb_finish_Click", thunk<&D::pb_finish_Click>()),
    virtualMethod(kVoid, "pb_Cancel5_Click", thunk<&D::pb_Cancel5_Click>()),
    virtualMethod(kVoid, "combo_index1_ValueChanged", thunk<&D::combo_index1_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "combo_index2_ValueChanged", thunk<&D::combo_index2_ValueChanged>()),
    parm(kLong, "value"),
    endClass("ReportWizard.h"),
    end(),
};

// Gives the class its ID, which phase2 and create both depend on, so it must have run before them.
void phase1() { gTally_ReportDialogID = Qel_FindOrAddObjectType("ReportDialog", 1); }

void phase2() {
  // sizeof(D) ties the registered size to the class, so fields can be added without touching this
  // call.
  Qel_MakeID("ReportDialog", gTally_ReportDialogID, kQelIDDialogWindow, sizeof(D),
             "The printed-report wizard", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The constant is never read. It is there so that its initialiser, run as the program loads, hands
// the three phases over.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
