// The undo record of an edit document: the last stretch of typing, cut or
// paste, which undo turns into the matching redo and back.
#ifndef DROVAN_EDITOR_EWUNDO_H
#define DROVAN_EDITOR_EWUNDO_H

#include "editor/ewmgmt.h"

#include <cstdint>

// cwEditorUndoState; -1 inside the record means undo is unavailable.
enum : std::int16_t {
  kEWUndoNone = 0,
  kEWUndoTyping = 1,
  kEWRedoTyping = 2,
  kEWUndoCut = 3,
  kEWRedoCut = 4,
  kEWUndoPaste = 5,
  kEWRedoPaste = 6,
  kEWUndoUnavailable = -1,
};

std::int16_t Qel_EWUndoState(_EWEditDoc *doc);
void Qel_EWResetUndoState(_EWEditDoc *doc);
void Qel_EWUndoAddChar(_EWEditDoc *doc, char ch);
void Qel_EWUndoDeleteChar(_EWEditDoc *doc);
void Qel_EWUndoSaveCut(_EWEditDoc *doc);
void Qel_EWUndoSavePaste(_EWEditDoc *doc);
void Qel_EWUndoSavePastePhase2(_EWEditDoc *doc);
void Qel_EWUndoCancelState(_EWEditDoc *doc, std::int16_t typingOnly);
void Qel_EWUndoTyping(_EWEditDoc *doc);
void Qel_EWRedoTyping(_EWEditDoc *doc);
void Qel_EWUndoCut(_EWEditDoc *doc);
void Qel_EWRedoCut(_EWEditDoc *doc);
void Qel_EWUndoPaste(_EWEditDoc *doc);
void Qel_EWRedoPaste(_EWEditDoc *doc);
// Performs the step the state names; nothing for 0 and -1.
void Qel_EWDoUndo(_EWEditDoc *doc);

#endif
