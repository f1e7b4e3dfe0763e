// cQelTextEdit: creation, the height that fits the font, the vertical bar
// that shows only when the text needs it, line-end conversion, the
// clipboard operations and the notifications of the "EDIT" window.
#include "winenv/wtexted.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "win32/winedit.h"
#include "winenv/wscreenw.h"
#include "winenv/wutils.h"

#include <cstring>
#include <string>

namespace {

// Shows or hides the window's own vertical bar (its WS_VSCROLL room).
void showVerticalBar(HWND h, bool show) {
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  LONG_PTR now = show ? style | WS_VSCROLL : style & ~LONG_PTR(WS_VSCROLL);
  // Callers ask for the bar's state after each change of text, so an unchanged style returns here
  // and saves a frame redraw.
  if (now == style)
    return;
  SetWindowLongPtr(h, GWL_STYLE, now);
  // Windows caches the frame, so a new WS_VSCROLL bit takes effect only after SWP_FRAMECHANGED;
  // the other flags keep position, size, order and activation.
  SetWindowPos(h, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

std::int32_t fontHeight(HWND h, HFONT font) {
  HDC dc = GetDC(h);
  // With a null font the DC's default font is measured. The metrics start as zeros, so a failed
  // query yields a height of 0.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight;
}

std::string windowText(HWND h) {
  int n = GetWindowTextLength(h);
  // GetWindowText also writes a terminator, so the buffer has one character more than the text;
  // the resize below cuts it off again.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

} // namespace

void Qel_wReportRightMouse(cQelControl *control, WPARAM keys, LPARAM where) {
  cQelScreenWindow *screen = control->toScreenWindow();
  cQelWindow *parent = control->myParent;
  // Controls outside a language window, or without a parent, report nothing.
  if (!screen || screen->myKind != kQelLanguageWindowKind || !parent)
    return;
  // The button counts as down while the parent hears of it.
  screen->myButtonsDown |= 2;
  parent->handleChildNotify(control, kQelRightMouseEvent, static_cast<std::int32_t>(keys),
                            reinterpret_cast<void *>(where));
  // Clears only the right button's bit: with the left button also down, 3 goes back to 1.
  screen->myButtonsDown &= ~2;
}

cQelTextEdit::cQelTextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, const char *text, std::int32_t singleLine,
                           std::int32_t visible, std::int32_t readOnly)
    : cQelControl(parent, x, y, width, height, visible, kQelTextEditKind) {
  SetTypeID(kQelIDTextEdit);
  QEL_ASSERT(myParent && myParent->toWindowHandle(), "wtexted", 60);
  mySingleLine = singleLine != 0;
  // WS_VISIBLE is left out, so the window stays hidden until finishCreation has run and ShowWindow
  // is called.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (mySingleLine) {
    style |= ES_AUTOHSCROLL;
  } else {
    style |= WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    // ES_AUTOHSCROLL makes a multi-line field scroll sideways instead of wrapping, so long lines
    // wrap only when one of these two globals is set.
    if (!gQel_WrapMultiLineTextEdits && !gQel_Pellorwyn)
      style |= ES_AUTOHSCROLL;
  }
  if (readOnly)
    style |= ES_READONLY;
  HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "EDIT", "", style, x, y, width == -1 ? 60 : width,
                          height == -1 ? 24 : height, myParent->toWindowHandle(), nullptr,
                          myParent->getWIN32Instance(), nullptr);
  finishCreation(h);
  if (visible)
    ShowWindow(h, SW_SHOW);
  myHasBorder = GetSystemMetrics(SM_CXBORDER);
  claimFocusChild();
  // Goes through textSet rather than the creation call, so that the line ends are converted and a
  // null text counts as empty.
  textSet(text);
  if (readOnly) {
    if (HBRUSH old = hBrushGet())
      DeleteObject(old);
    // The button-face colour marks a field that can't be edited; readOnlySet swaps the brush in
    // the same way later.
    hBrushSet(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  }
}

cQelTextEdit *Qel_TextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, const char *text, std::int32_t singleLine,
                           std::int32_t visible, std::int32_t readOnly) {
  return new cQelTextEdit(parent, x, y, width, height, text, singleLine, visible, readOnly);
}

// A text field has no label; its contents are reached through text(). The caller gets a fresh copy
// of the empty string.
char *cQelTextEdit::label() { return Qel_CopyString(""); }

std::int32_t cQelTextEdit::readOnly() {
  HWND h = toWindowHandle();
  // The result is the raw style bit, 0x800 when set and not 1, so compare it with zero.
  return h ? static_cast<std::int32_t>(GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY) : 0;
}

std::int32_t cQelTextEdit::controlFontSet(const char *family, double size, std::int32_t style) {
  HWND h = toWindowHandle();
  // The height is read before the base class changes the font, so the choice below rests on the
  // field's earlier size.
  std::int32_t h0 = wHeight();
  std::int32_t result = cQelControl::controlFontSet(family, size, style);
  std::int32_t line = fontHeight(h, fontHandleGet());
  // Eight pixels are kept for border and margins. With a 16-pixel line, wanted is 24: a
  // single-line field of 30 shrinks to 24, while a multi-line one of 100 keeps its height and
  // shows (100 - 8) / 16 = 5 lines.
  std::int32_t wanted = line + 8;
  if (h0 < wanted || (mySingleLine && h0 != wanted)) {
    SetWindowPos(h, nullptr, 0, 0, wWidth(), wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    myVisibleLines = 1;
  } else {
    myVisibleLines = line > 0 ? (h0 - 8) / line : 0;
  }
  // A multi-line field that kept its height has room for one line at least, so this fails only
  // when the font height came back as 0.
  QEL_ASSERT(myVisibleLines >= 1, "wtexted", 250);
  showHideSB();
  return result;
}

void cQelTextEdit::showHideSB() {
  HWND h = toWindowHandle();
  // Until controlFontSet has worked out myVisibleLines there is nothing to compare the line count
  // with, so the bar is left alone.
  if (mySingleLine || myVisibleLines <= 0 || !h)
    return;
  if (!myScrollBarEnabled) {
    showVerticalBar(h, false);
    return;
  }
  auto lines = static_cast<std::int32_t>(SendMessage(h, EM_GETLINECOUNT, 0, 0));
  auto first = static_cast<std::int32_t>(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  // When the whole text fits, it is scrolled back to the top before the bar goes; otherwise the
  // upper lines would be out of sight with no bar to reach them. With first at 2, the text moves
  // by -2.
  if (myVisibleLines >= lines && first != 0)
    SendMessage(h, EM_LINESCROLL, 0, -first);
  showVerticalBar(h, myVisibleLines < lines);
}

std::string cQelTextEdit::expandCR(const char *text) {
  std::string out;
  if (!text)
    return out;
  // A single-line field gets its text unchanged, line-end characters included.
  if (mySingleLine)
    return text;
  for (const char *p = text; *p; ++p) {
    if (*p != '\r' && *p != '\n') {
      out += *p;
      continue;
    }
    // A pair of different line-end characters is one line end.
    if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p)
      ++p;
    // An "EDIT" window breaks lines only at "\r\n", so each line end is written that way.
    // "a\r\n\nb" holds a pair and a lone "\n" and becomes "a\r\n\r\nb"; "\n\n" stays two line ends
    // because its characters are equal.
    out += "\r\n";
  }
  return out;
}

void cQelTextEdit::contractCR(char *text) {
  if (!text)
    return;
  // Works in place: the result is never longer than the input, so out can't overtake p. Both
  // "\r\n" and a lone "\r" become "\n", so text set as "a\rb" is read back as "a\nb".
  char *out = text;
  for (const char *p = text; *p; ++p) {
    if (*p == '\r') {
      *out++ = '\n';
      if (p[1] == '\n')
        ++p;
      continue;
    }
    *out++ = *p;
  }
  *out = '\0';
}

void cQelTextEdit::textSet(const char *text) {
  HWND h = toWindowHandle();
  std::string t = expandCR(text ? text : "");
  SetWindowText(h, t.c_str());
  // Called directly because a multi-line "EDIT" window sends no EN_CHANGE for text set through
  // SetWindowText.
  showHideSB();
}

char *cQelTextEdit::text() {
  std::string t = windowText(toWindowHandle());
  char *s = Qel_NCopyString(t.c_str(), static_cast<std::int32_t>(t.size()));
  contractCR(s);
  return s;
}

// Positions count the characters of the window's own text, where a line end takes two. For "a\nb",
// held as "a\r\nb", the b is at 3 here but at 2 in the string text() returns. Either pointer may
// be null.
void cQelTextEdit::selectionPos(std::int32_t *start, std::int32_t *end) {
  DWORD a = 0, b = 0;
  SendMessage(toWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  if (start)
    *start = static_cast<std::int32_t>(a);
  if (end)
    *end = static_cast<std::int32_t>(b);
}

void cQelTextEdit::selectionPosSet(std::int32_t start, std::int32_t end) {
  SendMessage(toWindowHandle(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void cQelTextEdit::selectAll() { selectionPosSet(0, -1); }

char *cQelTextEdit::selectedText() {
  std::int32_t a = 0, b = 0;
  selectionPos(&a, &b);
  std::string t = windowText(toWindowHandle());
  // The slice is cut from the unconverted window text, since that is what the positions count;
  // line ends are contracted only afterwards. Both positions are clamped, so start <= end <= size
  // holds.
  std::size_t end = std::min(t.size(), static_cast<std::size_t>(b));
  std::size_t start = std::min(end, static_cast<std::size_t>(a));
  char *s = Qel_NCopyString(t.c_str() + start, static_cast<std::int32_t>(end - start));
  contractCR(s);
  return s;
}

void cQelTextEdit::insertText(const char *text) {
  if (!text)
    return;
  std::int32_t a = 0;
  selectionPos(&a, nullptr);
  // Collapses the selection to its start, so the new text goes in front of the selected text
  // instead of replacing it. That is the difference from replaceText.
  selectionPosSet(a, a);
  std::string t = expandCR(text);
  SendMessage(toWindowHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(t.c_str()));
}

void cQelTextEdit::replaceText(const char *text) {
  if (!text)
    return;
  std::string t = expandCR(text);
  SendMessage(toWindowHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(t.c_str()));
}

void cQelTextEdit::clearText() {
  // Removes the selection only, not the whole contents; TRUE lets the user undo it.
  SendMessage(toWindowHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
}

void cQelTextEdit::cutText() {
  // In password mode cutText, copyText and pasteText do nothing.
  if (!myPasswordMode)
    SendMessage(toWindowHandle(), WM_CUT, 0, 0);
}

void cQelTextEdit::copyText() {
  if (!myPasswordMode)
    SendMessage(toWindowHandle(), WM_COPY, 0, 0);
}

void cQelTextEdit::pasteText() {
  if (!myPasswordMode)
    SendMessage(toWindowHandle(), WM_PASTE, 0, 0);
}

void cQelTextEdit::sizeSet(std::int32_t width, std::int32_t height) {
  HWND h = toWindowHandle();
  std::int32_t a = 0, b = 0;
  // Setting the text again drops the selection, so it is saved here and put back at the end.
  selectionPos(&a, &b);
  InvalidateRect(h, nullptr, TRUE);
  cQelWindow::sizeSet(width, height);
  // Setting the text again reflows the lines and decides the bar; no
  // one is told of a change that is none.
  std::int32_t report = myReportValueChanged;
  myReportValueChanged = 0;
  textSet(text());
  myReportValueChanged = report;
  selectionPosSet(a, b);
}

void cQelTextEdit::readOnlySet(std::int32_t flag) {
  // Both sides are reduced to true or false, because readOnly() answers 0x800 and a caller may
  // well pass 1.
  if ((flag != 0) == (readOnly() != 0))
    return;
  if (HBRUSH old = hBrushGet())
    DeleteObject(old);
  hBrushSet(CreateSolidBrush(GetSysColor(flag ? COLOR_BTNFACE : COLOR_WINDOW)));
  SendMessage(toWindowHandle(), EM_SETREADONLY, flag != 0, 0);
  // EM_SETREADONLY does not repaint the whole field, so the new background needs this.
  InvalidateRect(toWindowHandle(), nullptr, TRUE);
}

void cQelTextEdit::passwordModeSet(std::int32_t mode) {
  if (mode == myPasswordMode)
    return;
  myPasswordMode = mode;
  // A character of 0 turns the masking off and shows the text again.
  SendMessage(toWindowHandle(), EM_SETPASSWORDCHAR, mode ? '*' : 0, 0);
}

void cQelTextEdit::navigateOnReturnSet(std::int32_t flag) {
  if (!flag) {
    myNavigateOnReturn = 0;
    return;
  }
  // In a multi-line field Return starts a new line (ES_WANTRETURN), so the request is ignored
  // there.
  if (!(GetWindowLongPtr(toWindowHandle(), GWL_STYLE) & ES_MULTILINE))
    myNavigateOnReturn = 1;
}

void cQelTextEdit::enableScrollBar(std::int32_t flag) {
  myScrollBarEnabled = flag != 0;
  showHideSB();
}

void cQelTextEdit::setMaxLength(std::int32_t n) {
  // A negative n is treated as 0, which EM_LIMITTEXT takes as the largest size the control allows.
  // The limit applies to what the user enters, not to text already there.
  SendMessage(toWindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(n < 0 ? 0 : n), 0);
}

void cQelTextEdit::saveValue() {
  mySavedText = text();
  cQelControl::saveValue();
}

void cQelTextEdit::restoreValue() {
  // A saveValue must have come first; unlike cQelStaticText, the field does not test myStateSaved.
  QEL_ASSERT(mySavedText, "wtexted", 520);
  textSet(mySavedText);
  cQelControl::restoreValue();
}

LRESULT cQelTextEdit::handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case EN_SETFOCUS:
  case EN_KILLFOCUS:
    if (myParent)
      myParent->handleChildNotify(this, kQelFocusEvent, msg == EN_SETFOCUS, nullptr);
    break;
  case EN_CHANGE:
    if (myReportValueChanged && myParent)
      myParent->handleChildNotify(this, kQelValueChangedEvent, 0, nullptr);
    // Runs even when reporting is off, because typing can change the line count whether or not the
    // parent hears of it.
    showHideSB();
    break;
  case EN_MAXTEXT: Qel_wBeep(1); break;
  case WM_RBUTTONDOWN: Qel_wReportRightMouse(this, wParam, lParam); break;
  }
  return 1;
}
