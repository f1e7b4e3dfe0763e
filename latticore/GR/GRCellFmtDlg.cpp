// The grid's cell format dialog. It works on copies of the selection's
// cell attribute, formatter, font and colours; the sample shows them and
// only OK writes them into the grid.
#include "GRCellFmtDlg.h"

#include <algorithm>
#include <cstring>

#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRColor.h"
#include "GRColorDlg.h"
#include "GRDlgCtl.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGrid.h"
#include "GRGridFormatter.h"
#include "GRGridSelect.h"
#include "GRRect.h"
#include "GRRegTable.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/errors.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Lets the user change the font, colours, justification and text or number format of a grid
// selection in a modal window. formatSelectedCells makes the dialog with the grid as its user
// data; the init event leads through init to one selection step, where makeFormatter fills the
// working fields and the controls. Control events come in through dispatchEvent, go to handlers
// that change those fields, and show in updateSampleText, which also carries the formatter and
// font into myCellAttr. okButton_Click writes myCellAttr to the places that mySelectionType calls
// for. The last part registers the class with the language.
int16_t gGrd_CellFmtDlgID = 0;

namespace {

// The source name given to Qel_UserAssert, next to a number that tells the calls apart.
const char *const kSource = "GR/GRCellFmtDlg";

// cwWindowMessage codes the dialog handles.

const char *const kDateParseStrings[] = {"mm/dd/yy",    "Day, Mon dd, yyyy",  "dd-Mon-yy",
                                         "Month, yyyy", "MON-dd, hh:mi p.m.", "hh:mi:ss"};

// The rectangle carried by an update event, or null when the value is untagged or of another type.
// The update handlers accept null, since they repaint the whole control and do not read the
// rectangle.
cQelRectangle *rectangleOf(Any a) {
  return a.isTagged() && a.typeCode() == kQelTypeRectangle ? static_cast<cQelRectangle *>(a.payloadPointer())
                                                           : nullptr;
}

// The grid from the dialog's user data. Unlike rectangleOf, which wants the exact type, this takes
// any kind of grdGrid, so a derived grid class passes. The cast below relies on the error call not
// returning.
grdGrid *gridOf(Any a) {
  if (!a.isTagged() || !a.payload() || !Qel_IsKindOf(a.typeCode(), gGrd_GridID))
    Qel_RuntimeError("The cell format dialog needs a grdGrid as its user data");
  return static_cast<grdGrid *>(a.payloadPointer());
}

// The array holds plain pointers, so the cast is unchecked; callers pass an index below
// nElements().
grdRect *regionAt(cQelArray *regions, std::int32_t i) {
  return static_cast<grdRect *>(regions->getPointer(i));
}

void turnOn(cQelRadioButton *b) { b->valueSet(1); }

} // namespace

// The base class gets 0 for visible whatever the caller asked for, so the window stays hidden
// while build() adds the controls. The caller's wish is applied last, through Grd_ShowIf.
grdCellFmtDlg::grdCellFmtDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                             double height, std::int32_t visible, std::int32_t windowstyles,
                             std::int32_t coordinates)
    : grdCompiledDialog(parent, title, x, y, width, height, 0, windowstyles, coordinates) {
  mySampleData = Any();
  build();
  Grd_ShowIf(this, visible != 0);
}

// Creates the controls in the dialog's own coordinates; a control inside a box or group is placed
// relative to that parent. Several lists here are tied to code elsewhere by position or by text,
// so a change of order or wording has to be made in both places.
void grdCellFmtDlg::build() {
  dataTypeLabel = Grd_StaticText(this, "Selected Cells:", {0.31, 0.88, 7.06, 1.25}, 1, 2);
  columnData = Grd_TextEdit(this, {7.56, 0.38, 6.31, 2.12}, 0);
  alignmentRadioBox = Grd_RadioBox(this, {0.38, 4.88, 5.06, 6}, 1, 1);
  leftJustify = Grd_RadioButton(alignmentRadioBox, "Left", {0.19, 0.19, 4.69, 1.75}, 1);
  centerJustify = Grd_RadioButton(alignmentRadioBox, "Center", {0.19, 2.12, 4.69, 1.75}, 0);
  rightJustify = Grd_RadioButton(alignmentRadioBox, "Right", {0.19, 4.06, 4.69, 1.75}, 0);
  label2 = Grd_StaticText(this, "Justification", {0.38, 3.62, 5.56, 1.25}, 1, 0, 1);
  label3 = Grd_StaticText(this, "Format As:", {15.19, 0.88, 5.69, 1.25}, 1, 2);
  sep1 = Grd_Separator(this, {0, 3, 29.25, 0.12});
  sampleTextLabel = Grd_StaticText(this, "Sample:", {0, 28.62, 3.75, 1.25}, 1, 0, 1);
  fontFamily = Grd_ComboBox(this, {17.62, 3.69, 9.19, 2.19}, 1, 1, "Times\nCourier\nHelvetica\n");
  label5 = Grd_StaticText(this, "Font:", {10.81, 4.06, 6.5, 1.25}, 1, 2);
  label5_1 = Grd_StaticText(this, "Font Size:", {10.81, 6, 6.5, 1.25}, 1, 2);
  okButton = Grd_PushButton(this, "OK", {1.5, 33.56, 5, 1.75});
  cancelButton = Grd_PushButton(this, "Cancel", {23.25, 33.56, 5, 1.75});
  // numberGroup, textGroup and dateGroup take the same rectangle, {0.12, 13.44, 28.56, 15.06}.
  // They are alternatives for one place in the window, and showFormat decides which is seen.
  numberGroup = Grd_GroupBox(this, {0.12, 13.44, 28.56, 15.06}, 0);
  numberRadioBox = Grd_RadioBox(numberGroup, {0.25, 0.25, 6.19, 11.81}, 1, 1);
  generalFormat = Grd_RadioButton(numberRadioBox, "General", {0.19, 0.19, 5.81, 1.75}, 1);
  decimal = Grd_RadioButton(numberRadioBox, "Decimal", {0.19, 2.12, 5.81, 1.75}, 0);
  percent = Grd_RadioButton(numberRadioBox, "Percent", {0.19, 4.06, 5.81, 1.75}, 0);
  scientific = Grd_RadioButton(numberRadioBox, "Scientific", {0.19, 6, 5.81, 1.75}, 0);
  currency = Grd_RadioButton(numberRadioBox, "Currency", {0.19, 7.94, 5.81, 1.75}, 0);
  plusorminus = Grd_RadioButton(numberRadioBox, "+ or -", {0.19, 9.88, 5.81, 1.75}, 0);
  // The items run from 0 without a gap, so an item's index equals its number of places.
  // makeFormatter depends on that: 2 places selects index 2, the item "2". The control also takes
  // typed text, which the handler converts.
  decimalPlaces = Grd_ComboBox(numberGroup, {16.69, 0.19, 6.5, 2.19}, 1, 1, "0\n1\n2\n3\n4\n5\n6\n7\n8\n");
  NegativeNumbersBox = Grd_RadioBox(numberGroup, {16.94, 3.62, 6.31, 6}, 1, 1);
  useMinus = Grd_RadioButton(NegativeNumbersBox, " -123.45", {0.19, 0.19, 5.94, 1.75}, 1);
  useparenths = Grd_RadioButton(NegativeNumbersBox, "(123.45)", {0.19, 2.12, 5.94, 1.75}, 0);
  unsignedd = Grd_RadioButton(NegativeNumbersBox, "Unsigned", {0.19, 4.06, 5.94, 1.75}, 0);
  label9 = Grd_StaticText(numberGroup, "Negative Numbers:", {7.19, 3.38, 8.69, 1.25}, 1, 2);
  decimalPlacesLabel = Grd_StaticText(numberGroup, "Decimal Places:", {7.94, 0.62, 8.31, 1.25}, 1, 2);
  groupFormatLabel = Grd_StaticText(this, "Number Format:", {0.31, 12.19, 7.31, 1.25}, 1, 0, 1);
  textGroup = Grd_GroupBox(this, {0.12, 13.44, 28.56, 15.06}, 0);
  textRadioBox = Grd_RadioBox(textGroup, {0.38, 0.5, 8.06, 7.94}, 1, 1);
  upperCase = Grd_RadioButton(textRadioBox, "UPPER CASE", {0.19, 0.19, 7.69, 1.75}, 0);
  lowerCase = Grd_RadioButton(textRadioBox, "lower case", {0.19, 2.12, 7.69, 1.75}, 0);
  titleCase = Grd_RadioButton(textRadioBox, "Title Case", {0.19, 4.06, 7.69, 1.75}, 0);
  generalCase = Grd_RadioButton(textRadioBox, "General", {0.19, 6, 7.69, 1.75}, 1);
  dateGroup = Grd_GroupBox(this, {0.12, 13.44, 28.56, 15.06}, 0);
  dateRadioBox = Grd_RadioBox(dateGroup, {0.31, 0.38, 10.31, 13.75}, 1, 1);
  dateRadio_0 = Grd_RadioButton(dateRadioBox, "6/01/96", {0.19, 0.19, 9.94, 1.75}, 1);
  dateRadio_1 = Grd_RadioButton(dateRadioBox, "12:31:51 a.m.", {0.19, 2.12, 9.94, 1.75}, 0);
  dateRadio_2 = Grd_RadioButton(dateRadioBox, "March 1, 1996", {0.19, 4.06, 9.94, 1.75}, 0);
  dateRadio_3 = Grd_RadioButton(dateRadioBox, "1-Mar-1996", {0.19, 6, 9.94, 1.75}, 0);
  customDate = Grd_RadioButton(dateRadioBox, "Custom", {0.19, 7.94, 9.94, 1.75}, 0);
  dateRadio_4 = Grd_RadioButton(dateRadioBox, "Mar 1 96, 12:31 PM", {0.19, 9.88, 9.94, 1.75}, 0);
  dateRadio_5 = Grd_RadioButton(dateRadioBox, "12:31:51", {0.19, 11.81, 9.94, 1.75}, 0);
  parseString = Grd_TextEdit(dateGroup, {14.81, 3.06, 9.44, 2.12}, 1);
  label12 = Grd_StaticText(dateGroup, "Parse String:", {14.81, 1.69, 6, 1.25}, 1, 0, 1);
  sampleText = Grd_DrawingArea(this, {0.12, 29.88, 28.75, 2.88});
  // showFormat selects these items by index, 0 for Text and 1 for Number, while
  // dataType_ValueChanged compares their wording. Both must follow a change to this list.
  dataType = Grd_ComboBox(this, {20.94, 0.5, 7.69, 2.19}, 0, 1, "Text\nNumber\n");
  fontSize =
      Grd_ComboBox(this, {17.62, 5.62, 9.19, 2.19}, 1, 1, "4\n6\n8\n9\n10\n11\n12\n13\n14\n16\n18\n20\n");
  foreColorSample = Grd_DrawingArea(this, {21.12, 8.44, 1.62, 1.62});
  backColorSample = Grd_DrawingArea(this, {21.12, 10.44, 1.62, 1.62});
  button8 = Grd_PushButton(this, "Set", {23.69, 8.5, 4.19, 1.75});
  button10 = Grd_PushButton(this, "Set", {23.69, 10.44, 4.19, 1.75});
  label5_1_1 = Grd_StaticText(this, "Text Color:", {9.94, 8.81, 10.56, 1.25}, 1, 2);
  label5_1_1_1 = Grd_StaticText(this, "Background Color:", {9.94, 10.75, 10.56, 1.25}, 1, 2);
  columnData->controlColorSet("white");
  // Asks the field to report changes of its text, which parseString_ValueChanged copies into the
  // formatter.
  parseString->reportValueChangedSet(1);
}

// ---- Events ----

bool grdCellFmtDlg::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
  // Handlers are called with kGrdVirtual, so that an override of a handler gets the event. The
  // result is true once a handler has been called and false for an event with no branch here, such
  // as a click on cancelButton.
  constexpr std::int32_t v = kGrdVirtual;
  using Handler = void (grdCellFmtDlg::*)(std::int32_t, std::int32_t);
  // The comma form calls the void handler first and then returns true.
  if (source == this && message == kQelDialogInitEvent)
    return grdCellFmtDlg_Initialize(v), true;
  if (message == kQelClickEvent) {
    if (source == okButton)
      return okButton_Click(v), true;
    if (source == button8)
      return button8_Click(v), true;
    if (source == button10)
      return button10_Click(v), true;
  }
  if (message == kQelUpdateEvent) {
    if (source == sampleText)
      return sampleText_Update(v, rectangleOf(param2)), true;
    if (source == foreColorSample)
      return foreColorSample_Update(v, rectangleOf(param2)), true;
    if (source == backColorSample)
      return backColorSample_Update(v, rectangleOf(param2)), true;
  }
  // For a focus event param1 tells whether the field gained or lost the focus; the handler acts
  // when it is not zero.
  if (message == kQelFocusEvent && source == parseString)
    return parseString_Focus(v, param1), true;
  if (message == kQelValueChangedEvent) {
    // The table is built anew for a value event because it holds the current values of the control
    // members. A new control with such a handler needs a row here, or its events fall through to
    // the false at the end.
    const struct {
      cQelWindow *control;
      Handler handler;
    } controls[] = {
        {leftJustify, &grdCellFmtDlg::leftJustify_ValueChanged},
        {centerJustify, &grdCellFmtDlg::centerJustify_ValueChanged},
        {rightJustify, &grdCellFmtDlg::rightJustify_ValueChanged},
        {fontFamily, &grdCellFmtDlg::fontFamily_ValueChanged},
        {generalFormat, &grdCellFmtDlg::generalFormat_ValueChanged},
        {decimal, &grdCellFmtDlg::decimal_ValueChanged},
        {percent, &grdCellFmtDlg::percent_ValueChanged},
        {scientific, &grdCellFmtDlg::scientific_ValueChanged},
        {currency, &grdCellFmtDlg::currency_ValueChanged},
        {plusorminus, &grdCellFmtDlg::plusorminus_ValueChanged},
        {decimalPlaces, &grdCellFmtDlg::decimalPlaces_ValueChanged},
        {useMinus, &grdCellFmtDlg::useMinus_ValueChanged},
        {useparenths, &grdCellFmtDlg::useparenths_ValueChanged},
        {unsignedd, &grdCellFmtDlg::unsignedd_ValueChanged},
        {upperCase, &grdCellFmtDlg::upperCase_ValueChanged},
        {lowerCase, &grdCellFmtDlg::lowerCase_ValueChanged},
        {titleCase, &grdCellFmtDlg::titleCase_ValueChanged},
        {generalCase, &grdCellFmtDlg::generalCase_ValueChanged},
        {dateRadio_0, &grdCellFmtDlg::dateRadio_0_ValueChanged},
        {dateRadio_1, &grdCellFmtDlg::dateRadio_1_ValueChanged},
        {dateRadio_2, &grdCellFmtDlg::dateRadio_2_ValueChanged},
        {dateRadio_3, &grdCellFmtDlg::dateRadio_3_ValueChanged},
        {customDate, &grdCellFmtDlg::customDate_ValueChanged},
        {dateRadio_4, &grdCellFmtDlg::dateRadio_4_ValueChanged},
        {dateRadio_5, &grdCellFmtDlg::dateRadio_5_ValueChanged},
        {parseString, &grdCellFmtDlg::parseString_ValueChanged},
        {dataType, &grdCellFmtDlg::dataType_ValueChanged},
        {fontSize, &grdCellFmtDlg::fontSize_ValueChanged},
    };
    for (const auto &c : controls) {
      if (source != c.control)
        continue;
      // These two handlers convert typed text to a number and can therefore raise an error; the
      // others are called directly, and an error from them goes on to the caller.
      if (source != fontSize && source != decimalPlaces)
        return (this->*c.handler)(v, param1), true;
      // A size or a number of places that does not read raises the
      // conversion error; the user is told and the dialog stays open.
      if (cQelException *e = Qel_Protect([&] { (this->*c.handler)(v, param1); }))
        Qel_DisplayError(-1, -1, "%s\n", e->GetText());
      return true;
    }
  }
  return false;
}

// ---- Opening ----

void grdCellFmtDlg::grdCellFmtDlg_Initialize(std::int32_t dispatch) {
  // The number given to GRD_CALLUP_VOID counts dispatch too: 1 for a method without further
  // parameters, 2 with one more, 3 for updateColorSample with its two.
  GRD_CALLUP_VOID("grdCellFmtDlg_Initialize", 1);
  // init comes first because it makes the formatter, the attribute and the drawing area used
  // below. The text settings that follow replace what the selection step showed: after init has
  // brought up the number group for a number column, the dialog still opens with the text group.
  init(kGrdVirtual, gridOf(uUserData()));
  dataType->uTextSet("Text");
  // Without working copies (columns chosen but none wholly selected) the
  // dialog has nothing to format; OK then writes nothing.
  if (myFormatter)
    myFormatter->dataTypeSet(kGrdVirtual, kGrdText);
  // The data type is set in the formatter before this call and the sample is drawn after it, so
  // that controls, formatter and sample agree when the window opens.
  showFormat(kGrdVirtual, kGrdText);
  updateSampleText(kGrdVirtual);
}

// Takes the grid and its selection, prepares the sample surface and the parse strings, then runs
// the step for the kind of selection. The order matters: the steps end up in makeFormatter, which
// needs myGrid and mySelections, and headersSelectInit reads mySelectionType.
void grdCellFmtDlg::init(std::int32_t dispatch, grdGrid *newGrid) {
  GRD_CALLUP_VOID("init", 2, newGrid);
  if (!newGrid)
    Qel_RuntimeError("The cell format dialog needs a grdGrid as its user data");
  myGrid = newGrid;
  mySelections = myGrid->selectionsGet(kGrdVirtual);
  // The kind of selection is kept for the life of the dialog: updateSampleText and okButton_Click
  // go by this value and do not ask the grid again.
  mySelectionType = mySelections->selectionType(kGrdVirtual);
  // The sample becomes a grid drawing area in pixels over the same place.
  cQelWindow *old = sampleText;
  // The old control is hidden, not destroyed, and is still asked for its position and size on the
  // next lines.
  old->hide();
  auto *surface =
      cQelUserDrawingArea::create(this, old->xPos(), old->yPos(), old->wWidth(), old->wHeight(), 1, 0);
  myDrawArea = grdDrawingArea::create(surface);
  // dispatchEvent compares the event's source with sampleText, so the member must point to the new
  // surface; otherwise its update events would find no handler.
  sampleText = surface;
  // The strings keep the order of kDateParseStrings, whose index is the number that the
  // dateRadio_0 to dateRadio_5 handlers pass to dateChosen. A string added there needs both sizes
  // here raised.
  dateParseStrDefs = Qel_Array(kQelTypeString, 6);
  for (std::int32_t i = 0; i < 6; ++i)
    dateParseStrDefs->set(kDateParseStrings[i], i);
  // A selection type without a case stops at the assertion and leaves the working copies unmade.
  switch (mySelectionType) {
  case kGrdGridSelected: return gridSelectInit(kGrdVirtual);
  case kGrdCellsSelected: return cellsSelectInit(kGrdVirtual);
  case kGrdColsSelected: return colsSelectInit(kGrdVirtual);
  case kGrdRowsSelected: return rowsSelectInit(kGrdVirtual);
  case kGrdRowHeadersSelected:
  case kGrdColHeadersSelected: return headersSelectInit(kGrdVirtual);
  default: Qel_UserAssert(kSource, 413);
  }
}

// The selection steps need the grid that init takes.
void grdCellFmtDlg::requireGrid() {
  if (!myGrid || !mySelections)
    Qel_RuntimeError("The cell format dialog has no grid: init gives it one");
}

// The whole grid is represented by its default column. makeFormatter must run first, since the
// next line reads the data type from the formatter it makes.
void grdCellFmtDlg::gridSelectInit(std::int32_t dispatch) {
  GRD_CALLUP_VOID("gridSelectInit", 1);
  makeFormatter(kGrdVirtual, kGrdGridSelected);
  showFormat(kGrdVirtual, myFormatter->dataTypeGet(kGrdVirtual));
  Grd_LabelSet(dataTypeLabel, "All Columns");
}

// Serves row and column headers alike; the selection type passed on tells makeFormatter which
// header attribute to copy. Headers are formatted as text, so the choice between Text and Number
// is disabled.
void grdCellFmtDlg::headersSelectInit(std::int32_t dispatch) {
  GRD_CALLUP_VOID("headersSelectInit", 1);
  makeFormatter(kGrdVirtual, mySelectionType);
  showFormat(kGrdVirtual, kGrdText);
  Grd_LabelSet(dataTypeLabel, mySelectionType == kGrdColHeadersSelected ? "Column Headers:" : "Row Headers:");
  dataType->disable();
}

// Selected rows are handled as cell regions. The call also keeps kGrdRowsSelected away from
// makeFormatter, which does not accept that type.
void grdCellFmtDlg::rowsSelectInit(std::int32_t dispatch) {
  GRD_CALLUP_VOID("rowsSelectInit", 1);
  cellsSelectInit(kGrdVirtual);
}

// Shows the columns' common data type, or kGrdUndefined when they differ. Two number columns bring
// up the number group; a number and a text column give kGrdUndefined, which showFormat presents as
// text.
void grdCellFmtDlg::colsSelectInit(std::int32_t dispatch) {
  GRD_CALLUP_VOID("colsSelectInit", 1);
  requireGrid();
  cQelArray *cols = mySelections->selectedCols(kGrdVirtual);
  std::int32_t n = cols ? cols->nElements() : 0;
  // Without wholly selected columns makeFormatter is not called, so no working copies are made and
  // later code has to test for them.
  if (n == 0)
    return showFormat(kGrdVirtual, kGrdText);
  makeFormatter(kGrdVirtual, kGrdColsSelected);
  std::int32_t a = myFormatter->dataTypeGet(kGrdVirtual);
  // The formatter's type is compared with the type of each selected column. An unknown type counts
  // as a mismatch at once, before a column is looked up.
  for (std::int32_t i = 0; i < n; ++i)
    if (a == kGrdUnknown || myGrid->colAttrGet(kGrdVirtual, cols->getLong(i))->dataType(kGrdVirtual) != a)
      return showFormat(kGrdVirtual, kGrdUndefined);
  showFormat(kGrdVirtual, a);
  // The label can be edited for a single column only. Showing columnData is also a signal to
  // okButton_Click, which writes the field label back when the control is visible.
  if (n > 1)
    return Grd_LabelSet(dataTypeLabel, "Selected Columns:");
  Grd_LabelSet(dataTypeLabel, "Column:");
  columnData->textSet(myGrid->colAttrGet(kGrdVirtual, cols->getLong(0))->fieldLabel(kGrdVirtual));
  columnData->show();
}

// Compares the data type of the first cell in the current region, as found by makeFormatter, with
// one cell in each column of the selected regions. The first difference ends the search with
// kGrdUndefined. Just the top row of a region is looked at, so lower rows with another type do not
// show up here.
void grdCellFmtDlg::cellsSelectInit(std::int32_t dispatch) {
  GRD_CALLUP_VOID("cellsSelectInit", 1);
  makeFormatter(kGrdVirtual, kGrdCellsSelected);
  std::int32_t a = myFormatter->dataTypeGet(kGrdVirtual);
  cQelArray *regions = mySelections->selectedRegions(kGrdVirtual);
  // The last column to visit is the smaller of the grid's column limit and the top index of its
  // column attribute array, so the loop stays within both.
  std::int32_t limit = std::min(myGrid->colLimit(kGrdVirtual), myGrid->colAttrsGet(kGrdVirtual)->top1());
  for (std::int32_t i = 0; regions && i < regions->nElements(); ++i) {
    grdRect *r = regionAt(regions, i);
    std::int32_t width = r->width(kGrdVirtual);
    // A width of 0 means whole rows and covers columns 1 to limit. Otherwise the region is taken
    // as given: column 2 with width 3 covers columns 2 to 4.
    std::int32_t first = width ? r->col(kGrdVirtual) : 1, last = width ? first + width - 1 : limit;
    // A region of whole columns starts at row 0, which is raised to 1 so that a data cell is
    // looked up.
    std::int32_t row = std::max(r->row(kGrdVirtual), 1);
    for (std::int32_t c = first; c <= last; ++c) {
      grdCellAttr *attr = myGrid->colAttrGet(kGrdVirtual, c)->lookupCellAttr(kGrdVirtual, row, 1, 0);
      grdCellFormatter *f = attr ? attr->gridFormatter(kGrdVirtual) : nullptr;
      // A missing attribute or formatter counts as kGrdUnknown and so matches only when the first
      // cell was unknown too.
      if ((f ? f->dataTypeGet(kGrdVirtual) : kGrdUnknown) != a)
        return showFormat(kGrdVirtual, kGrdUndefined);
    }
    showFormat(kGrdVirtual, a);
  }
}

// Chooses the attribute that stands for the selection, makes the working copies from it and fills
// the controls. Edits go to these copies, so leaving the dialog without OK keeps the grid's own
// objects as they were. It must run before anything that uses myFormatter or myCellAttr.
void grdCellFmtDlg::makeFormatter(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("makeFormatter", 2, type);
  if (type != kGrdGridSelected && type != kGrdCellsSelected && type != kGrdColsSelected &&
      type != kGrdRowHeadersSelected && type != kGrdColHeadersSelected)
    Qel_UserAssert(kSource, 462);
  requireGrid();
  grdRect *region = mySelections->curRegion(kGrdVirtual);
  // A whole-row region starts at column 0 and a whole-column one at row 0:
  // the first cell of the region stands for it.
  std::int32_t col = region ? std::max(region->col(kGrdVirtual), 1) : 1;
  // With no current region the cell in column 1, row 1 is used. A whole-row region at column 0,
  // row 7 gives column 1, row 7.
  std::int32_t row = region ? std::max(region->row(kGrdVirtual), 1) : 1;
  myCellAttr = nullptr;
  grdCellAttr *source = nullptr;
  // The column the copy will belong to. It stays null for headers, whose attributes are taken from
  // the grid and not from a column.
  grdColAttr *bound = nullptr;
  switch (type) {
  case kGrdGridSelected:
    bound = myGrid->defaultColAttr(kGrdVirtual);
    source = bound->defaultCellAttr(kGrdVirtual);
    break;
  case kGrdCellsSelected:
    bound = myGrid->colAttrGet(kGrdVirtual, col);
    source = bound->lookupCellAttr(kGrdVirtual, row, 1, 0);
    break;
  case kGrdColsSelected:
    bound = myGrid->colAttrGet(kGrdVirtual, col);
    source = bound->defaultCellAttr(kGrdVirtual);
    break;
  case kGrdRowHeadersSelected: source = myGrid->rowHeadCellAttr(kGrdVirtual); break;
  default: source = myGrid->colHeadCellAttr(kGrdVirtual); break;
  }
  // A null target asks for a new set, bound to the column chosen above. source is used without a
  // test, so the lookup in the switch has to yield a set.
  myCellAttr = source->copy(kGrdVirtual, bound, nullptr);
  grdCellFormatter *formatter = myCellAttr->gridFormatter(kGrdVirtual);
  // A formatter is needed from here on, so a text one is made when the attribute has none. A
  // missing font is left null instead: workingFont makes one when the user first picks a family or
  // size, and until then no font is put into the attribute.
  myFormatter = formatter ? formatter->copy(kGrdVirtual) : grdCellFormatter::create(kGrdText);
  grdFont *font = myCellAttr->font(kGrdVirtual);
  myFont = font ? font->copy(kGrdVirtual) : nullptr;
  cvmColor *fore = myCellAttr->foreColor(kGrdVirtual), *back = myCellAttr->backColor(kGrdVirtual);
  // The colours are copied as well because colorMenu writes the user's choice straight into the
  // object it is given.
  myForeColor = fore ? fore->copyTo(kGrdVirtual, nullptr) : cvmColor::create();
  myBackColor = back ? back->copyTo(kGrdVirtual, nullptr) : cvmColor::create();
  // The column's width and the cell's value feed the sample, so that it shows real data at the
  // real width.
  myNewWidth = myGrid->colAttrGet(kGrdVirtual, col)->colWidth(kGrdVirtual);
  mySampleData = myGrid->dataGet(kGrdVirtual, col, row);
  if (font) {
    fontSize->uTextSet(Qel_DoubleToString(font->fontSize(kGrdVirtual)));
    fontFamily->uTextSet(font->fontFamily(kGrdVirtual));
  }
  foreColorSample_Update(kGrdVirtual, nullptr);
  backColorSample_Update(kGrdVirtual, nullptr);
  parseString->textSet(myFormatter->parseStringGet(kGrdVirtual));
  decimalPlaces->uSelectItem(static_cast<std::int16_t>(myFormatter->decimalPlacesGet(kGrdVirtual)), 1, 0, 0);
  // The order follows the alignment codes: index 0 is left, 1 centre and 2 right. A code outside 0
  // to 2 leaves the buttons as they are.
  cQelRadioButton *aligns[] = {leftJustify, centerJustify, rightJustify};
  std::int32_t align = myCellAttr->textAlign(kGrdVirtual);
  if (align >= 0 && align <= 2)
    turnOn(aligns[align]);
  // Recording starts after the controls are filled, so that the change bits of myCellAttr stand
  // for what is set from here on and not for the values just loaded.
  myCellAttr->recordingChangesSet(kGrdVirtual, 1);
}

// Brings the type box, the group label, the radio buttons and the visible group in line with a
// data type. Any type but kGrdNumber, kGrdUndefined included, is shown as text. The formatter is
// read here but its data type is not set; callers do that themselves.
void grdCellFmtDlg::showFormat(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("showFormat", 2, type);
  // One stored code serves both groups, and its meaning depends on the type. Code 2 turns on
  // Scientific for numbers and lower case for text, so a switch of the type carries the code over
  // to the other group's button.
  std::int32_t code = myFormatter ? myFormatter->radioButtonGet(kGrdVirtual) : 0;
  bool number = type == kGrdNumber;
  if (number) {
    dataType->uSelectItem(1, 1, 0, 0);
    Grd_LabelSet(groupFormatLabel, "Number Formatting:");
    // This array is in the order of the formatter's codes, not of the buttons on the screen: code
    // 2 is Scientific, while the third button in the box is Percent. Reordering it would turn on
    // the wrong button.
    cQelRadioButton *styles[] = {generalFormat, decimal, scientific, percent, currency, plusorminus};
    if (code >= 0 && code <= 5)
      turnOn(styles[code]);
  } else {
    dataType->uSelectItem(0, 1, 0, 0);
    Grd_LabelSet(groupFormatLabel, "String Formatting:");
    // Codes other than 1, 2 and 3 fall back to General, so a code of 4 left from Currency shows as
    // General.
    turnOn(code == 1 ? upperCase : code == 2 ? lowerCase : code == 3 ? titleCase : generalCase);
  }
  Grd_ShowIf(numberGroup, number);
  Grd_ShowIf(textGroup, !number);
  dateGroup->hide();
}

// ---- The samples ----

void grdCellFmtDlg::updateSampleText(std::int32_t dispatch) {
  GRD_CALLUP_VOID("updateSampleText", 1);
  // Control events can come before init has made the drawing area, or when there are no working
  // copies. myFormatter needs no test of its own because makeFormatter sets it together with
  // myCellAttr.
  if (!myDrawArea || !myCellAttr)
    return;
  cQelWindow *da = myDrawArea->da(kGrdVirtual);
  da->erase();
  da->moveTo(1, 1);
  // A column without a usable width gets a sample 150 wide, and the value is kept for later
  // redraws.
  if (myNewWidth <= 0)
    myNewWidth = 150;
  // The formatter is set only when it differs, because setting an attribute while recording is on
  // marks it as changed. An untouched format thus stays unmarked, and an undefined data type is
  // not written at all.
  if (myFormatter->dataTypeGet(kGrdVirtual) != kGrdUndefined &&
      !myFormatter->isEqual(kGrdVirtual, myCellAttr->gridFormatter(kGrdVirtual)))
    myCellAttr->gridFormatterSet(kGrdVirtual, myFormatter);
  // The same rule for the font, which may also be missing.
  if (myFont && !myFont->isEqual(kGrdVirtual, myCellAttr->font(kGrdVirtual)))
    myCellAttr->fontSet(kGrdVirtual, myFont);
  // The grid's header drawing takes its look from the grid, so the working attribute is put in for
  // the length of the call and the former one is put back right after. The grid keeps the edited
  // one only through okButton_Click.
  if (mySelectionType == kGrdColHeadersSelected) {
    grdCellAttr *previous = myGrid->colHeadCellAttr(kGrdVirtual);
    myGrid->colHeadCellAttrSet(kGrdVirtual, myCellAttr);
    myGrid->drawColHeads(kGrdVirtual, nullptr, 1, 1, myDrawArea, 0, 0, 1);
    myGrid->colHeadCellAttrSet(kGrdVirtual, previous);
  } else if (mySelectionType == kGrdRowHeadersSelected) {
    grdCellAttr *previous = myGrid->rowHeadCellAttr(kGrdVirtual);
    myGrid->rowHeadCellAttrSet(kGrdVirtual, myCellAttr);
    myGrid->drawRowHeads(kGrdVirtual, nullptr, 1, 1, myDrawArea, 0, 0, 1);
    myGrid->rowHeadCellAttrSet(kGrdVirtual, previous);
  } else {
    // Other selections draw one cell straight from the working attribute, at the column's width
    // and the grid's default row height.
    cQelRectangle *r = cQelRectangle::create(1, 1, myNewWidth, myGrid->defaultRowHeight(kGrdVirtual));
    myCellAttr->drawCell(kGrdVirtual, myDrawArea, r, mySampleData, nullptr, nullptr, nullptr);
  }
  // Later edits go to a fresh copy, apart from the font just handed to the attribute. Were both
  // the same object, the comparison above would find them equal after an edit and the change would
  // not be set or marked.
  if (myFont)
    myFont = myFont->copy(kGrdVirtual);
}

void grdCellFmtDlg::updateColorSample(std::int32_t dispatch, cQelWindow *box, cvmColor *color) {
  GRD_CALLUP_VOID("updateColorSample", 3, box, color);
  if (!color)
    return;
  // The colour must be applied to the window before the line is drawn, since the line uses the
  // window's current colour.
  color->applyToWindow(kGrdVirtual, box, 0);
  double h = box->height(), w = box->width();
  box->lineWidthSet(h);
  box->drawLine(0, h / 2, w, h / 2);
}

// Serves the update event and direct calls with a null rectangle after a colour change; the whole
// box is painted in both cases.
void grdCellFmtDlg::foreColorSample_Update(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("foreColorSample_Update", 2, rect);
  updateColorSample(kGrdVirtual, foreColorSample, myForeColor);
}

void grdCellFmtDlg::backColorSample_Update(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("backColorSample_Update", 2, rect);
  updateColorSample(kGrdVirtual, backColorSample, myBackColor);
}

// A repaint goes through the full sample routine, so it also brings a pending formatter or font
// into the attribute.
void grdCellFmtDlg::sampleText_Update(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("sampleText_Update", 2, rect);
  updateSampleText(kGrdVirtual);
}

// Runs the colour dialog on a copy and writes the result back into the caller's object, so the
// caller's pointer stays valid and holds the new colour. color must not be null.
void grdCellFmtDlg::colorMenu(std::int32_t dispatch, cvmColor *color) {
  GRD_CALLUP_VOID("colorMenu", 2, color);
  cvmColorDialog *d = cvmColorDialog::create(nullptr);
  cvmColor *copy = color->copyTo(kGrdVirtual, nullptr);
  d->uUserDataSet(Any(copy->typeID(), copy));
  // The dialog is destroyed on both ways out, and an error still reaches the caller.
  try {
    d->doModal();
  } catch (...) {
    d->destroy();
    throw;
  }
  d->destroy();
  // Without the changed mark the caller's colour is left as it was. The copy is a separate object,
  // so it can be read after the dialog is gone.
  if (copy->changedGet(kGrdVirtual))
    copy->copyTo(kGrdVirtual, color);
}

// ---- Handlers ----

void grdCellFmtDlg::alignment(std::int32_t value, std::int32_t code) {
  // A radio button reports being turned off as well, with value 0. Writing only for a value that
  // is not 0 keeps the button being left from overwriting the code of the one just chosen.
  if (value && myCellAttr)
    myCellAttr->textAlignSet(kGrdVirtual, code);
  updateSampleText(kGrdVirtual);
}

// Shared by the number styles and the letter cases, which store their code in the same place of
// the formatter; the data type decides how showFormat reads it back.
void grdCellFmtDlg::formatCode(std::int32_t value, std::int32_t code) {
  if (value && myFormatter)
    myFormatter->radioButtonSet(kGrdVirtual, code);
  updateSampleText(kGrdVirtual);
}

// The way negatives are shown is kept apart from the format code, so it combines with any number
// style.
void grdCellFmtDlg::negativesCode(std::int32_t value, std::int32_t code) {
  if (value && myFormatter)
    myFormatter->representNegativesSet(kGrdVirtual, code);
  updateSampleText(kGrdVirtual);
}

// The index is used twice, as the format code and as the position in dateParseStrDefs. Index 0
// stores code 0 and puts "mm/dd/yy" into the parse field. init fills the array before it makes the
// formatter, so the test for myFormatter covers both.
void grdCellFmtDlg::dateChosen(std::int32_t value, std::int32_t index) {
  if (!value || !myFormatter)
    return;
  myFormatter->radioButtonSet(kGrdVirtual, index);
  parseString->textSet(dateParseStrDefs->getString(index));
  updateSampleText(kGrdVirtual);
}

// The working font, made from the font controls when the attribute has
// none.
grdFont *grdCellFmtDlg::workingFont() {
  // The new font starts as Helvetica at size 10, and the calling handler then changes one of the
  // two: picking 14 in the size box gives Helvetica at 14.
  if (!myFont)
    myFont = grdFont::create(const_cast<char *>("Helvetica"), 10, 0);
  return myFont;
}

// Defines one value handler, with its name also passed as text to the call-up. The second argument
// may hold several statements, but a comma outside parentheses would split it into another macro
// argument and break the expansion.
#define GRD_FMT_HANDLER(name, call)                                                                          \
  void grdCellFmtDlg::name(std::int32_t dispatch, std::int32_t value) {                                      \
    GRD_CALLUP_VOID(#name, 2, value);                                                                        \
    call;                                                                                                    \
  }
// The radio handlers differ in the code they pass on. customDate is the exception: it redraws when
// turned on and leaves both the format code and the parse string alone, so the typed parse string
// stays. Giving the parse field the focus turns that button on.
GRD_FMT_HANDLER(leftJustify_ValueChanged, alignment(value, 0))
GRD_FMT_HANDLER(centerJustify_ValueChanged, alignment(value, 1))
GRD_FMT_HANDLER(rightJustify_ValueChanged, alignment(value, 2))
GRD_FMT_HANDLER(generalFormat_ValueChanged, formatCode(value, kGrdGeneral))
GRD_FMT_HANDLER(decimal_ValueChanged, formatCode(value, kGrdDecimal))
GRD_FMT_HANDLER(scientific_ValueChanged, formatCode(value, kGrdScientific))
GRD_FMT_HANDLER(percent_ValueChanged, formatCode(value, kGrdPercentage))
GRD_FMT_HANDLER(currency_ValueChanged, formatCode(value, kGrdCurrency))
GRD_FMT_HANDLER(plusorminus_ValueChanged, formatCode(value, kGrdPlusOrMinus))
GRD_FMT_HANDLER(generalCase_ValueChanged, formatCode(value, kGrdNormal))
GRD_FMT_HANDLER(upperCase_ValueChanged, formatCode(value, kGrdUpperCase))
GRD_FMT_HANDLER(lowerCase_ValueChanged, formatCode(value, kGrdLowerCase))
GRD_FMT_HANDLER(titleCase_ValueChanged, formatCode(value, kGrdTitleCase))
GRD_FMT_HANDLER(unsignedd_ValueChanged, negativesCode(value, kGrdNoNegatives))
GRD_FMT_HANDLER(useMinus_ValueChanged, negativesCode(value, kGrdNegativeSign))
GRD_FMT_HANDLER(useparenths_ValueChanged, negativesCode(value, kGrdNegativeParentheses))
GRD_FMT_HANDLER(dateRadio_0_ValueChanged, dateChosen(value, 0))
GRD_FMT_HANDLER(dateRadio_1_ValueChanged, dateChosen(value, 1))
GRD_FMT_HANDLER(dateRadio_2_ValueChanged, dateChosen(value, 2))
GRD_FMT_HANDLER(dateRadio_3_ValueChanged, dateChosen(value, 3))
GRD_FMT_HANDLER(dateRadio_4_ValueChanged, dateChosen(value, 4))
GRD_FMT_HANDLER(dateRadio_5_ValueChanged, dateChosen(value, 5))
GRD_FMT_HANDLER(customDate_ValueChanged, if (value) updateSampleText(kGrdVirtual))
GRD_FMT_HANDLER(fontFamily_ValueChanged, workingFont()->fontFamilySet(kGrdVirtual, fontFamily->uText());
                updateSampleText(kGrdVirtual))
// A size or a number of places that is not a number raises the conversion
// error before anything changes; the dialog stays open.
GRD_FMT_HANDLER(fontSize_ValueChanged, double size = Qel_StringToDouble(fontSize->uText());
                workingFont()->fontSizeSet(kGrdVirtual, size); updateSampleText(kGrdVirtual))
GRD_FMT_HANDLER(decimalPlaces_ValueChanged, std::int32_t places = Qel_StringToLong(decimalPlaces->uText());
                if (myFormatter) myFormatter->decimalPlacesSet(kGrdVirtual, places);
                updateSampleText(kGrdVirtual))
GRD_FMT_HANDLER(parseString_ValueChanged,
                if (myFormatter) myFormatter->parseStringSet(kGrdVirtual, parseString->uText());
                if (myDrawArea) updateSampleText(kGrdVirtual))
GRD_FMT_HANDLER(parseString_Focus, if (value) turnOn(customDate))
#undef GRD_FMT_HANDLER

void grdCellFmtDlg::dataType_ValueChanged(std::int32_t dispatch, std::int32_t value) {
  // Takes the type from the wording of the selected item. With no selection, several items, an
  // unknown wording or no formatter, nothing changes.
  GRD_CALLUP_VOID("dataType_ValueChanged", 2, value);
  cQelArray *chosen = dataType->uSelectedItems();
  if (!chosen || chosen->nElements() != 1 || !myFormatter)
    return;
  char *item = chosen->getString(0);
  std::int32_t type = Qel_StringCompare(item, "Text") == 0     ? kGrdText
                      : Qel_StringCompare(item, "Number") == 0 ? kGrdNumber
                                                               : kGrdUnknown;
  if (type == kGrdUnknown)
    return;
  // The formatter gets the type first: updateSampleText compares it with the attribute's formatter
  // and would otherwise not carry the new type over.
  myFormatter->dataTypeSet(kGrdVirtual, type);
  showFormat(kGrdVirtual, type);
  updateSampleText(kGrdVirtual);
}

// The colour chosen from the menu becomes the cell's fore or back colour,
// and its sample and the sample text show it.
void grdCellFmtDlg::colorChosen(bool fore) {
  if (!myCellAttr)
    return;
  // A set myCellAttr means makeFormatter has also made both colours, so neither pointer is null
  // here.
  cvmColor *color = fore ? myForeColor : myBackColor;
  colorMenu(kGrdVirtual, color);
  // Unlike the formatter and font, a colour is not picked up by updateSampleText and has to be set
  // in the attribute here, before the sample is drawn.
  if (fore) {
    myCellAttr->foreColorSet(kGrdVirtual, color);
    foreColorSample_Update(kGrdVirtual, nullptr);
  } else {
    myCellAttr->backColorSet(kGrdVirtual, color);
    backColorSample_Update(kGrdVirtual, nullptr);
  }
  updateSampleText(kGrdVirtual);
}

// The Set button beside "Text Color:".
void grdCellFmtDlg::button8_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("button8_Click", 1);
  colorChosen(true);
}

// The Set button beside "Background Color:".
void grdCellFmtDlg::button10_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("button10_Click", 1);
  colorChosen(false);
}

// ---- OK ----

// The edited attribute into a column's default cell attribute (0: the
// grid's default column).
void grdCellFmtDlg::writeColumnDefault(std::int32_t col) {
  // The column's present default set is passed as the target, so it is filled in place and cells
  // that inherit from it stay linked to the same object.
  grdColAttr *c = col ? myGrid->colAttrGet(kGrdVirtual, col) : myGrid->defaultColAttr(kGrdVirtual);
  if (c)
    myCellAttr->copy(kGrdVirtual, c, c->defaultCellAttr(kGrdVirtual));
}

// The edited attribute into the cells of one column, rows row to
// row + height - 1: a cell's own attribute takes it in place, a cell
// without one gets a copy.
void grdCellFmtDlg::writeCells(std::int32_t col, std::int32_t row, std::int32_t height) {
  grdColAttr *c = myGrid->colAttrGet(kGrdVirtual, col);
  if (!c)
    return;
  // Row 3 with height 2 covers rows 3 and 4. With 0 as its second value after the column's row,
  // the lookup gives null for a cell that has no set of its own, where makeFormatter passes 1 and
  // needs a set back.
  for (std::int32_t r = row; r < row + height; ++r) {
    if (grdCellAttr *own = c->lookupCellAttr(kGrdVirtual, r, 0, 0))
      myCellAttr->copy(kGrdVirtual, c, own);
    else
      c->createCellAttr(kGrdVirtual, r, myCellAttr->copy(kGrdVirtual, c, nullptr));
  }
}

// Writes the working attribute to the selection and closes the dialog. Headers and the whole grid
// are finished by themselves; otherwise selected columns are written as defaults first and then
// the regions cell by cell.
void grdCellFmtDlg::okButton_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("okButton_Click", 1);
  if (!myCellAttr)
    return endModal();
  // Recording is turned on again so that it is in force during the copies and sets below, whatever
  // was done to the attribute meanwhile.
  myCellAttr->recordingChangesSet(kGrdVirtual, 1);
  // For headers the working attribute itself becomes the grid's, without another copy. That is
  // fine for the dialog, which ends here and does not edit it further.
  if (mySelectionType == kGrdColHeadersSelected) {
    myGrid->colHeadCellAttrSet(kGrdVirtual, myCellAttr);
    return endModal();
  }
  if (mySelectionType == kGrdRowHeadersSelected) {
    myGrid->rowHeadCellAttrSet(kGrdVirtual, myCellAttr);
    return endModal();
  }
  // The same upper bound as in cellsSelectInit: the smaller of the column limit and the top of the
  // attribute array.
  std::int32_t columns = std::min(myGrid->colLimit(kGrdVirtual), myGrid->colAttrsGet(kGrdVirtual)->top1());
  // The whole grid: the grid's default column and every column's default.
  if (mySelectionType == kGrdGridSelected) {
    writeColumnDefault(0);
    for (std::int32_t c = columns; c >= 1; --c)
      writeColumnDefault(c);
    return endModal();
  }
  // There may be no selected columns, as with a plain cell selection; n is then 0 and the loop and
  // the label step do nothing.
  cQelArray *cols = mySelections->selectedCols(kGrdVirtual);
  std::int32_t n = cols ? cols->nElements() : 0;
  for (std::int32_t i = n - 1; i >= 0; --i)
    writeColumnDefault(cols->getLong(i));
  // columnData is made visible by colsSelectInit for a single column, so its text is then a label
  // the user could edit. In other cases the text does not belong to a column and must not be
  // written.
  if (n == 1 && columnData->myVisible)
    myGrid->colAttrGet(kGrdVirtual, cols->getLong(0))->fieldLabelSet(kGrdVirtual, columnData->uText());
  cQelArray *regions = mySelections->selectedRegions(kGrdVirtual);
  for (std::int32_t i = regions ? regions->nElements() - 1 : -1; i >= 0; --i) {
    grdRect *r = regionAt(regions, i);
    std::int32_t col = r->col(kGrdVirtual), width = r->width(kGrdVirtual);
    std::int32_t row = r->row(kGrdVirtual), height = r->height(kGrdVirtual);
    // A region at row 0 or without height stands for whole columns, which the loop above has
    // written as column defaults. Going on would give single cells their own sets.
    if (row == 0 || height == 0)
      continue;
    // Width 0 at column 0 means whole rows and covers columns 1 to columns. Otherwise column 2
    // with width 3 gives 2 to 4, and the loop bounds cut that to 2 to 3 in a grid of three
    // columns.
    std::int32_t first = width || col ? col : 1, last = width || col ? col + width - 1 : columns;
    for (std::int32_t c = std::max(first, 1); c <= std::min(last, columns); ++c)
      writeCells(c, row, height);
  }
  endModal();
}

// ---- The grid's entries ----

void grdGrid::formatSelectedCells(std::int32_t dispatch) {
  GRD_CALLUP_VOID("formatSelectedCells", 1);
  recordingChangesSet(kGrdVirtual, 1);
  // Made by type number, hidden at first, with the same title and size as the defaults in the
  // registration table.
  auto *d = Qel_CreateInstance<grdCellFmtDlg>(gGrd_CellFmtDlgID,
                                              static_cast<cQelScreenWindow *>(myScreenWindowParent),
                                              "Format Cells", 0, 0, 29.25, 36.19, 0, 10, 4);
  // Must come before doModal: the init event reads the grid from the user data and raises an error
  // without it.
  d->uUserDataSet(Any(typeID(), this));
  // An error in the dialog must not leave recording on: later changes by
  // the program would count as the user's.
  try {
    d->doModal();
  } catch (...) {
    d->destroy();
    recordingChangesSet(kGrdVirtual, 0);
    throw;
  }
  d->destroy();
  recordingChangesSet(kGrdVirtual, 0);
  // The selected part is redrawn after any normal end of the dialog, whether or not OK was
  // pressed.
  drawSelected(kGrdVirtual);
}

namespace {

// Formats the column (or row) heads: marked as selected for the dialog,
// the mark taken away again afterwards.
void formatHeads(grdGrid *g, bool columns) {
  // formatSelectedCells learns what to format from the grid's selection, so the header mark has to
  // be set before the call. It is removed on the error path too, or the headers would stay
  // selected.
  grdSelections *s = g->selectionsGet(kGrdVirtual);
  auto mark = [&](std::int32_t on) {
    if (columns)
      s->selectColHeaders(kGrdVirtual, on);
    else
      s->selectRowHeaders(kGrdVirtual, on);
  };
  mark(1);
  try {
    g->formatSelectedCells(kGrdVirtual);
  } catch (...) {
    mark(0);
    throw;
  }
  mark(0);
  // Header changes lie outside the selected cells that formatSelectedCells redraws, so the whole
  // grid is drawn, after the mark is gone.
  g->draw(kGrdVirtual, nullptr);
}

} // namespace

void grdGrid::formatColHeaders(std::int32_t dispatch) {
  GRD_CALLUP_VOID("formatColHeaders", 1);
  formatHeads(this, true);
}

void grdGrid::formatRowHeaders(std::int32_t dispatch) {
  GRD_CALLUP_VOID("formatRowHeaders", 1);
  formatHeads(this, false);
}

// ---- Registration ----

namespace {

// The constructor as the language calls it. The first argument is not used, and the rest must keep
// the order of the parameters listed in the table below.
grdCellFmtDlg *CellFmtDlg_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                               double width, double height, std::int32_t visible, std::int32_t windowstyles,
                               std::int32_t coordinates) {
  return Qel_NewForLanguage<grdCellFmtDlg>(parent, title, x, y, width, height, visible, windowstyles,
                                           coordinates);
}

using namespace dvreg;

using FD = grdCellFmtDlg;
// The member's name serves as both the registered name and the source of the offset, so renaming a
// member also renames the field that programs in the language see.
#define FD_F(f, typeName) field(typeName, #f, offsetOf(&FD::f))
#define FD_RADIO(f) field("cwRadioButton", #f, offsetOf(&FD::f))
#define FD_TEXT(f) field("cwStaticText", #f, offsetOf(&FD::f))
// Expands to two entries, the method and its one parameter. The focus handler of parseString uses
// it too, since its parameter is also a long called value.
#define FD_VALUE(name) virtualMethod(kVoid, #name, thunk<&FD::name>(), nullptr), parm(kLong, "value")
#define FD_RECT(name) virtualMethod(kVoid, #name, thunk<&FD::name>(), nullptr), parm("cwRectangle", "rect")
// Describes the class to the language. Order carries meaning: parm entries belong to the
// constructor or method before them, so a new entry must not come between a method and its
// parameters. The type given for a field or parameter has to fit the C++ member, as the offsets
// and thunks reach it directly.
const cQelTypeReg kCellFmtDlgTable[] = {
    beginClass("grdCellFmtDlg"),
    constructor("grdCellFmtDlg", entry(&CellFmtDlg_init), "Create a cell format dialog."),
    parm("cwScreenWindow", "parent"),
    GRD_DIALOG_PARMS("Format Cells", "0", "0", "29.25", "36.19", "4"),
    FD_TEXT(dataTypeLabel),
    FD_F(columnData, "cwTextEdit"),
    FD_F(alignmentRadioBox, "cwRadioButtonBox"),
    FD_RADIO(leftJustify),
    FD_RADIO(centerJustify),
    FD_RADIO(rightJustify),
    FD_TEXT(label2),
    FD_TEXT(label3),
    FD_F(sep1, "cwSeparator"),
    FD_TEXT(sampleTextLabel),
    FD_F(fontFamily, "cwComboBox"),
    FD_TEXT(label5),
    FD_TEXT(label5_1),
    FD_F(okButton, "cwPushButton"),
    FD_F(cancelButton, "cwPushButton"),
    FD_F(numberGroup, "cwGroupBox"),
    FD_F(numberRadioBox, "cwRadioButtonBox"),
    FD_RADIO(generalFormat),
    FD_RADIO(decimal),
    FD_RADIO(percent),
    FD_RADIO(scientific),
    FD_RADIO(currency),
    FD_RADIO(plusorminus),
    FD_F(decimalPlaces, "cwComboBox"),
    FD_F(NegativeNumbersBox, "cwRadioButtonBox"),
    FD_RADIO(useMinus),
    FD_RADIO(useparenths),
    FD_RADIO(unsignedd),
    FD_TEXT(label9),
    FD_TEXT(decimalPlacesLabel),
    FD_TEXT(groupFormatLabel),
    FD_F(textGroup, "cwGroupBox"),
    FD_F(textRadioBox, "cwRadioButtonBox"),
    FD_RADIO(upperCase),
    FD_RADIO(lowerCase),
    FD_RADIO(titleCase),
    FD_RADIO(generalCase),
    FD_F(dateGroup, "cwGroupBox"),
    FD_F(dateRadioBox, "cwRadioButtonBox"),
    FD_RADIO(dateRadio_0),
    FD_RADIO(dateRadio_1),
    FD_RADIO(dateRadio_2),
    FD_RADIO(dateRadio_3),
    FD_RADIO(customDate),
    FD_RADIO(dateRadio_4),
    FD_RADIO(dateRadio_5),
    FD_F(parseString, "cwTextEdit"),
    FD_TEXT(label12),
    FD_F(sampleText, "cwDrawingArea"),
    FD_F(dataType, "cwComboBox"),
    FD_F(fontSize, "cwComboBox"),
    FD_F(foreColorSample, "cwDrawingArea"),
    FD_F(backColorSample, "cwDrawingArea"),
    FD_F(button8, "cwPushButton"),
    FD_F(button10, "cwPushButton"),
    FD_TEXT(label5_1_1),
    FD_TEXT(label5_1_1_1),
    FD_F(myGrid, "grdGrid"),
    FD_F(myFormatter, "grdCellFormatter"),
    field(kQelTypeAny, "mySampleData", offsetOf(&FD::mySampleData)),
    field(kQelTypeDouble, "myNewWidth", offsetOf(&FD::myNewWidth)),
    field(kLong, "myDataType", offsetOf(&FD::myDataType)),
    FD_F(mySelections, "grdSelections"),
    field(kLong, "mySelectionType", offsetOf(&FD::mySelectionType)),
    FD_F(myCellAttr, "grdCellAttr"),
    FD_F(myDrawArea, "grdDrawingArea"),
    field(kLong, "myLineWidth", offsetOf(&FD::myLineWidth)),
    FD_F(myFont, "grdFont"),
    FD_F(myForeColor, "cvmColor"),
    FD_F(myBackColor, "cvmColor"),
    field(arrayOf(kString), "dateParseStrDefs", offsetOf(&FD::dateParseStrDefs)),
    virtualMethod(kVoid, "showFormat", thunk<&FD::showFormat>(), nullptr),
    parm(kLong, "type"),
    virtualMethod(kVoid, "init", thunk<&FD::init>(), nullptr),
    parm("grdGrid", "newGrid"),
    virtualMethod(kVoid, "cellsSelectInit", thunk<&FD::cellsSelectInit>(), nullptr),
    virtualMethod(kVoid, "colsSelectInit", thunk<&FD::colsSelectInit>(), nullptr),
    virtualMethod(kVoid, "rowsSelectInit", thunk<&FD::rowsSelectInit>(), nullptr),
    virtualMethod(kVoid, "gridSelectInit", thunk<&FD::gridSelectInit>(), nullptr),
    virtualMethod(kVoid, "headersSelectInit", thunk<&FD::headersSelectInit>(), nullptr),
    virtualMethod(kVoid, "makeFormatter", thunk<&FD::makeFormatter>(), nullptr),
    parm(kLong, "type"),
    virtualMethod(kVoid, "colorMenu", thunk<&FD::colorMenu>(), nullptr),
    parm("cvmColor", "color"),
    virtualMethod(kVoid, "updateColorSample", thunk<&FD::updateColorSample>(), nullptr),
    parm("cwDrawingArea", "box"),
    parm("cvmColor", "color"),
    virtualMethod(kVoid, "updateSampleText", thunk<&FD::updateSampleText>(), nullptr),
    virtualMethod(kVoid, "grdCellFmtDlg_Initialize", thunk<&FD::grdCellFmtDlg_Initialize>(), nullptr),
    FD_VALUE(leftJustify_ValueChanged),
    FD_VALUE(centerJustify_ValueChanged),
    FD_VALUE(rightJustify_ValueChanged),
    FD_VALUE(fontFamily_ValueChanged),
    virtualMethod(kVoid, "okButton_Click", thunk<&FD::okButton_Click>(), nullptr),
    FD_VALUE(generalFormat_ValueChanged),
    FD_VALUE(decimal_ValueChanged),
    FD_VALUE(percent_ValueChanged),
    FD_VALUE(scientific_ValueChanged),
    FD_VALUE(currency_ValueChanged),
    FD_VALUE(plusorminus_ValueChanged),
    FD_VALUE(decimalPlaces_ValueChanged),
    FD_VALUE(useMinus_ValueChanged),
    FD_VALUE(useparenths_ValueChanged),
    FD_VALUE(unsignedd_ValueChanged),
    FD_VALUE(upperCase_ValueChanged),
    FD_VALUE(lowerCase_ValueChanged),
    FD_VALUE(titleCase_ValueChanged),
    FD_VALUE(generalCase_ValueChanged),
    FD_VALUE(dateRadio_0_ValueChanged),
    FD_VALUE(dateRadio_1_ValueChanged),
    FD_VALUE(dateRadio_2_ValueChanged),
    FD_VALUE(dateRadio_3_ValueChanged),
    FD_VALUE(customDate_ValueChanged),
    FD_VALUE(dateRadio_4_ValueChanged),
    FD_VALUE(dateRadio_5_ValueChanged),
    FD_VALUE(parseString_ValueChanged),
    FD_VALUE(parseString_Focus),
    FD_RECT(sampleText_Update),
    FD_VALUE(dataType_ValueChanged),
    FD_VALUE(fontSize_ValueChanged),
    FD_RECT(foreColorSample_Update),
    FD_RECT(backColorSample_Update),
    virtualMethod(kVoid, "button8_Click", thunk<&FD::button8_Click>(), nullptr),
    virtualMethod(kVoid, "button10_Click", thunk<&FD::button10_Click>(), nullptr),
    endClass("GRCellFmtDlg.h"),
    end(),
};

// Obtains the type number, which is 0 until then; phase2 and formatSelectedCells both use it.
void phase1() { gGrd_CellFmtDlgID = Qel_FindOrAddObjectType("grdCellFmtDlg", 1); }

// Gives the type its base kind and object size under the number from phase1, so it has to run
// after it.
void phase2() {
  Qel_MakeID("grdCellFmtDlg", gGrd_CellFmtDlgID, kQelIDDialogWindow, sizeof(grdCellFmtDlg),
             "The grid's cell format dialog", 0, "");
}

// Hands over the table of fields and methods for the type set up in the two phases before.
void phase3() { Qel_TypeReg(kCellFmtDlgTable); }

// The initialiser is run for its effect: it registers the three phases during static
// initialisation, in the order they depend on each other.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
