// System metrics and colours of a plain, modern look; sounds; cursors and
// icons.
#include "win32/gdi.h"
#include "winimpl.h"

namespace dvwin {
namespace {

// Answers for the system's look: metrics that are mostly fixed, 31 colours with brushes made on
// demand, and one table for cursors and icons. The colours come from the defaults at first use,
// and again after the state is reset. Loaded cursors and icons are shared by id and survive
// DestroyCursor(), while created ones are freed by it. SetCursor() and ShowCursor() together
// decide what the backend shows, from the current handle and the show count.
const COLORREF kDefaultColors[31] = {
    RGB(200, 200, 200), // scroll bar
    RGB(0, 99, 177),    // desktop
    RGB(153, 180, 209), // active caption
    RGB(191, 205, 219), // inactive caption
    RGB(240, 240, 240), // menu
    RGB(255, 255, 255), // window
    RGB(100, 100, 100), // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(0, 0, 0),       // caption text
    RGB(180, 180, 180), // active border
    RGB(244, 247, 252), // inactive border
    RGB(171, 171, 171), // application workspace
    RGB(0, 120, 215),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(240, 240, 240), // button face
    RGB(160, 160, 160), // button shadow
    RGB(109, 109, 109), // gray text
    RGB(0, 0, 0),       // button text
    RGB(67, 78, 84),    // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(105, 105, 105), // 3-D dark shadow
    RGB(227, 227, 227), // 3-D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(0, 0, 0),       // (unused)
    RGB(0, 102, 204),   // hot light
    RGB(185, 209, 234), // gradient active caption
    RGB(215, 228, 242), // gradient inactive caption
    RGB(51, 153, 255),  // menu highlight
    RGB(240, 240, 240), // menu bar
};

void initColors() {
  State &s = st();
  if (s.colorsSet)
    return;
  s.colorsSet = true;
  // The place in the default table is the COLOR_ index. Brushes are set to null so that the next
  // request makes one in the fresh colour.
  for (int i = 0; i < 31; ++i) {
    s.sysColors[i] = kDefaultColors[i];
    s.sysBrushes[i] = nullptr;
  }
}

// Null for a handle not in the table, the null handle included, as numbering starts well above 0.
CursorObj *cursorObj(HCURSOR h) {
  auto &m = st().cursors;
  auto it = m.find(reinterpret_cast<uint64_t>(h));
  return it == m.end() ? nullptr : it->second.get();
}

HCURSOR addCursor(std::unique_ptr<CursorObj> c) {
  State &s = st();
  // Cursors and icons draw from the same numbers, 16 apart: 0x0C000000, then 0x0C000010.
  uint64_t h = s.nextCursor;
  s.nextCursor += 16;
  s.cursors[h] = std::move(c);
  return reinterpret_cast<HCURSOR>(h);
}

// Loaded cursors and icons are shared: the same resource gives the same
// handle.
HCURSOR sharedResource(int id, bool icon) {
  State &s = st();
  // The sign keeps the two kinds apart in one table: cursor 32512 has the key 32512, icon 32512
  // has -32512.
  int key = icon ? -id : id;
  for (auto &[h, c] : s.cursors)
    if (c->shared && c->shape == key)
      return reinterpret_cast<HCURSOR>(h);
  auto c = std::make_unique<CursorObj>();
  c->shape = key;
  c->width = c->height = icon ? 32 : GetSystemMetrics(SM_CXCURSOR);
  return addCursor(std::move(c));
}

} // namespace
} // namespace dvwin

using namespace dvwin;

int GetSystemMetrics(int index) {
  Backend &b = *st().backend;
  switch (index) {
  case SM_CXSCREEN:
  case SM_CXFULLSCREEN:
  case SM_CXVIRTUALSCREEN:
  case SM_CXMAXIMIZED: return b.screenWidth();
  case SM_CYSCREEN:
  case SM_CYVIRTUALSCREEN:
  case SM_CYMAXIMIZED: return b.screenHeight();
  // The screen less a caption of 23: 1080 gives 1057.
  case SM_CYFULLSCREEN: return b.screenHeight() - 23;
  case SM_CXMAXTRACK: return b.screenWidth() + 16;
  case SM_CYMAXTRACK: return b.screenHeight() + 16;
  case SM_CXVSCROLL:
  case SM_CYHSCROLL:
  case SM_CYVSCROLL:
  case SM_CXHSCROLL:
  case SM_CYVTHUMB:
  case SM_CXHTHUMB: return 17;
  case SM_CYCAPTION: return 23;
  case SM_CYSMCAPTION: return 17;
  case SM_CXBORDER:
  case SM_CYBORDER: return 1;
  case SM_CXDLGFRAME:
  case SM_CYDLGFRAME: return 3;
  case SM_CXFRAME:
  case SM_CYFRAME: return 4;
  case SM_CXEDGE:
  case SM_CYEDGE: return 2;
  case SM_CXICON:
  case SM_CYICON:
  case SM_CXCURSOR:
  case SM_CYCURSOR: return 32;
  case SM_CXSMICON:
  case SM_CYSMICON: return 16;
  case SM_CYMENU: return 20;
  case SM_CXSIZE:
  case SM_CYSIZE: return 36;
  case SM_CXSMSIZE:
  case SM_CYSMSIZE: return 22;
  case SM_CXMENUSIZE:
  case SM_CYMENUSIZE: return 19;
  case SM_CXMIN: return 112;
  case SM_CYMIN: return 27;
  case SM_CXMINTRACK: return 112;
  case SM_CYMINTRACK: return 27;
  case SM_CXMINIMIZED: return 160;
  case SM_CYMINIMIZED: return 28;
  case SM_CXMINSPACING: return 160;
  case SM_CYMINSPACING: return 28;
  case SM_CXICONSPACING:
  case SM_CYICONSPACING: return 75;
  case SM_CXDOUBLECLK:
  case SM_CYDOUBLECLK: return 4;
  case SM_CXDRAG:
  case SM_CYDRAG: return 4;
  case SM_CXMENUCHECK:
  case SM_CYMENUCHECK: return 13;
  case SM_MOUSEPRESENT:
  case SM_MOUSEWHEELPRESENT:
  case SM_CMONITORS: return 1;
  case SM_CMOUSEBUTTONS: return 3;
  case SM_SWAPBUTTON: return st().swapButtons ? 1 : 0;
  case SM_XVIRTUALSCREEN:
  case SM_YVIRTUALSCREEN:
  case SM_DEBUG:
  case SM_DBCSENABLED:
  case SM_MIDEASTENABLED:
  case SM_PENWINDOWS:
  case SM_SLOWMACHINE:
  case SM_NETWORK:
  case SM_CLEANBOOT:
  case SM_SHOWSOUNDS:
  case SM_SECURE:
  case SM_CYKANJIWINDOW:
  case SM_MENUDROPALIGNMENT:
  case SM_ARRANGE: return 0;
  }
  return 0;
}

DWORD GetSysColor(int index) {
  initColors();
  // The 0 for a bad index is also black, so a caller cannot tell the two apart.
  if (index < 0 || index > COLOR_MENUBAR)
    return 0;
  return st().sysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  initColors();
  if (index < 0 || index > COLOR_MENUBAR)
    return nullptr;
  State &s = st();
  // Made once and then shared: callers get the same handle until the colour is set again, and must
  // not delete it.
  if (!s.sysBrushes[index])
    s.sysBrushes[index] = CreateSolidBrush(s.sysColors[index]);
  return s.sysBrushes[index];
}

BOOL SetSysColors(int count, const INT *indices, const COLORREF *colors) {
  initColors();
  State &s = st();
  for (int i = 0; i < count; ++i) {
    int k = indices[i];
    // A bad index is skipped and the rest of the list still applies.
    if (k < 0 || k > COLOR_MENUBAR)
      continue;
    // Only the three colour bytes are kept: 0x010000FF is stored as 0x0000FF.
    s.sysColors[k] = colors[i] & 0xFFFFFF;
    // Brushes handed out keep their colour; new requests get the new one.
    s.sysBrushes[k] = nullptr;
  }
  // Sent after the whole list is stored, so that a window asking for any colour in its handler
  // gets the new one.
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  State &s = st();
  s.beeps++;
  s.backend->beep(type);
  return TRUE;
}

// Pitch and length are ignored, and the call does not wait for a tone to end.
BOOL Beep(DWORD, DWORD) { return MessageBeep(0xFFFFFFFF); }

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
  if (!name)
    return nullptr;
  // A cursor named by a string shows as the standard arrow.
  if (!IS_INTRESOURCE(name))
    return sharedResource(32512, false);
  int id = int(reinterpret_cast<ULONG_PTR>(name));
  // Resources of a module have no images here; they show as the arrow,
  // except the hand that the host's cursor 107 stands for.
  if (inst && id == 107)
    return sharedResource(32649, false);
  // Resource numbers are below 65536, so adding 100000 keeps a module's ids clear of the system's.
  // Number 5 becomes 100005, which SetCursor() shows as the arrow.
  if (inst)
    return sharedResource(100000 + id, false);
  return sharedResource(id, false);
}

HICON LoadIcon(HINSTANCE inst, LPCSTR name) {
  if (!name)
    return nullptr;
  // Icons follow the same numbering, but a name given as a string becomes 32512 and, with a
  // module, 132512.
  int id = IS_INTRESOURCE(name) ? int(reinterpret_cast<ULONG_PTR>(name)) : 32512;
  return sharedResource(inst ? 100000 + id : id, true);
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void *andMask,
                     const void *xorMask) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorMask)
    return nullptr;
  auto c = std::make_unique<CursorObj>();
  // A shape of 0 marks a cursor with its own masks; SetCursor() passes the arrow's number to the
  // backend for it.
  c->shape = 0;
  c->shared = false;
  c->hotX = hotX;
  c->hotY = hotY;
  c->width = width;
  c->height = height;
  // One bit per pixel, with rows padded to 16 bits: a width of 17 takes 4 bytes a row, and 32 by
  // 32 takes 128 bytes. Both masks must hold that many, as they are copied here.
  size_t bytes = size_t((width + 15) / 16 * 2) * height;
  c->andMask.assign(static_cast<const uint8_t *>(andMask), static_cast<const uint8_t *>(andMask) + bytes);
  c->xorMask.assign(static_cast<const uint8_t *>(xorMask), static_cast<const uint8_t *>(xorMask) + bytes);
  return addCursor(std::move(c));
}

BOOL DestroyCursor(HCURSOR cursor) {
  CursorObj *c = cursorObj(cursor);
  if (!c)
    return FALSE;
  // Others may hold the same shared handle, so it stays valid and the call still succeeds.
  if (c->shared)
    return TRUE;
  State &s = st();
  // Taken off the screen before the erase, or currentCursor would name an entry that is gone.
  if (s.currentCursor == cursor)
    SetCursor(nullptr);
  s.cursors.erase(reinterpret_cast<uint64_t>(cursor));
  return TRUE;
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

HCURSOR SetCursor(HCURSOR cursor) {
  State &s = st();
  HCURSOR old = s.currentCursor;
  // An unknown handle changes nothing; null is accepted and means no cursor.
  if (cursor && !cursorObj(cursor))
    return old;
  s.currentCursor = cursor;
  if (old != cursor) {
    CursorObj *c = cursorObj(cursor);
    // 0 tells the backend to show none. System cursors go by their own number; icons (negative),
    // created cursors (0) and module resources (from 100000) become the arrow.
    int shape = !c ? 0 : c->shape > 0 && c->shape < 100000 ? c->shape : 32512;
    // While hidden only the handle is kept; ShowCursor() brings it up when the count is back at 0.
    if (s.cursorShowCount >= 0)
      s.backend->setCursor(shape);
  }
  return old;
}

HCURSOR GetCursor() { return st().currentCursor; }

int ShowCursor(BOOL show) {
  State &s = st();
  int before = s.cursorShowCount;
  // Calls nest. From 0, two hides give -1 and -2, and two shows lead back to 0; the backend hears
  // only of the first hide and the last show.
  s.cursorShowCount += show ? 1 : -1;
  // The cursor shows while the count is not negative.
  if ((before >= 0) != (s.cursorShowCount >= 0)) {
    int shape = 0;
    if (s.cursorShowCount >= 0) {
      CursorObj *c = cursorObj(s.currentCursor);
      // The same choice as in SetCursor(); a change to one must be made in the other, or a cursor
      // would look different after being hidden.
      shape = !c ? 0 : c->shape > 0 && c->shape < 100000 ? c->shape : 32512;
    }
    s.backend->setCursor(shape);
  }
  return s.cursorShowCount;
}

namespace dvwin {

// The stored key, not the number the backend gets: negative for an icon, 0 for a created cursor,
// 100000 and up for most module resources, and -1 for an unknown handle.
int cursorShape(HCURSOR cursor) {
  CursorObj *c = cursorObj(cursor);
  return c ? c->shape : -1;
}

} // namespace dvwin
