// Small Win32 services of the toolkit: screen size, beeps, cursors and the
// watch cursor, repaints and waits, the key-modifier state, menu mnemonics,
// XOR drag drawing, the front window and dialog parents, help, monochrome
// bitmaps, window backgrounds, DIB files with their palettes, and the test
// whether a Win32 window belongs to the toolkit.
#ifndef DROVAN_WINENV_WUTILS_H
#define DROVAN_WINENV_WUTILS_H

#include "drovan/toolkit.h"
#include "win32/gdi.h"

#include <cstdint>

class cQelArray;
class cQelControl;
class cQelScreenWindow;
class cQelWindow;

// Cursor cells: each holds a cursor handle, loaded on first use.
extern void *gQel_Cursor;
extern std::int16_t gQel_WatchCursorActive;

// ---- Cursors ----
// Loads the standard cursors into their cells once.
void Qel_wLoadCursors();
void Qel_wSetCursor(void *cell);
void *Qel_wGetCursor();
void Qel_wDoWatchCursor(std::int32_t on);
// cwCursorShape 0 and 8 arrow, 1 I-beam, 2 watch, 3 crosshair, 4 fleur,
// 5 north-south, 6 east-west, 7 hand; other values null.
void *Qel_wCursorForShape(std::int32_t shape);
void Qel_wReleaseCapture();

// ---- Display and waiting ----
std::int32_t Qel_wWaitForButton();
void Qel_wWindowCreated(cQelWindow *window);
void Qel_wInitRuntimeWindowEnvironment(int *argc, char **argv);
BOOL Qel_wPostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Keyboard and mnemonics ----
// Ctrl 8, Shift 4, Alt 16.
std::int32_t Qel_wGetWIN32KeyModifierState();
// The first unused upper-case letter of the label (then lower case unless
// upperOnly), marked used; 0 when none.
char Qel_wChooseMnemonic(const char *label, char *used, std::int32_t upperOnly);

// A menu entry taking part in mnemonic assignment.
struct QelMnemonicItem {
  const char *label; // as given, may hold "&"
  HMENU menu;        // the Win32 menu, null when it has none yet
  UINT id;           // command identifier, or the position of a submenu entry
  HMENU submenu;     // non-null for a submenu entry (changed by position)
  char chosen;       // out: the letter chosen, 0 when none
};
void Qel_wAssignMnemonics(QelMnemonicItem *items, std::int32_t count, char *used, std::int32_t reset);

// ---- Drag drawing (rubber rectangles in XOR) ----
HDC Qel_wBeginDragDrawing();
void Qel_wEndDragDrawing();

// ---- Windows ----
cQelScreenWindow *Qel_wGetFrontWindow();
std::int16_t Qel_wGetFrontWindowHelpType(HMENU menu);
cQelScreenWindow *Qel_wGetValidDialogParent();
// Whether a window class of that name is registered already, by the
// previous instance or by instance (classes are registered on first use).
bool Qel_wClassRegistered(HINSTANCE instance, const char *className);
std::int32_t isQelWindow(HWND hwnd);
std::int32_t Qel_wIsDescendant(HWND ancestor, HWND window);
HWND Qel_SetFocus(HWND hwnd);
// The focus that Tab brings, by the rule the layer's dialogs follow
// (dvwin::tabFocus): a field that takes it (the window itself or the child
// it passes the focus to) has its whole text selected, as desktop edit
// fields do; a click places the caret instead. The field Tab leaves drops
// its selection, so that one field at a time shows one.
void Qel_wTabFocus(HWND hwnd);
void Qel_wBrushOrigin(cQelControl *control, std::int32_t *x, std::int32_t *y);
cQelArray *Qel_wWindowBackgroundRGB(HWND hwnd);
std::int32_t Qel_wWindowBackgroundRGBSet(HWND hwnd, double red, double green, double blue);
// The development environment's main window (none here).
cQelScreenWindow *Qel_wEnvironmentMainWindow();

// ---- Help ----
std::int32_t Qel_wWinHelp(cQelScreenWindow *window, const char *helpFile, std::int32_t command,
                          const char *key, std::int32_t data);

// ---- Monochrome bitmaps ----
// size 16 (8 longs) or 32 (32 longs); answers the library's 32-long buffer.
std::int32_t *Qel_wConvertBitmapBits(const std::int32_t *bits, std::int32_t size);
void Qel_wDrawBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette, std::int32_t x, std::int32_t y, DWORD rop,
                     std::int32_t greyed, double scale);

// ---- Device-independent bitmap files ----
HBITMAP Qel_wLoadBitmapFile(const char *path, HPALETTE *palette);
// A control's or tool button's face by the path's rules: a resource
// number, a readable ".bmp" file, "module;resource" (the host's own
// bitmaps or a bundle of ours, never a shared object) or a resource name
// of the host.
HBITMAP Qel_wLoadFaceBitmap(const char *path, HPALETTE *palette);
std::int32_t Qel_wBitmapPaletteSize(const BITMAPINFOHEADER *header);
HPALETTE Qel_wMakeBitmapPalette(const BITMAPINFO *info, std::int32_t count);

// A DIB file checked and read into memory: the header (40-byte form), the
// colour table and the pixel bits. Answers 0 and a reason for a file that
// cannot be used.
struct QelDibFile {
  BITMAPINFOHEADER header;
  std::int32_t colours; // entries of the colour table
  std::uint32_t *table; // colours entries, RGBQUAD order
  unsigned char *bits;  // header.biSizeImage bytes
};
std::int32_t Qel_wReadDib(const unsigned char *data, std::size_t size, QelDibFile *out, const char **reason);
void Qel_wFreeDib(QelDibFile *dib);

// ---- Win32s services (none here) ----
std::int32_t Qel_wSysFreeSpace();
std::int32_t Qel_wGDIFreeSpace();
std::int32_t Qel_wRunCommand(const char *command);
std::int32_t Qel_FindCmd(const char *text, std::int32_t a, std::int32_t b);

#endif
