// grdGrid: construction, hooks, callbacks, the row and column maps,
// limits and scrolling, and the selection front end.
#include "GRGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GRBitMapCtl.h"
#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "GRGridSelect.h"
#include "GRHooks.h"
#include "GRPoint.h"
#include "GRRect.h"
#include "GRScrollbar.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/controls.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

void Qel_DoWatchCursor(std::int16_t onoff);

int16_t gGrd_GridID = 0;

namespace {

constexpr const char *kSource = "GR/GRGrid";

// Builds the one-element array that the scroll and resize methods hand to the owner in a callback.
// The owner may change element 0, and the sender reads it back afterwards, so the array works as
// an in-out parameter.
cQelArray *oneLong(std::int32_t value) {
  cQelArray *a = Qel_Array(kQelTypeLong, 1);
  a->getLong(0) = value;
  return a;
}

// A null object becomes a nil Any, because typeID() cannot be asked of a null pointer.
Any anyOf(cQelObject *o) { return o ? Any(o->typeID(), o) : Any(); }

// The nearest window up from w (w included) that is a kind of screen
// window, or null when none encloses it.
cQelWindow *enclosingScreenWindow(cQelWindow *w) {
  for (; w; w = w->parent())
    if (Qel_IsKindOf(w->typeID(), kQelIDScreenWindow))
      return w;
  return nullptr;
}

// The nearest window from w upwards, w included, that is not destroyed and has a port, or null.
// init compares it with the screen window found by enclosingScreenWindow and requires the two to
// be the same.
cQelWindow *firstDrawingWindow(cQelWindow *w) {
  for (; w; w = w->parent())
    if (!w->isDestroyed() && w->myPort)
      return w;
  return nullptr;
}

// A stop alert with the one button "OK", an inch (at 96 pixels) into the
// window; it runs modally.
void stopAlert(cQelWindow *owner, const char *text) {
  // The cast is unchecked, so owner must be a screen window or null. Without an owner the alert
  // goes to 96, 96; with one at 200, 150 it goes to 296, 246.
  auto *parent = static_cast<cQelScreenWindow *>(owner);
  std::int32_t x = parent ? parent->xPos() + 96 : 96, y = parent ? parent->yPos() + 96 : 96;
  cQelAlert *alert = Qel_Alert(parent, "", x, y, kQelAlertError, text, "OK", nullptr, 0);
  if (!alert)
    return;
  alert->doModal();
  alert->destroy();
}

cQelArray *copyStrings(cQelArray *a) {
  // top1() is the highest index, -1 for an empty array, so the element count is top1() + 1. A null
  // array gives an empty result rather than null, which sortOrderSet relies on to clear the order.
  std::int32_t n = a ? a->top1() + 1 : 0;
  cQelArray *c = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    c->set(a->getString(i), i);
  return c;
}

} // namespace

// ---- Construction ----

grdGrid::grdGrid(cQelWindow *parent, double x, double y, double width, double height, std::int32_t maxCols,
                 std::int32_t maxRows, std::int32_t hasBorder, std::int32_t visible, char *tag)
    : cQelGroupBox(parent, 0, 0, 1, 1, hasBorder, 0, kQelGroupBoxKind) {
  // The base was built as a 1 by 1 box at 0, 0 and takes its real place here. With a port on the
  // parent the fractional coordinates are kept; without one they are cut to whole numbers, so 17.9
  // becomes 17.
  if (Grd_WindowPort(parent))
    uConfigure(x, y, width, height);
  else
    configure(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(width),
              static_cast<std::int32_t>(height));
  // These are set before init runs its resizing and limit code on the object. myLastEditString
  // gets no other value from init or its two helpers.
  myTag = myEditCellData = myLastEditString = gQel_NullString;
  Grd_Check(maxCols != 0 && maxRows != 0, kSource, 19);
  // Without an enclosing screen window the owner stays NIL and the grid
  // reports to no one (init refuses such a grid).
  myScreenWindowParent = myCallBackWindow = enclosingScreenWindow(parent);
  // This has to follow the lookup of the owner, since init checks myScreenWindowParent against the
  // window that has the port.
  init(maxCols, maxRows, tag);
  if (visible)
    show();
  // The text goes straight onto the drawing surface once, after show. The grid's own drawing
  // paints over it, so the text stays readable just as long as no update has reached the grid.
  if (cQelPort *port = Grd_WindowPort(drawWindow())) {
    // The height of the text above its baseline is added to the margin: with an ascent of 12 the
    // baseline lies at 14 and the text starts 2 below the top edge.
    port->MoveToXY(2, 2 + port->FontAscent());
    port->DrawString("Message Handling is not working correctly for this grid.", 0);
  }
}

grdGrid *grdGrid::create(cQelWindow *parent, double x, double y, double width, double height,
                         std::int32_t maxCols, std::int32_t maxRows, std::int32_t hasBorder,
                         std::int32_t visible, char *tag) {
  auto *g = Qel_CreateInstance<grdGrid>(gGrd_GridID, parent, x, y, width, height, maxCols, maxRows, hasBorder,
                                        visible, tag);
  return g;
}

// Null until init has created the drawing area. gridWidth, gridHeight and the port lookups all go
// through here and have to cope with that.
cQelWindow *grdGrid::drawWindow() { return myDrawArea ? myDrawArea->myDrawArea : nullptr; }

// Builds the parts in order of dependence: row map, scroll bars, drawing surface, scroll pane,
// then the column, selection and colour state, and last the editors and head attributes. Moving a
// step up can make it use a member that does not exist yet.
void grdGrid::init(std::int32_t maxCols, std::int32_t maxRows, char *tag) {
  myRowIndex = Qel_Dictionary(1);
  // Negative limits count as 0 from here on, both for the pane and for the selection model.
  maxCols = std::max(maxCols, 0);
  maxRows = std::max(maxRows, 0);
  cQelWindow *drawing = firstDrawingWindow(parent());
  // The nearest window with a port must exist and must also be the nearest screen window. A
  // container with a port of its own between the grid and the screen window therefore fails the
  // second check.
  Grd_Check(drawing != nullptr, kSource, 70);
  Grd_Check(drawing == myScreenWindowParent, kSource, 65);
  myTimerID = -1;
  myTabEditableCellsOnly = 0;
  cQelPort *units = Grd_WindowPort(drawing);
  myPixelWidth = units->PixelWidth();
  myPixelHeight = units->PixelHeight();
  double w = width(), h = height();
  myHScroll = xScrollBar::create(this, 0, 0, w, 0, 1, 1, 100, 2, 0, 1, 0);
  myVScroll = xScrollBar::create(this, 0, 0, 0, h, 1, 1, 100, 2, 0, 0, 0);
  // The drawing surface: a borderless user drawing area in pixels, whose
  // update and mouse events reach the enclosing language window's
  // handleMessage with the area as source, points and rectangles in
  // pixels of the area.
  std::int32_t pw = std::max(wWidth(), 1), ph = std::max(wHeight(), 1);
  // The surface is made at least 1 by 1 pixel, even when the grid itself was created with no width
  // or height.
  auto *surface = cQelUserDrawingArea::create(this, 0, 0, pw, ph, 1, cwCoordsPixels);
  surface->borderWidthSet(0);
  myDrawArea = grdDrawingArea::create(surface);
  // The pane takes the surface and both scroll bars, so all three must have been created by now.
  myScrollPane = grdScrollPane::create(surface, myHScroll, myVScroll);
  myScrollPane->checkScrollConfig(kGrdVirtual);
  // The limits go directly to the pane here. The grid's own colLimitSet and rowLimitSet also touch
  // myColAttrs and mySelected, which initGridObject creates further down; it then sets the limits
  // again through them.
  myScrollPane->colLimitSet(kGrdVirtual, maxCols);
  myScrollPane->rowLimitSet(kGrdVirtual, maxRows);
  myAutoUpdate = 1;
  resizeHScroll(kGrdVirtual);
  resizeVScroll(kGrdVirtual);
  // Both calls come before the head attributes, which take their colours, their font and their
  // recording flag from the defaults set up here.
  initGridObject(maxCols, maxRows, tag);
  initGridColors();
  // The in-place editors, hidden until an edit starts; the text edit is
  // also the grid's channel to the clipboard.
  myEditComboBox = Qel_ComboBox(this, 0, 0, 1, 1, 0, 0);
  auto *text = Qel_TextEdit(this, 0, 0, 1, 1, "", 1, 0, 0);
  text->myNavigateOnReturn = 0;
  myEditTextEdit = text;
  myEditBitmapControl = bitmapControl::create(nullptr, this);
  // The text edit is the controller to begin with, so the pointer is set even before the first
  // edit.
  myEditController = myEditTextEdit;
  myColHeadCellAttr = grdCellAttr::create(nullptr);
  myRowHeadCellAttr = grdCellAttr::create(nullptr);
  struct Head {
    grdCellAttr *attr;
    std::int32_t back, fore;
  } heads[] = {{myColHeadCellAttr, kColHeadBackColor, kColHeadForeColor},
               {myRowHeadCellAttr, kRowHeadBackColor, kRowHeadForeColor}};
  // Both heads get the same treatment and differ in their colour pair alone. Each receives its own
  // copy of the default head font, so that changing the font of one does not change the other.
  for (Head &head : heads) {
    head.attr->backColorSet(kGrdVirtual, gridColor(kGrdVirtual, head.back));
    head.attr->foreColorSet(kGrdVirtual, gridColor(kGrdVirtual, head.fore));
    head.attr->fontSet(kGrdVirtual, myDefHeadFont->copy(kGrdVirtual));
    head.attr->gridFormatterSet(kGrdVirtual, grdCellFormatter::create(kGrdText));
    head.attr->textAlignSet(kGrdVirtual, kGrdAlignCenter);
    head.attr->myRecordingChanges = defCellAttrGet(kGrdVirtual)->myRecordingChanges;
  }
  selectionAllowedSet(kGrdVirtual, kGrdSelectAllowedAll, 1);
}

void grdGrid::initGridObject(std::int32_t maxCols, std::int32_t maxRows, char *tag) {
  // A null tag is replaced by the shared null string, so myTag always holds a string pointer after
  // this.
  myTag = tag ? tag : gQel_NullString;
  myColAttrs = Qel_Array(gGrd_ColAttrID, 0);
  // The counter starts at 1 and the call below lowers it to 0, which holds back
  // updateColRowResizes while the members are being created. The matching call further down brings
  // it back to 1 just before the limits are set, so rowLimitSet already resizes.
  myAllowAutoResize = 1;
  allowAutoResizeSet(kGrdVirtual, 0);
  myFrameRatio = nullptr;
  myHorzLineStyle = myVertLineStyle = kShowLines;
  myAllowedEdits = kCfgNoEdits;
  // The template from which colLimitSet creates the attributes of new columns. Its index -1 marks
  // it as belonging to no column, and it must exist before the first colLimitSet.
  myDefColAttr = grdColAttr::create(nullptr, -1, gQel_NullString);
  defaultHeadFontSet(kGrdVirtual, grdFont::create(const_cast<char *>("Helvetica"), 10, 1));
  defaultCellFontSet(kGrdVirtual, grdFont::create(const_cast<char *>("Helvetica"), 10, 0));
  myHighestRowNum = -1;
  // The selection model needs the limits as well, because colLimitSet and rowLimitSet pass later
  // changes on to it. It is created before myEditCell, which starts out as its current cell.
  mySelected = Qel_CreateInstance<grdSelections>(gGrd_SelectionsID, maxCols, maxRows);
  myEditCell = mySelected->curCell(kGrdVirtual);
  myEditCellData = gQel_NullString;
  myModified = Qel_Dictionary(1);
  // The sort order is a pair of parallel string arrays: element 0 holds the column names, element
  // 1 the direction for the name at the same index. Code that changes one must change the other in
  // step.
  mySortOrder = Qel_Array(kQelTypeAny, 2);
  mySortOrder->getAny(0) = anyOf(Qel_Array(kQelTypeString, 0));
  mySortOrder->getAny(1) = anyOf(Qel_Array(kQelTypeString, 0));
  allowAutoResizeSet(kGrdVirtual, 1);
  colLimitSet(kGrdVirtual, maxCols);
  rowLimitSet(kGrdVirtual, maxRows);
  tabTraverseSet(kGrdVirtual, 0);
}

// Fills the colour table and gives the default cell attribute its black on white. It needs the
// default attributes, so it runs after initGridObject.
void grdGrid::initGridColors() {
  auto named = [](const char *name) {
    cvmColor *c = cvmColor::create();
    c->colorNameSet(kGrdVirtual, const_cast<char *>(name));
    return c;
  };
  cvmColor *white = named("white"), *black = named("black"), *green = named("green");
  cvmColor *gray = cvmColor::create();
  gray->modeSet(kGrdVirtual, const_cast<char *>("gray"));
  gray->grayLevelSet(kGrdVirtual, 0.75);
  // The position in this list is the index used with gridColor, so the order must match the colour
  // constants. Several slots point to one object: the single gray fills both 6 and 7. An entry
  // left out at the end would be a null pointer.
  cvmColor *slots[kGridColorLast] = {white, black, black, white, black, green, gray,
                                     gray,  white, black, white, black, black, black};
  myGridColors = Qel_Array(gGrd_ColorID, kGridColorLast);
  for (std::int32_t i = 0; i < kGridColorLast; ++i)
    myGridColors->set(static_cast<cQelObject *>(slots[i]), i);
  grdCellAttr *def = defCellAttrGet(kGrdVirtual);
  def->foreColorSet(kGrdVirtual, black);
  def->backColorSet(kGrdVirtual, white);
}

// ---- Hooks, data and callbacks ----

Any grdGrid::subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  // Each hook hands its arguments on to a free function, with the grid itself added. The column
  // and row are stored positions here, since dataGet has already sent the displayed ones through
  // colMap and rowMap.
  return grdGrid_subClassFetchData(dispatch, this, col, row);
}
char *grdGrid::subClassFetchColHead(std::int32_t dispatch, std::int32_t col) {
  return grdGrid_subClassFetchColHead(dispatch, this, col);
}
char *grdGrid::subClassFetchRowHead(std::int32_t dispatch, std::int32_t row) {
  return grdGrid_subClassFetchRowHead(dispatch, this, row);
}
void grdGrid::subClassSort(std::int32_t dispatch, cQelArray *sortOrder) {
  grdGrid_subClassSort(dispatch, this, sortOrder);
}
void grdGrid::subClassCellEdit(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data) {
  // As with fetching, dataSet has mapped the column and row before this is reached.
  grdGrid_subClassCellEdit(dispatch, this, col, row, data);
}
std::int32_t grdGrid::subClassIsAtHardMax(std::int32_t dispatch, std::int32_t currRow) {
  // handleSoftMax reads the answer: a negative value means that the end of the data is not reached
  // at currRow, and any other value is taken as the final row limit.
  return grdGrid_subClassIsAtHardMax(dispatch, this, currRow);
}

// The column and row are positions as displayed. If displayed row 2 maps to stored row 7, the hook
// is asked for row 7, so the data source need not know about dragged or sorted rows.
Any grdGrid::dataGet(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_ANY("dataGet", 3, col, row);
  return subClassFetchData(kGrdVirtual, colMap(kGrdVirtual, col), rowMap(kGrdVirtual, row));
}

void grdGrid::dataSet(std::int32_t dispatch, std::int32_t col, std::int32_t row, Any data) {
  GRD_CALLUP_VOID("dataSet", 4, col, row, data);
  subClassCellEdit(kGrdVirtual, colMap(kGrdVirtual, col), rowMap(kGrdVirtual, row), data);
}

// The value and the cell attribute are both looked up by displayed position. The attribute's
// formatter makes the text; a cell without an attribute or a formatter gets the general conversion
// of its value.
char *grdGrid::dataGetAsString(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_STRING("dataGetAsString", 3, col, row);
  Any value = dataGet(kGrdVirtual, col, row);
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  grdCellFormatter *f = attr ? attr->gridFormatter(kGrdVirtual) : nullptr;
  if (!f)
    return Qel_AnyToString(value, 0);
  return f->format(kGrdVirtual, value, 0);
}

// Parses the text with the cell's formatter and stores the result. When parsing gives nil, the
// value now in the cell decides: a string or empty cell is set to nil, while a number or date
// keeps its value and the user gets an alert.
void grdGrid::dataSetFromString(std::int32_t dispatch, std::int32_t col, std::int32_t row, char *text) {
  GRD_CALLUP_VOID("dataSetFromString", 4, col, row, text);
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
  grdCellFormatter *f = attr ? attr->gridFormatter(kGrdVirtual) : nullptr;
  // A null text is parsed as the null string. Without a formatter the text itself is the value and
  // no parsing takes place.
  Any parsed = f ? f->unformat(kGrdVirtual, text ? text : gQel_NullString) : Any(text);
  if (!parsed.isNil()) {
    dataSet(kGrdVirtual, col, row, parsed);
    return;
  }
  // The type of the present value is the only sign of what the cell expects, so it is fetched
  // before anything is written.
  Any current = dataGet(kGrdVirtual, col, row);
  std::int32_t type = current.typeID(1);
  if (current.isNil() || type == kQelTypeString) {
    dataSet(kGrdVirtual, col, row, Any());
    return;
  }
  const char *kind = nullptr;
  if (type == kQelTypeLong || type == kQelTypeFloat || type == kQelTypeDouble)
    kind = "Number";
  else if (type == kQelTypeDateTime)
    kind = "Date";
  // Strings and nil were dealt with above, so just numbers and dates have a word for the alert; a
  // value of another type fails this check. For a number the text reads "Illegal Number Value
  // Entered".
  Grd_Check(kind != nullptr, kSource, 521);
  stopAlert(myScreenWindowParent, Qel_StringCat(Qel_StringCat("Illegal ", kind), " Value Entered"));
}

// The one route by which the grid reports to its owner. The owner receives the grid as source, the
// message and two parameters; where param2 carries an array, the sender reads the owner's changes
// from it after this returns.
void grdGrid::handleCallBack(std::int32_t dispatch, std::int32_t message, std::int32_t param1, Any param2) {
  GRD_CALLUP_VOID("handleCallBack", 4, message, param1, param2);
  // Nothing is reported while the object is still being built (not yet
  // a grid) or when no owner encloses it.
  if (!gGrd_GridID || !Qel_IsKindOf(typeID(), gGrd_GridID) || !myCallBackWindow ||
      myCallBackWindow->isDestroyed())
    return;
  // The cast is unchecked and counts on myCallBackWindow being a screen window, which is the kind
  // the constructor looks for.
  static_cast<cQelScreenWindow *>(myCallBackWindow)->handleMessage(1, this, message, param1, param2);
}

// ---- Row and column maps ----

// Keys are written into a buffer of the caller's: the dictionary copies
// the name of a new entry, and a lookup needs no string of its own.
struct RowKey {
  // The key is the plain decimal number, which dropRowEntriesAbove turns back into a row. The
  // longest 32-bit value, -2147483648, takes 12 characters with its terminator, so 16 are enough.
  explicit RowKey(std::int32_t row) { std::snprintf(text, sizeof text, "%d", row); }
  char text[16];
};

// The dictionary holds the rows that moved; a row without an entry maps to itself. An empty
// dictionary is thus the natural order, and an untouched grid needs no memory per row.
std::int32_t grdGrid::mappedRow(std::int32_t row) {
  Any value = myRowIndex->Lookup(RowKey(row).text);
  return value.isNil() ? row : value.toLong();
}

void grdGrid::rowEntrySet(std::int32_t row, std::int32_t dataRow) {
  myRowIndex->Insert(RowKey(row).text, Any(dataRow));
}

void grdGrid::rowEntryRemove(std::int32_t row) { myRowIndex->Remove(RowKey(row).text); }

// Removes the entries of rows beyond limit; the limit row itself is kept. With limit 8 the entries
// for 9 and 10 go and the one for 8 stays.
void grdGrid::dropRowEntriesAbove(std::int32_t limit) {
  if (myRowIndex->GetSize() == 0)
    return;
  // The rows are collected first and removed after the walk, because removing an entry during the
  // walk would change the tree under its iterator.
  cQelArray *gone = Qel_Array(kQelTypeLong, 0);
  std::int32_t n = 0;
  cQelTreeIterator *it = myRowIndex->iter();
  for (cQelDictionaryElement *e = myRowIndex->first(it); e; e = myRowIndex->next(it)) {
    std::int32_t row = Qel_StringToLong(e->name());
    if (row > limit)
      gone->set(row, n++);
  }
  for (std::int32_t i = 0; i < n; ++i)
    rowEntryRemove(gone->getLong(i));
}

std::int32_t grdGrid::rowMap(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("rowMap", 2, row);
  return mappedRow(row);
}

// The stored index is kept in the column's attribute object. dragCol moves those objects, so the
// mapping travels with them and columns need no dictionary such as the rows have.
std::int32_t grdGrid::colMap(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("colMap", 2, col);
  return colAttrGet(kGrdVirtual, col)->storedColumnIndex(kGrdVirtual);
}

void grdGrid::rowMapReset(std::int32_t dispatch) {
  GRD_CALLUP_VOID("rowMapReset", 1);
  // A new empty dictionary restores the natural order in one step, since rows without an entry map
  // to themselves.
  myRowIndex = Qel_Dictionary(1);
}

void grdGrid::colMapReset(std::int32_t dispatch) {
  GRD_CALLUP_VOID("colMapReset", 1);
  // The walk starts at 0 because the array has an entry there too: the first colLimitSet fills it
  // from the limit down to index 0.
  for (std::int32_t i = 0; i <= myColAttrs->top1(); ++i)
    static_cast<grdColAttr *>(myColAttrs->getPointer(i))->storedColumnIndexSet(kGrdVirtual, i);
}

// Moves one row and shifts those between by one place. With the natural order, dragRow(2, 4) sets
// 2 to 3, 3 to 4 and 4 to 2, so the grid shows rows 1, 3, 4, 2. A target outside 1 to the row
// limit is ignored without a report. Only the map changes, not the data.
void grdGrid::dragRow(std::int32_t dispatch, std::int32_t oldRow, std::int32_t newRow) {
  GRD_CALLUP_VOID("dragRow", 3, oldRow, newRow);
  if (newRow < 1 || newRow > rowLimit(kGrdVirtual))
    return;
  std::int32_t step = oldRow < newRow ? 1 : -1;
  // Read before the loop, whose first step overwrites the entry of oldRow.
  std::int32_t moving = mappedRow(oldRow);
  for (std::int32_t cur = oldRow; cur != newRow; cur += step) {
    std::int32_t d = mappedRow(cur + step);
    // A row that would map to itself loses its entry instead of gaining one, which keeps the
    // dictionary down to rows that really moved.
    if (d == cur)
      rowEntryRemove(cur);
    else
      rowEntrySet(cur, d);
  }
  rowEntrySet(newRow, moving);
  // Sent after the map is complete, so an owner that reads data in the callback sees the new
  // order.
  handleCallBack(kGrdVirtual, kGrdCBDragRow, oldRow, Any(newRow));
}

// The number of decimal digits without the sign: 0 and 9 give 1, 10 gives 2, -123 gives 3. The row
// head is sized from it, so callers compare the count before and after a change.
std::int32_t grdGrid::digits(std::int32_t n) const {
  std::int32_t d = 1;
  for (n = std::abs(n); n >= 10; n /= 10)
    ++d;
  return d;
}

// The maps are rewritten in one pass over the rows that move, rather
// than by one drag per inserted row: the same maps and the same reports,
// without a walk over the rest of the grid for every row.
void grdGrid::rowInsert(std::int32_t dispatch, std::int32_t startRow, std::int32_t rowMapStart,
                        std::int32_t numRows) {
  GRD_CALLUP_VOID("rowInsert", 4, startRow, rowMapStart, numRows);
  // The selection is stored by position and would point at other rows once they move, so it is
  // dropped first.
  unselectAll(kGrdVirtual);
  std::int32_t oldDigits = digits(lastRowDisplayed(kGrdVirtual));
  std::int32_t limit = rowLimit(kGrdVirtual);
  if (numRows > 0 && startRow >= 1 && startRow <= limit + numRows) {
    std::int32_t newLimit = limit + numRows;
    // From the bottom up, so that every row still reads its old value.
    for (std::int32_t r = newLimit; r >= startRow + numRows; --r) {
      // With limit 5 and two rows inserted at 2, row 7 takes the entry of 5, 6 that of 4, 5 that
      // of 3 and 4 that of 2. Going upwards instead would overwrite row 4 before row 6 had read
      // it.
      std::int32_t d = mappedRow(r - numRows);
      if (d == r)
        rowEntryRemove(r);
      else
        rowEntrySet(r, d);
    }
    for (std::int32_t i = 0; i < numRows; ++i) {
      std::int32_t r = startRow + i;
      // Equal startRow and rowMapStart mean that the new rows use data rows appended after the old
      // end: with limit 5 and two rows at 2, they map to 6 and 7. A different rowMapStart names
      // the data rows itself, so 9 gives 9 and 10.
      std::int32_t d = startRow != rowMapStart ? rowMapStart + i : limit + 1 + i;
      if (d == r)
        rowEntryRemove(r);
      else
        rowEntrySet(r, d);
    }
    // The limit is raised after the map is finished, because setting it can resize, scroll and
    // call the owner, all of which may read rows.
    rowLimitSet(kGrdVirtual, newLimit);
    // The owner is told of each new row as if it had been appended and then dragged into place:
    // with limit 5 and two rows at 2, the reports are 6 to 2 and 7 to 3.
    for (std::int32_t i = 0; i < numRows; ++i)
      handleCallBack(kGrdVirtual, kGrdCBDragRow, limit + 1 + i, Any(startRow + i));
  }
  std::int32_t newDigits = digits(lastRowDisplayed(kGrdVirtual));
  // The row head is resized only if the last displayed row number gained or lost a digit, which
  // saves a redraw for most inserts.
  if (newDigits != oldDigits)
    rowHeadWidthAutoAdjust(kGrdVirtual, newDigits);
  handleCallBack(kGrdVirtual, kGrdCBRowInsert, startRow, Any(numRows));
}

// Takes rows out of the displayed order by moving the map entries below them up. The stored data
// is not touched here; the owner learns of the change from the callbacks.
void grdGrid::rowDelete(std::int32_t dispatch, std::int32_t startRow, std::int32_t numRows) {
  GRD_CALLUP_VOID("rowDelete", 3, startRow, numRows);
  unselectAll(kGrdVirtual);
  // An open edit belongs to a displayed position, so it is ended while that position still maps to
  // the same data.
  finishCellEdit(1);
  std::int32_t oldDigits = digits(lastRowDisplayed(kGrdVirtual));
  std::int32_t limit = rowLimit(kGrdVirtual);
  // The count is clipped at the end of the grid: with limit 10, five rows from row 9 become two. A
  // start beyond the end gives zero or less, and the map is left alone.
  std::int32_t count = std::min(numRows, limit - startRow + 1);
  if (count > 0 && startRow >= 1) {
    std::int32_t newLimit = limit - count;
    for (std::int32_t r = startRow; r <= newLimit; ++r) {
      // Upwards is the right direction here, since each row reads an entry further down that has
      // not been rewritten yet. With limit 5 and two rows deleted at 2, row 2 takes the entry of 4
      // and row 3 that of 5.
      std::int32_t d = mappedRow(r + count);
      if (d == r)
        rowEntryRemove(r);
      else
        rowEntrySet(r, d);
    }
    // Entries of rows past the new end would otherwise come back when the
    // limit grows again, showing deleted data in new rows.
    dropRowEntriesAbove(newLimit);
    // The deletions are reported as drags of startRow to the old end, to 5 and then to 4 in a grid
    // of five rows. They go out before the limit is lowered, so the owner still finds the old row
    // limit.
    for (std::int32_t i = 0; i < count; ++i)
      handleCallBack(kGrdVirtual, kGrdCBDragRow, startRow, Any(limit - i));
    rowLimitSet(kGrdVirtual, newLimit);
  }
  std::int32_t newDigits = digits(lastRowDisplayed(kGrdVirtual));
  if (newDigits != oldDigits)
    rowHeadWidthAutoAdjust(kGrdVirtual, newDigits);
  // The owner gets numRows as it was asked for, not the clipped count.
  handleCallBack(kGrdVirtual, kGrdCBRowDelete, startRow, Any(numRows));
}

// Moves a column's attribute object and its width, shifting the columns between by one place.
// dragCol(2, 4) puts 3 at 2, 4 at 3 and the old 2 at 4. A target outside 1 to the column limit is
// ignored without a report.
void grdGrid::dragCol(std::int32_t dispatch, std::int32_t oldCol, std::int32_t newCol) {
  GRD_CALLUP_VOID("dragCol", 3, oldCol, newCol);
  if (newCol < 1 || newCol > colLimit(kGrdVirtual))
    return;
  // Unlike dragRow, this reports before anything has moved, so the owner still sees the old column
  // order.
  handleCallBack(kGrdVirtual, kGrdCBDragCol, oldCol, Any(newCol));
  std::int32_t step = oldCol < newCol ? 1 : -1;
  // The attribute and the width are both saved before the loop overwrites the place of oldCol. The
  // pane keeps widths by position, so they do not follow the attribute objects and have to be
  // moved separately.
  grdColAttr *moving = colAttrGet(kGrdVirtual, oldCol);
  double width = myScrollPane->colWidthChars(kGrdVirtual, oldCol);
  for (std::int32_t cur = oldCol; cur != newCol; cur += step) {
    myColAttrs->set(static_cast<cQelObject *>(colAttrGet(kGrdVirtual, cur + step)), cur);
    colWidthCharsSet(kGrdVirtual, cur, myScrollPane->colWidthChars(kGrdVirtual, cur + step), 1);
  }
  myColAttrs->set(static_cast<cQelObject *>(moving), newCol);
  colWidthCharsSet(kGrdVirtual, newCol, width, 1);
}

// Adds columns one at a time: each is appended at the end, told which stored column it shows, and
// dragged into place. With limit 5, startCol 2 and colMapStart 6, column 6 goes to 2 and then
// column 7 to 3.
void grdGrid::colInsert(std::int32_t dispatch, std::int32_t startCol, std::int32_t colMapStart,
                        std::int32_t numCols) {
  GRD_CALLUP_VOID("colInsert", 4, startCol, colMapStart, numCols);
  unselectAll(kGrdVirtual);
  // A negative colMapStart stands for startCol.
  if (colMapStart < 0)
    colMapStart = startCol;
  for (std::int32_t i = 0; i < numCols; ++i) {
    std::int32_t last = colLimit(kGrdVirtual) + 1;
    // The limit has to grow first, since colLimitSet creates the attribute that the next line
    // fills in.
    colLimitSet(kGrdVirtual, last);
    colAttrGet(kGrdVirtual, last)->storedColumnIndexSet(kGrdVirtual, colMapStart + i);
    dragCol(kGrdVirtual, last, startCol + i);
  }
  handleCallBack(kGrdVirtual, kGrdCBColInsert, startCol, Any(numCols));
}

void grdGrid::colDelete(std::int32_t dispatch, std::int32_t startCol, std::int32_t numCols) {
  GRD_CALLUP_VOID("colDelete", 3, startCol, numCols);
  unselectAll(kGrdVirtual);
  finishCellEdit(1);
  // startCol stays the same in every round, because each deletion moves the next column into its
  // place.
  for (std::int32_t i = 0; i < numCols; ++i) {
    // The column leaves the sort order while startCol still names it. An unsorted column has
    // position -1, which sortedColRemove ignores.
    sortedColRemove(kGrdVirtual, sortedColPos(kGrdVirtual, colName(kGrdVirtual, startCol)));
    std::int32_t last = colLimit(kGrdVirtual);
    dragCol(kGrdVirtual, startCol, last);
    colLimitSet(kGrdVirtual, last - 1);
  }
  // The attributes left beyond the new limit are cut off. colLimitSet creates attributes just for
  // indexes above the top of the array, so a later insert would otherwise bring back those of a
  // deleted column.
  std::int32_t top = colLimit(kGrdVirtual);
  if (myColAttrs->top1() > top)
    myColAttrs->contract(top, -1, -1);
  handleCallBack(kGrdVirtual, kGrdCBColDelete, startCol, Any(numCols));
}

// ---- Sort order, names and labels ----

static cQelArray *sortNames(cQelArray *order) {
  return static_cast<cQelArray *>(order->getAny(0).payloadPointer());
}
static cQelArray *sortDirections(cQelArray *order) {
  return static_cast<cQelArray *>(order->getAny(1).payloadPointer());
}

// Answers a new pair with new inner arrays, so that changes by the caller do not reach the grid.
// With useLabels the names are turned into labels; the directions keep their positions.
cQelArray *grdGrid::sortOrderGet(std::int32_t dispatch, std::int32_t useLabels) {
  GRD_CALLUP_OBJECT(cQelArray, "sortOrderGet", 2, useLabels);
  cQelArray *order = Qel_Array(kQelTypeAny, 2);
  order->getAny(1) = anyOf(copyStrings(sortDirections(mySortOrder)));
  cQelArray *names = sortNames(mySortOrder);
  order->getAny(0) = anyOf(useLabels ? namesToLabels(kGrdVirtual, names, 1) : copyStrings(names));
  return order;
}

// The caller keeps its array: the grid stores a copy, so that changing
// the caller's array later does not change the grid's order behind it.
void grdGrid::sortOrderSet(std::int32_t dispatch, cQelArray *sortOrder, std::int32_t byLabel) {
  GRD_CALLUP_VOID("sortOrderSet", 3, sortOrder, byLabel);
  cQelArray *order = Qel_Array(kQelTypeAny, 2);
  // A null sortOrder results in two empty arrays and so clears the order.
  cQelArray *names = sortOrder ? sortNames(sortOrder) : nullptr;
  // Names are what the grid stores, so labels are converted back here; the last argument 0 selects
  // the direction from label to name. A label that no column has fails the check in namesToLabels.
  order->getAny(0) = anyOf(byLabel ? namesToLabels(kGrdVirtual, copyStrings(names), 0) : copyStrings(names));
  order->getAny(1) = anyOf(copyStrings(sortOrder ? sortDirections(sortOrder) : nullptr));
  mySortOrder = order;
}

// The position in the sort order, 0 being the first key, or -1 when the column is not sorted.
std::int32_t grdGrid::sortedColPos(std::int32_t dispatch, char *name) {
  GRD_CALLUP_LONG("sortedColPos", 2, name);
  cQelArray *names = sortNames(mySortOrder);
  for (std::int32_t i = 0; i <= names->top1(); ++i)
    if (Qel_StringCompare(names->getString(i), name) == 0)
      return i;
  return -1;
}

void grdGrid::sortedColRemove(std::int32_t dispatch, std::int32_t pos) {
  GRD_CALLUP_VOID("sortedColRemove", 2, pos);
  if (pos < 0)
    return;
  cQelArray *names = sortNames(mySortOrder), *dirs = sortDirections(mySortOrder);
  std::int32_t top = names->top1();
  Grd_Check(pos <= top, kSource, 1568);
  // Names and directions are shifted together so that the pairs stay matched. Removing position 0
  // from a, b, c gives b, c, c, and cutting the top index to 1 leaves b, c.
  for (std::int32_t i = pos; i < top; ++i) {
    names->set(names->getString(i + 1), i);
    dirs->set(dirs->getString(i + 1), i);
  }
  names->contract(top - 1, -1, -1);
  dirs->contract(top - 1, -1, -1);
}

// Lists the columns outside the sort order, in display order. The sorted names go into a
// dictionary first, so each column costs one lookup rather than a walk through the list. Null
// names are keyed as the null string on both sides, so they match each other.
cQelArray *grdGrid::nonSortedGet(std::int32_t dispatch, std::int32_t useLabels) {
  GRD_CALLUP_OBJECT(cQelArray, "nonSortedGet", 2, useLabels);
  cQelDictionary *sorted = Qel_Dictionary(1);
  cQelArray *names = sortNames(mySortOrder);
  for (std::int32_t i = 0; i <= names->top1(); ++i)
    sorted->Insert(names->getString(i) ? names->getString(i) : gQel_NullString, Any(1));
  cQelArray *result = Qel_Array(kQelTypeString, 0);
  std::int32_t n = 0;
  for (std::int32_t c = 1; c <= colLimit(kGrdVirtual); ++c) {
    char *name = colName(kGrdVirtual, c);
    if (!sorted->EntryExists(name ? name : gQel_NullString))
      result->set(useLabels ? colLabel(kGrdVirtual, c) : name, n++);
  }
  return result;
}

// Drops the present row order and lets the hook build a new one from a copy of the sort order,
// then redraws.
void grdGrid::sort(std::int32_t dispatch) {
  GRD_CALLUP_VOID("sort", 1);
  Qel_DoWatchCursor(1);
  // The destructor switches the watch cursor off on each way out, including the early return below
  // and an exception from the hook.
  struct Restore {
    ~Restore() { Qel_DoWatchCursor(0); }
  } restore;
  // The reset comes before the hook, so the sort starts from the natural row order and not from an
  // earlier sort or drag. With no sort columns the method ends after it, without a redraw.
  rowMapReset(kGrdVirtual);
  cQelArray *order = sortOrderGet(kGrdVirtual, 0);
  if (sortNames(order)->top1() < 0)
    return;
  subClassSort(kGrdVirtual, order);
  draw(kGrdVirtual);
}

// Translates a list through the columns: 1 turns names into labels, 0 turns labels into names. The
// result has the order and length of the input, and where several columns match, the first with a
// non-empty result wins. Null or empty input gives an empty array.
cQelArray *grdGrid::namesToLabels(std::int32_t dispatch, cQelArray *names, std::int32_t forwardOrReverse) {
  GRD_CALLUP_OBJECT(cQelArray, "namesToLabels", 3, names, forwardOrReverse);
  std::int32_t count = names ? names->top1() + 1 : 0;
  cQelArray *result = Qel_Array(kQelTypeString, count);
  // The empty string marks an entry as not yet found; the test in the loop skips entries that
  // already have text.
  for (std::int32_t j = 0; j < count; ++j)
    result->set(gQel_NullString, j);
  if (count == 0)
    return result;
  // Counts the entries still open, so that the walk can stop before the last column once they are
  // all filled.
  std::int32_t remaining = count;
  for (std::int32_t c = 1; c <= colLimit(kGrdVirtual); ++c) {
    char *name = colName(kGrdVirtual, c), *label = colLabel(kGrdVirtual, c);
    for (std::int32_t j = 0; j < count; ++j) {
      char *have = result->getString(j);
      if (have && *have)
        continue;
      char *want = names->getString(j);
      if (forwardOrReverse == 1 && Qel_StringCompare(name, want) == 0)
        result->set(label, j);
      else if (forwardOrReverse == 0 && Qel_StringCompare(label, want) == 0)
        result->set(name, j);
      else
        continue;
      --remaining;
    }
    if (remaining <= 0)
      return result;
  }
  // Reached when some entry matched no column. Callers must therefore pass names or labels that
  // exist in the grid.
  Grd_Check(false, kSource, 471);
  return result;
}

// Searches columns 1 to the limit and answers the first match, or -1. The attribute at index 0 is
// not searched, so callers can test for a result above 0.
std::int32_t grdGrid::findColByName(std::int32_t dispatch, char *name) {
  GRD_CALLUP_LONG("findColByName", 2, name);
  for (std::int32_t c = 1; c <= colLimit(kGrdVirtual); ++c)
    if (Qel_StringCompare(colAttrGet(kGrdVirtual, c)->fieldName(kGrdVirtual), name) == 0)
      return c;
  return -1;
}

std::int32_t grdGrid::findColByLabel(std::int32_t dispatch, char *label) {
  GRD_CALLUP_LONG("findColByLabel", 2, label);
  for (std::int32_t c = 1; c <= colLimit(kGrdVirtual); ++c)
    if (Qel_StringCompare(colAttrGet(kGrdVirtual, c)->fieldLabel(kGrdVirtual), label) == 0)
      return c;
  return -1;
}

cQelArray *grdGrid::labelsGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "labelsGet", 1);
  std::int32_t n = colLimit(kGrdVirtual);
  // Columns count from 1 and the array from 0, so the label of column 3 is at index 2.
  cQelArray *labels = Qel_Array(kQelTypeString, n);
  for (std::int32_t c = 1; c <= n; ++c)
    labels->set(colAttrGet(kGrdVirtual, c)->fieldLabel(kGrdVirtual), c - 1);
  return labels;
}

cQelArray *grdGrid::visibleColsByLabel(std::int32_t dispatch, std::int32_t visible) {
  GRD_CALLUP_OBJECT(cQelArray, "visibleColsByLabel", 2, visible);
  cQelArray *labels = Qel_Array(kQelTypeString, 0);
  std::int32_t n = 0;
  for (std::int32_t c = 1; c <= colLimit(kGrdVirtual); ++c) {
    grdColAttr *a = colAttrGet(kGrdVirtual, c);
    // Both flags are reduced to true or false before comparing, so that any non-zero value counts
    // as visible.
    if ((a->visible(kGrdVirtual) != 0) == (visible != 0))
      labels->set(a->fieldLabel(kGrdVirtual), n++);
  }
  return labels;
}

void grdGrid::visibleColsByLabelSet(std::int32_t dispatch, cQelArray *names, std::int32_t visible) {
  GRD_CALLUP_VOID("visibleColsByLabelSet", 3, names, visible);
  for (std::int32_t i = 0; names && i <= names->top1(); ++i) {
    // Labels that no column has are skipped. If two columns share a label, the first of them is
    // the one changed.
    std::int32_t c = findColByLabel(kGrdVirtual, names->getString(i));
    if (c > 0)
      colVisibleSet(kGrdVirtual, c, visible, 0);
  }
}

// ---- Limits ----

std::int32_t grdGrid::colLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colLimit", 1);
  return myScrollPane->colLimit(kGrdVirtual);
}

// Sets the limit in the pane, creates the missing column attributes and tells the selection model.
// Lowering the limit keeps the attributes beyond it; colDelete cuts them off itself.
void grdGrid::colLimitSet(std::int32_t dispatch, std::int32_t maxCols) {
  GRD_CALLUP_VOID("colLimitSet", 2, maxCols);
  // Remembered because the pane may show or hide the horizontal bar for the new limit. That
  // changes the height left for rows, so the vertical range is then worked out again.
  std::int32_t wasShown = myScrollPane->myShowHScroll;
  myScrollPane->colLimitSet(kGrdVirtual, maxCols);
  std::int32_t top = myColAttrs->top1();
  // Counting down makes the first set extend the array to its final size at once. With a top of 5
  // and a limit of 8 it creates 8, 7, 6; on an empty array it goes on down to index 0.
  for (std::int32_t i = maxCols; i > top; --i)
    myColAttrs->set(static_cast<cQelObject *>(grdColAttr::create(myDefColAttr, i, gQel_NullString)), i);
  mySelected->colLimitSet(kGrdVirtual, maxCols);
  if (wasShown != myScrollPane->myShowHScroll)
    resizeVScroll(kGrdVirtual);
  resizeHScroll(kGrdVirtual);
}

std::int32_t grdGrid::rowLimit(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowLimit", 1);
  return myScrollPane->rowLimit(kGrdVirtual);
}

// Rows have no attribute objects to create, so this just passes the limit on and has the vertical
// range recomputed. The pane and the selection model must both know it before the resize runs.
void grdGrid::rowLimitSet(std::int32_t dispatch, std::int32_t maxRows) {
  GRD_CALLUP_VOID("rowLimitSet", 2, maxRows);
  myScrollPane->rowLimitSet(kGrdVirtual, maxRows);
  mySelected->rowLimitSet(kGrdVirtual, maxRows);
  updateColRowResizes(kGrdVirtual, 0, 1);
}

std::int32_t grdGrid::horzScrollType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("horzScrollType", 1);
  return myScrollPane->horzScrollType(kGrdVirtual);
}

void grdGrid::horzScrollTypeSet(std::int32_t dispatch, std::int32_t scrollType) {
  GRD_CALLUP_VOID("horzScrollTypeSet", 2, scrollType);
  Grd_Check(scrollType >= 0 && scrollType <= 2, kSource, 815);
  myScrollPane->horzScrollTypeSet(kGrdVirtual, scrollType);
  checkScrollConfig(kGrdVirtual);
}

std::int32_t grdGrid::vertScrollType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("vertScrollType", 1);
  return myScrollPane->vertScrollType(kGrdVirtual);
}

void grdGrid::vertScrollTypeSet(std::int32_t dispatch, std::int32_t scrollType) {
  GRD_CALLUP_VOID("vertScrollTypeSet", 2, scrollType);
  Grd_Check(scrollType >= 0 && scrollType <= 2, kSource, 843);
  myScrollPane->vertScrollTypeSet(kGrdVirtual, scrollType);
  checkScrollConfig(kGrdVirtual);
}

// Decides afresh which scroll bars are shown. Dynamic columns are first collapsed, so that the
// decision rests on the fixed widths, and afterwards spread over the space that the chosen bars
// leave.
void grdGrid::checkScrollConfig(std::int32_t dispatch) {
  GRD_CALLUP_VOID("checkScrollConfig", 1);
  updateDynamicColumns(kGrdVirtual, 0);
  if (myScrollPane->checkScrollConfig(kGrdVirtual)) {
    resizeHScroll(kGrdVirtual);
    resizeVScroll(kGrdVirtual);
  }
  updateDynamicColumns(kGrdVirtual, -1);
}

std::int32_t grdGrid::horzScrollSoftMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("horzScrollSoftMax", 1);
  return myHScroll->softMax(kGrdVirtual);
}

void grdGrid::horzScrollSoftMaxSet(std::int32_t dispatch, std::int32_t softMax, std::int32_t limit) {
  GRD_CALLUP_VOID("horzScrollSoftMaxSet", 3, softMax, limit);
  myHScroll->softMaxSet(kGrdVirtual, softMax);
  colLimitSet(kGrdVirtual, limit);
  resizeHScroll(kGrdVirtual);
}

std::int32_t grdGrid::vertScrollSoftMax(std::int32_t dispatch) {
  GRD_CALLUP_LONG("vertScrollSoftMax", 1);
  return myVScroll->softMax(kGrdVirtual);
}

void grdGrid::vertScrollSoftMaxSet(std::int32_t dispatch, std::int32_t softMax, std::int32_t limit) {
  GRD_CALLUP_VOID("vertScrollSoftMaxSet", 3, softMax, limit);
  myVScroll->softMaxSet(kGrdVirtual, softMax);
  rowLimitSet(kGrdVirtual, limit);
}

// Works out a new scroll maximum and offers it to the owner, who may change it in the array. An
// answer below 1 leaves the bar as it is. If the grid stands beyond the new maximum it is scrolled
// back: at 8 with a maximum of 5, by -3.
void grdGrid::resizeHScroll(std::int32_t dispatch) {
  GRD_CALLUP_VOID("resizeHScroll", 1);
  std::int32_t proposed = myScrollPane->horzScrollResizeMaxAmt(kGrdVirtual, -1);
  cQelArray *value = oneLong(proposed);
  handleCallBack(kGrdVirtual, kGrdCBResizeHScroll, proposed, anyOf(value));
  std::int32_t v = value->getLong(0);
  if (v < 1)
    return;
  horzScrollMaxSet(kGrdVirtual, v);
  std::int32_t current = horzScrollValue(kGrdVirtual);
  if (current > v)
    scrollLeftOrRight(kGrdVirtual, v - current);
}

void grdGrid::resizeVScroll(std::int32_t dispatch) {
  GRD_CALLUP_VOID("resizeVScroll", 1);
  std::int32_t proposed = myScrollPane->vertScrollResizeMaxAmt(kGrdVirtual, -1);
  cQelArray *value = oneLong(proposed);
  handleCallBack(kGrdVirtual, kGrdCBResizeVScroll, proposed, anyOf(value));
  // Kept from before handleSoftMax, which may switch the soft maximum off and set the limit, and
  // so run this method again inside. The outer call must then stop below, since its proposal is
  // out of date.
  bool soft = vertScrollSoftMax(kGrdVirtual) != 0;
  if (soft) {
    std::int32_t n = maxNumViewableRows(kGrdVirtual);
    // Asks for at least two screens of rows, or one row more than a screen past the present
    // position. With 20 viewable rows, position 1 gives max(40, 22) = 40 and position 50 gives 71.
    handleSoftMax(std::max(2 * n, vertScrollValue(kGrdVirtual) + n + 1), nullptr);
  }
  std::int32_t v = value->getLong(0);
  if (v < 1 || soft)
    return;
  vertScrollMaxSet(kGrdVirtual, v);
  std::int32_t current = vertScrollValue(kGrdVirtual);
  if (current > v)
    scrollUpOrDown(kGrdVirtual, v - current);
}

// Extends the row limit while the end of the data is unknown, and fixes it once the hook names the
// end. counts holds the pending scroll amount, or is null when called from a resize with no scroll
// under way. The soft maximum must be on.
void grdGrid::handleSoftMax(std::int32_t currRow, cQelArray *counts) {
  Grd_Check(vertScrollSoftMax(kGrdVirtual) != 0, kSource, 2022);
  std::int32_t hard = subClassIsAtHardMax(kGrdVirtual, currRow);
  if (hard < 0) {
    // Raising the limit can lead back here through resizeVScroll. The second pass finds currRow no
    // longer above the limit, which ends the recursion.
    if (currRow > rowLimit(kGrdVirtual))
      rowLimitSet(kGrdVirtual, currRow);
  } else {
    // Shortens a scroll that would pass the end. With row 45 last, a scroll of 10 asks for row 55;
    // if the end is 50, the amount falls by 55 - 50 - 1 = 4 to 6, which stops one row past it.
    if (counts)
      counts->getLong(0) -= currRow - hard - 1;
    // The end is now known, so the soft maximum is switched off and the limit becomes that row.
    vertScrollSoftMaxSet(kGrdVirtual, 0, hard);
  }
  if (!counts)
    myVScroll->xValueSet(kGrdVirtual, myVScroll->xValue(kGrdVirtual));
}

std::int32_t grdGrid::horzScrollValue(std::int32_t dispatch) {
  GRD_CALLUP_LONG("horzScrollValue", 1);
  return myScrollPane->HScrollValue(kGrdVirtual);
}

std::int32_t grdGrid::vertScrollValue(std::int32_t dispatch) {
  GRD_CALLUP_LONG("vertScrollValue", 1);
  return myScrollPane->VScrollValue(kGrdVirtual);
}

void grdGrid::horzScrollMaxSet(std::int32_t dispatch, std::int32_t newValue) {
  GRD_CALLUP_VOID("horzScrollMaxSet", 2, newValue);
  myScrollPane->horzScrollMaxSet(newValue < 2 ? 1 : newValue);
}

void grdGrid::vertScrollMaxSet(std::int32_t dispatch, std::int32_t newValue) {
  GRD_CALLUP_VOID("vertScrollMaxSet", 2, newValue);
  myScrollPane->vertScrollMaxSet(newValue < 2 ? 1 : newValue);
}

// ---- Scrolling ----

void grdGrid::scrollUpOrDown(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("scrollUpOrDown", 2, value);
  finishCellEdit(0);
  cQelArray *amount = oneLong(value);
  std::int32_t first = firstRowDisplayed(kGrdVirtual);
  handleCallBack(kGrdVirtual, kGrdCBScrollVert, value + first, anyOf(amount));
  if (vertScrollSoftMax(kGrdVirtual))
    handleSoftMax(value + lastRowDisplayed(kGrdVirtual), amount);
  // Read only now, after the owner and handleSoftMax have both had their chance to change it.
  std::int32_t by = amount->getLong(0);
  if (digits(first) != digits(first + by))
    resizeHScroll(kGrdVirtual);
  std::int32_t last = lastRowDisplayed(kGrdVirtual);
  std::int32_t newDigits = digits(last + by);
  // The head is one character wider than its digits, so its width minus 1 is the digit count it
  // already fits. Scrolling from last row 95 by 10 gives 105: three digits instead of two, and a
  // head of four characters.
  if (digits(last) != newDigits &&
      newDigits != static_cast<std::int32_t>(myScrollPane->rowHeadWidthChars(kGrdVirtual)) - 1)
    rowHeadWidthAutoAdjust(kGrdVirtual, newDigits);
  // An amount set to 0 by the owner cancels the movement, although the edit has been ended by
  // then.
  if (by != 0)
    myScrollPane->scrollUpOrDown(kGrdVirtual, by);
}

void grdGrid::scrollLeftOrRight(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("scrollLeftOrRight", 2, value);
  finishCellEdit(0);
  cQelArray *amount = oneLong(value);
  std::int32_t first = firstColDisplayed(kGrdVirtual);
  handleCallBack(kGrdVirtual, kGrdCBScrollHorz, value + first, anyOf(amount));
  std::int32_t by = amount->getLong(0);
  std::int32_t reach = lastColDisplayed(kGrdVirtual) + by;
  // With a soft maximum the column limit grows to the furthest column the scroll will show, before
  // the pane moves. No hook is asked for an end here, unlike with rows.
  if (reach > colLimit(kGrdVirtual) && horzScrollSoftMax(kGrdVirtual))
    colLimitSet(kGrdVirtual, reach);
  if (by != 0)
    myScrollPane->scrollLeftOrRight(kGrdVirtual, by);
}

// The row comes first, because a vertical scroll can widen the row head and so change which
// columns fit.
void grdGrid::scrollTo(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("scrollTo", 3, col, row);
  scrollToRow(kGrdVirtual, row);
  scrollToCol(kGrdVirtual, col);
}

// Scrolls by the smallest amount that brings the row into view. With rows 10 to 20 fully shown,
// row 25 scrolls by 5, row 7 by -3 and row 15 by 0. A row beyond the limit is ignored, unless a
// soft maximum lets the grid grow to it.
void grdGrid::scrollToRow(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_VOID("scrollToRow", 2, row);
  std::int32_t last = lastRowFullyDisplayed(kGrdVirtual), first = firstRowDisplayed(kGrdVirtual);
  if (!vertScrollSoftMax(kGrdVirtual) && row > rowLimit(kGrdVirtual))
    return;
  scrollUpOrDown(kGrdVirtual, row > last ? row - last : row < first ? row - first : 0);
}

// Follows the same rule as scrollToRow. A column within view still leads to a scroll by 0, which
// ends an open edit and calls the owner.
void grdGrid::scrollToCol(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_VOID("scrollToCol", 2, col);
  std::int32_t last = lastColFullyDisplayed(kGrdVirtual), first = firstColDisplayed(kGrdVirtual);
  if (!horzScrollSoftMax(kGrdVirtual) && col > colLimit(kGrdVirtual))
    return;
  scrollLeftOrRight(kGrdVirtual, col > last ? col - last : col < first ? col - first : 0);
}

// Sets the row head to the given number of digits plus one character. Where possible the cells
// already drawn are shifted sideways before the redraw.
void grdGrid::rowHeadWidthAutoAdjust(std::int32_t dispatch, std::int32_t bottomRowHeadSize) {
  GRD_CALLUP_VOID("rowHeadWidthAutoAdjust", 2, bottomRowHeadSize);
  std::int32_t oldWidth = rowHeadWidth(kGrdVirtual);
  // The left edge of the cells has to be taken before the width changes, since it is the source
  // position for the copy.
  std::int32_t x0 = myScrollPane->colLoc(kGrdVirtual, firstColDisplayed(kGrdVirtual), 1);
  rowHeadWidthCharsSet(kGrdVirtual, bottomRowHeadSize + 1);
  std::int32_t newWidth = rowHeadWidth(kGrdVirtual);
  // Shifting is no use when dynamic columns change their own widths, when the head kept its width,
  // or when the first column has no position. In these cases the grid is just redrawn.
  if (myHasDynamicWidths || newWidth == oldWidth || x0 < 0) {
    draw(kGrdVirtual);
    return;
  }
  // The block of cells moves sideways by the change; the heads are
  // redrawn by the drawing code.
  if (cQelPort *port = Grd_WindowPort(drawWindow())) {
    // Positions are in pixels and the port works in its own units, so each is multiplied by the
    // size of a pixel. With the head going from 24 to 32 pixels, cells starting at 24 are copied
    // to 32.
    double px = port->PixelWidth(), py = port->PixelHeight();
    std::int32_t w = gridWidth(kGrdVirtual) - x0, h = gridHeight(kGrdVirtual);
    if (w > 0 && h > 0)
      port->CopyRect(x0 * px, 0, w * px, h * py, (x0 + newWidth - oldWidth) * px, 0);
  }
  draw(kGrdVirtual);
}

// The scroll pane holds the displayed position, and the queries from here on pass the question to
// it. The Fully variants leave out a row or column that is cut off at the edge, which is why
// scrollToRow and scrollToCol use them for the far side.
std::int32_t grdGrid::firstRowDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("firstRowDisplayed", 1);
  return myScrollPane->firstRowDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::lastRowDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastRowDisplayed", 1);
  return myScrollPane->lastRowDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::lastRowFullyDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastRowFullyDisplayed", 1);
  return myScrollPane->lastRowFullyDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::firstColDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("firstColDisplayed", 1);
  return myScrollPane->firstColDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::lastColDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastColDisplayed", 1);
  return myScrollPane->lastColDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::lastColFullyDisplayed(std::int32_t dispatch) {
  GRD_CALLUP_LONG("lastColFullyDisplayed", 1);
  return myScrollPane->lastColFullyDisplayed(kGrdVirtual);
}
std::int32_t grdGrid::isColDisplayed(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColDisplayed", 2, col);
  return myScrollPane->isColVisible(kGrdVirtual, col);
}
std::int32_t grdGrid::isRowDisplayed(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowDisplayed", 2, row);
  return myScrollPane->isRowVisible(kGrdVirtual, row);
}
std::int32_t grdGrid::isCellDisplayed(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellDisplayed", 3, col, row);
  return myScrollPane->isCellVisible(kGrdVirtual, col, row);
}
std::int32_t grdGrid::isColFullyDisplayed(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColFullyDisplayed", 2, col);
  return myScrollPane->isColFullyVisible(kGrdVirtual, col);
}
std::int32_t grdGrid::isRowFullyDisplayed(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowFullyDisplayed", 2, row);
  return myScrollPane->isRowFullyVisible(kGrdVirtual, row);
}
std::int32_t grdGrid::isCellFullyDisplayed(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellFullyDisplayed", 3, col, row);
  return myScrollPane->isCellFullyVisible(kGrdVirtual, col, row);
}
std::int32_t grdGrid::gridWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("gridWidth", 1);
  cQelWindow *w = drawWindow();
  // The size of the drawing surface in pixels, not of the grid's box, and 0 while no surface
  // exists.
  return w ? w->wWidth() : 0;
}
std::int32_t grdGrid::gridHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("gridHeight", 1);
  cQelWindow *w = drawWindow();
  return w ? w->wHeight() : 0;
}
std::int32_t grdGrid::maxNumViewableRows(std::int32_t dispatch) {
  GRD_CALLUP_LONG("maxNumViewableRows", 1);
  return myScrollPane->maxNumViewableRows(kGrdVirtual);
}

// Shares the width left by the row head and the fixed columns among the visible dynamic columns,
// by weight. resizeTo is a switch, not a width: 0 collapses the columns, anything else gives them
// their share.
void grdGrid::updateDynamicColumns(std::int32_t dispatch, std::int32_t resizeTo) {
  GRD_CALLUP_VOID("updateDynamicColumns", 2, resizeTo);
  if (!myColAttrs)
    return;
  std::int32_t fixed = rowHeadWidth(kGrdVirtual);
  double total = 0;
  // The pane's limit can be ahead of the attribute array, because colLimitSet raises the limit
  // first. Columns without an attribute must not be asked for their width.
  std::int32_t limit = std::min(colLimit(kGrdVirtual), myColAttrs->top1());
  for (std::int32_t c = 1; c <= limit; ++c) {
    if (!colVisible(kGrdVirtual, c))
      continue;
    // The sum is cut to a whole number after each step, so fractions of a weight are lost: 1.5 and
    // 1.5 add up to 2. A total below 1 means that there is nothing to share out.
    if (colHasDynamicWidth(kGrdVirtual, c))
      total = std::trunc(total + colDynamicWidth(kGrdVirtual, c));
    else
      fixed += myScrollPane->colWidth(kGrdVirtual, c, 0);
  }
  if (total < 1)
    return;
  std::int32_t free = gridWidth(kGrdVirtual) - fixed - 1;
  if (free <= 0)
    Qel_UserError("You cannot have dynamic column widths for grids larger than one screen size long",
                  nullptr);
  // With 401 pixels and 200 fixed, 401 - 200 - 1 = 200 are free. Weights 1 and 2 give 66.67 per
  // unit, so the columns become 66 and 133 pixels wide.
  double per = free / total;
  double sum = 0;
  std::int32_t lastDynamic = -1;
  for (std::int32_t c = 1; c <= limit; ++c) {
    if (!colVisible(kGrdVirtual, c) || !colHasDynamicWidth(kGrdVirtual, c))
      continue;
    double share = colDynamicWidth(kGrdVirtual, c) * per;
    myScrollPane->colWidthSet(kGrdVirtual, c, resizeTo ? static_cast<std::int32_t>(share) : 0);
    sum = std::trunc(sum + share);
    lastDynamic = c;
  }
  // Rounding down loses pixels, and the last dynamic column gets them. In the example the cut sum
  // is 66, then 199, so the second column becomes 200 + 133 - 199 = 134 and the row is filled
  // exactly.
  if (static_cast<std::int32_t>(sum) != free) {
    Grd_Check(lastDynamic > 0, kSource, 1865);
    std::int32_t current = myScrollPane->colWidth(kGrdVirtual, lastDynamic, 0);
    myScrollPane->colWidthSet(kGrdVirtual, lastDynamic, free + current - static_cast<std::int32_t>(sum));
  }
}

// Recomputes the scroll bars and the ranges asked for, unless resizing is held back by
// allowAutoResizeSet.
void grdGrid::updateColRowResizes(std::int32_t dispatch, std::int32_t horzResize, std::int32_t vertResize) {
  GRD_CALLUP_VOID("updateColRowResizes", 3, horzResize, vertResize);
  // Note the sense of the answer: it is 1 while resizing is held back, and then nothing is done
  // here.
  if (allowAutoResize(kGrdVirtual))
    return;
  // Recording is switched off around the work, so that changes the grid makes by itself are not
  // recorded, and restored only if it was on.
  std::int32_t recording = myRecordingChanges;
  if (recording)
    recordingChangesSet(kGrdVirtual, 0);
  checkScrollConfig(kGrdVirtual);
  if (vertResize)
    resizeVScroll(kGrdVirtual);
  if (horzResize)
    resizeHScroll(kGrdVirtual);
  if (recording)
    recordingChangesSet(kGrdVirtual, 1);
}

void grdGrid::allowAutoResizeSet(std::int32_t dispatch, std::int32_t allow) {
  GRD_CALLUP_VOID("allowAutoResizeSet", 2, allow);
  // A counter rather than a flag, so that holds can be nested. From 1, two calls with 0 bring it
  // to -1; the first call with 1 gives 0, still held, and the second gives 1, free again.
  myAllowAutoResize += allow ? 1 : -1;
}

std::int32_t grdGrid::allowAutoResize(std::int32_t dispatch) {
  GRD_CALLUP_LONG("allowAutoResize", 1);
  // Above 1 there have been more releases than holds, which fails the check.
  Grd_Check(myAllowAutoResize <= 1, kSource, 2087);
  return myAllowAutoResize <= 0 ? 1 : 0;
}

void grdGrid::autoUpdateSet(std::int32_t dispatch, std::int32_t autoUpdate) {
  GRD_CALLUP_VOID("autoUpdateSet", 2, autoUpdate);
  myAutoUpdate = autoUpdate;
}

cQelRectangle *grdGrid::frameRatio(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelRectangle, "frameRatio", 1);
  if (!myFrameRatio)
    return nullptr;
  // A new rectangle is answered, so changing it does not alter the grid's ratio; that takes
  // frameRatioSet with its checks.
  return cQelRectangle::create(myFrameRatio->x(), myFrameRatio->y(), myFrameRatio->width(),
                               myFrameRatio->height());
}

// Ties the grid's frame to fractions of its parent and applies them at once. Null unties it and
// leaves the present size alone.
void grdGrid::frameRatioSet(std::int32_t dispatch, cQelRectangle *ratio) {
  GRD_CALLUP_VOID("frameRatioSet", 2, ratio);
  if (!ratio) {
    myFrameRatio = nullptr;
    return;
  }
  double x = ratio->x(), y = ratio->y(), w = ratio->width(), h = ratio->height();
  Grd_Check(x >= 0 && x <= 1 && y >= 0 && y <= 1, kSource, 254);
  // The frame must end within the parent: x 0.25 with width 0.75 just fits, x 0.5 with width 0.6
  // fails.
  Grd_Check(w >= 0 && x + w <= 1, kSource, 255);
  Grd_Check(h >= 0 && y + h <= 1, kSource, 256);
  myFrameRatio = cQelRectangle::create(x, y, w, h);
  resize(kGrdVirtual);
}

void grdGrid::resize(std::int32_t dispatch) {
  GRD_CALLUP_VOID("resize", 1);
  if (!myFrameRatio)
    return;
  cQelWindow *p = parent();
  double W = p->width(), H = p->height();
  // In a parent of 800 by 600, the ratio 0.5, 0, 0.5, 1 gives the right half: x 400, y 0, width
  // 400, height 600.
  resizeTo(kGrdVirtual, cQelRectangle::create(myFrameRatio->x() * W, myFrameRatio->y() * H,
                                              myFrameRatio->width() * W, myFrameRatio->height() * H));
}

void grdGrid::resizeTo(std::int32_t dispatch, cQelRectangle *rect) {
  GRD_CALLUP_VOID("resizeTo", 2, rect);
  // The edit is ended even if the rectangle turns out to be null, unchanged or negative and the
  // method does nothing more.
  finishCellEdit(1);
  if (!rect ||
      (uXPos() == rect->x() && uYPos() == rect->y() && width() == rect->width() &&
       height() == rect->height()) ||
      rect->width() < 0 || rect->height() < 0)
    return;
  uConfigure(rect->x(), rect->y(), rect->width(), rect->height());
  updateDynamicColumns(kGrdVirtual, 0);
  checkScrollConfig(kGrdVirtual);
  updateDynamicColumns(kGrdVirtual, -1);
  // Both ranges are recomputed in any case, since checkScrollConfig does so only when the pane
  // reports a change of bars, while a new size alters the number of rows and columns in view.
  resizeHScroll(kGrdVirtual);
  resizeVScroll(kGrdVirtual);
}

// ---- Selection ----

void grdGrid::reportSelection() {
  grdPoint *cell = mySelected->curCell(kGrdVirtual);
  handleCallBack(kGrdVirtual, kGrdCBSelectedChanged, cell ? cell->col(kGrdVirtual) : -1,
                 Any(cell ? cell->row(kGrdVirtual) : -1));
}

// A range of whole rows or columns selected or unselected: checked against
// the grid, then redrawn and reported.
void grdGrid::changeLines(bool rows, bool select, std::int32_t begin, std::int32_t end,
                          std::int32_t checkLine) {
  // Lines count from 1 and both ends are included, so 3 to 5 is a count of 3. checkLine is passed
  // in so that a failed check names the calling method's own number.
  Grd_Check(begin >= 1 && end >= begin && end <= (rows ? rowLimit(kGrdVirtual) : colLimit(kGrdVirtual)),
            kSource, checkLine);
  if (rows && select)
    mySelected->selectRows(kGrdVirtual, begin, end);
  else if (rows)
    mySelected->unselectRows(kGrdVirtual, begin, end);
  else if (select)
    mySelected->selectCols(kGrdVirtual, begin, end);
  else
    mySelected->unselectCols(kGrdVirtual, begin, end);
  const std::int32_t count = end - begin + 1;
  // Redrawn after the model has changed, so the lines appear in their new state. The zeros stand
  // in place of a range on the other axis, since the lines are redrawn whole.
  if (rows)
    drawCellRegion(kGrdVirtual, 0, begin, 0, count);
  else
    drawCellRegion(kGrdVirtual, begin, 0, count, 0);
  reportSelection();
}

grdSelections *grdGrid::selectionsGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdSelections, "selectionsGet", 1);
  return mySelected;
}
cQelArray *grdGrid::selectedRows(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedRows", 1);
  return mySelected->selectedRows(kGrdVirtual);
}
cQelArray *grdGrid::selectedCols(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedCols", 1);
  return mySelected->selectedCols(kGrdVirtual);
}
cQelArray *grdGrid::selectedRegions(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "selectedRegions", 1);
  return mySelected->selectedRegions(kGrdVirtual);
}
grdPoint *grdGrid::curCell(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "curCell", 1);
  return mySelected->curCell(kGrdVirtual);
}

void grdGrid::curCellSet(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("curCellSet", 3, col, row);
  mySelected->curCellSet(kGrdVirtual, col, row);
  reportSelection();
}

void grdGrid::selectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow) {
  GRD_CALLUP_VOID("selectRows", 3, beginRow, endRow);
  changeLines(true, true, beginRow, endRow, 1147);
}

void grdGrid::selectCols(std::int32_t dispatch, std::int32_t beginCol, std::int32_t endCol) {
  GRD_CALLUP_VOID("selectCols", 3, beginCol, endCol);
  changeLines(false, true, beginCol, endCol, 1163);
}

void grdGrid::selectRegion(std::int32_t dispatch, grdRect *region) {
  GRD_CALLUP_VOID("selectRegion", 2, region);
  mySelected->selectRegion(kGrdVirtual, region);
  drawGrdRect(kGrdVirtual, region);
  reportSelection();
}

void grdGrid::unselectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow) {
  GRD_CALLUP_VOID("unselectRows", 3, beginRow, endRow);
  changeLines(true, false, beginRow, endRow, 1189);
}

void grdGrid::unselectCols(std::int32_t dispatch, std::int32_t beginCol, std::int32_t endCol) {
  GRD_CALLUP_VOID("unselectCols", 3, beginCol, endCol);
  changeLines(false, false, beginCol, endCol, 1211);
}

void grdGrid::unselectRegion(std::int32_t dispatch, grdRect *region) {
  GRD_CALLUP_VOID("unselectRegion", 2, region);
  drawGrdRect(kGrdVirtual, region);
  reportSelection();
}

void grdGrid::unselectAll(std::int32_t dispatch) {
  GRD_CALLUP_VOID("unselectAll", 1);
  // The regions are fetched before the reset, which drops them, and redrawn after it, so that they
  // are painted as unselected. The report of -1, -1 goes out even if nothing was selected.
  cQelArray *old = mySelected->selectedRegions(kGrdVirtual);
  mySelected->reset(kGrdVirtual);
  for (std::int32_t i = 0; old && i <= old->top1(); ++i)
    drawGrdRect(kGrdVirtual, static_cast<grdRect *>(old->getPointer(i)));
  handleCallBack(kGrdVirtual, kGrdCBSelectedChanged, -1, Any(-1));
}

std::int32_t grdGrid::isColSelected(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("isColSelected", 2, col);
  return mySelected->isColSelected(kGrdVirtual, col);
}
std::int32_t grdGrid::isRowSelected(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("isRowSelected", 2, row);
  return mySelected->isRowSelected(kGrdVirtual, row);
}
std::int32_t grdGrid::isCellSelected(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_LONG("isCellSelected", 3, col, row);
  return mySelected->isCellSelected(kGrdVirtual, col, row);
}

// The walk is bounded: with regions the selection model wraps from the
// last region to the first and never runs out, so after as many steps as
// the regions (or the grid) have cells, no cell qualifies and the answer
// is NIL.
grdPoint *grdGrid::traverse(bool forward) {
  grdRect *region = mySelected->curRegion(kGrdVirtual);
  // A region of one cell is what this method itself leaves on a cell that cannot be edited. It is
  // turned back into a current cell, as the walk would otherwise stay inside that single cell.
  if (region && region->width(kGrdVirtual) == 1 && region->height(kGrdVirtual) == 1) {
    std::int32_t col = region->col(kGrdVirtual), row = region->row(kGrdVirtual);
    unselectAll(kGrdVirtual);
    curCellSet(kGrdVirtual, col, row);
  }
  // Doubles are used because the product can exceed 32 bits: 100000 columns by 50000 rows are
  // 5000000000 cells.
  double cols = std::max(colLimit(kGrdVirtual), 1), rows = std::max(rowLimit(kGrdVirtual), 1);
  double bound = 0;
  cQelArray *regions = mySelected->selectedRegions(kGrdVirtual);
  for (std::int32_t i = 0; regions && i <= regions->top1(); ++i) {
    auto *r = static_cast<grdRect *>(regions->getPointer(i));
    // A width or height that is not positive stands for all columns or rows. A region of 3 by 4
    // adds 12 steps, while one of whole rows adds the column limit for each row.
    double w = r->width(kGrdVirtual) > 0 ? r->width(kGrdVirtual) : cols;
    double h = r->height(kGrdVirtual) > 0 ? r->height(kGrdVirtual) : rows;
    bound += w * h;
  }
  // Without regions the walk may cover the whole grid once.
  if (bound == 0)
    bound = cols * rows;
  grdPoint *cell = nullptr;
  for (double steps = 0; steps < bound + 1; ++steps) {
    cell = forward ? mySelected->next(kGrdVirtual, kWithinRow) : mySelected->prev(kGrdVirtual, kWithinRow);
    if (!cell)
      return nullptr;
    std::int32_t col = cell->col(kGrdVirtual), row = cell->row(kGrdVirtual);
    // The visibility is asked only for columns that have an attribute object.
    if (col <= myColAttrs->top1() && !colVisible(kGrdVirtual, col))
      continue;
    grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 1, 0);
    bool editable = attr && attr->allowEdit(kGrdVirtual);
    if (myTabEditableCellsOnly && !editable)
      continue;
    // A cell that cannot be edited is selected as a region of one cell, unless a region is already
    // current; the next call takes that region apart again at the top.
    if (!editable && !mySelected->curRegion(kGrdVirtual))
      selectRegion(kGrdVirtual, grdRect::create(col, row, 1, 1));
    // The owner and the caller each get a point of their own, so changing one affects neither the
    // other nor the selection model's cell.
    handleCallBack(kGrdVirtual, forward ? kGrdCBNextEditableCell : kGrdCBPrevEditableCell, 0,
                   anyOf(grdPoint::create(col, row)));
    return grdPoint::create(col, row);
  }
  return nullptr;
}

// Despite the name, a cell that cannot be edited may be answered too, unless
// myTabEditableCellsOnly is set. The answer is null when no cell qualifies.
grdPoint *grdGrid::nextEditableCell(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "nextEditableCell", 1);
  return traverse(true);
}

grdPoint *grdGrid::prevEditableCell(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdPoint, "prevEditableCell", 1);
  return traverse(false);
}
