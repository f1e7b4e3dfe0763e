// Message boxes and the standard icons (error, warning, question,
// information), drawn by the layer in its plain look.
#include "windlg.h"

#include "win32.h"
#include "winbutton.h"
#include "winstatic.h"

#include <algorithm>
#include <string>

namespace dvwin {
// Builds modal message boxes out of dialog templates and paints icons with plain GDI shapes.
// MessageBox reads the buttons, icon and default button out of the type bits, measures the text,
// lays out a template and runs it modally. The id that messageBoxProc passes to EndDialog becomes
// the result. The Box record stays on MessageBox's stack and reaches the procedure through the
// dialog's lParam. DrawIcon also serves other callers: a negative shape number selects a standard
// picture, and other icons get a framed square.
int cursorShape(HCURSOR cursor);

namespace {

constexpr int kIconSize = 32;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 10;
// The text item needs an id different from those of the buttons, because hasButton finds children
// by id alone.
constexpr int kTextId = 0xFFFF;

// A circle is the ellipse inscribed in r and ignores pts; a polygon takes only its points and
// ignores r.
void fillShape(HDC dc, COLORREF fill, COLORREF edge, bool circle, const POINT *pts, int count,
               const RECT &r) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (circle)
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  else
    Polygon(dc, pts, count);
  // The old objects go back in before the deletes, because a GDI object must not be deleted while
  // a DC still has it selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// TA_CENTER makes x the middle of the character, while y is its top. The negative height asks for
// 22 units of character height, not of line height.
void drawGlyph(HDC dc, int x, int y, const char *glyph, COLORREF colour) {
  HFONT font = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, DEFAULT_PITCH, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = SetTextColor(dc, colour);
  UINT oldAlign = SetTextAlign(dc, TA_CENTER);
  TextOut(dc, x, y, glyph, 1);
  SetTextAlign(dc, oldAlign);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// Both strokes run between offsets 10 and 22, so they cross at 16, the middle of the 32-pixel
// cell.
void drawCross(HDC dc, int x, int y) {
  HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x + 10, y + 10, nullptr);
  LineTo(dc, x + 22, y + 22);
  MoveToEx(dc, x + 22, y + 10, nullptr);
  LineTo(dc, x + 10, y + 22);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Icons without an image of their own: a framed square.
void drawPlainFace(HDC dc, int x, int y, int w, int h) {
  RECT r{x, y, x + w, y + h};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  HBRUSH inner = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  FillRect(dc, &r, face);
  FrameRect(dc, &r, frame);
  // The margin is subtracted from each side so that odd sizes stay even: a width of 33 gives 8 on
  // the left and 33 - 25 = 8 on the right.
  RECT in{x + w / 4, y + h / 4, x + w - w / 4, y + h - h / 4};
  FillRect(dc, &in, inner);
  DeleteObject(face);
  DeleteObject(frame);
  DeleteObject(inner);
}

// The standard icon of a resource number, drawn in a 32-pixel cell.
bool drawStandard(HDC dc, int x, int y, int id) {
  RECT cell{x + 1, y + 1, x + kIconSize - 1, y + kIconSize - 1};
  const COLORREF blue = RGB(32, 80, 192), white = RGB(255, 255, 255);
  // An unlisted number returns false with nothing drawn, so that DrawIcon can fall back to the
  // plain square.
  switch (id) {
  case 32513: // error
    fillShape(dc, RGB(200, 32, 32), RGB(128, 0, 0), true, nullptr, 0, cell);
    drawCross(dc, x, y);
    return true;
  case 32515: { // warning
    POINT tri[3] = {{x + 16, y + 1}, {x + 31, y + 29}, {x + 1, y + 29}};
    fillShape(dc, RGB(240, 192, 0), RGB(96, 72, 0), false, tri, 3, cell);
    drawGlyph(dc, x + 16, y + 6, "!", RGB(0, 0, 0));
    return true;
  }
  case 32514: // question
    fillShape(dc, blue, RGB(16, 40, 96), true, nullptr, 0, cell);
    drawGlyph(dc, x + 16, y + 4, "?", white);
    return true;
  case 32516: // information
    fillShape(dc, blue, RGB(16, 40, 96), true, nullptr, 0, cell);
    drawGlyph(dc, x + 16, y + 4, "i", white);
    return true;
  default: return false;
  }
}

struct Box {
  HICON icon;
  UINT type;
};

bool hasButton(HWND dlg, int id) { return GetDlgItem(dlg, id) != nullptr; }

INT_PTR CALLBACK messageBoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    // Keeps the address of the Box for WM_PAINT; it stays valid because MessageBox does not return
    // while the dialog runs.
    SetWindowLongPtr(dlg, DWLP_USER, lp);
    // Button and static styles share their low bits (SS_CENTER is 1, like BS_DEFPUSHBUTTON), so
    // the tab stop is tested as well.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if ((GetWindowLongPtr(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
          (GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP))
        SetFocus(c);
    // FALSE means the focus has been set here; TRUE would let the dialog code choose the first tab
    // stop instead of the default button.
    return FALSE;
  }
  case WM_COMMAND: {
    int id = LOWORD(wp);
    // Escape in a box with only OK answers OK; without Cancel it is ignored.
    if (id == IDCANCEL && !hasButton(dlg, IDCANCEL)) {
      if (hasButton(dlg, IDOK) && !hasButton(dlg, IDNO) && !hasButton(dlg, IDRETRY))
        EndDialog(dlg, IDOK);
      return TRUE;
    }
    if (hasButton(dlg, id))
      EndDialog(dlg, id);
    return TRUE;
  }
  case WM_PAINT: {
    const Box *box = reinterpret_cast<const Box *>(GetWindowLongPtr(dlg, DWLP_USER));
    // Begin and end run even without an icon, because BeginPaint is what empties the update
    // region.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    if (box && box->icon)
      DrawIcon(dc, kMargin, kMargin, box->icon);
    EndPaint(dlg, &ps);
    return TRUE;
  }
  default: return FALSE;
  }
}

struct ButtonSpec {
  const char *text;
  int id;
};

// The order is the order on screen, left to right, and the default button index counts in it. A
// type of 0x23 has the low digit 3 and gives Yes, No, Cancel; unknown digits give OK alone.
std::vector<ButtonSpec> buttonsOf(UINT type) {
  switch (type & 0xF) {
  case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
  case MB_ABORTRETRYIGNORE: return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
  case MB_YESNOCANCEL: return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
  case MB_YESNO: return {{"&Yes", IDYES}, {"&No", IDNO}};
  case MB_RETRYCANCEL: return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
  default: return {{"OK", IDOK}};
  }
}

// Null means no icon, and MessageBox then reserves no room for one.
LPCSTR iconOf(UINT type) {
  switch (type & 0xF0) {
  case MB_ICONHAND: return IDI_HAND;
  case MB_ICONQUESTION: return IDI_QUESTION;
  case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
  case MB_ICONASTERISK: return IDI_ASTERISK;
  default: return nullptr;
  }
}

// The size of the text wrapped at most `limit` wide, in the dialog font.
SIZE measure(const char *text, int limit) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dialogFont());
  RECT r{0, 0, limit, 0};
  // Empty text is measured as a space so that it keeps the height of one line. DT_NOPREFIX matches
  // the SS_NOPREFIX of the text item, so ampersands count as characters.
  DrawText(dc, *text ? text : " ", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A single word wider than the limit makes DrawText widen the rectangle, hence the cap.
  return SIZE{std::min<LONG>(r.right - r.left, limit), r.bottom - r.top};
}

} // namespace

} // namespace dvwin

using namespace dvwin;

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (!dc || !icon)
    return FALSE;
  int shape = cursorShape(icon);
  // Standard icons carry their resource number negated: shape -32513 draws picture 32513.
  if (shape < 0 && drawStandard(dc, x, y, -shape))
    return TRUE;
  int w = 0, h = 0;
  if (!iconKind(icon, &w, &h)) {
    if (shape >= 0)
      return FALSE; // a cursor, not an icon
    w = h = kIconSize;
  }
  drawPlainFace(dc, x, y, w, h);
  return TRUE;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box{nullptr, type};
  if (LPCSTR icon = iconOf(type))
    box.icon = LoadIcon(nullptr, icon);
  std::vector<ButtonSpec> buttons = buttonsOf(type);
  // Text wraps at 60 percent of the screen width, for example 1152 of 1920 pixels, but not below
  // 200.
  int limit = std::max(200, GetSystemMetrics(SM_CXSCREEN) * 6 / 10);
  SIZE size = measure(text ? text : "", limit);
  int textX = box.icon ? kMargin + kIconSize + 12 : kMargin;
  int n = int(buttons.size());
  // Three buttons need 3 * 80 + 2 * 10 = 260 pixels, so such a box is at least 292 wide however
  // short its text is.
  int rowWidth = n * kButtonWidth + (n - 1) * kButtonGap;
  int width = std::max<int>(textX + size.cx + kMargin, rowWidth + 2 * kMargin);
  int textHeight = std::max<int>(size.cy, box.icon ? kIconSize : 0);
  int buttonY = kMargin + textHeight + kMargin;
  DialogTemplate tpl{caption ? caption : "Error",
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     width,
                     buttonY + kButtonHeight + 12,
                     {}};
  // Centres short text beside the icon: a height of 13 gives 16 + (32 - 13) / 2 = 25. Taller text
  // starts at the margin.
  int textY = kMargin + (textHeight - size.cy) / 2;
  tpl.items.push_back({"Static", text ? text : "", kTextId, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY,
                       size.cx, size.cy});
  int x = (width - rowWidth) / 2;
  // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the last button is cut to it, so one
  // button remains the default.
  int defaultIndex = std::min(int((type & 0xF00) >> 8), n - 1);
  for (int i = 0; i < n; i++, x += kButtonWidth + kButtonGap) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    tpl.items.push_back({"Button", buttons[size_t(i)].text, buttons[size_t(i)].id, style, x, buttonY,
                         kButtonWidth, kButtonHeight});
  }
  HWND dlg = createDialog(tpl, nullptr, owner, messageBoxProc, reinterpret_cast<LPARAM>(&box));
  if (!dlg)
    return 0;
  INT_PTR r = runModal(dlg, owner);
  return static_cast<int>(r);
}
