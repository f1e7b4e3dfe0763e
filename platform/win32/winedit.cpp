// The "EDIT" class. The text lives beside the window in a table keyed by
// the handle; lines are laid out again after every change, which is cheap
// at the sizes people type.
#include "winedit.h"

#include "win32.h"
#include "winbutton.h"
#include "winscroll.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace dvwin {
namespace {

// Pixels kept free at the left and right of the text; the top gets one pixel in textRect.
constexpr int kMargin = 2;
constexpr size_t kDefaultLimit = 0x7FFFFFFE;

// Offsets into Edit::text, in bytes. A hard line's length leaves out its "\r\n"; a wrapped line's
// length includes the blank it breaks after, so the next line starts exactly at start + length.
struct Line {
  size_t start, length;
};

// All that a field knows beyond its window style. `lines` is derived from text, widths, style and
// client width, so a change to one of these needs layout before anything that looks up a line or a
// position. Edits pass through replaceSelection or undo and end in changed; caret moves go through
// select.
struct Edit {
  std::string text;
  // The selection runs between these two in either order. The caret is the end that moves and is
  // kept in view, the anchor the end that stays; equal values mean no selection.
  size_t anchor = 0, caret = 0;
  size_t limit = kDefaultLimit;
  // Character drawn and measured in place of each byte of the text; 0 shows the text itself.
  char password = 0;
  bool focus = false, tracking = false, modified = false;
  HFONT font = nullptr;
  int widths[256] = {};
  int lineHeight = 16;
  std::vector<Line> lines;
  int firstLine = 0; // first visible line of a multi-line field
  int xOffset = 0;   // pixels scrolled to the left
  // Undo of the last change: the text and selection before it.
  bool canUndo = false, typing = false;
  // One level only. saveUndo fills these, and undo swaps them with the live text and selection.
  // `typing` is true while the last change was typed, which lets a run of keystrokes share one
  // saved state.
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
};

std::map<HWND, Edit> &edits() {
  static std::map<HWND, Edit> m;
  return m;
}

// Makes an entry on first use, so messages that come before WM_CREATE find a default one.
// References stay valid while other fields are added, since a std::map does not move its elements;
// they end when WM_NCDESTROY erases the entry.
Edit &state(HWND h) { return edits()[h]; }
LONG_PTR styleOf(HWND h) { return GetWindowLongPtr(h, GWL_STYLE); }
bool multiLine(HWND h) { return styleOf(h) & ES_MULTILINE; }
bool readOnly(HWND h) { return styleOf(h) & ES_READONLY; }
size_t selStart(const Edit &e) { return std::min(e.anchor, e.caret); }
size_t selEnd(const Edit &e) { return std::max(e.anchor, e.caret); }

void notify(HWND h, int code) { notifyParent(h, code); }

// Character widths of the field's font, so that positions need no DC.
void measureFont(HWND h, Edit &e) {
  // With no font set, the DC's own font is measured. The widths are stored, so a new font needs
  // this call first and layout after it.
  HDC dc = GetDC(h);
  HGDIOBJ old = e.font ? SelectObject(dc, e.font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // visibleLines and posAt divide by the line height, so it must not be 0.
  e.lineHeight = std::max<int>(1, tm.tmHeight);
  GetCharWidth32(dc, 0, 255, e.widths);
  if (old)
    SelectObject(dc, old);
  ReleaseDC(h, dc);
}

// In a password field each byte has the mask's width, so caret and mouse positions match the
// characters drawn.
int charWidth(const Edit &e, unsigned char c) { return e.widths[e.password ? (unsigned char)e.password : c]; }

int widthOf(const Edit &e, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to; ++i)
    w += charWidth(e, (unsigned char)e.text[i]);
  return w;
}

// The room for text. In a window narrower than its margins, right is held at left, so the width is
// never negative.
RECT textRect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  rc.left += kMargin;
  rc.right = std::max(rc.left, rc.right - kMargin);
  rc.top += 1;
  return rc;
}

// Hard lines end at "\r\n"; without ES_AUTOHSCROLL a multi-line field
// also breaks long lines after the last blank that fits.
void layout(HWND h, Edit &e) {
  // Rebuilds the table from nothing. It always ends with at least one line, even for empty text,
  // and text ending in "\r\n" gets an empty last line for the caret to stand on.
  e.lines.clear();
  if (!multiLine(h)) {
    e.lines.push_back({0, e.text.size()});
    return;
  }
  bool wrap = !(styleOf(h) & ES_AUTOHSCROLL);
  RECT tr = textRect(h);
  int room = std::max<int>(1, tr.right - tr.left);
  size_t start = 0;
  while (true) {
    size_t end = e.text.find("\r\n", start);
    size_t hardEnd = end == std::string::npos ? e.text.size() : end;
    size_t s = start;
    // With 10-pixel characters and a room of 50, "ab cd efg" overflows at offset 5; the last blank
    // was at 2, so the cut is 3 and the line is "ab ". The rest gives "cd " and "efg".
    while (wrap && s < hardEnd) {
      int w = 0;
      size_t i = s, blank = std::string::npos;
      for (; i < hardEnd; ++i) {
        w += charWidth(e, (unsigned char)e.text[i]);
        if (w > room)
          break;
        if (e.text[i] == ' ')
          blank = i;
      }
      if (i >= hardEnd)
        break;
      // A word too long for the room is cut where it overflows. Taking at least one character
      // keeps the loop moving when even a single one is wider than the room.
      size_t cut = blank != std::string::npos && blank >= s ? blank + 1 : std::max(i, s + 1);
      e.lines.push_back({s, cut - s});
      s = cut;
    }
    e.lines.push_back({s, hardEnd - s});
    if (end == std::string::npos)
      break;
    start = end + 2;
  }
}

int lineOf(const Edit &e, size_t pos) {
  int n = int(e.lines.size());
  for (int i = n - 1; i > 0; --i)
    if (e.lines[i].start <= pos)
      return i;
  return 0;
}

// Counts whole lines only, and at least one, so that paging still moves in a very low field.
int visibleLines(HWND h, const Edit &e) {
  RECT tr = textRect(h);
  return std::max(1, int(tr.bottom - tr.top) / e.lineHeight);
}

// Client coordinates of the character at `pos`.
POINT pointOf(HWND h, const Edit &e, size_t pos) {
  RECT tr = textRect(h);
  int line = lineOf(e, pos);
  const Line &l = e.lines[line];
  int x = tr.left - e.xOffset + widthOf(e, l.start, std::min(pos, l.start + l.length));
  // A single line is centred; the - 1 cancels the top margin of textRect. A height of 24 with
  // lines of 16 gives (24 + 1 - 1 - 16) / 2 = 4. In a multi-line field, y is negative for lines
  // scrolled off the top.
  int y = multiLine(h) ? tr.top + (line - e.firstLine) * e.lineHeight
                       : std::max<int>(0, (tr.bottom + tr.top - 1 - e.lineHeight) / 2);
  return {x, y};
}

// The inverse of pointOf. The left half of a character gives the position before it and the right
// half the one after; a point beyond the line gives its end.
size_t posAt(HWND h, const Edit &e, int x, int y) {
  RECT tr = textRect(h);
  int line = 0;
  if (multiLine(h)) {
    int rel = y - int(tr.top);
    // Division truncates towards zero, so a point just above the text would count as the first
    // visible line. The explicit -1 picks the line above, which lets a drag over the top edge
    // scroll up.
    line = e.firstLine + (rel < 0 ? -1 : rel / e.lineHeight);
    line = std::clamp(line, 0, int(e.lines.size()) - 1);
  }
  const Line &l = e.lines[line];
  int cx = tr.left - e.xOffset;
  for (size_t i = l.start; i < l.start + l.length; ++i) {
    int w = charWidth(e, (unsigned char)e.text[i]);
    if (x < cx + w / 2)
      return i;
    cx += w;
  }
  return l.start + l.length;
}

void setBar(HWND h, Edit &e) {
  if (!multiLine(h))
    return;
  // The range ends at the last line's index and the page is what is visible, so ten lines with
  // four visible let the thumb go to 9 - 4 + 1 = 6, the same end that scrollLines uses.
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                int(e.lines.size()) - 1,
                UINT(visibleLines(h, e)),
                e.firstLine,
                0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Scrolls as little as needed vertically, but by a third of the width horizontally, so that typing
// at the edge does not scroll at each character. It reads `lines`, so layout must have run since
// the last change.
void scrollToCaret(HWND h, Edit &e) {
  RECT tr = textRect(h);
  int room = tr.right - tr.left;
  int line = lineOf(e, e.caret);
  const Line &l = e.lines[line];
  int x = widthOf(e, l.start, std::min(e.caret, l.start + l.length));
  bool hscroll = !multiLine(h) || (styleOf(h) & ES_AUTOHSCROLL);
  if (hscroll) {
    // With a room of 90 and no offset, a caret at x = 95 gives 95 - 90 + 30 = 35 and so appears at
    // 60. Going back to x = 20 gives max(0, 20 - 30) = 0.
    if (x < e.xOffset)
      e.xOffset = std::max(0, x - room / 3);
    else if (x >= e.xOffset + room)
      e.xOffset = x - room + std::max(1, room / 3);
  } else {
    e.xOffset = 0;
  }
  if (multiLine(h)) {
    int vis = visibleLines(h, e);
    if (line < e.firstLine)
      e.firstLine = line;
    else if (line >= e.firstLine + vis)
      e.firstLine = line - vis + 1;
  }
  setBar(h, e);
}

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Positions beyond the text are clamped to its end, so callers may pass any value. The order of
// anchor and caret is kept.
void select(HWND h, size_t anchor, size_t caret) {
  Edit &e = state(h);
  size_t n = e.text.size();
  e.anchor = std::min(anchor, n);
  e.caret = std::min(caret, n);
  // Never between the two halves of a line end.
  auto fix = [&](size_t &p) {
    // In "ab\r\ncd" position 3 lies between the two characters and becomes 2, the end of the
    // line's text.
    if (p > 0 && p < n && e.text[p - 1] == '\r' && e.text[p] == '\n')
      --p;
  };
  fix(e.anchor);
  fix(e.caret);
  // Moving the caret closes the run of typing, so the next character typed saves a new undo state.
  e.typing = false;
  scrollToCaret(h, e);
  redraw(h);
}

// Must run before the text is touched. It overwrites the state saved earlier.
void saveUndo(Edit &e) {
  e.undoText = e.text;
  e.undoAnchor = e.anchor;
  e.undoCaret = e.caret;
  e.canUndo = true;
}

// The common end of each change to the text after creation. Layout comes first because scrolling
// and painting index the text through `lines`; the notifications come last because the parent may
// answer them by sending messages back to this field.
void changed(HWND h, Edit &e) {
  e.modified = true;
  layout(h, e);
  // The text may now have fewer lines than the view was scrolled by.
  e.firstLine = std::clamp(e.firstLine, 0, std::max(0, int(e.lines.size()) - 1));
  scrollToCaret(h, e);
  redraw(h);
  notify(h, EN_UPDATE);
  notify(h, EN_CHANGE);
}

// Replaces the selection with `text` as typing or EM_REPLACESEL does,
// within the limit; answers whether all of it went in.
bool replaceSelection(HWND h, std::string text, bool undoable, bool typed) {
  Edit &e = state(h);
  if (!multiLine(h)) {
    // A single line keeps no line ends given by the user.
    size_t cut = text.find_first_of("\r\n");
    if (typed && cut != std::string::npos)
      text.resize(cut);
  }
  // `keep` is what remains once the selection is gone. With a limit of 10, 8 characters of which 2
  // are selected, and 6 to insert, keep is 6 and room is 4, so the first 4 go in and EN_MAXTEXT
  // follows the change.
  size_t s = selStart(e), t = selEnd(e);
  size_t keep = e.text.size() - (t - s);
  bool whole = true;
  if (keep + text.size() > e.limit) {
    // Room is 0 when the text is already past the limit, as after a long WM_SETTEXT or a lowered
    // limit; unsigned subtraction would wrap around there.
    size_t room = e.limit > keep ? e.limit - keep : 0;
    // Do not split a line end.
    if (room > 0 && room < text.size() && text[room - 1] == '\r' && text[room] == '\n')
      --room;
    text.resize(room);
    whole = false;
  }
  // Inserting nothing over an empty selection is no change: no undo state, no EN_CHANGE.
  if (!text.empty() || s != t) {
    // Only the first keystroke of a run saves, so one undo takes back the whole run.
    if (undoable && !(typed && e.typing))
      saveUndo(e);
    e.text.replace(s, t - s, text);
    e.anchor = e.caret = s + text.size();
    e.typing = typed;
    changed(h, e);
  }
  if (!whole)
    notify(h, EN_MAXTEXT);
  return whole;
}

// Punctuation counts as part of a word; only blanks, tabs and line ends separate.
bool wordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Skips separators first and then the word, so it stops at a word's start: in "one two" followed
// by two blanks, position 9 gives 4. Line ends are separators, so it crosses lines.
size_t wordLeft(const Edit &e, size_t p) {
  while (p > 0 && !wordChar(e.text[p - 1]))
    --p;
  while (p > 0 && wordChar(e.text[p - 1]))
    --p;
  return p;
}

// Skips the word first and then the separators, to stop at the next word's start: "one two" from 0
// gives 4.
size_t wordRight(const Edit &e, size_t p) {
  size_t n = e.text.size();
  while (p < n && wordChar(e.text[p]))
    ++p;
  while (p < n && !wordChar(e.text[p]))
    ++p;
  return p;
}

// Selects the run of like characters around `p`, a word or a stretch of blanks, within one line.
// At the end of the text the character before `p` decides. In "one two", position 5 selects 4 to
// 7.
void selectWord(HWND h, size_t p) {
  Edit &e = state(h);
  size_t n = e.text.size();
  bool word = p < n ? wordChar(e.text[p]) : p > 0 && wordChar(e.text[p - 1]);
  if (p >= n && p > 0)
    --p;
  size_t a = p, b = p;
  while (a > 0 && wordChar(e.text[a - 1]) == word && e.text[a - 1] != '\n')
    --a;
  while (b < n && wordChar(e.text[b]) == word && e.text[b] != '\r')
    ++b;
  select(h, a, b);
}

std::string selectedText(const Edit &e) { return e.text.substr(selStart(e), selEnd(e) - selStart(e)); }

// A password field or an empty selection leaves the clipboard as it was.
void copy(HWND h) {
  Edit &e = state(h);
  if (e.password || selStart(e) == selEnd(e))
    return;
  putClipboardText(h, selectedText(e));
}

// The read-only test belongs to the callers: replaceSelection does not make it, so EM_REPLACESEL
// can still change a read-only field from the program.
void clear(HWND h) {
  if (readOnly(h))
    return;
  replaceSelection(h, "", true, false);
}

void paste(HWND h) {
  std::string t;
  if (readOnly(h) || !clipboardText(h, &t))
    return;
  replaceSelection(h, t, true, false);
}

void undo(HWND h) {
  Edit &e = state(h);
  if (!e.canUndo || readOnly(h))
    return;
  // Undo of an undo brings the change back, as in Win32.
  std::swap(e.text, e.undoText);
  // The current selection is put away with the current text, so a second undo restores both.
  size_t a = e.anchor, c = e.caret;
  e.anchor = std::min(e.undoAnchor, e.text.size());
  e.caret = std::min(e.undoCaret, e.text.size());
  e.undoAnchor = a;
  e.undoCaret = c;
  e.typing = false;
  changed(h, e);
}

// Moves the caret; with `extend` the anchor stays.
void moveTo(HWND h, size_t p, bool extend) {
  Edit &e = state(h);
  select(h, extend ? e.anchor : p, p);
}

// Goes through pixels: the caret's x is looked up again on the target line, so the column follows
// what is seen and not the character count. posAt takes any y above the view as the line just
// above it, so a target further up needs firstLine moved beforehand.
size_t lineMove(HWND h, const Edit &e, int delta) {
  POINT pt = pointOf(h, e, e.caret);
  int line = std::clamp(lineOf(e, e.caret) + delta, 0, int(e.lines.size()) - 1);
  RECT tr = textRect(h);
  int y = tr.top + (line - e.firstLine) * e.lineHeight;
  return posAt(h, e, pt.x, y);
}

// Answers whether the key was used; otherwise editProc hands it to DefWindowProc.
bool keyDown(HWND h, WPARAM vk) {
  Edit &e = state(h);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  size_t n = e.text.size();
  int page = multiLine(h) ? visibleLines(h, e) : 0;
  switch (vk) {
  case VK_LEFT: {
    size_t p = e.caret;
    // Without Shift or Ctrl, an arrow first collapses a selection to the end on its side. "\r\n"
    // is stepped over as one character.
    if (!shift && !ctrl && selStart(e) != selEnd(e))
      p = selStart(e);
    else if (ctrl)
      p = wordLeft(e, p);
    else if (p > 0)
      p -= (p >= 2 && e.text[p - 1] == '\n' && e.text[p - 2] == '\r') ? 2 : 1;
    moveTo(h, p, shift);
    return true;
  }
  case VK_RIGHT: {
    size_t p = e.caret;
    if (!shift && !ctrl && selStart(e) != selEnd(e))
      p = selEnd(e);
    else if (ctrl)
      p = wordRight(e, p);
    else if (p < n)
      p += (p + 1 < n && e.text[p] == '\r' && e.text[p + 1] == '\n') ? 2 : 1;
    moveTo(h, p, shift);
    return true;
  }
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT: {
    if (!multiLine(h))
      return vk == VK_UP || vk == VK_DOWN ? (moveTo(h, vk == VK_UP ? 0 : n, shift), true) : false;
    int delta = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -page : page;
    // The view moves by a page before the caret does, so the target line is inside it when
    // lineMove asks posAt. With the view at 10, the caret on 12 and a page of 4, the view goes to
    // 6 and the caret to 8; unmoved, posAt would stop at 9.
    if (vk == VK_PRIOR || vk == VK_NEXT)
      e.firstLine = std::clamp(e.firstLine + delta, 0, std::max(0, int(e.lines.size()) - page));
    moveTo(h, lineMove(h, e, delta), shift);
    return true;
  }
  case VK_HOME:
  case VK_END: {
    const Line &l = e.lines[lineOf(e, e.caret)];
    size_t p = ctrl ? (vk == VK_HOME ? 0 : n) : (vk == VK_HOME ? l.start : l.start + l.length);
    moveTo(h, p, shift);
    return true;
  }
  case VK_DELETE:
    if (readOnly(h))
      return true;
    if (shift) {
      SendMessage(h, WM_CUT, 0, 0);
      return true;
    }
    // With no selection, the character after the caret is selected and then cleared, so Delete
    // shares the path of WM_CLEAR and gets its own undo state.
    if (selStart(e) == selEnd(e) && e.caret < n) {
      size_t len = (e.caret + 1 < n && e.text[e.caret] == '\r' && e.text[e.caret + 1] == '\n') ? 2 : 1;
      e.anchor = e.caret + len;
    }
    clear(h);
    return true;
  case VK_INSERT:
    if (ctrl)
      SendMessage(h, WM_COPY, 0, 0);
    else if (shift)
      SendMessage(h, WM_PASTE, 0, 0);
    return true;
  }
  return false;
}

void typeChar(HWND h, unsigned char ch) {
  Edit &e = state(h);
  switch (ch) {
  // The clipboard keys go through the messages, so that a subclass sees
  // them as it would see a program's.
  case 1: select(h, 0, e.text.size()); return; // Ctrl+A
  case 3: SendMessage(h, WM_COPY, 0, 0); return;
  case 0x16: SendMessage(h, WM_PASTE, 0, 0); return;
  case 0x18: SendMessage(h, WM_CUT, 0, 0); return;
  case 0x1A: SendMessage(h, WM_UNDO, 0, 0); return;
  }
  if (readOnly(h))
    return;
  if (ch == 8) {
    if (selStart(e) == selEnd(e) && e.caret > 0) {
      size_t len = (e.caret >= 2 && e.text[e.caret - 1] == '\n' && e.text[e.caret - 2] == '\r') ? 2 : 1;
      // Set directly and not through select, which would end the run of typing: backspaces and
      // characters typed together are undone in one step.
      e.anchor = e.caret - len;
    }
    replaceSelection(h, "", true, true);
    return;
  }
  // Return is swallowed by a single line and becomes "\r\n" in a multi-line field.
  if (ch == 13) {
    if (multiLine(h))
      replaceSelection(h, "\r\n", true, true);
    return;
  }
  if (ch < 0x20 || ch == 0x7F)
    return;
  LONG_PTR style = styleOf(h);
  // The number and case styles act on typed characters only; pasted text does not pass here.
  if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  if ((style & ES_UPPERCASE) && ch >= 'a' && ch <= 'z')
    ch = (unsigned char)(ch - 'a' + 'A');
  else if ((style & ES_LOWERCASE) && ch >= 'A' && ch <= 'Z')
    ch = (unsigned char)(ch - 'A' + 'a');
  replaceSelection(h, std::string(1, char(ch)), true, true);
}

void drawRun(HDC dc, int x, int y, const std::string &s, bool selected, const RECT &rc, int height) {
  if (s.empty())
    return;
  SIZE sz{};
  GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz);
  if (selected) {
    // The highlight is cut to the client area, as the run may start or end far outside it when
    // scrolled.
    RECT r{x, y, x + sz.cx, y + height};
    IntersectRect(&r, &r, &rc);
    HBRUSH br = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(dc, &r, br);
    DeleteObject(br);
  }
  COLORREF old = selected ? SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
  TextOut(dc, x, y, s.c_str(), int(s.size()));
  if (selected)
    SetTextColor(dc, old);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Edit &e = state(h);
  RECT rc;
  GetClientRect(h, &rc);
  bool enabled = IsWindowEnabled(h);
  controlBackground(h, dc, enabled && !readOnly(h) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, rc);
  if (!enabled)
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = e.font ? SelectObject(dc, e.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  bool showSel = e.focus || (styleOf(h) & ES_NOHIDESEL);
  // Each line is drawn in three runs: before, inside and after the selection. Clamping both ends
  // to the line handles every case: a selection 2 to 7 on a line from 3 to 6 covers it all, while
  // on a line it misses a and b coincide and the middle run is empty.
  size_t s = selStart(e), t = selEnd(e);
  int first = multiLine(h) ? e.firstLine : 0;
  // One line more than fits whole, for the one partly visible at the bottom.
  int last = multiLine(h) ? std::min<int>(int(e.lines.size()), first + visibleLines(h, e) + 1) : 1;
  for (int i = first; i < last; ++i) {
    const Line &l = e.lines[i];
    POINT p = pointOf(h, e, l.start);
    size_t a = std::clamp(s, l.start, l.start + l.length), b = std::clamp(t, l.start, l.start + l.length);
    if (!showSel)
      a = b = l.start;
    auto shown = [&](size_t from, size_t to) {
      return e.password ? std::string(to - from, e.password) : e.text.substr(from, to - from);
    };
    int x = p.x;
    drawRun(dc, x, p.y, shown(l.start, a), false, rc, e.lineHeight);
    x += widthOf(e, l.start, a);
    drawRun(dc, x, p.y, shown(a, b), true, rc, e.lineHeight);
    x += widthOf(e, a, b);
    drawRun(dc, x, p.y, shown(b, l.start + l.length), false, rc, e.lineHeight);
  }
  // The caret is a one-pixel bar painted here, so moving it needs a redraw of the field.
  if (e.focus && enabled) {
    POINT c = pointOf(h, e, e.caret);
    RECT caret{c.x, c.y, c.x + 1, c.y + e.lineHeight};
    HBRUSH br = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &caret, br);
    DeleteObject(br);
  }
  if (oldFont)
    SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

void scrollLines(HWND h, int delta) {
  Edit &e = state(h);
  if (!multiLine(h))
    return;
  int maxFirst = std::max(0, int(e.lines.size()) - visibleLines(h, e));
  // The upper bound includes the present position, so a view already past the last full page does
  // not jump back. With ten lines, four visible and the view at 8, scrolling down stays at 8 and
  // scrolling up gives 7. The caret is not moved.
  int first = std::clamp(e.firstLine + delta, 0, std::max(maxFirst, e.firstLine));
  if (first == e.firstLine)
    return;
  e.firstLine = first;
  setBar(h, e);
  redraw(h);
}

LRESULT vscroll(HWND h, WPARAM wp) {
  Edit &e = state(h);
  int page = visibleLines(h, e);
  switch (LOWORD(wp)) {
  case SB_LINEUP: scrollLines(h, -1); break;
  case SB_LINEDOWN: scrollLines(h, 1); break;
  case SB_PAGEUP: scrollLines(h, -page); break;
  case SB_PAGEDOWN: scrollLines(h, page); break;
  case SB_THUMBTRACK:
  // The thumb gives an absolute line, turned into a distance because scrollLines takes one and
  // clamps it.
  case SB_THUMBPOSITION: scrollLines(h, int(HIWORD(wp)) - e.firstLine); break;
  case SB_TOP: scrollLines(h, -e.firstLine); break;
  case SB_BOTTOM: scrollLines(h, int(e.lines.size())); break;
  }
  return 0;
}

LRESULT getSel(HWND h, WPARAM wp, LPARAM lp) {
  Edit &e = state(h);
  if (wp)
    *reinterpret_cast<DWORD *>(wp) = DWORD(selStart(e));
  if (lp)
    *reinterpret_cast<DWORD *>(lp) = DWORD(selEnd(e));
  // The halves cannot tell positions beyond 65535: those are clipped to
  // 0xFFFF, and the pointers carry the whole values.
  auto half = [](size_t v) { return WORD(std::min<size_t>(v, 0xFFFF)); };
  // The start is in the low half and the end in the high half: 2 to 5 answers 0x00050002.
  return LRESULT(MAKELONG(half(selStart(e)), half(selEnd(e))));
}

LRESULT setSel(HWND h, WPARAM wp, LPARAM lp) {
  Edit &e = state(h);
  // The casts to int let a 32-bit -1 arrive as negative. A negative start drops the selection at
  // the caret, and a negative end means the end of the text, so 0 and -1 select everything with
  // the caret last.
  long start = long(int(wp)), end = long(int(lp));
  size_t n = e.text.size();
  if (start < 0) {
    select(h, e.caret, e.caret);
    return 0;
  }
  size_t a = size_t(start), b = end < 0 ? n : size_t(end);
  select(h, a, b);
  return 0;
}

void create(HWND h, const CREATESTRUCT *cs) {
  Edit &e = state(h);
  // A window name can also be a resource number in place of a pointer, and must not be read as a
  // string then. The text is set without `changed`, so creation sends no EN_CHANGE.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
    e.text = cs->lpszName;
  if (styleOf(h) & ES_PASSWORD)
    e.password = '*';
  measureFont(h, e);
  layout(h, e);
  setBar(h, e);
}

} // namespace

void showFrameBar(HWND h, int bar, bool show) {
  LONG_PTR bit = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL | WS_HSCROLL;
  LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
  LONG_PTR now = show ? style | bit : style & ~bit;
  // Nothing is redrawn when the style already fits. Otherwise SWP_FRAMECHANGED is needed for the
  // frame to be computed again from the new style.
  if (now == style)
    return;
  SetWindowLongPtr(h, GWL_STYLE, now);
  SetWindowPos(h, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(h, nullptr, TRUE);
}

bool putClipboardText(HWND owner, const std::string &text) {
  if (!OpenClipboard(owner))
    return false;
  EmptyClipboard();
  // Clipboard memory must be movable, and the extra byte holds the terminator CF_TEXT requires.
  // Once SetClipboardData takes the block it belongs to the system, so it is not freed here.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (mem) {
    memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
  }
  CloseClipboard();
  return mem != nullptr;
}

bool clipboardText(HWND owner, std::string *text) {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
    return false;
  // The block stays the clipboard's property, so the text is copied out before closing. The length
  // is bounded by the block's size in case no terminator is present. On failure `text` is left
  // untouched.
  HANDLE mem = GetClipboardData(CF_TEXT);
  const char *p = mem ? static_cast<const char *>(GlobalLock(mem)) : nullptr;
  if (p) {
    *text = std::string(p, strnlen(p, GlobalSize(mem)));
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return p != nullptr;
}

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  // The last message a window gets, so the entry is dropped here and not at WM_DESTROY.
  case WM_NCDESTROY: edits().erase(h); break;
  case WM_CREATE: create(h, reinterpret_cast<const CREATESTRUCT *>(lp)); return 0;
  case WM_PAINT: paint(h); return 0;
  // The background is laid down in paint, so erasing it first would only flicker.
  case WM_ERASEBKGND: return 1;
  case WM_SIZE: {
    Edit &e = state(h);
    layout(h, e);
    scrollToCaret(h, e);
    redraw(h);
    return 0;
  }
  case WM_GETDLGCODE:
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine(h) ? DLGC_WANTALLKEYS : 0);
  case WM_SETFONT: {
    Edit &e = state(h);
    // The font is borrowed: the field selects it but does not delete it, so it must outlive its
    // use here.
    e.font = reinterpret_cast<HFONT>(wp);
    measureFont(h, e);
    layout(h, e);
    scrollToCaret(h, e);
    if (LOWORD(lp))
      redraw(h);
    return 0;
  }
  case WM_GETFONT: return reinterpret_cast<LRESULT>(state(h).font);
  case WM_SETTEXT: {
    Edit &e = state(h);
    const char *t = reinterpret_cast<const char *>(lp);
    e.text = t ? t : "";
    e.anchor = e.caret = 0;
    e.firstLine = e.xOffset = 0;
    e.canUndo = e.typing = e.modified = false;
    changed(h, e);
    // `changed` has just marked the field as modified, but text set by the program does not count
    // as the user's edit.
    e.modified = false;
    return TRUE;
  }
  case WM_GETTEXT: {
    char *buf = reinterpret_cast<char *>(lp);
    if (!buf || wp == 0)
      return 0;
    const std::string &t = state(h).text;
    // `wp` counts the terminator: a buffer of 5 gets "hell" and a zero, and the answer is 4.
    size_t n = std::min<size_t>(wp - 1, t.size());
    memcpy(buf, t.data(), n);
    buf[n] = 0;
    return LRESULT(n);
  }
  case WM_GETTEXTLENGTH: return LRESULT(state(h).text.size());
  case WM_ENABLE: redraw(h); return 0;
  case WM_SETFOCUS:
    state(h).focus = true;
    redraw(h);
    notify(h, EN_SETFOCUS);
    return 0;
  case WM_KILLFOCUS: {
    Edit &e = state(h);
    e.focus = false;
    if (e.tracking && GetCapture() == h)
      ReleaseCapture();
    e.tracking = false;
    redraw(h);
    notify(h, EN_KILLFOCUS);
    return 0;
  }
  case WM_LBUTTONDOWN: {
    // Focus is taken first, since its notification lets the parent change text or selection before
    // the click is turned into a position.
    if (GetFocus() != h)
      SetFocus(h);
    Edit &e = state(h);
    size_t p = posAt(h, e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    moveTo(h, p, wp & MK_SHIFT);
    e.tracking = true;
    SetCapture(h);
    return 0;
  }
  case WM_LBUTTONDBLCLK: {
    Edit &e = state(h);
    selectWord(h, posAt(h, e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
    return 0;
  }
  case WM_MOUSEMOVE: {
    Edit &e = state(h);
    if (e.tracking)
      moveTo(h, posAt(h, e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), true);
    return 0;
  }
  case WM_LBUTTONUP:
    if (state(h).tracking) {
      state(h).tracking = false;
      if (GetCapture() == h)
        ReleaseCapture();
    }
    return 0;
  case WM_CAPTURECHANGED:
    // `lp` is the window gaining the capture. Losing it to another ends the drag, even when no
    // button-up arrives.
    if (reinterpret_cast<HWND>(lp) != h)
      state(h).tracking = false;
    return 0;
  case WM_KEYDOWN:
    if (keyDown(h, wp))
      return 0;
    break;
  case WM_CHAR: typeChar(h, (unsigned char)wp); return 0;
  case WM_VSCROLL: return vscroll(h, wp);
  case WM_MOUSEWHEEL:
    if (!multiLine(h))
      break;
    // One notch away from the user is 120, giving -3 * 120 / 120 = -3, three lines up.
    scrollLines(h, -3 * GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA);
    return 0;
  case WM_CUT:
    copy(h);
    // `copy` refuses a password field, so clearing it here would lose the text without it being on
    // the clipboard.
    if (!state(h).password)
      clear(h);
    return 0;
  case WM_COPY: copy(h); return 0;
  case WM_PASTE: paste(h); return 0;
  case WM_CLEAR: clear(h); return 0;
  case WM_UNDO:
  case EM_UNDO: undo(h); return state(h).canUndo;
  case EM_CANUNDO: return state(h).canUndo;
  case EM_EMPTYUNDOBUFFER: state(h).canUndo = false; return 0;
  case EM_GETSEL: return getSel(h, wp, lp);
  case EM_SETSEL: return setSel(h, wp, lp);
  case EM_REPLACESEL: {
    const char *t = reinterpret_cast<const char *>(lp);
    replaceSelection(h, t ? t : "", wp != 0, false);
    return 0;
  }
  // 0 restores the default limit. Text already longer is not cut; the limit acts on later
  // insertions.
  case EM_LIMITTEXT: state(h).limit = wp ? size_t(wp) : kDefaultLimit; return 0;
  case EM_GETLIMITTEXT: return LRESULT(state(h).limit);
  case EM_GETLINECOUNT: return LRESULT(state(h).lines.size());
  case EM_GETFIRSTVISIBLELINE: return state(h).firstLine;
  case EM_LINESCROLL: scrollLines(h, int(lp)); return TRUE;
  case EM_SCROLLCARET:
    scrollToCaret(h, state(h));
    redraw(h);
    return TRUE;
  case EM_LINEFROMCHAR: {
    Edit &e = state(h);
    return lineOf(e, int(wp) < 0 ? e.caret : size_t(wp));
  }
  case EM_LINEINDEX: {
    Edit &e = state(h);
    int line = int(wp) < 0 ? lineOf(e, e.caret) : int(wp);
    // A line number past the last answers -1; a negative one asks for the caret's line.
    return line < int(e.lines.size()) ? LRESULT(e.lines[line].start) : -1;
  }
  case EM_LINELENGTH: {
    Edit &e = state(h);
    return LRESULT(e.lines[lineOf(e, int(wp) < 0 ? e.caret : size_t(wp))].length);
  }
  case EM_GETMODIFY: return state(h).modified;
  case EM_SETMODIFY: state(h).modified = wp != 0; return 0;
  case EM_SETREADONLY: {
    LONG_PTR s = styleOf(h);
    SetWindowLongPtr(h, GWL_STYLE, wp ? s | ES_READONLY : s & ~LONG_PTR(ES_READONLY));
    redraw(h);
    return TRUE;
  }
  case EM_SETPASSWORDCHAR: {
    Edit &e = state(h);
    e.password = char(wp);
    // The mask changes the character widths, and with them where lines wrap.
    layout(h, e);
    redraw(h);
    return 0;
  }
  case EM_GETPASSWORDCHAR: return (unsigned char)state(h).password;
  case EM_POSFROMCHAR: {
    Edit &e = state(h);
    POINT p = pointOf(h, e, std::min<size_t>(size_t(wp), e.text.size()));
    return MAKELONG(p.x, p.y);
  }
  case EM_CHARFROMPOS: {
    Edit &e = state(h);
    size_t p = posAt(h, e, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    return MAKELONG(WORD(p), WORD(lineOf(e, p)));
  }
  }
  return DefWindowProc(h, msg, wp, lp);
}

} // namespace dvwin
