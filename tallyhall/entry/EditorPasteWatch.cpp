// The paste watch of an editor of field text.
#include "entry/EditorPasteWatch.h"

#include <algorithm>
#include <string>

#include "base/AppPreferences.h"
#include "drovan/controls.h"
#include "drovan/editor.h"
#include "entry/EditorContextMenu.h"
#include "text/FormattedText.h"

namespace {

// Finds text that a paste added to an editor since the last tick and lays it out afresh from the
// clipboard. A tick compares the editor with the line count and last-line length that the caller
// keeps, refolds if its tests hold, and records the new state for the next tick. The caller must
// therefore record once before the first tick.
constexpr std::int32_t kLongLine = 256;
constexpr std::int16_t kUndoPaste = 5;

std::string clipboardText(cQelTextEdit *clip) {
  clip->selectAll();
  clip->pasteText();
  const char *t = clip->text();
  std::string s = t ? t : "";
  clip->textSet("");
  return s;
}

} // namespace

void Tally_PasteWatchRecord(cQelEditor &ed, std::int32_t *lines, std::int32_t *lastLength) {
  *lines = std::max(ed.nLines(), 1);
  *lastLength = ed.nLines() > 0 ? ed.lineLength(*lines) : 0;
}

bool Tally_PasteWatchTick(cQelEditor &ed, cQelTextEdit *clip, std::int32_t *lines, std::int32_t *lastLength) {
  const std::int32_t n = ed.nLines(), from = *lines;
  std::int32_t added = 0;
  bool longLine = false;
  if (n > 0 && n >= from) {
    added = ed.lineLength(from) - *lastLength;
    for (std::int32_t l = from; l <= n; ++l) {
      if (l > from)
        added += ed.lineLength(l) + 1;
      longLine = longLine || ed.lineLength(l) >= kLongLine;
    }
  }
  bool refolded = false;
  if (longLine && added > 0 && ed.undoState() == kUndoPaste && clip) {
    const std::string pasted = clipboardText(clip);
    if (!pasted.empty()) {
      ed.selectionSet(from, *lastLength + 1, n, ed.lineLength(n) + 1, 1);
      ed.deleteSelection();
      Tx_InsertFormattedText(ed, Tx_FoldedText(pasted, Tx_FoldLimit(ed)));
      // The pasted part has joined the text before it, so the whole is unfolded and folded again.
      const std::string whole = Tally_TrimBlanks(Tx_UnfoldedText(Tally_EditorFormattedText(ed)));
      ed.deleteAll();
      Tx_InsertFormattedText(ed, Tx_FoldedText(whole, Tx_FoldLimit(ed)));
      ed.cursorSet(ed.nLines(), ed.lineLength(ed.nLines()) + 1, 1);
      ed.resetUndoState();
      refolded = true;
    }
  }
  Tally_PasteWatchRecord(ed, lines, lastLength);
  return refolded;
}
