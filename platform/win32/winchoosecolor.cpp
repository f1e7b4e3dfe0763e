// The colour dialog: a grid of basic colours, the caller's 16 custom
// colours, a preview, three bars that set red, green and blue, and OK,
// Cancel and "Add to custom colours", drawn by the layer in its plain look.
//
// The colour area is one control (the pane): a click or the arrow keys
// pick a cell of the basic or custom grid (one 8 by 8 grid for the keys),
// a click or drag on a bar sets its component. Clicking a custom cell also
// makes it the slot the next "Add" fills; each "Add" then moves on.
#include "wincommdlg.h"

#include "win32.h"
#include "winbutton.h"
#include "windlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dvwin {
namespace {

// Runs the modal colour dialog behind ChooseColor. One Chooser on ChooseColor's stack holds the
// current colour, the cursor cell, the next custom slot and the bar being dragged; the dialog
// stores its address in DWLP_USER at WM_INITDIALOG, and the pane fetches it through its parent.
// Mouse and key input changes the Chooser through pickCell or setFromBar, which invalidate the
// pane, and the next WM_PAINT redraws it all from that state. OK copies the colour into the
// caller's structure, while "Add" writes straight into the caller's custom array.
constexpr const char *kPaneClass = "DvColorPane";
constexpr int kPaneId = 0x02C6;
constexpr int kAddId = 0x02C8;

constexpr int kColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kCustomRows = 2;
constexpr int kBasicCount = kColumns * kBasicRows;
constexpr int kCustomCount = kColumns * kCustomRows;
// The layout is derived from these sizes, and painting and hit testing share the resulting
// rectangles, so a change here moves both together.
constexpr int kCellWidth = 24, kCellHeight = 20;

constexpr int kMargin = 10;
constexpr int kBasicTop = 26;
constexpr int kCustomLabelTop = kBasicTop + kBasicRows * kCellHeight + 6;
constexpr int kCustomTop = kCustomLabelTop + 18;
// Start of the right-hand column: 10 + 8 * 24 + 18 = 220. The preview, the bars and the OK button
// line up on it.
constexpr int kRightX = kMargin + kColumns * kCellWidth + 18;
constexpr int kPreviewHeight = 56;
constexpr int kBarWidth = 128, kBarHeight = 12;
// This comes to 26 + 56 + 24 = 106, which leaves space above the first bar for its label; the next
// bars start at 138 and 170.
constexpr int kBarTop = kBasicTop + kPreviewHeight + 24; // the red bar; green and blue follow
constexpr int kBarStep = 32;
constexpr int kPaneWidth = kRightX + kBarWidth + kMargin;
constexpr int kPaneHeight = kCustomTop + kCustomRows * kCellHeight + 6;
constexpr int kButtonHeight = 24;
constexpr int kClientWidth = kPaneWidth;
constexpr int kClientHeight = kPaneHeight + kButtonHeight + 12;

// Hue, saturation and value (0 to 1) to a colour.
COLORREF fromHsv(double hue, double sat, double val) {
  // c is the spread between the strongest and weakest component, x the middle one, and m, added to
  // all three, lifts them to the wanted value. Hue 30 at full saturation and value gives c = 1, x
  // = 0.5, m = 0 in sector 0, so RGB(255, 128, 0).
  double c = val * sat, h = hue / 60.0;
  double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
  case 0: r = c, g = x; break;
  case 1: r = x, g = c; break;
  case 2: g = c, b = x; break;
  case 3: g = x, b = c; break;
  case 4: r = x, b = c; break;
  default: r = c, b = x; break;
  }
  double m = val - c;
  auto level = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
  return RGB(level(r), level(g), level(b));
}

// Eight hues in five shades from light to dark, then eight greys.
const COLORREF *basicColours() {
  // Filled on the first call and kept for the life of the process, so callers may hold the
  // pointer.
  static COLORREF table[kBasicCount];
  static bool made = false;
  if (made)
    return table;
  const double hues[kColumns] = {0, 30, 60, 120, 180, 220, 270, 310};
  const double shades[kBasicRows - 1][2] = {{0.45, 1}, {1, 1}, {1, 0.75}, {1, 0.5}, {1, 0.25}};
  for (int row = 0; row < kBasicRows - 1; row++)
    for (int col = 0; col < kColumns; col++)
      table[row * kColumns + col] = fromHsv(hues[col], shades[row][0], shades[row][1]);
  for (int col = 0; col < kColumns; col++) {
    // Integer steps from black to white: 0, 36, 72, 109, 145, 182, 218, 255.
    int grey = col * 255 / (kColumns - 1);
    table[(kBasicRows - 1) * kColumns + col] = RGB(grey, grey, grey);
  }
  made = true;
  return table;
}

// Lives in ChooseColor's frame, so no message may reach it after runModal returns. cc points to
// the caller's structure, which must outlive the dialog too.
struct Chooser {
  LPCHOOSECOLOR cc;
  COLORREF colour;
  int cursor = -1;    // cell of the 8 by 8 grid (basic, then custom), or -1
  int nextCustom = 0; // the custom slot "Add" fills
  int dragBar = -1;   // 0 red, 1 green, 2 blue while the button drags on a bar
};

// Null until WM_INITDIALOG has stored the pointer; the pane can receive messages before that, so
// callers test the result.
Chooser *chooserOf(HWND pane) {
  return reinterpret_cast<Chooser *>(GetWindowLongPtr(GetParent(pane), DWLP_USER));
}

// Cells 0 to 47 are basic and 48 to 63 custom. Custom cells are read from the caller's array each
// time, so an added colour shows at the next paint.
COLORREF cellColour(const Chooser &ch, int cell) {
  return cell < kBasicCount ? basicColours()[cell] : ch.cc->lpCustColors[cell - kBasicCount];
}

RECT cellRect(int cell) {
  int row = cell / kColumns, col = cell % kColumns;
  // Rows 6 and 7 belong to the custom grid, which starts lower down. Cell 49 is row 6, column 1,
  // so its rectangle runs from (34, 170) to (58, 190).
  int top = row < kBasicRows ? kBasicTop + row * kCellHeight : kCustomTop + (row - kBasicRows) * kCellHeight;
  int left = kMargin + col * kCellWidth;
  return RECT{left, top, left + kCellWidth, top + kCellHeight};
}

RECT barRect(int bar) {
  int top = kBarTop + bar * kBarStep;
  return RECT{kRightX, top, kRightX + kBarWidth, top + kBarHeight};
}

RECT previewRect() { return RECT{kRightX, kBasicTop, kRightX + kBarWidth, kBasicTop + kPreviewHeight}; }

// Right and bottom edges are outside, so a point on the border of two cells belongs to just one of
// them.
bool inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int componentOf(COLORREF c, int bar) { return static_cast<int>((c >> (8 * bar)) & 0xFF); }

COLORREF withComponent(COLORREF c, int bar, int level) {
  // A COLORREF keeps red in the low byte, then green, then blue, so bar 0, 1 or 2 shifts by 0, 8
  // or 16. Setting bar 1 of 0x102030 to 0xFF gives 0x10FF30.
  DWORD shift = 8 * DWORD(bar);
  return (c & ~(DWORD(0xFF) << shift)) | (DWORD(level) << shift);
}

void fill(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void frame(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void text(HDC dc, int x, int y, const char *s) { TextOut(dc, x, y, s, static_cast<int>(strlen(s))); }

void paintCell(HDC dc, const Chooser &ch, int cell, bool focused) {
  RECT r = cellRect(cell);
  // The 3-pixel inset leaves an 18 by 14 swatch, with space around it for the cursor frame and the
  // focus ring.
  RECT swatch{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  fill(dc, swatch, cellColour(ch, cell));
  frame(dc, swatch, RGB(128, 128, 128));
  if (cell == ch.cursor) {
    RECT outer{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    frame(dc, outer, RGB(0, 0, 0));
    if (focused) {
      RECT ring{r.left, r.top, r.right, r.bottom};
      DrawFocusRect(dc, &ring);
    }
  }
}

void paintBar(HDC dc, const Chooser &ch, int bar) {
  static const char *const names[3] = {"Red", "Green", "Blue"};
  RECT r = barRect(bar);
  // The bar shows the current colour with this component running 0 to 255.
  for (int x = 0; x < kBarWidth; x++) {
    RECT column{r.left + x, r.top, r.left + x + 1, r.bottom};
    fill(dc, column, withComponent(ch.colour, bar, x * 255 / (kBarWidth - 1)));
  }
  frame(dc, r, RGB(128, 128, 128));
  int level = componentOf(ch.colour, bar);
  // Maps a level back to a pixel with rounding, the reverse of setFromBar: level 129 gives (129 *
  // 127 + 127) / 255 = 64, the offset that produces 129 there.
  int at = r.left + (level * (kBarWidth - 1) + 127) / 255;
  POINT mark[3] = {{at, r.bottom}, {at + 4, r.bottom + 5}, {at - 4, r.bottom + 5}};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, black);
  Polygon(dc, mark, 3);
  // The brush must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(black);
  char label[32];
  snprintf(label, sizeof label, "%s: %d", names[bar], level);
  text(dc, r.left, r.top - 15, label);
}

void paintPane(HWND pane, HDC dc) {
  const Chooser *ch = chooserOf(pane);
  if (!ch)
    return;
  // Font, background mode and text colour are put back at the end, so the DC leaves here as it
  // came.
  HGDIOBJ oldFont = SelectObject(dc, dialogFont());
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  text(dc, kMargin, 8, "Basic colours:");
  text(dc, kMargin, kCustomLabelTop, "Custom colours:");
  bool focused = GetFocus() == pane;
  for (int cell = 0; cell < kBasicCount + kCustomCount; cell++)
    paintCell(dc, *ch, cell, focused);
  // The slot "Add" fills next is underlined.
  RECT slot = cellRect(kBasicCount + ch->nextCustom);
  RECT line{slot.left + 3, slot.bottom - 2, slot.right - 3, slot.bottom - 1};
  // Drawn after the cells, since paintCell would otherwise cover it.
  fill(dc, line, RGB(0, 0, 0));
  RECT preview = previewRect();
  fill(dc, preview, ch->colour);
  frame(dc, preview, RGB(0, 0, 0));
  for (int bar = 0; bar < 3; bar++)
    paintBar(dc, *ch, bar);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// Shared by clicks and arrow keys, so moving the cursor onto a custom cell also makes it the next
// slot to fill.
void pickCell(HWND pane, Chooser &ch, int cell) {
  ch.cursor = cell;
  ch.colour = cellColour(ch, cell);
  if (cell >= kBasicCount)
    ch.nextCustom = cell - kBasicCount;
  InvalidateRect(pane, nullptr, TRUE);
}

void setFromBar(HWND pane, Chooser &ch, int bar, int x) {
  // During a drag x can lie far outside the bar; clamping to 0..127 pins the level at 0 or 255.
  int offset = std::clamp(x - kRightX, 0, kBarWidth - 1);
  // Adding half the divisor rounds to the nearest level: offset 64 gives (64 * 255 + 63) / 127 =
  // 129, and offset 127 gives 255.
  ch.colour = withComponent(ch.colour, bar, (offset * 255 + (kBarWidth - 1) / 2) / (kBarWidth - 1));
  // The mixed colour no longer comes from a cell, so no cell stays marked.
  ch.cursor = -1;
  InvalidateRect(pane, nullptr, TRUE);
}

void mouseDown(HWND pane, Chooser &ch, int x, int y) {
  SetFocus(pane);
  for (int cell = 0; cell < kBasicCount + kCustomCount; cell++)
    if (inside(cellRect(cell), x, y))
      return pickCell(pane, ch, cell);
  for (int bar = 0; bar < 3; bar++) {
    RECT r = barRect(bar);
    // The mark under the bar takes clicks too.
    r.bottom += 6;
    if (inside(r, x, y)) {
      ch.dragBar = bar;
      // Capture keeps the moves and the button release coming to the pane when the pointer leaves
      // it, so the drag can end properly.
      SetCapture(pane);
      return setFromBar(pane, ch, bar, x);
    }
  }
}

// The arrow keys move the cursor over the basic and custom grid together.
void arrow(HWND pane, Chooser &ch, UINT vk) {
  constexpr int rows = kBasicRows + kCustomRows;
  // Without a cursor there is no position to move from, so the grid is entered at cell 0.
  if (ch.cursor < 0)
    return pickCell(pane, ch, 0);
  int row = ch.cursor / kColumns, col = ch.cursor % kColumns;
  switch (vk) {
  // Adding kColumns - 1 instead of subtracting 1 keeps the value from going negative: column 0
  // wraps to 7 in the same row. Rows wrap likewise, from the top basic row to the last custom one.
  case VK_LEFT: col = (col + kColumns - 1) % kColumns; break;
  case VK_RIGHT: col = (col + 1) % kColumns; break;
  case VK_UP: row = (row + rows - 1) % rows; break;
  case VK_DOWN: row = (row + 1) % rows; break;
  default: return;
  }
  pickCell(pane, ch, row * kColumns + col);
}

LRESULT CALLBACK paneProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp) {
  Chooser *ch = chooserOf(pane);
  switch (msg) {
  // Without this answer the dialog would use the arrow keys to move between controls and the grid
  // would not see them.
  case WM_GETDLGCODE: return DLGC_WANTARROWS;
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // The BeginPaint and EndPaint pair validates the pane even if nothing is drawn; otherwise
    // WM_PAINT would keep coming.
    HDC dc = BeginPaint(pane, &ps);
    paintPane(pane, dc);
    EndPaint(pane, &ps);
    return 0;
  }
  case WM_SETFOCUS:
  // The focus ring depends on who has the focus, so either change needs a repaint.
  case WM_KILLFOCUS: InvalidateRect(pane, nullptr, TRUE); return 0;
  case WM_LBUTTONDOWN:
    if (ch)
      mouseDown(pane, *ch, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    return 0;
  case WM_MOUSEMOVE:
    // dragBar is set only by a press on a bar, so moving with the button down after picking a cell
    // changes nothing.
    if (ch && ch->dragBar >= 0 && (wp & MK_LBUTTON))
      setFromBar(pane, *ch, ch->dragBar, GET_X_LPARAM(lp));
    return 0;
  case WM_LBUTTONUP:
    // Moves may be merged away: the drag ends where the button comes up.
    if (ch && ch->dragBar >= 0) {
      setFromBar(pane, *ch, ch->dragBar, GET_X_LPARAM(lp));
      ch->dragBar = -1;
      ReleaseCapture();
    }
    return 0;
  case WM_KEYDOWN:
    if (ch)
      arrow(pane, *ch, static_cast<UINT>(wp));
    return 0;
  default: return DefWindowProc(pane, msg, wp, lp);
  }
}

void registerPaneClass() {
  WNDCLASS wc{};
  // The class stays registered after the dialog closes, so later calls find it and do not register
  // it again.
  if (GetClassInfo(nullptr, kPaneClass, &wc))
    return;
  wc.lpfnWndProc = paneProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // By Win32 convention a system colour index plus one can stand in for a background brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPaneClass;
  RegisterClass(&wc);
}

INT_PTR CALLBACK chooserProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto *ch = reinterpret_cast<Chooser *>(GetWindowLongPtr(dlg, DWLP_USER));
  switch (msg) {
  case WM_INITDIALOG: {
    SetWindowLongPtr(dlg, DWLP_USER, lp);
    ch = reinterpret_cast<Chooser *>(lp);
    // The cell that holds the initial colour, basic ones first.
    for (int cell = 0; cell < kBasicCount + kCustomCount && ch->cursor < 0; cell++)
      if (cellColour(*ch, cell) == ch->colour)
        ch->cursor = cell;
    SetFocus(GetDlgItem(dlg, kPaneId));
    // FALSE tells the dialog code that the focus was already set here, so it keeps it on the pane.
    return FALSE;
  }
  case WM_COMMAND:
    if (!ch)
      return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
      // rgbResult is written on OK alone; after Cancel the caller's colour is as it was.
      ch->cc->rgbResult = ch->colour;
      EndDialog(dlg, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case kAddId:
      // Goes directly into the caller's array, so added colours remain even if the dialog is then
      // cancelled.
      ch->cc->lpCustColors[ch->nextCustom] = ch->colour;
      ch->cursor = kBasicCount + ch->nextCustom;
      // After slot 15 the next one is 0 again, overwriting the oldest position.
      ch->nextCustom = (ch->nextCustom + 1) % kCustomCount;
      InvalidateRect(GetDlgItem(dlg, kPaneId), nullptr, TRUE);
      return TRUE;
    default: return FALSE;
    }
  default: return FALSE;
  }
}

const DialogTemplate &chooserTemplate() {
  constexpr int buttonTop = kPaneHeight + 4;
  // Two buttons with an 8-pixel gap fill the width of a bar: (128 - 8) / 2 = 60 each.
  constexpr int buttonWidth = (kBarWidth - 8) / 2;
  static const DialogTemplate tpl{
      "Colour",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
      kClientWidth,
      kClientHeight,
      {{kPaneClass, "", kPaneId, WS_VISIBLE | WS_TABSTOP, 0, 0, kPaneWidth, kPaneHeight},
       {"Button", "&Add to custom colours", kAddId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kMargin,
        buttonTop, kColumns * kCellWidth, kButtonHeight},
       {"Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kRightX, buttonTop, buttonWidth,
        kButtonHeight},
       {"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kRightX + buttonWidth + 8,
        buttonTop, buttonWidth, kButtonHeight}}};
  return tpl;
}

} // namespace
} // namespace dvwin

using namespace dvwin;

BOOL ChooseColor(LPCHOOSECOLOR cc) {
  // Cleared first, so that FALSE with a zero error means the user cancelled and a nonzero one
  // means the dialog could not run.
  setCommDlgError(0);
  if (!cc || !cc->lpCustColors) {
    setCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  registerPaneClass();
  // The mask drops the unused top byte, which would otherwise defeat the comparison with the cell
  // colours at WM_INITDIALOG.
  Chooser ch{cc, (cc->Flags & CC_RGBINIT) ? cc->rgbResult & 0xFFFFFF : RGB(0, 0, 0)};
  HWND dlg = createDialog(chooserTemplate(), cc->hInstance, cc->hwndOwner, chooserProc,
                          reinterpret_cast<LPARAM>(&ch));
  if (!dlg) {
    setCommDlgError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  return runModal(dlg, cc->hwndOwner) == IDOK ? TRUE : FALSE;
}
