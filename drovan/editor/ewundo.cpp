// The undo record.
#include "editor/ewundo.h"

#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewscroll.h"

#include <cstring>
#include <string>

namespace {

// Keeps one undo step per document and moves it back and forth. While text is typed, cut or
// pasted, the save functions record where the edit began, what it replaced and what it put in;
// Qel_EWDoUndo picks the matching function by undoState, and each undo leaves the redo state that
// the next call turns back. The save functions for cut and paste have to run before the text
// changes, because they read the selection as it still stands. Its two ends are what is saved
// here.
void saveSelection(_EWEditDoc *doc) {
  doc->undoRow = doc->cursorRow;
  doc->undoCol = doc->cursorCol;
  doc->undoMarkRow = doc->markRow;
  doc->undoMarkCol = doc->markCol;
}

void replaceText(char **slot, char *text) {
  Qel_EnvFreePtr(*slot);
  *slot = text;
}

// Starts a new typing record at the cursor. A selection is fetched before the first character
// replaces it, since undo must put it back.
void openTyping(_EWEditDoc *doc) {
  doc->undoState = kEWUndoTyping;
  saveSelection(doc);
  replaceText(&doc->replacedText, nullptr);
  if (Qel_EWHasSelection(doc)) {
    Qel_EWUpdateCurrentLine(doc);
    doc->replacedText = Qel_EWGetNormalizedSelection(doc, 0);
  }
  doc->typedLength = 0;
}

// Puts saved text back at the cursor; read-only marks of the cursor's row
// travel with the text to its last row. Cursor and mark end after the text.
void reinsert(_EWEditDoc *doc, const char *text) {
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t row = doc->cursorRow;
  std::uint16_t flags = doc->lines[row]->flags;
  std::int16_t column;
  std::int32_t rowOffset;
  // n counts the lines the text added, and rowOffset is the row of its end relative to row. With
  // read-only flags on row 5 and n = 2, they move to row 7.
  std::int32_t n = Qel_EWSpliceIn(doc, text, &column, &rowOffset);
  doc->lineCount += n;
  if ((flags & kEWReadOnly) && n > 0) {
    constexpr std::uint16_t kBlock = kEWReadOnly | kEWOpensBlock | kEWClosesBlock;
    doc->lines[row]->flags &= static_cast<std::uint16_t>(~kBlock);
    doc->lines[row + n]->flags |= static_cast<std::uint16_t>(flags & kBlock);
  }
  doc->cursorRow = doc->markRow = row + rowOffset;
  doc->cursorCol = doc->markCol = column;
  Qel_EWCopyInCurrentLine(doc);
  if (n > 0)
    Qel_EWViewsLinesShifted(doc, row, n);
  else
    Qel_EWViewsRowRepaint(doc, row, 0);
}

void select(_EWEditDoc *doc, std::int32_t row, std::int16_t col, std::int32_t markRow, std::int16_t markCol) {
  Qel_EWSetSelection(doc, row, col, markRow, markCol, 1);
}

void finish(_EWEditDoc *doc) {
  Qel_EWCopyInCurrentLine(doc);
  if (cQelEditWindow *active = doc->activeWindow) {
    Qel_EWEnsureCursorPosVisible(active, 0, 0);
    Qel_EWCursorOn(active);
  }
  Qel_EWSetDirtyState(doc, 1);
}

void toClipboard(_EWEditDoc *doc, const char *text) {
  Qel_EWEnvCopyToClipboard(doc->window, text ? text : "");
}

} // namespace

std::int16_t Qel_EWUndoState(_EWEditDoc *doc) {
  if (doc->undoState == kEWUndoUnavailable)
    return kEWUndoNone;
  return doc->undoState;
}

// An unavailable record stays so here; Qel_EWUndoCancelState is what clears it, while saving a cut
// or paste overwrites it.
void Qel_EWResetUndoState(_EWEditDoc *doc) {
  if (doc->undoState != kEWUndoUnavailable)
    doc->undoState = kEWUndoNone;
}

// Has to be called before the character goes into the text, as openTyping must still find the
// selection it replaces. A zero ch opens the record without adding to it.
void Qel_EWUndoAddChar(_EWEditDoc *doc, char ch) {
  if (doc->undoState == kEWUndoUnavailable)
    return;
  if (doc->undoState != kEWUndoTyping)
    openTyping(doc);
  // typedText fills up to 511 characters; the next one gives up undo for the whole stretch, as a
  // partial record couldn't be redone.
  if (doc->typedLength > 510) {
    doc->undoState = kEWUndoUnavailable;
    return;
  }
  if (ch)
    doc->typedText[doc->typedLength++] = ch;
}

void Qel_EWUndoDeleteChar(_EWEditDoc *doc) {
  if (doc->undoState == kEWUndoUnavailable)
    return;
  if (doc->undoState == kEWUndoTyping) {
    // Deleting past the start of the stretch removes text the record doesn't hold.
    if (doc->typedLength == 0) {
      doc->undoState = kEWUndoUnavailable;
      return;
    }
    --doc->typedLength;
    // A double-byte character goes whole.
    if (doc->typedLength > 0 && Qel_KanjiLeadByte(doc->typedText, doc->typedLength - 1))
      --doc->typedLength;
    return;
  }
  // Outside a typing stretch, deleting a selection can be undone as typing zero characters over
  // it; a lone character can't, so the record is dropped.
  if (!Qel_EWHasSelection(doc))
    doc->undoState = kEWUndoNone;
  else
    openTyping(doc);
}

// Has to run before the cut: the clipboard's old text and the selection are both about to be lost.
void Qel_EWUndoSaveCut(_EWEditDoc *doc) {
  if (!Qel_EWHasSelection(doc))
    return;
  Qel_EWUpdateCurrentLine(doc);
  replaceText(&doc->savedText, Qel_EWEnvGetClipboardText(doc->window));
  saveSelection(doc);
  replaceText(&doc->replacedText, Qel_EWGetNormalizedSelection(doc, 0));
  doc->undoState = kEWUndoCut;
}

void Qel_EWUndoSavePaste(_EWEditDoc *doc) {
  Qel_EWUpdateCurrentLine(doc);
  saveSelection(doc);
  replaceText(&doc->replacedText, Qel_EWHasSelection(doc) ? Qel_EWGetNormalizedSelection(doc, 0) : nullptr);
  replaceText(&doc->savedText, nullptr);
  doc->undoState = kEWUndoPaste;
}

// Called after the paste, when the mark stands at the end of the inserted text; Qel_EWUndoPaste
// deletes from undoRow and undoCol up to here.
void Qel_EWUndoSavePastePhase2(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWUndoPaste, "ewundo", __LINE__);
  doc->pasteEndRow = doc->markRow;
  doc->pasteEndCol = doc->markCol;
}

void Qel_EWUndoCancelState(_EWEditDoc *doc, std::int16_t typingOnly) {
  // With typingOnly, a cut or paste record and the redo states survive.
  if (typingOnly && doc->undoState != kEWUndoTyping && doc->undoState != kEWUndoUnavailable)
    return;
  doc->undoState = kEWUndoNone;
  replaceText(&doc->replacedText, nullptr);
  replaceText(&doc->savedText, nullptr);
}

void Qel_EWUndoTyping(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWUndoTyping, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  // The typed text is found by position, from the saved cursor to the present mark; typedText is
  // needed just for redo.
  if (doc->typedLength > 0) {
    bool ordered =
        doc->undoRow < doc->markRow || (doc->undoRow == doc->markRow && doc->undoCol <= doc->markCol);
    QEL_ASSERT(ordered, "ewundo", __LINE__);
    select(doc, doc->undoRow, doc->undoCol, doc->markRow, doc->markCol);
    Qel_EWDeleteSelection(doc, 1);
  } else {
    select(doc, doc->undoRow, doc->undoCol, doc->undoRow, doc->undoCol);
  }
  if (doc->replacedText) {
    reinsert(doc, doc->replacedText);
    Qel_EWSetSelection(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol, 1);
  }
  doc->undoState = kEWRedoTyping;
  finish(doc);
}

void Qel_EWRedoTyping(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWRedoTyping, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  select(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol);
  if (doc->replacedText)
    Qel_EWDeleteSelection(doc, 1);
  if (doc->typedLength > 0) {
    std::string typed(doc->typedText, static_cast<std::size_t>(doc->typedLength));
    reinsert(doc, typed.c_str());
  }
  doc->undoState = kEWUndoTyping;
  finish(doc);
}

// The clipboard goes back to what it held before the cut, and Qel_EWRedoCut puts the cut text on
// it again.
void Qel_EWUndoCut(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWUndoCut && doc->replacedText, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  select(doc, doc->undoRow, doc->undoCol, doc->undoRow, doc->undoCol);
  reinsert(doc, doc->replacedText);
  Qel_EWSetSelection(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol, 1);
  toClipboard(doc, doc->savedText);
  doc->undoState = kEWRedoCut;
  finish(doc);
}

void Qel_EWRedoCut(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWRedoCut && doc->replacedText, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  select(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol);
  Qel_EWDeleteSelection(doc, 1);
  toClipboard(doc, doc->replacedText);
  doc->undoState = kEWUndoCut;
  finish(doc);
}

void Qel_EWUndoPaste(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWUndoPaste, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  select(doc, doc->undoRow, doc->undoCol, doc->pasteEndRow, doc->pasteEndCol);
  if (Qel_EWHasSelection(doc)) {
    // The pasted text is read out of the document at the first undo and kept in savedText, from
    // which Qel_EWRedoPaste inserts it.
    if (!doc->savedText)
      doc->savedText = Qel_EWGetNormalizedSelection(doc, 0);
    Qel_EWDeleteSelection(doc, 1);
  }
  doc->markRow = doc->cursorRow;
  doc->markCol = doc->cursorCol;
  if (doc->replacedText) {
    reinsert(doc, doc->replacedText);
    Qel_EWSetSelection(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol, 1);
  }
  doc->undoState = kEWRedoPaste;
  finish(doc);
}

void Qel_EWRedoPaste(_EWEditDoc *doc) {
  QEL_ASSERT(doc->undoState == kEWRedoPaste, "ewundo", __LINE__);
  Qel_EWUpdateCurrentLine(doc);
  select(doc, doc->undoRow, doc->undoCol, doc->undoMarkRow, doc->undoMarkCol);
  if (Qel_EWHasSelection(doc))
    Qel_EWDeleteSelection(doc, 1);
  if (doc->savedText) {
    reinsert(doc, doc->savedText);
    Qel_EWSetSelection(doc, doc->pasteEndRow, doc->pasteEndCol, doc->pasteEndRow, doc->pasteEndCol, 1);
  }
  doc->undoState = kEWUndoPaste;
  finish(doc);
}

void Qel_EWDoUndo(_EWEditDoc *doc) {
  switch (doc->undoState) {
  case kEWUndoTyping: Qel_EWUndoTyping(doc); break;
  case kEWRedoTyping: Qel_EWRedoTyping(doc); break;
  case kEWUndoCut: Qel_EWUndoCut(doc); break;
  case kEWRedoCut: Qel_EWRedoCut(doc); break;
  case kEWUndoPaste: Qel_EWUndoPaste(doc); break;
  case kEWRedoPaste: Qel_EWRedoPaste(doc); break;
  default: break;
  }
}
