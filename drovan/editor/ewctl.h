// cQelEditor, the editor control: a control window holding an edit window
// with its scroll bars, offering the engine through methods with 1-based
// line and column numbers.
#ifndef DROVAN_EDITOR_EWCTL_H
#define DROVAN_EDITOR_EWCTL_H

#include "winenv/wcontrol.h"

#include <cstdint>

class cQelEditWindow;

constexpr short kQelIDEditor = 133; // cwEditor
class cQelScrollBar;

class cQelEditor : public cQelControl {
public:
  // Pixels in the parent; a height of 0 makes a single-line editor.
  cQelEditor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
             std::int32_t height, std::int32_t visible, std::int16_t pointSize,
             std::int16_t embold, std::int16_t tabWidth, std::int16_t mode,
             std::int16_t specialStyle, const char *specialColor);

  void addChild(cQelWindow *child) override { cQelWindow::addChild(child); }
  void removeChild(cQelWindow *child) override { cQelWindow::removeChild(child); }
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                         void *data) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void focusSet() override;

  // Frees the edit window and its document unless its window already did.
  virtual void destroyCleanup();

  // The methods (positions 1-based; out-of-range positions are held within
  // the text). Texts are new heap blocks (Qel_EnvFreePtr).
  char *text();
  void insertText(const char *text);
  std::int32_t nLines();
  std::int32_t lineLength(std::int32_t line);
  void cursorSet(std::int32_t line, std::int32_t col, std::int16_t ensureVisible);
  void selectionSet(std::int32_t line1, std::int32_t col1, std::int32_t line2, std::int32_t col2,
                    std::int16_t ensureVisible);
  // Cursor line and column, mark line and column.
  void selectionPos(std::int32_t out[4]);
  void charIndexToPos(std::int32_t index, std::int32_t *line, std::int32_t *col);
  std::int32_t posToCharIndex(std::int32_t line, std::int32_t col);

  cQelScrollBar *horizontalBar = nullptr;
  cQelScrollBar *verticalBar = nullptr;
  cQelEditWindow *editWindow = nullptr;
};

// An editor with the language's defaults: visible, 12 points, not bold, tab
// width 4, read/write, special italic in "red".
cQelEditor *Qel_Editor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height);

#endif
