// arrayGrid: the grid over an array of string columns (see GRArrayGrid.h).
#include "GRArrayGrid.h"

#include <algorithm>
#include <vector>

#include "GRGridFormatter.h"
#include "GRGridSelect.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRRegTable.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"

int16_t gGrd_ArrayGridID = 0;

namespace {

constexpr const char *kSource = "GR/GRArrayGrid";
constexpr short kStringArray = 0x4000 | kQelTypeString;

std::int32_t count(cQelArray *a) { return a ? a->top1() + 1 : 0; }

// Missing entries read as empty text, so columns may differ in length: in a column of 3 strings,
// index 4 gives "" rather than a failure.
const char *stringAt(cQelArray *a, std::int32_t i) {
  const char *s = a && i >= 0 && i < count(a) ? a->getString(i) : nullptr;
  return s ? s : "";
}

std::int32_t length(const char *s) { return s ? Qel_StringLength(s) : 0; }

Any anyOfStrings(cQelArray *a) { return Any(nullptr, 0x4000, a); }

cQelArray *asStrings(Any value) { return reinterpret_cast<cQelArray *>(value.getPointer(kStringArray)); }

} // namespace

// ---- Construction ----

arrayGrid::arrayGrid(cQelWindow *parent, double x, double y, double width, double height)
    : grdGrid(parent, x, y, width, height, -1, -1, 0, 0, gQel_NullString) {}

// Second stage of creation, run by create and ArrayGrid_init once the constructor has finished,
// because virtual calls made inside a constructor would not reach a subclass's overrides. show
// comes last, so that the window appears with its settings in place.
void arrayGrid::construct(std::int32_t visible, char *tag) {
  dataArraySet(kGrdVirtual, Qel_Array(kQelTypeAny, 0));
  colHeadTypeSet(kGrdVirtual, kHeadNone);
  autoExpandColWidthsSet(kGrdVirtual, 1);
  allowedEditsSet(kGrdVirtual, kCfgNoEdits);
  for (std::int32_t edit : {kCfgRowMove, kCfgEditData, kCfgColResize})
    allowedEditTypeSet(kGrdVirtual, edit, 1);
  selectRowIfPossibleSet(kGrdVirtual, 1);
  tagSet(kGrdVirtual, tag ? tag : gQel_NullString);
  resizeRowHeightsToComboBoxHeight(kGrdVirtual);
  if (visible)
    show();
}

arrayGrid *arrayGrid::create(cQelWindow *parent, double x, double y, double width, double height,
                             std::int32_t visible, char *tag) {
  auto *g = Qel_CreateInstance<arrayGrid>(gGrd_ArrayGridID, parent, x, y, width, height);
  g->construct(visible, tag);
  return g;
}

// Takes a 1-based data column, not a displayed position; addRow, which starts from displayed
// positions, goes through colMap first. Null stands for a number out of range and for a NIL entry,
// which is what deleteCol leaves behind.
cQelArray *arrayGrid::dataColumn(std::int32_t d) {
  if (!myDataArray || d < 1 || d > count(myDataArray))
    return nullptr;
  Any value = myDataArray->getAny(d - 1);
  return value.isNil() ? nullptr : asStrings(value);
}

cQelArray *arrayGrid::emptyRow() {
  std::int32_t n = colLimit(kGrdVirtual);
  cQelArray *row = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    row->set(gQel_NullString, i);
  return row;
}

// ---- Data hooks ----

Any arrayGrid::subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_ANY("subClassFetchData", 3, col, row);
  Grd_Check(col >= 1 && col <= myNumCols, kSource, 194);
  Grd_Check(row >= 1 && row <= myNumRows, kSource, 195);
  // Here col and row count data columns and rows, as laid out in myDataArray. A row past the end
  // of a short column gives empty text through stringAt.
  return Any(stringAt(dataColumn(col), row - 1));
}

void arrayGrid::subClassCellEdit(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data) {
  GRD_CALLUP_VOID("subClassCellEdit", 4, col, row, data);
  Grd_Check(col >= 1 && col <= myNumCols, kSource, 194);
  Grd_Check(row >= 1, kSource, 195);
  cQelArray *column = dataColumn(col);
  if (!column) {
    column = Qel_Array(kQelTypeString, 0);
    myDataArray->set(anyOfStrings(column), col - 1);
  }
  column->set(Qel_AnyToString(data, 0), row - 1);
}

// ---- Columns ----

void arrayGrid::colArraySet(std::int32_t col, cQelArray *values, char *header) {
  Grd_Check(col >= 1 && col <= colLimit(kGrdVirtual), kSource, 494);
  // An empty heading leaves the present one alone. It is set before the widths are worked out
  // because the label counts towards the longest text below.
  if (header && *header)
    colHeadSet(kGrdVirtual, col, header);
  std::int32_t n = count(values);
  // The limit only grows here, so a short column does not cut off the rows of the others. It is
  // raised before the dataSet calls, which address rows up to n.
  if (n > rowLimit(kGrdVirtual))
    rowLimitSet(kGrdVirtual, n);
  myNumRows = std::max(myNumRows, n);
  double remembered = std::max(colWidthChars(kGrdVirtual, col), 1.0);
  std::int32_t longest = 1;
  for (std::int32_t i = 0; i < n; ++i) {
    const char *value = stringAt(values, i);
    longest = std::max(longest, length(value));
    dataSet(kGrdVirtual, col, i + 1, Any(value));
  }
  // Values of 2 and 6 characters under the label "Name" give 6. With automatic widening on, that
  // becomes the width even if the column was 10 wide before; with it off, the remembered width
  // returns without its fraction, so 12.7 becomes 12.
  longest = std::max(longest, length(colLabel(kGrdVirtual, col)));
  if (!myAutoExpandColWidths)
    longest = static_cast<std::int32_t>(remembered);
  colWidthCharsSet(kGrdVirtual, col, longest, 1);
  colDataTypeSet(kGrdVirtual, col, kGrdText);
}

void arrayGrid::colHeadSet(std::int32_t dispatch, std::int32_t col, char *value) {
  GRD_CALLUP_VOID("colHeadSet", 3, col, value);
  allowAutoResizeSet(kGrdVirtual, 0);
  std::int32_t n = length(value);
  if (n > 0 && colHeadType(kGrdVirtual) == kHeadNone)
    colHeadTypeSet(kGrdVirtual, kHeadLabel);
  colLabelSet(kGrdVirtual, col, value);
  colNameSet(kGrdVirtual, col, value);
  if (n > colWidthChars(kGrdVirtual, col) && myAutoExpandColWidths)
    colWidthCharsSet(kGrdVirtual, col, n, 1);
  allowAutoResizeSet(kGrdVirtual, 1);
  updateColRowResizes(kGrdVirtual, 1, 0);
}

void arrayGrid::colHeadsSet(std::int32_t dispatch, cQelArray *values) {
  GRD_CALLUP_VOID("colHeadsSet", 2, values);
  allowAutoResizeSet(kGrdVirtual, 0);
  if (!values)
    colHeadTypeSet(kGrdVirtual, kHeadNone);
  else if (colHeadType(kGrdVirtual) == kHeadNone)
    colHeadTypeSet(kGrdVirtual, kHeadLabel);
  std::int32_t n = count(values);
  if (n > colLimit(kGrdVirtual))
    colLimitSet(kGrdVirtual, n);
  for (std::int32_t i = 0; i < n; ++i) {
    char *value = const_cast<char *>(stringAt(values, i));
    colHeadSet(kGrdVirtual, i + 1, value);
    if (*value && length(value) > colWidthChars(kGrdVirtual, i + 1) && myAutoExpandColWidths)
      colWidthCharsSet(kGrdVirtual, i + 1, length(value), 1);
  }
  allowAutoResizeSet(kGrdVirtual, 1);
  updateColRowResizes(kGrdVirtual, 1, 0);
}

// includeNullRows keeps the trailing rows whose every cell is empty; without
// it they are left out. The input row is never part of a column.
cQelArray *arrayGrid::columnGet(std::int32_t dispatch, std::int32_t col, std::int32_t includeNullRows) {
  GRD_CALLUP_OBJECT(cQelArray, "columnGet", 3, col, includeNullRows);
  // Both bounds are needed: colHeadsSet can lift the column limit above myNumCols, while deleteCol
  // removes a displayed column without lowering myNumCols.
  Grd_Check(col >= 1 && col <= myNumCols && col <= colLimit(kGrdVirtual), kSource, 245);
  std::int32_t n = rowLimit(kGrdVirtual) - (myIsInInputMode ? 1 : 0);
  // Trimming stops at the last row with text, so empty rows further up stay. With 6 rows in input
  // mode, n starts at 5; if rows 4 and 5 are empty and row 3 is not, 3 strings come back.
  if (!includeNullRows)
    while (n > 0 && isRowNull(kGrdVirtual, n))
      --n;
  n = std::max(n, 0);
  cQelArray *result = Qel_Array(kQelTypeString, n);
  for (std::int32_t r = 1; r <= n; ++r)
    result->set(Qel_AnyToString(dataGet(kGrdVirtual, col, r), 0), r - 1);
  return result;
}

cQelArray *arrayGrid::rowGet(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_OBJECT(cQelArray, "rowGet", 2, row);
  Grd_Check(row >= 1 && row <= myNumRows, kSource, 270);
  // Walks the displayed columns, so the strings come in the order in which addRow expects them,
  // and deleted columns are left out.
  std::int32_t n = colLimit(kGrdVirtual);
  cQelArray *result = Qel_Array(kQelTypeString, n);
  for (std::int32_t c = 1; c <= n; ++c)
    result->set(Qel_AnyToString(dataGet(kGrdVirtual, c, row), 0), c - 1);
  return result;
}

std::int32_t arrayGrid::isRowNull(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowNull", 2, row);
  Grd_Check(row >= 1 && row <= rowLimit(kGrdVirtual), kSource, 154);
  cQelArray *values = rowGet(kGrdVirtual, row);
  // The first cell with text settles it. Spaces count as text, and in a grid without columns the
  // loop finds nothing, so the row is null.
  for (std::int32_t i = 0; i < count(values); ++i)
    if (Qel_StringCompare(stringAt(values, i), "") != 0)
      return 0;
  return 1;
}

// ---- Rows ----

// Every check runs before anything changes, so a refused row leaves the
// grid and its counts as they were.
void arrayGrid::addRow(std::int32_t dispatch, std::int32_t rowPos, cQelArray *row, std::int32_t redraw) {
  GRD_CALLUP_VOID("addRow", 4, rowPos, row, redraw);
  Grd_Check(rowPos >= 1 && rowPos <= rowLimit(kGrdVirtual) + 1, kSource, 286);
  std::int32_t cols = colLimit(kGrdVirtual);
  Grd_Check(count(row) == cols, kSource, 290);
  // Entry i of row belongs to displayed column i, which colMap turns into a data column. If
  // columns were moved so that data column 3 stands first, entry 1 goes to column 3.
  std::vector<cQelArray *> columns;
  for (std::int32_t i = 1; i <= cols; ++i) {
    columns.push_back(dataColumn(colMap(kGrdVirtual, i)));
    Grd_Check(columns.back() != nullptr, kSource, 300);
  }
  // The new strings go to the end of the data whatever rowPos is. If myNumRows was 5, n is 6 and
  // the columns are written at index 5; rowInsert then ties displayed position rowPos to data row
  // 6, so no stored string has to move.
  std::int32_t n = ++myNumRows;
  for (std::int32_t i = 1; i <= cols; ++i) {
    const char *value = stringAt(row, i - 1);
    columns[i - 1]->set(value, n - 1);
    if (myAutoExpandColWidths && length(value) > colWidthChars(kGrdVirtual, i))
      colWidthCharsSet(kGrdVirtual, i, length(value), 1);
  }
  rowInsert(kGrdVirtual, rowPos, n, 1);
  if (redraw) {
    std::int32_t last = lastRowDisplayed(kGrdVirtual);
    if (last >= rowPos)
      drawRows(kGrdVirtual, rowPos, last - rowPos + 1);
  }
}

void arrayGrid::appendRow(std::int32_t dispatch, cQelArray *row, std::int32_t redraw) {
  GRD_CALLUP_VOID("appendRow", 3, row, redraw);
  std::int32_t limit = rowLimit(kGrdVirtual);
  // In input mode the new row takes the input row's position and pushes it down. With a limit of
  // 8, the row goes in at 8 and the input row moves to 9, still last.
  addRow(kGrdVirtual, myIsInInputMode ? limit : limit + 1, row, redraw);
}

// The deleted row's strings are released; its data row is never shown
// again, since a new row always takes a new data row.
void arrayGrid::deleteRow(std::int32_t dispatch, std::int32_t row, std::int32_t redraw) {
  GRD_CALLUP_VOID("deleteRow", 3, row, redraw);
  std::int32_t limit = rowLimit(kGrdVirtual);
  // The input row stays as long as the mode is on; inInputModeSet clears the flag first when it
  // wants this row gone.
  if (row == limit && myIsInInputMode)
    return;
  // Looked up before rowDelete, after which the position belongs to another row. An invalid
  // position gives 0, which skips the clearing loop.
  std::int32_t d = row >= 1 && row <= limit ? rowMap(kGrdVirtual, row) : 0;
  rowDelete(kGrdVirtual, row, 1);
  // Goes through the data columns by number, passing over deleted ones. The test against count
  // keeps a short column from being lengthened just to hold an empty string.
  for (std::int32_t c = 1; d >= 1 && c <= count(myDataArray); ++c)
    if (cQelArray *column = dataColumn(c); column && d <= count(column))
      column->set(gQel_NullString, d - 1);
  if (!redraw)
    return;
  limit = rowLimit(kGrdVirtual);
  std::int32_t last = lastRowDisplayed(kGrdVirtual);
  if (last == limit)
    drawLeftOverHeight(kGrdVirtual, -1);
  if (limit > 0 && limit >= row && last >= row)
    drawRows(kGrdVirtual, row, last - row + 1);
}

void arrayGrid::deleteSelectedRows(std::int32_t dispatch) {
  GRD_CALLUP_VOID("deleteSelectedRows", 1);
  cQelArray *rows = selectedRows(kGrdVirtual);
  std::vector<std::int32_t> list;
  for (std::int32_t i = 0; i < count(rows); ++i)
    list.push_back(rows->getLong(i));
  if (list.empty())
    return;
  std::sort(list.begin(), list.end());
  // Deleting from the bottom up keeps the remaining numbers valid: for 2, 5 and 7, removing 7
  // first leaves 2 and 5 where they were. Redrawing waits until all are gone.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    deleteRow(kGrdVirtual, *it, 0);
  std::int32_t first = list.front();
  drawRows(kGrdVirtual, first, std::max(1, lastRowDisplayed(kGrdVirtual) - first + 1));
}

// ---- Adding and deleting columns ----

void arrayGrid::addCol(std::int32_t dispatch, std::int32_t colPos, cQelArray *col, char *colHeader,
                       std::int32_t redraw) {
  GRD_CALLUP_VOID("addCol", 5, colPos, col, colHeader, redraw);
  Grd_Check(colPos >= 1 && colPos <= colLimit(kGrdVirtual) + 1, kSource, 494);
  if (!col)
    col = Qel_Array(kQelTypeString, 0);
  std::int32_t m = ++myNumCols;
  colInsert(kGrdVirtual, colPos, m, 1);
  // The grid gets an array of its own and colArraySet writes the strings into it one by one, so
  // the caller's col is not shared. The entry must exist even when col is empty, since addRow
  // refuses a grid with a missing column array.
  myDataArray->set(anyOfStrings(Qel_Array(kQelTypeString, 0)), m - 1);
  colArraySet(colPos, col, colHeader);
  if (redraw) {
    std::int32_t last = lastColDisplayed(kGrdVirtual);
    if (last >= colPos)
      drawCols(kGrdVirtual, colPos, last - colPos + 1);
  }
}

void arrayGrid::appendCol(std::int32_t dispatch, cQelArray *col, char *colHeader, std::int32_t redraw) {
  GRD_CALLUP_VOID("appendCol", 4, col, colHeader, redraw);
  addCol(kGrdVirtual, colLimit(kGrdVirtual) + 1, col, colHeader, redraw);
}

void arrayGrid::deleteCol(std::int32_t dispatch, std::int32_t col, std::int32_t redraw) {
  GRD_CALLUP_VOID("deleteCol", 3, col, redraw);
  std::int32_t d = colMap(kGrdVirtual, col);
  // The entry becomes NIL instead of being taken out, and myNumCols stays, so the data numbers of
  // the other columns, which colMap refers to, remain right. After deleting data column 2 of 4,
  // the next addCol takes number 5.
  if (d >= 1 && d <= count(myDataArray))
    myDataArray->set(Any(), d - 1);
  colDelete(kGrdVirtual, col, 1);
  if (!redraw)
    return;
  std::int32_t limit = colLimit(kGrdVirtual);
  std::int32_t last = lastColDisplayed(kGrdVirtual);
  if (last == limit)
    drawLeftOverWidth(kGrdVirtual, -1);
  if (limit > 0 && limit >= col && last >= col)
    drawCols(kGrdVirtual, col, last - col + 1);
}

void arrayGrid::deleteSelectedCols(std::int32_t dispatch) {
  GRD_CALLUP_VOID("deleteSelectedCols", 1);
  cQelArray *cols = selectionsGet(kGrdVirtual)->selectedCols(kGrdVirtual);
  std::vector<std::int32_t> list;
  for (std::int32_t i = 0; i < count(cols); ++i)
    list.push_back(cols->getLong(i));
  std::sort(list.begin(), list.end());
  // Highest position first, so that one deletion does not shift the columns still to be deleted.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    deleteCol(kGrdVirtual, *it, 0);
  std::int32_t first = firstColDisplayed(kGrdVirtual);
  std::int32_t last = lastColDisplayed(kGrdVirtual);
  if (first >= 1 && last >= first)
    drawCols(kGrdVirtual, first, last - first + 1);
}

// ---- The whole table ----

void arrayGrid::dataArraySet(std::int32_t dispatch, cQelArray *array) {
  GRD_CALLUP_VOID("dataArraySet", 2, array);
  allowAutoResizeSet(kGrdVirtual, 0);
  if (!array)
    array = Qel_Array(kQelTypeAny, 0);
  bool inputMode = myIsInInputMode != 0;
  // Input mode is left before the array is swapped: turning it off deletes the input row, which
  // would otherwise clear strings in the new data. It comes back on after loading, so that the new
  // input row follows the new rows.
  if (inputMode)
    inInputModeSet(kGrdVirtual, 0);
  // The array is kept, not copied, so later edits change the caller's array, and NIL columns are
  // filled in within it below.
  myDataArray = array;
  myNumCols = count(array);
  colLimitSet(kGrdVirtual, myNumCols);
  // Starts from 0 so that colArraySet can raise it to the longest column: columns of 3, 5 and 2
  // strings give 3, then 5, then still 5. The maps are reset because they describe the old data.
  rowLimitSet(kGrdVirtual, 0);
  rowMapReset(kGrdVirtual);
  colMapReset(kGrdVirtual);
  for (std::int32_t i = 0; i < myNumCols; ++i) {
    // A NIL column is an empty one, so that edits of it have a home.
    Any element = array->getAny(i);
    cQelArray *column = element.isNil() ? nullptr : asStrings(element);
    if (!column) {
      column = Qel_Array(kQelTypeString, 0);
      array->set(anyOfStrings(column), i);
    }
    colArraySet(i + 1, column, gQel_NullString);
  }
  if (inputMode)
    inInputModeSet(kGrdVirtual, 1);
  allowAutoResizeSet(kGrdVirtual, 1);
  updateColRowResizes(kGrdVirtual, 1, 1);
  draw(kGrdVirtual, nullptr);
}

cQelArray *arrayGrid::dataArrayGet(std::int32_t dispatch, std::int32_t omitNullRowsAtEnd) {
  GRD_CALLUP_OBJECT(cQelArray, "dataArrayGet", 2, omitNullRowsAtEnd);
  std::int32_t last = rowLimit(kGrdVirtual);
  // Input mode trims trailing empty rows even when the caller did not ask, which drops the empty
  // input row along with any empty rows just above it.
  if (omitNullRowsAtEnd || myIsInInputMode)
    for (std::int32_t r = last; r >= 1 && isRowNull(kGrdVirtual, r); --r)
      last = r - 1;
  std::int32_t cols = colLimit(kGrdVirtual);
  cQelArray *result = Qel_Array(kQelTypeAny, cols);
  for (std::int32_t c = 1; c <= cols; ++c) {
    // Columns are fetched with their empty rows and cut here to the same length. If last is 4 and
    // a column has 6 strings, contract gets 3, the highest index to keep.
    cQelArray *column = columnGet(kGrdVirtual, c, 1);
    if (count(column) > last)
      column->contract(last - 1, -1, -1);
    result->set(anyOfStrings(column), c - 1);
  }
  return result;
}

// ---- Switches ----

std::int32_t arrayGrid::selectRowIfPossible(std::int32_t dispatch) {
  GRD_CALLUP_LONG("selectRowIfPossible", 1);
  return mySelectRowIfPossible;
}
void arrayGrid::selectRowIfPossibleSet(std::int32_t dispatch, std::int32_t select) {
  GRD_CALLUP_VOID("selectRowIfPossibleSet", 2, select);
  mySelectRowIfPossible = select != 0;
}
std::int32_t arrayGrid::autoExpandColWidths(std::int32_t dispatch) {
  GRD_CALLUP_LONG("autoExpandColWidths", 1);
  return myAutoExpandColWidths;
}
void arrayGrid::autoExpandColWidthsSet(std::int32_t dispatch, std::int32_t expand) {
  GRD_CALLUP_VOID("autoExpandColWidthsSet", 2, expand);
  myAutoExpandColWidths = expand != 0;
}
std::int32_t arrayGrid::inInputMode(std::int32_t dispatch) {
  GRD_CALLUP_LONG("inInputMode", 1);
  return myIsInInputMode;
}

void arrayGrid::inInputModeSet(std::int32_t dispatch, std::int32_t on) {
  GRD_CALLUP_VOID("inInputModeSet", 2, on);
  if (on && !myIsInInputMode) {
    // The flag is set only after appendRow; with it already on, the empty row would go in above
    // the last data row instead of at the end.
    appendRow(kGrdVirtual, emptyRow(), 0);
    myIsInInputMode = 1;
  } else if (!on && myIsInInputMode) {
    // Cleared first because deleteRow ignores the last row while the flag is on. Anything typed in
    // that row is lost.
    myIsInInputMode = 0;
    deleteRow(kGrdVirtual, rowLimit(kGrdVirtual), 0);
  }
}

// ---- Editing and the mouse ----

void arrayGrid::finishCellEdit(std::int32_t dispatch, std::int32_t hideControl, Any param1) {
  GRD_CALLUP_VOID("finishCellEdit", 3, hideControl, param1);
  // Taken before the base method ends the edit, since they tell afterwards whether the edited cell
  // was in the input row.
  std::int32_t col = myEditCell ? myEditCell->col(kGrdVirtual) : 0;
  std::int32_t row = myEditCell ? myEditCell->row(kGrdVirtual) : 0;
  grdGrid::finishCellEdit(0, hideControl, param1);
  if (!myIsInInputMode || !myEditCell || row != rowLimit(kGrdVirtual) || col < 1 ||
      col > colLimit(kGrdVirtual))
    return;
  // Text in the input row makes it an ordinary row, so a new empty one is needed below; a cell
  // left empty adds nothing.
  if (Qel_StringCompare(Qel_AnyToString(dataGet(kGrdVirtual, col, row), 0), "") == 0)
    return;
  // Saved before addRow and applied again after it, so that the new row does not cost the user the
  // selection or current cell.
  cQelArray *regions = selectedRegions(kGrdVirtual);
  grdPoint *cur = curCell(kGrdVirtual);
  // Adds at the very end directly: in input mode appendRow would put the empty row above the one
  // just filled.
  addRow(kGrdVirtual, rowLimit(kGrdVirtual) + 1, emptyRow(), 1);
  for (std::int32_t i = 0; i < count(regions); ++i)
    selectRegion(kGrdVirtual, static_cast<grdRect *>(regions->getPointer(i)));
  if (cur)
    curCellSet(kGrdVirtual, cur->col(kGrdVirtual), cur->row(kGrdVirtual));
}

// A click on a cell or a row head selects the whole row.
void arrayGrid::doMouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doMouseDown", 3, point, keyMods);
  std::int32_t row =
      point ? myScrollPane->rowAtPoint(kGrdVirtual, static_cast<std::int32_t>(point->Y())) : -1;
  std::int32_t col =
      point ? myScrollPane->colAtPoint(kGrdVirtual, static_cast<std::int32_t>(point->X())) : -1;
  // Column 0 is accepted, so presses on a row head come here; a row of 0 or less goes to the base
  // method, as does a missing point. Any earlier selection is dropped, and keyMods play no part on
  // this path.
  if (row > 0 && col >= 0 && mySelectRowIfPossible) {
    grdGrid::unselectAll(kGrdVirtual);
    grdGrid::selectRows(kGrdVirtual, row, row);
    return;
  }
  // The override, if any, was offered the press above.
  grdGrid::doMouseDown(0, point, keyMods);
}

// ---- Registration ----

namespace {

using namespace dvreg;

arrayGrid *ArrayGrid_init(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                          std::int32_t visible, char *tag) {
  arrayGrid *g = Qel_NewForLanguage<arrayGrid>(parent, x, y, width, height);
  g->construct(visible, tag);
  return g;
}

using A = arrayGrid;
// Each parm describes the constructor or method above it, in the order of the C++ parameters
// without dispatch; a third argument is the default value. A changed parameter list has to be
// changed here too.
const cQelTypeReg kArrayGridTable[] = {
    beginClass("arrayGrid"),
    constructor("arrayGrid", entry(&ArrayGrid_init),
                "Grid viewer for data stored as an array of string arrays."),
    parm(kQelIDWindow, "parent"),
    parm(kDouble, "x"),
    parm(kDouble, "y"),
    parm(kDouble, "width"),
    parm(kDouble, "height"),
    parm(kBoolean, "visible", kLongZero),
    parm(kString, "tag", {kQelTypeString, ""}),
    field(arrayOf(kAny), "myDataArray", offsetOf(&arrayGrid::myDataArray)),
    field(kLong, "myNumCols", offsetOf(&arrayGrid::myNumCols)),
    field(kLong, "myNumRows", offsetOf(&arrayGrid::myNumRows)),
    field(kBoolean, "mySelectRowIfPossible", offsetOf(&arrayGrid::mySelectRowIfPossible)),
    field(kBoolean, "myAutoExpandColWidths", offsetOf(&arrayGrid::myAutoExpandColWidths)),
    field(kBoolean, "myIsInInputMode", offsetOf(&arrayGrid::myIsInInputMode)),
    virtualMethod(kVoid, "doMouseDown", thunk<&A::doMouseDown>(), nullptr),
    parm(kQelTypePoint, "point"),
    parm("cwKeyboardModifiers", "keyMods", kLongZero),
    virtualMethod(kAny, "subClassFetchData", thunk<&A::subClassFetchData>(),
                  "Return the data for a grid cell"),
    parm(kLong, "col"),
    parm(kLong, "row"),
    virtualMethod(kVoid, "subClassCellEdit", thunk<&A::subClassCellEdit>(), nullptr),
    parm(kLong, "col"),
    parm(kLong, "row"),
    parm(kAny, "data"),
    virtualMethod(kVoid, "colHeadSet", thunk<&A::colHeadSet>(), nullptr),
    parm(kLong, "col"),
    parm(kString, "value"),
    virtualMethod(kVoid, "colHeadsSet", thunk<&A::colHeadsSet>(), nullptr),
    parm(arrayOf(kString), "value"),
    virtualMethod(arrayOf(kString), "columnGet", thunk<&A::columnGet>(), nullptr),
    parm(kLong, "col"),
    parm(kBoolean, "includeNullRows", kLongZero),
    virtualMethod(arrayOf(kString), "rowGet", thunk<&A::rowGet>(), nullptr),
    parm(kLong, "row"),
    virtualMethod(kVoid, "addRow", thunk<&A::addRow>(), nullptr),
    parm(kLong, "rowPos"),
    parm(arrayOf(kString), "row"),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "appendRow", thunk<&A::appendRow>(), nullptr),
    parm(arrayOf(kString), "row"),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "addCol", thunk<&A::addCol>(), nullptr),
    parm(kLong, "colPos"),
    parm(arrayOf(kString), "col"),
    parm(kString, "colHeader", {kQelTypeString, ""}),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "appendCol", thunk<&A::appendCol>(), nullptr),
    parm(arrayOf(kString), "col"),
    parm(kString, "colHeader", {kQelTypeString, ""}),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "deleteRow", thunk<&A::deleteRow>(), nullptr),
    parm(kLong, "row"),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "deleteCol", thunk<&A::deleteCol>(), nullptr),
    parm(kLong, "col"),
    parm(kBoolean, "redraw", kLongZero),
    virtualMethod(kVoid, "deleteSelectedRows", thunk<&A::deleteSelectedRows>(), nullptr),
    virtualMethod(kVoid, "deleteSelectedCols", thunk<&A::deleteSelectedCols>(), nullptr),
    virtualMethod(kVoid, "dataArraySet", thunk<&A::dataArraySet>(), "Set all the data of the grid."),
    parm(arrayOf(kAny), "array"),
    virtualMethod(arrayOf(kAny), "dataArrayGet", thunk<&A::dataArrayGet>(),
                  "Gets the dataArray for the Grid as it appears in the grid viewer"),
    parm(kBoolean, "omitNullRowsAtEnd"),
    virtualMethod(kBoolean, "isRowNull", thunk<&A::isRowNull>(), nullptr),
    parm(kLong, "row"),
    virtualMethod(kBoolean, "selectRowIfPossible", thunk<&A::selectRowIfPossible>(), nullptr),
    virtualMethod(kVoid, "selectRowIfPossibleSet", thunk<&A::selectRowIfPossibleSet>(), nullptr),
    parm(kBoolean, "select"),
    virtualMethod(kBoolean, "autoExpandColWidths", thunk<&A::autoExpandColWidths>(), nullptr),
    virtualMethod(kVoid, "autoExpandColWidthsSet", thunk<&A::autoExpandColWidthsSet>(), nullptr),
    parm(kBoolean, "expand"),
    virtualMethod(kBoolean, "inInputMode", thunk<&A::inInputMode>(), nullptr),
    virtualMethod(kVoid, "inInputModeSet", thunk<&A::inInputModeSet>(), nullptr),
    parm(kBoolean, "inInputMode"),
    endClass("GRArrayGrid.h"),
    end(),
};

} // namespace

// The phases build on each other: 2 uses the id that 1 obtained and also the base class's
// gGrd_GridID, which must be set by then; any other phase registers the members. Until phase 1 the
// id is 0, so create has to wait for registration.
void Grd_ArrayGridRegister(int phase) {
  switch (phase) {
  case 1: gGrd_ArrayGridID = Qel_FindOrAddObjectType("arrayGrid", 1); break;
  case 2:
    Qel_MakeID("arrayGrid", gGrd_ArrayGridID, gGrd_GridID, sizeof(arrayGrid),
               "Grid viewer for data stored as an array of string arrays.", 0, "");
    break;
  default: Qel_TypeReg(kArrayGridTable); break;
  }
}
