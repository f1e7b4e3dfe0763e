// cQelControl: bitmap faces. A face is a bitmap drawn by the control's kind
// in place of the Win32 control's own look; its procedure stands in front
// of the control procedure while the face is shown.
//
// Faces named by a path come only from the host's built-in bitmaps, from
// ".bmp" files read by the toolkit's DIB reader, or, for "module;resource",
// from a resource bundle of ours: the folder "resources/<module>" (in lower
// case) of the home directory holding "<resource>.bmp". No shared object is ever
// loaded for a face.
#include "winenv/wcontrol.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/mem/memcs.h"
#include "corelang/wrapper.h"
#include "win32/win32.h"
#include "win32/winbutton.h"
#include "win32/wintip.h"
#include "winenv/wutils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

// Finds the control behind a window handle. The container code is tested before the cast, so a
// window without an object, or one whose object is another sort of container, gives null.
cQelControl *faceControl(HWND hwnd) {
  cQelWindow *w = Qel_wWindowObject(hwnd);
  if (!w || w->myContainerCode != kQelContainerControl)
    return nullptr;
  return static_cast<cQelControl *>(w);
}

// Hands a message to the procedure that was in place before the face. With none saved there is
// nothing to call, and the answer is 0.
LRESULT passOn(cQelControl *c, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!c->mySavedProc)
    return 0;
  return CallWindowProc(c->mySavedProc, h, msg, wp, lp);
}

// Stands in front of the control's procedure while a face is shown. A case that breaks still lets
// the saved procedure see the message; a case that returns keeps it from there. Push buttons send
// their state, key and mouse messages through handleWIN32Message, while the other kinds leave
// those to the saved procedure.
LRESULT CALLBACK bitmapProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  cQelControl *c = faceControl(hwnd);
  if (!c)
    return DefWindowProc(hwnd, msg, wp, lp);
  bool push = c->myKind == kQelPushButtonKind;
  switch (msg) {
  case WM_PAINT:
    // With no bitmap held, the saved procedure has to paint. This must be decided before
    // BeginPaint, which validates the update region and would leave that procedure nothing to
    // draw.
    if (!c->hBitmapGet())
      break;
    {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      c->drawWIN32BitmapControl(dc, &ps);
      EndPaint(hwnd, &ps);
    }
    return 0;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: {
    HDC dc = GetDC(hwnd);
    // DrawFocusRect combines by XOR, so the same call serves both messages: the first draws the
    // rectangle and the second, at the same place, removes it.
    c->drawWIN32Focus(dc);
    ReleaseDC(hwnd, dc);
    break;
  }
  case WM_ENABLE:
    // The whole face is repainted at once in its new state, and the saved procedure is not told of
    // the change.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return 0;
  case WM_DESTROY: {
    WNDPROC saved = c->mySavedProc;
    // The face's bitmap and palette are freed with the window. The saved procedure still gets the
    // message, so that it can do its own cleanup.
    c->dropBitmapObjects();
    return saved ? CallWindowProc(saved, hwnd, msg, wp, lp) : 0;
  }
  case BM_GETSTATE:
  case BM_SETSTATE:
    if (push)
      return c->handleWIN32Message(msg, wp, lp);
    break;
  case WM_KEYDOWN:
  case WM_KEYUP:
    if (!push)
      break;
    // The result is dropped on purpose: apart from Space, the key also goes on to the saved
    // procedure.
    c->handleWIN32Message(msg, wp, lp);
    // The button has clicked on Space already; the "BUTTON" class would
    // click a second time on its release.
    if (wp == VK_SPACE)
      return 0;
    break;
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
    if (HWND tip = c->hToolTipGet()) {
      // A tooltip sees mouse traffic over the control only when it is relayed. The message is
      // rebuilt from the procedure's arguments, with time and point left at zero.
      MSG m{hwnd, msg, wp, lp, 0, {}};
      SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (push)
      return c->handleWIN32Message(msg, wp, lp);
    break;
  }
  return passOn(c, hwnd, msg, wp, lp);
}

// Tells a numeric resource id from a name. An empty string is not a number, and one other
// character, as in "12a", makes the whole string a name.
bool allDigits(const char *s) {
  if (!*s)
    return false;
  for (; *s; ++s)
    if (!isdigit(static_cast<unsigned char>(*s)))
      return false;
  return true;
}

// A plain name: letters, digits, "_", "-" and inner dots, nothing that
// could leave the bundle's folder.
bool plainName(const std::string &s) {
  if (s.empty() || s.size() > 64 || s[0] == '.')
    return false;
  for (char ch : s)
    if (!isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.')
      return false;
  return s.find("..") == std::string::npos;
}

// Strips the folder or drive and a trailing dll, so or exe extension in either case:
// "C:\lib\Faces.DLL" gives "Faces", while "my.icons" stays whole because its extension is not one
// of the three.
std::string baseName(const std::string &path) {
  std::size_t slash = path.find_last_of("/\\:");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) {
    const char *ext = base.c_str() + dot + 1;
    if (!strcasecmp(ext, "dll") || !strcasecmp(ext, "so") || !strcasecmp(ext, "exe"))
      base.resize(dot);
  }
  return base;
}

HINSTANCE hostInstance() { return static_cast<HINSTANCE>(gQel_InstanceHandle); }

// An empty module name means the host itself, so ";open" reads a built-in bitmap. Otherwise the
// name is compared, without case, with the program's own base name: "/opt/Viewer.exe" matches
// "viewer".
bool isHostModule(const std::string &module) {
  if (module.empty())
    return true;
  const char *program = gQel_ArgCount > 0 && gQel_ArgVector ? gQel_ArgVector[0] : nullptr;
  return program && !strcasecmp(baseName(program).c_str(), module.c_str());
}

// Loads from the host's bitmaps or from a bundle folder. Only the bundle branch passes the palette
// on; for a host bitmap it stays null, as Qel_wLoadFaceBitmap set it.
HBITMAP loadResource(const std::string &module, const std::string &resource, HPALETTE *palette) {
  if (isHostModule(module)) {
    if (allDigits(resource.c_str()))
      return LoadBitmap(hostInstance(), MAKEINTRESOURCE(atoi(resource.c_str()) & 0xFFFF));
    return LoadBitmap(hostInstance(), resource.c_str());
  }
  // Both names become parts of a file path below, so they have to pass plainName before the path
  // is built.
  if (!plainName(module) || !plainName(resource) || !gQel_QELHome)
    return nullptr;
  // Module names compare without case, as the host's loader did; bundle
  // folders are named in lower case.
  std::string folder = module;
  for (char &ch : folder)
    ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  // The home directory is joined without a separator, so its value has to end in one. Module
  // "Icons" and resource "open" give "resources/icons/open.bmp" under it.
  std::string file = std::string(gQel_QELHome) + "resources/" + folder + "/" + resource + ".bmp";
  return Qel_wLoadBitmapFile(file.c_str(), palette);
}

// Both the extension and read access count. A ".bmp" name that cannot be read is not refused here
// but falls through to the later rules.
bool isBmpFile(const char *path) {
  const char *dot = strrchr(path, '.');
  return dot && !strcasecmp(dot + 1, "bmp") && access(path, R_OK) == 0;
}

// The kinds that may carry a face; both bitmapSet overloads and bitmap() assert it.
bool faceKind(std::int32_t kind) {
  return kind == kQelPushButtonKind || kind == kQelCheckBoxKind || kind == kQelRadioButtonKind ||
         kind == kQelStaticTextKind;
}

// The structure starts zeroed, so if GetObject fails the size comes out as 0 by 0.
void bitmapSize(HBITMAP b, std::int32_t *w, std::int32_t *h) {
  BITMAP info{};
  GetObject(b, sizeof info, &info);
  *w = info.bmWidth;
  *h = info.bmHeight;
}

} // namespace

// The four rules of a face's path, in their order.
HBITMAP Qel_wLoadFaceBitmap(const char *path, HPALETTE *palette) {
  *palette = nullptr;
  // Digits are tried first, so a file named "12" is never looked for. The id keeps its low 16
  // bits: "65537" asks for resource 1.
  if (allDigits(path))
    return LoadBitmap(hostInstance(), MAKEINTRESOURCE(atoi(path) & 0xFFFF));
  if (isBmpFile(path))
    return Qel_wLoadBitmapFile(path, palette);
  // The last semicolon splits the path: "icons.dll;open" gives module "icons" and resource "open".
  if (const char *semi = strrchr(path, ';'))
    return loadResource(baseName(std::string(path, semi)), semi + 1, palette);
  return LoadBitmap(hostInstance(), path);
}

HBITMAP cQelControl::hBitmapGet() const {
  return myBitmap ? static_cast<HBITMAP>(myBitmap->getVoid()) : nullptr;
}

// Only records the handle. The previous one is not deleted, so a caller replacing a face must
// fetch it first and free it afterwards.
void cQelControl::hBitmapSet(HBITMAP bitmap) {
  if (!bitmap)
    myBitmap = nullptr;
  else if (myBitmap)
    myBitmap->set(static_cast<void *>(bitmap));
  else
    myBitmap = Qel_Container(static_cast<void *>(bitmap));
}

HPALETTE cQelControl::hBitmapPaletteGet() const {
  return myBitmapPalette ? static_cast<HPALETTE>(myBitmapPalette->getVoid()) : nullptr;
}

// Works as hBitmapSet does: the old palette is left for the caller to delete.
void cQelControl::hBitmapPaletteSet(HPALETTE palette) {
  if (!palette)
    myBitmapPalette = nullptr;
  else if (myBitmapPalette)
    myBitmapPalette->set(static_cast<void *>(palette));
  else
    myBitmapPalette = Qel_Container(static_cast<void *>(palette));
}

// Puts bitmapProc in front of the window's procedure or takes it away again. Without a window it
// does nothing.
void cQelControl::stackBitmapProc(bool on) {
  HWND h = toWindowHandle();
  if (!h)
    return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  if (on) {
    // Saving the current procedure now would make bitmapProc its own predecessor, and passOn would
    // call it without end.
    if (current == bitmapProc)
      return;
    if (!mySavedProc)
      mySavedProc = current;
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(bitmapProc));
  } else if (mySavedProc) {
    // The old procedure goes back only if bitmapProc is still the outermost; one stacked on top
    // since then is left in place.
    if (current == bitmapProc)
      SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mySavedProc));
    mySavedProc = nullptr;
  }
}

// Frees both objects and then clears the fields, so that no deleted handle can be drawn with or
// deleted again.
void cQelControl::dropBitmapObjects() {
  if (HBITMAP b = hBitmapGet())
    DeleteObject(b);
  if (HPALETTE p = hBitmapPaletteGet())
    DeleteObject(p);
  hBitmapSet(nullptr);
  hBitmapPaletteSet(nullptr);
}

// Takes a ready bitmap and palette, which the control then owns and deletes when they are
// replaced. A null bitmap removes the face.
void cQelControl::bitmapSet(HBITMAP bitmap, HPALETTE palette) {
  QEL_ASSERT(faceKind(myKind), "wcontrol", 660);
  HBITMAP oldBitmap = hBitmapGet();
  HPALETTE oldPalette = hBitmapPaletteGet();
  HWND h = toWindowHandle();
  if (bitmap) {
    hBitmapSet(bitmap);
    hBitmapPaletteSet(palette);
    stackBitmapProc(true);
    std::int32_t w, hgt;
    bitmapSize(bitmap, &w, &hgt);
    myBitmapWidth = static_cast<std::int16_t>(w);
    myBitmapHeight = static_cast<std::int16_t>(hgt);
    // The control takes exactly the bitmap's size here, without the margins the other overload
    // adds and without asking myAutoResize.
    if (w != wWidth() || hgt != wHeight())
      sizeSet(w, hgt);
  } else {
    hBitmapSet(nullptr);
    hBitmapPaletteSet(nullptr);
    myBitmapBits = nullptr;
    myBitmapWidth = myBitmapHeight = 0;
    stackBitmapProc(false);
  }
  // Old objects go only after the new ones are in place. The comparison matters when the same
  // handle is set again, as it would otherwise be deleted while in use.
  if (oldBitmap && oldBitmap != bitmap)
    DeleteObject(oldBitmap);
  if (oldPalette && oldPalette != palette)
    DeleteObject(oldPalette);
  if (!h)
    return;
  if (bitmap) {
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
  } else if (oldBitmap) {
    // Setting the unchanged label again brings the text look back, which is needed only if a face
    // was really removed.
    labelSet(label());
  }
}

// Sets the face from a path or, if that loads nothing, from one-bit data. With neither, the face
// is removed and the label set again.
void cQelControl::bitmapSet(const std::int32_t *bits, std::int32_t size, const char *path) {
  QEL_ASSERT(faceKind(myKind), "wcontrol", 737);
  HBITMAP oldBitmap = hBitmapGet();
  HPALETTE oldPalette = hBitmapPaletteGet();
  HPALETTE palette = nullptr;
  HBITMAP loaded = path && *path ? Qel_wLoadFaceBitmap(path, &palette) : nullptr;
  HBITMAP face = loaded;
  if (loaded) {
    // A loaded face has no bit data, so bitmap() reports null for it afterwards.
    myBitmapBits = nullptr;
  } else if (!bits) {
    hBitmapSet(nullptr);
    hBitmapPaletteSet(nullptr);
    myBitmapBits = nullptr;
    myBitmapWidth = myBitmapHeight = 0;
    stackBitmapProc(false);
    if (oldBitmap) {
      DeleteObject(oldBitmap);
      if (oldPalette)
        DeleteObject(oldPalette);
      labelSet(label());
    }
    return;
  } else {
    QEL_ASSERT(size == 16 || size == 32, "wcontrol", 805);
    // One bit per pixel: 16 x 16 is 256 bits, or 8 longs, and 32 x 32 is 1024 bits, or 32 longs.
    // The control keeps its own copy, so the caller's array need not outlive the call.
    std::size_t longs = size == 16 ? 8 : 32;
    auto *copy = static_cast<std::int32_t *>(
        Qel_MemCsAllocate(static_cast<unsigned>(longs * sizeof(std::int32_t)), 1, 1));
    std::memcpy(copy, bits, longs * sizeof(std::int32_t));
    myBitmapBits = copy;
    face = CreateBitmap(size, size, 1, 1, Qel_wConvertBitmapBits(bits, size));
  }
  hBitmapSet(face);
  hBitmapPaletteSet(palette);
  stackBitmapProc(true);
  std::int32_t w = 0, h = 0;
  if (face)
    bitmapSize(face, &w, &h);
  myBitmapWidth = static_cast<std::int16_t>(w);
  myBitmapHeight = static_cast<std::int16_t>(h);
  std::int32_t nw = w, nh = h;
  if (myKind == kQelPushButtonKind) {
    // Five pixels on each side: a 32 x 32 bitmap makes a 42 x 42 button.
    nw = w + 10;
    nh = h + 10;
  } else if (myKind == kQelCheckBoxKind || myKind == kQelRadioButtonKind) {
    // The mark takes the first 20 pixels, see calcWIN32BitmapRect, and 2 remain on the right. A 16
    // x 16 bitmap gives 38 x 18; one 10 high gives the minimum height of 16.
    nw = w + 22;
    nh = std::max(h + 2, 16);
  }
  if (myKind == kQelRadioButtonKind)
    labelSet(label()); // a radio button sizes itself, and its box after it
  else if (myAutoResize && (nw != wWidth() || nh != wHeight()))
    sizeSet(nw, nh);
  if (oldBitmap && oldBitmap != face)
    DeleteObject(oldBitmap);
  if (oldPalette && oldPalette != palette)
    DeleteObject(oldPalette);
  if (HWND hw = toWindowHandle()) {
    InvalidateRect(hw, nullptr, TRUE);
    UpdateWindow(hw);
  }
}

// Returns a fresh copy of the bit data, never the control's own array. Without bit data the result
// is null and the size 0.
std::int32_t *cQelControl::bitmap(std::int32_t *size) {
  QEL_ASSERT(faceKind(myKind), "wcontrol", 881);
  if (!myBitmapBits) {
    if (size)
      *size = 0;
    return nullptr;
  }
  std::size_t longs = myBitmapWidth == 16 ? 8 : 32;
  auto *copy = static_cast<std::int32_t *>(
      Qel_MemCsAllocate(static_cast<unsigned>(longs * sizeof(std::int32_t)), 1, 1));
  std::memcpy(copy, myBitmapBits, longs * sizeof(std::int32_t));
  if (size)
    *size = myBitmapWidth;
  return copy;
}

// This base version only asserts; bitmapProc calls it on WM_PAINT once a bitmap is set, so the
// control's kind has to do the drawing.
void cQelControl::drawWIN32BitmapControl(HDC, PAINTSTRUCT *) { Qel_Assert("wcontrol", 1182); }

void cQelControl::calcWIN32BitmapRect(RECT *rect) {
  QEL_ASSERT(myKind == kQelCheckBoxKind || myKind == kQelRadioButtonKind || myKind == kQelStaticTextKind,
             "wcontrol", 1188);
  RECT rc;
  GetClientRect(toWindowHandle(), &rc);
  rect->left = myKind == kQelStaticTextKind ? 0 : 20;
  rect->right = rect->left + myBitmapWidth;
  // Centres the bitmap vertically. In a client area 40 high, a 16 x 16 bitmap on a check box
  // covers 12 to 28 down and 20 to 36 across.
  rect->top = rc.bottom / 2 - myBitmapHeight / 2;
  rect->bottom = rect->top + myBitmapHeight;
}

// Frames the bitmap one pixel outside its edges. Since a second call must undo the first, the
// colour and rectangle have to come out the same both times; white, 0xFFFFFF, becomes 0x00FFFF for
// the drawing and is then restored.
void cQelControl::drawWIN32Focus(HDC dc) {
  RECT r;
  calcWIN32BitmapRect(&r);
  InflateRect(&r, 1, 1);
  COLORREF old = GetBkColor(dc);
  SetBkColor(dc, old ^ 0xFF0000);
  DrawFocusRect(dc, &r);
  SetBkColor(dc, old);
}

// Asks the parent for a background brush with the given message, as a standard control does, so
// that the face blends in with its surroundings.
void cQelControl::fillFaceBackground(HDC dc, const RECT &rc, UINT ctlMsg) {
  HWND h = toWindowHandle();
  HWND parent = GetParent(h);
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessage(parent, ctlMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)) : 0);
  if (brush) {
    // The parent's brush stays the parent's and is not deleted; only the one created below is.
    FillRect(dc, &rc, brush);
    return;
  }
  HBRUSH own = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &rc, own);
  DeleteObject(own);
}
