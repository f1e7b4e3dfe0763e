// The edit window QELEDITWIN: creation, fonts, the window procedure and
// the platform functions the engine calls for it.
#include "editor/ewwin.h"

#include "corelang/builtins.h"
#include "corelang/dbcs.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/langchk.h"
#include "corelang/langcpp.h"
#include "corelang/langmain.h"
#include "corelang/libload.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "editor/ewedit.h"
#include "editor/ewenv.h"
#include "editor/ewfuncs.h"
#include "editor/ewselect.h"
#include "graphics/port.h"
#include "wdev/wdevice.h"
#include "wdev/wscreen.h"
#include "win32/winedit.h"
#include "winenv/wprompt.h"
#include "winenv/wscreenw.h"
#include "winenv/wscroll.h"
#include "winenv/wutils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Connects the edit engine to Windows. Messages enter at editProc, which finds the window object
// and turns keys into characters or engine commands and mouse messages into selection calls; in
// the other direction the engine draws, scrolls, moves the caret and sets the scroll bars through
// the one Win32Platform object. create builds a window in a fixed order: platform, handle, fonts,
// document, geometry. Both directions share the state in cQelWin32EditWindow, chiefly the caret,
// the mouse state and the fonts. Once windowGone is set, handleOf gives null and messages go to
// the default procedure.
constexpr const char *kClassName = "QELEDITWIN";
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollPeriod = 100;

// Made at the first edit window and kept.
HFONT gDefaultFixedFont = nullptr;

// Null for a handle that has no object yet, as during CreateWindowEx, or whose object is of
// another kind; editProc then leaves the message to the default procedure.
cQelWin32EditWindow *editOf(HWND h) {
  cQelWindow *w = Qel_wWindowObject(h);
  return w && w->myContainerCode == kQelContainerControl && w->myKind == kQelEditWindowKind
             ? dynamic_cast<cQelWin32EditWindow *>(w)
             : nullptr;
}

// The window's own, or null for the engine's windows without one.
cQelWin32EditWindow *win32Of(cQelEditWindow *w) { return dynamic_cast<cQelWin32EditWindow *>(w); }

// Takes null as well, so platform functions can pass the result of win32Of straight in and test
// just the handle.
HWND handleOf(cQelWin32EditWindow *w) { return w && !w->windowGone ? w->toWindowHandle() : nullptr; }

bool hasFocus(cQelWin32EditWindow *w) {
  HWND h = handleOf(w);
  return h && GetFocus() == h;
}

cQelScreenWindow *screenOf(cQelWin32EditWindow *w) {
  return w->myParent ? w->myParent->toScreenWindow() : nullptr;
}

bool inLanguageWindow(cQelWin32EditWindow *w) {
  cQelScreenWindow *s = screenOf(w);
  return s && s->myKind == kQelLanguageWindowKind;
}

// cursorShown is the document's side of the matter; caretShown in the window records whether the
// system caret is displayed now.
bool cursorOn(cQelWin32EditWindow *w) { return w->document && w->document->cursorShown; }

// ---- Fonts ---------------------------------------------------------------------------

HFONT defaultFixedFont() {
  // One font is shared by all windows that need it, so freeFont and makeFonts compare against it
  // before deleting.
  if (gDefaultFixedFont)
    return gDefaultFixedFont;
  gDefaultFixedFont =
      gQel_KanjiMode ? cQelControl::getDefaultFont(0.0) : static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  if (!gDefaultFixedFont)
    Qel_Fatal("Couldn't load fixed pitch font");
  return gDefaultFixedFont;
}

double pixelsPerPoint() {
  if (cQelScreen *screen = Qel_CurrentScreen())
    if (screen->myFontFactor > 0)
      return screen->myFontFactor;
  HDC dc = GetDC(nullptr);
  // Without a screen factor it is worked out from the display: 96 dots per inch times 0.01384
  // gives about 1.33 pixels per point.
  double factor = GetDeviceCaps(dc, LOGPIXELSY) * 0.01384;
  ReleaseDC(nullptr, dc);
  return factor;
}

HFONT tryFont(const char *family, double points, std::int32_t style) {
  std::int32_t status = cFailure;
  HFONT f = cQelWenvDevice::GetFont(family, points, pixelsPerPoint(), style, &status);
  return status == cSuccess ? f : nullptr;
}

// The first of the styles the family has at the size.
HFONT firstFont(const char *family, double points, std::initializer_list<std::int32_t> styles) {
  for (std::int32_t style : styles)
    if (HFONT f = tryFont(family, points, style))
      return f;
  return nullptr;
}

void metricsOf(HWND h, HFONT font, std::int32_t *height, std::int32_t *width, std::int32_t *ascent) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  *height = tm.tmHeight;
  *width = tm.tmAveCharWidth;
  *ascent = tm.tmAscent;
}

void makeFonts(cQelWin32EditWindow *w, std::int16_t pointSize) {
  if (w->specialColorName) {
    double r, g, b;
    // A part of 0.5 becomes 127. When the name isn't found, hasSpecialColor stays as it was and
    // the style has to mark special text.
    if (cQelPort::LookupColor(w->specialColorName, &r, &g, &b)) {
      w->specialColorSet(
          RGB(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255)));
      w->hasSpecialColor = 1;
    }
  }
  std::int32_t bold = w->useBold ? 1 : 0;
  const char *family = "Courier New";
  HFONT normal = nullptr;
  // In Kanji mode no family is tried, so normal stays null and the default font serves for each
  // style.
  if (!gQel_KanjiMode) {
    normal = tryFont(family, pointSize, bold);
    if (!normal) {
      family = "Courier";
      normal = tryFont(family, pointSize, bold);
    }
  }
  HWND h = w->toWindowHandle();
  if (!normal) {
    HFONT d = defaultFixedFont();
    w->normalFont = w->specialFont = w->superFont = w->fatFont = w->boldFont = w->boldItalicFont = d;
  } else {
    w->normalFont = normal;
    // superFont is 3 points smaller and fatFont 2 points larger; where the family lacks that size,
    // both fall back to the normal size.
    w->superFont = firstFont(family, pointSize - 3, {bold});
    if (!w->superFont)
      w->superFont = tryFont(family, pointSize, bold);
    w->fatFont = firstFont(family, pointSize + 2, {bold});
    if (!w->fatFont)
      w->fatFont = tryFont(family, pointSize, bold);
    w->boldFont = firstFont(family, pointSize, {1, 0});
    w->boldItalicFont = firstFont(family, pointSize, {3, 2, 1, 0});
    std::int32_t special = ((w->useBold || w->specialBold) ? 1 : 0) | (w->specialItalic ? 2 : 0);
    // Without a colour the special text must differ in style.
    if (!w->hasSpecialColor && special == bold)
      special = 2;
    // With every preference off and no colour, special and bold are both 0, so special becomes 2
    // and the text is italic; if that font is missing, the plain style is used after all.
    w->specialFont = firstFont(family, pointSize, {special, bold});
  }
  std::int32_t height, width, ascent;
  metricsOf(h, w->normalFont, &height, &width, &ascent);
  w->fontLineHeight = static_cast<std::int16_t>(height);
  w->fontCharWidth = static_cast<std::int16_t>(width);
  w->fontAscent = static_cast<std::int16_t>(ascent);
  metricsOf(h, w->superFont, &w->superHeight, &w->superWidth, &w->superAscent);
  metricsOf(h, w->fatFont, &w->fatHeight, &w->fatWidth, &w->fatAscent);
  if (w->specialFont != w->normalFont) {
    std::int32_t sh, sw, sa;
    metricsOf(h, w->specialFont, &sh, &sw, &sa);
    if (sw != w->fontCharWidth) {
      // Columns must line up: a special font of another width is dropped.
      if (w->specialFont != gDefaultFixedFont)
        cQelWenvDevice::DeleteFont(w->specialFont);
      w->specialFont = tryFont(family, pointSize, bold);
      if (!w->specialFont)
        w->specialFont = w->normalFont;
    } else if (sh > w->fontLineHeight) {
      // A taller special font raises the height of all rows, so its text isn't cut off: 17 against
      // 16 gives rows of 17.
      w->fontLineHeight = static_cast<std::int16_t>(sh);
    }
  }
}

char *heapCopy(const char *text) {
  std::size_t n = std::strlen(text) + 1;
  auto *copy = static_cast<char *>(Qel_EnvAllocPtr(static_cast<std::int32_t>(n), 0));
  std::memcpy(copy, text, n);
  return copy;
}

// The default font outlives the window and is left alone. Clearing the field makes a second call
// do nothing.
void freeFont(HFONT &f) {
  if (f && f != gDefaultFixedFont)
    cQelWenvDevice::DeleteFont(f);
  f = nullptr;
}

// ---- Caret ---------------------------------------------------------------------------

// Hides a shown caret for the duration of a paint or scroll; answers
// whether it must be shown again.
bool hideCaretFor(cQelWin32EditWindow *w) {
  // HideCaret counts its calls, so each hide needs one ShowCaret. The answer is false when nothing
  // was hidden, and showCaretAgain then mustn't show; caretShown keeps its value meanwhile.
  if (!cursorOn(w) || !w->caretShown || !hasFocus(w))
    return false;
  HideCaret(w->toWindowHandle());
  return true;
}

void showCaretAgain(cQelWin32EditWindow *w, bool hidden) {
  if (hidden)
    ShowCaret(w->toWindowHandle());
}

// ---- Painting ------------------------------------------------------------------------

enum : char {
  kSpecial = 1,
  kUline = 2,
  kSpecialUline = 3,
  kSuper = 4,
  kFat = 8,
  kBold = 16,
  kBoldItalic = 32
};

// The first match wins: style 5, special and super, gives superFont. In a language window, text
// that is exactly special and underlined keeps the normal font, since run marks it by its line
// and, if there is one, its colour.
HFONT runFont(cQelWin32EditWindow *w, char style, bool language) {
  if (style & kSuper)
    return w->superFont;
  if (style & kFat)
    return w->fatFont;
  if (style & kBold)
    return w->boldFont;
  if (style & kBoldItalic)
    return w->boldItalicFont;
  if (language && style == kSpecialUline)
    return w->normalFont;
  return (style & kSpecial) ? w->specialFont : w->normalFont;
}

void fillRect(HDC dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              COLORREF color) {
  RECT r{x, y, x + width, y + height};
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Draws one row on a fixed grid: column i lies at x + i * charWidth whatever the font. It borrows
// the device context from paintText and holds what is the same for each run of the row.
struct RowPainter {
  cQelWin32EditWindow *w;
  HDC dc;
  std::int32_t y, height;
  std::int16_t ascent;
  bool language;
  COLORREF back, text;

  // Draws text[from, to) starting at pixel x; inverted inside the selection.
  void segment(const std::string &chars, const char *styles, std::int32_t from, std::int32_t to,
               std::int32_t x, bool inverted) {
    std::int32_t cw = w->charWidth;
    while (from < to) {
      char style = styles ? styles[from] : 0;
      std::int32_t end = from + 1;
      while (end < to && (styles ? styles[end] : 0) == style)
        ++end;
      // x belongs to column 0 of the row, not to from: with cw = 8 and from = 5 the run starts at
      // x + 40.
      run(chars.data() + from, end - from, style, x + from * cw, inverted);
      from = end;
    }
  }

  void run(const char *chars, std::int32_t n, char style, std::int32_t x, bool inverted) {
    std::int32_t cw = w->charWidth;
    bool special = (style & kSpecial) && w->hasSpecialColor;
    // In a language window just the exact pair special and underlined is coloured; elsewhere a
    // special run is, unless it is also super, fat, bold or bold italic.
    bool specialColour = special && (language ? style == kSpecialUline : true) &&
                         !(style & (kSuper | kFat | kBold | kBoldItalic));
    COLORREF colour = inverted ? back : text;
    if (specialColour) {
      // Inside the selection the special colour fills the background, over the inverted bar, and
      // the text takes the window colour.
      if (inverted)
        fillRect(dc, x, y, n * cw, height, w->specialColor());
      else
        colour = w->specialColor();
    }
    SetTextColor(dc, colour);
    HGDIOBJ old = SelectObject(dc, runFont(w, style, language));
    if (style & kSuper) {
      // Characters go out singly, because the smaller font's own advance would leave the grid.
      // Each is set against the right edge of its cell: a width of 6 in a cell of 8 starts 2
      // pixels in.
      for (std::int32_t i = 0; i < n; ++i)
        TextOut(dc, x + i * cw + cw - w->superWidth, y + (w->superAscent - ascent), chars + i, 1);
    } else if (style & kFat) {
      // Here the baselines coincide: with ascent 12 and fatAscent 14 the text starts 2 pixels
      // above y. A glyph wider than its cell reaches over the left edge.
      for (std::int32_t i = 0; i < n; ++i)
        TextOut(dc, x + i * cw + cw - w->fatWidth, y + (ascent - w->fatAscent), chars + i, 1);
    } else {
      TextOut(dc, x, y, chars, n);
    }
    SelectObject(dc, old);
    if (style & kUline) {
      // The line lies halfway down the part below the baseline: ascent 12 and line height 16 put
      // it at y + 14.
      std::int32_t uy = y + ascent + (w->lineHeight - ascent) / 2;
      if (language && special)
        fillRect(dc, x, uy, n * cw, 1, inverted ? back : w->specialColor());
      else
        fillRect(dc, x, uy, n * cw, 1, colour);
    }
  }
};

} // namespace

// ---- The platform functions ---------------------------------------------------------

namespace {

// The engine's calls may name a window that isn't a cQelWin32EditWindow; win32Of then gives null,
// and the function either passes the call to the base class or has no effect.
class Win32Platform : public EWEnvPlatform {
public:
  void getWindowSize(cQelEditWindow *window, std::int32_t *width, std::int32_t *height, std::int16_t *top,
                     std::int16_t *bottom, std::int16_t *left, std::int16_t *right) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w)
      return EWEnvPlatform::getWindowSize(window, width, height, top, bottom, left, right);
    RECT r{};
    if (HWND h = handleOf(w))
      GetClientRect(h, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    *top = 0;
    *bottom = 0;
    *left = 4;
    *right = 0;
  }

  void getFontMetrics(cQelEditWindow *window, std::int16_t *lineHeight, std::int16_t *charWidth,
                      std::int16_t *ascent) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w)
      return EWEnvPlatform::getFontMetrics(window, lineHeight, charWidth, ascent);
    *lineHeight = w->fontLineHeight;
    *charWidth = w->fontCharWidth;
    *ascent = w->fontAscent;
  }

  void paintText(cQelEditWindow *window, std::int32_t x, std::int32_t y, const char *text, const char *styles,
                 std::int16_t length, std::int32_t width, std::int32_t height, std::int32_t invertOffset,
                 std::int32_t invertWidth, std::int16_t ascent) override {
    cQelWin32EditWindow *w = win32Of(window);
    HWND h = handleOf(w);
    if (!h)
      return;
    // The caret is drawn by inverting pixels, so painting under a shown one would leave traces.
    bool hidden = hideCaretFor(w);
    std::string chars(text, static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    // A stored tab fills one column per character, so a blank for each keeps the columns in place.
    std::replace(chars.begin(), chars.end(), '\t', ' ');
    HDC dc = GetDC(h);
    RowPainter p{w,
                 dc,
                 y,
                 height,
                 ascent,
                 inLanguageWindow(w),
                 GetSysColor(COLOR_WINDOW),
                 GetSysColor(COLOR_WINDOWTEXT)};
    // At the left margin the cleared strip is a pixel wider on both sides: x = 4 and width 100
    // clear from 3 up to, but not including, 105.
    bool atMargin = x == w->leftMargin && w->leftMargin > 0;
    fillRect(dc, atMargin ? x - 1 : x, y, atMargin ? width + 2 : width, height, p.back);
    if (invertWidth > 0)
      fillRect(dc, x + invertOffset, y, invertWidth, height, p.text);
    // The backgrounds are already filled, so the text must not paint its own.
    SetBkMode(dc, TRANSPARENT);
    std::int32_t cw = std::max<std::int16_t>(w->charWidth, 1);
    std::int32_t n = static_cast<std::int32_t>(chars.size());
    // Pixels become columns, the end rounded up: cw = 8, offset 16 and width 20 give columns 2 up
    // to 5. Without a selection both ends are n, so the first segment draws it all. The clamp is
    // for a selection that reaches past the text.
    std::int32_t invFrom = std::clamp<std::int32_t>(invertWidth > 0 ? invertOffset / cw : n, 0, n);
    std::int32_t invTo = std::clamp<std::int32_t>(
        invertWidth > 0 ? (invertOffset + invertWidth + cw - 1) / cw : n, invFrom, n);
    p.segment(chars, styles, 0, invFrom, x, false);
    p.segment(chars, styles, invFrom, invTo, x, true);
    p.segment(chars, styles, invTo, n, x, false);
    ReleaseDC(h, dc);
    showCaretAgain(w, hidden);
  }

  std::int32_t scroll(cQelEditWindow *window, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height, std::int32_t dx, std::int32_t dy) override {
    cQelWin32EditWindow *w = win32Of(window);
    HWND h = handleOf(w);
    if (!h)
      return 1;
    bool hidden = hideCaretFor(w);
    RECT client{};
    GetClientRect(h, &client);
    // Clips the move to the text area, so the margins stay as they are.
    RECT area{client.left + w->leftMargin, client.top + w->topMargin, client.right - w->rightMargin,
              client.bottom - w->bottomMargin};
    RECT r{x, y, x + width, y + height};
    ScrollWindow(h, dx, dy, &r, &area);
    // paintText also clears the pixel before the left margin, which the clip leaves out of the
    // move; on a move to the left it is wiped by hand.
    if (x == w->leftMargin && w->leftMargin > 0 && dx < 0) {
      HDC dc = GetDC(h);
      fillRect(dc, x - 1, y, 1, height, GetSysColor(COLOR_WINDOW));
      ReleaseDC(h, dc);
    }
    // Has the strip that ScrollWindow invalidated painted right now, while the caret is still
    // hidden.
    UpdateWindow(h);
    showCaretAgain(w, hidden);
    return 1;
  }

  void moveCursor(cQelEditWindow *window, std::int32_t x, std::int32_t y) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w || !cursorOn(w) || (x == w->caretX && y == w->caretY))
      return;
    // The system caret belongs to the focus window, so without the focus the place is just noted;
    // focusGained sets it.
    if (hasFocus(w))
      SetCaretPos(x, y);
    w->caretX = x;
    w->caretY = y;
  }

  void drawCursor(cQelEditWindow *window, std::int16_t state) override {
    cQelWin32EditWindow *w = win32Of(window);
    // ShowCaret and HideCaret count, so a repeated request has to be dropped, or a later opposite
    // call wouldn't balance it.
    if (!w || state == w->caretShown || !hasFocus(w))
      return;
    if (state)
      ShowCaret(w->toWindowHandle());
    else
      HideCaret(w->toWindowHandle());
    w->caretShown = state;
  }

  void move(cQelEditWindow *window, std::int32_t x, std::int32_t y) override {
    if (cQelWin32EditWindow *w = win32Of(window); handleOf(w))
      w->move(x, y);
  }

  void setSize(cQelEditWindow *window, std::int32_t width, std::int32_t height) override {
    if (cQelWin32EditWindow *w = win32Of(window)) {
      w->clientWidth = width;
      w->clientHeight = height;
    }
  }

  // A click in a bar's trough moves the view by this much.
  void setPageIncrement(cQelEditWindow *window, char which, std::int32_t amount) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w)
      return EWEnvPlatform::setPageIncrement(window, which, amount);
    if (cQelScrollBar *bar = which == 'V' ? w->verticalBar : w->horizontalBar)
      bar->pageIncrementSet(std::max(amount, 1));
  }

  // The vertical range starts at 0 and reaches at least to value: a maximum of 10 with value 12
  // becomes 12. A missing vertical bar is accepted, while a horizontal one is asserted to exist.
  // proportion has no effect on these windows.
  void setScrollParams(cQelEditWindow *window, char which, std::int32_t minimum, std::int32_t maximum,
                       std::int32_t value, double proportion, std::int16_t notify) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w)
      return EWEnvPlatform::setScrollParams(window, which, minimum, maximum, value, proportion, notify);
    QEL_ASSERT(which == 'V' || which == 'H', "ewwin", 1);
    cQelScrollBar *bar = which == 'V' ? w->verticalBar : w->horizontalBar;
    if (which == 'V') {
      minimum = 0;
      maximum = std::max(maximum, value);
    }
    QEL_ASSERT(bar || which == 'V', "ewwin", 2);
    if (!bar)
      return;
    std::int32_t old = bar->value();
    if (bar->scrollMin() == minimum && bar->scrollMax() == maximum && old == value)
      return;
    bar->scrollMinSet(minimum);
    bar->scrollMaxSet(maximum);
    if (value == old)
      return;
    bar->valueSet(value);
    std::int32_t &stored = which == 'V' ? w->vValue : w->hValue;
    // The scroll distance is taken against the value stored in the window: 5 before and 8 now
    // gives 3.
    std::int32_t before = stored;
    stored = value;
    if (notify)
      Qel_EWWinScroll(w, which, value - before);
  }

  char *getClipboardText(cQelEditWindow *window) override {
    cQelWin32EditWindow *w = win32Of(window);
    return handleOf(w) ? w->getFromCB() : nullptr;
  }

  void copyToClipboard(cQelEditWindow *window, const char *text) override {
    if (cQelWin32EditWindow *w = win32Of(window); handleOf(w))
      w->copyToCB(text);
  }

  void freeWindow(cQelEditWindow *window) override {
    cQelWin32EditWindow *w = win32Of(window);
    if (!w)
      return;
    freeFont(w->normalFont);
    freeFont(w->specialFont);
    freeFont(w->superFont);
    freeFont(w->fatFont);
    freeFont(w->boldFont);
    freeFont(w->boldItalicFont);
    Qel_EnvFreePtr(w->specialColorName);
    w->specialColorName = nullptr;
  }

  char *promptForText(cQelWindow *parent, const char *message, const char *title) override {
    char *answer =
        Qel_PromptForText(parent, 10, 10, const_cast<char *>(title), const_cast<char *>(message),
                          const_cast<char *>("OK"), const_cast<char *>("Cancel"), const_cast<char *>(""));
    if (!answer)
      return nullptr;
    return heapCopy(answer);
  }
};

Win32Platform gWin32Platform;

// The window's platform, unless another (a test's) is installed.
void installPlatform() {
  // The setter answers with the platform it replaced. If there was one, it goes straight back in;
  // from the second window on that is gWin32Platform itself, unless another was there first.
  if (EWEnvPlatform *previous = Qel_EWSetEnvPlatform(&gWin32Platform))
    Qel_EWSetEnvPlatform(previous);
}

// ---- The window procedure ------------------------------------------------------------

void setColours(cQelWin32EditWindow *w) {
  HWND h = w->toWindowHandle();
  HDC dc = GetDC(h);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(h, dc);
}

// May be called without a timer running: 0 in timerId means there is none, which is also what
// mouseMoved tests before it sets one.
void killTimer(cQelWin32EditWindow *w, HWND h) {
  if (w->timerId)
    KillTimer(h, static_cast<UINT_PTR>(w->timerId));
  w->timerId = 0;
}

std::int16_t clickModifiers(WPARAM wp) {
  return static_cast<std::int16_t>(((wp & MK_SHIFT) ? kEWClickShift : 0) |
                                   ((wp & MK_CONTROL) ? kEWClickControl : 0));
}

// The halves are signed, because during a capture the pointer can be left of or above the window:
// 0xFFFB is -5.
std::int32_t xOf(LPARAM lp) { return static_cast<std::int16_t>(LOWORD(lp)); }
std::int32_t yOf(LPARAM lp) { return static_cast<std::int16_t>(HIWORD(lp)); }

// The Alt chords that stand for PREFIX and a Control chord.
bool isMetaKey(WPARAM key, LPARAM lp) {
  // Bit 29 of a key message is set while Alt is held.
  if (!gQel_EmacsMeta || !(lp & (1 << 29)))
    return false;
  int upper = static_cast<int>(key);
  if (upper >= 'a' && upper <= 'z')
    upper -= 32;
  int interrupt = gQel_InterruptChar ? gQel_InterruptChar : 'C';
  if (interrupt >= 'a' && interrupt <= 'z')
    interrupt -= 32;
  return upper != interrupt && upper != '`' && upper != VK_OEM_3;
}

// Deals with keys that produce no character; letters and the like arrive at charTyped as WM_CHAR.
// The answer is 0 even for keys passed over.
LRESULT keyDown(cQelWin32EditWindow *w, WPARAM key) {
  if (w->mouseState & 1)
    return 0;
  std::int32_t ch = 0;
  switch (key) {
  case VK_PRIOR:
  case VK_NEXT:
  case VK_END:
  case VK_HOME:
  case VK_INSERT:
  case VK_DELETE: ch = static_cast<std::int32_t>(key); break;
  // The arrows are passed as the characters handleWIN32Char maps to the move commands. Unchanged,
  // VK_LEFT would read as '%' there, since both are 37.
  case VK_LEFT: ch = '\\'; break;
  case VK_UP: ch = '^'; break;
  case VK_RIGHT: ch = '/'; break;
  case VK_DOWN: ch = '_'; break;
  case VK_EXECUTE: ch = 'C'; break;
  case '5':
    if (Qel_wGetWIN32KeyModifierState() & 8)
      ch = '5';
    break;
  default: break;
  }
  if (ch)
    w->handleWIN32Char(ch, 1);
  return 0;
}

LRESULT charTyped(cQelWin32EditWindow *w, WPARAM wp) {
  if (w->mouseState & 1)
    return 0;
  std::int32_t ch = static_cast<std::int32_t>(wp & 0xFF);
  std::int32_t state = Qel_wGetWIN32KeyModifierState();
  bool control = state & 8;
  // Just Tab and Shift+Tab in a language window move the focus; otherwise the character goes on
  // below, where 9 becomes 'I', the tab command.
  if (ch == '\t' && !control && inLanguageWindow(w) && w->myParent) {
    // Tab moves the focus out; Control+I inserts the tab.
    if (state == 0 || state == 4) {
      // Inside an editor control the control is the one that traverses.
      cQelWindow *start =
          w->myParent->myKind == kQelEditorKind && w->myParent->myContainerCode == kQelContainerControl
              ? w->myParent
              : w;
      if (start->myParent)
        start->myParent->processWIN32Traversal(start, VK_TAB, state);
      return 0;
    }
  }
  std::int32_t flags = control ? 1 : 0;
  // Control characters become their letters with the command flag: 13 turns into 'M'. Code 27 is
  // Escape unless Control is down, in which case it is Control+[ and becomes '['.
  if (ch >= 1 && ch <= 31) {
    flags = 1;
    if (ch != 27 || control)
      ch += 64;
  }
  w->handleWIN32Char(ch, flags);
  return 0;
}

void buttonDown(cQelWin32EditWindow *w, HWND h, WPARAM wp, LPARAM lp) {
  if (GetFocus() != h)
    Qel_SetFocus(h);
  // With the capture, moves and the release reach this window even when the pointer has left it.
  SetCapture(h);
  std::int16_t mods = clickModifiers(wp);
  if (mods == kEWClickShift) {
    Qel_EWExtendSelect(w, xOf(lp), yOf(lp));
  } else {
    LONG now = GetMessageTime();
    // A press soon after a double click counts as a third click. The unsigned difference stays
    // right when the message time wraps around, and a lastDoubleClickTime of 0 means there was
    // none.
    bool repeated =
        w->lastDoubleClickTime && static_cast<UINT>(now - w->lastDoubleClickTime) <= GetDoubleClickTime();
    Qel_EWBeginSelect(w, xOf(lp), yOf(lp), repeated ? 1 : 0, mods, nullptr);
  }
  w->mouseState = 1;
  w->lastDoubleClickTime = 0;
}

void mouseMoved(cQelWin32EditWindow *w, HWND h, LPARAM lp) {
  // In mouseState the value 1 says the button went down here and 2 that the pointer is outside; a
  // move without both press and capture is no drag.
  if (!(w->mouseState & 1) || GetCapture() != h)
    return;
  std::int32_t x = xOf(lp), y = yOf(lp);
  RECT r{};
  GetClientRect(h, &r);
  if (x < 0 || y < 0 || x > r.right || y > r.bottom) {
    w->mouseState |= 2;
    // One timer is enough for the whole stay outside; a pointer held still sends no moves, so
    // timerTick scrolls in their place.
    if (!w->timerId)
      w->timerId = static_cast<std::int32_t>(SetTimer(h, kScrollTimer, kScrollPeriod, nullptr));
  } else {
    w->mouseState &= ~2;
    killTimer(w, h);
  }
  Qel_EWAdjustSelect(w, x, y);
  w->lastMouseX = x;
  w->lastMouseY = y;
}

void timerTick(cQelWin32EditWindow *w, HWND h) {
  if (!(w->mouseState & 2)) {
    killTimer(w, h);
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(h, &p);
  // The pointer stands still (in one direction at least): keep scrolling.
  if (p.x == w->lastMouseX || p.y == w->lastMouseY)
    Qel_EWAdjustSelect(w, p.x, p.y);
}

void setCursor(cQelWin32EditWindow *w) {
  std::int32_t shape = w->myCursorShape;
  if (!shape)
    shape = gQel_WatchCursorActive ? 2 : 0;
  if (shape) {
    Qel_wSetCursor(Qel_wCursorForShape(shape));
    return;
  }
  SetCursor(LoadCursor(nullptr, w->mode == kEWViewOnly ? IDC_ARROW : IDC_IBEAM));
}

void focusGained(cQelWin32EditWindow *w, HWND h) {
  // Windows has one caret for the focus window, so it is made here and destroyed in focusLost. It
  // starts hidden, at the place moveCursor last noted.
  CreateCaret(h, nullptr, w->caretWidth, w->caretHeight);
  SetCaretPos(w->caretX, w->caretY);
  w->caretShown = 0;
  // A selection stands in for the caret (the editor never shows both): a
  // caret drawn over it now would be left inverted by the paint to come.
  if (cursorOn(w) && !Qel_EWHasSelection(w->document)) {
    ShowCaret(h);
    w->caretShown = 1;
  }
  if (cQelScreenWindow *s = screenOf(w))
    s->myFocusChild = w;
}

void focusLost(cQelWin32EditWindow *w, HWND h) {
  if (w->caretShown)
    HideCaret(h);
  w->caretShown = 0;
  DestroyCaret();
}

void destroyed(cQelWin32EditWindow *w, HWND h) {
  w->myDestroyed = 1;
  killTimer(w, h);
  // The screen window must not keep a pointer to a child that is going away.
  if (cQelScreenWindow *s = screenOf(w); s && s->myFocusChild == w)
    s->myFocusChild = nullptr;
  if (!inLanguageWindow(w))
    return;
  // A language window's editor goes with its window: the view and its
  // document are freed here, once.
  w->windowGone = 1;
  // Just the window named in doc->window frees the document; a view added as secondWindow merely
  // lets go of it.
  if (w->document && w->document->window == w)
    Qel_EWFreeDoc(w->document);
  w->document = nullptr;
  Qel_EWEnvFreeWindow(w);
}

// The view fills its editor control, so a right click in the text is one
// in the control: the control hears of it (and reports it to its window)
// at the point in its own coordinates.
LRESULT rightButtonDown(cQelWin32EditWindow *w, HWND h, WPARAM wp, LPARAM lp) {
  auto *editor = dynamic_cast<cQelControl *>(w->parentWindow);
  HWND to = editor ? editor->toWindowHandle() : nullptr;
  if (!to || editor->myKind != kQelEditorKind)
    return DefWindowProc(h, WM_RBUTTONDOWN, wp, lp);
  POINT p{xOf(lp), yOf(lp)};
  MapWindowPoints(h, to, &p, 1);
  return SendMessage(to, WM_RBUTTONDOWN, wp, MAKELPARAM(p.x, p.y));
}

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  cQelWin32EditWindow *w = editOf(h);
  if (!w || w->windowGone)
    return DefWindowProc(h, msg, wp, lp);
  switch (msg) {
  case WM_SETCURSOR: setCursor(w); return 1;
  case WM_DESTROY: destroyed(w, h); return 0;
  case WM_SETFOCUS: focusGained(w, h); return 0;
  case WM_KILLFOCUS: focusLost(w, h); return 0;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // BeginPaint marks the area as painted, so it is called even without a document; otherwise
    // Windows would send WM_PAINT without end.
    BeginPaint(h, &ps);
    RECT r = ps.rcPaint;
    if (w->document)
      Qel_EWWinRepaint(w, r.left, r.top, r.right - r.left, r.bottom - r.top);
    EndPaint(h, &ps);
    return 0;
  }
  case WM_KEYDOWN: return keyDown(w, wp);
  case WM_CHAR: return charTyped(w, wp);
  // Reached by Tab, the window is asked to select its whole text.
  case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL;
  // A start of -1 takes the selection away: Tab leaves the field.
  case EM_SETSEL:
    if (w->document && wp == 0 && static_cast<int>(lp) == -1)
      Qel_EWSelectAll(w->document);
    else if (w->document && static_cast<int>(wp) == -1)
      Qel_EWUndoSelection(w->document, 1);
    return 0;
  case WM_SYSKEYDOWN:
    if (!isMetaKey(wp, lp))
      break;
    if (w->mouseState & 1 || !w->document)
      return 0;
    Qel_EWDocFunctionKey(w->document, kEWPrefix, 0);
    w->handleWIN32Char(static_cast<std::int32_t>(wp >= 'a' && wp <= 'z' ? wp - 32 : wp), 1);
    return 0;
  case WM_SYSCHAR:
    // Swallowed because the default handling would look for a menu letter and beep.
    if (isMetaKey(wp, lp))
      return 0;
    break;
  case WM_LBUTTONDOWN: buttonDown(w, h, wp, lp); return 0;
  case WM_RBUTTONDOWN: return rightButtonDown(w, h, wp, lp);
  case WM_LBUTTONDBLCLK:
    SetCapture(h);
    Qel_EWBeginSelect(w, xOf(lp), yOf(lp), 1, clickModifiers(wp), nullptr);
    w->lastDoubleClickTime = GetMessageTime();
    return 0;
  case WM_MOUSEMOVE: mouseMoved(w, h, lp); return 0;
  case WM_TIMER: timerTick(w, h); return 0;
  case WM_LBUTTONUP:
    if (w->mouseState & 1)
      Qel_EWEndSelect(w);
    ReleaseCapture();
    killTimer(w, h);
    w->mouseState = 0;
    return 0;
  default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

void registerClass(HINSTANCE instance) {
  if (Qel_wClassRegistered(instance, kClassName))
    return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = editProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc))
    Qel_Fatal("Can't register edit window class");
}

cQelWin32EditWindow *create(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, std::int16_t tabWidth, std::int16_t mode,
                            cQelScrollBar *vbar, cQelScrollBar *hbar, std::int16_t scrollFlag,
                            std::int16_t pointSize, std::int32_t visible, _EWEditDoc *doc) {
  QEL_ASSERT(parent, "ewwin", 3);
  installPlatform();
  auto *w = new cQelWin32EditWindow;
  w->parentWindow = parent;
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  w->tabWidth = tabWidth;
  w->mode = mode;
  w->verticalBar = vbar;
  w->horizontalBar = hbar;
  w->scrollFlag = scrollFlag;
  w->myVisible = visible ? 1 : 0;

  HINSTANCE instance = parent->getWIN32Instance();
  registerClass(instance);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | (visible ? WS_VISIBLE : 0);
  // Messages sent during this call find no object yet and get the default handling; the window
  // answers for itself from attachWindow on.
  HWND h = CreateWindowEx(WS_EX_LEFT, kClassName, "editwin", style, x, y, width, height,
                          parent->toWindowHandle(), nullptr, instance, nullptr);
  w->attachWindow(h, parent);
  defaultFixedFont();

  w->useBold = gQel_SrcWinUseBold;
  w->specialBold = gQel_SrcWinSpecialBold;
  w->specialItalic = gQel_SrcWinSpecialItalic;
  if (gQel_SrcWinSpecialColor && *gQel_SrcWinSpecialColor)
    w->specialColorName = heapCopy(gQel_SrcWinSpecialColor);
  makeFonts(w, gQel_SrcWinPointSize > 0 ? gQel_SrcWinPointSize : pointSize);
  setColours(w);

  w->caretWidth = 1;
  // Follows makeFonts, which may have raised the line height for the special font.
  w->caretHeight = w->fontLineHeight;
  if (mode == kEWReadOnlyMode || mode == kEWViewOnly)
    w->myTraversable = 0;
  w->mySysColorNotify = 1;

  if (doc) {
    w->document = doc;
    doc->secondWindow = w;
  } else {
    w->document = Qel_EWNewDoc(w);
  }
  Qel_EWWinSetupGeometry(w);
  return w;
}

} // namespace

// ---- The window's operations --------------------------------------------------------

void cQelWin32EditWindow::sizeSet(std::int32_t width, std::int32_t height) {
  cQelWindow::sizeSet(width, height);
  if (document)
    Qel_EWWinResize(this, width, height);
}

void cQelWin32EditWindow::configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  move(x, y);
  sizeSet(width, height);
}

void cQelWin32EditWindow::attachWindow(HWND h, cQelWindow *parent) {
  windowHandleSet(h);
  checkWin(h);
  parent->addChild(this);
  saveHandle();
}

void cQelWin32EditWindow::handleWIN32SysColorChange() { setColours(this); }

void cQelWin32EditWindow::placeCompositionWindow() {
  // No input method on this platform: its context is never open.
}

void cQelWin32EditWindow::handleWIN32Char(std::int32_t ch, std::int32_t flags) {
  _EWEditDoc *doc = document;
  if (!doc)
    return;
  // A flags value of 1 means a command key or a Control chord; other values insert ch as text.
  if (flags != 1) {
    Qel_EWDocInsertChar(doc, static_cast<char>(ch), 0);
    return;
  }
  std::int32_t state = Qel_wGetWIN32KeyModifierState();
  bool control = state & 8, shift = state & 4;
  // Control+A selects all, unless the binding set gives it a command.
  if (ch == 'A' && Qel_EWKeyToCommand('A', 1, gQel_EWPrefixDoc == doc) == 'A') {
    gQel_EWPrefixDoc = nullptr;
    Qel_EWSelectAll(doc);
    return;
  }
  if (shift && (ch == VK_HOME || ch == VK_END)) {
    gQel_EWPrefixDoc = nullptr;
    Qel_EWExtendToEdge(doc, ch == VK_END, control);
    return;
  }
  std::int16_t command = kEWNone;
  switch (ch) {
  // Backspace and Control+H both go on as the key 'H', not as a command of their own.
  case 8:
  case 'H': ch = 'H'; break;
  case 27: command = kEWPrefix; break;
  case VK_PRIOR: command = kEWPgBkwd; break;
  case VK_NEXT: command = kEWPgFwd; break;
  case VK_END: command = control ? kEWEnd : kEWEol; break;
  case VK_HOME: command = control ? kEWHome : kEWBol; break;
  case '%':
  case '5': command = kEWSelectPair; break;
  // Insert alone does nothing; with Control it copies, with Shift it pastes, and Control wins when
  // both are down.
  case VK_INSERT:
    if (!control && !shift)
      return;
    command = control ? kEWCopy : kEWPaste;
    break;
  case VK_DELETE: command = control ? kEWKill : shift ? kEWCut : kEWDeleteUnder; break;
  case '/': command = kEWRight; break;
  case '\\': command = kEWLeft; break;
  case '^': command = kEWUp; break;
  case '_': command = kEWDown; break;
  case 'I': command = kEWTab; break;
  case 'M': command = kEWReturn; break;
  case '[':
  case '{': command = kEWShiftLeft; break;
  case ']':
  case '}': command = kEWShiftRight; break;
  default: break;
  }
  if (command != kEWNone)
    Qel_EWDocFunctionKey(doc, command, 0);
  else
    Qel_EWDocFunctionKey(doc, static_cast<std::int16_t>(ch), 1);
}

cQelWin32EditWindow *Qel_EditWindow(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int16_t tabWidth, std::int16_t mode,
                                    cQelScrollBar *verticalBar, cQelScrollBar *horizontalBar,
                                    std::int16_t scrollFlag, std::int16_t pointSize, std::int32_t visible) {
  return create(parent, x, y, width, height, tabWidth, mode, verticalBar, horizontalBar, scrollFlag,
                pointSize, visible, nullptr);
}

// Opens another view of a document that already exists; doc is required, and its secondWindow is
// set to the new window.
cQelWin32EditWindow *Qel_SecondaryEditWindow(cQelWindow *parent, std::int32_t x, std::int32_t y,
                                             std::int32_t width, std::int32_t height, std::int16_t tabWidth,
                                             std::int16_t mode, cQelScrollBar *verticalBar,
                                             cQelScrollBar *horizontalBar, std::int16_t scrollFlag,
                                             std::int16_t pointSize, std::int32_t visible, _EWEditDoc *doc) {
  QEL_ASSERT(doc, "ewwin", 4);
  return create(parent, x, y, width, height, tabWidth, mode, verticalBar, horizontalBar, scrollFlag,
                pointSize, visible, doc);
}

// Gives the cursor's place in screen coordinates, or -1 for both when there is no document or the
// row isn't in view. Row topLine + rows, one past the counted rows, is still accepted.
void Qel_EWGetCursorPos(cQelEditWindow *w, std::int32_t *x, std::int32_t *y) {
  _EWEditDoc *doc = w->document;
  *x = *y = -1;
  if (!doc || doc->cursorRow < w->topLine || doc->cursorRow > w->topLine + w->rows)
    return;
  POINT p{};
  // Columns left of the view give 0, those right of it the edge. With leftColumn 10, cursorCol 15,
  // 8-pixel characters and a margin of 4 the result is 5 * 8 + 4 = 44.
  p.x = doc->cursorCol < w->leftColumn
            ? 0
            : std::min<std::int32_t>(doc->cursorCol - w->leftColumn, w->cols) * w->charWidth + w->leftMargin;
  p.y = (doc->cursorRow - w->topLine) * w->lineHeight + w->topMargin;
  if (HWND h = w->toWindowHandle())
    ClientToScreen(h, &p);
  *x = p.x;
  *y = p.y;
}
