// Selection by mouse (clicks by character, word and line, drags, shift-
// clicks), the special-click callbacks, text search and the identifier test.
#ifndef DROVAN_EDITOR_EWSELECT_H
#define DROVAN_EDITOR_EWSELECT_H

#include "editor/ewmgmt.h"

#include <cstdint>

class cQelEditWindow;

// specialFlags bits.
enum : std::int16_t {
  kEWSpecialMouseOff = 0x100,
  kEWSpecialExtendSpecial = 0x200,
  kEWSpecialExtendUline = 0x400,
};

// Click modifiers as the window passes them.
enum : std::int16_t { kEWClickControl = 1, kEWClickSecond = 2, kEWClickFour = 4, kEWClickShift = 8 };

// Search flags.
enum : std::int16_t { kEWFindCase = 1, kEWFindWholeWord = 2, kEWFindWrap = 4, kEWFindBackwards = 0x40 };

void Qel_EWXYtoRowCol(_EWEditDoc *doc, std::int32_t x, std::int32_t y, std::int32_t *row, std::int16_t *col,
                      std::int32_t *rawRow, std::int32_t *rawCol);
void Qel_EWBeginSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int16_t countClick,
                       std::int16_t modifiers, void *callback);
void Qel_EWAdjustSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y);
void Qel_EWExtendSelect(cQelEditWindow *window, std::int32_t x, std::int32_t y);
void Qel_EWEndSelect(cQelEditWindow *window);
// Selects the whole text (Control+A, a field reached by Tab); the views
// show it, and the selection stands in for the caret.
void Qel_EWSelectAll(_EWEditDoc *doc);
// Shift+Home and Shift+End: the selection (or the caret) reaches to the
// start of its first line or the end of its last, of the whole text with
// `whole`; the other end stays.
void Qel_EWExtendToEdge(_EWEditDoc *doc, bool toEnd, bool whole);
std::int16_t Qel_EWFindNext(cQelEditWindow *window, std::int16_t flags, const char *text, std::int32_t *row,
                            std::int16_t *col, std::int16_t *length);
std::int16_t Qel_EWMatchWord(std::int16_t flags, const char *text, const char *line, std::int16_t position,
                             std::int16_t lineLength);
std::int16_t Qel_EWIdentifierIsSelected(_EWEditDoc *doc);
void Qel_EWSetSpecialHandling(cQelEditWindow *window, std::int32_t data, std::int16_t flags,
                              EWSpecialCallback callback);

#endif
