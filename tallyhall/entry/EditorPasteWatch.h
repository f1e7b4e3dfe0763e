// The paste watch of an editor of field text, run by a dialog's timer: a
// pasted paragraph longer than a line the editor takes (256 characters) is
// put back from the clipboard folded to the editor's width. The editor's
// own record of its last action ("Undo Paste") tells a paste from typing,
// so typed text is never replaced by what the clipboard happens to hold.
#ifndef TALLYHALL_EDITORPASTEWATCH_H
#define TALLYHALL_EDITORPASTEWATCH_H

#include <cstdint>

class cQelEditor;
class cQelTextEdit;

// The line count and the length of the last line of the editor, as the
// next tick compares them (1 and 0 for an empty editor).
void Tally_PasteWatchRecord(cQelEditor &ed, std::int32_t *lines, std::int32_t *lastLength);

// One tick: the text added since the recorded state, refolded when the
// editor recorded a paste that left a line of 256 or more characters
// (the clipboard is read through the hidden field clip); then the state
// recorded again. True when the text was refolded.
bool Tally_PasteWatchTick(cQelEditor &ed, cQelTextEdit *clip, std::int32_t *lines, std::int32_t *lastLength);

#endif
