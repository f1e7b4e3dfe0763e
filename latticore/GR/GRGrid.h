// grdGrid: a spreadsheet-like table window. It holds no cell data: values
// come from a subclass through the fetch hook, edits and sorting go back
// through hooks, and what happens to the grid is reported to the screen
// window that owns it (the callbacks 1000 to 1021 to its handleMessage).
// The grid keeps the geometry (scroll pane), the selection, the maps from
// display rows and columns to the subclass's data rows and columns, and
// the attributes of columns, cells and heads.
#ifndef LATTICORE_GR_GRGRID_H
#define LATTICORE_GR_GRGRID_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/controls.h"
#include "drovan/values.h"

// The types from here down to the scroll bar appear in this header only as pointers, so their
// names are enough. Any is passed by value and built in the inline bodies below, and cQelGroupBox
// is the base class, so those two need full definitions from the headers included above. A source
// file that looks inside a grdRect or a cQelArray must include its header itself.
class cQelArray;
class cQelDictionary;
class cQelRectangle;
class cQelPoint;
class cvmColor;
class grdCellAttr;
class grdColAttr;
class grdDrawingArea;
class grdFont;
class grdPoint;
class grdRect;
class grdScrollPane;
class grdSelections;
class xScrollBar;

// eGrdCallBackMsg.
enum : std::int32_t {
  // Only this first number is written out; the others follow by counting, up to
  // kGrdCBSelectedChanged at 1021. A new callback belongs at the end: one put in the middle would
  // move every number after it, and a screen window built with the old numbers would take one
  // event for another.
  kGrdCBFetchAttr = 1000,
  kGrdCBStartCellEdit,
  kGrdCBFinishCellEdit,
  kGrdCBColInsert,
  kGrdCBColDelete,
  kGrdCBRowInsert,
  kGrdCBRowDelete,
  kGrdCBDoubleClick,
  kGrdCBResizeCol,
  kGrdCBDragRow,
  kGrdCBDragCol,
  kGrdCBScrollHorz,
  kGrdCBScrollVert,
  kGrdCBResizeHScroll,
  kGrdCBResizeVScroll,
  kGrdCBResizeSelection,
  kGrdCBHandleEditCellChange,
  kGrdCBPrevEditableCell,
  kGrdCBNextEditableCell,
  kGrdCBMouseDown,
  kGrdCBMouseUp,
  kGrdCBSelectedChanged,
};

// eGrdColorType.
enum : std::int32_t {
  // Up to the row heads the colours come in pairs, background on the even number and foreground on
  // the next odd one, as kSelectBackColor 6 and kSelectForeColor 7. The two line colours that
  // follow, 12 and 13, stand alone, so "fore is back plus one" holds only below 12.
  kGridBackColor = 0,
  kGridForeColor,
  kEditBackColor,
  kEditForeColor,
  kModifiedBackColor,
  kModifiedForeColor,
  kSelectBackColor,
  kSelectForeColor,
  kColHeadBackColor,
  kColHeadForeColor,
  kRowHeadBackColor,
  kRowHeadForeColor,
  kHorzLineColor,
  kVertLineColor,
  // Not a colour but the count of them, 14, and so the first value past the valid range. It must
  // stay last, so that a colour added before it raises the count.
  kGridColorLast,
};
// eGrdLineStyle.
enum : std::int32_t { kHideLines = 0, kShowLines = 1 };
// eGrdScrollDir.
enum : std::int32_t { kScrollUp = 0, kScrollDown, kScrollRight, kScrollLeft };
// eGrdEditType (bits).
enum : std::int32_t {
  // The enumerators are unscoped and int32 based, so they can be or'ed and passed to an int32
  // parameter without a cast. For example, kCfgEditData | kCfgColResize is 32 + 4 = 36. Zero
  // allows nothing and cannot be tested with a bitwise and, only by comparison.
  kCfgNoEdits = 0,
  kCfgColInsert = 1,
  kCfgColDelete = 2,
  kCfgColResize = 4,
  kCfgColMove = 8,
  kCfgColHide = 16,
  kCfgEditData = 32,
  kCfgRowResize = 64,
  kCfgRowMove = 128,
  kCfgRowHide = 256,
  kCfgCellFmt = 512,
  // Twenty set bits, more than the ten named above, whose sum is 1023. A mask built by or'ing
  // every named bit therefore does not equal kCfgAllEdits: test the single bits instead of
  // comparing the whole value.
  kCfgAllEdits = 0xFFFFF,
};
// eGrdColType.
enum : std::int32_t { kColUnbound = 0, kColBound, kColCalculated };
// eGrdAttrType (bits).
enum : std::int32_t {
  // Each value is one bit, so several changed attributes fit in one integer: column head and
  // default row height together give 1 + 16 = 17. A further attribute would have to take 32, not
  // 17.
  kGrdAttrColHead = 1,
  kGrdAttrRowHead = 2,
  kGrdAttrVertLineStyle = 4,
  kGrdAttrHorzLineStyle = 8,
  kGrdAttrDefRowHeight = 16,
};
// eGrdCursorMode.
enum : std::int32_t {
  // Unlike the masks around it this is a plain choice: the values run from 0 to 8, one applies at
  // a time, and they must not be or'ed. Zero is also what myCurrentMode starts with, so a new grid
  // has no mouse action under way.
  kGrdNone = 0,
  kGrdDragColumn,
  kGrdDragRow,
  kGrdResizeColumn,
  kGrdResizeRow,
  kGrdSelectCells,
  kGrdSelectCols,
  kGrdSelectRows,
  kGrdEditCell,
};
// eGrdPrintMarginType.
enum : std::int32_t { kLeftMargin = 0, kRightMargin, kTopMargin, kBottomMargin };
// eGrdSortOrder.
enum : std::int32_t { kSortNone = 0, kSortAscending, kSortDescending };
// eGrdSelectAllowedType (masks).
enum : std::int32_t {
  kGrdSelectAllowedCell = 1,
  // Each "Mult" mask contains the single one: 3 is 1 | 2, 12 is 4 | 8 and 48 is 16 | 32. A test
  // for several cells must compare (mask & 3) == 3, because a mask that allows one cell only
  // already gives a non-zero result. Clearing 3 likewise takes away single selection too; clearing
  // just 2 keeps it.
  kGrdSelectAllowedMultCells = 3,
  kGrdSelectAllowedCol = 4,
  kGrdSelectAllowedMultCols = 12,
  kGrdSelectAllowedRow = 16,
  kGrdSelectAllowedMultRows = 48,
  kGrdSelectAllowedAll = 63,
};

// One value shared by all grids, only declared here; a single source file has to define it. It is
// 16 bits wide, unlike the int32 values used through the rest of the class.
extern int16_t gGrd_GridID;

// Most methods take dispatch first; the grid's own calls pass kGrdVirtual there to go through the
// virtual slot. The methods marked native only have no such argument. As dispatch, columns and
// rows are all int32, the compiler will not notice a flag left out or added when the argument
// count still fits, so check each call against the declaration. Pointer members begin as null
// through their initialisers, before the constructor body runs.
class grdGrid : public cQelGroupBox {
public:
  // Position and size in the parent's user units; maxCols or maxRows
  // below 1 give no columns or rows, 0 itself is refused.
  grdGrid(cQelWindow *parent, double x, double y, double width, double height, std::int32_t maxCols,
          std::int32_t maxRows, std::int32_t hasBorder, std::int32_t visible, char *tag);
  // Takes the constructor's arguments in the same order, so a change to one parameter list has to
  // be made in the other as well.
  static grdGrid *create(cQelWindow *parent, double x, double y, double width, double height,
                         std::int32_t maxCols, std::int32_t maxRows, std::int32_t hasBorder,
                         std::int32_t visible, char *tag);

  // ---- Subclass hooks (base bodies report "unimplemented") ----
  virtual Any subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  // While the grdGrid constructor is running, a call to a hook reaches the base body and not the
  // subclass's override, as the subclass part does not exist yet. Nothing that needs real heads or
  // data can be fetched before construction is over.
  virtual char *subClassFetchColHead(std::int32_t dispatch, std::int32_t col);
  virtual char *subClassFetchRowHead(std::int32_t dispatch, std::int32_t row);
  // The grid owns no data it could reorder, so it can only pass on the wanted order. The subclass
  // does the ordering, and later fetches have to answer in the new order.
  virtual void subClassSort(std::int32_t dispatch, cQelArray *sortOrder);
  virtual void subClassCellEdit(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data);
  // Tells the grid whether currRow is already the true end of the data. The grid cannot find this
  // out alone, since it holds no rows, and a scroll bar with a soft maximum needs the answer to
  // know whether it may still grow.
  virtual std::int32_t subClassIsAtHardMax(std::int32_t dispatch, std::int32_t currRow);

  // ---- Data and callbacks ----
  virtual Any dataGet(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  // Takes the value as an Any, while dataSetFromString takes text, the form in which an editor or
  // a pasted field delivers it. An override of one does not by itself change the other.
  virtual void dataSet(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data);
  virtual char *dataGetAsString(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual void dataSetFromString(std::int32_t dispatch, std::int32_t col, std::int32_t row, char *text);
  virtual void handleCallBack(std::int32_t dispatch, std::int32_t message, std::int32_t param1, Any param2);

  // ---- Row and column maps, sorting ----
  virtual std::int32_t rowMap(std::int32_t dispatch, std::int32_t row);
  // Display and data positions are the same only until something is moved, inserted or deleted.
  // Code that keeps a position across such a change must be clear about which of the two it holds:
  // a display column may show other data afterwards.
  virtual std::int32_t colMap(std::int32_t dispatch, std::int32_t col);
  virtual void rowMapReset(std::int32_t dispatch);
  virtual void colMapReset(std::int32_t dispatch);
  // startRow is a display position but rowMapStart is a data row. With rowMapStart 10 and numRows
  // 2, the new rows show data rows 10 and 11. Swapping the two arguments compiles and gives a
  // wrong map.
  virtual void rowInsert(std::int32_t dispatch, std::int32_t startRow, std::int32_t rowMapStart,
                         std::int32_t numRows);
  virtual void rowDelete(std::int32_t dispatch, std::int32_t startRow, std::int32_t numRows);
  // Same argument pattern as rowInsert: a display column, then the first data column the new ones
  // are mapped to, then the count.
  virtual void colInsert(std::int32_t dispatch, std::int32_t startCol, std::int32_t colMapStart,
                         std::int32_t numCols);
  virtual void colDelete(std::int32_t dispatch, std::int32_t startCol, std::int32_t numCols);
  virtual void dragRow(std::int32_t dispatch, std::int32_t oldRow, std::int32_t newRow);
  virtual void dragCol(std::int32_t dispatch, std::int32_t oldCol, std::int32_t newCol);
  virtual cQelArray *sortOrderGet(std::int32_t dispatch, std::int32_t useLabels);
  // byLabel says whether the array identifies columns by label or by name. An order read with
  // sortOrderGet has to be set again with the matching flag, or its entries are looked up among
  // the wrong strings.
  virtual void sortOrderSet(std::int32_t dispatch, cQelArray *sortOrder, std::int32_t byLabel);
  virtual std::int32_t sortedColPos(std::int32_t dispatch, char *name);
  // pos is a place in the sort order, as sortedColPos returns it, and not a column number. After a
  // removal the later entries move up, so look a position up again before removing the next one.
  virtual void sortedColRemove(std::int32_t dispatch, std::int32_t pos);
  virtual cQelArray *nonSortedGet(std::int32_t dispatch, std::int32_t useLabels);
  virtual void sort(std::int32_t dispatch);
  // One method converts both ways, and forwardOrReverse picks the direction; with the reverse one,
  // the array called names holds labels.
  virtual cQelArray *namesToLabels(std::int32_t dispatch, cQelArray *names, std::int32_t forwardOrReverse);
  virtual std::int32_t findColByName(std::int32_t dispatch, char *name);
  virtual std::int32_t findColByLabel(std::int32_t dispatch, char *label);
  virtual cQelArray *labelsGet(std::int32_t dispatch);
  virtual cQelArray *visibleColsByLabel(std::int32_t dispatch, std::int32_t visible);
  virtual void visibleColsByLabelSet(std::int32_t dispatch, cQelArray *names, std::int32_t visible);

  // ---- Limits and scrolling ----
  virtual std::int32_t colLimit(std::int32_t dispatch);
  virtual void colLimitSet(std::int32_t dispatch, std::int32_t maxCols);
  virtual std::int32_t rowLimit(std::int32_t dispatch);
  virtual void rowLimitSet(std::int32_t dispatch, std::int32_t maxRows);
  virtual std::int32_t horzScrollType(std::int32_t dispatch);
  virtual void horzScrollTypeSet(std::int32_t dispatch, std::int32_t scrollType);
  virtual std::int32_t vertScrollType(std::int32_t dispatch);
  virtual void vertScrollTypeSet(std::int32_t dispatch, std::int32_t scrollType);
  virtual void checkScrollConfig(std::int32_t dispatch);
  virtual std::int32_t horzScrollSoftMax(std::int32_t dispatch);
  virtual void horzScrollSoftMaxSet(std::int32_t dispatch, std::int32_t softMax, std::int32_t colLimit);
  virtual std::int32_t vertScrollSoftMax(std::int32_t dispatch);
  // Sets two different ends at once: softMax is how far the bar reaches for now, rowLimit how many
  // rows the grid may have. The soft end may be moved as the user scrolls, which is the work of
  // handleSoftMax.
  virtual void vertScrollSoftMaxSet(std::int32_t dispatch, std::int32_t softMax, std::int32_t rowLimit);
  virtual void resizeHScroll(std::int32_t dispatch);
  virtual void resizeVScroll(std::int32_t dispatch);
  virtual std::int32_t horzScrollValue(std::int32_t dispatch);
  virtual std::int32_t vertScrollValue(std::int32_t dispatch);
  virtual void horzScrollMaxSet(std::int32_t dispatch, std::int32_t newValue);
  virtual void vertScrollMaxSet(std::int32_t dispatch, std::int32_t newValue);
  virtual void scrollLeftOrRight(std::int32_t dispatch, std::int32_t value);
  virtual void scrollUpOrDown(std::int32_t dispatch, std::int32_t value);
  // Go-to dialog (GRGoToDlg.cpp): asks for a column label and a row, then
  // scrolls there; an empty column or row -1 starts from the first shown.
  virtual void scrollToDlg(std::int32_t dispatch, char *defaultCol, std::int32_t defaultRow);
  virtual void scrollTo(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual void scrollToRow(std::int32_t dispatch, std::int32_t row);
  virtual void scrollToCol(std::int32_t dispatch, std::int32_t col);
  virtual void rowHeadWidthAutoAdjust(std::int32_t dispatch, std::int32_t bottomRowHeadSize);
  virtual std::int32_t firstRowDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastRowDisplayed(std::int32_t dispatch);
  // Differs from lastRowDisplayed when the bottom row is cut off. With 100 pixels for the cells
  // and rows of 30, starting at row 1, row 4 shows only 10 pixels: the last row displayed is 4,
  // the last fully displayed is 3. Use this one to decide whether a row must be scrolled into
  // view.
  virtual std::int32_t lastRowFullyDisplayed(std::int32_t dispatch);
  virtual std::int32_t firstColDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastColDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastColFullyDisplayed(std::int32_t dispatch);
  virtual std::int32_t isColDisplayed(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowDisplayed(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t isCellDisplayed(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isColFullyDisplayed(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowFullyDisplayed(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t isCellFullyDisplayed(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t gridWidth(std::int32_t dispatch);
  virtual std::int32_t gridHeight(std::int32_t dispatch);
  virtual std::int32_t maxNumViewableRows(std::int32_t dispatch);
  virtual void updateDynamicColumns(std::int32_t dispatch, std::int32_t resizeTo);
  virtual void updateColRowResizes(std::int32_t dispatch, std::int32_t horzResize, std::int32_t vertResize);
  virtual void allowAutoResizeSet(std::int32_t dispatch, std::int32_t allow);
  virtual std::int32_t allowAutoResize(std::int32_t dispatch);
  virtual void autoUpdateSet(std::int32_t dispatch, std::int32_t autoUpdate);
  virtual cQelRectangle *frameRatio(std::int32_t dispatch);
  virtual void frameRatioSet(std::int32_t dispatch, cQelRectangle *ratio);
  virtual void resize(std::int32_t dispatch);
  virtual void resizeTo(std::int32_t dispatch, cQelRectangle *rect);
  // Native only: the soft maximum of the vertical bar meets the data.
  virtual void handleSoftMax(std::int32_t currRow, cQelArray *counts);

  // ---- Selection and traversal ----
  virtual grdSelections *selectionsGet(std::int32_t dispatch);
  virtual cQelArray *selectedRows(std::int32_t dispatch);
  virtual cQelArray *selectedCols(std::int32_t dispatch);
  virtual cQelArray *selectedRegions(std::int32_t dispatch);
  virtual grdPoint *curCell(std::int32_t dispatch);
  virtual void curCellSet(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual void selectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow);
  virtual void selectCols(std::int32_t dispatch, std::int32_t beginCol, std::int32_t endCol);
  virtual void selectRegion(std::int32_t dispatch, grdRect *region);
  virtual void unselectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow);
  virtual void unselectCols(std::int32_t dispatch, std::int32_t beginCol, std::int32_t endCol);
  virtual void unselectRegion(std::int32_t dispatch, grdRect *region);
  virtual void unselectAll(std::int32_t dispatch);
  virtual std::int32_t isColSelected(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowSelected(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t isCellSelected(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual grdPoint *nextEditableCell(std::int32_t dispatch);
  virtual grdPoint *prevEditableCell(std::int32_t dispatch);

  // ---- Clipboard (GRGridClip.cpp) ----
  // Cells joined by rowSeparator, lines ended by colSeparator; a field
  // holding a separator, a line end, a tab or the quote is quoted.
  virtual char *copyToString(std::int32_t dispatch, std::int32_t eraseCells, std::int32_t rowSeparator,
                             std::int32_t colSeparator);
  // To read back text from copyToString, pass the same two separators in the same order. Despite
  // the names, rowSeparator stands between cells of one row and colSeparator ends the row: with
  // comma and semicolon, the rows a b and c d become a,b;c,d; with a semicolon at the very end
  // too.
  virtual void pasteString(std::int32_t dispatch, char *str, std::int32_t rowSeparator,
                           std::int32_t colSeparator);
  virtual void copy(std::int32_t dispatch);
  virtual void cut(std::int32_t dispatch);
  virtual void paste(std::int32_t dispatch);
  virtual grdRect *convertGrdRectToCells(std::int32_t dispatch, grdRect *rect);

  // ---- Attributes (GRGridAttrs.cpp) ----
  virtual char *tag(std::int32_t dispatch);
  virtual void tagSet(std::int32_t dispatch, char *tag);
  virtual std::int32_t tabTraverse(std::int32_t dispatch);
  virtual void tabTraverseSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t tabEditableCellsOnly(std::int32_t dispatch);
  virtual void tabEditableCellsOnlySet(std::int32_t dispatch, std::int32_t editableOnly);
  virtual std::int32_t allowedEdits(std::int32_t dispatch);
  virtual void allowedEditsSet(std::int32_t dispatch, std::int32_t allowedEdits);
  virtual std::int32_t isEditTypeAllowed(std::int32_t dispatch, std::int32_t editType);
  // Changes the bits given in edit and leaves the others, where allowedEditsSet replaces the whole
  // mask.
  virtual void allowedEditTypeSet(std::int32_t dispatch, std::int32_t edit, std::int32_t setter);
  virtual void selectionAllowedSet(std::int32_t dispatch, std::int32_t option, std::int32_t enable);
  virtual std::int32_t selectionAllowed(std::int32_t dispatch, std::int32_t option);
  virtual cvmColor *gridColor(std::int32_t dispatch, std::int32_t colorType);
  // colorType is one of the values 0 to 13; kGridColorLast is the count and no valid argument.
  virtual void gridColorSet(std::int32_t dispatch, std::int32_t colorType, cvmColor *color);
  virtual std::int32_t horzLineStyle(std::int32_t dispatch);
  virtual void horzLineStyleSet(std::int32_t dispatch, std::int32_t lineStyle);
  virtual std::int32_t vertLineStyle(std::int32_t dispatch);
  virtual void vertLineStyleSet(std::int32_t dispatch, std::int32_t lineStyle);
  virtual grdFont *defaultCellFont(std::int32_t dispatch);
  virtual void defaultCellFontSet(std::int32_t dispatch, grdFont *cellFont);
  virtual grdFont *defaultHeadFont(std::int32_t dispatch);
  virtual void defaultHeadFontSet(std::int32_t dispatch, grdFont *headFont);
  virtual grdCellAttr *colHeadCellAttr(std::int32_t dispatch);
  virtual void colHeadCellAttrSet(std::int32_t dispatch, grdCellAttr *attr);
  virtual grdCellAttr *rowHeadCellAttr(std::int32_t dispatch);
  virtual void rowHeadCellAttrSet(std::int32_t dispatch, grdCellAttr *attr);
  virtual grdFont *fontGet(std::int32_t dispatch);
  virtual std::int32_t cClassTypeToDataType(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t defaultColWidth(std::int32_t dispatch);
  virtual void defaultColWidthSet(std::int32_t dispatch, std::int32_t width, std::int32_t computeScrolling);
  virtual std::int32_t defaultRowHeight(std::int32_t dispatch);
  virtual void defaultRowHeightSet(std::int32_t dispatch, std::int32_t height);
  virtual double defaultRowHeightChars(std::int32_t dispatch);
  virtual void defaultRowHeightCharsSet(std::int32_t dispatch, double height);
  virtual void resizeRowHeightsToComboBoxHeight(std::int32_t dispatch);
  virtual std::int32_t rowHeight(std::int32_t dispatch, std::int32_t row);
  virtual void rowHeightSet(std::int32_t dispatch, std::int32_t row, std::int32_t height);
  virtual std::int32_t colHeadHeight(std::int32_t dispatch);
  virtual void colHeadHeightSet(std::int32_t dispatch, std::int32_t height);
  virtual std::int32_t rowHeadWidth(std::int32_t dispatch);
  virtual void rowHeadWidthSet(std::int32_t dispatch, std::int32_t width);
  virtual double rowHeadWidthChars(std::int32_t dispatch);
  virtual void rowHeadWidthCharsSet(std::int32_t dispatch, double width);
  virtual std::int32_t colHeadType(std::int32_t dispatch);
  virtual void colHeadTypeSet(std::int32_t dispatch, std::int32_t headType);
  virtual std::int32_t rowHeadType(std::int32_t dispatch);
  virtual void rowHeadTypeSet(std::int32_t dispatch, std::int32_t headType);
  virtual std::int32_t colWidth(std::int32_t dispatch, std::int32_t col);
  virtual void colWidthSet(std::int32_t dispatch, std::int32_t col, std::int32_t width,
                           std::int32_t computeScrolling);
  virtual double colWidthChars(std::int32_t dispatch, std::int32_t col);
  // The same column width as colWidthSet, measured in characters instead of pixels. It is a double
  // because part of a character is a sensible width, such as 7.5, while the pixel width is a whole
  // number.
  virtual void colWidthCharsSet(std::int32_t dispatch, std::int32_t col, double width,
                                std::int32_t computeScrolling);
  virtual double colDynamicWidth(std::int32_t dispatch, std::int32_t col);
  // A dynamic width is a share, given in percent, so its pixel width follows the size of the grid.
  // A resize must therefore work such columns out again, which is what updateDynamicColumns is
  // for; columns with a fixed width keep theirs.
  virtual void colDynamicWidthSet(std::int32_t dispatch, std::int32_t col, double percent,
                                  std::int32_t computeScrolling);
  virtual std::int32_t colHasDynamicWidth(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t hasDynamicCols(std::int32_t dispatch);
  virtual std::int32_t colVisible(std::int32_t dispatch, std::int32_t col);
  virtual void colVisibleSet(std::int32_t dispatch, std::int32_t col, std::int32_t visible,
                             std::int32_t draw);
  virtual void colConfigure(std::int32_t dispatch, std::int32_t col, double width, std::int32_t type,
                            char *name, char *label);
  virtual char *colName(std::int32_t dispatch, std::int32_t col);
  virtual void colNameSet(std::int32_t dispatch, std::int32_t col, char *name);
  virtual char *colLabel(std::int32_t dispatch, std::int32_t col);
  virtual void colLabelSet(std::int32_t dispatch, std::int32_t col, char *label);
  virtual void colDataTypeSet(std::int32_t dispatch, std::int32_t col, std::int32_t type);
  virtual cQelArray *colAttrsGet(std::int32_t dispatch);
  virtual grdColAttr *colAttrGet(std::int32_t dispatch, std::int32_t col);
  virtual grdColAttr *defaultColAttr(std::int32_t dispatch);
  virtual grdCellAttr *defCellAttrGet(std::int32_t dispatch);
  // Format dialog (GRCellFmtDlg.cpp): the cell format dialog, run modally
  // on the selection, or on the column or row heads.
  virtual void formatSelectedCells(std::int32_t dispatch);
  virtual void formatColHeaders(std::int32_t dispatch);
  virtual void formatRowHeaders(std::int32_t dispatch);
  virtual grdCellAttr *colCellAttrGet(std::int32_t dispatch, std::int32_t col);
  virtual void colCellAttrDelete(std::int32_t dispatch, std::int32_t col);
  // The last two arguments settle what happens when the cell has no attribute of its own: fall
  // back to a default one, or make one for this cell. Take care with the fallback when writing, as
  // a default is shared and a change to it shows in other cells as well.
  virtual grdCellAttr *cellAttrGet(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                   std::int32_t defaultIfNone, std::int32_t createIfNone);
  virtual void cellAttrDelete(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  // Row comes before column here, the reverse of cellAttrGet and cellAttrDelete. Both are int32,
  // so a call in the usual order compiles and colours the mirrored cell: 2, 5 means row 2, column
  // 5.
  virtual void cellColorSet(std::int32_t dispatch, std::int32_t colorType, std::int32_t row, std::int32_t col,
                            cvmColor *color);
  virtual std::int32_t recordingChanges(std::int32_t dispatch);
  virtual void recordingChangesSet(std::int32_t dispatch, std::int32_t record);
  // attr is one of the kGrdAttr bits. Recording starts switched off, so code that wants to know
  // later what the user changed has to call recordingChangesSet first.
  virtual void recordChangedAttr(std::int32_t dispatch, std::int32_t attr);
  virtual std::int32_t hasUserChangedAttr(std::int32_t dispatch, std::int32_t attr);

  // ---- Native only ----
  static char *numberToAlphaString(std::int32_t n);
  // Static, like numberToAlphaString: it works from its arguments alone and can be called without
  // a grid.
  static cQelRectangle *rectTruncate(cQelRectangle *rect1, cQelRectangle *rect2);
  virtual cQelRectangle *grdRectToCWRect(grdRect *rect);
  // finishCellEdit through the virtual slot, with no modifiers.
  void finishCellEdit(std::int32_t hide) { finishCellEdit(kGrdVirtual, hide, Any(0)); }

  // ---- Drawing (GRGridDraw.cpp) ----
  // region NIL: the whole drawing area, erased first.
  virtual void draw(std::int32_t dispatch, cQelRectangle *region = nullptr);
  virtual void drawLeftOverWidth(std::int32_t dispatch, double lastX);
  virtual void drawLeftOverHeight(std::int32_t dispatch, double lastY);
  virtual void drawRowColHead(std::int32_t dispatch, cQelRectangle *drawRect, grdDrawingArea *drawArea);
  // The drawing area is passed in, so the same code can paint the window or a printed page. The
  // offsets shift the output, and mustBeVisible tells whether columns scrolled out of view are to
  // be left out, a question that makes no sense on paper.
  virtual void drawColHeads(std::int32_t dispatch, cQelRectangle *drawRect, std::int32_t firstDrawCol,
                            std::int32_t lastDrawCol, grdDrawingArea *drawArea, double widthOffset,
                            double heightOffset, std::int32_t mustBeVisible);
  virtual void drawRowHeads(std::int32_t dispatch, cQelRectangle *drawRect, std::int32_t firstDrawRow,
                            std::int32_t lastDrawRow, grdDrawingArea *drawArea, double widthOffset,
                            double heightOffset, std::int32_t mustBeVisible);
  virtual void drawCells(std::int32_t dispatch, cQelRectangle *drawRect);
  // The value arrives with the call, so the cell can be painted without another fetch; col and row
  // are still needed for whatever depends on the position, such as attributes and selection.
  virtual void drawOneCell(std::int32_t dispatch, grdDrawingArea *drawArea, cQelRectangle *cellRect,
                           Any cellData, std::int32_t col, std::int32_t row);
  // numCols columns and numRows rows from (col, row); registered with the
  // names height and width, in that order.
  virtual void drawCellRegion(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t numCols,
                              std::int32_t numRows, grdDrawingArea *drawArea = nullptr,
                              std::int32_t mustBeVisible = 1, double widthOffset = 0,
                              double heightOffset = 0);
  // Takes a start and a count, not two ends: startRow 5 with numRows 3 means rows 5, 6 and 7. The
  // selection methods take begin and end instead, so the same range there is 5, 7.
  virtual void drawRows(std::int32_t dispatch, std::int32_t startRow, std::int32_t numRows);
  virtual void drawCols(std::int32_t dispatch, std::int32_t startCol, std::int32_t numCols);
  virtual void drawCellBlock(std::int32_t dispatch, std::int32_t col, std::int32_t row, std::int32_t width,
                             std::int32_t height);
  virtual void drawGrdRect(std::int32_t dispatch, grdRect *rect);
  virtual void drawSelected(std::int32_t dispatch);
  virtual void drawMarkedCells(std::int32_t dispatch);

  // ---- Messages of the grid's children (GRGridMessage.cpp) ----
  // Non-zero when the grid consumed the event.
  virtual std::int32_t handleMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                     std::int32_t param1, Any param2);
  // Like the other handlers of this group it takes the same arguments as handleMessage and gives
  // the same kind of answer. An override has to pass that answer on, since a wrong zero lets an
  // event that was already handled be handled again.
  virtual std::int32_t handleScrollMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                           std::int32_t param1, Any param2);
  virtual std::int32_t handleKeyDownMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                            std::int32_t param1, Any param2);
  virtual std::int32_t handleDrawAreaMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                             std::int32_t param1, Any param2);
  virtual std::int32_t handleEditControllerMessage(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                                   std::int32_t param1, Any param2);
  virtual void handleBitmapControlChange(std::int32_t dispatch, std::int32_t nextOrPrev);
  // ---- In-place editing (GRGridEdit.cpp) ----
  virtual void startEditCell(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual void editSelectedCell(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  // Stores the editor's text in the edited cell; safe on every path that
  // leaves the editor, and a no-op when no edit is pending.
  virtual void finishCellEdit(std::int32_t dispatch, std::int32_t hideControl, Any param1);
  virtual std::int32_t handleEditCellChangeMessage(std::int32_t dispatch, std::int32_t param1, Any param2);
  // The grid's own calls, through the virtual slot.
  void startEditCell(std::int32_t col, std::int32_t row) { startEditCell(kGrdVirtual, col, row); }
  // A subclass that overrides the three-argument form hides this short one, as C++ looks names up
  // class by class. It then needs a using declaration, or has to pass kGrdVirtual itself. The same
  // holds for startEditCell and finishCellEdit.
  void editSelectedCell(std::int32_t col, std::int32_t row) { editSelectedCell(kGrdVirtual, col, row); }
  // Returns nothing, although the form it calls does: the result is dropped here. A caller that
  // must know whether the key was consumed has to use the three-argument form.
  void handleEditCellChangeMessage(std::int32_t key, Any modifiers) {
    handleEditCellChangeMessage(kGrdVirtual, key, modifiers);
  }

  // ---- Resizing and moving columns and rows by mouse (GRGridResize.cpp) ----
  // A press within the sensitive zone of a head boundary runs the resize
  // drag; 1 when it did. currCol (currRow) -1: the one under the point.
  virtual std::int32_t handleColumnResize(std::int32_t dispatch, cQelPoint *point, std::int32_t currCol,
                                          std::int32_t leeway, std::int32_t keyMods);
  // The drag is run inside this call, so when it returns 1 the button press is already dealt with,
  // and the caller must not go on to select the row as well.
  virtual std::int32_t handleRowResize(std::int32_t dispatch, cQelPoint *point, std::int32_t currRow,
                                       std::int32_t leeway, std::int32_t keyMods);
  // Native only, no flag. The drag loops of a resize.
  virtual void columnResizeDrag(std::int32_t col);
  // Stays in its own loop until the drag is over, unlike the row move below, which is spread over
  // separate mouse events and has to keep its state in fields between them.
  virtual void rowResizeDrag(std::int32_t row);
  // A move: begin at the press, show at each motion, end at the release.
  virtual void dragColumnBegin(cQelPoint *point, std::int32_t col);
  // Relies on what dragColumnBegin stored at the press, so it must not be called without it.
  // dragColumnEnd closes the sequence; leaving it out would leave the grid in the middle of a
  // move.
  virtual void dragColumnShow(cQelPoint *point);
  virtual void dragColumnEnd(cQelPoint *point);
  virtual void dragRowBegin(cQelPoint *point, std::int32_t row);
  virtual void dragRowShow(cQelPoint *point);
  virtual void dragRowEnd(cQelPoint *point);
  // The drop line lies after col (row); 0 is before the first.
  virtual void columnLineSet(std::int32_t col);
  // Row 0 is valid here, unlike in most row arguments, because the line lies between rows. In a
  // grid of 5 rows the possible places are 0 to 5, six in all.
  virtual void rowLineSet(std::int32_t row);
  virtual grdRect *selectedLine();
  // col or row -1 (both -1: no line).
  virtual void selectedLineSet(std::int32_t col, std::int32_t row);
  // width -1: the window's current line width.
  virtual void drawSelectedLine(std::int32_t col, std::int32_t row, std::int32_t width);

  // ---- Printing (GRGridPrint.cpp) ----
  // Prints rows myRowBegin to myRowEnd of attr, all columns, with a
  // progress box on parent when given. Lengths are in the grid's pixels;
  // the page tables hold the last column (row) of each page.
  // (The tables come from <vector>, which the window headers bring.)
  virtual void printGrid(std::int32_t dispatch, cQelWindow *parent, class grdPrintAttr *attr);
  virtual void printingSetup(cQelWindow *printer, class grdPrintAttr *attr);
  virtual void printerRescale(double ratio, cQelWindow *printer, class grdPrintAttr *attr);
  // The page breaks are handed back through table. With entries 4, 9 and 12 the first page holds
  // columns 1 to 4, the second 5 to 9 and the third 10 to 12, so a page starts one past the entry
  // before it.
  virtual double setUpPrintEndCols(class grdPrintAttr *attr, std::vector<std::int32_t> &table);
  virtual double setUpPrintEndRows(class grdPrintAttr *attr, std::vector<std::int32_t> &table);
  // Works on the scale, so page tables made before it no longer fit the widths and have to be
  // built afterwards.
  virtual void fitIntoXPages(class grdPrintAttr *attr, cQelWindow *printer);
  virtual void fitIntoYPages(class grdPrintAttr *attr, cQelWindow *printer);
  // False when the user cancelled or nothing could be printed.
  virtual bool print(class grdPrintAttr *attr, grdDrawingArea *area, std::vector<std::int32_t> &cols,
                     std::vector<std::int32_t> &rows, cQelWindow *parent);
  // Takes the same page tables as print and, like it, returns a bool that the caller has to check:
  // a false result means the job did not run to its end.
  virtual bool printMultColRows(class grdPrintAttr *attr, grdDrawingArea *area,
                                std::vector<std::int32_t> &cols, std::vector<std::int32_t> &rows,
                                cQelWindow *parent);

  // Mouse selection (GRGridMouse.cpp): points in pixels of the drawing
  // area, keyMods the cwKeyboardModifiers compared exactly (Shift 1, Ctrl 2).
  virtual void doMouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods);
  // Means something only between a press and its release, since the action it continues was chosen
  // by doMouseDown. With no press before it, there is no anchor to extend a selection from.
  virtual void doMouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods);
  virtual void doMouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods);
  virtual void doDoubleClick(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods);
  virtual void mouseDownColSelect(std::int32_t dispatch, std::int32_t col, cQelPoint *point,
                                  std::int32_t keyMods);
  virtual void mouseDownRowSelect(std::int32_t dispatch, std::int32_t row, cQelPoint *point,
                                  std::int32_t keyMods);
  // As the modifiers are compared exactly, Shift and Ctrl held together give 3 and match neither 1
  // nor 2. A combined action needs a case of its own.
  virtual void mouseDownCellSelect(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                   std::int32_t keyMods);
  virtual void doResizeSelection(std::int32_t dispatch, std::int32_t newCol, std::int32_t newRow);
  // Native only: the bookkeeping of every press, the auto-scroll zones,
  // and one step of auto-scroll (1 when it scrolled).
  virtual void mouseDownAnySelect(std::int32_t col, std::int32_t row);
  // Has to run before scrollIfNecessary can judge a point, and again after the grid changes size:
  // the four boundary fields start at zero and otherwise keep the old edges.
  virtual void boundaryPixelsSet();
  // Makes one step only, so holding the mouse still in a zone scrolls on only if this is called
  // again; the return value tells the caller whether there is something new to select or draw.
  virtual std::int32_t scrollIfNecessary(std::int32_t mode, cQelPoint *point);
  // Set by a double click: the release that ends it primes no edit.
  std::int32_t myDoubleClickRelease = 0;

  // ---- Fields, in the order of the class ----
  grdDrawingArea *myDrawArea = nullptr;
  xScrollBar *myHScroll = nullptr;
  xScrollBar *myVScroll = nullptr;
  cQelWindow *myCallBackWindow = nullptr;
  char *myTag = nullptr;
  cQelRectangle *myFrameRatio = nullptr;
  grdScrollPane *myScrollPane = nullptr;
  cQelArray *myGridColors = nullptr;
  std::int32_t myAllowAutoResize = 0;
  // Starts at -1, below any real row number, so the first row recorded is higher than it.
  std::int32_t myHighestRowNum = -1;
  grdPoint *myEditCell = nullptr;
  // Belongs to the cell in myEditCell; the two describe one edit and have to be set and cleared
  // together.
  char *myEditCellData = nullptr;
  cQelDictionary *myModified = nullptr;
  grdSelections *mySelected = nullptr;
  // Holds entries only for rows whose data row is not their own number. An empty or null index
  // therefore means an unchanged order and costs nothing for a long table.
  cQelDictionary *myRowIndex = nullptr;
  std::int32_t myHorzLineStyle = 1;
  std::int32_t myVertLineStyle = 1;
  grdFont *myDefHeadFont = nullptr;
  // Zero is kCfgNoEdits, and zero in the next field allows no kind of selection. Until something
  // is set, a grid is read-only and cannot be selected in.
  std::int32_t myAllowedEdits = 0;
  std::int32_t myPossibleSelections = 0;
  std::int32_t myTabEditableCellsOnly = 0;
  grdColAttr *myDefColAttr = nullptr;
  cQelArray *myColAttrs = nullptr;
  // Start at 1, not 0, so that scaling by them before they are worked out changes nothing and a
  // division by them is defined.
  double myPixelWidth = 1;
  double myPixelHeight = 1;
  grdCellAttr *myColHeadCellAttr = nullptr;
  grdCellAttr *myRowHeadCellAttr = nullptr;
  grdPoint *myCurrGrdPoint = nullptr;
  std::int32_t myCurrentMode = 0;
  cQelPoint *myCurrPoint = nullptr;
  double mySelectBoxXCoord = 0, mySelectBoxYCoord = 0, mySelectBoxHeight = 0, mySelectBoxWidth = 0;
  // Edges of the area for auto-scroll, in pixels, filled by boundaryPixelsSet.
  double myLeftMostPixel = 0, myRightMostPixel = 0, myTopMostPixel = 0, myBottomMostPixel = 0;
  double myColumnLineRightBoundary = 0, myColumnLineLeftBoundary = 0, myRowLineTopBoundary = 0,
         myRowLineBottomBoundary = 0;
  double mySelectedLineColumn = 0, mySelectedLineRow = 0;
  grdRect *mySelectedLine = nullptr;
  cQelWindow *myScreenWindowParent = nullptr;
  cQelArray *mySortOrder = nullptr;
  std::int32_t myTabTraverse = 0;
  // The editor in use, which is one of the three controls below according to the kind of cell;
  // code that works on the current editor should go through this and not pick one of the three.
  cQelWindow *myEditController = nullptr;
  cQelWindow *myEditComboBox = nullptr;
  cQelWindow *myEditTextEdit = nullptr;
  cQelWindow *myEditBitmapControl = nullptr;
  std::int32_t myEditControlIsEditable = 0;
  std::int32_t myAutoUpdate = 0;
  // -1 stands for no timer, so that 0 remains free to be a real id. Set it back to -1 when the
  // timer is stopped, or it may be stopped twice.
  std::int32_t myTimerID = -1;
  std::int32_t myFinishedCellEdit = 0;
  char *myLastEditString = nullptr;
  std::int32_t myHasDynamicWidths = 0;
  std::int32_t myRecordingChanges = 0;
  std::int32_t myGrdAttrsChanged = 0;
  grdPoint *myOldCurrPoint = nullptr;

protected:
  // Virtual, but a call from the grdGrid constructor runs this class's version even when a
  // subclass overrides it. An override takes effect only when called after the base part has been
  // built.
  virtual void init(std::int32_t maxCols, std::int32_t maxRows, char *tag);
  virtual void initGridObject(std::int32_t maxCols, std::int32_t maxRows, char *tag);
  virtual void initGridColors();

private:
  // The data row an entry of the row map holds, or row itself.
  std::int32_t mappedRow(std::int32_t row);
  // Sets the data row that mappedRow answers for this row. With row 3 set to 7, mappedRow(3) gives
  // 7, while row 4 without an entry still gives 4. rowEntryRemove undoes it, so row 3 gives 3
  // again.
  void rowEntrySet(std::int32_t row, std::int32_t dataRow);
  void rowEntryRemove(std::int32_t row);
  // Drops entries of rows above the row limit.
  void dropRowEntriesAbove(std::int32_t limit);
  // The one const member function of the class: it cannot change the grid, so it may be called at
  // any point of a calculation.
  std::int32_t digits(std::int32_t n) const;
  void reportSelection();
  void noteChange(std::int32_t attr);
  // style is a reference to the field to change, so one body can serve horizontal and vertical
  // lines. attr has to name the same direction, 8 for horizontal and 4 for vertical, or the wrong
  // attribute is noted as changed.
  void lineStyleSet(std::int32_t &style, std::int32_t lineStyle, std::int32_t checkLine, std::int32_t attr);
  // The two bools give the four public cases: rows with select is selectRows, neither is
  // unselectCols. Both ends are passed as they come from there, begin first.
  void changeLines(bool rows, bool select, std::int32_t begin, std::int32_t end, std::int32_t checkLine);
  // The shared walk behind nextEditableCell and prevEditableCell, true for the next cell and false
  // for the previous one, so a rule on which cells count needs changing in one place only.
  grdPoint *traverse(bool forward);
  // The window holding the grid's pixels.
  cQelWindow *drawWindow();
  // In-place editing: the editor in use as a control; ends a pending
  // edit before another starts; fills and places the editor.
  cQelControl *editControl();
  // Must come before myEditCell is given a new cell: the editor's text belongs to the old one, and
  // storing it afterwards would write it into the wrong cell.
  void finishPendingEdit();
  void fillComboBox(grdCellAttr *attr, char *text);
  void fillBitmapControl(grdCellAttr *attr, std::int32_t col, std::int32_t row);
  void placeEditor(cQelRectangle *cell);
  // Reads from whichever editor is in use, so the code that stores an edit need not tell the
  // controls apart.
  char *editorText();
};

#endif
