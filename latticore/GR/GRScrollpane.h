// grdScrollPane: the geometry of the visible part of a grid. It holds the
// sizes of heads, columns and rows in characters, the first row and
// column shown and the two extended scroll bars, converts between display
// rows and columns and pixel positions in the grid's drawing area, lays
// out drawing area and bars in the grid window, turns scroll-bar messages
// into row and column counts, and scrolls by copying pixels. Column 0 is
// the row-head column and row 0 the column-head row; -1 stands for a
// column or row that is not shown or not valid.
#ifndef LATTICORE_GR_GRSCROLLPANE_H
#define LATTICORE_GR_GRSCROLLPANE_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/values.h"

// Forward declarations are enough here because the class only holds, passes and returns pointers
// to these types. A source file that reaches into one of them must include its own header.
class cQelArray;
class cQelRectangle;
class cQelWindow;
class grdFont;
class xScrollBar;

// eGrdHeadType.
enum : std::int32_t { kHeadNone = 0, kHeadAlpha, kHeadNumeric, kHeadFetch, kHeadLabel };
// eGrdScrollType.
enum : std::int32_t { kGridScrollShow = 0, kGridScrollHide, kGridScrollWhenNeeded };

// Most methods take `dispatch` first; those in the native-only group and the private helpers do
// not. Nearly all are virtual, so adding, removing or reordering one changes the layout that
// callers and derived classes were built against, and they must all be rebuilt together.
class grdScrollPane : public cQelObject {
public:
  // The pane is handed its drawing area and both bars instead of making them, so they must exist
  // before it does.
  grdScrollPane(cQelWindow *drawArea, xScrollBar *hScroll, xScrollBar *vScroll);
  static grdScrollPane *create(cQelWindow *drawArea, xScrollBar *hScroll, xScrollBar *vScroll);

  virtual void fontSet(std::int32_t dispatch, grdFont *fontInfo);
  // Sizes come in pairs: the plain name carries whole pixels as an integer, and the Chars name
  // carries characters as a double. Passing one where the other is expected compiles without an
  // error, since the two types convert silently.
  virtual std::int32_t defaultColWidth(std::int32_t dispatch);
  virtual void defaultRowHeightSet(std::int32_t dispatch, std::int32_t height);
  virtual double defaultColWidthChars(std::int32_t dispatch);
  virtual void defaultColWidthCharsSet(std::int32_t dispatch, double width);
  virtual void defaultColWidthSet(std::int32_t dispatch, std::int32_t width);
  virtual std::int32_t defaultRowHeight(std::int32_t dispatch);
  virtual double defaultRowHeightChars(std::int32_t dispatch);
  virtual void defaultRowHeightCharsSet(std::int32_t dispatch, double height);
  virtual std::int32_t colHeadHeight(std::int32_t dispatch);
  virtual double colHeadHeightChars(std::int32_t dispatch);
  virtual void colHeadHeightCharsSet(std::int32_t dispatch, double height);
  virtual void colHeadHeightSet(std::int32_t dispatch, std::int32_t height);
  virtual std::int32_t rowHeadWidth(std::int32_t dispatch);
  virtual double rowHeadWidthChars(std::int32_t dispatch);
  virtual void rowHeadWidthCharsSet(std::int32_t dispatch, double width);
  virtual void rowHeadWidthSet(std::int32_t dispatch, std::int32_t width);
  virtual std::int32_t colWidth(std::int32_t dispatch, std::int32_t col, std::int32_t mustBeVisible);
  virtual double colWidthChars(std::int32_t dispatch, std::int32_t col);
  virtual void colWidthCharsSet(std::int32_t dispatch, std::int32_t col, double width);
  virtual void colWidthSet(std::int32_t dispatch, std::int32_t col, std::int32_t width);
  // Widths can differ by column through myColWidths, but the class has no such array for rows. The
  // only heights among its fields are myDefRowHeight and myColHeadHeight.
  virtual std::int32_t rowHeight(std::int32_t dispatch, std::int32_t row);
  virtual double rowHeightChars(std::int32_t dispatch, std::int32_t row);
  virtual void rowHeightCharsSet(std::int32_t dispatch, std::int32_t row, double height);
  virtual std::int32_t colHeadType(std::int32_t dispatch);
  virtual void colHeadTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t rowHeadType(std::int32_t dispatch);
  virtual void rowHeadTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t colLimit(std::int32_t dispatch);
  virtual void colLimitSet(std::int32_t dispatch, std::int32_t limit);
  virtual std::int32_t rowLimit(std::int32_t dispatch);
  virtual void rowLimitSet(std::int32_t dispatch, std::int32_t limit);
  virtual std::int32_t horzScrollType(std::int32_t dispatch);
  virtual void horzScrollTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t vertScrollType(std::int32_t dispatch);
  virtual void vertScrollTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t horzScrollResizeMaxAmt(std::int32_t dispatch, std::int32_t daWidth);
  virtual std::int32_t vertScrollResizeMaxAmt(std::int32_t dispatch, std::int32_t daHeight);
  // The location methods take display positions, while isColVisible, isRowVisible and scrollTo
  // take plain column and row numbers. Keep the two numberings apart, because they need not agree
  // once the grid is scrolled.
  virtual std::int32_t colLoc(std::int32_t dispatch, std::int32_t dispCol, std::int32_t mustBeVisible);
  virtual std::int32_t rowLoc(std::int32_t dispatch, std::int32_t dispRow, std::int32_t mustBeVisible);
  virtual cQelRectangle *cellRect(std::int32_t dispatch, std::int32_t dispCol, std::int32_t dispRow,
                                  std::int32_t mustBeVisible);
  virtual std::int32_t colAtPoint(std::int32_t dispatch, std::int32_t x);
  virtual std::int32_t rowAtPoint(std::int32_t dispatch, std::int32_t y);
  virtual std::int32_t lastColDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastColFullyDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastRowDisplayed(std::int32_t dispatch);
  virtual std::int32_t lastRowFullyDisplayed(std::int32_t dispatch);
  virtual std::int32_t firstRowDisplayed(std::int32_t dispatch);
  virtual std::int32_t firstColDisplayed(std::int32_t dispatch);
  virtual std::int32_t isCellVisible(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isColVisible(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowVisible(std::int32_t dispatch, std::int32_t row);
  virtual std::int32_t isCellFullyVisible(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t isColFullyVisible(std::int32_t dispatch, std::int32_t col);
  virtual std::int32_t isRowFullyVisible(std::int32_t dispatch, std::int32_t row);
  virtual void scrollTo(std::int32_t dispatch, std::int32_t col, std::int32_t row);
  virtual std::int32_t checkScrollConfig(std::int32_t dispatch);
  // One signed count serves both directions, so the sign of n carries the direction and must
  // survive any arithmetic done on it. scrollUpOrDown works the same way for rows.
  virtual void scrollLeftOrRight(std::int32_t dispatch, std::int32_t n);
  virtual std::int32_t isAtHorzScrollMin(std::int32_t dispatch);
  virtual std::int32_t isAtHorzScrollMax(std::int32_t dispatch);
  virtual void scrollUpOrDown(std::int32_t dispatch, std::int32_t n);
  virtual std::int32_t isAtVertScrollMin(std::int32_t dispatch);
  virtual std::int32_t isAtVertScrollMax(std::int32_t dispatch);
  virtual std::int32_t HScrollValue(std::int32_t dispatch);
  virtual std::int32_t VScrollValue(std::int32_t dispatch);
  virtual std::int32_t maxNumViewableRows(std::int32_t dispatch);
  // This yields an amount as its result, and scrollLeftOrRight takes one as its argument, so
  // working out how far to go stays separate from doing it. vertScrollMsgAmt and scrollUpOrDown
  // form the matching pair for rows.
  virtual std::int32_t horzScrollMsgAmt(std::int32_t dispatch, std::int32_t message, std::int32_t param1,
                                        Any param2);
  virtual std::int32_t vertScrollMsgAmt(std::int32_t dispatch, std::int32_t message, std::int32_t param1,
                                        Any param2);

  // Native only. Directions of `scroll`: 0 content down, 1 up, 2 left,
  // 3 right.
  virtual void scroll(std::int32_t direction, std::int32_t amount, cQelRectangle *rect);
  virtual cQelRectangle *horzScrollRect();
  virtual cQelRectangle *vertScrollRect();
  virtual void horzScrollSet(std::int32_t value);
  virtual void horzScrollMaxSet(std::int32_t value);
  virtual std::int32_t horzScrollMax();
  virtual std::int32_t vertScrollMax();
  virtual void vertScrollSet(std::int32_t value);
  virtual void vertScrollMaxSet(std::int32_t value);
  virtual std::int32_t pageLeftCols();
  virtual std::int32_t pageRightCols();
  virtual std::int32_t pageUpRows();
  virtual std::int32_t pageDownRows();
  virtual std::int32_t scrollAmount(std::int32_t col);
  virtual std::int32_t isHorzPageScroll();
  virtual std::int32_t isVertPageScroll();
  virtual void configScrollBar(xScrollBar *bar, cQelRectangle *posRect, std::int32_t x, std::int32_t y,
                               std::int32_t w, std::int32_t h);
  virtual void configDrawArea(cQelRectangle *posRect, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h);

  // These are raw pointers and the class declares no destructor, so nothing declared here frees
  // the drawing area, the bars or the other objects held below.
  cQelWindow *myDrawArea;
  xScrollBar *myHScroll;
  xScrollBar *myVScroll;
  // Holds one of the kHead values, as myRowHeadType does. The field is a plain integer, so the
  // compiler does not reject a number outside the enum.
  std::int32_t myColHeadType;
  std::int32_t myRowHeadType;
  std::int32_t myColHeadVisible;
  std::int32_t myRowHeadVisible;
  // Pixels per character, the scale between stored sizes and the screen. At 8 pixels a character,
  // a width of 10 characters comes to 80 pixels before any allowance for the cell. Since sizes are
  // stored in characters, a new scale changes their pixel size without rewriting them.
  std::int32_t myCharWidthPixels;
  std::int32_t myCharHeightPixels;
  // Character sizes are doubles so that pixel sizes survive the conversion. At 8 pixels a
  // character, 20 pixels are 2.5 characters; cut to a whole 2, they would come back as 16 pixels.
  double myDefColWidth;
  double myDefRowHeight;
  double myColHeadHeight;
  double myRowHeadWidth;
  cQelArray *myColWidths;
  std::int32_t myColLimit;
  std::int32_t myRowLimit;
  // The first row shown; together with myLeftCol it is the scroll position that display positions
  // are counted from.
  std::int32_t myTopRow;
  std::int32_t myLeftCol;
  // The policy, one of the kGridScroll values. It is kept apart from myShowHScroll because
  // kGridScrollWhenNeeded does not by itself say whether the bar is on screen at the moment.
  std::int32_t myHScrollType;
  std::int32_t myVScrollType;
  std::int32_t myHScrollDrag;
  std::int32_t myVScrollDrag;
  std::int32_t myHScrollValue;
  std::int32_t myVScrollValue;
  cQelRectangle *myHScrollPos;
  cQelRectangle *myVScrollPos;
  cQelRectangle *myDrawAreaPos;
  std::int32_t myShowHScroll;
  std::int32_t myShowVScroll;
  double myPixelWidth;
  double myPixelHeight;

private:
  std::int32_t daWidth();
  std::int32_t daHeight();
  // Goes from characters to pixels and is const, so a conversion cannot alter the pane's own
  // fields. The `cell` argument appears in charsSetFromPixels too; use the same value in both
  // directions for the same size.
  std::int32_t pixels(double chars, std::int32_t cell) const;
  // Shared route for pixel setters: the result goes to the Chars setter given as a member pointer.
  // That type fits setters taking only dispatch and a double, such as rowHeadWidthCharsSet, but
  // not colWidthCharsSet, which also needs a column.
  void charsSetFromPixels(std::int32_t value, std::int32_t cell, std::int32_t checkLine,
                          void (grdScrollPane::*setChars)(std::int32_t, double));
  // One body serves both directions, chosen by `vertical`, so a change here affects horizontal and
  // vertical scrolling alike.
  std::int32_t scrollMsgAmt(std::int32_t message, bool vertical);
  void showBar(bool vertical, bool show, std::int32_t max);
};

#endif
