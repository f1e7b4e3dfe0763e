// Small Win32 services of the toolkit (the DIB files are in wbitmap.cpp).
#include "winenv/wutils.h"

#include "corelang/array.h"
#include "corelang/datatype.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/oscmd.h"
#include "win32/win32.h"
#include "win32/windlg.h"
#include "win32/winedit.h"
#include "winenv/wappl.h"
#include "winenv/wcontrol.h"
#include "winenv/wlanghooks.h"
#include "winenv/wscreenw.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

// Wraps the Win32 calls the toolkit needs for cursors, painting, mnemonics, drag drawing, window
// lookup, help and monochrome bitmaps. The groups are largely independent; what lasts between
// calls is the cursor cells with the current cursor, the drag context and one bitmap buffer. The
// cursor globals are null until Qel_wLoadCursors has run, and drag drawing lasts from
// Qel_wBeginDragDrawing to Qel_wEndDragDrawing. Window lookup climbs from a Win32 handle to the
// toolkit's object and supports the choice of a dialog parent.
void *gQel_Cursor = nullptr;
std::int16_t gQel_WatchCursorActive = 0;

namespace {

// The cells the cursor globals point at.
HCURSOR gCells[8] = {};

// A global receives the address of its cell, not the cursor handle, which is why Qel_wSetCursor
// dereferences what it is given.
void fillCell(void **global, int index, HCURSOR cursor) {
  gCells[index] = cursor;
  *global = &gCells[index];
}

} // namespace

std::int32_t Qel_wScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
std::int32_t Qel_wScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void Qel_wBeep(std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    MessageBeep(0xFFFFFFFF);
}

void Qel_wLoadCursors() {
  // The arrow's cell doubles as the loaded mark, so if the arrow failed to load, the next call
  // tries again.
  if (gCells[0])
    return;
  HINSTANCE host = static_cast<HINSTANCE>(gQel_InstanceHandle);
  fillCell(&gQel_ArrowCursor, 0, LoadCursor(nullptr, IDC_ARROW));
  fillCell(&gQel_IBeamCursor, 1, LoadCursor(nullptr, IDC_IBEAM));
  fillCell(&gQel_WatchCursor, 2, LoadCursor(nullptr, IDC_WAIT));
  fillCell(&gQel_CrosshairCursor, 3, LoadCursor(nullptr, IDC_CROSS));
  fillCell(&gQel_FleurCursor, 4, LoadCursor(nullptr, IDC_SIZEALL));
  fillCell(&gQel_ArrowsNSCursor, 5, LoadCursor(nullptr, IDC_SIZENS));
  fillCell(&gQel_ArrowsEWCursor, 6, LoadCursor(nullptr, IDC_SIZEWE));
  // The hand is the host's cursor resource 107, a built-in asset here.
  fillCell(&gQel_HandCursor, 7,
           LoadCursor(host ? host : reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(107)));
}

// A null cell leaves the cursor on the screen as it is, but is still recorded as the current one.
void Qel_wSetCursor(void *cell) {
  if (cell)
    SetCursor(*static_cast<HCURSOR *>(cell));
  gQel_Cursor = cell;
}

void *Qel_wGetCursor() { return gQel_Cursor; }

void Qel_wDoWatchCursor(std::int32_t on) {
  // Loaded first, because the globals read on the next line may not have been filled yet.
  Qel_wLoadCursors();
  Qel_wSetCursor(on ? gQel_WatchCursor : gQel_ArrowCursor);
  gQel_WatchCursorActive = on ? 1 : 0;
}

void *Qel_wCursorForShape(std::int32_t shape) {
  Qel_wLoadCursors();
  // 0 and 8 both mean the arrow. An unlisted number gives null, which Qel_wSetCursor takes without
  // changing the screen.
  switch (shape) {
  case 0:
  case 8: return gQel_ArrowCursor;
  case 1: return gQel_IBeamCursor;
  case 2: return gQel_WatchCursor;
  case 3: return gQel_CrosshairCursor;
  case 4: return gQel_FleurCursor;
  case 5: return gQel_ArrowsNSCursor;
  case 6: return gQel_ArrowsEWCursor;
  case 7: return gQel_HandCursor;
  default: return nullptr;
  }
}

void Qel_wReleaseCapture() {
  if (GetCapture())
    ReleaseCapture();
}

void Qel_wUpdateDisplay() {
  MSG msg;
  // With WM_PAINT as both bounds only paint messages are taken, so keyboard and mouse input stays
  // queued in its order. Deferred events run once the painting is done.
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  Qel_wDispatchDeferredEvents();
}

std::int32_t Qel_wWaitForButton() {
  for (;;) {
    MSG msg;
    // Painting goes on during the wait, so the windows do not look frozen.
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
      DispatchMessage(&msg);
    // Mouse messages are removed without being dispatched: moves and releases are dropped, and the
    // press that ends the wait reaches no window. Keys stay in the queue.
    if (!PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // Nothing queued: let the display deliver its input.
      WaitMessage();
      continue;
    }
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return 1;
    default: break;
    }
  }
}

void Qel_wWindowCreated(cQelWindow *) {}
void Qel_wInitRuntimeWindowEnvironment(int *, char **) {}

BOOL Qel_wPostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the low 16 bits survive, with their sign extended: 0x12345 is posted as 0x2345, and
  // 0xFFFF as -1.
  auto low = static_cast<std::int16_t>(wParam & 0xFFFF);
  return PostMessage(hwnd, msg, static_cast<WPARAM>(static_cast<std::intptr_t>(low)), lParam);
}

// ---- Keyboard and mnemonics ----

std::int32_t Qel_wGetWIN32KeyModifierState() {
  // GetKeyState reports a held key in the high bit and the toggle state in the lowest. Masking the
  // lowest keeps a released but toggled key from counting as down.
  auto down = [](int vk) { return (static_cast<unsigned short>(GetKeyState(vk)) & ~1u) != 0; };
  // The values add up as separate bits: Control with Shift gives 12. Traversal reads the 4 as a
  // request to go backward.
  std::int32_t state = 0;
  if (down(VK_CONTROL))
    state += 8;
  if (down(VK_SHIFT))
    state += 4;
  if (down(VK_MENU))
    state += 16;
  return state;
}

char Qel_wChooseMnemonic(const char *label, char *used, std::int32_t upperOnly) {
  if (!label)
    return 0;
  // Capitals are tried over the whole label before small letters, and both share one entry per
  // letter. For "Save" with S taken and upperOnly 0, the second pass takes 'a' and sets used[0].
  for (int pass = 0; pass < (upperOnly ? 1 : 2); ++pass) {
    char low = pass == 0 ? 'A' : 'a', high = pass == 0 ? 'Z' : 'z';
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(label); *p; ++p) {
      // The search ends at a control character, such as the tab before an accelerator, or at a
      // byte above 127.
      if (*p < 32 || *p > 127)
        break;
      if (*p >= low && *p <= high && !used[*p - low]) {
        used[*p - low] = 1;
        return static_cast<char>(*p);
      }
    }
  }
  return 0;
}

namespace {

// The label with "&" before the first occurrence of the letter ahead of
// any tab; double-byte characters are copied whole.
std::string markMnemonic(const char *label, char letter) {
  std::string out;
  bool done = false;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(label); *p; ++p) {
    // Text behind the tab is the accelerator and stays unmarked: "Save\tCtrl+S" with 'a' becomes
    // "S&ave\tCtrl+S".
    if (*p == '\t')
      done = true;
    if (!done && *p == static_cast<unsigned char>(letter)) {
      out += '&';
      done = true;
    }
    out += static_cast<char>(*p);
  }
  return out;
}

void writeMnemonic(const QelMnemonicItem &item) {
  if (!item.menu || !IsMenu(item.menu))
    return;
  std::string text = markMnemonic(item.label, item.chosen);
  // For a submenu the id is a position, and its handle is passed again so that the popup stays
  // attached. For a plain item the id is the command, passed again so that it keeps it.
  if (item.submenu)
    ModifyMenu(item.menu, item.id, MF_BYPOSITION | MF_POPUP | MF_STRING,
               reinterpret_cast<UINT_PTR>(item.submenu), text.c_str());
  else
    ModifyMenu(item.menu, item.id, MF_BYCOMMAND | MF_STRING, item.id, text.c_str());
}

int letterIndex(char c, bool *upper) {
  if (c >= 'A' && c <= 'Z') {
    *upper = true;
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    *upper = false;
    return c - 'a';
  }
  return -1;
}

} // namespace

void Qel_wAssignMnemonics(QelMnemonicItem *items, std::int32_t count, char *used, std::int32_t reset) {
  // Without a reset the letters taken in earlier calls stay reserved, so several calls can share
  // one table of 26 entries.
  if (reset)
    std::memset(used, 0, 26);
  // Items wait here until the whole list has been scanned, so letters already marked with "&" are
  // reserved before any is chosen. At most 256 items wait; later ones get no letter.
  std::int32_t pending[256];
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    QelMnemonicItem &it = items[i];
    it.chosen = 0;
    const char *amp = it.label ? std::strchr(it.label, '&') : nullptr;
    // A doubled "&&" is a literal ampersand, so such a label still waits for a letter.
    if (amp && amp[1] != '&') {
      bool upper;
      // The table keeps one entry per letter, whatever its case.
      int index = letterIndex(amp[1], &upper);
      if (index >= 0 && !used[index])
        used[index] = 1;
      continue;
    }
    if (n < 256)
      pending[n++] = i;
  }
  // Upper-case letters first, then either case.
  for (int pass = 0; pass < 2; ++pass)
    for (std::int32_t k = 0; k < n; ++k) {
      // Going through all items per pass lets a capital win over an earlier small letter: with
      // "cancel" and "Copy", the first pass gives C to "Copy", and the second gives 'a' to
      // "cancel".
      QelMnemonicItem &it = items[pending[k]];
      if (it.chosen || !it.label)
        continue;
      it.chosen = Qel_wChooseMnemonic(it.label, used, pass == 0 ? 1 : 0);
      if (it.chosen)
        writeMnemonic(it);
    }
}

// ---- Drag drawing ----

namespace {
// Keeps what was selected in the context before, since it must be put back before the pen can be
// deleted.
struct DragDrawing {
  HDC dc = nullptr;
  HPEN pen = nullptr;
  HGDIOBJ oldPen = nullptr;
  HGDIOBJ oldBrush = nullptr;
  int oldRop = 0;
} gDrag;
} // namespace

HDC Qel_wBeginDragDrawing() {
  if (!gDrag.dc) {
    gDrag.dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    gDrag.pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  }
  if (!gDrag.dc)
    return nullptr;
  gDrag.oldPen = SelectObject(gDrag.dc, gDrag.pen);
  gDrag.oldBrush = SelectObject(gDrag.dc, GetStockObject(NULL_BRUSH));
  // With XOR, drawing the same outline a second time restores the pixels, so a drag can erase its
  // last shape without a repaint. The null brush keeps shapes unfilled.
  gDrag.oldRop = SetROP2(gDrag.dc, R2_XORPEN);
  return gDrag.dc;
}

void Qel_wEndDragDrawing() {
  if (!gDrag.dc)
    return;
  SelectObject(gDrag.dc, gDrag.oldPen);
  SelectObject(gDrag.dc, gDrag.oldBrush);
  SetROP2(gDrag.dc, gDrag.oldRop);
  DeleteDC(gDrag.dc);
  DeleteObject(gDrag.pen);
  // Clearing the record makes the next begin create a new context and pen.
  gDrag = DragDrawing{};
}

// ---- Windows ----

cQelScreenWindow *Qel_wEnvironmentMainWindow() { return nullptr; }

cQelScreenWindow *Qel_wGetFrontWindow() {
  cQelWindow *w = Qel_wWindowObject(GetActiveWindow());
  // An active window that is no screen window counts as none, and so does no active window.
  return w && w->myContainerCode == kQelContainerScreen ? static_cast<cQelScreenWindow *>(w) : nullptr;
}

std::int16_t Qel_wGetFrontWindowHelpType(HMENU menu) {
  cQelScreenWindow *w = Qel_wGetFrontWindow();
  return w ? static_cast<std::int16_t>(w->winTypeForHelp(menu)) : -1;
}

cQelScreenWindow *Qel_wGetValidDialogParent() {
  // Choices in order: the active screen window, the application window if sensitive, the
  // environment's main window, then the application window even if insensitive. Only when all are
  // lacking is an error raised.
  if (cQelScreenWindow *front = Qel_wGetFrontWindow())
    return front;
  auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication);
  if (app && app->isSensitive())
    return app;
  if (cQelScreenWindow *main = Qel_wEnvironmentMainWindow())
    return main;
  if (app)
    return app;
  // A caller can recover from this; nothing is lost by going on.
  Qel_RuntimeError("Can't find valid dialog myParent");
}

std::int32_t isQelWindow(HWND hwnd) {
  for (HWND h = hwnd; h && IsWindow(h); h = GetParent(h)) {
    // The nearest window with user data decides. Windows without any, such as inner parts of a
    // control, are climbed past, and a chain with none gives 0.
    if (!GetWindowLongPtr(h, GWLP_USERDATA))
      continue;
    cQelWindow *w = Qel_wWindowObject(h);
    return w && Qel_IDIsKindOfID(static_cast<std::uint16_t>(w->typeID()), kQelIDWindow);
  }
  return 0;
}

std::int32_t Qel_wIsDescendant(HWND ancestor, HWND window) {
  // The window counts as its own descendant. GetParent gives the owner of an owned popup, so such
  // a popup belongs to its owner too.
  for (HWND h = window; h; h = GetParent(h))
    if (h == ancestor)
      return 1;
  return 0;
}

HWND Qel_SetFocus(HWND hwnd) { return SetFocus(hwnd); }

void Qel_wTabFocus(HWND hwnd) { dvwin::tabFocus(hwnd); }

void Qel_wBrushOrigin(cQelControl *control, std::int32_t *x, std::int32_t *y) {
  // The offsets lead from the control's corner to a multiple of 8 in the screen window, so 8-pixel
  // patterns line up across controls: a corner at 13 gives 3, and 13 + 3 = 16.
  POINT p{0, 0};
  cQelScreenWindow *screen = control->toScreenWindow();
  MapWindowPoints(control->toWindowHandle(), screen->toWindowHandle(), &p, 1);
  // The remainder takes the sign of the value, so a multiple of 8 gives 8.
  *x = 8 - (p.x % 8);
  *y = 8 - (p.y % 8);
}

cQelArray *Qel_wWindowBackgroundRGB(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  // White is reported when no device context can be had.
  COLORREF c = dc ? GetBkColor(dc) : RGB(255, 255, 255);
  if (dc)
    ReleaseDC(hwnd, dc);
  cQelArray *result = Qel_Array(kQelTypeDouble, 3);
  // Each part is scaled from 0..255 to 0..1, in the order red, green, blue: 51 gives 0.2.
  double values[3] = {GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0};
  for (int i = 0; i < 3; ++i)
    std::memcpy(result->GetElementAddress(i, 0, 0), &values[i], sizeof(double));
  return result;
}

std::int32_t Qel_wWindowBackgroundRGBSet(HWND hwnd, double red, double green, double blue) {
  // Fractions are cut, not rounded, so 0.5 gives 127. Parts are expected in 0 to 1; the mask wraps
  // larger ones, so 1.1 gives 280 and then 24.
  COLORREF c = RGB(static_cast<int>(red * 255) & 0xFF, static_cast<int>(green * 255) & 0xFF,
                   static_cast<int>(blue * 255) & 0xFF);
  if (HDC dc = GetDC(hwnd)) {
    SetBkColor(dc, c);
    ReleaseDC(hwnd, dc);
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_ALLCHILDREN);
  return 1;
}

// ---- Help ----

namespace {

bool endsWithNoCase(const std::string &s, const char *tail) {
  std::size_t n = std::strlen(tail);
  // The length is compared first, since a shorter string would put the pointer before its start.
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// Opens the help file's counterpart with the desktop's opener, through the
// core's command runner (an argument vector, no shell): "x.hlp" becomes
// "x.html", "x.htm" or "x.pdf", whichever exists. 0 when there is none or
// the opener cannot be started.
std::int32_t openHelp(const char *file) {
  std::string path = file;
  for (char &c : path)
    if (c == '\\')
      c = '/';
  std::string chosen;
  if (endsWithNoCase(path, ".hlp")) {
    std::string stem = path.substr(0, path.size() - 4);
    // The order sets the preference: "x.html" wins over "x.htm", and that over "x.pdf". The ".hlp"
    // file itself is not opened, even if it is there.
    for (const char *ext : {".html", ".htm", ".pdf"})
      if (access((stem + ext).c_str(), R_OK) == 0) {
        chosen = stem + ext;
        break;
      }
  } else if (access(path.c_str(), R_OK) == 0) {
    chosen = path;
  }
  if (chosen.empty())
    return 0;
  // The quotes keep a path with spaces in one argument, and a quote inside the path is escaped so
  // that it does not end the argument early.
  std::string command = "\"xdg-open\" \"";
  for (char c : chosen) {
    if (c == '"')
      command += '\\';
    command += c;
  }
  command += "\" &";
  return Qel_EnvRunSystem(command.c_str()) == 0;
}

} // namespace

std::int32_t Qel_wWinHelp(cQelScreenWindow *window, const char *helpFile, std::int32_t command, const char *,
                          std::int32_t) {
  // Answered before the window and file checks, so this command succeeds even without either.
  if (command == 7)
    return 1;
  if (!window) {
    auto *app = static_cast<cQelScreenWindow *>(gQel->UserApplication);
    window = app && app->isSensitive() ? app : Qel_wEnvironmentMainWindow();
    if (!window)
      Qel_RuntimeError("Can't find valid window to use when calling WinHelp");
  }
  // This test comes before the switch, so commands 3 and 6 also return 0 without a file name.
  if (!helpFile || !*helpFile)
    return 0;
  switch (command) {
  case 0: // contents
  case 4: // index
  case 1: // context
  case 2: // context popup
  case 5: // key
    // The context number and key are ignored: all five commands open the whole file.
    return openHelp(helpFile);
  case 3: // help on help
  case 6: // quit
    return 1;
  default: return 0;
  }
}

// ---- Monochrome bitmaps ----

namespace {
std::int32_t gBitmapBuffer[32];
} // namespace

std::int32_t *Qel_wConvertBitmapBits(const std::int32_t *bits, std::int32_t size) {
  if (size != 16 && size != 32)
    Qel_Assert("wutils", 640);
  // Size 16 needs 16 rows of 2 bytes, which is 8 longs; size 32 needs 32 rows of 4 bytes, which
  // fills the buffer.
  int longs = size == 16 ? 8 : 32;
  auto *out = reinterpret_cast<unsigned char *>(gBitmapBuffer);
  for (int i = 0; i < longs; ++i) {
    // 0x80000001 comes out as the bytes 7F FF FF FE.
    auto v = static_cast<std::uint32_t>(bits[i]);
    // Most significant byte first, every bit inverted (a set pixel is black).
    out[4 * i] = static_cast<unsigned char>(~(v >> 24));
    out[4 * i + 1] = static_cast<unsigned char>(~(v >> 16));
    out[4 * i + 2] = static_cast<unsigned char>(~(v >> 8));
    out[4 * i + 3] = static_cast<unsigned char>(~v);
  }
  // The buffer is shared, so the next call, including one from a greyed Qel_wDrawBitmap,
  // overwrites the result. Use or copy it before then.
  return gBitmapBuffer;
}

void Qel_wDrawBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette, std::int32_t x, std::int32_t y, DWORD rop,
                     std::int32_t greyed, double scale) {
  HDC source = CreateCompatibleDC(dc);
  if (!source)
    return;
  if (palette) {
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    SelectPalette(source, palette, FALSE);
    RealizePalette(source);
  }
  HGDIOBJ oldBitmap = SelectObject(source, bitmap);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  int width = info.bmWidth, height = info.bmHeight;
  // The scaled size is cut to whole pixels: 15 at 1.5 gives 22.
  int dw = static_cast<int>(scale * width), dh = static_cast<int>(scale * height);
  HDC from = source;
  HDC grey = nullptr;
  HBITMAP pattern = nullptr;
  HGDIOBJ oldPattern = nullptr;
  if (greyed) {
    // Alternate rows start with opposite bits, which makes a checkerboard of single pixels.
    // Inverting it in the conversion still leaves a checkerboard.
    std::int32_t checker[32];
    for (int i = 0; i < 32; ++i)
      checker[i] = (i & 1) ? static_cast<std::int32_t>(0xAAAAAAAAu) : 0x55555555;
    pattern = CreateBitmap(32, 32, 1, 1, Qel_wConvertBitmapBits(checker, 32));
    grey = CreateCompatibleDC(dc);
    oldPattern = SelectObject(grey, pattern);
    BitBlt(grey, 0, 0, width, height, source, 0, 0, 0x7700E6);
    from = grey;
    if (rop == SRCCOPY)
      rop = NOTSRCCOPY;
  }
  bool mono = info.bmPlanes == 1 && info.bmBitsPixel == 1;
  if (rop == SRCAND && mono && (gQel_Win32s || gQel_Win95)) {
    // A monochrome source takes its 1 bits from the target's background colour. White there makes
    // SRCAND leave those pixels unchanged; the old colour is put back afterwards.
    COLORREF old = SetBkColor(dc, RGB(255, 255, 255));
    StretchBlt(dc, x, y, dw, dh, from, 0, 0, width, height, rop);
    SetBkColor(dc, old);
  } else if (rop == SRCAND && mono) {
    // The source goes through a mask of its own inverted bits: only its
    // set (black) pixels reach the target.
    LONG bytes = static_cast<LONG>((width + 15) / 16 * 2) * height;
    // Rows are padded to 16 bits, as GetBitmapBits delivers them: a width of 20 takes 4 bytes a
    // row.
    std::string plane(static_cast<std::size_t>(bytes), '\0');
    GetBitmapBits(bitmap, bytes, plane.data());
    // PlgBlt copies where the mask has a 1, so the 0 bits, the black pixels, must become 1.
    for (char &c : plane)
      c = static_cast<char>(~c);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, plane.data());
    // PlgBlt takes the upper left, upper right and lower left corners and derives the fourth.
    POINT corners[3] = {{x, y}, {x + dw, y}, {x, y + dh}};
    PlgBlt(dc, corners, from, 0, 0, width, height, mask, 0, 0);
    DeleteObject(mask);
  } else {
    StretchBlt(dc, x, y, dw, dh, from, 0, 0, width, height, rop);
  }
  if (grey) {
    // The pattern is deselected before it is deleted, because GDI does not delete a bitmap still
    // selected in a context.
    SelectObject(grey, oldPattern);
    DeleteDC(grey);
    DeleteObject(pattern);
  }
  // The caller keeps the bitmap, so it is released from the temporary context and not deleted.
  SelectObject(source, oldBitmap);
  DeleteDC(source);
}

// ---- Win32s services: none on this system ----

std::int32_t Qel_wSysFreeSpace() { return 100; }
std::int32_t Qel_wGDIFreeSpace() { return 100; }

std::int32_t Qel_wRunCommand(const char *) {
  // Only Win32s runs commands this way.
  Qel_Assert("wutils", 277);
}

std::int32_t Qel_FindCmd(const char *, std::int32_t, std::int32_t) { return -1; }

bool Qel_wClassRegistered(HINSTANCE instance, const char *className) {
  WNDCLASS wc{};
  // A class found under either the previous instance or the given one counts. The filled-in
  // description is not used.
  return GetClassInfo(static_cast<HINSTANCE>(gQel_PrevInstanceHandle), className, &wc) ||
         GetClassInfo(instance, className, &wc);
}
