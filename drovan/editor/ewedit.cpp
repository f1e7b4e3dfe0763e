// Editing operations.
#include "editor/ewedit.h"

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "editor/ewenv.h"
#include "editor/ewfuncs.h"
#include "editor/ewscroll.h"
#include "editor/ewundo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Returns null for a row outside the document, so a caller may ask for the row above row 0 and
// test the result.
EWLine *lineAt(_EWEditDoc *doc, std::int32_t row) {
  return row >= 0 && row < doc->lineCount ? doc->lines[row] : nullptr;
}

// The pools for a large paste into a document that has none.
void poolsForPaste(_EWEditDoc *doc, std::size_t length) {
  // Pools the document already has are kept, whatever the length of the new text.
  if (doc->linePool)
    return;
  // Texts under 5000 characters count as 5000, which asks for 125 and 8750; a text of 8000 asks
  // for 200 and 14000.
  std::int32_t l = static_cast<std::int32_t>(std::max<std::size_t>(length, 5000));
  Qel_EWAllocCache(doc, l / 40, static_cast<std::int32_t>(l * 1.75));
}

// One LEFT step: a tab run is stepped over whole; column 0 goes to the end of
// the previous row.
void stepLeft(_EWEditDoc *doc) {
  // The line buffer holds the cursor's row while it is edited, so its text goes back to the row
  // before the cursor can leave it.
  Qel_EWUpdateCurrentLine(doc);
  if (doc->cursorCol > 0) {
    --doc->cursorCol;
    const char *text = doc->lineBuffer->text;
    // A tab is stored as one '\t' for each column it covers. With a tab width of 8 and tabs in
    // columns 0 to 15, a step from 16 goes to 15 and on down to 8, where the stop ends the loop.
    while (doc->cursorCol > 0 && text[doc->cursorCol] == '\t' && text[doc->cursorCol - 1] == '\t' &&
           doc->cursorCol % doc->tabWidth != 0)
      --doc->cursorCol;
  } else if (doc->cursorRow > 0) {
    --doc->cursorRow;
    doc->cursorCol = doc->lines[doc->cursorRow]->length;
    Qel_EWCopyInCurrentLine(doc);
  }
  // The mark follows the cursor, so the step leaves an empty selection.
  doc->markRow = doc->cursorRow;
  doc->markCol = doc->cursorCol;
  doc->lineBuffer->column = doc->cursorCol;
}

// One row under construction, before it goes into a line record. Where styles are kept, they hold
// one byte for each byte of text.
struct BuiltLine {
  std::string text, styles;
  // Set when the same file line goes on in the next row, so that no line break belongs between the
  // two.
  bool continued = false;
};

} // namespace

// ---- Tab runs ----------------------------------------------------------------------

void Qel_EWAdjustTabAlignment(_EWEditDoc *doc, std::int16_t column) {
  // Restores the first tab run at or after the column to a length that ends on a tab stop, after
  // an edit to its left has moved it. Later runs need no work if they were aligned before: what
  // follows this run has then moved by whole tab widths. It works on the line buffer, so the
  // cursor's row must be loaded there.
  EWCurrentLine *b = doc->lineBuffer;
  std::int16_t w = doc->tabWidth;
  std::int16_t i = std::max<std::int16_t>(column, 0);
  while (i < b->length && b->text[i] != '\t')
    ++i;
  if (i >= b->length)
    return;
  std::int16_t k = 0;
  while (i + k < b->length && b->text[i + k] == '\t')
    ++k;
  // n is the places the run's first tab has now, taking the other tabs as full width; s is the
  // places it needs from column i. With w = 8, a run of 11 gives n = 3. At i = 6, s is 2, so one
  // place is dropped and the run ends at 16; at i = 3, s is 5 and two are added, which also ends
  // at 16.
  std::int16_t n = static_cast<std::int16_t>((k - 1) % w + 1);
  std::int16_t s = static_cast<std::int16_t>(w - i % w);
  if (s == n)
    return;
  if (s < n) {
    std::int16_t drop = static_cast<std::int16_t>(n - s);
    // Qel_EWMoveOverlapped takes the source first and the destination second, the reverse of
    // memmove. Text and styles must move by the same amount or the styles slip against their
    // characters.
    Qel_EWMoveOverlapped(b->text + i + drop, b->text + i, b->length - i - drop);
    Qel_EWMoveOverlapped(b->styles + i + drop, b->styles + i, b->length - i - drop);
    b->length = static_cast<std::int16_t>(b->length - drop);
  } else {
    std::int16_t add = static_cast<std::int16_t>(s - n);
    // A full line cannot take the tabs; it keeps its layout.
    if (b->length + add > kEWMaxLine)
      return;
    Qel_EWMoveOverlapped(b->text + i, b->text + i + add, b->length - i);
    Qel_EWMoveOverlapped(b->styles + i, b->styles + i + add, b->length - i);
    std::memset(b->text + i, '\t', static_cast<std::size_t>(add));
    std::memset(b->styles + i, 0, static_cast<std::size_t>(add));
    b->length = static_cast<std::int16_t>(b->length + add);
  }
  b->text[b->length] = '\0';
  b->changed = 1;
  Qel_EWSetDirtyState(doc, 1);
}

// ---- Read-only rule ----------------------------------------------------------------

std::int16_t Qel_EWReadOnlyProtected(_EWEditDoc *doc, std::int16_t change, std::int16_t lineEnd) {
  // Returns 1 when the edit must be refused. The rows are walked from the cursor down to the mark,
  // so the cursor has to be the start of the selection.
  if (doc->mode != kEWReadWrite)
    return 1;
  if (!doc->hasReadOnlyLines)
    return 0;
  std::int32_t first = doc->cursorRow;
  // A mark past the end takes in the line's break, so the row below would be joined and must be
  // checked too; on the last row there is none, and the range is cut back.
  std::int32_t last = doc->markRow + (doc->markCol == kEWPastEnd ? 1 : 0);
  last = std::min(last, doc->lineCount - 1);
  bool selection = Qel_EWHasSelection(doc);
  for (std::int32_t r = first; r <= last; ++r) {
    EWLine *line = doc->lines[r];
    if (!line || !(line->flags & kEWReadOnly))
      continue;
    // A selection that starts at or behind the end of a block's closing row takes none of that
    // row's text, so with lineEnd set the row does not count.
    if (lineEnd && selection && r == first && (line->flags & kEWClosesBlock) &&
        doc->cursorCol >= line->length)
      continue;
    // A read-only row before the last one would lose text or its line break.
    if (r != last)
      return 1;
    // Whole rows in front of a block may go, because the block's opening row just moves up intact.
    // For example, a selection from row 4 column 0 to row 6 column 0 is allowed when row 6 opens
    // the block.
    if (change && doc->cursorCol == 0 && (doc->markCol == 0 || doc->markCol == kEWPastEnd) &&
        (line->flags & kEWOpensBlock))
      return 0;
    return 1;
  }
  return 0;
}

// ---- Typing ------------------------------------------------------------------------

namespace {

// Whether the line buffer takes the typed character at the column: a tab
// needs the places to its stop, a lead byte two.
bool fitsInLine(const EWCurrentLine *b, std::int16_t col, std::int16_t tabWidth, char ch, char lead) {
  // A tab typed in column 5 with a width of 8 needs 3 places, and in column 8 it needs all 8.
  if (ch == '\t' && !lead)
    return b->length + (tabWidth - col % tabWidth) <= kEWMaxLine;
  return b->length + (lead ? 2 : 1) <= kEWMaxLine;
}

} // namespace

// Puts one typed byte into the line buffer, replacing a selection if there is one. It edits the
// buffer directly where the text fits and goes through Qel_EWInsertText where the row must run
// over. The refusals for a read-only document or row come first, before the undo record or the
// text is touched.
void Qel_EWDocInsertChar(_EWEditDoc *doc, char ch, std::int16_t) {
  gQel_EWPrefixDoc = nullptr;
  if (doc->mode != kEWReadWrite) {
    Qel_EWEnvBeep();
    return;
  }
  bool selection = Qel_EWHasSelection(doc);
  bool wholeLines = false;
  if (selection) {
    if (Qel_EWReadOnlyProtected(doc, 1, 0)) {
      Qel_EWEnvBeep();
      return;
    }
    // Whole lines with the last one's end: the typed text ends in a line
    // break only when a line follows (the last line has no end to keep).
    wholeLines = doc->markCol == 0 || (doc->markCol == kEWPastEnd && doc->markRow < doc->lineCount - 1);
  } else if (doc->hasReadOnlyLines && (doc->lines[doc->cursorRow]->flags & kEWReadOnly)) {
    Qel_EWEnvBeep();
    return;
  }
  // The keystroke is recorded for undo before the selection is deleted, while the old text is
  // still there.
  Qel_EWUndoAddChar(doc, ch);
  cQelEditWindow *active = doc->activeWindow;
  char lead = 0;
  if (gQel_KanjiMode && active) {
    // In double-byte mode a lead byte is held in the active window and the call ends with the text
    // and selection unchanged. The next call brings the second byte, and the two go in together.
    if (!active->pendingLead && Qel_KanjiValidLeadByte(static_cast<unsigned char>(ch))) {
      active->pendingLead = static_cast<unsigned char>(ch);
      return;
    }
    lead = static_cast<char>(active->pendingLead);
    active->pendingLead = 0;
  }
  if (selection) {
    Qel_EWDeleteSelection(doc, 1);
    // If rows 2 and 3 are selected up to row 4 column 0, the deletion brings old row 4 up to row
    // 2. The break pushes it down to row 3 again and stepLeft returns the cursor to the empty row
    // 2, where the character goes.
    if (wholeLines) {
      // The typed text stands on its own line before the lines that followed.
      Qel_EWEndLine(doc, 1);
      stepLeft(doc);
    }
  }
  // Read after the deletion, which moves text in the buffer and can change what fits.
  EWCurrentLine *b = doc->lineBuffer;
  std::int16_t col = doc->cursorCol;
  std::int16_t w = doc->tabWidth;
  if (!fitsInLine(b, col, w, ch, lead)) {
    // Typed text never vanishes: in a document of lines the line goes on
    // in a continued row, as inserted text does; a single line, which has
    // no row to go on in, refuses the character with a beep.
    if (doc->singleLine || lead) {
      // A two-byte character is refused in a document of lines as well: Qel_EWSpliceIn lays text
      // out byte by byte and could put its halves on different rows.
      Qel_EWUndoDeleteChar(doc);
      Qel_EWEnvBeep();
      return;
    }
    const char typed[2] = {ch, '\0'};
    Qel_EWInsertText(doc, typed);
    doc->lastCommand = 0;
    return;
  }
  bool moved = false;
  std::int16_t newCol = col;
  if (b->length < kEWMaxLine) {
    if (ch == '\t' && !lead) {
      // In column 10 with a width of 8 the tab takes 6 places and the cursor lands on 16.
      std::int16_t need = static_cast<std::int16_t>(w - col % w);
      if (b->length + need <= kEWMaxLine) {
        moved = col < b->length;
        Qel_EWMoveOverlapped(b->text + col, b->text + col + need, b->length - col);
        Qel_EWMoveOverlapped(b->styles + col, b->styles + col + need, b->length - col);
        std::memset(b->text + col, '\t', static_cast<std::size_t>(need));
        std::memset(b->styles + col, 0, static_cast<std::size_t>(need));
        // A tab carries its style on its first place and zero on the others, the same form
        // Qel_EWSpliceIn builds.
        b->styles[col] = static_cast<char>(doc->insertStyle);
        b->length = static_cast<std::int16_t>(b->length + need);
        newCol = static_cast<std::int16_t>(col + need);
      }
    } else if (b->length + (lead ? 2 : 1) <= kEWMaxLine) {
      std::int16_t width = lead ? 2 : 1;
      // A character typed over a tab run takes the run's first places while
      // the run still reaches its stop.
      bool overRun = col + width <= b->length && b->text[col] == '\t' &&
                     (width == 1 || b->text[col + 1] == '\t') && col % w < w - width;
      // With a width of 8, a single byte typed at column 5 of a run replaces one place and the
      // line keeps its length. At column 7 it would use up the last place before the stop and the
      // tab would be gone, so there it is inserted instead.
      if (!overRun) {
        moved = col < b->length;
        Qel_EWMoveOverlapped(b->text + col, b->text + col + width, b->length - col);
        Qel_EWMoveOverlapped(b->styles + col, b->styles + col + width, b->length - col);
        b->length = static_cast<std::int16_t>(b->length + width);
      }
      if (lead)
        b->text[col] = lead;
      b->text[col + width - 1] = ch;
      // Both bytes of a double-byte character get the same style.
      std::memset(b->styles + col, doc->insertStyle, static_cast<std::size_t>(width));
      newCol = static_cast<std::int16_t>(col + width);
    }
    b->text[b->length] = '\0';
    b->changed = 1;
  }
  if (moved)
    Qel_EWAdjustTabAlignment(doc, newCol);
  // Cursor, mark and the buffer's own column are set together; they must agree after each edit.
  doc->cursorCol = doc->markCol = newCol;
  doc->markRow = doc->cursorRow;
  b->column = newCol;
  Qel_EWViewsRowRepaint(doc, doc->cursorRow, col);
  Qel_EWFinishEdit(doc);
  doc->lastCommand = 0;
}

// ---- Splicing ----------------------------------------------------------------------

std::int32_t Qel_EWSpliceIn(_EWEditDoc *doc, const char *text, std::int16_t *newColumn,
                            std::int32_t *rowOffset) {
  // The row offset is optional, but newColumn must be given: it is written even when there is no
  // text to insert.
  if (rowOffset)
    *rowOffset = 0;
  if (!text || !*text) {
    *newColumn = doc->cursorCol;
    return 0;
  }
  // The splice works on the line records and not on the line buffer, so the caller must store the
  // buffer first, as Qel_EWInsertText does with Qel_EWUpdateCurrentLine.
  std::int32_t row = doc->cursorRow;
  EWLine *line = doc->lines[row];
  QEL_ASSERT(line && line->text, "ewedit", __LINE__);
  std::int16_t col = doc->cursorCol;
  QEL_ASSERT(col <= line->length, "ewedit", __LINE__);
  std::int16_t tw = doc->tabWidth;
  char style = static_cast<char>(doc->insertStyle);

  // The text right of the cursor is normalized because append widens each tab again for its new
  // column. Fed the stored places, it would widen every place of a tab as if it were a tab of its
  // own.
  std::string tail, tailStyles;
  Qel_EWNormalizeAppend(line->text, line->styles, line->length, col, -1, tw, tail, &tailStyles);

  // The first row begins with what stands left of the cursor, copied place for place since its
  // columns do not change. A row without styles gets zeros, to keep both strings the same length.
  std::vector<BuiltLine> built(1);
  built[0].text.assign(line->text, static_cast<std::size_t>(col));
  if (line->styles)
    built[0].styles.assign(line->styles, static_cast<std::size_t>(col));
  else
    built[0].styles.assign(static_cast<std::size_t>(col), '\0');

  // Appends one plain character; a line that would pass 256 columns goes on
  // in a new row (a single-line document drops what does not fit).
  auto append = [&](char c, char s) {
    BuiltLine *cur = &built.back();
    std::int32_t at = static_cast<std::int32_t>(cur->text.size());
    std::int32_t need = c == '\t' ? tw - at % tw : 1;
    // At column 13 with a width of 8 a tab needs 3 places. One that would pass the limit goes
    // whole to the next row, where it starts at column 0 and needs the full width.
    if (at + need > kEWMaxLine) {
      if (doc->singleLine)
        return;
      cur->continued = true;
      built.emplace_back();
      cur = &built.back();
      need = c == '\t' ? tw : 1;
    }
    cur->text.append(static_cast<std::size_t>(need), c);
    cur->styles.push_back(s);
    cur->styles.append(static_cast<std::size_t>(need - 1), '\0');
  };

  for (const char *p = text; *p; ++p) {
    if (isBreak(*p)) {
      // CR LF counts as one break, and a lone CR or LF as one each.
      if (*p == '\r' && p[1] == '\n')
        ++p;
      // A single-line document drops the breaks and joins the pieces, so "a\nb" goes in as "ab".
      if (!doc->singleLine)
        built.emplace_back();
      continue;
    }
    append(*p, style);
  }
  // The end position is taken before the tail is added, since the cursor belongs right behind the
  // inserted text. Putting "ab\ncd" into "xyzTAIL" at column 3 builds "xyzab" and "cdTAIL", with
  // row offset 1 and column 2.
  std::int32_t endRow = static_cast<std::int32_t>(built.size()) - 1;
  *newColumn = static_cast<std::int16_t>(built.back().text.size());
  // The tail can itself run over into more rows, so the number of new rows may be larger than the
  // row offset.
  for (std::size_t i = 0; i < tail.size(); ++i)
    append(tail[i], tailStyles[i]);
  if (rowOffset)
    *rowOffset = endRow;

  std::int32_t n = static_cast<std::int32_t>(built.size()) - 1;
  // Saved before the flag is cleared on the first row, because the last new row has to take it
  // over.
  std::uint16_t continued = line->flags & kEWContinued;
  if (n > 0) {
    // Capacity comes first, as the rows below are about to move to indexes past the present last
    // row.
    Qel_EWEnsureCapacity(doc, n);
    std::int32_t after = doc->lineCount - 1 - row;
    if (after > 0)
      Qel_EWSlideLines(doc, doc->lineCount - 1, after, n);
    for (std::int32_t i = 1; i <= n; ++i)
      doc->lines[row + i] = nullptr;
    // The file line the cursor's row continued now goes on after the last row.
    line->flags &= static_cast<std::uint16_t>(~kEWContinued);
  }
  for (std::int32_t i = 0; i <= n; ++i) {
    BuiltLine &b = built[static_cast<std::size_t>(i)];
    std::uint16_t flags = b.continued ? kEWContinued : 0;
    if (i == n)
      flags |= continued;
    auto length = static_cast<std::int16_t>(b.text.size());
    // The first row keeps its record and with it the flags other than kEWContinued; the further
    // rows get new records without block flags.
    if (i == 0) {
      Qel_EWSetLineText(doc, line, b.text.data(), b.styles.data(), length);
      line->flags = static_cast<std::uint16_t>((line->flags & ~kEWContinued) | flags);
    } else {
      doc->lines[row + i] = Qel_EWNewLine(doc, b.text.data(), b.styles.data(), length, flags);
    }
  }
  // The return value is the number of rows added. doc->lineCount still has its old value here and
  // the caller must add it, unlike Qel_EWSpliceOut, which corrects the count itself.
  return n;
}

// Removes the text between two positions, start before end, and joins what is left. It returns the
// number of rows that went, which is 0 within one row and negative if the join needs more rows
// than before. The line buffer must be stored beforehand and loaded again afterwards, and the
// callers then realign the tabs behind the joint with Qel_EWAdjustTabAlignment.
std::int32_t Qel_EWSpliceOut(_EWEditDoc *doc, std::int32_t startRow, std::int16_t startCol,
                             std::int32_t endRow, std::int16_t endCol) {
  // A selection past the end of the last row arrives as the row after it, and is cut back to the
  // end of the last row.
  if (endRow == doc->lineCount) {
    endRow = doc->lineCount - 1;
    endCol = doc->lines[endRow]->length;
  }
  if (startRow == endRow) {
    if (endCol == startCol)
      return 0;
    EWLine *line = lineAt(doc, startRow);
    QEL_ASSERT(line && line->text, "ewedit", __LINE__);
    QEL_ASSERT(endCol > startCol && startCol >= 0 && endCol <= line->length, "ewedit", __LINE__);
    std::string text(line->text, static_cast<std::size_t>(line->length));
    text.erase(static_cast<std::size_t>(startCol), static_cast<std::size_t>(endCol - startCol));
    std::string styles;
    if (line->styles) {
      styles.assign(line->styles, static_cast<std::size_t>(line->length));
      styles.erase(static_cast<std::size_t>(startCol), static_cast<std::size_t>(endCol - startCol));
    }
    // A row that had no styles stays without them.
    Qel_EWSetLineText(doc, line, text.data(), line->styles ? styles.data() : nullptr,
                      static_cast<std::int16_t>(text.size()));
    return 0;
  }
  QEL_ASSERT(startRow < endRow && endRow < doc->lineCount, "ewedit", __LINE__);
  EWLine *a = lineAt(doc, startRow);
  EWLine *b = lineAt(doc, endRow);
  QEL_ASSERT(a && a->text && b && b->text, "ewedit", __LINE__);
  QEL_ASSERT(startCol >= 0 && startCol <= a->length && endCol >= 0 && endCol <= b->length, "ewedit",
             __LINE__);
  // The join keeps block flags in two cases: whole rows were removed in front of the end row,
  // which stays intact, or an empty end row was joined to an intact start row. A join of partial
  // rows drops them.
  std::uint16_t flags = 0;
  if (startCol == 0 && endCol == 0)
    flags = b->flags;
  else if (startCol == a->length && b->length == 0)
    flags = a->flags;
  // The joined row ends where the end row ended.
  flags = static_cast<std::uint16_t>((flags & ~kEWContinued) | (b->flags & kEWContinued));

  // With 200 columns kept from the start row and columns 10 to 100 of the end row, the join has
  // 290, over the limit of 256, and must be laid out anew.
  std::int32_t joined = startCol + (b->length - endCol);
  std::vector<BuiltLine> rows;
  if (joined <= kEWMaxLine) {
    BuiltLine j;
    j.text.assign(a->text, static_cast<std::size_t>(startCol));
    j.text.append(b->text + endCol, static_cast<std::size_t>(b->length - endCol));
    // The joined row gets styles if either part has them, with zeros standing in for the part that
    // has none.
    if (a->styles || b->styles) {
      j.styles = a->styles ? std::string(a->styles, static_cast<std::size_t>(startCol))
                           : std::string(static_cast<std::size_t>(startCol), '\0');
      if (b->styles)
        j.styles.append(b->styles + endCol, static_cast<std::size_t>(b->length - endCol));
      else
        j.styles.append(static_cast<std::size_t>(b->length - endCol), '\0');
    }
    rows.push_back(std::move(j));
  } else {
    // Too long for one row: the joined text is laid out again over rows, so
    // that none of it is lost.
    std::string plain, plainStyles;
    // Tabs are folded back to single characters first, because their widths depend on the columns
    // they get in the new layout.
    Qel_EWNormalizeAppend(a->text, a->styles, a->length, 0, startCol, doc->tabWidth, plain, &plainStyles);
    Qel_EWNormalizeAppend(b->text, b->styles, b->length, endCol, -1, doc->tabWidth, plain, &plainStyles);
    char lineText[kEWMaxLine + 1], lineStyles[kEWMaxLine + 1];
    Qel_EWLayOut(
        plain.data(), plainStyles.data(), static_cast<std::int32_t>(plain.size()), doc->tabWidth, 0, 0,
        [&](const char *t, const char *s, std::int32_t length, bool continued) {
          // Each row is copied out at once, as the one pair of work buffers serves for all rows.
          BuiltLine l;
          l.text.assign(t, static_cast<std::size_t>(length));
          l.styles.assign(s, static_cast<std::size_t>(length));
          l.continued = continued;
          rows.push_back(std::move(l));
        },
        lineText, lineStyles);
  }

  std::int32_t oldRows = endRow - startRow + 1;
  std::int32_t newRows = static_cast<std::int32_t>(rows.size());
  // Rows 5 to 7 joined into one give 3 - 1 = 2 rows removed; two rows laid out over three give -1.
  std::int32_t removed = oldRows - newRows;
  // Rows between the two are given up; the end row's record holds the join.
  for (std::int32_t r = startRow; r < endRow; ++r) {
    // The text of both end rows has been copied into rows by now, so the start row's record can be
    // given up too.
    Qel_EWDropLine(doc, doc->lines[r]);
    doc->lines[r] = nullptr;
  }
  // The end row's record stays reachable through b and is put back as the last row of the join.
  doc->lines[endRow] = nullptr;
  std::int32_t after = doc->lineCount - 1 - endRow;
  if (removed > 0 && after > 0) {
    // To close a gap the slide starts at the first row below it with a negative count; to open one
    // it starts at the last row with a positive count.
    Qel_EWSlideLines(doc, endRow + 1, -after, removed);
  } else if (removed < 0) {
    Qel_EWEnsureCapacity(doc, -removed);
    if (after > 0)
      Qel_EWSlideLines(doc, doc->lineCount - 1, after, -removed);
  }
  for (std::int32_t i = 0; i < newRows; ++i) {
    BuiltLine &l = rows[static_cast<std::size_t>(i)];
    auto length = static_cast<std::int16_t>(l.text.size());
    const char *styles = l.styles.empty() ? nullptr : l.styles.data();
    bool last = i == newRows - 1;
    if (last) {
      Qel_EWSetLineText(doc, b, l.text.data(), styles, length);
      b->flags = flags;
      doc->lines[startRow + i] = b;
    } else {
      doc->lines[startRow + i] =
          Qel_EWNewLine(doc, l.text.data(), styles, length, l.continued ? kEWContinued : 0);
    }
  }
  // A row laid out first keeps the start row's flags but its continuation.
  if (newRows > 1)
    doc->lines[startRow]->flags |= static_cast<std::uint16_t>(flags & ~kEWContinued);
  // A negative count makes the document longer here, by the rows the new layout added.
  doc->lineCount -= removed;
  return removed;
}

// ---- Inserting and deleting --------------------------------------------------------

void Qel_EWInsertText(_EWEditDoc *doc, const char *text) {
  // Inserts at the cursor and sets the mark to the new position without deleting a selection, so
  // callers that replace text run Qel_EWDeleteSelection first.
  if (doc->activeWindow)
    Qel_EWCursorOff(doc->activeWindow);
  Qel_EWUpdateCurrentLine(doc);
  std::int16_t column;
  std::int32_t rowOffset;
  std::int16_t oldCol = doc->cursorCol;
  std::int32_t n = Qel_EWSpliceIn(doc, text, &column, &rowOffset);
  // The row count has to be right before the cursor moves down into the new rows and the buffer is
  // loaded from there.
  doc->lineCount += n;
  doc->cursorRow += rowOffset;
  doc->cursorCol = doc->markCol = column;
  doc->markRow = doc->cursorRow;
  Qel_EWCopyInCurrentLine(doc);
  // The first row that changed, as the cursor may by now be several rows below it.
  std::int32_t row = doc->cursorRow - rowOffset;
  if (n == 0)
    Qel_EWViewsRowRepaint(doc, row, oldCol);
  else
    Qel_EWViewsLinesShifted(doc, row, n);
  Qel_EWFinishEdit(doc);
}

// Deletes the character left of the cursor. Inside a row the work is done in the line buffer
// alone; at column 0 the row is joined to the one above through the line records. It expects no
// selection.
void Qel_EWDeleteLeft(_EWEditDoc *doc) {
  QEL_ASSERT(!Qel_EWHasSelection(doc), "ewedit", __LINE__);
  if (doc->mode != kEWReadWrite)
    return;
  EWCurrentLine *b = doc->lineBuffer;
  std::int16_t col = doc->cursorCol;
  if (col > 0) {
    std::int16_t k = 1;
    // A tab goes as a whole, up to one tab width. With a width of 8 and tabs in columns 5 to 7,
    // deleting from column 8 takes 3 places; in a run from 0 to 15, deleting from 16 takes 8 and
    // leaves the first tab.
    if (b->text[col - 1] == '\t') {
      QEL_ASSERT(col % doc->tabWidth == 0, "ewedit", __LINE__);
      k = 0;
      while (k < doc->tabWidth && col - k > 0 && b->text[col - k - 1] == '\t')
        ++k;
    } else if (col > 1 && Qel_KanjiTrailByte(b->text, col - 1)) {
      k = 2;
    }
    std::int16_t at = static_cast<std::int16_t>(col - k);
    Qel_EWMoveOverlapped(b->text + col, b->text + at, b->length - col);
    Qel_EWMoveOverlapped(b->styles + col, b->styles + at, b->length - col);
    b->length = static_cast<std::int16_t>(b->length - k);
    b->text[b->length] = '\0';
    b->changed = 1;
    doc->cursorCol = doc->markCol = at;
    b->column = at;
    // The text behind has moved left, so the next tab run must be stretched or cut to reach its
    // stop again.
    Qel_EWAdjustTabAlignment(doc, at);
    Qel_EWViewsRowRepaint(doc, doc->cursorRow, at);
    Qel_EWFinishEdit(doc);
    return;
  }
  if (doc->cursorRow == 0)
    return;
  // Qel_EWSpliceOut reads the records, so pending edits in the buffer have to be stored before the
  // join.
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t row = doc->cursorRow - 1;
  std::int16_t at = doc->lines[row]->length;
  Qel_EWSpliceOut(doc, row, at, doc->cursorRow, 0);
  doc->cursorRow = doc->markRow = row;
  doc->cursorCol = doc->markCol = at;
  Qel_EWCopyInCurrentLine(doc);
  Qel_EWAdjustTabAlignment(doc, at);
  // The range reaches past the last row to clear the line that was vacated at the bottom. With 10
  // rows left and a join in row 4, 8 rows from 4 to 11 are repainted, though the text ends at row
  // 9.
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWWinLinesRepaint(w, row, doc->lineCount - (row + 1) + 3);
  Qel_EWFinishEdit(doc);
}

// Does nothing without a selection or in a document that is not open for writing. The callers here
// record their undo step first, while the selected text still exists.
void Qel_EWDeleteSelection(_EWEditDoc *doc, std::int16_t repaint) {
  if (!Qel_EWHasSelection(doc) || doc->mode != kEWReadWrite)
    return;
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t endRow = doc->markRow;
  std::int16_t endCol = doc->markCol;
  // Past the end of a row means the start of the next one; if there is none, Qel_EWSpliceOut cuts
  // the position back.
  if (endCol == kEWPastEnd) {
    ++endRow;
    endCol = 0;
  }
  // The selection collapses onto its start, which the deletion does not move. The end was saved
  // above for the splice.
  doc->markRow = doc->cursorRow;
  doc->markCol = doc->cursorCol;
  std::int32_t removed = Qel_EWSpliceOut(doc, doc->cursorRow, doc->cursorCol, endRow, endCol);
  Qel_EWCopyInCurrentLine(doc);
  Qel_EWAdjustTabAlignment(doc, doc->cursorCol);
  if (repaint) {
    if (removed != 0)
      Qel_EWViewsLinesShifted(doc, doc->cursorRow, -removed);
    else
      Qel_EWViewsRowRepaint(doc, doc->cursorRow, doc->cursorCol);
  }
  if (doc->activeWindow && doc->scrollBars)
    Qel_EWEnsureCursorPosVisible(doc->activeWindow, 0, 0);
  if (doc->activeWindow)
    Qel_EWCursorOn(doc->activeWindow);
  Qel_EWSetDirtyState(doc, 1);
}

// ---- Line breaks -------------------------------------------------------------------

void Qel_EWEndLine(_EWEditDoc *doc, std::int16_t indent) {
  if (doc->mode != kEWReadWrite) {
    Qel_EWEnvBeep();
    return;
  }
  // Recorded before the deletion below, so that undo still finds the selected text.
  Qel_EWUndoAddChar(doc, '\n');
  if (Qel_EWHasSelection(doc))
    Qel_EWDeleteSelection(doc, 1);
  EWCurrentLine *b = doc->lineBuffer;
  std::int16_t col = doc->cursorCol;
  QEL_ASSERT(col <= b->length, "ewedit", __LINE__);
  std::int32_t row = doc->cursorRow;
  EWLine *old = doc->lines[row];
  QEL_ASSERT(old != nullptr, "ewedit", __LINE__);
  bool split = col < b->length;
  constexpr std::uint16_t kBlockFlags = kEWReadOnly | kEWOpensBlock | kEWClosesBlock;
  // When text follows the cursor, the block flags go with it to the new row; at the end of the row
  // they stay where they are. A break at column 0 of a read-only row thus puts an ordinary empty
  // row above it.
  std::uint16_t newFlags = split ? old->flags & kBlockFlags : 0;
  // The new row ends where the old one did.
  newFlags |= old->flags & kEWContinued;
  old->flags &= static_cast<std::uint16_t>(~(newFlags | kEWContinued));

  // The buffer serves for both halves in turn, so the right half is set aside before the left one
  // is cut off.
  char tail[kEWMaxLine + 1], tailStyles[kEWMaxLine + 1];
  auto tailLength = static_cast<std::int16_t>(b->length - col);
  std::memcpy(tail, b->text + col, static_cast<std::size_t>(tailLength));
  std::memcpy(tailStyles, b->styles + col, static_cast<std::size_t>(tailLength));
  std::int16_t indentLength = 0;
  // The indent is counted no further than the cursor, so it and the tail together are no longer
  // than the old row and fit the buffer.
  if (indent)
    while (indentLength < col && (b->text[indentLength] == '\t' || b->text[indentLength] == ' '))
      ++indentLength;

  b->length = col;
  b->text[col] = '\0';
  b->changed = 1;
  // The left half has to be stored while the cursor's row is still the old one.
  Qel_EWUpdateCurrentLine(doc);

  // The old row's leading blanks are still in the buffer and become the new indent. Splitting "
  // abcd" between b and c leaves "  ab" and makes "  cd", with the cursor at column 2.
  std::memcpy(b->text + indentLength, tail, static_cast<std::size_t>(tailLength));
  std::memcpy(b->styles + indentLength, tailStyles, static_cast<std::size_t>(tailLength));
  b->length = static_cast<std::int16_t>(indentLength + tailLength);
  b->text[b->length] = '\0';

  Qel_EWEnsureCapacity(doc, 1);
  std::int32_t after = doc->lineCount - 1 - row;
  if (after > 0)
    Qel_EWSlideLines(doc, doc->lineCount - 1, after, 1);
  ++doc->lineCount;
  doc->cursorRow = doc->markRow = row + 1;
  doc->cursorCol = doc->markCol = indentLength;
  b->column = indentLength;
  Qel_EWAdjustTabAlignment(doc, indentLength);
  QEL_ASSERT(doc->lines[row + 1] == nullptr, "ewedit", __LINE__);
  // The record starts out empty. With the buffer marked as changed, Qel_EWUpdateCurrentLine then
  // stores the new row's text in it.
  doc->lines[row + 1] = Qel_EWNewLine(doc, "", nullptr, 0, newFlags);
  b->changed = 1;
  Qel_EWUpdateCurrentLine(doc);
  Qel_EWViewsLinesShifted(doc, row, 1);
  Qel_EWFinishEdit(doc);
}

// Gives the indent for text put in at the cursor and reports through flag whether anything but
// blanks stands before the cursor. If so, the cursor's own row is the model; otherwise it is the
// row above. The result is either gQel_NullString itself or a new copy.
char *Qel_EWGetInitialIndentString(_EWEditDoc *doc, std::int16_t *flag) {
  Qel_EWUpdateCurrentLine(doc);
  EWLine *cur = doc->lines[doc->cursorRow];
  bool textBefore = false;
  for (std::int16_t i = 0; i < doc->cursorCol && i < cur->length; ++i)
    if (cur->text[i] != '\t' && cur->text[i] != ' ')
      textBefore = true;
  *flag = textBefore ? 1 : 0;
  EWLine *model = textBefore ? cur : lineAt(doc, doc->cursorRow - 1);
  if (!model || !model->text)
    return gQel_NullString;
  std::int16_t n = 0;
  while (n < model->length && (model->text[n] == '\t' || model->text[n] == ' '))
    ++n;
  // A row that opens with a brace gives one level less. With a width of 8, an indent of 8 becomes
  // 0 and one of 10 becomes 8, the stop before it.
  if (n > 0 && n < model->length && model->text[n] == '{') {
    std::int16_t w = doc->tabWidth;
    n = n % w ? static_cast<std::int16_t>(n - n % w) : static_cast<std::int16_t>(n - w);
    n = std::max<std::int16_t>(n, 0);
  }
  std::string plain;
  Qel_EWNormalizeAppend(model->text, nullptr, model->length, 0, n, doc->tabWidth, plain, nullptr);
  return plain.empty() ? gQel_NullString : Qel_CopyString(plain.c_str());
}

// ---- Selection ---------------------------------------------------------------------

char *Qel_EWGetNormalizedSelection(_EWEditDoc *doc, std::int16_t newline) {
  // Returns the selected text in a block that the caller must free, as Qel_EWDoCopy does. Without
  // a selection the block holds an empty string.
  const char *separator = newline ? "\n" : Qel_EWEnvGetSepStr(0);
  std::string out;
  if (Qel_EWHasSelection(doc)) {
    Qel_EWUpdateCurrentLine(doc);
    std::int32_t sr = doc->cursorRow, er = doc->markRow;
    std::int16_t sc = doc->cursorCol, ec = doc->markCol;
    for (std::int32_t r = sr; r <= er && r < doc->lineCount; ++r) {
      EWLine *line = doc->lines[r];
      std::int32_t start = r == sr ? sc : 0;
      // The limit is a number of columns from the start, and -1 means to the end of the row.
      // Columns 3 to 7 of one row give start 3 and limit 4.
      std::int32_t limit = r == er && ec != kEWPastEnd ? ec - start : -1;
      if (line && line->text)
        Qel_EWNormalizeAppend(line->text, nullptr, line->length, start, limit, doc->tabWidth, out, nullptr);
      // A continued row is followed by more of the same file line, so a separator here would put a
      // break into the copied text that the document does not have.
      bool continued = line && (line->flags & kEWContinued);
      if ((r != er || ec == kEWPastEnd) && !continued)
        out += separator;
    }
  }
  auto *block = static_cast<char *>(Qel_EWAlloc(out.size() + 1));
  std::memcpy(block, out.c_str(), out.size() + 1);
  return block;
}

// Moves the cursor and the mark, and loads the line buffer when the cursor changes rows. Both rows
// must exist, while the mark's column may be kEWPastEnd.
void Qel_EWSetSelection(_EWEditDoc *doc, std::int32_t cursorRow, std::int16_t cursorCol, std::int32_t markRow,
                        std::int16_t markCol, std::int16_t repaint) {
  QEL_ASSERT(cursorRow >= 0 && cursorRow < doc->lineCount && markRow >= 0 && markRow < doc->lineCount,
             "ewedit", __LINE__);
  if (gQel_KanjiMode && cursorCol > 0 && cursorRow >= 0 && cursorRow < doc->lineCount) {
    // A column on a trail byte moves back onto its lead byte.
    EWLine *line = doc->lines[cursorRow];
    // For the cursor's present row the buffer is read, since the record may lack the latest edits.
    const char *text = cursorRow == doc->cursorRow ? doc->lineBuffer->text : (line ? line->text : nullptr);
    if (text && Qel_KanjiTrailByte(text, cursorCol)) {
      // An empty selection stays empty.
      if (markRow == cursorRow && markCol == cursorCol)
        --markCol;
      --cursorCol;
    }
  }
  if (doc->cursorRow == cursorRow && doc->cursorCol == cursorCol && doc->markRow == markRow &&
      doc->markCol == markCol)
    return;
  // The old range is kept for the repaint, which has to remove its highlight as well as draw the
  // new one.
  std::int32_t oldFirst = std::min(doc->cursorRow, doc->markRow);
  std::int32_t oldLast = std::max(doc->cursorRow, doc->markRow);
  if (cursorRow != doc->cursorRow) {
    // The buffer is stored under the old row number before the cursor changes, or its text would
    // land in the wrong row.
    Qel_EWUpdateCurrentLine(doc);
    doc->cursorRow = cursorRow;
    doc->cursorCol = cursorCol;
    Qel_EWCopyInCurrentLine(doc);
  }
  doc->cursorCol = cursorCol;
  doc->lineBuffer->column = cursorCol;
  doc->markRow = markRow;
  doc->markCol = markCol;
  if (!repaint)
    return;
  if (doc->activeWindow)
    Qel_EWCursorOff(doc->activeWindow);
  std::int32_t newFirst = std::min(cursorRow, markRow);
  std::int32_t newLast = std::max(cursorRow, markRow);
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i)) {
      Qel_EWWinLinesRepaint(w, oldFirst, oldLast - oldFirst + 1);
      Qel_EWWinLinesRepaint(w, newFirst, newLast - newFirst + 1);
    }
  if (doc->activeWindow)
    Qel_EWCursorOn(doc->activeWindow);
}

// Drops the selection by moving the mark to the cursor; it takes back no edit and leaves the text
// alone.
void Qel_EWUndoSelection(_EWEditDoc *doc, std::int16_t repaint) {
  if (!Qel_EWHasSelection(doc))
    return;
  std::int32_t first = std::min(doc->cursorRow, doc->markRow);
  std::int32_t last = std::max(doc->cursorRow, doc->markRow);
  doc->markRow = doc->cursorRow;
  doc->markCol = doc->cursorCol;
  if (!repaint)
    return;
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *w = Qel_EWView(doc, i))
      Qel_EWWinLinesRepaint(w, first, last - first + 1);
}

// ---- Clipboard ---------------------------------------------------------------------

std::int16_t Qel_EWCanCopy(_EWEditDoc *doc) { return Qel_EWHasSelection(doc) ? 1 : 0; }

std::int16_t Qel_EWCanCut(_EWEditDoc *doc) {
  return Qel_EWHasSelection(doc) && !Qel_EWReadOnlyProtected(doc, 1, 0) ? 1 : 0;
}

// Without a selection the change flag is 0, so a read-only cursor row refuses the paste even at
// column 0 of a block's first row.
std::int16_t Qel_EWCanPaste(_EWEditDoc *doc) {
  return Qel_EWReadOnlyProtected(doc, Qel_EWHasSelection(doc) ? 1 : 0, 0) ? 0 : 1;
}

void Qel_EWDoCopy(_EWEditDoc *doc) {
  if (!Qel_EWHasSelection(doc))
    return;
  Qel_EWUpdateCurrentLine(doc);
  // The copy uses the environment's separator between lines, not a plain "\n", and the block is
  // freed once the clipboard call is done.
  char *text = Qel_EWGetNormalizedSelection(doc, 0);
  Qel_EWEnvCopyToClipboard(doc->window, text);
  Qel_EnvFreePtr(text);
}

void Qel_EWDoCut(_EWEditDoc *doc) {
  if (doc->mode != kEWReadWrite || !Qel_EWHasSelection(doc))
    return;
  // Saving for undo and copying both need the selected text, so the deletion comes last.
  Qel_EWUndoSaveCut(doc);
  Qel_EWDoCopy(doc);
  Qel_EWDeleteSelection(doc, 1);
}

void Qel_EWDoPaste(_EWEditDoc *doc) {
  // A read-only document takes no text.
  if (doc->mode != kEWReadWrite)
    return;
  char *text = Qel_EWEnvGetClipboardText(doc->window);
  Qel_EWPasteText(doc, text);
  Qel_EnvFreePtr(text);
}

void Qel_EWPasteText(_EWEditDoc *doc, const char *text) {
  // The two undo calls enclose the whole paste: the first runs before the selection is deleted,
  // the second once the new text is in place. Null or empty text still deletes the selection and
  // still completes the pair.
  Qel_EWUndoSavePaste(doc);
  Qel_EWUpdateCurrentLine(doc);
  Qel_EWDeleteSelection(doc, 1);
  if (text && *text) {
    poolsForPaste(doc, std::strlen(text));
    Qel_EWInsertText(doc, text);
  }
  Qel_EWUndoSavePastePhase2(doc);
}

// Pastes whole lines. The text must end in a line break, and either the selection ends on a row
// boundary or, without one, the cursor stands at column 0.
void Qel_EWDoFullLinePaste(_EWEditDoc *doc, const char *text) {
  if (doc->mode != kEWReadWrite)
    return;
  std::size_t length = text ? std::strlen(text) : 0;
  QEL_ASSERT(length > 0 && isBreak(text[length - 1]), "ewedit", __LINE__);
  bool selection = Qel_EWHasSelection(doc);
  QEL_ASSERT(selection ? (doc->markCol == 0 || doc->markCol == kEWPastEnd) : doc->cursorCol == 0, "ewedit",
             __LINE__);
  // A mark past the end becomes the start of the next row, or the end of the last row when no row
  // follows.
  if (doc->markCol == kEWPastEnd) {
    ++doc->markRow;
    doc->markCol = 0;
    if (doc->markRow >= doc->lineCount) {
      doc->markRow = doc->lineCount - 1;
      doc->markCol = doc->lines[doc->markRow]->length;
    }
  }
  Qel_EWUpdateCurrentLine(doc);
  // The final break is taken off, CR LF as a pair, and each branch below provides the separation
  // itself.
  std::string lines(text, length - 1);
  if (!lines.empty() && lines.back() == '\r')
    lines.pop_back();
  poolsForPaste(doc, length - 1);
  if (!selection) {
    Qel_EWUndoSavePaste(doc);
    std::int32_t row = doc->cursorRow;
    // Below row 0 the lines go in at the end of the row above, with the break in front.
    // Qel_EWSpliceIn leaves the block flags on the row it splits, so inserting at column 0 would
    // hand this row's flags to the first pasted line.
    if (row > 0) {
      Qel_EWSetSelection(doc, row - 1, doc->lines[row - 1]->length, row - 1, doc->lines[row - 1]->length, 0);
      Qel_EWInsertText(doc, ("\n" + lines).c_str());
    } else {
      Qel_EWInsertText(doc, (lines + "\n").c_str());
    }
    // The cursor returns to the start of the row it was on, now below the pasted lines. One line
    // pasted at row 3 leaves the cursor at the end of the new row 3, hence the extra 1; at row 0
    // the trailing break has already moved it down.
    std::int32_t back = doc->cursorRow + (row > 0 ? 1 : 0);
    Qel_EWSetSelection(doc, back, 0, back, 0, 0);
  } else {
    // The mark moves back to the end of the row before, so that row's break survives the deletion
    // and ends the last pasted line. A selection from row 2 to row 4 column 0 then ends behind the
    // text of row 3.
    if (doc->markCol == 0 && doc->markRow > doc->cursorRow) {
      --doc->markRow;
      doc->markCol = doc->lines[doc->markRow]->length;
    }
    // Saved after the mark was adjusted, so that undo sees the same range that is deleted next.
    Qel_EWUndoSavePaste(doc);
    Qel_EWDeleteSelection(doc, 1);
    Qel_EWInsertText(doc, lines.c_str());
  }
  Qel_EWUndoSavePastePhase2(doc);
}
