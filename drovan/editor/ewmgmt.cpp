// The edit document: line store, pools, reading and saving.
#include "editor/ewmgmt.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "editor/ewenv.h"
#include "editor/ewscroll.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The line table grows by this many slots when no larger need is known. Qel_EWDocReadFile also
// rounds its first table size with it.
constexpr std::int32_t kTableStep = 500;
// Bytes the reader asks for at a time; a longer line comes in pieces.
constexpr std::int32_t kReadChunk = 8192;

// textPoolLast is the pool's last byte, so the range includes both ends. Without a pool the answer
// is false and the block counts as a heap block.
bool inTextPool(const _EWEditDoc *doc, const char *p) {
  return doc->textPool && p >= doc->textPool && p <= doc->textPoolLast;
}

bool inLinePool(const _EWEditDoc *doc, const EWLine *p) {
  return doc->linePool && p >= doc->linePool && p <= doc->linePoolLast;
}

// With fixedBlocks each block has room for the longest line, whatever the length asked for. The
// extra byte holds the closing 0.
std::size_t blockSize(const _EWEditDoc *doc, std::int16_t length) {
  return doc->fixedBlocks ? kEWMaxLine + 1 : static_cast<std::size_t>(length) + 1;
}

// Pool blocks are cut off one after another and are not reused. A request that does not fit goes
// to the heap and leaves textPoolNext alone, so a shorter line may still fit later.
char *takeBlock(_EWEditDoc *doc, std::size_t n) {
  if (doc->textPool && doc->textPoolNext + n <= doc->textPoolLast) {
    char *block = doc->textPoolNext;
    doc->textPoolNext += n;
    return block;
  }
  return static_cast<char *>(Qel_EWAlloc(n));
}

// A pool block is left where it is, because it lies inside one larger allocation and only the
// whole pool can be freed. Null is accepted.
void giveBlock(_EWEditDoc *doc, char *block) {
  if (block && !inTextPool(doc, block))
    Qel_EnvFreePtr(block);
}

// The bound is inclusive here because linePoolLast points at the last usable record. The fields
// are not set, so the caller has to fill them all.
EWLine *takeRecord(_EWEditDoc *doc) {
  if (doc->linePool && doc->linePoolNext <= doc->linePoolLast)
    return doc->linePoolNext++;
  return static_cast<EWLine *>(Qel_EWAlloc(sizeof(EWLine)));
}

// Lets Qel_EWSetLineText store null instead of a block of zeros for unstyled text.
bool anyStyle(const char *styles, std::int16_t length) {
  if (!styles)
    return false;
  for (std::int16_t i = 0; i < length; ++i)
    if (styles[i])
      return true;
  return false;
}

} // namespace

void *Qel_EWAlloc(std::size_t size) {
  void *p = Qel_EnvAllocPtr(size, 0);
  if (!p)
    Qel_RuntimeError("Not enough memory for the editor");
  return p;
}

// The old blocks are given up only after the new ones are filled. So text and styles may point
// into the line itself, and a failed allocation leaves the record as it was. The flags are not
// touched.
void Qel_EWSetLineText(_EWEditDoc *doc, EWLine *line, const char *text, const char *styles,
                       std::int16_t length) {
  QEL_ASSERT(length >= 0 && length <= kEWMaxLine, "ewmgmt", __LINE__);
  char *newText = takeBlock(doc, blockSize(doc, length));
  std::memcpy(newText, text, static_cast<std::size_t>(length));
  newText[length] = '\0';
  char *newStyles = nullptr;
  if (anyStyle(styles, length)) {
    newStyles = takeBlock(doc, blockSize(doc, length));
    std::memcpy(newStyles, styles, static_cast<std::size_t>(length));
    newStyles[length] = '\0';
  }
  giveBlock(doc, line->text);
  giveBlock(doc, line->styles);
  line->text = newText;
  line->styles = newStyles;
  line->length = length;
}

EWLine *Qel_EWNewLine(_EWEditDoc *doc, const char *text, const char *styles, std::int16_t length,
                      std::uint16_t flags) {
  EWLine *line = takeRecord(doc);
  // Both pointers must be null before Qel_EWSetLineText runs, since it gives up whatever blocks
  // they name.
  line->text = nullptr;
  line->styles = nullptr;
  line->length = 0;
  line->flags = flags;
  Qel_EWSetLineText(doc, line, text, styles, length);
  return line;
}

// The doc passed in must still hold the pool pointers the record was taken from, because they
// decide what is freed. Qel_EWReallocCache passes a copy with the old pools for this reason.
void Qel_EWDropLine(_EWEditDoc *doc, EWLine *line) {
  if (!line)
    return;
  giveBlock(doc, line->text);
  giveBlock(doc, line->styles);
  if (!inLinePool(doc, line))
    Qel_EnvFreePtr(line);
}

// slots is the number to add, not the new total. The table may move, so a pointer into doc->lines
// taken before the call is stale after it. lineCount stays as it is.
void Qel_EWGrowDocLength(_EWEditDoc *doc, std::int32_t slots) {
  std::int32_t capacity = doc->lineCapacity + slots;
  void *table = Qel_EnvReallocPtr(doc->lines, sizeof(EWLine *) * static_cast<std::size_t>(capacity));
  if (!table)
    Qel_RuntimeError("Not enough memory for the editor");
  doc->lines = static_cast<EWLine **>(table);
  // The new slots must be null because Qel_EWDocFreeLineData walks the whole capacity and drops
  // whatever it finds there.
  std::fill(doc->lines + doc->lineCapacity, doc->lines + capacity, nullptr);
  doc->lineCapacity = capacity;
}

void Qel_EWEnsureCapacity(_EWEditDoc *doc, std::int32_t n) {
  if (doc->lineCount + n <= doc->lineCapacity)
    return;
  // With 400 lines in 500 slots, n = 300 gives a step of 550 and 1,050 slots, while n = 120 gives
  // 1,000. The loop adds more only when lineCount is already beyond the capacity.
  std::int32_t step = n >= 250 ? n + 250 : kTableStep;
  while (doc->lineCount + n > doc->lineCapacity + step)
    step += kTableStep;
  Qel_EWGrowDocLength(doc, step);
}

// Moves pointers only: lineCount is unchanged, no record is freed and the capacity is not checked.
// The caller must make room first, and must drop the records in slots that are about to be
// overwritten.
void Qel_EWSlideLines(_EWEditDoc *doc, std::int32_t row, std::int32_t count, std::int32_t distance) {
  EWLine **lines = doc->lines;
  if (count > 0) {
    // Opens a gap: the count slots ending at row move up by distance.
    std::int32_t first = row - count + 1;
    // With row 9, count 3 and distance 2, slots 7 to 9 move to 9 to 11 and slots 7 and 8 become
    // null. Clearing them keeps a record from being owned by two slots.
    std::memmove(lines + first + distance, lines + first, sizeof(EWLine *) * count);
    std::fill(lines + first, lines + first + std::min(count, distance), nullptr);
  } else if (count < 0) {
    // Closes a gap: the -count slots from row move down by distance.
    std::int32_t n = -count;
    // With row 10, count -4 and distance 3, slots 10 to 13 move to 7 to 10. clearFrom is then 11,
    // so slot 10, which now holds a moved record, is kept and 11 to 13 become null.
    std::memmove(lines + row - distance, lines + row, sizeof(EWLine *) * n);
    std::int32_t clearFrom = std::max(row, row - distance + n);
    std::fill(lines + clearFrom, lines + row + n, nullptr);
  }
}

// Puts an empty line into the slot and makes it the last row, since lineCount becomes row + 1. A
// record already in the slot is not dropped, so the slot should be empty.
EWLine *Qel_EWDocAddLine(_EWEditDoc *doc, std::int32_t row) {
  while (row >= doc->lineCapacity)
    Qel_EWGrowDocLength(doc, kTableStep);
  EWLine *line = takeRecord(doc);
  line->text = takeBlock(doc, kEWMaxLine + 1);
  line->text[0] = '\0';
  line->styles = nullptr;
  line->length = 0;
  line->flags = 0;
  doc->lines[row] = line;
  doc->lineCount = row + 1;
  return line;
}

// The steps below read lines, lineCapacity and cursorRow without setting them, so they count on a
// block that starts as zeros.
_EWEditDoc *Qel_EWNewDoc(cQelEditWindow *window) {
  auto *doc = static_cast<_EWEditDoc *>(Qel_EnvAllocPtr(sizeof(_EWEditDoc), 1));
  if (!doc)
    Qel_RuntimeError("Not enough memory for the editor");
  doc->window = window;
  doc->activeWindow = window;
  if (window) {
    doc->parent = window->parentWindow;
    doc->tabWidth = window->tabWidth;
    doc->mode = window->mode;
    doc->scrollBars = window->scrollFlag;
    doc->singleLine = window->horizontalBar && !window->verticalBar;
  }
  // Covers both a missing window and a window whose tab width is below 1.
  if (doc->tabWidth < 1)
    doc->tabWidth = 8;
  doc->plainLines = 1;
  doc->virtualChunk = 100;
  doc->lineBuffer = static_cast<EWCurrentLine *>(Qel_EnvAllocPtr(sizeof(EWCurrentLine), 1));
  if (!doc->lineBuffer) {
    Qel_EnvFreePtr(doc);
    Qel_RuntimeError("Not enough memory for the editor");
  }
  doc->lineBuffer->changed = 1;
  Qel_EWGrowDocLength(doc, kTableStep);
  Qel_EWDocAddLine(doc, 0);
  // Comes last because it loads row 0, which must exist by then, and clears the changed mark set
  // above.
  Qel_EWCopyInCurrentLine(doc);
  return doc;
}

// If the document is dirty, discarding its lines reports the clean state to doc->window, so that
// window must still be alive here.
void Qel_EWFreeDoc(_EWEditDoc *doc) {
  if (!doc)
    return;
  Qel_EWDocFreeLineData(doc);
  Qel_EnvFreePtr(doc->lines);
  Qel_EnvFreePtr(doc->lineBuffer);
  Qel_EnvFreePtr(doc->fileName);
  Qel_EnvFreePtr(doc->replacedText);
  Qel_EnvFreePtr(doc->savedText);
  Qel_EnvFreePtr(doc);
}

// The window is told only when the state really changes, so repeated calls with the same state
// cost nothing.
void Qel_EWSetDirtyState(_EWEditDoc *doc, std::int16_t state) {
  if (doc->dirty == state)
    return;
  doc->dirty = state;
  if (doc->window)
    Qel_EWEnvSetDirtyState(doc->window, state);
}

void Qel_EWDocAssignFilename(_EWEditDoc *doc, const char *name, std::int16_t) {
  // The old name is freed before the new one is read, so name must not be doc->fileName itself.
  // The pointer is nulled at once, so a failed allocation does not leave it dangling.
  Qel_EnvFreePtr(doc->fileName);
  doc->fileName = nullptr;
  if (name) {
    std::size_t n = std::strlen(name) + 1;
    doc->fileName = static_cast<char *>(Qel_EWAlloc(n));
    std::memcpy(doc->fileName, name, n);
  }
  doc->fileQualifier = 0;
}

const char *Qel_EWDocGetFilename(_EWEditDoc *doc, std::int16_t *qualifier) {
  if (qualifier)
    *qualifier = doc->fileQualifier;
  return doc->fileName;
}

std::int16_t Qel_EWDocIsDirty(_EWEditDoc *doc) {
  // The buffer is written back first, so that the length tested below includes what was just
  // typed. An unnamed document with nothing but one empty line is then set clean.
  Qel_EWUpdateCurrentLine(doc);
  if (doc->dirty && !doc->fileName) {
    EWLine *first = doc->lineCount > 0 ? doc->lines[0] : nullptr;
    if (doc->lineCount == 0 || (doc->lineCount == 1 && (!first || first->length == 0)))
      Qel_EWSetDirtyState(doc, 0);
  }
  return doc->dirty;
}

void Qel_EWMarkReadOnlyLines(_EWEditDoc *doc, std::int32_t first, std::int32_t last, std::int16_t openBefore,
                             std::int16_t openAfter) {
  QEL_ASSERT(first <= last && first >= 0, "ewmgmt", __LINE__);
  QEL_ASSERT(last < doc->lineCount, "ewmgmt", __LINE__);
  // This can create a record for an empty slot at the cursor row, and the loop below dereferences
  // each slot in the range.
  Qel_EWUpdateCurrentLine(doc);
  for (std::int32_t r = first; r <= last; ++r)
    doc->lines[r]->flags |= kEWReadOnly;
  if (openBefore)
    doc->lines[first]->flags |= kEWOpensBlock;
  if (openAfter)
    doc->lines[last]->flags |= kEWClosesBlock;
  doc->hasReadOnlyLines = 1;
}

// Walks the capacity rather than lineCount, so that records left above the last row are freed too.
// Records go before the pools, as the pool pointers tell which of them are heap blocks.
void Qel_EWDocFreeLineData(_EWEditDoc *doc) {
  for (std::int32_t r = 0; r < doc->lineCapacity; ++r) {
    Qel_EWDropLine(doc, doc->lines[r]);
    doc->lines[r] = nullptr;
  }
  Qel_EnvFreePtr(doc->linePool);
  Qel_EnvFreePtr(doc->textPool);
  doc->linePool = doc->linePoolLast = doc->linePoolNext = nullptr;
  doc->textPool = doc->textPoolLast = doc->textPoolNext = nullptr;
  // One row is counted although slot 0 is null. The caller is expected to fill it, as
  // Qel_EWDocReadFile does. The cursor and the line buffer keep their old values.
  doc->lineCount = 1;
  Qel_EWSetDirtyState(doc, 0);
}

// Creates a pool only where there is none and the size is above 0; otherwise the existing state
// stays.
void Qel_EWAllocCache(_EWEditDoc *doc, std::int32_t records, std::int32_t bytes) {
  if (records > 0 && !doc->linePool) {
    doc->linePool = static_cast<EWLine *>(Qel_EWAlloc(sizeof(EWLine) * static_cast<std::size_t>(records)));
    doc->linePoolNext = doc->linePool;
    doc->linePoolLast = doc->linePool + records - 1;
  }
  if (bytes > 0 && !doc->textPool) {
    doc->textPool = static_cast<char *>(Qel_EWAlloc(static_cast<std::size_t>(bytes)));
    doc->textPoolNext = doc->textPool;
    doc->textPoolLast = doc->textPool + bytes - 1;
  }
}

void Qel_EWReallocCache(_EWEditDoc *doc, std::int32_t records, std::int32_t bytes) {
  Qel_EWUpdateCurrentLine(doc);
  // This copy keeps the old pool pointers, by which Qel_EWDropLine recognises old records once doc
  // has its new pools.
  _EWEditDoc old = *doc;
  doc->linePool = doc->linePoolLast = doc->linePoolNext = nullptr;
  doc->textPool = doc->textPoolLast = doc->textPoolNext = nullptr;
  Qel_EWAllocCache(doc, records, bytes);
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    EWLine *line = doc->lines[r];
    if (!line)
      continue;
    // Read-only marks go; a continued row stays one line with the next.
    doc->lines[r] = Qel_EWNewLine(doc, line->text ? line->text : "", line->styles,
                                  line->text ? line->length : 0, line->flags & kEWContinued);
    Qel_EWDropLine(&old, line);
  }
  // The old pools can go only now, because the loop copied text and styles out of them.
  Qel_EnvFreePtr(old.linePool);
  Qel_EnvFreePtr(old.textPool);
}

// Overwrites the buffer, so pending typing must be stored with Qel_EWUpdateCurrentLine before the
// cursor changes rows. A cursor row without a record gives an empty buffer.
std::int16_t Qel_EWCopyInCurrentLine(_EWEditDoc *doc) {
  EWCurrentLine *buffer = doc->lineBuffer;
  EWLine *line = doc->cursorRow < doc->lineCount ? doc->lines[doc->cursorRow] : nullptr;
  std::int16_t length = line && line->text ? line->length : 0;
  QEL_ASSERT(length <= kEWMaxLine, "ewmgmt", __LINE__);
  if (length)
    std::memcpy(buffer->text, line->text, static_cast<std::size_t>(length));
  buffer->text[length] = '\0';
  if (line && line->styles)
    std::memcpy(buffer->styles, line->styles, static_cast<std::size_t>(length));
  else
    std::memset(buffer->styles, 0, static_cast<std::size_t>(length));
  buffer->styles[length] = 0;
  buffer->length = length;
  buffer->column = doc->cursorCol;
  buffer->changed = 0;
  return length;
}

// Must run while cursorRow still names the row the buffer was loaded from. Outside read-write mode
// the buffer's changes are dropped, not stored. The dirty state is left to the caller.
void Qel_EWUpdateCurrentLine(_EWEditDoc *doc) {
  EWCurrentLine *buffer = doc->lineBuffer;
  if (doc->mode == kEWReadWrite) {
    EWLine *line = doc->lines[doc->cursorRow];
    if (!line)
      doc->lines[doc->cursorRow] = Qel_EWNewLine(doc, buffer->text, buffer->styles, buffer->length, 0);
    else if (buffer->changed)
      Qel_EWSetLineText(doc, line, buffer->text, buffer->styles, buffer->length);
  }
  buffer->changed = 0;
}

// Reads the table, not the line buffer, so the cursor row can be behind the typing until
// Qel_EWUpdateCurrentLine has run. The pointer is valid until that line is next replaced or
// dropped.
const char *Qel_EWGetLineTextPtr(_EWEditDoc *doc, std::int32_t row, std::int16_t *length) {
  EWLine *line = row >= 0 && row < doc->lineCount ? doc->lines[row] : nullptr;
  if (length)
    *length = line ? line->length : 0;
  return line ? line->text : nullptr;
}

void Qel_EWSetStyle(_EWEditDoc *doc, std::int16_t style) {
  // Only the low six bits are kept: 0x45 becomes 0x05.
  doc->insertStyle = static_cast<std::int16_t>(style & 0x3F);
}

// ---- Reading -----------------------------------------------------------------------

namespace {

// Lays one line of the file out as rows from `row` on; returns the next row.
std::int32_t addFileLine(_EWEditDoc *doc, const std::string &fileLine, std::int32_t row) {
  std::string converted;
  const std::string *text = &fileLine;
  // File text is taken as tabbed for width 8. At that width it is used directly, without a copy.
  if (doc->tabWidth != 8) {
    Qel_RetabifyAppend(fileLine.data(), static_cast<std::int32_t>(fileLine.size()), 8, doc->tabWidth,
                       converted);
    text = &converted;
  }
  char lineText[kEWMaxLine + 1];
  char lineStyles[kEWMaxLine + 1];
  // The callback runs once per piece. A line laid out in three pieces from row 10 fills rows 10 to
  // 12, and 13 is returned.
  Qel_EWLayOut(
      text->data(), nullptr, static_cast<std::int32_t>(text->size()), doc->tabWidth, 0, 0,
      [&](const char *t, const char *, std::int32_t length, bool continued) {
        if (row >= doc->lineCapacity)
          Qel_EWGrowDocLength(doc, kTableStep);
        doc->lines[row] =
            Qel_EWNewLine(doc, t, nullptr, static_cast<std::int16_t>(length), continued ? kEWContinued : 0);
        // The count follows each stored row, so the table stays consistent if a later allocation
        // raises an error.
        doc->lineCount = ++row;
      },
      lineText, lineStyles);
  return row;
}

// Needs at least one line. kEWPastEnd is let through because it is a marker, not a real column; a
// row beyond the end becomes the start of the last row.
void clampPosition(_EWEditDoc *doc, std::int32_t *row, std::int16_t *col) {
  if (*row < doc->lineCount) {
    if (*col != kEWPastEnd)
      *col = std::min(*col, doc->lines[*row]->length);
  } else {
    *row = doc->lineCount - 1;
    *col = 0;
  }
}

} // namespace

void Qel_EWDocReadFile(_EWEditDoc *doc) {
  QEL_ASSERT(doc->fileName != nullptr, "ewmgmt", __LINE__);
  // The old lines are discarded only after the file is open, so a failed open leaves the document
  // as it was.
  std::FILE *file = Qel_EWEnvOpen(doc->fileName, doc->fileQualifier, "r");
  if (!file)
    return;
  std::int32_t size = Qel_EWEnvFileSize(file);
  Qel_EWDocFreeLineData(doc);
  if (size > 0) {
    // Sizes are guessed from 40 bytes a line: 40,000 bytes give 1,000 records, 70,000 text bytes
    // and 1,500 table slots. Whatever exceeds the pools comes from the heap.
    Qel_EWAllocCache(doc, size / 40, static_cast<std::int32_t>(size * 1.75));
    // One table allocation for the usual line lengths.
    std::int32_t want = (size / 40 / kTableStep + 1) * kTableStep;
    if (want > doc->lineCapacity)
      Qel_EWGrowDocLength(doc, want - doc->lineCapacity);
  }
  std::string chunk(static_cast<std::size_t>(kReadChunk), '\0');
  std::string fileLine;
  std::int32_t row = 0;
  try {
    for (;;) {
      fileLine.clear();
      bool any = false;
      std::int32_t n;
      // A full chunk without a newline means the line goes on: 9,999 characters and a newline
      // arrive as 8,192 and 1,808 bytes. A shorter piece without one ends the line, as at the end
      // of the file.
      while ((n = Qel_EWEnvReadLine(file, chunk.data(), kReadChunk, doc->tabWidth)) >= 0) {
        any = true;
        if (n > 0 && chunk[static_cast<std::size_t>(n - 1)] == '\n') {
          fileLine.append(chunk.data(), static_cast<std::size_t>(n - 1));
          break;
        }
        fileLine.append(chunk.data(), static_cast<std::size_t>(n));
        if (n < kReadChunk)
          break;
      }
      if (!any)
        break;
      row = addFileLine(doc, fileLine, row);
    }
  } catch (...) {
    // What was read stays, with the cursor on it.
    Qel_EWEnvClose(doc->window, 0, file);
    if (row == 0)
      Qel_EWDocAddLine(doc, 0);
    doc->lineCount = std::max<std::int32_t>(row, 1);
    doc->cursorRow = doc->markRow = 0;
    doc->cursorCol = doc->markCol = 0;
    Qel_EWCopyInCurrentLine(doc);
    throw;
  }
  Qel_EWEnvClose(doc->window, 0, file);
  if (row == 0)
    Qel_EWDocAddLine(doc, 0);
  doc->lineCount = std::max<std::int32_t>(row, 1);
  Qel_EWSetDirtyState(doc, 0);

  // The old cursor and mark are kept as far as the new text allows. The cursor is settled first
  // because the mark is then compared with it, and a mark before the cursor is moved onto it.
  clampPosition(doc, &doc->cursorRow, &doc->cursorCol);
  if (doc->cursorCol == kEWPastEnd)
    doc->cursorCol = doc->lines[doc->cursorRow]->length;
  clampPosition(doc, &doc->markRow, &doc->markCol);
  if (doc->markRow < doc->cursorRow || (doc->markRow == doc->cursorRow && doc->markCol < doc->cursorCol)) {
    doc->markRow = doc->cursorRow;
    doc->markCol = doc->cursorCol;
  }
  // Must precede the repaint: Qel_EWWinRepaint stores a changed buffer, which would put old text
  // over the row just read.
  Qel_EWCopyInCurrentLine(doc);
  Qel_EWViewsAfterReload(doc);
}

// ---- Saving ------------------------------------------------------------------------

std::int16_t Qel_EWDocSaveFile(_EWEditDoc *doc, const char *name, std::int16_t qualifier,
                               std::int16_t force) {
  // A clean document saved under its own name is not written unless force is set, and this counts
  // as success.
  if (!name && !force && !Qel_EWDocIsDirty(doc))
    return 1;
  bool own = !name;
  if (own) {
    name = doc->fileName;
    qualifier = doc->fileQualifier;
    QEL_ASSERT(name != nullptr, "ewmgmt", __LINE__);
  }
  Qel_EWUpdateCurrentLine(doc);
  const char *separator = Qel_EWEnvGetSepStr(1);
  std::FILE *file = Qel_EWEnvOpen(name, qualifier, "w");
  if (!file) {
    Qel_DisplayError(200, 200, "Can't open file \"%s\" for write", name);
    return 0;
  }
  std::string out;
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    EWLine *line = doc->lines[r];
    bool last = r == doc->lineCount - 1;
    if (line && line->text)
      Qel_EWNormalizeAppend(line->text, nullptr, line->length, 0, -1, doc->tabWidth, out, nullptr);
    // A continued row and the next are one line of the file.
    if (line && (line->flags & kEWContinued) && !last)
      continue;
    // An empty last row adds no line end. Rows "a" and "" save as one ended line, and a document
    // of one empty row writes nothing.
    if (!(last && out.empty()))
      out += separator;
    if (out.empty())
      continue;
    if (!Qel_EWEnvWriteLine(file, out.data(), static_cast<std::int32_t>(out.size()), doc->tabWidth)) {
      Qel_DisplayError(200, 200, "Write error (disk full?) on \"%s\"", name);
      Qel_EWEnvClose(doc->window, 1, file);
      return 0;
    }
    out.clear();
  }
  // Buffered data may fail to reach the disk only at the close, so its result counts as well.
  if (!Qel_EWEnvClose(doc->window, 1, file)) {
    Qel_DisplayError(200, 200, "Write error (disk full?) on \"%s\"", name);
    return 0;
  }
  // A copy saved under a given name leaves the document dirty, since its own file is still behind.
  if (own)
    Qel_EWSetDirtyState(doc, 0);
  return 1;
}
