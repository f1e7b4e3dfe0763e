// Selection by mouse, special clicks and search.
#include "editor/ewselect.h"

#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "editor/ewedit.h"
#include "editor/ewfuncs.h"
#include "editor/ewscroll.h"
#include "editor/ewundo.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The cast to unsigned char matters because isalnum is undefined for negative values, which a
// plain char above 0x7F can have.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentOrDollar(char c) { return isIdentChar(c) || c == '$'; }
// Judges the byte by its value alone, so a caller that must tell a lead byte from a trail byte in
// the same range also needs trailAt, which is given the whole text and the index.
bool leadAt(const char *text, std::int32_t i) {
  return gQel_KanjiMode && Qel_KanjiValidLeadByte(static_cast<unsigned char>(text[i]));
}
bool trailAt(const char *text, std::int32_t i) {
  return gQel_KanjiMode && i > 0 && Qel_KanjiTrailByte(text, i);
}

// A row's text: the current-line buffer for the cursor's row.
const char *textOf(_EWEditDoc *doc, std::int32_t row, std::int16_t *length, const char **styles = nullptr) {
  if (row == doc->cursorRow) {
    *length = doc->lineBuffer->length;
    if (styles)
      *styles = doc->lines[row] && doc->lines[row]->styles ? doc->lineBuffer->styles : nullptr;
    return doc->lineBuffer->text;
  }
  EWLine *line = doc->lines[row];
  *length = line ? line->length : 0;
  if (styles)
    *styles = line ? line->styles : nullptr;
  return line && line->text ? line->text : "";
}

// Rounds towards minus infinity for a positive b, where plain division would round towards zero.
// With b = 16, a = -1 gives -1 and a = -17 gives -2, so a point just above or left of the text is
// told apart from row or column 0.
std::int32_t floorDiv(std::int32_t a, std::int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The word around a column: a double-byte character alone, or a run of
// letters, digits and "_", widened over styled neighbours on request.
void wordAround(_EWEditDoc *doc, std::int32_t row, std::int16_t col, std::int16_t *start, std::int16_t *end) {
  std::int16_t length;
  const char *styles;
  const char *text = textOf(doc, row, &length, &styles);
  std::int16_t s = col, e = col;
  if (col < length && leadAt(text, col)) {
    e = static_cast<std::int16_t>(std::min<int>(col + 2, length));
  } else if (col > 0 && col < length && trailAt(text, col)) {
    s = static_cast<std::int16_t>(col - 1);
    e = static_cast<std::int16_t>(col + 1);
  } else {
    // Both loops stop at double-byte characters, since a trail byte may have the value of an ASCII
    // letter and would otherwise be taken as part of the word.
    while (s > 0 && isIdentChar(text[s - 1]) && !trailAt(text, s - 1))
      --s;
    while (e < length && isIdentChar(text[e]) && !leadAt(text, e))
      ++e;
  }
  int mask = (doc->specialFlags & kEWSpecialExtendSpecial ? 1 : 0) |
             (doc->specialFlags & kEWSpecialExtendUline ? 2 : 0);
  if (mask && styles) {
    // Only style bits that are both requested and present on the word's first character widen it
    // to the left. The right side is then judged afresh from the last character, so the two sides
    // may follow different styles.
    int m = s < length ? styles[s] & mask : 0;
    while (m && s > 0 && (styles[s - 1] & m))
      --s;
    m = e > 0 ? styles[e - 1] & mask : 0;
    while (m && e < length && (styles[e] & m))
      ++e;
  }
  *start = s;
  *end = e;
}

// Translates the click modifiers into the mask passed to the callback under flag 0x2000: shift 1,
// control 2, four 4, second 8. Control with shift gives 3.
std::int16_t mappedModifiers(std::int16_t m) {
  return static_cast<std::int16_t>((m & kEWClickControl ? 2 : 0) | (m & kEWClickSecond ? 8 : 0) |
                                   (m & kEWClickFour ? 4 : 0) | (m & kEWClickShift ? 1 : 0));
}

// Both end rows are included and may come in either order. Both views are repainted because they
// show the same selection.
void repaintRows(_EWEditDoc *doc, std::int32_t a, std::int32_t b) {
  std::int32_t first = std::min(a, b), last = std::max(a, b);
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWWinLinesRepaint(w, first, last - first + 1);
}

// Strict order by row, then column. Equal positions are not before each other, which callers rely
// on to leave a zero-length selection alone.
bool before(std::int32_t r1, std::int16_t c1, std::int32_t r2, std::int16_t c2) {
  return r1 < r2 || (r1 == r2 && c1 < c2);
}

// Every character of text[s, e) has a style including `bit`.
bool allStyled(const char *styles, std::int16_t s, std::int16_t e, int bit) {
  for (std::int16_t i = s; i < e; ++i)
    if (!(styles[i] & bit))
      return false;
  return true;
}

} // namespace

// Measures against the document's active window, so the view that received the mouse event must
// already be active. The raw results are relative to the view and unclamped, negative above or
// left of the text, which lets a drag detect that the pointer has left the view.
void Qel_EWXYtoRowCol(_EWEditDoc *doc, std::int32_t x, std::int32_t y, std::int32_t *row, std::int16_t *col,
                      std::int32_t *rawRow, std::int32_t *rawCol) {
  cQelEditWindow *w = doc->activeWindow;
  QEL_ASSERT(w && w->lineHeight > 0 && w->charWidth > 0, "ewselect", __LINE__);
  std::int32_t rr = floorDiv(y - w->topMargin, w->lineHeight);
  // Half a character is added so that the nearest gap between characters is chosen. With charWidth
  // 8, a point 11 pixels into the text gives (11 + 4) / 8 = 1, and one 12 pixels in gives 2.
  std::int32_t rc = floorDiv(x - w->leftMargin + w->charWidth / 2, w->charWidth);
  if (rawRow)
    *rawRow = rr;
  if (rawCol)
    *rawCol = rc;
  // Clamping to the visible rows keeps a pointer outside the view on its first or last row. A
  // point below the last line of the document maps to the end of that line, which needs at least
  // one line.
  std::int32_t r = std::clamp<std::int32_t>(rr, 0, std::max(w->rows - 1, 0)) + w->topLine;
  std::int16_t length;
  if (r >= doc->lineCount) {
    *row = doc->lineCount - 1;
    textOf(doc, *row, &length);
    *col = length;
    return;
  }
  const char *text = textOf(doc, r, &length);
  auto c = static_cast<std::int16_t>(std::clamp<std::int32_t>(rc, 0, w->cols) + w->leftColumn);
  *row = r;
  *col = Qel_EWSnapColumn(doc, text, length, std::min(c, length), 0);
}

// Handles the button press: works out whether it is a click, a word or a line selection, sets the
// selection, and runs the special callback if the flags ask for it. It leaves clickUnit and the
// anchor fields for Qel_EWAdjustSelect to use during the drag.
void Qel_EWBeginSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int16_t countClick,
                       std::int16_t modifiers, void *callback) {
  _EWEditDoc *doc = window->document;
  std::int16_t f = doc->specialFlags;
  if (f & kEWSpecialMouseOff)
    return;
  QEL_ASSERT(callback == nullptr, "ewselect", __LINE__);
  Qel_EWCursorOff(window);
  // The view must become active before Qel_EWXYtoRowCol is called below, because that function
  // takes its geometry from activeWindow.
  if (doc->activeWindow != window) {
    doc->activeWindow = window;
    Qel_EWUndoCancelState(doc, 0);
  } else {
    Qel_EWUndoCancelState(doc, 1);
  }
  // A selection left by a double click may grow to a line on the next click. With one left by a
  // drag or a triple click, counting starts again at a single click.
  if (Qel_EWHasSelection(doc) && doc->clickUnit != 2)
    countClick = 0;
  Qel_EWUndoSelection(doc, 1);
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t r, rawRow;
  std::int16_t c;
  Qel_EWXYtoRowCol(doc, x, y, &r, &c, &rawRow, nullptr);
  // Qel_EWXYtoRowCol moves a click below the text to the last line, so the raw row is needed to
  // know whether a line was really hit.
  bool onText = rawRow + window->topLine < doc->lineCount;

  bool ctrl = modifiers & kEWClickControl, second = modifiers & kEWClickSecond;
  bool plain = modifiers == 0;
  bool cb = doc->specialCallback != nullptr;
  bool singleCb = cb && ((ctrl && (f & 0x4)) || (second && (f & 0x20)));
  std::int16_t unit = 1;
  // Only a click on exactly the same row and column counts on, cycling 1, 2, 3, 1. If just the
  // single-click callback is enabled for the modifier, the unit stays 1, so each quick click calls
  // it again.
  if (countClick && r == doc->lastRow && c == doc->lastCol) {
    bool noWordOrLine = ctrl ? !(f & 0x18) : second ? !(f & 0xC0) : true;
    unit = singleCb && noWordOrLine ? 1 : static_cast<std::int16_t>(doc->clickUnit % 3 + 1);
  }
  bool lineCb = cb && ((plain && (f & 0x2)) || (ctrl && (f & 0x10)) || (second && (f & 0x80)));
  bool lineClickCb = false;
  // With a line callback enabled, the second click already acts as a line click. The word callback
  // is therefore not reached when both are enabled for the same modifier.
  if (unit == 2 && lineCb) {
    unit = 3;
    lineClickCb = true;
  }
  bool wordCb = cb && ((plain && (f & 0x1)) || (ctrl && (f & 0x8)) || (second && (f & 0x40)));
  doc->clickUnit = unit;
  // Flag 0x2000 makes the callback receive the modifier mask in place of the fixed code. The fixed
  // codes are one bit per case: 1, 8, 64 for words, 2, 16, 128 for lines, 4 and 32 for single
  // clicks.
  auto code = [&](std::int16_t fixed) { return f & 0x2000 ? mappedModifiers(modifiers) : fixed; };
  std::int16_t pick = ctrl ? 1 : second ? 2 : 0;

  // The selection is first collapsed to the click, which puts the cursor on row r, so the line
  // buffer can serve below as the text of that row.
  Qel_EWSetSelection(doc, r, c, r, c, 0);
  EWCurrentLine *b = doc->lineBuffer;
  if (unit == 1) {
    if (onText && singleCb)
      doc->specialCallback(doc->specialData, window, b->text, b->length, code(ctrl ? 4 : 32));
  } else if (unit == 2) {
    std::int16_t s, e;
    wordAround(doc, r, c, &s, &e);
    // The word first hit is remembered so that a drag in either direction can keep it selected
    // whole.
    doc->anchorRow = r;
    doc->anchorStartCol = s;
    doc->anchorEndCol = e;
    Qel_EWSetSelection(doc, r, s, r, e, 1);
    if (s < e && wordCb) {
      bool ok = true;
      // These two flags limit the callback to words styled throughout with bit 1 (0x800) or bit 2
      // (0x1000). With both flags set, either style over the full word is enough.
      if (f & 0x1800) {
        const char *styles = doc->lines[r] ? doc->lines[r]->styles : nullptr;
        ok = styles && (((f & 0x800) && allStyled(b->styles, s, e, 1)) ||
                        ((f & 0x1000) && allStyled(b->styles, s, e, 2)));
      }
      const std::int16_t fixed[] = {1, 8, 64};
      if (ok)
        doc->specialCallback(doc->specialData, window, b->text + s, static_cast<std::int16_t>(e - s),
                             code(fixed[pick]));
    }
  } else {
    doc->anchorRow = r;
    Qel_EWSetSelection(doc, r, 0, r, kEWPastEnd, 1);
    if (lineClickCb && onText) {
      const std::int16_t fixed[] = {2, 16, 128};
      doc->specialCallback(doc->specialData, window, b->text, b->length, code(fixed[pick]));
      // The line is selected only while the callback runs. Afterwards the selection shrinks back
      // to the clicked position.
      Qel_EWSetSelection(doc, r, c, r, c, 1);
    }
  }
  doc->lastRow = r;
  doc->lastCol = c;
  if (doc->scrollBars)
    Qel_EWEnsureCursorPosVisible(window, 1, 0);
  Qel_EWCursorOn(window);
  doc->lastCommand = 0;
}

// Leaves the cursor at the start of the document and the mark at the end of its last line. The
// selection is set without relying on its own redraw, and both views are repainted here, over last
// + 1 rows because rows count from 0.
void Qel_EWSelectAll(_EWEditDoc *doc) {
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t last = doc->lineCount - 1;
  std::int16_t length = 0;
  Qel_EWGetLineTextPtr(doc, last, &length);
  for (int i = 0; i < 2; ++i)
    Qel_EWCursorOff(Qel_EWView(doc, i));
  Qel_EWSetSelection(doc, 0, 0, last, length, 0);
  Qel_EWCopyInCurrentLine(doc);
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *view = Qel_EWView(doc, i)) {
      Qel_EWWinLinesRepaint(view, 0, last + 1);
      Qel_EWCursorOn(view);
    }
  doc->lastCommand = 0;
}

// Moves one end and keeps the other: the mark when toEnd is set, otherwise the cursor. With
// `whole` the edge is that of the document, else that of the line. In 10 lines, the last 7 long, a
// selection from (3,5) to (4,2) extended to the end of the document becomes (3,5) to (9,7).
void Qel_EWExtendToEdge(_EWEditDoc *doc, bool toEnd, bool whole) {
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t r1 = doc->cursorRow, r2 = doc->markRow;
  std::int16_t c1 = doc->cursorCol, c2 = doc->markCol;
  if (toEnd) {
    if (whole)
      r2 = doc->lineCount - 1;
    Qel_EWGetLineTextPtr(doc, r2, &c2);
  } else {
    r1 = whole ? 0 : r1;
    c1 = 0;
  }
  cQelEditWindow *active = doc->activeWindow;
  Qel_EWCursorOff(active);
  Qel_EWUndoSelection(doc, 1);
  Qel_EWSetSelection(doc, r1, c1, r2, c2, 1);
  if (active) {
    Qel_EWEnsureCursorPosVisible(active, 0, 0);
    Qel_EWCursorOn(active);
  }
  doc->lastCommand = 0;
}

// Called for pointer movement after Qel_EWBeginSelect or Qel_EWExtendSelect, and extends by the
// unit in clickUnit: characters, words or whole lines.
void Qel_EWAdjustSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y) {
  _EWEditDoc *doc = window->document;
  if (doc->specialFlags & kEWSpecialMouseOff)
    return;
  std::int32_t r, rawRow, rawCol;
  std::int16_t c;
  Qel_EWXYtoRowCol(doc, x, y, &r, &c, &rawRow, &rawCol);
  // A pointer outside the view scrolls it by one row or column per call. The position was worked
  // out before the scroll, so the newly shown text is picked up by the next call.
  if (doc->plainLines) {
    if (rawCol < 0 && window->leftColumn > 0)
      Qel_EWAdjustHorizontalScrollBar(window, window->leftColumn - 1);
    else if (rawCol > window->cols && window->leftColumn < 258 - window->cols)
      Qel_EWAdjustHorizontalScrollBar(window, window->leftColumn + 1);
    if (rawRow < 0 && window->topLine > 0)
      Qel_EWAdjustVerticalScrollBar(window, window->topLine - 1);
    else if (rawRow >= window->rows && window->topLine < doc->lineCount - window->rows + 2)
      Qel_EWAdjustVerticalScrollBar(window, window->topLine + 1);
  }
  if (r == doc->lastRow && c == doc->lastCol)
    return;
  // The old extent is kept because rows that drop out of the selection must be repainted as well
  // as those that join it.
  std::int32_t oldLo = std::min(doc->cursorRow, doc->markRow);
  std::int32_t oldHi = std::max(doc->cursorRow, doc->markRow);
  if (doc->clickUnit == 3) {
    // Whole lines are selected, so sideways movement within a row changes nothing.
    if (r == doc->lastRow)
      return;
    std::int32_t lo = std::min(doc->anchorRow, r), hi = std::max(doc->anchorRow, r);
    Qel_EWSetSelection(doc, lo, 0, hi, kEWPastEnd, 0);
  } else if (doc->clickUnit == 2) {
    std::int16_t s, e;
    wordAround(doc, r, c, &s, &e);
    // The anchor word always stays selected. With it at columns 4 to 8, dragging right into a word
    // at 10 to 15 selects 4 to 15, and dragging left into a word at 0 to 3 selects 0 to 8.
    if (before(r, c, doc->anchorRow, doc->anchorStartCol))
      Qel_EWSetSelection(doc, r, s, doc->anchorRow, doc->anchorEndCol, 0);
    else if (before(doc->anchorRow, doc->anchorEndCol, r, c))
      Qel_EWSetSelection(doc, doc->anchorRow, doc->anchorStartCol, r, e, 0);
    else
      Qel_EWSetSelection(doc, doc->anchorRow, doc->anchorStartCol, doc->anchorRow, doc->anchorEndCol, 0);
  } else {
    // Only the mark follows the pointer, so during the drag it may lie before the cursor.
    // Qel_EWEndSelect restores the order.
    doc->markRow = r;
    doc->markCol = c;
  }
  std::int32_t lo = std::min({oldLo, doc->cursorRow, doc->markRow});
  std::int32_t hi = std::max({oldHi, doc->cursorRow, doc->markRow});
  repaintRows(doc, lo, hi);
  doc->lastRow = r;
  doc->lastCol = c;
}

// Extends or shortens the existing selection to the given point. Setting clickUnit to 1 makes a
// drag that follows go by characters, even if the selection began as a word or line.
void Qel_EWExtendSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y) {
  _EWEditDoc *doc = window->document;
  if (doc->specialFlags & kEWSpecialMouseOff)
    return;
  doc->clickUnit = 1;
  std::int32_t r;
  std::int16_t c;
  Qel_EWXYtoRowCol(doc, x, y, &r, &c, nullptr, nullptr);
  std::int32_t lo = std::min({doc->cursorRow, doc->markRow, r});
  std::int32_t hi = std::max({doc->cursorRow, doc->markRow, r});
  // With the cursor at column 5 and the mark at 9 of a row, a click at 2 makes the cursor 9 and
  // the mark 2, and the release turns this into 2 to 9. A click at 7 only moves the mark.
  if (before(r, c, doc->cursorRow, doc->cursorCol)) {
    // The old mark becomes the fixed end; the release puts them in order.
    Qel_EWSetSelection(doc, doc->markRow, doc->markCol, r, c, 0);
  } else {
    doc->markRow = r;
    doc->markCol = c;
  }
  repaintRows(doc, lo, hi);
  doc->lastRow = r;
  doc->lastCol = c;
  doc->lastCommand = 0;
}

// Puts the cursor at the earlier end and the mark at the later one. Code such as
// Qel_EWIdentifierIsSelected depends on this order and refuses a reversed selection.
void Qel_EWEndSelect(cQelEditWindow *window) {
  _EWEditDoc *doc = window->document;
  if (doc->specialFlags & kEWSpecialMouseOff)
    return;
  if (before(doc->markRow, doc->markCol, doc->cursorRow, doc->cursorCol))
    Qel_EWSetSelection(doc, doc->markRow, doc->markCol, doc->cursorRow, doc->cursorCol, 0);
}

// ---- Search ------------------------------------------------------------------------

std::int16_t Qel_EWMatchWord(std::int16_t flags, const char *text, const char *line, std::int16_t position,
                             std::int16_t lineLength) {
  auto n = static_cast<std::int32_t>(std::strlen(text));
  if (position + n > lineLength)
    return 0;
  // The match fails if a letter, digit or "_" touches it on either side: "cat" is refused in
  // "cat_1" but found in "a-cat". A neighbouring double-byte character counts as a word boundary.
  if (flags & kEWFindWholeWord) {
    if (position > 0 && isIdentChar(line[position - 1]) && !trailAt(line, position - 1) &&
        !leadAt(line, position))
      return 0;
    std::int32_t end = position + n;
    if (end < lineLength && isIdentChar(line[end]) && !trailAt(line, end - 1))
      return 0;
  }
  auto bytes = static_cast<std::size_t>(n);
  int diff = flags & kEWFindCase ? std::strncmp(line + position, text, bytes)
                                 : kstrncasecmp(line + position, text, bytes);
  return diff == 0 ? 1 : 0;
}

namespace {

// Rejects most positions on the first byte before the full comparison. A trail byte can't start a
// match, as the hit would begin inside a character. Case is folded here only for ASCII, so bytes
// from 0x80 up must be equal. The text must not be empty.
bool matchesAt(std::int16_t flags, const char *text, const char *line, std::int16_t p, std::int16_t length) {
  if (trailAt(line, p))
    return false;
  auto a = static_cast<unsigned char>(line[p]), b = static_cast<unsigned char>(text[0]);
  bool fold = !(flags & kEWFindCase) && a < 0x80 && b < 0x80;
  if (fold ? std::tolower(a) != std::tolower(b) : a != b)
    return false;
  return Qel_EWMatchWord(flags, text, line, p, length) != 0;
}

} // namespace

// Returns 1 and fills row, col and length for the first hit in the search direction. On 0 they are
// left unchanged. The selection itself is not moved, so that is up to the caller.
std::int16_t Qel_EWFindNext(cQelEditWindow *window, std::int16_t flags, const char *text, std::int32_t *row,
                            std::int16_t *col, std::int16_t *length) {
  _EWEditDoc *doc = window->document;
  auto n = static_cast<std::int32_t>(text ? std::strlen(text) : 0);
  if (n == 0)
    return 0;
  Qel_EWUpdateCurrentLine(doc);
  bool selection = Qel_EWHasSelection(doc);
  std::int32_t cur = doc->cursorRow;
  std::int16_t cc = doc->cursorCol;
  // Tries the positions [from, to] of a row in the given direction.
  auto scan = [&](std::int32_t r, std::int32_t from, std::int32_t to, int step) {
    std::int16_t len;
    const char *line = textOf(doc, r, &len);
    if (len < n)
      return false;
    from = std::clamp(from, 0, len - n);
    to = std::clamp(to, -1, len - n);
    for (std::int32_t p = from; step > 0 ? p <= to : p >= to && p >= 0; p += step)
      if (matchesAt(flags, text, line, static_cast<std::int16_t>(p), len)) {
        *row = r;
        *col = static_cast<std::int16_t>(p);
        *length = static_cast<std::int16_t>(n);
        return true;
      }
    return false;
  };
  std::int32_t last = doc->lineCount - 1;
  if (!(flags & kEWFindBackwards)) {
    std::int32_t start = cc + (selection ? 1 : 0);
    if (start <= kEWMaxLine && scan(cur, start, kEWMaxLine, 1))
      return 1;
    for (std::int32_t r = cur + 1; r <= last; ++r)
      if (scan(r, 0, kEWMaxLine, 1))
        return 1;
    if (flags & kEWFindWrap) {
      for (std::int32_t r = 0; r < cur; ++r)
        if (scan(r, 0, kEWMaxLine, 1))
          return 1;
      // After wrapping, the cursor's row comes last, and only positions left of the cursor are
      // tried.
      if (cc > 0 && scan(cur, 0, cc - 1, 1))
        return 1;
    }
    return 0;
  }
  // With a selection, the search starts one column before the cursor, so a selected hit isn't
  // found again: one at column 4 makes the next search start at 3. At column 0 this gives -1 and
  // the search goes straight to the row above.
  std::int32_t start = cc - (selection ? 1 : 0);
  if (start >= 0 && scan(cur, start, 0, -1))
    return 1;
  for (std::int32_t r = cur - 1; r >= 0; --r)
    if (scan(r, kEWMaxLine, 0, -1))
      return 1;
  if (flags & kEWFindWrap) {
    for (std::int32_t r = last; r > cur; --r)
      if (scan(r, kEWMaxLine, 0, -1))
        return 1;
    std::int16_t len;
    textOf(doc, cur, &len);
    // The check is needed because scan clamps its limits. In a row of 10 with a text of 3, the
    // last possible start is 7; with the cursor at 7, a limit of 8 would be pulled back to 7 and
    // the cursor's own position tried again.
    if (cc + 1 <= len - n && scan(cur, kEWMaxLine, cc + 1, -1))
      return 1;
  }
  return 0;
}

// Returns 1 only if the selection is exactly one complete identifier within a single row. Here "$"
// counts as an identifier character, unlike in the whole-word search.
std::int16_t Qel_EWIdentifierIsSelected(_EWEditDoc *doc) {
  Qel_EWUpdateCurrentLine(doc);
  if (doc->cursorRow != doc->markRow || doc->cursorCol >= doc->markCol)
    return 0;
  std::int16_t len;
  const char *t = textOf(doc, doc->cursorRow, &len);
  std::int16_t s = doc->cursorCol, e = std::min<std::int16_t>(doc->markCol, len);
  if (s >= e)
    return 0;
  char first = t[s];
  if (!(std::isalpha(static_cast<unsigned char>(first)) || first == '_' || first == '$'))
    return 0;
  if (trailAt(t, e - 1))
    return 0;
  // A neighbouring identifier character means only part of a name is selected: "foo" in "foo_bar"
  // gives 0.
  if (s > 0 && isIdentOrDollar(t[s - 1]) && !trailAt(t, s - 1))
    return 0;
  if (e < len && isIdentOrDollar(t[e]))
    return 0;
  for (std::int16_t i = s; i < e; ++i)
    if (!isIdentOrDollar(t[i]))
      return 0;
  return 1;
}

// The settings are stored in the document, so they apply to both of its views and replace the
// previous ones. A null callback turns off only the calls; flags that disable the mouse or widen
// words still take effect.
void Qel_EWSetSpecialHandling(cQelEditWindow *window, std::int32_t data, std::int16_t flags,
                              EWSpecialCallback callback) {
  _EWEditDoc *doc = window->document;
  doc->specialData = data;
  doc->specialFlags = flags;
  doc->specialCallback = callback;
}
