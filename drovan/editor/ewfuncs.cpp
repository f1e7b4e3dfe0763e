// Editor commands and key bindings.
#include "editor/ewfuncs.h"

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewscroll.h"
#include "editor/ewundo.h"
#include "winenv/wscreenw.h"
#include "winenv/wwindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns keys and command codes into edits, cursor moves and selections on an editor document.
// Qel_EWDocFunctionKey takes either a key, mapped to a code through the binding tables, or a
// negative command code, and perform carries it out through the helpers above it. Helpers share
// the cursor, mark and current-line buffer in the document, and lastCommand, which lets vertical
// moves keep their column and append commands join. Codes are negated positions in this name
// table, so the order here must match the kEW constants: a name at index 3 gives code -3.
const char *const gQel_EWCommandNames[] = {"NONE",
                                           "UP",
                                           "DOWN",
                                           "LEFT",
                                           "RIGHT",
                                           "HOME",
                                           "END",
                                           "PGFWD",
                                           "PGBKWD",
                                           "DELETE_LEFT",
                                           "DELETE_UNDER",
                                           "RETURN",
                                           "ENTER",
                                           "TAB",
                                           "CLEAR",
                                           "SHIFT_LEFT",
                                           "SHIFT_RIGHT",
                                           "SELECT_PAIR",
                                           "BOL",
                                           "EOL",
                                           "WORD_RIGHT",
                                           "WORD_LEFT",
                                           "DELWORD_RIGHT",
                                           "DELWORD_LEFT",
                                           "KILL",
                                           "OPEN",
                                           "TRANSPOSE",
                                           "REFRESH",
                                           "CUT",
                                           "COPY",
                                           "PASTE",
                                           "GOTO",
                                           "SPLIT",
                                           "COMMENT_INSERT",
                                           "COMMENT_REMOVE",
                                           "COMMENT_TOGGLE",
                                           "KILL_APPEND",
                                           "DELWORD_RIGHT_APPEND",
                                           "DELWORD_LEFT_APPEND",
                                           "PREFIX",
                                           nullptr};

// The document whose last key was PREFIX, or null. Qel_EWDocFunctionKey clears it at each call
// before mapping the key, so the prefix state lasts for one key, and a key sent to another
// document also ends it.
_EWEditDoc *gQel_EWPrefixDoc = nullptr;

namespace {

// Tells the dispatcher what to do after a command: Done records it in lastCommand, Refused beeps
// and leaves lastCommand alone, and Untracked does neither.
enum class Outcome { Done, Refused, Untracked };

// The cast matters because std::isalnum is undefined for negative values, which a plain char above
// 127 may have. In double-byte mode a lead byte counts as a word character, so the word loops need
// their own tests to keep its two bytes together.
bool isWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || (gQel_KanjiMode && Qel_KanjiValidLeadByte(u));
}
bool isLead(const char *text, std::int16_t i) {
  return gQel_KanjiMode && Qel_KanjiValidLeadByte(static_cast<unsigned char>(text[i]));
}
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A row's text: the current-line buffer for the cursor's row.
const char *rowText(_EWEditDoc *doc, std::int32_t row, std::int16_t *length) {
  if (row == doc->cursorRow) {
    *length = doc->lineBuffer->length;
    return doc->lineBuffer->text;
  }
  // A row may have no line object or no text; either reads as an empty string, so callers can scan
  // the result without a null check.
  EWLine *line = doc->lines[row];
  *length = line ? line->length : 0;
  return line && line->text ? line->text : "";
}

// A row outside the document counts as not read-only, which lets callers ask about cursorRow - 1
// or cursorRow + 1 without a range check of their own.
bool readOnlyRow(_EWEditDoc *doc, std::int32_t row) {
  return doc->hasReadOnlyLines && row >= 0 && row < doc->lineCount && doc->lines[row] &&
         (doc->lines[row]->flags & kEWReadOnly);
}
bool lineProtected(_EWEditDoc *doc) { return readOnlyRow(doc, doc->cursorRow); }
// Unlike readOnlyRow this does no range check, so the row must exist; a row without a line object
// has no flags.
std::uint16_t rowFlags(_EWEditDoc *doc, std::int32_t row) {
  return doc->lines[row] ? doc->lines[row]->flags : 0;
}

// Collapses the selection and puts cursor and mark at (row, col).
void moveTo(_EWEditDoc *doc, std::int32_t row, std::int16_t col, std::int16_t homeLeft, std::int16_t centre) {
  // With a window, the cursor is turned off before the selection changes and turned on again once
  // the new position has been scrolled into view. Without one the document's selection still
  // moves.
  cQelEditWindow *active = doc->activeWindow;
  if (active)
    Qel_EWCursorOff(active);
  Qel_EWUndoSelection(doc, 1);
  Qel_EWSetSelection(doc, row, col, row, col, 0);
  if (active) {
    Qel_EWEnsureCursorPosVisible(active, homeLeft, centre);
    Qel_EWCursorOn(active);
  }
}

// ---- Motions -----------------------------------------------------------------------

void moveVertically(_EWEditDoc *doc, std::int32_t row) {
  if (row < 0 || row >= doc->lineCount)
    return;
  // The goal column is taken at the first vertical move of a run and kept while UP and DOWN follow
  // each other. Starting at column 30, passing a 10-character row puts the cursor at 10, yet the
  // next long row gets it back at 30. This depends on the dispatcher setting lastCommand after the
  // move.
  if (doc->lastCommand != kEWUp && doc->lastCommand != kEWDown)
    doc->goalColumn = doc->cursorCol;
  std::int16_t length;
  const char *text = rowText(doc, row, &length);
  moveTo(doc, row, Qel_EWSnapColumn(doc, text, length, doc->goalColumn, 0), 1, 1);
}

void moveLeft(_EWEditDoc *doc) {
  const EWCurrentLine *b = doc->lineBuffer;
  if (doc->cursorCol > 0) {
    // Stepping back one column may land inside a tab run or on a trail byte; direction -1 makes
    // the snap go on to the start of that character.
    auto col = static_cast<std::int16_t>(doc->cursorCol - 1);
    moveTo(doc, doc->cursorRow, Qel_EWSnapColumn(doc, b->text, b->length, col, -1), 0, 1);
  } else if (doc->cursorRow > 0) {
    // At column 0 the cursor goes to the end of the previous row. The row above is not the
    // cursor's row, so its length comes from the line store.
    std::int16_t length;
    rowText(doc, doc->cursorRow - 1, &length);
    moveTo(doc, doc->cursorRow - 1, length, 0, 1);
  }
}

void moveRight(_EWEditDoc *doc) {
  const EWCurrentLine *b = doc->lineBuffer;
  // At or past the end of the line the cursor goes to the start of the next row, or stays put on
  // the last row.
  if (doc->cursorCol >= b->length) {
    if (doc->cursorRow + 1 < doc->lineCount)
      moveTo(doc, doc->cursorRow + 1, 0, 1, 1);
    return;
  }
  auto col = static_cast<std::int16_t>(doc->cursorCol + 1);
  moveTo(doc, doc->cursorRow, Qel_EWSnapColumn(doc, b->text, b->length, col, 1), 1, 1);
}

void movePage(_EWEditDoc *doc, bool forward) {
  cQelEditWindow *w = doc->activeWindow;
  if (!w)
    return;
  // A page is the rows of the window less partialRow, but at least 1, so a tiny window still
  // moves.
  std::int32_t p = std::max(w->rows - w->partialRow, 1);
  std::int32_t top = w->topLine;
  std::int32_t row;
  if (forward) {
    // Paging forward stops with about half a page of text in view, and the outer max keeps the
    // view from moving back. With p = 19, 100 lines and topLine 90, top is min(109, 100 - 9) = 91;
    // from topLine 95 it stays 95.
    top = std::max(std::min(top + p, doc->lineCount - p / 2), w->topLine);
    row = std::min(doc->cursorRow + static_cast<std::int32_t>(w->rows), doc->lineCount - 1);
  } else {
    top = std::max(top - p, 0);
    row = std::max(doc->cursorRow - p, 0);
  }
  // The view is scrolled before the cursor moves, so that the visibility check in moveTo starts
  // from the new top line.
  Qel_EWAdjustVerticalScrollBar(w, top);
  std::int16_t length;
  rowText(doc, row, &length);
  // The column is cut to the length of the new row but not snapped, so it is the same column
  // wherever the row is long enough.
  moveTo(doc, row, std::min(doc->cursorCol, length), 0, 0);
}

void moveWordRight(_EWEditDoc *doc) {
  std::int32_t r = doc->cursorRow;
  std::int16_t c = doc->cursorCol, length;
  const char *text = rowText(doc, r, &length);
  // Skips to the next word character, going on to following rows as needed. With none left, the
  // cursor ends at the end of the last row.
  for (;;) {
    while (c < length && !isWordChar(text[c]))
      ++c;
    if (c < length || r + 1 >= doc->lineCount)
      break;
    text = rowText(doc, ++r, &length);
    c = 0;
  }
  // A double-byte character counts as a word by itself: the cursor passes its two bytes and stops.
  // The loop in the other branch halts at a lead byte for the same reason, so "ab" followed by
  // such a character stops after "ab".
  if (c < length && isLead(text, c))
    c = static_cast<std::int16_t>(std::min<int>(c + 2, length));
  else
    while (c < length && isWordChar(text[c]) && !isLead(text, c))
      ++c;
  moveTo(doc, r, c, 1, 1);
}

void moveWordLeft(_EWEditDoc *doc) {
  std::int32_t r = doc->cursorRow;
  std::int16_t c = doc->cursorCol, length;
  const char *text = rowText(doc, r, &length);
  // Mirrors moveWordRight: looks at the character before the cursor, and takes up each earlier row
  // at its end. With no word left it stops at row 0, column 0.
  for (;;) {
    while (c > 0 && !isWordChar(text[c - 1]))
      --c;
    if (c > 0 || r == 0)
      break;
    text = rowText(doc, --r, &length);
    c = length;
  }
  // When the byte before the cursor is a trail byte, the whole double-byte character is passed in
  // one step, which needs at least two bytes to the left.
  if (c > 1 && gQel_KanjiMode && Qel_KanjiTrailByte(text, c - 1))
    c = static_cast<std::int16_t>(c - 2);
  else
    while (c > 0 && isWordChar(text[c - 1]))
      --c;
  moveTo(doc, r, c, 1, 1);
}

// ---- Kill and delete word ----------------------------------------------------------

bool appendCommand(std::int16_t code) {
  return code == kEWKillAppend || code == kEWDelWordRightAppend || code == kEWDelWordLeftAppend;
}

// Cuts the selection to the clipboard, joined to the clipboard's text for a
// run of append commands.
void killSelection(_EWEditDoc *doc, std::int16_t code) {
  if (!Qel_EWHasSelection(doc))
    return;
  char *cut = Qel_EWGetNormalizedSelection(doc, 0);
  // The text is copied into a string so that the block from Qel_EWGetNormalizedSelection can be
  // freed at once.
  std::string text = cut;
  Qel_EnvFreePtr(cut);
  // Joining needs an append command both now and just before; otherwise the clipboard is replaced.
  // A leftward delete puts its text in front, so that the clipboard keeps document order: deleting
  // "bar" and then "foo " leftward gives "foo bar". Rightward commands add at the end.
  if (appendCommand(code) && appendCommand(doc->lastCommand)) {
    char *held = Qel_EWEnvGetClipboardText(doc->window);
    if (held && *held)
      text = code == kEWDelWordLeftAppend ? text + held : held + text;
    Qel_EnvFreePtr(held);
  }
  // The clipboard is filled before the selection is deleted, and from the joined text, while the
  // deletion covers just the selected part.
  Qel_EWEnvCopyToClipboard(doc->window, text.c_str());
  Qel_EWDeleteSelection(doc, 1);
}

void kill(_EWEditDoc *doc, std::int16_t code) {
  std::int32_t row = doc->cursorRow;
  std::int16_t length = doc->lineBuffer->length;
  Qel_EWUndoSelection(doc, 1);
  // Inside a line, the rest of the line is cut. At its end the selection runs to column 0 of the
  // next row, so the cut takes the line break and joins the rows.
  if (doc->cursorCol < length) {
    Qel_EWSetSelection(doc, row, doc->cursorCol, row, length, 0);
  } else {
    if (row + 1 >= doc->lineCount)
      return;
    // A line with text may not be joined to a read-only row below it. An empty line may, since
    // that merely removes the empty line.
    if (doc->hasReadOnlyLines && length > 0 && readOnlyRow(doc, row + 1))
      return;
    Qel_EWSetSelection(doc, row, doc->cursorCol, row + 1, 0, 0);
  }
  killSelection(doc, code);
}

// The end of the piece DELWORD takes from column c, stepping by `step`.
std::int16_t wordPiece(const char *text, std::int16_t length, std::int16_t c, int step) {
  // Columns lie between characters, so going left the character to examine is the one before the
  // column; at and inside hide this difference from the loops below.
  auto at = [&](std::int16_t i) { return step > 0 ? text[i] : text[i - 1]; };
  auto inside = [&](std::int16_t i) { return step > 0 ? i < length : i > 0; };
  if (!inside(c))
    return c;
  auto next = [&](std::int16_t i) { return static_cast<std::int16_t>(i + step); };
  // A double-byte character is a piece of its own in either direction, tested before the classes
  // because isWordChar would accept its lead byte and split it from the trail byte. The min covers
  // a lead byte that ends the line.
  if (step > 0 && isLead(text, c))
    return static_cast<std::int16_t>(std::min<int>(c + 2, length));
  if (step < 0 && c > 1 && gQel_KanjiMode && Qel_KanjiTrailByte(text, c - 1))
    return static_cast<std::int16_t>(c - 2);
  if (isBlank(at(c))) {
    while (inside(c) && isBlank(at(c)))
      c = next(c);
  } else if (isWordChar(at(c))) {
    while (inside(c) && isWordChar(at(c)))
      c = next(c);
  } else {
    while (inside(c) && !isBlank(at(c)) && !isWordChar(at(c)))
      c = next(c);
  }
  return c;
}

void deleteWord(_EWEditDoc *doc, std::int16_t code, int step) {
  Qel_EWUndoSelection(doc, 1);
  const EWCurrentLine *b = doc->lineBuffer;
  std::int16_t c = doc->cursorCol;
  std::int16_t end = wordPiece(b->text, b->length, c, step);
  if (end == c)
    return;
  std::int32_t row = doc->cursorRow;
  // Going left, end lies before c, so min and max put the selection in ascending order.
  Qel_EWSetSelection(doc, row, std::min(c, end), row, std::max(c, end), 0);
  killSelection(doc, code);
}

// The start of the character before column c: in double-byte mode a trail
// byte belongs to the lead byte before it, which only a walk from the
// line's start can tell.
std::int16_t previousCharStart(const char *text, std::int16_t c) {
  std::int16_t i = 0, start = 0;
  while (i < c) {
    start = i;
    i = static_cast<std::int16_t>(i + (isLead(text, i) ? 2 : 1));
  }
  return start;
}

void transpose(_EWEditDoc *doc) {
  Qel_EWUndoSelection(doc, 1);
  EWCurrentLine *b = doc->lineBuffer;
  std::int16_t c = doc->cursorCol;
  // There must be a character on each side of the cursor: nothing happens at column 0 or at the
  // end of the line.
  if (c == 0 || c >= b->length)
    return;
  std::int16_t p = previousCharStart(b->text, c);
  std::int16_t underLength = isLead(b->text, c) && c + 1 < b->length ? 2 : 1;
  std::int16_t beforeLength = static_cast<std::int16_t>(c - p);
  std::string under(b->text + c, static_cast<std::size_t>(underLength));
  std::string before(b->text + p, static_cast<std::size_t>(beforeLength));
  if (under == before)
    return;
  // A tab is stored as a run of tab bytes whose length depends on its column, so it cannot be
  // swapped byte for byte. Instead the character under the cursor is deleted and typed again
  // before its neighbour, through the ordinary edit calls.
  if (under == "\t" || before == "\t") {
    moveRight(doc);
    Qel_EWDeleteLeft(doc);
    moveLeft(doc);
    for (char ch : under)
      Qel_EWDocInsertChar(doc, ch, 0);
    return;
  }
  // The two characters change places with their style bytes.
  std::string styles(b->styles + p, static_cast<std::size_t>(beforeLength + underLength));
  std::string text = under + before;
  std::memcpy(b->text + p, text.data(), text.size());
  std::memcpy(b->styles + p, styles.data() + beforeLength, static_cast<std::size_t>(underLength));
  std::memcpy(b->styles + p + underLength, styles.data(), static_cast<std::size_t>(beforeLength));
  // The cursor stays before the character that moved right.
  auto col = static_cast<std::int16_t>(p + underLength);
  // The column changes when the two characters differ in size. With a double-byte character at 0
  // and a single byte at 2, the cursor goes from 2 to 1. Cursor and mark are set together so that
  // no selection appears.
  if (col != c)
    doc->cursorCol = doc->markCol = col;
  b->changed = 1;
  Qel_EWSetDirtyState(doc, 1);
  Qel_EWViewsRowRepaint(doc, doc->cursorRow, p);
}

// ---- SHIFT and COMMENT ---------------------------------------------------------------

struct Line {
  std::string text, styles;
};

// Reads the line store even for the cursor's row, so the caller must bring the store up to date
// first. A row with no text gives an empty Line, and missing styles become zero bytes.
Line readRow(_EWEditDoc *doc, std::int32_t row) {
  EWLine *l = doc->lines[row];
  Line out;
  if (!l || !l->text)
    return out;
  auto n = static_cast<std::size_t>(l->length);
  out.text.assign(l->text, n);
  out.styles = l->styles ? std::string(l->styles, n) : std::string(n, '\0');
  return out;
}

// Re-aligns the first tab run at or after `from` so that it ends on a stop.
void realign(Line &line, std::size_t from, std::int16_t w) {
  std::size_t i = line.text.find('\t', from);
  if (i == std::string::npos)
    return;
  std::size_t k = 0;
  while (i + k < line.text.size() && line.text[i + k] == '\t')
    ++k;
  // Only the first tab of the run needs a new width, since later tabs in it fill whole stops. n is
  // the present width of that first tab and s the width it needs at column i. With w = 4, "//ab"
  // followed by 2 tab bytes has i = 4, n = 2 and s = 4, so 2 tab bytes are added.
  std::size_t n = (k - 1) % static_cast<std::size_t>(w) + 1;
  std::size_t s = static_cast<std::size_t>(w) - i % static_cast<std::size_t>(w);
  if (s < n) {
    line.text.erase(i, n - s);
    line.styles.erase(i, n - s);
  } else if (s > n) {
    line.text.insert(i, s - n, '\t');
    line.styles.insert(i, s - n, '\0');
  }
}

enum class LineOp { ShiftLeft, ShiftRight, CommentInsert, CommentRemove };

// The new form of one line; false when the line stays as it is.
bool changeLine(Line &l, LineOp op, std::int16_t w) {
  std::size_t n = l.text.size();
  switch (op) {
  case LineOp::ShiftRight:
    // An empty line is not shifted, so no trailing blanks are made.
    if (n == 0)
      return false;
    l.text.insert(0, static_cast<std::size_t>(w), '\t');
    l.styles.insert(0, static_cast<std::size_t>(w), '\0');
    return true;
  case LineOp::ShiftLeft:
    // Needs a full w leading blanks, spaces or tabs in any mixture; a line with fewer is left
    // alone rather than partly shifted.
    if (n < static_cast<std::size_t>(w) || !std::all_of(l.text.begin(), l.text.begin() + w, isBlank))
      return false;
    l.text.erase(0, static_cast<std::size_t>(w));
    l.styles.erase(0, static_cast<std::size_t>(w));
    return true;
  case LineOp::CommentInsert:
    // With a leading tab wider than the marker, "//" takes the place of its first two bytes, so
    // the text after the tab keeps its column. With w = 4, four tab bytes become "//" and two tab
    // bytes.
    if (n >= 1 && l.text[0] == '\t' && w > 2) {
      l.text.replace(0, 2, "//");
      l.styles[0] = l.styles[1] = '\0';
      return true;
    }
    l.text.insert(0, "//");
    // The marker takes the style of the character it precedes, or zero on an empty line.
    l.styles.insert(0, 2, n ? l.styles[0] : '\0');
    // The text has moved two columns to the right, so the first tab after the marker gets a new
    // width; the search starts at 2, after the marker.
    realign(l, 2, w);
    return true;
  case LineOp::CommentRemove:
    if (n < 2 || l.text.compare(0, 2, "//") != 0)
      return false;
    // Undoes the in-place form of CommentInsert: "//" directly before a tab turns back into two
    // tab bytes, and the text keeps its column.
    if (n > 2 && l.text[2] == '\t' && w > 2) {
      l.text.replace(0, 2, "\t\t");
      l.styles[0] = l.styles[1] = l.styles[2];
      return true;
    }
    l.text.erase(0, 2);
    l.styles.erase(0, 2);
    realign(l, 0, w);
    return true;
  }
  return false;
}

// Reads the line store, as readRow does. The marker must be at column 0, and one empty or
// uncommented line makes the answer false.
bool allCommented(_EWEditDoc *doc, std::int32_t first, std::int32_t last) {
  for (std::int32_t r = first; r <= last; ++r) {
    EWLine *l = doc->lines[r];
    if (!l || l->length < 2 || std::strncmp(l->text, "//", 2) != 0)
      return false;
  }
  return true;
}

void shiftOrComment(_EWEditDoc *doc, LineOp op) {
  // The loop below reads and rewrites doc->lines, not the current-line buffer, so this call must
  // come before it and Qel_EWCopyInCurrentLine after it.
  Qel_EWUpdateCurrentLine(doc);
  doc->cursorCol = 0;
  std::int32_t first = doc->cursorRow;
  std::int32_t last = doc->markRow;
  // A mark at column 0 means that its row is not really selected. With the cursor on row 3 and the
  // mark at row 6, column 0, rows 3 to 5 are changed. The cursor must not lie after the mark.
  if (doc->markCol == 0 && last > first)
    --last;
  bool changed = false, lastChanged = false, refused = false;
  for (std::int32_t r = first; r <= last; ++r) {
    Line l = readRow(doc, r);
    if (!changeLine(l, op, doc->tabWidth))
      continue;
    // A line that would pass the limit is left as it is: the store holds no
    // longer line.
    if (l.text.size() > static_cast<std::size_t>(kEWMaxLine)) {
      refused = true;
      continue;
    }
    Qel_EWSetLineText(doc, doc->lines[r], l.text.data(), l.styles.data(),
                      static_cast<std::int16_t>(l.text.size()));
    changed = true;
    lastChanged = r == last;
  }
  Qel_EWCopyInCurrentLine(doc);
  doc->lineBuffer->column = 0;
  // The selection is stretched to cover whole lines: up to the start of the row after the last, or
  // to the end of the last row of the document. A left shift that did not change the last line
  // keeps the mark where it was, and the clamp below fits it to the row's length.
  if (op != LineOp::ShiftLeft || lastChanged) {
    if (last + 1 < doc->lineCount) {
      doc->markRow = last + 1;
      doc->markCol = 0;
    } else {
      doc->markRow = last;
      doc->markCol = doc->lines[last]->length;
    }
  }
  doc->markCol = std::min<std::int16_t>(doc->markCol, doc->lines[doc->markRow]->length);
  if (changed)
    Qel_EWSetDirtyState(doc, 1);
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWWinLinesRepaint(w, first, doc->markRow - first + 1);
  if (doc->activeWindow)
    Qel_EWCursorOn(doc->activeWindow);
  // One beep covers all the lines that were too long; the other lines in the range have still been
  // changed.
  if (refused)
    Qel_EWEnvBeep();
}

// ---- SELECT_PAIR -------------------------------------------------------------------

bool selectPair(_EWEditDoc *doc) {
  Qel_EWUpdateCurrentLine(doc);
  int parens = 0, braces = 0;
  std::int32_t openRow = -1;
  std::int16_t openCol = 0;
  char opener = 0;
  for (std::int32_t r = doc->cursorRow; r >= 0 && !opener; --r) {
    std::int16_t length;
    const char *text = rowText(doc, r, &length);
    std::int16_t c = r == doc->cursorRow ? std::min(doc->cursorCol, length) : length;
    while (c-- > 0 && !opener) {
      char ch = text[c];
      // Parentheses and braces are counted apart, and the reference picks the counter for this
      // character. For other characters it is bound to braces but not used.
      int &depth = ch == '(' || ch == ')' ? parens : braces;
      // Going left, a closer opens a nested pair to be skipped, and an opener with a depth above 0
      // ends it.
      if (ch == ')' || ch == '}')
        ++depth;
      else if ((ch == '(' || ch == '{') && depth > 0)
        --depth;
      else if (ch == '(' || ch == '{') {
        opener = ch;
        openRow = r;
        openCol = c;
      }
    }
  }
  if (!opener)
    return false;
  parens = braces = 0;
  for (std::int32_t r = doc->markRow; r < doc->lineCount; ++r) {
    std::int16_t length;
    const char *text = rowText(doc, r, &length);
    std::int16_t c = r == doc->markRow ? std::min(doc->markCol, length) : 0;
    for (; c < length; ++c) {
      char ch = text[c];
      int &depth = ch == '(' || ch == ')' ? parens : braces;
      if (ch == '(' || ch == '{') {
        ++depth;
      } else if ((ch == ')' || ch == '}') && depth > 0) {
        --depth;
      } else if (ch == ')' || ch == '}') {
        // The first unmatched closer must be of the opener's kind; a "(" that meets "}" first
        // makes the command fail, with the selection unchanged.
        if ((opener == '(') != (ch == ')'))
          return false;
        Qel_EWSetSelection(doc, openRow, openCol, r, static_cast<std::int16_t>(c + 1), 1);
        return true;
      }
    }
  }
  return false;
}

// ---- GOTO --------------------------------------------------------------------------

void selectWholeLine(_EWEditDoc *doc) {
  Qel_EWSetSelection(doc, doc->cursorRow, 0, doc->cursorRow, kEWPastEnd, 1);
}

void gotoLine(_EWEditDoc *doc) {
  cQelEditWindow *w = doc->activeWindow;
  std::int32_t row = doc->cursorRow;
  std::int16_t col = doc->cursorCol;
  // If the cursor has been scrolled out of view, the prompt describes the top visible line
  // instead. This affects the message only; the cursor has not moved yet.
  if (w && (row < w->topLine || row >= w->topLine + w->rows)) {
    row = std::min(w->topLine, doc->lineCount - 1);
    col = 0;
  }
  std::int16_t length;
  rowText(doc, row, &length);
  char message[200];
  std::snprintf(message, sizeof message,
                "Line:  %d, Char:  %d,  Last Line:  %d, Last Char:  %d\n"
                "Enter line, char to Specify New Position",
                row + 1, col + 1, doc->lineCount, length);
  char *answer = Qel_EWEnvPromptForText(doc->parent, message, "Goto Line");
  if (!answer || !*answer) {
    Qel_EnvFreePtr(answer);
    return;
  }
  std::string text = answer;
  Qel_EnvFreePtr(answer);
  std::size_t comma = text.find(',');
  // Without a comma, substr takes the whole text. atoi gives 0 for empty or non-numeric text,
  // which fails the range test, so ",5" keeps the row and changes only the column, while "12,5"
  // goes to row index 11, column index 4.
  int line = std::atoi(text.substr(0, comma).c_str());
  if (line >= 1 && line <= doc->lineCount) {
    Qel_EWUndoCancelState(doc, 1);
    moveTo(doc, line - 1, 0, 1, 1);
    if (doc->mode == kEWViewOnly)
      selectWholeLine(doc);
  }
  if (comma != std::string::npos) {
    int ch = std::atoi(text.c_str() + comma + 1);
    // Read after the row has changed, so the character number is checked against the line just
    // reached. length + 1 is allowed and means the position after the last character.
    const EWCurrentLine *b = doc->lineBuffer;
    if (ch >= 1 && ch <= b->length + 1) {
      Qel_EWUndoCancelState(doc, 1);
      auto c = static_cast<std::int16_t>(ch - 1);
      moveTo(doc, doc->cursorRow, Qel_EWSnapColumn(doc, b->text, b->length, c, 0), 1, 1);
      if (doc->mode == kEWViewOnly)
        selectWholeLine(doc);
    }
  }
  Qel_EWEnvAfterMove(doc);
}

bool parentIsTopLevel(_EWEditDoc *doc) {
  return !doc->parent || doc->parent->myContainerCode == kQelContainerScreen;
}

// ---- Refusal rules -----------------------------------------------------------------

bool refuseDeleteLeft(_EWEditDoc *doc) {
  if (doc->mode != kEWReadWrite)
    return true;
  if (!doc->hasReadOnlyLines)
    return false;
  if (Qel_EWHasSelection(doc))
    return Qel_EWReadOnlyProtected(doc, 1, 0) != 0;
  std::int32_t r = doc->cursorRow;
  bool atStart = doc->cursorCol == 0;
  if (lineProtected(doc)) {
    // On a protected line, deleting left is allowed at column 0 if the row above is empty and not
    // protected: that removes the empty row and leaves the protected text as it was.
    bool prevOpen =
        atStart && r > 0 && !readOnlyRow(doc, r - 1) && doc->lines[r - 1] && doc->lines[r - 1]->length == 0;
    return !prevOpen;
  }
  // On an open line, the danger is joining its text to a protected row above. An empty line may
  // go, and at row 0 readOnlyRow(-1) is false.
  return atStart && doc->lineBuffer->length > 0 && readOnlyRow(doc, r - 1);
}

bool refuseDeleteUnder(_EWEditDoc *doc) {
  if (doc->mode != kEWReadWrite)
    return true;
  if (!doc->hasReadOnlyLines)
    return false;
  if (doc->cursorRow != doc->markRow)
    return Qel_EWReadOnlyProtected(doc, 1, 0) != 0;
  if (!Qel_EWHasSelection(doc))
    return lineProtected(doc);
  return Qel_EWReadOnlyProtected(doc, 1, 0) != 0;
}

bool refuseReturn(_EWEditDoc *doc) {
  if (doc->mode != kEWReadWrite)
    return true;
  if (!doc->hasReadOnlyLines)
    return false;
  if (Qel_EWHasSelection(doc))
    return Qel_EWReadOnlyProtected(doc, 1, 1) != 0;
  if (!lineProtected(doc))
    return false;
  std::uint16_t flags = rowFlags(doc, doc->cursorRow);
  // On a protected line Return is allowed at two edges: before the text of a line that opens a
  // block, and after the text of one that closes a block. Either way the protected text itself is
  // not split.
  bool opens = doc->cursorCol == 0 && (flags & kEWOpensBlock);
  bool closes = doc->markCol >= doc->lineBuffer->length && (flags & kEWClosesBlock);
  return !opens && !closes;
}

bool refuseOpen(_EWEditDoc *doc) {
  if (doc->mode != kEWReadWrite)
    return true;
  if (!doc->hasReadOnlyLines)
    return false;
  if (Qel_EWHasSelection(doc))
    return Qel_EWReadOnlyProtected(doc, 1, 1) != 0;
  // Has the opening edge of refuseReturn but not the closing one.
  return lineProtected(doc) && !(doc->cursorCol == 0 && (rowFlags(doc, doc->cursorRow) & kEWOpensBlock));
}

bool refuseLineCommand(_EWEditDoc *doc) {
  if (Qel_EWHasSelection(doc))
    return Qel_EWReadOnlyProtected(doc, 1, 0) != 0;
  return doc->mode != kEWReadWrite || lineProtected(doc);
}

Outcome paste(_EWEditDoc *doc) {
  if (!Qel_EWReadOnlyProtected(doc, 0, 0)) {
    Qel_EWDoPaste(doc);
    return Outcome::Done;
  }
  // The ordinary paste is barred here, but text that ends in a line break can still go in as full
  // lines if the second form of the check allows it. The test n > 0 comes first because it guards
  // both the null text and the index n - 1.
  char *text = Qel_EWEnvGetClipboardText(doc->window);
  std::size_t n = text ? std::strlen(text) : 0;
  bool lines = n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r') && !Qel_EWReadOnlyProtected(doc, 1, 0);
  if (lines)
    Qel_EWDoFullLinePaste(doc, text);
  Qel_EnvFreePtr(text);
  return lines ? Outcome::Done : Outcome::Refused;
}

Outcome returnKey(_EWEditDoc *doc) {
  if (refuseReturn(doc))
    return Outcome::Refused;
  if (doc->singleLine) {
    // The enclosing dialog's default action takes the Return key.
    if (doc->parent)
      if (cQelScreenWindow *screen = doc->parent->toScreenWindow())
        screen->processWIN32Traversal(doc->parent, 13, 0);
    // After the traversal call neither this function nor the dispatcher touches the document
    // again, and lastCommand keeps its value.
    return Outcome::Untracked;
  }
  Qel_EWEndLine(doc, 1);
  return Outcome::Done;
}

Outcome motion(_EWEditDoc *doc, std::int16_t code) {
  Qel_EWUndoCancelState(doc, 1);
  std::int16_t length = doc->lineBuffer->length;
  switch (code) {
  case kEWUp: moveVertically(doc, doc->cursorRow - 1); break;
  case kEWDown: moveVertically(doc, doc->cursorRow + 1); break;
  case kEWLeft: moveLeft(doc); break;
  case kEWRight: moveRight(doc); break;
  case kEWHome: moveTo(doc, 0, 0, 0, 0); break;
  case kEWEnd: {
    std::int16_t n;
    rowText(doc, doc->lineCount - 1, &n);
    moveTo(doc, doc->lineCount - 1, n, 0, 0);
    break;
  }
  case kEWBol: moveTo(doc, doc->cursorRow, 0, 0, 0); break;
  case kEWEol: moveTo(doc, doc->cursorRow, length, 0, 0); break;
  case kEWPgFwd:
  case kEWPgBkwd: movePage(doc, code == kEWPgFwd); break;
  case kEWWordRight: moveWordRight(doc); break;
  case kEWWordLeft: moveWordLeft(doc); break;
  default: break;
  }
  return Outcome::Done;
}

LineOp lineOpOf(_EWEditDoc *doc, std::int16_t code) {
  switch (code) {
  case kEWShiftLeft: return LineOp::ShiftLeft;
  case kEWShiftRight: return LineOp::ShiftRight;
  case kEWCommentInsert: return LineOp::CommentInsert;
  case kEWCommentRemove: return LineOp::CommentRemove;
  default: {
    // COMMENT_TOGGLE removes only when every line of the range is commented.
    std::int32_t last = doc->markRow;
    if (doc->markCol == 0 && last > doc->cursorRow)
      --last;
    Qel_EWUpdateCurrentLine(doc);
    return allCommented(doc, doc->cursorRow, last) ? LineOp::CommentRemove : LineOp::CommentInsert;
  }
  }
}

Outcome perform(_EWEditDoc *doc, std::int16_t code) {
  // Taken once, before any command changes the selection; the delete and cut cases rely on this
  // value.
  bool selection = Qel_EWHasSelection(doc);
  switch (code) {
  case kEWUp:
  case kEWDown:
  case kEWLeft:
  case kEWRight:
  case kEWHome:
  case kEWEnd:
  case kEWBol:
  case kEWEol:
  case kEWPgFwd:
  case kEWPgBkwd:
  case kEWWordRight:
  case kEWWordLeft: return motion(doc, code);
  case kEWDeleteLeft:
    if (refuseDeleteLeft(doc))
      return Outcome::Refused;
    if (selection) {
      Qel_EWUndoCancelState(doc, 0);
      Qel_EWDeleteSelection(doc, 1);
    } else {
      Qel_EWUndoDeleteChar(doc);
      Qel_EWDeleteLeft(doc);
    }
    return Outcome::Done;
  case kEWDeleteUnder:
    if (refuseDeleteUnder(doc))
      return Outcome::Refused;
    Qel_EWUndoCancelState(doc, 0);
    if (selection) {
      Qel_EWDeleteSelection(doc, 1);
    } else if (doc->cursorCol < doc->lineBuffer->length) {
      // Deleting forward is done as a step right and a delete left, so moveRight decides how much
      // a tab or double-byte character covers. At the end of a line nothing is deleted, and the
      // rows are not joined.
      moveRight(doc);
      Qel_EWDeleteLeft(doc);
    }
    return Outcome::Done;
  case kEWReturn:
  case kEWEnter: return returnKey(doc);
  case kEWTab:
    if (Qel_EWReadOnlyProtected(doc, 1, 0))
      return Outcome::Refused;
    Qel_EWDocInsertChar(doc, '\t', 0);
    return Outcome::Done;
  case kEWClear:
    if (Qel_EWReadOnlyProtected(doc, 1, 0))
      return Outcome::Refused;
    Qel_EWUndoDeleteChar(doc);
    Qel_EWDeleteSelection(doc, 1);
    return Outcome::Done;
  case kEWOpen:
    if (refuseOpen(doc))
      return Outcome::Refused;
    Qel_EWEndLine(doc, 0);
    // Steps back over the new line break, so the cursor stays before it, whereas RETURN leaves it
    // after.
    moveLeft(doc);
    Qel_EWUndoCancelState(doc, 0);
    return Outcome::Done;
  case kEWCut:
    if (selection && Qel_EWReadOnlyProtected(doc, 1, 0))
      return Outcome::Refused;
    Qel_EWDoCut(doc);
    return Outcome::Done;
  case kEWCopy: Qel_EWDoCopy(doc); return Outcome::Done;
  case kEWPaste: return paste(doc);
  case kEWKill:
  case kEWKillAppend:
  case kEWDelWordRight:
  case kEWDelWordRightAppend:
  case kEWDelWordLeft:
  case kEWDelWordLeftAppend:
  case kEWTranspose:
    // Only the cursor's row is checked here; kill makes its own check of the next row before
    // joining it.
    if (doc->mode != kEWReadWrite || lineProtected(doc))
      return Outcome::Refused;
    Qel_EWUndoCancelState(doc, 0);
    if (code == kEWKill || code == kEWKillAppend)
      kill(doc, code);
    else if (code == kEWTranspose)
      transpose(doc);
    else
      deleteWord(doc, code, code == kEWDelWordLeft || code == kEWDelWordLeftAppend ? -1 : 1);
    return Outcome::Done;
  case kEWShiftLeft:
  case kEWShiftRight:
  case kEWCommentInsert:
  case kEWCommentRemove:
  case kEWCommentToggle:
    if (refuseLineCommand(doc))
      return Outcome::Refused;
    Qel_EWUndoCancelState(doc, 0);
    // lineOpOf runs before shiftOrComment starts, so a toggle is decided from the mark as the user
    // left it.
    shiftOrComment(doc, lineOpOf(doc, code));
    return Outcome::Done;
  case kEWSelectPair:
    // A failed search beeps but still counts as Done, so it is recorded in lastCommand and ends a
    // run of append commands.
    if (!selectPair(doc))
      Qel_EWEnvBeep();
    return Outcome::Done;
  case kEWRefresh:
    for (int i = 0; i < 2; ++i)
      if (cQelEditWindow *w = Qel_EWView(doc, i))
        Qel_EWWinRepaintAll(w);
    return Outcome::Done;
  case kEWGoto:
    if (!parentIsTopLevel(doc) || !Qel_EWEnvGotoAllowed(doc->parent))
      return Outcome::Refused;
    gotoLine(doc);
    return Outcome::Done;
  case kEWSplit:
    if (!parentIsTopLevel(doc) || !doc->parent || (doc->parent->myKind != 104 && doc->parent->myKind != 110))
      return Outcome::Refused;
    Qel_EWEnvSplit(doc->parent, doc);
    return Outcome::Done;
  default: return Outcome::Done;
  }
}

} // namespace

// ---- Dispatch ----------------------------------------------------------------------

std::int16_t Qel_EWSnapColumn(_EWEditDoc *doc, const char *text, std::int16_t length, std::int16_t column,
                              std::int16_t direction) {
  if (column >= length)
    return length;
  std::int16_t w = doc->tabWidth;
  std::int16_t n = static_cast<std::int16_t>(column % w);
  // Two tab bytes around a column that is not a stop mean that it lies inside one tab. With w = 8
  // and a tab filling columns 0 to 7, direction 0 sends column 3 to 0 and column 5 to 8. The walk
  // back also halts where the run begins, so a tab filling 5 to 7 sends column 6 to 5 with
  // direction -1.
  if (n != 0 && column > 0 && text[column] == '\t' && text[column - 1] == '\t') {
    if (direction > 0 || (direction == 0 && n >= w / 2))
      return static_cast<std::int16_t>(std::min<int>(column + w - n, length));
    while (column > 0 && text[column - 1] == '\t' && column % w != 0)
      --column;
    return column;
  }
  if (gQel_KanjiMode && column > 0 && Qel_KanjiTrailByte(text, column))
    column = static_cast<std::int16_t>(direction > 0 ? column + 1 : column - 1);
  return column;
}

void Qel_EWDocFunctionKey(_EWEditDoc *doc, std::int16_t value, std::int16_t flags) {
  // The prefix state is read and then cleared before anything can return, so a key that is ignored
  // still uses it up.
  bool prefixed = gQel_EWPrefixDoc == doc;
  gQel_EWPrefixDoc = nullptr;
  // A view-only document accepts GOTO and COPY as direct command values. Keys are compared before
  // they are mapped, so they do not get through here.
  if (doc->mode == kEWViewOnly && value != kEWGoto && value != kEWCopy)
    return;
  // Zero or more is a key and is mapped; a negative value is already a command. A result that is
  // still not negative is a key without a binding, and nothing is done with it.
  std::int16_t code = value >= 0 ? Qel_EWKeyToCommand(value, flags, prefixed) : value;
  if (code >= 0)
    return;
  // Codes below PREFIX have no action here. They are recorded in lastCommand, which ends a run of
  // vertical moves or append commands.
  if (code < kEWPrefix) {
    doc->lastCommand = code;
    return;
  }
  if (code == kEWPrefix) {
    gQel_EWPrefixDoc = doc;
    return;
  }
  switch (perform(doc, code)) {
  case Outcome::Done: doc->lastCommand = code; break;
  // Since lastCommand is not changed, a refused command does not break a run: an append command
  // after it can still join the clipboard.
  case Outcome::Refused: Qel_EWEnvBeep(); break;
  case Outcome::Untracked: break;
  }
}

// ---- Key bindings ------------------------------------------------------------------

namespace {

// Per letter: the command for Control+letter and for it after PREFIX.
using KeyTable = std::int16_t[26][2];

// A zero entry means unbound, and the key comes back unchanged from Qel_EWKeyToCommand. Rows must
// stay in alphabetical order, since the letter's distance from 'A' is the index.
constexpr KeyTable kEmacsKeys = {
    /*A*/ {kEWBol, kEWHome},
    /*B*/ {kEWLeft, kEWWordLeft},
    /*C*/ {0, 0},
    /*D*/ {kEWDeleteUnder, kEWDelWordRightAppend},
    /*E*/ {kEWEol, kEWEnd},
    /*F*/ {kEWRight, kEWWordRight},
    /*G*/ {0, 0},
    /*H*/ {kEWDeleteLeft, kEWDelWordLeftAppend},
    /*I*/ {kEWTab, kEWCommentToggle},
    /*J*/ {kEWReturn, 0},
    /*K*/ {kEWKillAppend, 0},
    /*L*/ {kEWRefresh, kEWGoto},
    /*M*/ {kEWReturn, 0},
    /*N*/ {kEWDown, 0},
    /*O*/ {kEWOpen, 0},
    /*P*/ {kEWUp, 0},
    /*Q*/ {0, 0},
    /*R*/ {0, 0},
    /*S*/ {0, kEWSplit},
    /*T*/ {kEWTranspose, 0},
    /*U*/ {0, 0},
    /*V*/ {kEWPgFwd, kEWPgBkwd},
    /*W*/ {kEWCut, kEWCopy},
    /*X*/ {kEWPrefix, 0},
    /*Y*/ {kEWPaste, 0},
    /*Z*/ {0, 0},
};

constexpr KeyTable kPenKeys = {
    /*A*/ {kEWBol, kEWGoto},
    /*B*/ {kEWLeft, 0},
    /*C*/ {0, 0},
    /*D*/ {kEWDeleteUnder, 0},
    /*E*/ {kEWEol, kEWEnd},
    /*F*/ {kEWRight, 0},
    /*G*/ {kEWDelWordRight, kEWCopy},
    /*H*/ {kEWDeleteLeft, kEWHome},
    /*I*/ {kEWTab, kEWCommentToggle},
    /*J*/ {kEWReturn, 0},
    /*K*/ {kEWKill, kEWCut},
    /*L*/ {kEWWordLeft, 0},
    /*M*/ {kEWReturn, 0},
    /*N*/ {kEWDown, kEWPgFwd},
    /*O*/ {kEWOpen, 0},
    /*P*/ {kEWUp, kEWPgBkwd},
    /*Q*/ {0, 0},
    /*R*/ {kEWWordRight, kEWRefresh},
    /*S*/ {0, 0},
    /*T*/ {kEWTranspose, 0},
    /*U*/ {0, kEWPaste},
    /*V*/ {0, 0},
    /*W*/ {kEWDelWordLeft, kEWSplit},
    /*X*/ {0, 0},
    /*Y*/ {0, 0},
    /*Z*/ {kEWPrefix, 0},
};

// Filled by the KeyBindings preference; lives for the whole run.
KeyTable gPrivateKeys = {};

// Used when no table style is selected; it has no prefixed commands, and other keys are returned
// unchanged.
std::int16_t defaultKey(std::int16_t key) {
  switch (key) {
  case 'C': return kEWCopy;
  case 'H': return kEWDeleteLeft;
  case 'I': return kEWTab;
  case 'J':
  case 'M': return kEWReturn;
  case 'V': return kEWPaste;
  case 'X': return kEWCut;
  default: return key;
  }
}

// The letter of a key specification, with the prefix state; -1 when it is
// not one.
int keyIndex(const char *spec, int *prefixed) {
  while (std::isspace(static_cast<unsigned char>(*spec)))
    ++spec;
  *prefixed = *spec == '^';
  if (*prefixed)
    ++spec;
  int letter = std::toupper(static_cast<unsigned char>(*spec));
  if (letter < 'A' || letter > 'Z')
    return -1;
  char after = spec[1];
  if (after != '\0' && !std::isspace(static_cast<unsigned char>(after)))
    return -1;
  return letter - 'A';
}

} // namespace

std::int16_t Qel_EWKeyToCommand(std::int16_t key, std::int16_t flags, bool prefixed) {
  const KeyTable *table = nullptr;
  switch (gQel_KeyboardEditingStyle) {
  case cEmacsEditing: table = &kEmacsKeys; break;
  case cPenEditing: table = &kPenKeys; break;
  case cPrivateEditing: table = &gPrivateKeys; break;
  default: return flags == 1 ? defaultKey(key) : key;
  }
  // Only letters with flags equal to 1 are looked up. The range test also protects the index into
  // the 26 rows.
  if (flags != 1 || key < 'A' || key > 'Z')
    return key;
  std::int16_t code = (*table)[key - 'A'][prefixed ? 1 : 0];
  // A zero entry hands the key back, which is positive and so cannot be mistaken for a command.
  return code != 0 ? code : key;
}

// Changes the caller's buffer: letters are made upper case and the name is cut at the first white
// space, so "copy " becomes "COPY". Returns the negated index in gQel_EWCommandNames, or 1 when
// the name is unknown; 1 is free for this because codes are zero or negative.
std::int16_t Qel_EWFunctionNameToCode(char *name) {
  char *p = name;
  for (; std::isalpha(static_cast<unsigned char>(*p)) || *p == '_'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
    return 1;
  *p = '\0';
  for (int i = 0; gQel_EWCommandNames[i]; ++i)
    if (std::strcmp(name, gQel_EWCommandNames[i]) == 0)
      return static_cast<std::int16_t>(-i);
  return 1;
}

void Qel_PrefSetKeyBindings(Any value) {
  const char *given = value.isNil() ? nullptr : Qel_AnyToString(value, 0);
  // A nil or empty value clears the private table. Other text adds to the bindings already there,
  // since the working copy starts from them.
  if (!given || !*given) {
    std::memset(gPrivateKeys, 0, sizeof gPrivateKeys);
    return;
  }
  // The bindings are read into a copy that replaces the table only when the
  // whole text is good: an error leaves the previous bindings in place.
  KeyTable table;
  std::memcpy(table, gPrivateKeys, sizeof table);
  // A copy is needed because kstrtok and Qel_EWFunctionNameToCode write into the text. The added
  // newline ends the last binding, and keyIndex skips any line break left before a specification.
  std::string text = std::string(given) + "\n";
  char *spec = kstrtok(text.data(), "=:");
  while (spec) {
    char *name = kstrtok(nullptr, "\n");
    if (!name)
      break;
    int prefixed = 0;
    int letter = keyIndex(spec, &prefixed);
    // letter is used as an index below, so this relies on Qel_RuntimeError not returning.
    if (letter < 0)
      Qel_RuntimeError("Illegal key specification \"%s\" in key binding", spec);
    while (std::isspace(static_cast<unsigned char>(*name)))
      ++name;
    std::int16_t code = Qel_EWFunctionNameToCode(name);
    if (code == 1)
      Qel_RuntimeError("Unrecognized editor function \"%s\" in key binding", name);
    // The name NONE gives code 0, which unbinds the key. When a key is given twice, the later
    // binding stands.
    table[letter][prefixed] = code;
    spec = kstrtok(nullptr, "=:");
  }
  std::memcpy(gPrivateKeys, table, sizeof table);
}
