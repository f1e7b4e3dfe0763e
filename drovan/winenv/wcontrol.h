// cQelControl: the base of the child controls. It wraps one Win32 child
// window and adds what every kind shares: the label with automatic sizing,
// enabling, saving and restoring the enabled and shown state, the control
// font (with the default control font built from the preferences), colours
// and the subclassing that routes navigation keys, focus and, in language
// windows, mouse clicks to the toolkit.
#ifndef DROVAN_WINENV_WCONTROL_H
#define DROVAN_WINENV_WCONTROL_H

#include "drovan/events.h"
#include "win32/gdi.h"
#include "win32/winuser.h"
#include "winenv/wwindow.h"

class cQelArray;

// Control kinds (myKind).
enum : std::int32_t {
  kQelPushButtonKind = 0,
  kQelCheckBoxKind = 1,
  kQelRadioButtonKind = 2,
  kQelScrollBarKind = 3,
  kQelTextEditKind = 4,
  kQelStaticTextKind = 5,
  kQelSeparatorKind = 6,
  kQelGroupBoxKind = 7,
  kQelRadioBoxKind = 8,
  kQelListBoxKind = 9,
  kQelDrawingAreaKind = 10,
  kQelIconKind = 11,
  kQelPopupMenuKind = 12,
  kQelOptionMenuKind = 13,
  kQelEditWindowKind = 14,
  kQelComboBoxKind = 15,
  kQelEditorKind = 16,
  kQelControlKinds = 17,
};

class cQelControl : public cQelWindow {
public:
  // Only the kind: for controls whose window is made elsewhere.
  explicit cQelControl(std::int32_t kind);
  // The creation protocol's first step: fields and background brush; the
  // kind then makes its window and calls finishCreation.
  cQelControl(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::int32_t visible, std::int32_t kind);

  void destroy() override;
  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void hide() override;
  void addChild(cQelWindow *child) override;
  void removeChild(cQelWindow *child) override;

  virtual void valueSet(std::int32_t) {}
  virtual void labelSet(const char *text);
  virtual std::int32_t value() { return 0; }
  // A new collected string of at most 254 characters.
  virtual char *label();
  virtual void enable();
  virtual void disable();
  virtual std::int32_t isEnabled();
  virtual void autoResizeSet(std::int32_t flag);
  virtual std::int32_t autoResize() { return myAutoResize; }
  virtual void saveValue();
  virtual void restoreValue();
  virtual void raise();
  virtual void lower();
  virtual std::int32_t controlFontSet(const char *family, double size, std::int32_t style);
  virtual const char *controlFontFamily() { return myFontFamily; }
  virtual double controlFontSize() { return myFontSize; }
  virtual std::int32_t controlFontStyle() { return myFontStyle; }
  // Red -1 asks for the system colours; answers cSuccess.
  virtual std::int32_t controlColorRGBSet(double red, double green, double blue);
  // A colour of the ports' table; cFailure for an unknown name.
  virtual std::int32_t controlColorSet(const char *name);
  virtual const char *controlColor();
  virtual double controlRedLevel();
  virtual double controlGreenLevel();
  virtual double controlBlueLevel();
  void handleWIN32SysColorChange() override;
  // Gives the control the Win32 focus.
  virtual void focusSet();
  virtual void deferFocusSet(std::int32_t) {}
  virtual void setWIN32SubclassProc();
  // The procedure of the control's Win32 class, for messages it passes on.
  virtual LRESULT defaultWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void handleWIN32Destroy();
  // 1 for a window; a failed creation is a run-time error.
  virtual std::int32_t checkWin(HWND handle);
  // Text fields answer whether they are read-only.
  virtual std::int32_t readOnly() { return 0; }
  // Text fields insert pasted text through this (it expands line ends).
  virtual void insertText(const char *) {}
  virtual void colorRefSet(COLORREF color) { myColorRef = color; }
  virtual COLORREF colorRef() { return myColorRef ? myColorRef : GetSysColor(COLOR_BTNTEXT); }
  // Adds, changes or (empty text) removes the control's tool tip.
  virtual void toolTipSet(const char *text);
  // Bitmap faces (push buttons, check boxes, radio buttons, static texts).
  // A null bitmap removes the face and the text size applies again.
  virtual void bitmapSet(HBITMAP bitmap, HPALETTE palette);
  // From a path ("123", "name", "file.bmp" or "module;resource"), else from
  // monochrome bits of size 16 (8 longs) or 32 (32 longs); neither removes
  // the face.
  virtual void bitmapSet(const std::int32_t *bits, std::int32_t size, const char *path);
  // A new copy of the monochrome bits (null, size 0, without them).
  virtual std::int32_t *bitmap(std::int32_t *size);
  virtual void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint);
  virtual void drawWIN32Focus(HDC dc);
  virtual void calcWIN32BitmapRect(RECT *rect);
  // Remakes the control's window with another class, title and style.
  virtual void replaceWIN32Window(const char *cls, const char *title, DWORD style);
  virtual std::int32_t armMessages() { return myArmMessages; }
  virtual void armMessagesSet(std::int32_t on) { myArmMessages = on; }

  // The language's forms (wcmethod.cpp): texts as new strings (the
  // shared empty one for none), bitmaps as arrays of 8 or 32 longs.
  virtual char *uLabel();
  virtual char *uControlFontFamily();
  virtual char *uControlColor();
  virtual cQelArray *uBitmap();
  virtual void uBitmapSet(cQelArray *bits, const char *source);

  HFONT fontHandleGet() const;
  void fontHandleSet(HFONT font);
  // The control's own background brush, null for the parent's.
  virtual HBRUSH hBrushGet();
  void hBrushSet(HBRUSH brush);
  HWND hToolTipGet() const;
  void hToolTipSet(HWND tip);
  HBITMAP hBitmapGet() const;
  void hBitmapSet(HBITMAP bitmap);
  HPALETTE hBitmapPaletteGet() const;
  void hBitmapPaletteSet(HPALETTE palette);
  // Deletes the face's bitmap and palette and forgets them.
  void dropBitmapObjects();

  // The library-wide default control font (Part of the screen's metrics);
  // `scale` 0 takes the screen's font scale.
  static HFONT getDefaultFont(double scale);
  static void saveDefaultFont();
  static void freeDefaultFont();
  // The LOGFONT the default font was made from (valid after getDefaultFont).
  static const LOGFONT &defaultFontRecord();

  std::int32_t myAutoResize = 0;
  std::int16_t myTraversable = 1;
  std::int16_t myEditFlags = 0;
  std::int16_t myStateSaved = 0;
  std::int16_t mySavedShown = 0;
  std::int16_t mySavedEnabled = 0;
  char *myFontFamily = nullptr;
  double myFontSize = 0;
  std::int32_t myFontStyle = 0;
  std::int16_t myNavigateOnReturn = 0;
  char *myColorName = nullptr;
  double myRed = -1.0, myGreen = 0, myBlue = 0;
  std::int32_t myArmMessages = 1;
  cQelContainer *myFont = nullptr;
  cQelContainer *myBrush = nullptr;
  COLORREF myColorRef = 0;
  cQelContainer *myToolTip = nullptr;
  std::int32_t *myBitmapBits = nullptr;
  std::int16_t myBitmapWidth = 0, myBitmapHeight = 0;
  // The procedure the bitmap face's procedure stands in front of.
  WNDPROC mySavedProc = nullptr;
  cQelContainer *myBitmap = nullptr;
  cQelContainer *myBitmapPalette = nullptr;

protected:
  // Steps 3 to 5 of the creation protocol once the kind made `handle`:
  // record and check it, default font, join the parent, subclass.
  void finishCreation(HWND handle, bool check = true);
  // Creates the kind's Win32 child window in the parent.
  HWND createChild(const char *cls, const char *title, DWORD style, std::int32_t x, std::int32_t y,
                   std::int32_t width, std::int32_t height);
  // Makes this control the screen window's focus control when it has none.
  void claimFocusChild();
  // The size that fits `text` in the control's font, by the kind's rule.
  void labelSize(const char *text, std::int32_t *width, std::int32_t *height);
  // Puts the bitmap face's procedure in front (saving the one in place
  // once) or takes it away again.
  void stackBitmapProc(bool on);
  // The background of a check box or radio button face: the parent's
  // answer to WM_CTLCOLORBTN, else the window colour.
  void fillFaceBackground(HDC dc, const RECT &rc, UINT ctlMsg);

  std::int32_t myX = 0, myY = 0, myWidth = 0, myHeight = 0;
};

// Qel_FontFamilyInfo lives with the device font cache (wdev/wdevice.h).

// Frees the shared default control font at shutdown.
void Qel_wFreeDefaultControlFont();

#endif
