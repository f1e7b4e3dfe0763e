// The edit document _EWEditDoc: its table of EWLine records, the current-
// line buffer, the pools lines are carved from, and reading and saving files.
//
// Rows and line counts are 32-bit here, so that a document is not limited to
// 32,767 lines; columns stay 16-bit (a line holds at most 256 characters).
// All memory comes from the environment's non-collected heap; a failed
// allocation raises "Not enough memory for the editor".
#ifndef DROVAN_EDITOR_EWMGMT_H
#define DROVAN_EDITOR_EWMGMT_H

#include "editor/ewutils.h"

#include <cstdint>

class cQelEditWindow;
class cQelWindow;

// EWLine flags.
enum : std::uint16_t {
  kEWReadOnly = 1,    // read-only line
  kEWOpensBlock = 2,  // text may be entered at the start of this read-only line
  kEWClosesBlock = 4, // a line break may be entered at its end
  // The file's line goes on in the next row: no line end is saved after this
  // row. Set where a line longer than 256 columns was laid out in pieces.
  kEWContinued = 8,
};

struct EWLine {
  char *text;   // NUL-terminated; null only transiently
  char *styles; // length style bytes and a 0, or null when all are 0
  std::int16_t length;
  std::uint16_t flags;
};

struct EWCurrentLine {
  char text[kEWMaxLine + 1];
  char styles[kEWMaxLine + 1];
  std::int16_t length;
  std::int16_t column;
  std::int16_t changed;
};

using EWSpecialCallback = void (*)(std::int32_t data, cQelEditWindow *window, char *text, std::int16_t length,
                                   std::int16_t code);
using EWVirtualCallback = void (*)(void *data, _EWEditDoc *doc);

struct _EWEditDoc {
  cQelEditWindow *window;
  cQelEditWindow *secondWindow;
  cQelEditWindow *activeWindow;
  cQelWindow *parent;
  EWCurrentLine *lineBuffer;
  char *fileName;
  std::int16_t fileQualifier;
  std::int16_t dirty;
  std::int32_t cursorRow;
  std::int16_t cursorCol;
  std::int32_t markRow;
  std::int16_t markCol;
  std::int32_t lastRow;
  std::int16_t lastCol;
  std::int32_t anchorRow;
  std::int16_t anchorStartCol, anchorEndCol;
  std::int16_t clickUnit;
  std::int16_t tabWidth;
  std::int16_t mode;
  std::int16_t hasReadOnlyLines;
  std::int16_t scrollBars;
  std::int16_t plainLines;
  std::int16_t singleLine;
  std::int16_t lastCommand;
  std::int16_t goalColumn;
  std::int16_t insertStyle;
  std::int16_t cursorShown;
  std::int16_t fixedBlocks;
  std::int16_t highlighted;
  std::int16_t undoState;
  std::int32_t undoRow;
  std::int16_t undoCol;
  std::int32_t undoMarkRow;
  std::int16_t undoMarkCol;
  std::int32_t pasteEndRow;
  std::int16_t pasteEndCol;
  char typedText[512];
  std::int16_t typedLength;
  char *replacedText;
  char *savedText;
  std::int16_t specialFlags;
  EWSpecialCallback specialCallback;
  std::int32_t specialData;
  std::int32_t lineCount;
  std::int32_t virtualLineCount;
  std::int32_t virtualTopOffset;
  std::int16_t virtualChunk;
  EWVirtualCallback virtualCallback;
  void *virtualData;
  std::int32_t lineCapacity;
  EWLine *linePool, *linePoolLast, *linePoolNext;
  char *textPool, *textPoolLast, *textPoolNext;
  EWLine **lines;
};

// cwEditorMode.
enum : std::int16_t { kEWReadWrite = 0, kEWReadOnlyMode = 1, kEWViewOnly = 2 };

// Creates the document of a view set up without one: tab width, mode and
// scroll-bar rule come from the window; one empty line.
_EWEditDoc *Qel_EWNewDoc(cQelEditWindow *window);
// Discards the lines, then frees the table, buffer, name, undo texts and doc.
void Qel_EWFreeDoc(_EWEditDoc *doc);

void Qel_EWDocReadFile(_EWEditDoc *doc);
std::int16_t Qel_EWDocSaveFile(_EWEditDoc *doc, const char *name, std::int16_t qualifier, std::int16_t force);
void Qel_EWDocAssignFilename(_EWEditDoc *doc, const char *name, std::int16_t qualifier);
const char *Qel_EWDocGetFilename(_EWEditDoc *doc, std::int16_t *qualifier);
std::int16_t Qel_EWDocIsDirty(_EWEditDoc *doc);
void Qel_EWSetDirtyState(_EWEditDoc *doc, std::int16_t state);
EWLine *Qel_EWDocAddLine(_EWEditDoc *doc, std::int32_t row);
void Qel_EWMarkReadOnlyLines(_EWEditDoc *doc, std::int32_t first, std::int32_t last, std::int16_t openBefore,
                             std::int16_t openAfter);
void Qel_EWDocFreeLineData(_EWEditDoc *doc);
void Qel_EWAllocCache(_EWEditDoc *doc, std::int32_t records, std::int32_t bytes);
void Qel_EWReallocCache(_EWEditDoc *doc, std::int32_t records, std::int32_t bytes);
std::int16_t Qel_EWCopyInCurrentLine(_EWEditDoc *doc);
void Qel_EWUpdateCurrentLine(_EWEditDoc *doc);
void Qel_EWGrowDocLength(_EWEditDoc *doc, std::int32_t slots);
void Qel_EWSlideLines(_EWEditDoc *doc, std::int32_t row, std::int32_t count, std::int32_t distance);
const char *Qel_EWGetLineTextPtr(_EWEditDoc *doc, std::int32_t row, std::int16_t *length);
void Qel_EWSetStyle(_EWEditDoc *doc, std::int16_t style);

// ---- Store helpers shared by the editing operations ------------------------------

void *Qel_EWAlloc(std::size_t size);
// A record (pool or heap) with the given text, styles (null for none) and
// flags.
EWLine *Qel_EWNewLine(_EWEditDoc *doc, const char *text, const char *styles, std::int16_t length,
                      std::uint16_t flags);
// Replaces a record's text and styles (styles kept only when some is not 0).
void Qel_EWSetLineText(_EWEditDoc *doc, EWLine *line, const char *text, const char *styles,
                       std::int16_t length);
// Gives up the record's blocks and the record.
void Qel_EWDropLine(_EWEditDoc *doc, EWLine *line);
// Makes room for n more lines (by 500 slots, or n + 250 for n >= 250).
void Qel_EWEnsureCapacity(_EWEditDoc *doc, std::int32_t n);
inline bool Qel_EWHasSelection(const _EWEditDoc *doc) {
  return doc->cursorRow != doc->markRow || doc->cursorCol != doc->markCol;
}

#endif
