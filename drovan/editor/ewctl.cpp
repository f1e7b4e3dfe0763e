// cQelEditor: construction with its bars, sizing, scroll notifications and
// the 1-based methods over the edit engine.
#include "editor/ewctl.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/langmain.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewmgmt.h"
#include "editor/ewselect.h"
#include "editor/ewundo.h"
#include "editor/ewutils.h"
#include "editor/ewwin.h"
#include "winenv/wscreenw.h"
#include "winenv/wscroll.h"
#include "winenv/wtexted.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Implements an editor control: a frame window around an edit window and its scroll bars, with
// 1-based methods over the engine's 0-based rows and columns. Window messages pass through
// editorProc to handleWIN32Message, which lays out the children or hands notifications on to them;
// a moved bar comes back through handleChildNotify and scrolls the text. The methods work on the
// edit window's document, which may have two views. Those that read stored text first call
// Qel_EWUpdateCurrentLine, so that the line being typed is included.
constexpr const char *kClassName = "QELEDITOR";
constexpr std::int32_t kSingleLineHeight = 24;

// Messages sent while CreateWindow is still running come before the handle is tied to its object
// and get the default handling.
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
  // These initialisers run before the constructor body, so they hold the old settings for the
  // destructor. Only the pointer to the colour is kept, not a copy.
  std::int16_t useBold = gQel_SrcWinUseBold, bold = gQel_SrcWinSpecialBold, italic = gQel_SrcWinSpecialItalic,
               points = gQel_SrcWinPointSize;
  char *colour = gQel_SrcWinSpecialColor;

  FontOptions(std::int16_t embold, std::int16_t pointSize, std::int16_t style, const char *specialColor) {
    gQel_SrcWinUseBold = embold ? 1 : 0;
    if (pointSize > 0)
      gQel_SrcWinPointSize = pointSize;
    bool withColour = style >= 3 && style <= 6;
    // Styles 0 to 6 give bold, italic, both, colour alone, bold with colour, italic with colour,
    // and all three. Another value, such as 7, gives italic without colour.
    gQel_SrcWinSpecialBold = style == 0 || style == 2 || style == 4 || style == 6;
    gQel_SrcWinSpecialItalic = !(style == 0 || style == 3 || style == 4);
    gQel_SrcWinSpecialColor = const_cast<char *>(withColour && specialColor ? specialColor : "");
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

// Counts the text as last stored, so callers write the current line back first.
std::int16_t storedLength(_EWEditDoc *doc, std::int32_t row) {
  std::int16_t length = 0;
  Qel_EWGetLineTextPtr(doc, row, &length);
  return length;
}

// A 1-based position held within the text, as 0-based row and column.
void hold(_EWEditDoc *doc, std::int32_t line, std::int32_t col, std::int32_t *row, std::int16_t *column) {
  *row = clampLine(doc, line) - 1;
  *column = static_cast<std::int16_t>(std::clamp<std::int32_t>(col, 1, storedLength(doc, *row) + 1) - 1);
}

// The special-click flags of the double-click and callback choices.
std::int16_t specialFlags(std::int16_t dblClick, std::int16_t callbacks) {
  static const std::int16_t byClick[] = {0x49, 0x92, 0x249, 0x449, 0x649};
  static const std::int16_t byCallback[] = {0, 0, 0x800, 0x1000, 0x1800};
  // A double-click choice out of range counts as 0; a callback choice out of range adds nothing.
  // Choices 2 and 3 give 0x249 | 0x1000 | 0x2000 = 0x3249.
  std::int16_t flags = dblClick >= 0 && dblClick <= 4 ? byClick[dblClick] : byClick[0];
  if (callbacks >= 0 && callbacks <= 4)
    flags = static_cast<std::int16_t>(flags | byCallback[callbacks]);
  return static_cast<std::int16_t>(flags | 0x2000);
}

// A double click on a word or line: the text goes to the editor's screen
// window as a mouse double click with the click's modifiers.
void specialClick(std::int32_t, cQelEditWindow *window, char *text, std::int16_t length,
                  std::int16_t modifiers) {
  if (length <= 0)
    return;
  auto *editor = static_cast<cQelEditor *>(window->parentWindow);
  cQelScreenWindow *screen = editor->toScreenWindow();
  QEL_ASSERT(screen != nullptr, "ewctl", 2);
  // text comes with a length and need not end in a zero, so a terminated copy goes with the
  // message.
  char *s = Qel_CopyString(std::string(text, static_cast<std::size_t>(length)).c_str());
  screen->handleMessage(1, editor, kQelMouseDoubleClickEvent, modifiers, Any(static_cast<const char *>(s)));
}

// Returns a block from Qel_EnvAllocPtr, closing zero included; it passes to the caller.
char *heapString(const std::string &s) {
  auto *copy = static_cast<char *>(Qel_EnvAllocPtr(s.size() + 1, 0));
  std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

} // namespace

// Creates the frame, then the bars, then the edit window, because each needs what came before: the
// bars are placed by the frame's client size, and the edit window is given the bars. A height of 0
// asks for a single-line editor.
cQelEditor::cQelEditor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t visible, std::int16_t pointSize, std::int16_t embold,
                       std::int16_t tabWidth, std::int16_t mode, std::int16_t specialStyle,
                       const char *specialColor, std::int16_t dblClick, std::int16_t callbacks)
    : cQelControl(parent, x, y, width, height, visible, kQelEditorKind) {
  SetTypeID(kQelIDEditor);
  registerClass(parent->getWIN32Instance());
  bool single = height == 0;
  if (single)
    height = kSingleLineHeight;
  myHeight = height;
  // Clipping its children keeps the editor's own background from painting
  // over rows the edit window has drawn before the editor's first paint.
  HWND h =
      CreateWindow(kClassName, "editor",
                   WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | (visible ? WS_VISIBLE : 0), x,
                   y, width, height, parent->toWindowHandle(), nullptr, parent->getWIN32Instance(), nullptr);
  windowHandleSet(h);
  checkWin(h);
  saveHandle();
  RECT client{};
  GetClientRect(h, &client);
  std::int32_t cw = client.right, ch = client.bottom;
  std::int32_t barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
  std::int32_t textW = cw, textH = ch;
  // With a client area of 400 by 300 and bars 17 thick, the text gets 383 by 283 and the vertical
  // bar starts at x 383. A single-line editor gets no vertical bar, and insertText() goes by that.
  if (!single) {
    textW = cw - barW;
    textH = ch - barH;
    verticalBar = Qel_ScrollBar(this, textW, 0, barW, textH, 0, 0, 1, 1, 0);
  }
  // In a single-line editor this bar sits just below the client area, out of sight. It exists in
  // both cases, so the resize code uses it without a test.
  horizontalBar = Qel_ScrollBar(this, 0, single ? ch : textH, textW, barH, 0, 0, 1, single ? 0 : 1, 1);
  std::int16_t keptMode = mode == 1 || mode == 2 ? mode : 0;
  {
    // The block limits the changed preferences to the creation of the edit window.
    FontOptions options(embold, pointSize, specialStyle, specialColor);
    editWindow = Qel_EditWindow(this, 0, 0, textW, textH, tabWidth, keptMode, verticalBar, horizontalBar, 1,
                                pointSize, 1);
  }
  Qel_EWSetSpecialHandling(editWindow, 0, specialFlags(dblClick, callbacks), &specialClick);
  setWIN32SubclassProc();
  parent->addChild(this);
}

cQelEditor *Qel_Editor(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height) {
  return new cQelEditor(parent, x, y, width, height, 1, 12, 0, 4, 0, 1, "red");
}

void cQelEditor::handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) {
  // The bars are made before the edit window, so a report may come when there is nothing to scroll
  // yet.
  if ((message == kQelScrollEvent || message == kQelScrollDragEvent) && editWindow) {
    QEL_ASSERT(child == verticalBar || child == horizontalBar, "ewctl", 1);
    bool vertical = child == verticalBar;
    std::int32_t value = static_cast<cQelScrollBar *>(child)->value();
    std::int32_t &kept = vertical ? editWindow->vValue : editWindow->hValue;
    // A bar reports a position, but the engine scrolls by a distance. Going from 10 to 13 scrolls
    // by 3; a repeated report of 13 gives 0 and does nothing.
    std::int32_t by = value - kept;
    // Stored before scrolling, so that a report set off by the scroll itself finds no difference.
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
  case WM_SETFOCUS: focusSet(); return 0;
  case WM_RBUTTONDOWN: Qel_wReportRightMouse(this, wp, lp); return 0;
  case WM_CTLCOLORSCROLLBAR:
    if (cQelWindow *child = Qel_wWindowObject(reinterpret_cast<HWND>(lp)))
      if (auto *bar = dynamic_cast<cQelControl *>(child); bar && bar->hBrushGet()) {
        SetBkColor(reinterpret_cast<HDC>(wp), bar->colorRef());
        return reinterpret_cast<LRESULT>(bar->hBrushGet());
      }
    break;
  case WM_COMMAND:
  case WM_HSCROLL:
  case WM_VSCROLL:
    // Windows sends a control's notifications to its parent, with the control's handle in lp. They
    // go back to the child; without a handle they did not come from a control.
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

// Frees the edit window and its document by one of two paths, depending on whether the view's own
// window is already destroyed. Clearing editWindow at the end makes a second call do nothing.
void cQelEditor::destroyCleanup() {
  if (!editWindow)
    return;
  if (!editWindow->isDestroyed()) {
    Qel_EWFreeWindow(editWindow, 1);
  } else if (_EWEditDoc *doc = editWindow->document) {
    // Outside a language window the destroyed view left its document to us.
    if (doc->window == editWindow)
      Qel_EWFreeDoc(doc);
    // Cleared first, so that freeing the window cannot reach the freed document.
    editWindow->document = nullptr;
    Qel_EWEnvFreeWindow(editWindow);
  }
  editWindow = nullptr;
}

// The methods below use editWindow and its document without testing them, so this has to hold
// before they are called.
bool cQelEditor::hasDocument() const { return editWindow && editWindow->document; }

// ---- Methods -------------------------------------------------------------------------

char *cQelEditor::text() {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::string out;
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    std::int16_t length = 0;
    const char *t = Qel_EWGetLineTextPtr(doc, r, &length);
    Qel_EWNormalizeAppend(t, nullptr, length, 0, -1, doc->tabWidth, out, nullptr);
    // Every line ends with a break except an empty last one: "a" and "b" give "a\nb\n", while "a"
    // and an empty line give "a\n".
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
  // No vertical bar marks the single-line editor. Breaks are dropped, not turned into blanks:
  // "a\r\nb" becomes "ab".
  if (!verticalBar)
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](char c) { return c == '\n' || c == '\r'; }),
               kept.end());
  Qel_EWPasteText(doc, kept.c_str());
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
  // In a line of 5 characters, column 9 is held at 6, just after the last one.
  hold(doc, line, col, &row, &column);
  Qel_EWSetSelection(doc, row, column, row, column, 1);
  if (ensureVisible)
    Qel_EWEnsureCursorPosVisible(editWindow, 0, 1);
  Qel_EWCursorOn(editWindow);
}

void cQelEditor::selectionSet(std::int32_t line1, std::int32_t col1, std::int32_t line2, std::int32_t col2,
                              std::int16_t ensureVisible) {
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
  // The mark's column may come out as kEWPastEnd + 1; it is not cut to the length of its line.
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

namespace {

// The stored text and style bytes of a row (the current-line buffer must
// have been written back).
const char *rowStyles(_EWEditDoc *doc, std::int32_t row) {
  EWLine *line = doc->lines[row];
  return line ? line->styles : nullptr;
}

// Every view of the document repaints the rows [first, last].
void repaintRows(_EWEditDoc *doc, std::int32_t first, std::int32_t last) {
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *view = Qel_EWView(doc, i))
      Qel_EWWinLinesRepaint(view, first, last - first + 1);
}

// Opening and closing marks of a style, empty for Normal and mixed bytes.
const char *markOf(char style) {
  switch (static_cast<unsigned char>(style)) {
  case 1: return "^";
  case 2: return "`";
  case 3: return "~";
  case 4: return "@@";
  case 8: return "||";
  case 16: return "++";
  case 32: return "!!";
  default: return "";
  }
}

} // namespace

// 3 is a style of its own; other sums of bits, such as 5, are refused.
bool Qel_EditorStyleValid(std::int32_t style) {
  switch (style) {
  case 0:
  case 1:
  case 2:
  case 3:
  case 4:
  case 8:
  case 16:
  case 32: return true;
  default: return false;
  }
}

// The user's own "`", "^" and "~" stay as they are: a reader takes them
// as marks as it takes a typed "++", and nothing is lost on the way.
std::string Qel_EWFormattedText(const std::string &text, const std::string &styles) {
  // styles must have one byte for each character of text, line breaks included. The first loop
  // settles the style of each break, the second puts marks where the style changes.
  const std::size_t n = text.size();
  std::string kinds = styles;
  char last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != '\n') {
      last = styles[i];
      continue;
    }
    // A run goes on across a line break only into a line that starts with it.
    bool continues = last != 0 && i + 1 < n && text[i + 1] != '\n' && styles[i + 1] == last;
    // Lines "a" and "b", both in style 1, give "^a\nb^". If "b" is Normal, the run is closed
    // before the break: "^a^\nb".
    kinds[i] = continues ? last : 0;
  }
  if (kinds.find_first_not_of('\0') == std::string::npos)
    return text;
  std::string out;
  char open = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (kinds[i] != open) {
      out += markOf(open);
      out += markOf(kinds[i]);
      open = kinds[i];
    }
    out += text[i];
  }
  out += markOf(open);
  return out;
}

void cQelEditor::upperLeftPosition(std::int32_t *line, std::int32_t *col) {
  _EWEditDoc *doc = editWindow->document;
  // With two views the active one is measured, even if it is not this editor's own.
  cQelEditWindow *view = doc->activeWindow ? doc->activeWindow : editWindow;
  *line = view->topLine + 1;
  *col = view->leftColumn + 1;
}

std::int16_t cQelEditor::undoState() {
  std::int16_t state = Qel_EWUndoState(editWindow->document);
  QEL_ASSERT(state >= kEWUndoNone && state <= kEWRedoPaste, "ewctl", 3);
  return state;
}

// col2 is included, and a col2 past the text takes in the line break: from the line "hello",
// columns 2 to 4 give "ell" and columns 1 to 6 give "hello\n".
char *cQelEditor::boundedText(std::int32_t line1, std::int32_t col1, std::int32_t line2, std::int32_t col2) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  line1 = clampLine(doc, line1);
  line2 = clampLine(doc, line2);
  col1 = std::max(col1, 1);
  col2 = std::max(col2, 1);
  if (line2 < line1 || (line2 == line1 && col2 < col1)) {
    std::swap(line1, line2);
    std::swap(col1, col2);
  }
  std::string out;
  for (std::int32_t r = line1 - 1; r < line2; ++r) {
    std::int16_t length = 0;
    const char *t = Qel_EWGetLineTextPtr(doc, r, &length);
    bool first = r == line1 - 1, last = r == line2 - 1;
    std::int32_t start = first ? col1 - 1 : 0;
    std::int32_t end = last ? std::min<std::int32_t>(col2, length) : length;
    if (start < end)
      Qel_EWNormalizeAppend(t, nullptr, length, start, end - start, doc->tabWidth, out, nullptr);
    if (!last || col2 > length)
      out += '\n';
  }
  return heapString(out);
}

char *cQelEditor::formattedText() {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::string text, styles;
  for (std::int32_t r = 0; r < doc->lineCount; ++r) {
    std::int16_t length = 0;
    const char *t = Qel_EWGetLineTextPtr(doc, r, &length);
    Qel_EWNormalizeAppend(t, rowStyles(doc, r), length, 0, -1, doc->tabWidth, text, &styles);
    // A line longer than a row goes on in the next row without a break.
    EWLine *line = doc->lines[r];
    if (line && (line->flags & kEWContinued))
      continue;
    text += '\n';
    // Keeps styles as long as text, as Qel_EWFormattedText() needs.
    styles += '\0';
  }
  return heapString(Qel_EWFormattedText(text, styles));
}

char *cQelEditor::selection() {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  return Qel_EWGetNormalizedSelection(doc, 1);
}

bool cQelEditor::canCut() { return Qel_EWCanCut(editWindow->document) != 0; }
bool cQelEditor::canCopy() { return Qel_EWCanCopy(editWindow->document) != 0; }
bool cQelEditor::canPaste() { return Qel_EWCanPaste(editWindow->document) != 0; }

void cQelEditor::doCut() {
  if (canCut())
    Qel_EWDoCut(editWindow->document);
}

void cQelEditor::doCopy() {
  if (canCopy())
    Qel_EWDoCopy(editWindow->document);
}

void cQelEditor::doPaste() {
  if (canPaste())
    Qel_EWDoPaste(editWindow->document);
}

void cQelEditor::doUndo() {
  // Called for its range assertion only; the result is not used.
  undoState();
  Qel_EWDoUndo(editWindow->document);
}

void cQelEditor::resetUndoState() { Qel_EWResetUndoState(editWindow->document); }

void cQelEditor::selectAll() { Qel_EWSelectAll(editWindow->document); }

void cQelEditor::deleteSelection() {
  _EWEditDoc *doc = editWindow->document;
  if (Qel_EWHasSelection(doc))
    Qel_EWDeleteSelection(doc, 1);
}

void cQelEditor::deleteAll() {
  // The undo state is cancelled first; then everything is selected, because deleteSelection()
  // works on the selection alone.
  Qel_EWUndoCancelState(editWindow->document, 0);
  selectAll();
  deleteSelection();
}

void cQelEditor::readTextFromFile(const char *filename, std::int16_t refnum) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWDocAssignFilename(doc, filename ? filename : "", refnum);
  Qel_EWDocReadFile(doc);
}

bool cQelEditor::save(const char *filename, std::int16_t refnum) {
  _EWEditDoc *doc = editWindow->document;
  bool own = !filename || !*filename;
  // Without a name of its own the document has nowhere to go.
  if (own && !doc->fileName)
    return false;
  return Qel_EWDocSaveFile(doc, own ? nullptr : filename, refnum, 0) != 0;
}

void cQelEditor::styleSet(std::int32_t style) {
  if (Qel_EditorStyleValid(style))
    Qel_EWSetStyle(editWindow->document, static_cast<std::int16_t>(style));
}

std::int32_t cQelEditor::style() { return editWindow->document->insertStyle; }

// Returns the style shared by all selected characters. 0 stands alike for Normal, for a mixture
// and for no selection.
std::int32_t cQelEditor::selectionStyle() {
  _EWEditDoc *doc = editWindow->document;
  if (!Qel_EWHasSelection(doc))
    return 0;
  Qel_EWUpdateCurrentLine(doc);
  // -1 means that no character has been seen yet. Style bytes are compared as unsigned, so none
  // can be taken for it.
  int common = -1;
  // The mark may lie past the last row or past the end of its row, so both are bounded.
  for (std::int32_t r = doc->cursorRow; r <= doc->markRow && r < doc->lineCount; ++r) {
    std::int16_t length = 0;
    const char *t = Qel_EWGetLineTextPtr(doc, r, &length);
    std::int32_t start = r == doc->cursorRow ? doc->cursorCol : 0;
    std::int32_t end = r == doc->markRow ? std::min<std::int32_t>(doc->markCol, length) : length;
    if (start >= end)
      continue;
    std::string plain, styles;
    Qel_EWNormalizeAppend(t, rowStyles(doc, r), length, start, end - start, doc->tabWidth, plain, &styles);
    for (char s : styles) {
      if (common == -1)
        common = static_cast<unsigned char>(s);
      else if (common != static_cast<unsigned char>(s))
        return 0;
    }
  }
  return common < 0 ? 0 : common;
}

// Here col2 is the column after the last one styled, unlike in boundedText(): in a line of 5
// characters, columns 2 to 4 style the second and third. A style that is not valid changes
// nothing.
void cQelEditor::styleApply(std::int32_t style, std::int32_t line1, std::int32_t col1, std::int32_t line2,
                            std::int32_t col2) {
  if (!Qel_EditorStyleValid(style))
    return;
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  if (line2 < line1 || (line2 == line1 && col2 < col1)) {
    std::swap(line1, line2);
    std::swap(col1, col2);
  }
  line1 = clampLine(doc, line1);
  line2 = clampLine(doc, line2);
  for (std::int32_t r = line1 - 1; r < line2; ++r) {
    EWLine *line = doc->lines[r];
    if (!line || !line->text)
      continue;
    bool first = r == line1 - 1, last = r == line2 - 1;
    std::int32_t length = line->length;
    std::int32_t start = first ? std::max(col1 - 1, 0) : 0;
    std::int32_t end = last ? std::min(col2 - 1, length) : length;
    // Lines between the first and the last count as whole. In a line of 5 characters, columns 1 to
    // 6 cover it and columns 1 to 5 do not.
    bool whole = (!first || col1 <= 1) && (!last || col2 >= length + 1);
    // Normal over a whole line drops its style bytes instead of storing zeros, and a line without
    // any needs no change.
    if (style == 0 && (!line->styles || whole)) {
      if (line->styles)
        Qel_EWSetLineText(doc, line, line->text, nullptr, line->length);
      continue;
    }
    if (start >= end)
      continue;
    std::string bytes = line->styles ? std::string(line->styles, static_cast<std::size_t>(length))
                                     : std::string(static_cast<std::size_t>(length), '\0');
    std::fill(bytes.begin() + start, bytes.begin() + end, static_cast<char>(style));
    Qel_EWSetLineText(doc, line, line->text, bytes.data(), line->length);
  }
  // The stored lines changed behind the current-line buffer; without this reload the next
  // write-back could put the old styles back.
  Qel_EWCopyInCurrentLine(doc);
  repaintRows(doc, line1 - 1, line2 - 1);
}

// On success out holds a range whose end column is just past the match: 0-based row 4, column 2
// and length 3 give 5, 3, 5, 6. On failure out is left alone.
bool cQelEditor::find(const char *str, bool caseSensitive, bool fullWordOnly, bool wrap, bool backwards,
                      std::int32_t out[4]) {
  _EWEditDoc *doc = editWindow->document;
  Qel_EWUpdateCurrentLine(doc);
  std::int16_t flags =
      static_cast<std::int16_t>((caseSensitive ? kEWFindCase : 0) | (fullWordOnly ? kEWFindWholeWord : 0) |
                                (wrap ? kEWFindWrap : 0) | (backwards ? kEWFindBackwards : 0));
  std::int32_t row = 0;
  std::int16_t col = 0, length = 0;
  cQelEditWindow *view = doc->activeWindow ? doc->activeWindow : editWindow;
  if (!Qel_EWFindNext(view, flags, str, &row, &col, &length))
    return false;
  out[0] = out[2] = row + 1;
  out[1] = col + 1;
  out[3] = col + length + 1;
  return true;
}

void cQelEditor::setUpperLeftPosition(std::int32_t line, std::int32_t col) {
  _EWEditDoc *doc = editWindow->document;
  cQelEditWindow *view = doc->activeWindow ? doc->activeWindow : editWindow;
  line = std::max(std::min(line, doc->lineCount), 1);
  // Keeps the right edge of the view within kEWPastEnd. If the view is wider than that, the limit
  // falls to 0 or less and column 1 is used.
  col = std::min(col, kEWPastEnd + 1 - view->cols);
  if (col <= 0)
    col = 1;
  Qel_EWAdjustVerticalScrollBar(view, line - 1);
  Qel_EWAdjustHorizontalScrollBar(view, col - 1);
  cQelEditWindow *other = view == doc->window ? doc->secondWindow : doc->window;
  if (other)
    Qel_EWSetVerticalScrollBarValues(other);
}

std::int32_t cQelEditor::visibleLines() {
  _EWEditDoc *doc = editWindow->document;
  cQelEditWindow *view = doc->activeWindow ? doc->activeWindow : editWindow;
  // rows includes a row that is only partly shown, so it is taken off; visibleCols() does the same
  // for columns.
  return view->rows - view->partialRow;
}

std::int32_t cQelEditor::visibleCols() {
  _EWEditDoc *doc = editWindow->document;
  cQelEditWindow *view = doc->activeWindow ? doc->activeWindow : editWindow;
  return view->cols - view->partialCol;
}

char *cQelEditor::filename() {
  const char *name = Qel_EWDocGetFilename(editWindow->document, nullptr);
  return heapString(name ? name : "");
}

bool cQelEditor::isDirty() { return Qel_EWDocIsDirty(editWindow->document) != 0; }

void cQelEditor::dirtySet(bool dirty) { Qel_EWSetDirtyState(editWindow->document, dirty ? 1 : 0); }

std::int16_t cQelEditor::editorMode() {
  std::int16_t mode = editWindow->document->mode;
  QEL_ASSERT(mode >= kEWReadWrite && mode <= kEWViewOnly, "ewctl", 4);
  return mode;
}

void cQelEditor::refresh() {
  _EWEditDoc *doc = editWindow->document;
  // Both views show the same document, so both are repainted.
  for (int i = 0; i < 2; ++i)
    if (cQelEditWindow *view = Qel_EWView(doc, i))
      Qel_EWWinRepaintAll(view);
}
