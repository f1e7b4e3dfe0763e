// Editing operations on an edit document: typing, inserting and splicing
// text, deleting, breaking lines with indentation, tab-run alignment, the
// read-only rule, the selection and the clipboard.
#ifndef DROVAN_EDITOR_EWEDIT_H
#define DROVAN_EDITOR_EWEDIT_H

#include "editor/ewmgmt.h"

#include <cstdint>

void Qel_EWDocInsertChar(_EWEditDoc *doc, char ch, std::int16_t modifiers);
void Qel_EWInsertText(_EWEditDoc *doc, const char *text);
// Puts text into the store at the cursor. Returns the number of rows added
// (line breaks, and rows begun where a line passed 256 columns); the row
// offset and column where the inserted text ends go to the out arguments.
// The caller adds the result to lineCount.
std::int32_t Qel_EWSpliceIn(_EWEditDoc *doc, const char *text, std::int16_t *newColumn,
                            std::int32_t *rowOffset);
// Removes the text between two positions; returns the number of rows removed
// (fewer than endRow - startRow when the joined line passes 256 columns and
// is laid out over more than one row).
std::int32_t Qel_EWSpliceOut(_EWEditDoc *doc, std::int32_t startRow, std::int16_t startCol,
                             std::int32_t endRow, std::int16_t endCol);
void Qel_EWDeleteLeft(_EWEditDoc *doc);
void Qel_EWDeleteSelection(_EWEditDoc *doc, std::int16_t repaint);
void Qel_EWEndLine(_EWEditDoc *doc, std::int16_t indent);
void Qel_EWAdjustTabAlignment(_EWEditDoc *doc, std::int16_t column);
std::int16_t Qel_EWReadOnlyProtected(_EWEditDoc *doc, std::int16_t change, std::int16_t lineEnd);
std::int16_t Qel_EWCanCut(_EWEditDoc *doc);
std::int16_t Qel_EWCanCopy(_EWEditDoc *doc);
std::int16_t Qel_EWCanPaste(_EWEditDoc *doc);
void Qel_EWDoCut(_EWEditDoc *doc);
void Qel_EWDoCopy(_EWEditDoc *doc);
void Qel_EWDoPaste(_EWEditDoc *doc);
// Pastes the text as DoPaste pastes the clipboard (undo record, selection
// replaced), in any mode: programs fill read-only views this way.
void Qel_EWPasteText(_EWEditDoc *doc, const char *text);
void Qel_EWDoFullLinePaste(_EWEditDoc *doc, const char *text);
// Plain text of the selection in a new heap block (Qel_EnvFreePtr).
char *Qel_EWGetNormalizedSelection(_EWEditDoc *doc, std::int16_t newline);
void Qel_EWSetSelection(_EWEditDoc *doc, std::int32_t cursorRow, std::int16_t cursorCol, std::int32_t markRow,
                        std::int16_t markCol, std::int16_t repaint);
void Qel_EWUndoSelection(_EWEditDoc *doc, std::int16_t repaint);
char *Qel_EWGetInitialIndentString(_EWEditDoc *doc, std::int16_t *flag);

#endif
