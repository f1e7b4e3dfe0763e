// The editor control for compiled libraries: cQelEditor, a control window
// holding an edit window with its scroll bars, offering the engine through
// methods with 1-based line and column numbers (text, styles, selection and
// the clipboard commands).
#ifndef DROVAN_PUBLIC_EDITOR_H
#define DROVAN_PUBLIC_EDITOR_H

#include <cstdint>

#include "drovan/controls.h"

class cQelEditWindow;

constexpr short kQelIDEditor = 133; // cwEditor

class cQelEditor : public cQelControl {
public:
  // Pixels in the parent; a height of 0 makes a single-line editor.
  cQelEditor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             std::int32_t visible, std::int16_t pointSize, std::int16_t embold, std::int16_t tabWidth,
             std::int16_t mode, std::int16_t specialStyle, const char *specialColor,
             std::int16_t dblClick = 0, std::int16_t callbacks = 1);

  void addChild(cQelWindow *child) override { cQelWindow::addChild(child); }
  void removeChild(cQelWindow *child) override { cQelWindow::removeChild(child); }
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void focusSet() override;

  // Frees the edit window and its document unless its window already did.
  virtual void destroyCleanup();
  // The edit window and its document are still there (not yet freed by
  // destroyCleanup or by the window's destruction).
  bool hasDocument() const;
  // First visible line and column, 1-based, of the active view.
  virtual void upperLeftPosition(std::int32_t *line, std::int32_t *col);
  // cwEditorUndoState, 0 to 6.
  virtual std::int16_t undoState();

  // The methods (positions 1-based; out-of-range positions are held within
  // the text). Texts are new heap blocks (Qel_EnvFreePtr).
  char *text();
  void insertText(const char *text) override;
  std::int32_t nLines();
  std::int32_t lineLength(std::int32_t line);
  void cursorSet(std::int32_t line, std::int32_t col, std::int16_t ensureVisible);
  void selectionSet(std::int32_t line1, std::int32_t col1, std::int32_t line2, std::int32_t col2,
                    std::int16_t ensureVisible);
  // Cursor line and column, mark line and column.
  void selectionPos(std::int32_t out[4]);
  void charIndexToPos(std::int32_t index, std::int32_t *line, std::int32_t *col);
  std::int32_t posToCharIndex(std::int32_t line, std::int32_t col);
  char *boundedText(std::int32_t line1, std::int32_t col1, std::int32_t line2, std::int32_t col2);
  char *formattedText();
  char *selection();
  bool canCut();
  bool canCopy();
  bool canPaste();
  void doCut();
  void doCopy();
  void doPaste();
  void doUndo();
  void resetUndoState();
  void selectAll();
  void deleteSelection();
  void deleteAll();
  void readTextFromFile(const char *filename, std::int16_t refnum);
  // False when the file could not be written (the document has shown why).
  bool save(const char *filename, std::int16_t refnum);
  void styleSet(std::int32_t style);
  std::int32_t style();
  // The style every selected character has; Normal for a mixed or empty
  // selection.
  std::int32_t selectionStyle();
  void styleApply(std::int32_t style, std::int32_t line1, std::int32_t col1, std::int32_t line2,
                  std::int32_t col2);
  // The match as line, column, line, end column (exclusive); false when
  // there is none. The cursor stays.
  bool find(const char *str, bool caseSensitive, bool fullWordOnly, bool wrap, bool backwards,
            std::int32_t out[4]);
  void setUpperLeftPosition(std::int32_t line, std::int32_t col);
  std::int32_t visibleLines();
  std::int32_t visibleCols();
  char *filename();
  bool isDirty();
  void dirtySet(bool dirty);
  std::int16_t editorMode();
  void refresh();

  cQelScrollBar *horizontalBar = nullptr;
  cQelScrollBar *verticalBar = nullptr;
  cQelEditWindow *editWindow = nullptr;
};

// Whether a value is one of the eight cwEditorStyle values.
bool Qel_EditorStyleValid(std::int32_t style);

// An editor with the language's defaults: visible, 12 points, not bold, tab
// width 4, read/write, special italic in "red".
cQelEditor *Qel_Editor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height);

#endif
