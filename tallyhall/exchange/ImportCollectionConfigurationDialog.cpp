// The import-configuration dialog and its registration.
#include "exchange/ImportCollectionConfigurationDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "drovan/registration.h"
#include "exchange/CollectionCreate.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"

// Lets a user turn an imported table into a collection: which columns to include, what type each
// one has, which one identifies the records and what the collection is called. setUp hands over
// the table and must run before the initialize event, which builds one row of controls for each
// flagged column. Later events keep three things in step: the identifier list, the identifier row
// and the preview. OK checks the entries and ends the dialog, and getCollection then reads the
// controls again to build the collection. The registration at the end describes the class to the
// object system, which create needs to make an instance.
std::int16_t gTally_ImportCollectionConfigurationDialogID = 0;

namespace {

constexpr std::int32_t kStyleBold = 1, kStyleBoldItalic = 3, kStylePlain = 0;
// The cut counts the characters of the value itself, before line breaks are written out, so the
// shown text can be longer than 60 plus the dots.
constexpr std::size_t kPreviewLength = 60;
// Three values fill the drawing area: the heading is at 1.2 and the values at 2.3, 3.4 and 4.5, in
// an area 4.9 high. A fourth at 5.6 would fall outside it.
constexpr std::size_t kPreviewValues = 3;

// The position in this list is the type number. makeRows selects an item by the column's type
// value and getCollection hands the selected position on as the type, so the order must match the
// entry type values.
const char *const kTypeNames[] = {"short text", "one-line text", "multi-line text",  "currency", "dimension",
                                  "number",     "date",          "image/audio/video"};
// Position of "date" in kTypeNames, counted from 0; it has to move with that entry if the list
// changes.
constexpr std::int32_t kDateItem = 6;

// Turns a null C string into an empty one, because building a std::string from a null pointer is
// undefined.
std::string text(const char *s) { return s ? s : ""; }

// A nil cell reads as empty text, so callers need only one test for a cell without data.
std::string cellText(cQelArray *data, std::int32_t row, std::int32_t column) {
  Any v = data->getAny(row, column);
  return v.isNil() ? std::string() : text(Qel_AnyToString(v, 0));
}

// The file name of a path (after its last "/" or "\").
std::string baseName(const std::string &path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

cQelScrollBar *verticalScrollBar(cQelWindow *parent, GrdBox b) {
  QelPixelRect r = Qel_ControlGeometry(parent, "ScrollBar", b.x, b.y, b.width, b.height);
  auto *bar = Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, parent, r.x, r.y, r.width, r.height, 0, 0,
                                                100, 1, 0);
  // The range and page size given here only serve until fitPanel sets them from the real number of
  // rows.
  bar->pageIncrementSet(10);
  return bar;
}

// A value as the preview shows it: at most 60 characters and "...", line
// breaks as backslash-n.
std::string previewText(std::string value) {
  // Cutting comes before the line breaks are replaced, so a cut can never split a backslash from
  // its n.
  if (value.size() > kPreviewLength)
    value = value.substr(0, kPreviewLength) + "...";
  std::string shown;
  for (char ch : value) {
    if (ch == '\n')
      shown += "\\n";
    else
      shown += ch;
  }
  return shown;
}

} // namespace

// Returns the first selected position, or -1 when nothing is selected; callers must expect the -1.
std::int32_t Tally_ComboIndex(cQelComboBox *combo) {
  std::int32_t *list = nullptr, count = 0;
  combo->selectedPositions(&list, &count);
  return count > 0 && list ? list[0] : -1;
}

// The base class is given 0 for visible and the window is shown only at the end, once all controls
// exist. The sample row made here is a template: makeRows copies its positions and sizes for the
// real rows.
ImportCollectionConfigurationDialog::ImportCollectionConfigurationDialog(
    cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
    std::int32_t visible, std::int32_t style, std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units), myFilename(gQel_NullString),
      myImportType(gQel_NullString) {
  outer_group = Grd_GroupBox(this, {0.5, 3.4, 33.6, 11.0}, 1);
  // This inner panel carries the rows. It is made taller by fitPanel and moved up and down by the
  // scroll handlers, while the outer group keeps its place and size.
  grp_boxes = Grd_GroupBox(outer_group, {0, 0, 33.4, 10.8}, 1);
  dummy_checkbox1 = Tally_CheckBox(grp_boxes, "", {1.0, 0.3, 2.0, 1.3}, 0);
  dummy_label = Grd_StaticText(grp_boxes, "Sample label", {4.0, 0.35, 14.5, 1.2}, 1, 0);
  dummy_combo = Grd_ComboBox(grp_boxes, {18.5, 0.2, 8.5, 1.6}, 0, 1);
  dummy_preview_pb1 = Grd_PushButton(grp_boxes, "preview data", {27.4, 0.2, 5.8, 1.5});
  // The second sample button exists for its position alone: its distance from the first, 2.0 - 0.2
  // = 1.8, becomes the spacing of the rows.
  dummy_preview_pb2 = Grd_PushButton(grp_boxes, "preview data", {27.4, 2.0, 5.8, 1.5});
  // Wider than the type box it replaces, so that its whole caption shows; it
  // starts a little to the left and ends where the preview button begins.
  lbl_ID_field = Grd_StaticText(grp_boxes, "Specified as the 'ID #' field", {17.8, 0.35, 9.6, 1.2}, 0, 0);
  scroll1 = verticalScrollBar(this, {34.3, 3.4, 1.5, 11.0});
  daPreview = Grd_DrawingArea(this, {0.5, 14.7, 35.75, 4.9});
  label2 = Grd_StaticText(this, "Include", {0.8, 2.1, 5.0, 1.2}, 1, 0);
  label3 = Grd_StaticText(this, "Field name", {4.5, 2.1, 12.0, 1.2}, 1, 0);
  label4 = Grd_StaticText(this, "Data type", {19.0, 2.1, 9.0, 1.2}, 1, 0);
  lbl_title = Grd_StaticText(this, "Creating collection from external spreadsheet: foobar.xls",
                             {0.5, 0.4, 35.75, 1.5}, 1, 1);
  lbl_title->controlFontSet("helvetica", 12, kStyleBold);
  rbox = Grd_RadioBox(this, {0.5, 19.9, 21.0, 3.0}, 1, 1);
  rb_noID = Grd_RadioButton(rbox, "Create ID # field as an additional column", {0.3, 0.2, 20.4, 1.2}, 1);
  rb_ID = Grd_RadioButton(rbox, "Use the specified field as the ID # field:", {0.3, 1.6, 20.4, 1.2}, 0);
  combo_idField = Grd_ComboBox(this, {22.0, 21.3, 14.25, 1.6}, 0, 1);
  // Matches the starting state of the radio buttons, where "Create ID # field" is on and no field
  // has to be chosen. rb_ID_ValueChanged enables the list.
  combo_idField->disable();
  sep1 = Grd_Separator(this, {0.5, 26.7, 35.75, 0.2});
  pb_ok = Grd_PushButton(this, "OK", {8.0, 27.3, 9.0, 1.8});
  pb_cancel = Grd_PushButton(this, "Cancel", {20.0, 27.3, 9.0, 1.8});
  label6 = Grd_StaticText(this, "Collection name:", {1.0, 24.9, 11.0, 1.3}, 1, 0);
  txt_collectionName = Grd_TextEdit(this, {12.0, 24.6, 24.25, 1.6}, 1, "New Collection");
  cb_generateIDs =
      Tally_CheckBox(this, "Generate sequential ID # values (1, 2, 3, ...)", {1.0, 23.1, 30.0, 1.3}, 1);
  pb_ok->defaultSet(1);
  if (visible)
    show();
}

ImportCollectionConfigurationDialog *
ImportCollectionConfigurationDialog::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                            double width, double height, std::int32_t visible,
                                            std::int32_t style, std::int32_t units) {
  // The instance is made through the registered type number, so the registration phases must have
  // run before the first call.
  auto *d = Qel_CreateInstance<ImportCollectionConfigurationDialog>(
      gTally_ImportCollectionConfigurationDialogID, parent, title, x, y, width, height, visible, style,
      units);
  return d;
}

bool ImportCollectionConfigurationDialog::dispatchEvent(cQelObject *source, std::int32_t message,
                                                        std::int32_t param1, Any param2) {
  // Passed as the dispatch argument to each handler called from here, as the other methods do when
  // they call one another.
  constexpr std::int32_t V = kTallyVirtual;
  if (source == scroll1 && message == kQelScrollEvent)
    return scroll1_Scroll(V, param1), true;
  if (source == scroll1 && message == kQelScrollDragEvent)
    return scroll1_ScrollDrag(V, param1), true;
  if (source == daPreview && message == kQelUpdateEvent)
    return daPreview_Update(V), true;
  if (message == kQelValueChangedEvent) {
    if (source == rb_noID)
      return rb_noID_ValueChanged(V, param1), true;
    if (source == rb_ID)
      return rb_ID_ValueChanged(V, param1), true;
    if (source == combo_idField)
      return combo_idField_ValueChanged(V, param1), true;
  }
  if (message == kQelClickEvent && source == pb_ok)
    return pb_ok_Click(V), true;
  if (message == kQelClickEvent && source == pb_cancel)
    return pb_cancel_Click(V), true;
  // The source is compared as well, so that only the dialog's own initialize event builds the
  // rows.
  if (message == kQelDialogInitEvent && source == this)
    return ImportCollectionConfigurationDialog_Initialize(V), true;
  // The row controls are made at run time and have no member to compare with, so their events are
  // left to the default handler, which looks them up in the row arrays.
  return ImportCollectionConfigurationDialog_Default(V, source, message, param1, param2) != 0;
}

// ---- Rows ----

cQelCheckBox *ImportCollectionConfigurationDialog::rowCheck(std::int32_t row) {
  // The four row arrays share one index, and the casts rely on makeRows having filled each with
  // its own kind of control. None of these accessors may be used before makeRows.
  return static_cast<cQelCheckBox *>(myCBArray->getPointer(row));
}
cQelStaticText *ImportCollectionConfigurationDialog::rowLabel(std::int32_t row) {
  return static_cast<cQelStaticText *>(myLabelArray->getPointer(row));
}
cQelComboBox *ImportCollectionConfigurationDialog::rowCombo(std::int32_t row) {
  return static_cast<cQelComboBox *>(myComboArray->getPointer(row));
}
cQelPushButton *ImportCollectionConfigurationDialog::rowButton(std::int32_t row) {
  return static_cast<cQelPushButton *>(myButtonArray->getPointer(row));
}
// The label doubles as the field's key: it holds the column heading, and both the identifier list
// and the column lookup work from this text.
std::string ImportCollectionConfigurationDialog::rowName(std::int32_t row) {
  return text(rowLabel(row)->label());
}

// A row number is not a column number, since unflagged columns have no row. The column is found by
// looking up the row's label in the dictionary, so each heading shown must be a key there; a
// missing one raises an assertion.
std::int32_t ImportCollectionConfigurationDialog::rowColumn(std::int32_t row) {
  std::string name = rowName(row);
  if (!myFieldNameDictionary->entryExists(name.c_str()))
    Qel_UserAssert("ImportCollectionConfigurationDialog", __LINE__);
  return myFieldNameDictionary->lookup(name.c_str()).toLong();
}

std::int32_t ImportCollectionConfigurationDialog::rowOf(cQelArray *controls, cQelObject *source) {
  // The test of the array covers events that arrive before makeRows has created it; the result is
  // then -1, as for a control that belongs to no row.
  for (std::int32_t row = 0; controls && row < myNRows; ++row)
    if (controls->getPointer(row) == source)
      return row;
  return -1;
}

bool ImportCollectionConfigurationDialog::spreadsheet() const {
  return std::strcmp(myImportType ? myImportType : "", "spreadsheet") == 0;
}

// The table, flags, types and dictionary are kept as pointers and read again by the preview, the
// duplicate check and getCollection, so they must stay valid until the collection has been built.
// A null file name or import type is replaced by the shared null string.
void ImportCollectionConfigurationDialog::setUp(std::int32_t dispatch, cQelArray *data, cQelArray *flags,
                                                cQelArray *dtypes, cQelDictionary *fieldNameDict,
                                                char *filename, char *importType) {
  TALLY_CALLUP_VOID("setUp", 7, data, flags, dtypes, fieldNameDict, filename, importType);
  myData = data;
  myFlags = flags;
  myFieldTypes = dtypes;
  myFieldNameDictionary = fieldNameDict;
  myFilename = filename ? filename : gQel_NullString;
  myImportType = importType ? importType : gQel_NullString;
}

std::int32_t ImportCollectionConfigurationDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return myDidCancel;
}

// The panel made tall enough for every row, scrolled by the bar when it
// does not fit.
void ImportCollectionConfigurationDialog::fitPanel() {
  // Needs myNRows and myInterCBSpacing. With the constructor's sizes, 5 rows need 5 * 1.8 + 0.2 =
  // 9.2 and fit in the panel's 10.8; 6 rows need 11.0 and turn scrolling on.
  double firstY = dummy_preview_pb1->uYPos();
  double needed = myNRows * myInterCBSpacing + firstY;
  double panel = grp_boxes->height();
  if (panel >= needed)
    return scroll1->disable();
  // Only whole rows count: (10.8 - 0.2) / 1.8 is 5.9, which gives 5. The old height was saved
  // above because the next statement changes it.
  auto visibleRows = static_cast<std::int32_t>((panel - firstY) / myInterCBSpacing);
  grp_boxes->uSizeSet(grp_boxes->width(), needed);
  // One scroll step is one row. With 20 rows and 5 visible the maximum is 15 and a page is 5 rows;
  // with 8 rows the maximum is 3, and the page is limited to 3 as well.
  std::int32_t maximum = std::max(myNRows - visibleRows, 1);
  scroll1->scrollMaxSet(maximum);
  scroll1->pageIncrementSet(maximum - 1 <= visibleRows ? maximum : visibleRows);
  scroll1->enable();
}

void ImportCollectionConfigurationDialog::makeRows() {
  const double dy = myInterCBSpacing;
  // The sample controls are already hidden at this point, but their positions and sizes still
  // serve as the pattern for row 0.
  const GrdBox check{dummy_checkbox1->uXPos(), dummy_checkbox1->uYPos(), dummy_checkbox1->width(),
                     dummy_checkbox1->height()};
  const GrdBox label{dummy_label->uXPos(), dummy_label->uYPos(), dummy_label->width(), dummy_label->height()};
  const GrdBox combo{dummy_combo->uXPos(), dummy_combo->uYPos(), dummy_combo->width(), dummy_combo->height()};
  const GrdBox button{dummy_preview_pb1->uXPos(), dummy_preview_pb1->uYPos(), dummy_preview_pb1->width(),
                      dummy_preview_pb1->height()};
  // The arrays are sized by the count of flagged columns made in Initialize; the loop below must
  // use the same test, or rows would be left empty or run past the end.
  myCBArray = Qel_Array(kQelIDCheckBox, myNRows);
  myLabelArray = Qel_Array(kQelIDStaticText, myNRows);
  myComboArray = Qel_Array(kQelIDComboBox, myNRows);
  myButtonArray = Qel_Array(kQelIDPushButton, myNRows);
  std::int32_t row = 0;
  // c runs over the table's columns and row over the flagged ones only. Flags of 1, 0, 1 give row
  // 0 for column 0 and row 1 for column 2, with no gap on the panel.
  for (std::int32_t c = 0, n = myFlags->nElements(); c < n; ++c) {
    if (!myFlags->getLong(c))
      continue;
    double y = row * dy;
    myCBArray->set(Tally_CheckBox(grp_boxes, "", {check.x, check.y + y, check.width, check.height}, 1), row);
    // Row 0 of the table holds the column headings; data starts at row 1.
    myLabelArray->set(Grd_StaticText(grp_boxes, cellText(myData, 0, c).c_str(),
                                     {label.x, label.y + y, label.width, label.height}, 1, 0),
                      row);
    cQelComboBox *types = Grd_ComboBox(grp_boxes, {combo.x, combo.y + y, combo.width, combo.height}, 0, 1);
    for (const char *name : kTypeNames)
      types->appendItem(name);
    std::int32_t type = myFieldTypes->getLong(c);
    // A type outside the list selects nothing here, and the box is left for the user to set.
    if (type >= 0 && type < kCollectionEntryTypeUndefined)
      types->selectItem(type, 1, 0, 0);
    myComboArray->set(types, row);
    myButtonArray->set(
        Grd_PushButton(grp_boxes, "preview data", {button.x, button.y + y, button.width, button.height}),
        row);
    ++row;
  }
}

// The order matters: the spacing and row count come first because fitPanel and makeRows use them,
// the rows must exist before the identifier list can be filled from them, and the preview is drawn
// last.
void ImportCollectionConfigurationDialog::ImportCollectionConfigurationDialog_Initialize(
    std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ImportCollectionConfigurationDialog_Initialize", 1);
  // In both fields -1 means no row; any other value is an index into the row arrays.
  myBeingPreviewed = -1;
  myBeingId = -1;
  myInterCBSpacing = dummy_preview_pb2->uYPos() - dummy_preview_pb1->uYPos();
  myNRows = 0;
  for (std::int32_t c = 0, n = myFlags ? myFlags->nElements() : 0; c < n; ++c)
    myNRows += myFlags->getLong(c) ? 1 : 0;
  // Missing flags and flags that are all zero both end here, as the dialog has nothing to
  // configure without a field.
  if (myNRows == 0)
    Qel_UserAssert("ImportCollectionConfigurationDialog", __LINE__);
  fitPanel();
  for (cQelWindow *w : std::initializer_list<cQelWindow *>{dummy_checkbox1, dummy_label, dummy_combo,
                                                           dummy_preview_pb1, dummy_preview_pb2})
    w->hide();
  makeRows();

  std::string file = baseName(text(myFilename));
  // Only the last extension is dropped: "C:\data\coins.old.xls" becomes "coins.old". A name
  // without a dot is kept whole, since rfind then gives npos, and ".xls" leaves nothing, so the
  // default name is used.
  std::string name = file.substr(0, file.rfind('.'));
  Tally_TextSet(txt_collectionName, name.empty() ? "New Collection" : name);
  Tally_SelectField(txt_collectionName);
  lbl_title->labelSet(("Creating collection from " + text(myImportType) + ": " + file).c_str());

  updateIDComboList(kTallyVirtual);
  // A column headed exactly "ID #" is taken as the identifier from the start. The list item is
  // selected before the handler is called because the handler reads the chosen name from the list.
  for (std::int32_t i = 0, n = combo_idField->nItems(); i < n; ++i) {
    if (text(combo_idField->itemText(i)) != "ID #")
      continue;
    combo_idField->selectItem(i, 1, 0, 0);
    rb_ID->valueSet(1);
    rb_ID_ValueChanged(kTallyVirtual, 1);
    break;
  }
  updatePreview(kTallyVirtual);
}

void ImportCollectionConfigurationDialog::updateIDComboList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateIDComboList", 1);
  // Read before the list is refilled, so that the user's choice can be found again among the new
  // items.
  std::string previous = text(combo_idField->text());
  std::vector<std::string> names;
  for (std::int32_t row = 0; row < myNRows; ++row)
    if (rowCheck(row)->value())
      names.push_back(rowName(row));
  // A single blank item stands in when no field is included, so that there is always an item 0 to
  // select below.
  if (names.empty())
    names.emplace_back(" ");
  Tally_RefillList(combo_idField, names);
  // Searches from the end and turns the reverse position into an index: for A, B, C and previous
  // B, rend - last is 2, which gives 1. A name no longer in the list falls back to item 0.
  const auto last = std::find(names.rbegin(), names.rend(), previous);
  combo_idField->selectItem(last == names.rend() ? 0 : static_cast<std::int32_t>(names.rend() - last - 1), 1,
                            0, 0);
}

// Handles the controls of the rows and returns 1 when the event belonged to one of them, otherwise
// 0, which dispatchEvent passes on as not handled.
std::int32_t ImportCollectionConfigurationDialog::ImportCollectionConfigurationDialog_Default(
    std::int32_t dispatch, cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
  TALLY_CALLUP_LONG("ImportCollectionConfigurationDialog_Default", 5, source, message, param1, param2);
  if (message == kQelValueChangedEvent) {
    if (std::int32_t row = rowOf(myCBArray, source); row >= 0) {
      // Excluding the field that serves as identifier switches back to a generated ID column. This
      // is done before the list is refilled, while myBeingId still names the row whose type box
      // has to reappear.
      if (!rowCheck(row)->value() && Grd_Value(rb_ID) && row == myBeingId) {
        rb_noID->valueSet(1);
        rb_noID_ValueChanged(kTallyVirtual, 1);
      }
      updateIDComboList(kTallyVirtual);
      return 1;
    }
    if (std::int32_t row = rowOf(myComboArray, source); row >= 0) {
      // A change to or from "date" changes how a spreadsheet's values show.
      if (row == myBeingPreviewed && spreadsheet())
        updatePreview(kTallyVirtual);
      return 1;
    }
  }
  if (message == kQelClickEvent) {
    if (std::int32_t row = rowOf(myButtonArray, source); row >= 0) {
      // Clicking the button of the field already shown changes nothing, so the redraw is skipped.
      if (row != myBeingPreviewed) {
        myBeingPreviewed = row;
        updatePreview(kTallyVirtual);
      }
      return 1;
    }
  }
  return 0;
}

void ImportCollectionConfigurationDialog::scroll1_Scroll(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("scroll1_Scroll", 2, value);
  // The value is the number of rows scrolled off the top: at 3 the panel moves to -5.4 with a
  // spacing of 1.8, and at 0 it is back at its starting place.
  grp_boxes->uMove(grp_boxes->uXPos(), -(value * myInterCBSpacing));
}

void ImportCollectionConfigurationDialog::scroll1_ScrollDrag(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("scroll1_ScrollDrag", 2, value);
  // The same move as in scroll1_Scroll, made while the bar is still being dragged so that the rows
  // follow it.
  grp_boxes->uMove(grp_boxes->uXPos(), -(value * myInterCBSpacing));
}

void ImportCollectionConfigurationDialog::daPreview_Update(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("daPreview_Update", 1);
  updatePreview(kTallyVirtual);
}

// ---- The identifier ----

void ImportCollectionConfigurationDialog::forgetIdentifierRow() {
  // Undoes what rb_ID_ValueChanged did to a row: its type box returns and the identifier label
  // goes. The test keeps -1 from being used as an index.
  if (myBeingId >= 0)
    rowCombo(myBeingId)->show();
  lbl_ID_field->hide();
  myBeingId = -1;
}

void ImportCollectionConfigurationDialog::rb_noID_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_noID_ValueChanged", 2, value);
  // A change to 0 means this button was turned off; the work is left to the button that is turned
  // on.
  if (!value)
    return;
  forgetIdentifierRow();
  combo_idField->disable();
  cb_generateIDs->enable();
}

// Makes the field chosen in the list the identifier. It is also called directly, from Initialize
// and when the choice in the list changes, so it must give the right result when the button is
// already on.
void ImportCollectionConfigurationDialog::rb_ID_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("rb_ID_ValueChanged", 2, value);
  if (!value)
    return;
  combo_idField->enable();
  cb_generateIDs->disable();
  std::string chosen = text(combo_idField->text());
  // The former identifier row is restored first, so that at most one row has its type box replaced
  // by the label.
  forgetIdentifierRow();
  for (std::int32_t row = 0; row < myNRows; ++row) {
    if (!rowCheck(row)->value() || rowName(row) != chosen)
      continue;
    cQelComboBox *types = rowCombo(row);
    // The label takes the place of the type box: 18.5 - 0.7 = 17.8 is its x position from the
    // constructor, and the height on the panel comes from the row. Being on the same panel, it
    // scrolls with the rows.
    lbl_ID_field->uMove(types->uXPos() - 0.7, rowLabel(row)->uYPos());
    lbl_ID_field->show();
    // The box is only hidden; getCollection still reads its selection as the type of the
    // identifier field.
    types->hide();
    myBeingId = row;
    return;
  }
}

void ImportCollectionConfigurationDialog::combo_idField_ValueChanged(std::int32_t dispatch,
                                                                     std::int32_t value) {
  TALLY_CALLUP_VOID("combo_idField_ValueChanged", 2, value);
  // While a generated ID column is chosen, a change in the list has no effect on the rows.
  if (Grd_Value(rb_ID))
    rb_ID_ValueChanged(kTallyVirtual, 1);
}

// ---- The preview ----

void ImportCollectionConfigurationDialog::updatePreview(std::int32_t dispatch) {
  // Draws the whole area anew each time, from the current row, its type box and the table, so it
  // can be called after any change and for any update event.
  TALLY_CALLUP_VOID("updatePreview", 1);
  cQelUserDrawingArea *da = daPreview;
  da->erase();
  const double width = da->width();
  auto widthOf = [&](const std::string &s, std::int32_t style, double size) {
    // Measuring sets the font of the drawing area as a side effect, so code that draws must set
    // its own font first, as line does.
    da->fontSet("helvetica", size, style);
    return da->stringWidth(s.c_str(), 0, static_cast<std::int32_t>(s.size()));
  };
  // Pieces of one line, each drawn where the one before ended.
  auto line = [&](double x, double y, const std::vector<std::pair<std::string, std::int32_t>> &pieces,
                  double size) {
    for (const auto &[piece, style] : pieces) {
      da->fontSet("helvetica", size, style);
      da->moveTo(x, y);
      da->drawString(piece.c_str(), 0);
      x += widthOf(piece, style, size);
    }
  };
  // Text wider than the area starts at 0.1 instead of a negative position, so its beginning stays
  // visible. A heading 20 wide in an area of 35.75 starts at 7.875.
  auto centred = [&](double w) { return w <= width ? (width - w) / 2 : 0.1; };
  const double firstLine = 1.2;
  if (myBeingPreviewed < 0) {
    std::string heading = "Preview: (no field selected for preview)";
    return line(centred(widthOf(heading, kStyleBold, 12)), firstLine, {{heading, kStyleBold}}, 12);
  }
  std::int32_t column = rowColumn(myBeingPreviewed);
  // Uses the type now selected in the row, not the one handed over by setUp, so the preview
  // follows the user's choice.
  bool asDates = spreadsheet() && Tally_ComboIndex(rowCombo(myBeingPreviewed)) == kDateItem;
  std::vector<std::pair<std::int32_t, std::string>> values;
  // Starts after the heading row and stops at the third value found. Blank cells are passed over,
  // so the values shown may come from rows far apart.
  for (std::int32_t r = 1, n = myData->extent(1); r < n && values.size() < kPreviewValues; ++r) {
    std::string value = Tally_TrimBlanks(cellText(myData, r, column));
    if (value.empty())
      continue;
    if (asDates)
      value = text(ConvertExcelDate(Any(Qel_CopyString(value.c_str()))));
    // The table row is kept with the value because the preview names it: values found in rows 2, 5
    // and 9 are labelled so, not 1, 2 and 3.
    values.emplace_back(r, previewText(value));
  }
  std::string count = values.empty() ? "(all data cells empty)"
                      : values.size() == 1
                          ? "(only 1 non-empty data value):"
                          : "(first " + std::to_string(values.size()) + " non-empty data values):";
  std::vector<std::pair<std::string, std::int32_t>> heading = {
      {"Preview: ", kStyleBold}, {rowName(myBeingPreviewed) + " ", kStyleBoldItalic}, {count, kStyleBold}};
  // The pieces differ in style and are measured one by one; their sum places the heading as a
  // whole in the centre.
  double w = 0;
  for (const auto &[piece, style] : heading)
    w += widthOf(piece, style, 12);
  line(centred(w), firstLine, heading, 12);
  // All values start in one column, set by the width of a label with a four-digit row number, so
  // that they line up whatever the row.
  double valueX = widthOf("Row 1234: ", kStylePlain, 10) + 1.5;
  double y = firstLine;
  for (const auto &[row, value] : values) {
    y += 1.1;
    line(0.5, y, {{"Row " + std::to_string(row) + ":", kStylePlain}}, 10);
    line(valueX, y, {{value, kStylePlain}}, 10);
  }
}

// ---- OK and Cancel ----

bool ImportCollectionConfigurationDialog::identifierHasDuplicates(std::string &name) {
  // Needs an identifier row, so the caller tests myBeingId first. The name is set whether or not
  // duplicates are found.
  name = rowName(myBeingId);
  std::int32_t column = rowColumn(myBeingId);
  std::vector<std::string> values;
  for (std::int32_t r = 1, n = myData->extent(1); r < n; ++r) {
    std::string value = Tally_TrimBlanks(cellText(myData, r, column));
    // Blank cells are left out, so several records without an identifier do not count as
    // duplicates.
    if (!value.empty())
      values.push_back(std::move(value));
  }
  // Sorting puts equal values side by side, where one pass finds them: 7, 3, 7 becomes 3, 7, 7.
  // Values are compared as text, so "7" and "07" are different.
  std::sort(values.begin(), values.end());
  return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// Each failed check returns before finish, which leaves the dialog open with the user's entries;
// for a name problem the name field is selected as well.
void ImportCollectionConfigurationDialog::pb_ok_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ok_Click", 1);
  std::string name = Tally_FieldText(txt_collectionName);
  if (name.empty()) {
    Tally_StopAlert(this, "You must supply a name for the collection.");
    return Tally_SelectField(txt_collectionName);
  }
  // The list of known collections cannot hold a name with "|".
  if (!Tally_NameFitsList(name.c_str())) {
    Tally_StopAlert(this, kTallyBarInNameMessage);
    return Tally_SelectField(txt_collectionName);
  }
  bool anyChecked = false;
  for (std::int32_t row = 0; row < myNRows && !anyChecked; ++row)
    anyChecked = rowCheck(row)->value() != 0;
  if (!anyChecked)
    return Tally_StopAlert(this, "You have excluded all fields; at least one field must be included.");
  std::string idName;
  // The order of the conditions matters: the duplicate check needs a valid row, and it fills
  // idName before the question is put together. A true answer stands for the first button and
  // keeps the window open; duplicates are allowed if the user proceeds.
  if (myBeingId >= 0 && identifierHasDuplicates(idName) &&
      Tally_YesOrNo(
          this,
          Tally_Format("There are duplicate values in the %s\n\nfield that is to be used as the ID # "
                       "field.  Normally the values\n\nin the ID # field should be unique for each "
                       "record.\n\n\nStay in the configuration window to make changes,\n\nor proceed "
                       "to create the collection?",
                       idName)
              .c_str(),
          "Stay in configuration window", "Proceed"))
    return;
  // Recorded before the dialog finishes, as the caller learns the outcome from didCancel and may
  // ask for the collection only when it is 0.
  myDidCancel = 0;
  finish();
}

void ImportCollectionConfigurationDialog::pb_cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_cancel_Click", 1);
  myDidCancel = 1;
  finish();
}

// Reads the choices from the controls, not from a saved copy, so the dialog object must still
// exist after OK. Calling it after Cancel raises an assertion.
VornCollection *ImportCollectionConfigurationDialog::getCollection(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(VornCollection, "getCollection", 1);
  if (myDidCancel)
    Qel_UserAssert("ImportCollectionConfigurationDialog", __LINE__);
  TallyImportPlan plan;
  plan.name = Tally_FieldText(txt_collectionName);
  for (std::int32_t row = 0; row < myNRows; ++row) {
    if (!rowCheck(row)->value())
      continue;
    std::int32_t column = rowColumn(row);
    // Each entry pairs the table column with its name and the selected type position, which is -1
    // if no type is selected.
    plan.included.push_back({column, rowName(row), Tally_ComboIndex(rowCombo(row))});
    // idColumn is set only when a row serves as identifier; otherwise the plan keeps its own
    // default.
    if (row == myBeingId)
      plan.idColumn = column;
  }
  plan.numberRecords = Grd_Value(cb_generateIDs) != 0;
  return Tally_BuildImportedCollection(plan, myData, spreadsheet(), myFieldNameDictionary);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = ImportCollectionConfigurationDialog;

// The order of the entries carries meaning: each parm belongs to the constructor or method above
// it and follows the order of the C++ arguments after dispatch. A changed signature or member type
// must be changed here too.
const cQelTypeReg kTable[] = {
    beginClass("ImportCollectionConfigurationDialog"),
    constructor("ImportCollectionConfigurationDialog", entry(&Grd_DialogInit<D>),
                "Create the dialog configuring a collection from imported data."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Import New Collection", "6.62", "7.62", "36.75", "31.31", "4"),
    field(134, "outer_group", offsetOf(&D::outer_group)),
    field(134, "grp_boxes", offsetOf(&D::grp_boxes)),
    field(kQelIDCheckBox, "dummy_checkbox1", offsetOf(&D::dummy_checkbox1)),
    field(kQelIDStaticText, "dummy_label", offsetOf(&D::dummy_label)),
    field(kQelIDComboBox, "dummy_combo", offsetOf(&D::dummy_combo)),
    field(kQelIDPushButton, "dummy_preview_pb1", offsetOf(&D::dummy_preview_pb1)),
    field(kQelIDPushButton, "dummy_preview_pb2", offsetOf(&D::dummy_preview_pb2)),
    field(kQelIDStaticText, "lbl_ID_field", offsetOf(&D::lbl_ID_field)),
    field(kQelIDScrollBar, "scroll1", offsetOf(&D::scroll1)),
    field("cwDrawingArea", "daPreview", offsetOf(&D::daPreview)),
    field(kQelIDStaticText, "label2", offsetOf(&D::label2)),
    field(kQelIDStaticText, "label3", offsetOf(&D::label3)),
    field(kQelIDStaticText, "label4", offsetOf(&D::label4)),
    field(kQelIDStaticText, "lbl_title", offsetOf(&D::lbl_title)),
    field(135, "rbox", offsetOf(&D::rbox)),
    field(121, "rb_noID", offsetOf(&D::rb_noID)),
    field(121, "rb_ID", offsetOf(&D::rb_ID)),
    field(kQelIDComboBox, "combo_idField", offsetOf(&D::combo_idField)),
    field(124, "sep1", offsetOf(&D::sep1)),
    field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),
    field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel)),
    field(kQelIDStaticText, "label6", offsetOf(&D::label6)),
    field(kQelIDTextEdit, "txt_collectionName", offsetOf(&D::txt_collectionName)),
    field(kQelIDCheckBox, "cb_generateIDs", offsetOf(&D::cb_generateIDs)),
    protectedField(arrayOf(kAny, 2), "myData", offsetOf(&D::myData)),
    protectedField(arrayOf(kBoolean), "myFlags", offsetOf(&D::myFlags)),
    protectedField(arrayOf("eCollectionEntryType"), "myFieldTypes", offsetOf(&D::myFieldTypes)),
    protectedField(kTallyIDDictionary, "myFieldNameDictionary", offsetOf(&D::myFieldNameDictionary)),
    protectedField(kString, "myFilename", offsetOf(&D::myFilename)),
    protectedField(kString, "myImportType", offsetOf(&D::myImportType)),
    protectedField(kDouble, "myInterCBSpacing", offsetOf(&D::myInterCBSpacing)),
    protectedField(kLong, "myNRows", offsetOf(&D::myNRows)),
    protectedField(kLong, "myBeingPreviewed", offsetOf(&D::myBeingPreviewed)),
    protectedField(kLong, "myBeingId", offsetOf(&D::myBeingId)),
    protectedField(arrayOf(kQelIDCheckBox), "myCBArray", offsetOf(&D::myCBArray)),
    protectedField(arrayOf(kQelIDStaticText), "myLabelArray", offsetOf(&D::myLabelArray)),
    protectedField(arrayOf(kQelIDComboBox), "myComboArray", offsetOf(&D::myComboArray)),
    protectedField(arrayOf(kQelIDPushButton), "myButtonArray", offsetOf(&D::myButtonArray)),
    protectedField(kBoolean, "myDidCancel", offsetOf(&D::myDidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<D>),
    virtualMethod(kVoid, "setUp", thunk<&D::setUp>(), "Hand over the imported table and its columns"),
    parm(arrayOf(kAny, 2), "data"),
    parm(arrayOf(kBoolean), "flags"),
    parm(arrayOf("eCollectionEntryType"), "dtypes"),
    parm(kTallyIDDictionary, "fieldNameDict"),
    parm(kString, "filename"),
    parm(kString, "import_type"),
    virtualMethod(kBoolean, "didCancel", thunk<&D::didCancel>(), "Test whether the dialog was cancelled"),
    virtualMethod(kVoid, "updatePreview", thunk<&D::updatePreview>(), "Draw the preview"),
    virtualMethod(kVoid, "updateIDComboList", thunk<&D::updateIDComboList>(),
                  "List the included fields as identifier choices"),
    virtualMethod("VornCollection", "getCollection", thunk<&D::getCollection>(),
                  "Build the collection as configured"),
    virtualMethod(kVoid, "ImportCollectionConfigurationDialog_Initialize",
                  thunk<&D::ImportCollectionConfigurationDialog_Initialize>()),
    virtualMethod(kBoolean, "ImportCollectionConfigurationDialog_Default",
                  thunk<&D::ImportCollectionConfigurationDialog_Default>()),
    parm(kQelIDWindow, "w"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "scroll1_Scroll", thunk<&D::scroll1_Scroll>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "scroll1_ScrollDrag", thunk<&D::scroll1_ScrollDrag>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "daPreview_Update", thunk<&D::daPreview_Update>()),
    virtualMethod(kVoid, "rb_noID_ValueChanged", thunk<&D::rb_noID_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "rb_ID_ValueChanged", thunk<&D::rb_ID_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "combo_idField_ValueChanged", thunk<&D::combo_idField_ValueChanged>()),
    parm(kLong, "value"),
    virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>()),
    virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>()),
    endClass("ImportCollectionConfigurationDialog.h"),
    end(),
};

// The type number must be known first: phase2 uses it to describe the class, with its parent type
// and size.
void phase1() {
  gTally_ImportCollectionConfigurationDialogID =
      Qel_FindOrAddObjectType("ImportCollectionConfigurationDialog", 1);
}

void phase2() {
  Qel_MakeID("ImportCollectionConfigurationDialog", gTally_ImportCollectionConfigurationDialogID,
             kQelIDDialogWindow, sizeof(D), "Dialog configuring a collection from imported data", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// The variable exists for its initializer, which hands over the three phases when the program's
// static objects are set up.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
