// Edit-view display and scrolling.
#include "editor/ewscroll.h"

#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "editor/ewenv.h"

#include <algorithm>
#include <cstdlib>

namespace {

// rows and cols include a clipped last row or column. With 205 pixels of text height and 20-pixel
// lines there are 10 full rows and a partial one, so rows is 11 and partialRow 1. Metrics below 1
// are raised to 1 to keep the divisions valid.
void computeGeometry(cQelEditWindow *w) {
  std::int32_t textHeight = w->height - w->topMargin - w->bottomMargin;
  std::int32_t textWidth = w->width - w->leftMargin - w->rightMargin;
  std::int32_t lh = std::max<std::int32_t>(w->lineHeight, 1);
  std::int32_t cw = std::max<std::int32_t>(w->charWidth, 1);
  textHeight = std::max(textHeight, 0);
  textWidth = std::max(textWidth, 0);
  w->partialRow = textHeight % lh ? 1 : 0;
  w->rows = static_cast<std::int16_t>(textHeight / lh + w->partialRow);
  w->partialCol = textWidth % cw ? 1 : 0;
  w->cols = static_cast<std::int16_t>(textWidth / cw + w->partialCol);
}

// With topLine 100, lines of 16 pixels and a margin of 4, row 103 starts at 52. Rows above the
// view give positions above the margin.
std::int32_t rowY(cQelEditWindow *w, std::int32_t row) {
  return (row - w->topLine) * w->lineHeight + w->topMargin;
}

std::int32_t colX(cQelEditWindow *w, std::int32_t col) {
  return (col - w->leftColumn) * w->charWidth + w->leftMargin;
}

// A vertical page is two rows short of the view, so some lines stay in sight. A horizontal page is
// a quarter of the columns. Small views still move by 1.
void setPageIncrements(cQelEditWindow *w) {
  if (w->verticalBar)
    Qel_EWEnvSetPageIncrement(w, 'V', std::max(w->rows - 2, 1));
  if (w->horizontalBar)
    Qel_EWEnvSetPageIncrement(w, 'H', std::max(w->cols / 4, 1));
}

// The vertical bar for a first row and a visible count.
void setVertical(cQelEditWindow *w, std::int32_t first, std::int32_t visible, std::int16_t notify) {
  _EWEditDoc *doc = w->document;
  // For a virtual document the table holds only part of the text, so the row is shifted by
  // virtualTopOffset and measured against virtualLineCount.
  std::int32_t value = first + doc->virtualTopOffset;
  std::int32_t total = doc->virtualLineCount ? doc->virtualLineCount : doc->lineCount;
  // Everything fits, so the range is empty and the thumb fills the bar.
  if (visible >= total) {
    Qel_EWEnvSetScrollParams(w, 'V', 0, 0, value, 1.0, notify);
    return;
  }
  if (doc->virtualLineCount && total > kEWScrollScale) {
    // Visible count and value shrink by the same factor as the total, so the thumb keeps its
    // proportions. With a total of four times kEWScrollScale, value 4,000 becomes 1,000.
    double scale = static_cast<double>(kEWScrollScale) / total;
    visible = static_cast<std::int32_t>(visible * scale);
    value = static_cast<std::int32_t>(value * scale);
    total = kEWScrollScale;
  }
  // The range ends where the last screen starts: 100 lines with 20 visible give 0 to 80 and a
  // thumb of 0.2.
  Qel_EWEnvSetScrollParams(w, 'V', 0, total - visible, value, static_cast<double>(visible) / total, notify);
}

// The range depends on the longest line allowed, not on the text present. With 81 columns and
// lines of up to 256, it ends at 177 and the thumb is 80/256.
void setHorizontal(cQelEditWindow *w, std::int32_t value, std::int16_t notify) {
  if (w->cols - 1 < kEWMaxLine)
    Qel_EWEnvSetScrollParams(w, 'H', 0, kEWMaxLine + 2 - w->cols, value,
                             static_cast<double>(w->cols - 1) / kEWMaxLine, notify);
  else
    Qel_EWEnvSetScrollParams(w, 'H', 0, 0, value, 1.0, notify);
}

bool isActive(cQelEditWindow *w) { return w->document && w->document->activeWindow == w; }

} // namespace

// Size and font metrics are fetched first because computeGeometry needs both, and the bars need
// its cols. The document is not used, so the view need not have one yet.
void Qel_EWWinSetupGeometry(cQelEditWindow *w) {
  Qel_EWEnvGetWindowSize(w, &w->width, &w->height, &w->topMargin, &w->bottomMargin, &w->leftMargin,
                         &w->rightMargin);
  Qel_EWEnvGetFontMetrics(w, &w->lineHeight, &w->charWidth, &w->ascent);
  computeGeometry(w);
  if (w->verticalBar)
    Qel_EWEnvSetScrollParams(w, 'V', 0, 0, 0, 1.0, 0);
  if (w->horizontalBar)
    Qel_EWEnvSetScrollParams(w, 'H', 0, kEWMaxLine + 2 - w->cols, 0,
                             static_cast<double>(w->cols) / kEWMaxLine, 0);
  setPageIncrements(w);
}

void Qel_EWWinResize(cQelEditWindow *w, std::int32_t width, std::int32_t height) {
  Qel_EWEnvSetSize(w, width, height);
  w->width = width;
  w->height = height;
  std::int32_t ignoredWidth, ignoredHeight;
  // Only the margins are taken from this call; the size asked for stays in width and height.
  Qel_EWEnvGetWindowSize(w, &ignoredWidth, &ignoredHeight, &w->topMargin, &w->bottomMargin, &w->leftMargin,
                         &w->rightMargin);
  computeGeometry(w);
  // Positions are kept, but the bars' ranges depend on rows and cols and must be set again.
  if (w->document && w->document->scrollBars) {
    Qel_EWAdjustHorizontalScrollBar(w, w->leftColumn);
    Qel_EWAdjustVerticalScrollBar(w, w->topLine);
  }
  setPageIncrements(w);
}

void Qel_EWWinMove(cQelEditWindow *w, std::int32_t x, std::int32_t y) {
  w->x = x;
  w->y = y;
  Qel_EWEnvMove(w, x, y);
}

// ---- Painting ----------------------------------------------------------------------

std::int16_t Qel_EWLineRepaint(cQelEditWindow *w, std::int32_t row, std::int16_t column, const char *text,
                               const char *styles, std::int16_t length, std::int16_t partial) {
  // A start on a trail byte paints its lead byte too (text runs from the
  // start of its line).
  if (gQel_KanjiMode && column > 0 && length > 0 && Qel_KanjiTrailByte(text - column, column)) {
    // Moves the whole start back by one: column 5 with 7 bytes becomes column 4 with 8. The length
    // test before it keeps the empty string of a blank row from being read ahead of its start.
    --text;
    if (styles)
      --styles;
    ++length;
    --column;
  }
  // 0 is returned only for a row below the view, which lets Qel_EWWinRepaint stop its loop. Other
  // rows or columns that are not painted return 1.
  if (row >= w->topLine + w->rows)
    return 0;
  if (row < w->topLine || w->paintHold || column >= w->leftColumn + w->cols)
    return 1;
  // A start left of the view paints from the view's first column.
  if (column < w->leftColumn) {
    // With leftColumn 10, a start at column 4 and 3 bytes, all the text is cut but the row is
    // still painted blank from column 10.
    std::int16_t skip = static_cast<std::int16_t>(w->leftColumn - column);
    std::int16_t cut = std::min(skip, length);
    text += cut;
    if (styles)
      styles += cut;
    length = static_cast<std::int16_t>(length - cut);
    column = w->leftColumn;
  }
  // partial limits the painting to the text's own columns. Otherwise it reaches the right edge,
  // which wipes what stood behind a shortened line.
  std::int32_t columns = partial ? length : w->leftColumn + w->cols - column;
  columns = std::min<std::int32_t>(columns, w->cols);
  std::int32_t widthPx = columns * w->charWidth;

  std::int32_t invertOffset = 0, invertWidth = 0;
  _EWEditDoc *doc = w->document;
  if (doc && Qel_EWHasSelection(doc)) {
    std::int32_t sr = doc->cursorRow, er = doc->markRow;
    std::int16_t sc = doc->cursorCol, ec = doc->markCol;
    // The cursor can be on either side of the mark, so the ends are put in order before they are
    // compared with the row.
    if (sr > er || (sr == er && sc > ec)) {
      std::swap(sr, er);
      std::swap(sc, ec);
    }
    if (row >= sr && row <= er && (row < er || column < ec)) {
      // Offsets count from the painted column, not from the row's start. For a selection of
      // columns 3 to 8, painting from column 0 inverts 5 columns at offset 3, and painting from
      // column 5 inverts 3 at offset 0.
      std::int32_t start = row > sr || column >= sc ? 0 : (sc - column) * w->charWidth;
      std::int32_t end;
      // A selection that goes on to a later row, or to kEWPastEnd, is inverted up to the edge of
      // the painted area.
      if (row < er || ec == kEWPastEnd)
        end = widthPx;
      else
        end = std::min<std::int32_t>((ec - column) * w->charWidth, widthPx);
      invertOffset = start;
      // The difference is negative when the selection starts right of the painted area; it then
      // counts as no inversion.
      invertWidth = std::max(0, end - start);
    }
  }
  if (widthPx > 0)
    Qel_EWEnvPaintText(w, colX(w, column), rowY(w, row), text, styles,
                       static_cast<std::int16_t>(std::min<std::int32_t>(length, columns)), widthPx,
                       w->lineHeight, invertOffset, invertWidth, w->ascent);
  return 1;
}

// Paints whole rows from the rectangle's left column to the view's right edge, so width does not
// limit the text painted.
void Qel_EWWinRepaint(cQelEditWindow *w, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) {
  _EWEditDoc *doc = w->document;
  if (w->paintHold || !doc || w->lineHeight <= 0 || w->charWidth <= 0)
    return;
  bool active = isActive(w);
  // Saved before Qel_EWCursorOff clears it, so that a hidden cursor is not switched on at the end.
  bool wasOn = doc->cursorShown;
  if (active) {
    Qel_EWEnvSyncCursorState(w, x, y, width, height);
    Qel_EWCursorOff(w);
  }
  // Rows are painted from the table, so pending typing has to be stored there first.
  if (doc->lineBuffer->changed)
    Qel_EWUpdateCurrentLine(doc);
  std::int32_t first = std::max(0, (y - w->topMargin) / w->lineHeight) + w->topLine;
  // The -1 keeps a rectangle that ends on a row boundary from touching the next row. With topLine
  // 10, topMargin 2, 16-pixel lines, y 50 and height 32, rows 13 and 14 are painted.
  std::int32_t last = std::max(0, (y + height - w->topMargin - 1) / w->lineHeight) + w->topLine;
  last = std::min(last, w->topLine + w->rows - 1);
  std::int16_t column =
      static_cast<std::int16_t>(std::max(0, (x - w->leftMargin) / w->charWidth + w->leftColumn));
  for (std::int32_t r = first; r <= last; ++r) {
    // Rows past the end and empty slots are painted as blank text, which clears what was there.
    EWLine *line = r < doc->lineCount ? doc->lines[r] : nullptr;
    std::int16_t painted;
    if (line && line->text && column < line->length)
      painted =
          Qel_EWLineRepaint(w, r, column, line->text + column, line->styles ? line->styles + column : nullptr,
                            static_cast<std::int16_t>(line->length - column), 0);
    else
      painted = Qel_EWLineRepaint(w, r, column, "", nullptr, 0, 0);
    if (!painted)
      break;
  }
  if (active && wasOn)
    Qel_EWCursorOn(w);
}

void Qel_EWWinRepaintAll(cQelEditWindow *w) {
  Qel_EWWinRepaint(w, w->leftMargin, w->topMargin, w->cols * w->charWidth, w->rows * w->lineHeight);
}

void Qel_EWWinLinesRepaint(cQelEditWindow *w, std::int32_t firstRow, std::int32_t count) {
  if (count <= 0 || w->paintHold)
    return;
  // Rows above the view are cut off: with topLine 10, five rows from 7 become two rows from 10.
  if (firstRow < w->topLine) {
    count -= w->topLine - firstRow;
    firstRow = w->topLine;
    if (count <= 0)
      return;
  }
  std::int32_t height = std::min(count, w->rows + 1) * w->lineHeight;
  Qel_EWWinRepaint(w, w->leftMargin, rowY(w, firstRow), w->cols * w->charWidth, height);
}

// ---- Cursor ------------------------------------------------------------------------

void Qel_EWCursorOn(cQelEditWindow *w) {
  _EWEditDoc *doc = w ? w->document : nullptr;
  if (!doc || doc->mode == kEWViewOnly)
    return;
  // Set even when a selection keeps the cursor from being drawn, so the flag means that the cursor
  // is wanted, not that it is visible.
  doc->cursorShown = 1;
  if (Qel_EWHasSelection(doc))
    return;
  Qel_EWEnvMoveCursor(w, colX(w, doc->cursorCol) - 1, rowY(w, doc->cursorRow));
  Qel_EWEnvDrawCursor(w, 1);
}

void Qel_EWCursorOff(cQelEditWindow *w) {
  _EWEditDoc *doc = w ? w->document : nullptr;
  if (!doc)
    return;
  doc->cursorShown = 0;
  if (doc->mode != kEWViewOnly)
    Qel_EWEnvDrawCursor(w, 0);
}

// The y position passed is the top of the next row, which is the lower edge of the cursor's row.
void Qel_EWHighlightPosition(cQelEditWindow *w, std::int16_t state) {
  _EWEditDoc *doc = w->document;
  Qel_EWEnvHighlightPos(w, colX(w, doc->cursorCol), rowY(w, doc->cursorRow + 1), w->charWidth, w->lineHeight,
                        state);
  doc->highlighted = state;
}

// ---- Scrolling ---------------------------------------------------------------------

void Qel_EWWinScroll(cQelEditWindow *w, char direction, std::int32_t amount) {
  if (amount == 0)
    return;
  QEL_ASSERT(direction == 'V' || direction == 'H', "ewscroll", __LINE__);
  // The cursor is taken off before the pixels move, or its image would be carried along with them.
  bool active = isActive(w);
  if (active)
    Qel_EWCursorOff(w);
  std::int32_t areaWidth = w->cols * w->charWidth;
  std::int32_t areaHeight = w->rows * w->lineHeight;
  std::int32_t magnitude = std::abs(amount);
  if (direction == 'V') {
    // Changed before any painting, because rowY and the row tests work from topLine.
    w->topLine += amount;
    bool scrolled = false;
    if (magnitude < w->rows) {
      // A clipped bottom row has incomplete pixels, so it is left out when the text moves up and
      // is repainted instead. With 11 rows, one of them partial, and amount 3, ten rows are
      // scrolled and the last four repainted.
      std::int32_t height = areaHeight;
      if (amount > 0 && w->partialRow)
        height -= w->lineHeight;
      scrolled =
          Qel_EWEnvScroll(w, w->leftMargin, w->topMargin, areaWidth, height, 0, -amount * w->lineHeight) != 0;
    }
    if (!scrolled)
      Qel_EWWinRepaintAll(w);
    else if (amount > 0)
      Qel_EWWinLinesRepaint(w, w->topLine + w->rows - magnitude - w->partialRow, magnitude + w->partialRow);
    else
      Qel_EWWinLinesRepaint(w, w->topLine, magnitude);
    if (w->document)
      Qel_EWEnvAfterMove(w->document);
  } else {
    w->leftColumn = static_cast<std::int16_t>(w->leftColumn + amount);
    bool scrolled = false;
    if (magnitude < w->cols) {
      std::int32_t width = areaWidth;
      if (amount > 0 && w->partialCol)
        width -= w->charWidth;
      scrolled =
          Qel_EWEnvScroll(w, w->leftMargin, w->topMargin, width, areaHeight, -amount * w->charWidth, 0) != 0;
    }
    if (!scrolled) {
      Qel_EWWinRepaintAll(w);
    } else {
      // The clipped column is repainted with the new ones: 81 columns, one of them partial, and
      // amount 5 give a strip of 6 from column 75.
      std::int32_t strip = amount > 0 ? magnitude + w->partialCol : magnitude;
      std::int32_t firstCol = amount > 0 ? w->cols - strip : 0;
      Qel_EWWinRepaint(w, w->leftMargin + firstCol * w->charWidth, w->topMargin, strip * w->charWidth,
                       areaHeight);
    }
  }
  if (active)
    Qel_EWCursorOn(w);
}

// With a bar only the bar is set, with notify 1, and topLine is not changed here.
void Qel_EWAdjustVerticalScrollBar(cQelEditWindow *w, std::int32_t value) {
  if (w->verticalBar)
    setVertical(w, value, w->rows - 1, 1);
  else if (value != w->topLine)
    // Without a bar the view scrolls itself.
    Qel_EWWinScroll(w, 'V', value - w->topLine);
}

void Qel_EWAdjustHorizontalScrollBar(cQelEditWindow *w, std::int32_t value) {
  if (w->horizontalBar)
    setHorizontal(w, value, 1);
  else if (value != w->leftColumn)
    Qel_EWWinScroll(w, 'H', value - w->leftColumn);
}

// Sets the bar from the current topLine with notify 0, unlike Qel_EWAdjustVerticalScrollBar, and
// leaves out the clipped row.
void Qel_EWSetVerticalScrollBarValues(cQelEditWindow *w) {
  if (w->verticalBar)
    setVertical(w, w->topLine, w->rows - w->partialRow, 0);
}

void Qel_EWEnsureCursorPosVisible(cQelEditWindow *w, std::int16_t homeLeft, std::int16_t centre) {
  _EWEditDoc *doc = w->document;
  QEL_ASSERT(doc && (w == doc->window || w == doc->secondWindow), "ewscroll", __LINE__);
  // A clipped row does not count as visible, so the cursor must land on a full one. At least 1 is
  // used for tiny views.
  std::int32_t fullRows = std::max(w->rows - w->partialRow, 1);
  std::int32_t top = w->topLine;
  if (doc->cursorRow > w->topLine + fullRows - 1) {
    // With topLine 0, 10 full rows and the cursor on row 25, top becomes 16, or 21 with centre.
    // The second limit keeps a centred view from running far past the last line.
    top = doc->cursorRow - fullRows + 1;
    if (centre)
      top = std::min(top + fullRows / 2, doc->lineCount - w->rows + 1);
  } else if (doc->cursorRow < w->topLine) {
    top = centre ? std::max(0, doc->cursorRow - fullRows / 2) : doc->cursorRow;
  }
  // In a short document the limit above can be negative. The bar is then set even if top is
  // unchanged, as the number of lines may have changed.
  top = std::max(top, 0);
  Qel_EWAdjustVerticalScrollBar(w, top);
  // The other view shares the lines, so its bar needs the new count too, but it must not scroll.
  cQelEditWindow *other = w == doc->window ? doc->secondWindow : doc->window;
  if (other)
    Qel_EWSetVerticalScrollBarValues(other);

  std::int32_t fullCols = std::max(w->cols - w->partialCol, 1);
  std::int32_t left = w->leftColumn;
  if (doc->cursorCol > w->leftColumn + fullCols - 1) {
    left = doc->cursorCol - fullCols + 1;
    if (centre)
      left = std::min(left + fullCols / 2, kEWPastEnd - w->cols);
  } else if (doc->cursorCol < w->leftColumn) {
    // With 80 columns and homeLeft, a cursor at column 30 brings the view back to 0, and one at
    // column 100 to 60. Without homeLeft the cursor's column becomes the first one.
    if (homeLeft)
      left = doc->cursorCol < w->cols ? 0 : doc->cursorCol - w->cols / 2;
    else
      left = doc->cursorCol;
  }
  left = std::max(left, 0);
  Qel_EWAdjustHorizontalScrollBar(w, left);
}

void Qel_EWFreeWindow(cQelEditWindow *w, std::int16_t ownsDocument) {
  if (!w)
    return;
  // The document goes first, since freeing a dirty one still reports to its window. Pass
  // ownsDocument as 0 while another view uses the document.
  if (ownsDocument && w->document)
    Qel_EWFreeDoc(w->document);
  w->document = nullptr;
  w->destroy();
  Qel_EWEnvFreeWindow(w);
}

void Qel_EWSetVirtualSupport(cQelEditWindow *w, void *data, EWVirtualCallback callback, std::int16_t chunk) {
  _EWEditDoc *doc = w->document;
  doc->virtualCallback = callback;
  doc->virtualData = data;
  // A chunk of 0 or less keeps the present value, which is 100 in a new document.
  if (chunk > 0)
    doc->virtualChunk = chunk;
  doc->plainLines = 0;
}

// ---- For the editing operations ----------------------------------------------------

void Qel_EWViewsRowRepaint(_EWEditDoc *doc, std::int32_t row, std::int16_t column) {
  const char *text;
  const char *styles;
  std::int16_t length;
  // The cursor row is taken from the line buffer, because its record can be behind the typing.
  if (row == doc->cursorRow) {
    text = doc->lineBuffer->text;
    styles = doc->lineBuffer->styles;
    length = doc->lineBuffer->length;
  } else {
    EWLine *line = row < doc->lineCount ? doc->lines[row] : nullptr;
    text = line && line->text ? line->text : "";
    styles = line ? line->styles : nullptr;
    length = line && line->text ? line->length : 0;
  }
  column = std::max<std::int16_t>(column, 0);
  // A column past the text gives an empty piece, so the row is cleared from that column on.
  std::int16_t from = std::min(column, length);
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWLineRepaint(w, row, column, text + from, styles ? styles + from : nullptr,
                        static_cast<std::int16_t>(length - from), 0);
}

// Called after the table has changed, since the repaints read the new rows. n lines were added
// after row when positive, removed when negative.
void Qel_EWViewsLinesShifted(_EWEditDoc *doc, std::int32_t row, std::int32_t n) {
  for (int i = 0; i < 2; ++i) {
    cQelEditWindow *w = Qel_EWView(doc, i);
    if (!w || w->paintHold)
      continue;
    std::int32_t bottom = w->topLine + w->rows; // first row below the view
    std::int32_t below = row + 1;               // first row that moves
    std::int32_t magnitude = std::abs(n);
    bool scrolled = false;
    // Scrolling pays only if the first moving row is in view and some rows remain after the shift.
    // Otherwise, and for n = 0, everything from row down is repainted.
    if (n != 0 && below >= w->topLine && below + magnitude < bottom) {
      std::int32_t y = rowY(w, below);
      scrolled = Qel_EWEnvScroll(w, w->leftMargin, y, w->cols * w->charWidth,
                                 (bottom - below) * w->lineHeight, 0, n * w->lineHeight) != 0;
    }
    if (!scrolled) {
      Qel_EWWinLinesRepaint(w, row, bottom - row);
    } else if (n > 0) {
      // With row 4 and n = 2, rows 4 to 6 are repainted: the edited row and the two new ones.
      Qel_EWWinLinesRepaint(w, row, n + 1);
    } else {
      Qel_EWWinLinesRepaint(w, row, 1);
      // Removed lines bring new rows in at the bottom; a clipped last row is repainted with them.
      Qel_EWWinLinesRepaint(w, bottom - magnitude - w->partialRow, magnitude + w->partialRow);
    }
  }
}

// The last step of an edit: the view follows the cursor before the cursor is drawn, so it appears
// at its final place. The document is marked dirty even without an active view.
void Qel_EWFinishEdit(_EWEditDoc *doc) {
  cQelEditWindow *active = doc->activeWindow;
  if (active && doc->scrollBars && !active->paintHold)
    Qel_EWEnsureCursorPosVisible(active, 0, 0);
  if (active)
    Qel_EWCursorOn(active);
  Qel_EWSetDirtyState(doc, 1);
}

void Qel_EWViewsAfterReload(_EWEditDoc *doc) {
  cQelEditWindow *active = doc->activeWindow;
  if (active)
    Qel_EWCursorOff(active);
  if (active && doc->window) {
    // paintHold is a count, so holds can nest. While it is up, painting in doc->window returns at
    // once, and the loop below then paints each view in full.
    ++doc->window->paintHold;
    Qel_EWEnsureCursorPosVisible(active, 0, 1);
    --doc->window->paintHold;
  }
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWWinRepaintAll(w);
  if (active)
    Qel_EWCursorOn(active);
}
