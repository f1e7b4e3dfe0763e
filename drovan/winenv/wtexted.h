// cQelTextEdit (kind 4): the single- or multi-line edit field over the
// "EDIT" class. The language separates lines with "\n", the window with
// "\r\n"; the field converts both ways. Read-only state and the maximum
// length live in the Win32 window.
#ifndef DROVAN_WINENV_WTEXTED_H
#define DROVAN_WINENV_WTEXTED_H

#include "winenv/wcontrol.h"

#include <string>

constexpr short kQelIDTextEdit = 123; // cwTextEdit

// Reports the right button pressed on a text field, list or combo box of a
// language window to its parent (120, the key state, the packed point).
void Qel_wReportRightMouse(cQelControl *control, WPARAM keys, LPARAM where);

class cQelTextEdit : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 24.
  cQelTextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               const char *text, std::int32_t singleLine, std::int32_t visible, std::int32_t readOnly);

  void sizeSet(std::int32_t width, std::int32_t height) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t) override {}
  void labelSet(const char *) override {}
  std::int32_t value() override { return 0; }
  char *label() override;
  void saveValue() override;
  void restoreValue() override;
  std::int32_t controlFontSet(const char *family, double size, std::int32_t style) override;
  std::int32_t readOnly() override;

  virtual void textSet(const char *text);
  // A new string with "\n" line ends.
  virtual char *text();
  virtual void freeText(char *) {}
  virtual void cutText();
  virtual void copyText();
  virtual void pasteText();
  virtual void clearText();
  // 0-based; -1 as end selects to the end.
  virtual void selectionPosSet(std::int32_t start, std::int32_t end);
  // The whole positions, also beyond the platform's 16-bit halves.
  virtual void selectionPos(std::int32_t *start, std::int32_t *end);
  virtual void selectAll();
  virtual char *selectedText();
  void insertText(const char *text) override;
  virtual void replaceText(const char *text);
  virtual void reportValueChangedSet(std::int32_t flag) { myReportValueChanged = flag != 0; }
  virtual std::int32_t reportValueChanged() { return myReportValueChanged; }
  virtual void readOnlySet(std::int32_t flag);
  virtual void passwordModeSet(std::int32_t mode);
  virtual std::int32_t passwordMode() { return myPasswordMode; }
  virtual void navigateOnReturnSet(std::int32_t flag);
  virtual std::int32_t navigateOnReturn() { return myNavigateOnReturn; }
  virtual void enableScrollBar(std::int32_t flag);
  virtual void setMaxLength(std::int32_t n);

  // The language's forms (wcmethod.cpp).
  virtual char *uText();
  virtual std::int16_t uSelectStart();
  virtual std::int16_t uSelectEnd();
  virtual char *uSelectedText();

  std::int32_t myReportValueChanged = 0;
  std::int32_t myPasswordMode = 0;
  char *mySavedText = nullptr;
  std::int32_t myScrollBarEnabled = 0;
  std::int32_t myVisibleLines = 0;
  std::int32_t mySingleLine = 0;

private:
  void showHideSB();
  // "\n", "\r", "\r\n" and "\n\r" all become "\r\n" in a multi-line field.
  std::string expandCR(const char *text);
  // "\r" becomes "\n" and a "\n" right after it goes, in place.
  void contractCR(char *text);
};

cQelTextEdit *Qel_TextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, const char *text, std::int32_t singleLine,
                           std::int32_t visible, std::int32_t readOnly = 0);

#endif
