// cQelEditWindow, one view of an edit document: its geometry in rows and
// columns of a fixed-pitch font, repainting with the selection inverted, the
// cursor, scrolling and the scroll-bar value space.
#ifndef DROVAN_EDITOR_EWSCROLL_H
#define DROVAN_EDITOR_EWSCROLL_H

#include "editor/ewmgmt.h"
#include "winenv/wcontrol.h"

#include <cstdint>

class cQelScrollBar;
class cQelEditWindow;

using EWDirtyCallback = void (*)(std::int32_t data, cQelEditWindow *window, std::int16_t state);

// Scroll-bar values above this are scaled down (virtual documents).
constexpr std::int32_t kEWScrollScale = 32000;

class cQelEditWindow : public cQelControl {
public:
  cQelEditWindow() : cQelControl(kQelEditWindowKind) {}

  _EWEditDoc *document = nullptr;
  std::int16_t rows = 0, cols = 0;
  std::int16_t partialRow = 0, partialCol = 0;
  std::int16_t lineHeight = 0;
  std::int16_t topMargin = 0, bottomMargin = 0, leftMargin = 0, rightMargin = 0;
  std::int16_t charWidth = 0;
  std::int16_t ascent = 0;
  std::int32_t topLine = 0;
  std::int16_t leftColumn = 0;
  std::int16_t paintHold = 0;
  std::int16_t tabWidth = 8, mode = 0, scrollFlag = 0;
  cQelWindow *parentWindow = nullptr;
  cQelScrollBar *verticalBar = nullptr, *horizontalBar = nullptr;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::int32_t hValue = 0, vValue = 0;
  EWDirtyCallback dirtyCallback = nullptr;
  std::int32_t dirtyData = 0;
  // Double-byte mode: a typed lead byte waiting for its trail byte, or 0.
  std::int16_t pendingLead = 0;
};

// Reads size, margins and font metrics and sets the bars up (after the
// document is created or attached).
void Qel_EWWinSetupGeometry(cQelEditWindow *window);

void Qel_EWWinRepaint(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height);
void Qel_EWWinRepaintAll(cQelEditWindow *window);
void Qel_EWWinLinesRepaint(cQelEditWindow *window, std::int32_t firstRow, std::int32_t count);
std::int16_t Qel_EWLineRepaint(cQelEditWindow *window, std::int32_t row, std::int16_t column,
                               const char *text, const char *styles, std::int16_t length,
                               std::int16_t partial);
void Qel_EWWinMove(cQelEditWindow *window, std::int32_t x, std::int32_t y);
void Qel_EWWinResize(cQelEditWindow *window, std::int32_t width, std::int32_t height);
void Qel_EWCursorOn(cQelEditWindow *window);
void Qel_EWCursorOff(cQelEditWindow *window);
void Qel_EWHighlightPosition(cQelEditWindow *window, std::int16_t state);
void Qel_EWWinScroll(cQelEditWindow *window, char direction, std::int32_t amount);
void Qel_EWAdjustVerticalScrollBar(cQelEditWindow *window, std::int32_t value);
void Qel_EWAdjustHorizontalScrollBar(cQelEditWindow *window, std::int32_t value);
void Qel_EWSetVerticalScrollBarValues(cQelEditWindow *window);
void Qel_EWEnsureCursorPosVisible(cQelEditWindow *window, std::int16_t homeLeft, std::int16_t centre);
void Qel_EWFreeWindow(cQelEditWindow *window, std::int16_t ownsDocument);
void Qel_EWSetVirtualSupport(cQelEditWindow *window, void *data, EWVirtualCallback callback,
                             std::int16_t chunk);

// ---- What the editing operations ask of the views --------------------------------

// Both views of the document, the second null when there is none.
inline cQelEditWindow *Qel_EWView(_EWEditDoc *doc, int i) { return i == 0 ? doc->window : doc->secondWindow; }
// Repaints a row from a column (the current-line buffer for the cursor's row).
void Qel_EWViewsRowRepaint(_EWEditDoc *doc, std::int32_t row, std::int16_t column);
// n rows were inserted after `row` (n < 0: removed): each view moves the rows
// below and repaints from `row`.
void Qel_EWViewsLinesShifted(_EWEditDoc *doc, std::int32_t row, std::int32_t n);
// The cursor made visible in the active view (no centring, when the document
// keeps scroll bars and the view paints), the cursor on, the document dirty.
void Qel_EWFinishEdit(_EWEditDoc *doc);
// After reading the file: cursor visible with centring, every view repainted.
void Qel_EWViewsAfterReload(_EWEditDoc *doc);

#endif
