// cQelEditor: construction with its bars, sizing, scroll notifications and
// the 1-based methods over the edit engine.
#include "editor/ewctl.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "corelang/prefs.h"
#include "editor/ewedit.h"
#include "editor/ewmgmt.h"
#include "editor/ewundo.h"
#include "editor/ewutils.h"
#include "editor/ewwin.h"
#include "winenv/wscroll.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char *kClassName = "QELEDITOR";
constexpr std::int32_t kSingleLineHeight = 24;

LRESULT CALLBACK editorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (cQelWindow *w = Qel_wWindowObject(h))
    return w->handleWIN32Message(msg, wp, lp);
  return DefWindowProc(h, msg, wp, lp);
}

void registerClass(HINSTANCE instance) {
  if (Qel_wClassRegistered(instance, kClassName))
    return;
  WNDCLASS wc{};
  wc.lpfnWndProc = editorProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register editor class. Error: %lx", static_cast<unsigned long>(GetLastError()));
}

// Sets the source-window preferences for the edit window's creation and
// puts them back afterwards.
struct FontOptions {
  std::int16_t useBold = gQel_SrcWinUseBold, bold = gQel_SrcWinSpecialBold,
               italic = gQel_SrcWinSpecialItalic, points = gQel_SrcWinPointSize;
  char *colour = gQel_SrcWinSpecialColor;

  FontOptions(std::int16_t embold, std::int16_t pointSize, std::int16_t style,
              const char *specialColor) {
    gQel_SrcWinUseBold = embold ? 1 : 0;
    if (pointSize > 0)
      gQel_SrcWinPointSize = pointSize;
    bool withColour = style >= 3 && style <= 6;
    gQel_SrcWinSpecialBold = style == 0 || style == 2 || style == 4 || style == 6;
    gQel_SrcWinSpecialItalic = !(style == 0 || style == 3 || style == 4);
    gQel_SrcWinSpecialColor =
        const_cast<char *>(withColour && specialColor ? specialColor : "");
  }
  ~FontOptions() {
    gQel_SrcWinUseBold = useBold;
    gQel_SrcWinSpecialBold = bold;
    gQel_SrcWinSpecialItalic = italic;
    gQel_SrcWinPointSize = points;
    gQel_SrcWinSpecialColor = colour;
  }
};

std::int32_t clampLine(_EWEditDoc *doc, std::int32_t line) {
  return std::clamp<std::int32_t>(line, 1, std::max<std::int32_t>(doc->lineCount, 1));
}

std::int16_t storedLength(_EWEditDoc *doc, std::int32_t row) {
  std::int16_t length = 0;
  Qel_EWGetLineTextPtr(doc, row, &length);
  return length;
}

// A 1-based position held within the text, as 0-based row and column.
void hold(_EWEditDoc *doc, std::int32_t line, std::int32_t col, std::int32_t *row,
          std::int16_t *column) {
  *row = clampLine(doc, line) - 1;
  *column = static_cast<std::int16_t>(
      std::clamp<std::int32_t>(col, 1, storedLength(doc, *row) + 1) - 1);
}

char *heapString(const std::string &s) {
  auto *copy = static_cast<char *>(Qel_EnvAllocPtr(s.size() + 1, 0));
  std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

} // namespace

cQelEditor::cQelEditor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t visible, std::int16_t pointSize,
                       std::int16_t embold, std::int16_t tabWidth, std::int16_t mode,
                       std::int16_t specialStyle, const char *specialColor)
    : cQelControl(parent, x, y, width, height, visible, kQelEditorKind) {
  SetTypeID(kQelIDEditor);
  registerClass(parent->getWIN32Instance());
  bool single = height == 0;
  if (single)
    height = kSingleLineHeight;
  myHeight = height;
  HWND h = CreateWindow(kClassName, "editor",
                        WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | (visible ? WS_VISIBLE : 0), x, y,
                        width, height, parent->toWindowHandle(), nullptr,
                        parent->getWIN32Instance(), nullptr);
  windowHandleSet(h);
  checkWin(h);
  saveHandle();
  RECT client{};
  GetClientRect(h, &client);
  std::int32_t cw = client.right, ch = client.bottom;
  std::int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
  std::int32_t textW = cw, textH = ch;
  if (!single) {
    textW = cw - barW;
    textH = ch - barH;
    verticalBar = Qel_ScrollBar(this, textW, 0, barW, textH, 0, 0, 1, 1, 0);
  }
  horizontalBar = Qel_ScrollBar(this, 0, single ? ch : textH, textW, barH, 0, 0, 1, single ? 0 : 1, 1);
  std::int16_t keptMode = mode == 1 || mode == 2 ? mode : 0;
  {
    FontOptions options(embold, pointSize, specialStyle, specialColor);
    editWindow = Qel_EditWindow(this, 0, 0, textW, textH, tabWidth, keptMode, verticalBar,
                                horizontalBar, 1, pointSize, 1);
  }
  setWIN32SubclassProc();
  parent->addChild(this);
}

cQelEditor *Qel_Editor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height) {
  return new cQelEditor(parent, x, y, width, height, 1, 12, 0, 4, 0, 1, "red");
}

void cQelEditor::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param,
                                   void *data) {
  if ((message == kQelScrollEvent || message == kQelScrollDragEvent) && editWindow) {
    QEL_ASSERT(child == verticalBar || child == horizontalBar, "ewctl", 1);
    bool vertical = child == verticalBar;
    std::int32_t value = static_cast<cQelScrollBar *>(child)->value();
    std::int32_t &kept = vertical ? editWindow->vValue : editWindow->hValue;
    std::int32_t by = value - kept;
    kept = value;
    if (by)
      Qel_EWWinScroll(editWindow, vertical ? 'V' : 'H', by);
  }
  cQelWindow::handleChildNotify(child, message, param, data);
}

LRESULT cQelEditor::handleWIN32Message(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = toWindowHandle();
  switch (msg) {
  case WM_DESTROY: myDestroyed = 1; break;
  case WM_SIZE: {
    if (!editWindow || editWindow->isDestroyed())
      break;
    std::int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    std::int32_t w = LOWORD(lp) - barW, hh = HIWORD(lp) - barH;
    editWindow->cQelWindow::sizeSet(w, hh);
    Qel_EWWinResize(editWindow, w, hh);
    if (verticalBar)
      verticalBar->configure(w, 0, barW, hh);
    horizontalBar->configure(0, hh, w, barH);
    return 0;
  }
  case WM_SETFOCUS:
    focusSet();
    return 0;
  case WM_COMMAND:
  case WM_HSCROLL:
  case WM_VSCROLL:
    if (lp)
      if (cQelWindow *child = Qel_wWindowObject(reinterpret_cast<HWND>(lp)))
        return child->handleWIN32Message(msg, wp, lp);
    break;
  default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

void cQelEditor::focusSet() {
  if (editWindow && !editWindow->isDestroyed())
    SetFocus(editWindow->toWindowHandle());
}

void cQelEditor::destroyCleanup() {
  if (!editWindow)
    return;
  if (!editWindow->isDestroyed())
    Qel_EWFreeWindow(editWindow, 1);
  editWindow = nullptr;
}

// ---- Methods -------------------------------------------------------------------------

char *cQelEditor::text() {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::string out;
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    std::int16_t length = 0;
    const char *t = Qel_EWGetLineTextPtr(doc, r, &length);
    Qel_EWNormalizeAppend(t, nullptr, length, 0, -1, doc->tabWidth, out, nullptr);
    if (r + 1 < doc->lineCount || length > 0)
      out += '\n';
  }
  return heapString(out);
}

void cQelEditor::insertText(const char *text) {
  _EWEditDoc *doc = editWindow->document;
  if (!text || !*text) {
    if (Qel_EWHasSelection(doc))
      Qel_EWDeleteSelection(doc, 1);
    return;
  }
  // A single-line editor keeps its one line.
  std::string kept = text;
  if (!verticalBar)
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](char c) { return c == '\n' || c == '\r'; }),
               kept.end());
  Qel_EWInsertText(doc, kept.c_str());
}

std::int32_t cQelEditor::nLines() { return editWindow->document->lineCount; }

std::int32_t cQelEditor::lineLength(std::int32_t line) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  if (line < 1 || line > doc->lineCount)
    return 0;
  return storedLength(doc, line - 1);
}

void cQelEditor::cursorSet(std::int32_t line, std::int32_t col, std::int16_t ensureVisible) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t row;
  std::int16_t column;
  hold(doc, line, col, &row, &column);
  Qel_EWSetSelection(doc, row, column, row, column, 1);
  if (ensureVisible)
    Qel_EWEnsureCursorPosVisible(editWindow, 0, 1);
  Qel_EWCursorOn(editWindow);
}

void cQelEditor::selectionSet(std::int32_t line1, std::int32_t col1, std::int32_t line2,
                              std::int32_t col2, std::int16_t ensureVisible) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::int32_t r1, r2;
  std::int16_t c1, c2;
  hold(doc, line1, col1, &r1, &c1);
  hold(doc, line2, col2, &r2, &c2);
  if (r2 < r1 || (r2 == r1 && c2 < c1)) {
    std::swap(r1, r2);
    std::swap(c1, c2);
  }
  Qel_EWSetSelection(doc, r1, c1, r2, c2, 1);
  if (ensureVisible)
    Qel_EWEnsureCursorPosVisible(editWindow, 0, 1);
  Qel_EWCursorOn(editWindow);
}

void cQelEditor::selectionPos(std::int32_t out[4]) {
  _EWEditDoc *doc = editWindow->document;
  out[0] = doc->cursorRow + 1;
  out[1] = doc->cursorCol + 1;
  out[2] = doc->markRow + 1;
  out[3] = doc->markCol == kEWPastEnd ? kEWPastEnd + 1 : doc->markCol + 1;
}

void cQelEditor::charIndexToPos(std::int32_t index, std::int32_t *line, std::int32_t *col) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  *line = 1;
  *col = 1;
  if (index <= 0)
    return;
  std::int32_t before = 0;
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    std::int32_t length = storedLength(doc, r);
    if (before + length >= index) {
      *line = r + 1;
      *col = index - before + 1;
      return;
    }
    before += length + 1;
  }
  *line = doc->lineCount;
  *col = storedLength(doc, doc->lineCount - 1) + 1;
}

std::int32_t cQelEditor::posToCharIndex(std::int32_t line, std::int32_t col) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  if (line < 1)
    return 0;
  bool pastEnd = line > doc->lineCount;
  std::int32_t row = pastEnd ? doc->lineCount - 1 : line - 1;
  std::int32_t index = 0;
  for (std::int32_t r = 0; r < row; ++r)
    index += storedLength(doc, r) + 1;
  std::int32_t length = storedLength(doc, row);
  if (pastEnd || col < 0 || col > length)
    return index + length;
  return index + col - 1;
}
