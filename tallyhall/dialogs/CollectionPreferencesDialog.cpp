// CollectionPreferencesDialog and its registration.
#include "dialogs/CollectionPreferencesDialog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/arrays.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "list/CollectionMaster.h"
#include "list/KTTabPages.h"
#include "list/ViewerRules.h"
#include "system/MediaLaunch.h"

// Shows the collection application's preferences on four tabbed pages and writes them back on OK.
// The constructor builds the pages, and the init event puts them in tabs and fills the controls
// from the stored preferences and the gDrovan_tallyhall globals. OK checks the number boxes first,
// then store updates globals and preferences together and SaveZOLMPreferences follows; Cancel
// changes neither. For many settings a missing key means the default, so reading and storing have
// to agree on what that default is.
std::int16_t gTally_CollectionPreferencesDialogID = 0;

namespace {

// Shared by the four pages; buildTabs also derives the size of the tab control from it, so the two
// change together.
constexpr GrdBox kPage{0.19, 2, 33.44, 17.56};
constexpr const char *kDefaultFont = "Times New Roman";
// These names fill the font box and also give shownDisplayFont the spelling to show for a stored
// font.
const char *const kFonts[] = {"Times New Roman", "Arial", "Helvetica", "Courier"};
// The lines and viewer defaults serve twice: fillControls falls back on them, and store deletes
// the key when the chosen value equals them. A changed default therefore also reaches users who
// have no key stored. The thumbnail and slide defaults are used for reading alone.
constexpr std::int32_t kDefaultLines = 5, kDefaultViewerWidth = 600, kDefaultViewerHeight = 450;
constexpr std::int32_t kDefaultThumbnail = 150, kDefaultSlideSeconds = 10;

// Created with a unit size and then placed by uConfigure, so that the pages lie exactly on top of
// each other.
cQelGroupBox *page(cQelWindow *parent) {
  auto *g = Qel_CreateInstance<cQelGroupBox>(134, parent, 0, 0, 1, 1, 0, 0);
  g->uConfigure(kPage.x, kPage.y, kPage.width, kPage.height);
  return g;
}

std::string text(const char *t) { return t ? t : ""; }

// TRUE stored for on; off deletes the key.
void storeSwitch(const char *key, bool on) {
  // Deleting works as off because prefOn reads a missing key as false.
  if (on)
    Qel_SetBooleanPreference(key, 1);
  else
    Qel_DeletePreference(key);
}

void storeLong(const char *key, std::int32_t value) { Qel_SetPreference(key, Any(value)); }

// The nil test comes first, so a preference that was not set counts as off.
bool prefOn(const char *key) {
  Any v = Qel_GetUserPreference(key);
  return !v.isNil() && Qel_GetBooleanPreference(key) != 0;
}

} // namespace

// Accepts blanks around the number and one sign, then digits alone: " +42 " gives 42, while "",
// "-", "4.5" and "12a" give no value. A result outside 32 bits, such as 99999999999, gives no
// value either, so callers can tell bad input from a real 0.
std::optional<std::int32_t> Tally_DecimalWhole(const std::string &raw) {
  const std::string t = Tally_TrimBlanks(raw);
  std::size_t i = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  // Covers both the empty text (i and size are 0) and a lone sign (both are 1).
  if (i == t.size())
    return std::nullopt;
  // strtoll stops quietly at the first character that is no digit and would read "12a" as 12, so
  // the digits are checked beforehand.
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9')
      return std::nullopt;
  // strtoll sets errno on overflow but doesn't clear it on success, so an ERANGE left by an
  // earlier call would spoil a good number.
  errno = 0;
  const long long value = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The base class is told to stay hidden and the window is shown after the pages and buttons exist.
// The pages are not yet in tabs at this point; that waits for the init event.
CollectionPreferencesDialog::CollectionPreferencesDialog(cQelScreenWindow *parent, const char *title,
                                                         double x, double y, double width, double height,
                                                         std::int32_t visible, std::int32_t style,
                                                         std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  buildImagesPage();
  buildDataEntryPage();
  buildItemDetailsPage();
  buildAutosavePage();
  pb_OK = Grd_PushButton(this, "OK", {1.5, 21.19, 5, 1.62});
  pb_Cancel = Grd_PushButton(this, "Cancel", {14.5, 21.19, 5, 1.62});
  pb_Help = Grd_PushButton(this, "Help", {27.5, 21.19, 5, 1.62});
  if (visible)
    show();
}

// The controls are children of the page, so their positions count from its corner. The number
// boxes start empty and are filled by fillControls. The range in the label for the thumbnail size
// is repeated in fillControls and pb_OK_Click, and the three have to agree.
void CollectionPreferencesDialog::buildImagesPage() {
  grp_thumbnails = page(this);
  cQelGroupBox *p = grp_thumbnails;
  lbl_showImageLinks = Grd_StaticText(p, "Show images as:", {1, 0.5, 12, 1}, 1, 0);
  rbox_thumbnails = Grd_RadioBox(p, {1, 1.6, 31, 1.9}, 0, 1);
  rb_thumbnail = Grd_RadioButton(rbox_thumbnails, "Thumbnail images", {0.5, 0.3, 13, 1.2}, 1);
  rb_text = Grd_RadioButton(rbox_thumbnails, "Text (file name)", {15, 0.3, 13, 1.2}, 0);
  grp_thumbnail_note = Grd_GroupBox(p, {1, 3.8, 31, 2.8}, 1);
  label3 = Grd_StaticText(grp_thumbnail_note, "Note: Only image files on the local computer can be used to",
                          {0.5, 0.3, 30, 1}, 1, 0);
  label4 = Grd_StaticText(grp_thumbnail_note, "generate thumbnails. Other images will be shown as text.",
                          {0.5, 1.3, 30, 1}, 1, 0);
  lbl_thumbnail_size =
      Grd_StaticText(p, "Maximum thumbnail size (in pixels [10 to 1000]):", {1, 7, 20, 1}, 1, 0);
  txt_pixels_height = Grd_TextEdit(p, {21, 6.8, 5, 1.5}, 1, "");
  label18 = Grd_StaticText(p, "X", {26.2, 7, 1, 1}, 1, 1);
  txt_pixels_width = Grd_TextEdit(p, {27.4, 6.8, 5, 1.5}, 1, "");
  label19 = Grd_StaticText(p, "height", {21, 8.4, 5, 1}, 1, 1);
  label20 = Grd_StaticText(p, "width", {27.4, 8.4, 5, 1}, 1, 1);
  cb_bestResizing = Tally_CheckBox(p, "Generate highest-quality thumbnails when printing (slower to run)",
                                   {1, 9.8, 31, 1.25}, 0);
  sep1 = Grd_Separator(p, {0, 11.6, 33.44, 0.12});
  lbl_initial_win_size =
      Grd_StaticText(p, "Initial size for image viewer windows (in pixels):", {1, 12.3, 24, 1}, 1, 0);
  lbl_win_width = Grd_StaticText(p, "Width:", {1, 14, 3, 1}, 1, 0);
  txt_win_width = Grd_TextEdit(p, {4.2, 13.8, 5, 1.5}, 1, "");
  lbl_win_height = Grd_StaticText(p, "Height:", {11, 14, 3.5, 1}, 1, 0);
  txt_win_height = Grd_TextEdit(p, {14.7, 13.8, 5, 1.5}, 1, "");
}

// Long-text heights are picked from a list and not typed, which is why pb_OK_Click has no check
// for them.
void CollectionPreferencesDialog::buildDataEntryPage() {
  grp_editwindow = page(this);
  cQelGroupBox *p = grp_editwindow;
  cb_warnDataEntry = Tally_CheckBox(p, "Warn on illegal numeric or date field data", {1, 0.8, 30, 1.25}, 0);
  lbl_dateStyle = Grd_StaticText(p, "Interpretation of numeric dates:", {1, 3, 20, 1}, 1, 0);
  rbox3 = Grd_RadioBox(p, {1, 4.2, 31, 3.4}, 1, 1);
  rb_AmericanDates = Grd_RadioButton(rbox3, "American style (1/3/07 = Jan. 3, 2007)", {0.5, 0.3, 28, 1.2}, 1);
  rb_EuropeanDates = Grd_RadioButton(rbox3, "European style (1/3/07 = Mar. 1, 2007)", {0.5, 1.8, 28, 1.2}, 0);
  lbl_nLines = Grd_StaticText(p, "Height (in lines) of long-text data-entry boxes:", {1, 8.8, 20, 1}, 1, 0);
  cb_lineHeight = Grd_ComboBox(p, {21.5, 8.6, 5, 1.5}, 0, 1);
  // The entry for n lines stands at index n - 2; fillControls subtracts the 2 and store adds it
  // again, so a different first number has to be changed in those places too.
  for (int n = 2; n <= 20; ++n)
    cb_lineHeight->appendItem(std::to_string(n).c_str());
}

// The font box can show a family outside kFonts, since fillControls sets its text and store reads
// the text back instead of an index. The slide interval's limits in label17 are the ones
// pb_OK_Click checks.
void CollectionPreferencesDialog::buildItemDetailsPage() {
  grp_itemdetails = page(this);
  cQelGroupBox *p = grp_itemdetails;
  lbl_font = Grd_StaticText(p, "Display font:", {1, 0.8, 6, 1}, 1, 0);
  cb_displayFont = Grd_ComboBox(p, {7.5, 0.6, 14, 1.5}, 1, 1);
  for (const char *font : kFonts)
    cb_displayFont->appendItem(font);
  lbl_layout = Grd_StaticText(p, "Layout style for Item Details:", {1, 2.6, 20, 1}, 1, 0);
  rbox5 = Grd_RadioBox(p, {1, 3.7, 31, 3.2}, 1, 1);
  rb_normalLayout = Grd_RadioButton(rbox5, "Start each field on a new line", {0.5, 0.3, 29, 1.2}, 1);
  rb_compressedLayout =
      Grd_RadioButton(rbox5, "Allow multiple fields on a line (compressed display).", {0.5, 1.7, 29, 1.2}, 0);
  cb_centerThumbnails =
      Tally_CheckBox(p, "Center thumbnails (when no label and non-compressed)", {1, 7.2, 30, 1.25}, 0);
  lbl_printout =
      Grd_StaticText(p, "Printout style when doing 'Print Details for All Entries':", {1, 9, 28, 1}, 1, 0);
  rbox4 = Grd_RadioBox(p, {1, 10.1, 31, 3.2}, 1, 1);
  rb_normalPrintout = Grd_RadioButton(rbox4, "Start each entry on a new page", {0.5, 0.3, 29, 1.2}, 1);
  rb_compressedPrintout = Grd_RadioButton(rbox4, "Allow multiple entries per page", {0.5, 1.7, 29, 1.2}, 0);
  lbl_slideInterval =
      Grd_StaticText(p, "Slide Interval (in seconds) when doing a Slide Show:", {1, 14.6, 22, 1}, 1, 0);
  txt_slideInterval = Grd_TextEdit(p, {23.2, 14.4, 4, 1.5}, 1, "");
  label17 = Grd_StaticText(p, "(1 to 300)", {27.5, 14.6, 5, 1}, 1, 0);
}

// The interval box and its labels sit in a group of their own, grp_autosave2, so that the radio
// buttons can hide or show them in one call.
void CollectionPreferencesDialog::buildAutosavePage() {
  grp_autosave = page(this);
  cQelGroupBox *p = grp_autosave;
  lbl_autosave = Grd_StaticText(p, "Auto-save:", {1, 0.8, 10, 1.3}, 1, 0);
  lbl_autosave->controlFontSet("times", 12, 1);
  rbox_autosave = Grd_RadioBox(p, {1, 2.4, 31, 3.2}, 1, 1);
  rb_noAutoSave = Grd_RadioButton(rbox_autosave, "Do not auto-save", {0.5, 0.3, 20, 1.2}, 1);
  rb_autosave = Grd_RadioButton(rbox_autosave, "Auto-save", {0.5, 1.7, 20, 1.2}, 0);
  grp_autosave2 = Qel_CreateInstance<cQelGroupBox>(134, p, 0, 0, 1, 1, 0, 0);
  grp_autosave2->uConfigure(1, 6.2, 31, 2);
  lbl_saveInterval1 = Grd_StaticText(grp_autosave2, "Auto-save interval:", {0.5, 0.4, 8, 1}, 1, 0);
  txt_saveInterval = Grd_TextEdit(grp_autosave2, {8.8, 0.2, 4, 1.5}, 1, "5");
  lbl_saveInterval2 = Grd_StaticText(grp_autosave2, "minutes", {13.2, 0.4, 5, 1}, 1, 0);
}

// Of the controls on the pages just the two auto-save buttons act at once; the others are read
// when OK is clicked. Returns false for events it doesn't handle.
bool CollectionPreferencesDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1,
                                                Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (source == this && message == kQelDialogInitEvent)
    return CollectionPreferencesDialog_Initialize(V), true;
  if (source == this && message == kQelCloseEvent)
    return CollectionPreferencesDialog_Close(V), true;
  if (message == kQelValueChangedEvent && source == rb_noAutoSave)
    return rb_noAutoSave_ValueChanged(V, param1), true;
  if (message == kQelValueChangedEvent && source == rb_autosave)
    return rb_autosave_ValueChanged(V, param1), true;
  if (message != kQelClickEvent)
    return false;
  if (source == pb_OK)
    return pb_OK_Click(V), true;
  if (source == pb_Cancel)
    return pb_Cancel_Click(V), true;
  if (source == pb_Help)
    return pb_Help_Click(V), true;
  return false;
}

// Stays 0 unless Cancel was clicked, as closing the window is treated as OK.
std::int32_t CollectionPreferencesDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_didCancel;
}

// Runs once the constructor has made the pages, since it hands them to the tab control. The last
// argument of appendTab is the tag by which checkedBox finds a page, so a changed tag has to be
// changed in pb_OK_Click as well, while the visible label can change freely.
void CollectionPreferencesDialog::buildTabs() {
  constexpr std::int32_t V = kTallyVirtual;
  auto *tabs = Qel_CreateInstance<tabPages>(gTH_TabPagesID, this, 0, 0, kPage.width + 0.5, kPage.height + 2);
  tabs->setUp(0, 0, kPage.width + 0.5, kPage.height + 2, nullptr, nullptr, 1);
  myTabs = tabs;
  cQelArray *bg = tabs->backgroundColorRGB();
  // Three levels are read below, so a missing or shorter array leaves these two colours as they
  // are.
  if (bg && bg->nElements() >= 3) {
    // A colour by its levels: it has no name of its own.
    cRGB *back = cRGB::create("", bg->getDouble(0), bg->getDouble(1), bg->getDouble(2));
    tabs->tabColorSet(V, 1, back, -1);
    tabs->tabColorSet(V, 4, back, -1);
  }
  // Has to come before the next line: it copies colour 0 into colour 3 while colour 0 still has
  // its first value. In the other order both would be red.
  tabs->tabColorSet(V, 3, tabs->tabColor(V, 0, -1), -1);
  tabs->tabColorSet(V, 0, cRGB::create("red", 1, 0, 0), -1);
  tabs->labelFontSet(V, const_cast<char *>("Helvetica"), 10, 1);
  tabs->appendTab(V, grp_thumbnails, const_cast<char *>("Images"), const_cast<char *>("thumbnails"));
  tabs->appendTab(V, grp_editwindow, const_cast<char *>("Data Entry/Editing"),
                  const_cast<char *>("dataentry"));
  tabs->appendTab(V, grp_itemdetails, const_cast<char *>("Item Details"), const_cast<char *>("itemdetails"));
  tabs->appendTab(V, grp_autosave, const_cast<char *>("Auto-save"), const_cast<char *>("autosave"));
  tabs->activeTabSet(V, 0);
}

// myTabs is null until this has run, which is why checkedBox tests it.
void CollectionPreferencesDialog::CollectionPreferencesDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionPreferencesDialog_Initialize", 1);
  buildTabs();
  fillControls();
}

// The stored preference, in the letter case of the item it names; the
// default face when none is stored.
std::string CollectionPreferencesDialog::shownDisplayFont() {
  // A missing preference or one that is not a string gives the default font.
  Any v = Qel_GetUserPreference("ZOLM_DETAILS_DISPLAY_FONT");
  if (!v.isTagged() || v.typeCode() != kQelTypeString)
    return kDefaultFont;
  const std::string family = Tally_TrimBlanks(text(static_cast<const char *>(v.payloadPointer())));
  // A stored " arial " is shown as "Arial"; a family outside the list is shown trimmed but
  // otherwise as stored.
  for (const char *font : kFonts)
    if (Tally_SameText(family, font))
      return font;
  return family;
}

// Sets both buttons of each radio pair explicitly, so that the result doesn't depend on the state
// the constructor gave them. A stored number outside its range is replaced by the default, so that
// the user doesn't meet an error on OK for a box left untouched.
void CollectionPreferencesDialog::fillControls() {
  namespace vr = viewerrules;
  const tallyhall_struct &g = gDrovan_tallyhall;
  const bool asText = prefOn("ZOLM_NO_IMAGE_THUMBNAILS");
  rb_text->valueSet(asText ? 1 : 0);
  rb_thumbnail->valueSet(asText ? 0 : 1);
  // The sizes come from the globals and not from the preference keys; 5 or 2000, for example, is
  // shown as 150.
  auto thumbnail = [](std::int32_t v) { return v >= 10 && v <= 1000 ? v : kDefaultThumbnail; };
  txt_pixels_height->textSet(std::to_string(thumbnail(g.ThumbnailSizeHeight)).c_str());
  txt_pixels_width->textSet(std::to_string(thumbnail(g.ThumbnailSizeWidth)).c_str());
  cb_bestResizing->valueSet(prefOn("ZOLM_BEST_PRINTED_THUMBNAILS") ? 1 : 0);
  // The limits are the ones pb_OK_Click checks, from 200 up to the screen's own size.
  const std::int32_t viewerWidth = vr::boundedPreference(
      Tally_PreferenceText("ZOLM_IMAGE_VIEWER_WIDTH").c_str(), 200, Qel_wScreenWidth(), kDefaultViewerWidth);
  const std::int32_t viewerHeight =
      vr::boundedPreference(Tally_PreferenceText("ZOLM_IMAGE_VIEWER_HEIGHT").c_str(), 200,
                            Qel_wScreenHeight(), kDefaultViewerHeight);
  txt_win_width->textSet(std::to_string(viewerWidth).c_str());
  txt_win_height->textSet(std::to_string(viewerHeight).c_str());
  cb_warnDataEntry->valueSet(prefOn("ZOLM_CHECK_DATA_ENTRY_VALS") ? 1 : 0);
  const bool european = prefOn("ZOLM_EUROPEAN_DATES");
  rb_EuropeanDates->valueSet(european ? 1 : 0);
  rb_AmericanDates->valueSet(european ? 0 : 1);
  // Text that is no whole number gives 5 here, and the range test below does the same for a number
  // such as 30. Without it the index would point outside the 19 entries of the box.
  std::int32_t lines =
      Tally_DecimalWhole(Tally_PreferenceText("ZOLM_LONG_TEXT_EDIT_LINES")).value_or(kDefaultLines);
  if (lines < 2 || lines > 20)
    lines = kDefaultLines;
  // 7 lines select index 5, the default 5 lines index 3.
  cb_lineHeight->selectItem(lines - 2, 1, 0, 1);
  cb_displayFont->textSet(shownDisplayFont().c_str());
  const bool compressed = prefOn("ZOLM_COMPRESSED_LAYOUT");
  rb_compressedLayout->valueSet(compressed ? 1 : 0);
  rb_normalLayout->valueSet(compressed ? 0 : 1);
  cb_centerThumbnails->valueSet(prefOn("ZOLM_CENTER_THUMBNAILS") ? 1 : 0);
  const bool compressedPrint = prefOn("ZOLM_COMPRESSED_PRINTOUT");
  rb_compressedPrintout->valueSet(compressedPrint ? 1 : 0);
  rb_normalPrintout->valueSet(compressedPrint ? 0 : 1);
  txt_slideInterval->textSet(
      std::to_string(vr::boundedPreference(Tally_PreferenceText("ZOLM_SLIDESHOW_TIMER_INTERVAL").c_str(), 1,
                                           300, kDefaultSlideSeconds))
          .c_str());
  // The presence of the key is itself the switch. A stored 10 selects auto-save and shows 10; with
  // no key, or one that holds no whole number, auto-save is off and the hidden box gets 5, ready
  // for when it is turned on.
  Any autosave = Qel_GetUserPreference("ZOLM_AUTOSAVE_INTERVAL");
  const std::optional<std::int32_t> minutes =
      autosave.isNil() ? std::nullopt : Tally_DecimalWhole(Tally_PreferenceText("ZOLM_AUTOSAVE_INTERVAL"));
  rb_autosave->valueSet(minutes ? 1 : 0);
  rb_noAutoSave->valueSet(minutes ? 0 : 1);
  // The temporary string lives until the end of the whole statement, so the pointer is still valid
  // inside textSet.
  txt_saveInterval->textSet(minutes ? std::to_string(*minutes).c_str() : "5");
  Grd_ShowIf(grp_autosave2, minutes.has_value());
}

// Both limits are inclusive. On failure it shows the message, brings the page with this tag to the
// front and selects the box, so that the user lands on the number to correct. pb_OK_Click uses
// just whether there is a value; store reads the box again.
std::optional<std::int32_t> CollectionPreferencesDialog::checkedBox(cQelTextEdit *box, std::int32_t low,
                                                                    std::int32_t high,
                                                                    const std::string &message,
                                                                    const char *tag) {
  const std::optional<std::int32_t> value = Tally_DecimalWhole(text(box->text()));
  if (value && *value >= low && *value <= high)
    return value;
  Tally_StopAlert(this, message.c_str());
  // The page is switched before the field is selected, as the box may be on a page that is not in
  // view.
  if (myTabs)
    myTabs->activeTabSet(kTallyVirtual, myTabs->tabTagToIndex(kTallyVirtual, const_cast<char *>(tag)));
  Tally_SelectField(box);
  return std::nullopt;
}

// The checks are joined by ||, so the first failure ends them with a single alert. Nothing is
// stored before the last check has passed, so a refused OK leaves preferences and globals
// untouched and the dialog open.
void CollectionPreferencesDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  const std::int32_t screenWidth = Qel_wScreenWidth(), screenHeight = Qel_wScreenHeight();
  if (!checkedBox(txt_pixels_height, 10, 1000, "Thumbnail size height must be an integer between 10 and 1000",
                  "thumbnails") ||
      !checkedBox(txt_pixels_width, 10, 1000, "Thumbnail size width must be an integer between 10 and 1000",
                  "thumbnails") ||
      !checkedBox(txt_win_width, 200, screenWidth,
                  "Image viewer window width must be between 200 and " + std::to_string(screenWidth),
                  "thumbnails") ||
      !checkedBox(txt_win_height, 200, screenHeight,
                  "Image viewer window height must be between 200 and " + std::to_string(screenHeight),
                  "thumbnails") ||
      !checkedBox(txt_slideInterval, 1, 300, "Slide show interval must be an integer between 1 and 300",
                  "itemdetails"))
    return;
  // The interval counts just when auto-save is on; otherwise its box is hidden and a bad number in
  // it must not hold up OK. The upper limit is the largest number Tally_DecimalWhole can return.
  if (rb_autosave->value() &&
      !checkedBox(txt_saveInterval, 1, INT32_MAX, "The auto-save interval must be an integer of 1 or more.",
                  "autosave"))
    return;
  store();
  SaveZOLMPreferences();
  finish();
}

// Expects that pb_OK_Click has checked the boxes. The globals are set along with their keys, so
// the running program and the stored preferences agree.
void CollectionPreferencesDialog::store() {
  tallyhall_struct &g = gDrovan_tallyhall;
  // The fallback 0 is not reached for a box that passed its check; without the checks, bad text
  // would be stored as 0.
  auto whole = [](cQelTextEdit *box) { return Tally_DecimalWhole(text(box->text())).value_or(0); };
  g.ThumbnailSizeHeight = whole(txt_pixels_height);
  storeLong("ZOLM_THUMBNAIL_SIZE_HEIGHT", g.ThumbnailSizeHeight);
  g.ThumbnailSizeWidth = whole(txt_pixels_width);
  storeLong("ZOLM_THUMBNAIL_SIZE_WIDTH", g.ThumbnailSizeWidth);
  g.NoImageThumbnails = rb_text->value() ? 1 : 0;
  storeSwitch("ZOLM_NO_IMAGE_THUMBNAILS", g.NoImageThumbnails != 0);
  storeSwitch("ZOLM_BEST_PRINTED_THUMBNAILS", cb_bestResizing->value() != 0);
  m_didCancel = 0;
  g.ImageViewerInitialWidth = whole(txt_win_width);
  // A width of 600 removes the key and 640 is stored; fillControls shows 600 again when the key is
  // missing. The height works the same way with 450.
  if (g.ImageViewerInitialWidth == kDefaultViewerWidth)
    Qel_DeletePreference("ZOLM_IMAGE_VIEWER_WIDTH");
  else
    storeLong("ZOLM_IMAGE_VIEWER_WIDTH", g.ImageViewerInitialWidth);
  g.ImageViewerInitialHeight = whole(txt_win_height);
  if (g.ImageViewerInitialHeight == kDefaultViewerHeight)
    Qel_DeletePreference("ZOLM_IMAGE_VIEWER_HEIGHT");
  else
    storeLong("ZOLM_IMAGE_VIEWER_HEIGHT", g.ImageViewerInitialHeight);
  storeSwitch("ZOLM_CHECK_DATA_ENTRY_VALS", cb_warnDataEntry->value() != 0);
  storeSwitch("ZOLM_EUROPEAN_DATES", rb_EuropeanDates->value() != 0);
  // Index 5 gives 7 lines, which is stored; index 3 gives the default 5, which deletes the key.
  // With no single selection the default is taken as well.
  const std::vector<std::int32_t> line = Grd_ListSelection(cb_lineHeight);
  const std::int32_t lines = line.size() == 1 ? line[0] + 2 : kDefaultLines;
  if (lines == kDefaultLines || lines < 2 || lines > 20)
    Qel_DeletePreference("ZOLM_LONG_TEXT_EDIT_LINES");
  else
    storeLong("ZOLM_LONG_TEXT_EDIT_LINES", lines);
  // Blank text or the default font, compared by Tally_SameText, deletes the key. Another family is
  // stored as typed, without the blanks around it.
  const std::string font = Tally_TrimBlanks(text(cb_displayFont->text()));
  if (font.empty() || Tally_SameText(font, kDefaultFont))
    Qel_DeletePreference("ZOLM_DETAILS_DISPLAY_FONT");
  else
    Qel_SetStringPreference("ZOLM_DETAILS_DISPLAY_FONT", font.c_str());
  storeSwitch("ZOLM_COMPRESSED_LAYOUT", rb_compressedLayout->value() != 0);
  storeSwitch("ZOLM_CENTER_THUMBNAILS", cb_centerThumbnails->value() != 0);
  storeSwitch("ZOLM_COMPRESSED_PRINTOUT", rb_compressedPrintout->value() != 0);
  // Unlike the viewer size, the interval is stored even when it equals the default.
  storeLong("ZOLM_SLIDESHOW_TIMER_INTERVAL", whole(txt_slideInterval));
  // Deleting the key is what turns auto-save off, as fillControls reads a missing key that way.
  if (rb_autosave->value())
    storeLong("ZOLM_AUTOSAVE_INTERVAL", whole(txt_saveInterval));
  else
    Qel_DeletePreference("ZOLM_AUTOSAVE_INTERVAL");
}

// store is not called, so what was changed in the controls is dropped.
void CollectionPreferencesDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  m_didCancel = 1;
  finish();
}

// Closing the window saves as OK does, with the same checks, so a bad number brings up its alert
// here too.
void CollectionPreferencesDialog::CollectionPreferencesDialog_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionPreferencesDialog_Close", 1);
  pb_OK_Click(kTallyVirtual);
}

void CollectionPreferencesDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  const std::string url = text(gDrovan_tallyhall.BaseDirectory) + "CM_preferences.html";
  LaunchURL(const_cast<char *>(url.c_str()), nullptr);
}

// Reacts when the button is turned on and ignores its being turned off, because the other button
// of the pair then decides what is shown. Hiding doesn't touch the interval's text, so it is still
// there when auto-save is chosen again.
void CollectionPreferencesDialog::rb_noAutoSave_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_noAutoSave_ValueChanged", 2, value);
  if (value)
    grp_autosave2->hide();
}

void CollectionPreferencesDialog::rb_autosave_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_autosave_ValueChanged", 2, value);
  if (value)
    grp_autosave2->show();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = CollectionPreferencesDialog;

// Describes the class to the runtime. Fields are registered by offset, so members can be reordered
// in the class, but a renamed member or a changed type has to be followed here. A parm entry
// belongs to the method above it, and end() has to remain the last entry.
const cQelTypeReg kTable[] = {
    beginClass("CollectionPreferencesDialog"),
    constructor("CollectionPreferencesDialog", entry(&Grd_DialogInit<D>), "Create the preferences dialog."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Collection Preferences", "1.56", "3.81", "34", "24", "4"),
    field("tabPages", "myTabs", offsetOf(&D::myTabs)),
    field(134, "grp_thumbnails", offsetOf(&D::grp_thumbnails)),
    field(135, "rbox_thumbnails", offsetOf(&D::rbox_thumbnails)),
    field(121, "rb_thumbnail", offsetOf(&D::rb_thumbnail)),
    field(121, "rb_text", offsetOf(&D::rb_text)),
    field(kQelIDTextEdit, "txt_pixels_height", offsetOf(&D::txt_pixels_height)),
    field(kQelIDTextEdit, "txt_pixels_width", offsetOf(&D::txt_pixels_width)),
    field(120, "cb_bestResizing", offsetOf(&D::cb_bestResizing)),
    field(kQelIDTextEdit, "txt_win_width", offsetOf(&D::txt_win_width)),
    field(kQelIDTextEdit, "txt_win_height", offsetOf(&D::txt_win_height)),
    field(134, "grp_editwindow", offsetOf(&D::grp_editwindow)),
    field(120, "cb_warnDataEntry", offsetOf(&D::cb_warnDataEntry)),
    field(135, "rbox3", offsetOf(&D::rbox3)),
    field(121, "rb_AmericanDates", offsetOf(&D::rb_AmericanDates)),
    field(121, "rb_EuropeanDates", offsetOf(&D::rb_EuropeanDates)),
    field(kQelIDComboBox, "cb_lineHeight", offsetOf(&D::cb_lineHeight)),
    field(134, "grp_itemdetails", offsetOf(&D::grp_itemdetails)),
    field(kQelIDComboBox, "cb_displayFont", offsetOf(&D::cb_displayFont)),
    field(135, "rbox5", offsetOf(&D::rbox5)),
    field(121, "rb_normalLayout", offsetOf(&D::rb_normalLayout)),
    field(121, "rb_compressedLayout", offsetOf(&D::rb_compressedLayout)),
    field(120, "cb_centerThumbnails", offsetOf(&D::cb_centerThumbnails)),
    field(135, "rbox4", offsetOf(&D::rbox4)),
    field(121, "rb_normalPrintout", offsetOf(&D::rb_normalPrintout)),
    field(121, "rb_compressedPrintout", offsetOf(&D::rb_compressedPrintout)),
    field(kQelIDTextEdit, "txt_slideInterval", offsetOf(&D::txt_slideInterval)),
    field(134, "grp_autosave", offsetOf(&D::grp_autosave)),
    field(135, "rbox_autosave", offsetOf(&D::rbox_autosave)),
    field(121, "rb_noAutoSave", offsetOf(&D::rb_noAutoSave)),
    field(121, "rb_autosave", offsetOf(&D::rb_autosave)),
    field(134, "grp_autosave2", offsetOf(&D::grp_autosave2)),
    field(kQelIDTextEdit, "txt_saveInterval", offsetOf(&D::txt_saveInterval)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&D::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&D::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&D::pb_Help)),
    field(kLong, "m_didCancel", offsetOf(&D::m_didCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "The dialog was cancelled."),
    virtualMethod(kVoid, "CollectionPreferencesDialog_Initialize",
                  thunk<&D::CollectionPreferencesDialog_Initialize>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&D::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&D::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>()),
    virtualMethod(kVoid, "rb_noAutoSave_ValueChanged", thunk<&D::rb_noAutoSave_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_autosave_ValueChanged", thunk<&D::rb_autosave_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "CollectionPreferencesDialog_Close", thunk<&D::CollectionPreferencesDialog_Close>()),
    endClass("CollectionPreferencesDialog.h"),
    end(),
};

void phase1() {
  gTally_CollectionPreferencesDialogID = Qel_FindOrAddObjectType("CollectionPreferencesDialog", 1);
}

// Uses the type ID stored by phase1, and sizeof(D) gives the runtime the size of the full class.
void phase2() {
  Qel_MakeID("CollectionPreferencesDialog", gTally_CollectionPreferencesDialogID, kQelIDDialogWindow,
             sizeof(D), "Dialog of the collection application's preferences", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Exists for its initializer, which registers the phases during static initialization; the number
// is not read here.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
