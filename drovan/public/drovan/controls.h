// Controls for compiled libraries: cQelControl, the base of every child
// control, and the push button, check box, radio button, static text,
// separator, text field, list, combo box, group box, scroll bar and drawing
// area.
#ifndef DROVAN_PUBLIC_CONTROLS_H
#define DROVAN_PUBLIC_CONTROLS_H

#include <cstdint>
#include <string>

#include "drovan/events.h"
#include "drovan/platform.h"
#include "drovan/toolkit.h"

class cQelArray;
class cQelContainer;
class cQelPoint;
class cQelRectangle;
struct LOGFONTA;

// Type identifiers of the language's control classes that a library's
// registration names (the others stand beside their classes).
constexpr short kQelIDCheckBox = 120;    // cwCheckBox
constexpr short kQelIDRadioButton = 121; // cwRadioButton
constexpr short kQelIDSeparator = 124;   // cwSeparator
constexpr short kQelIDStaticText = 131;  // cwStaticText
constexpr short kQelIDGroupBox = 134;    // cwGroupBox
constexpr short kQelIDRadioBox = 135;    // cwRadioBox

// ---- Controls -----------------------------------------------------------------------------
//
// cQelControl: the base of the child controls. It wraps one Win32 child
// window and adds what every kind shares: the label with automatic sizing,
// enabling, saving and restoring the enabled and shown state, the control
// font (with the default control font built from the preferences), colours
// and the subclassing that routes navigation keys, focus and, in language
// windows, mouse clicks to the toolkit.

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
  static const LOGFONTA &defaultFontRecord();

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

// ---- Push buttons -------------------------------------------------------------------------
//
// cQelPushButton: a push button (kind 0) over the "BUTTON" class, with the
// default-button look; it reports arm (119) on a press in language windows
// and a click (103) to its parent.

class cQelPushButton : public cQelControl {
public:
  // A button whose window is made by the caller.
  cQelPushButton() : cQelControl(kQelPushButtonKind) { SetTypeID(kQelIDPushButton); }
  // Pixel geometry; -1 for a width or height asks for 60 or 24.
  cQelPushButton(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;
  void focusSet() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  void calcWIN32BitmapRect(RECT *rect) override;

  // Drawn as the default button (1) or not (0); 1 also makes it the
  // window's current default.
  virtual void defaultSet(std::int32_t on);
  // Reports a click as if the user pressed it.
  virtual void activate();

  std::int32_t myIsDefault = 0;
  std::int16_t myPressed = 0;
  char *mySavedLabel = nullptr;

private:
  void notifyUpwards();
  bool showsPressed();
};

// ---- Check boxes --------------------------------------------------------------------------
//
// cQelCheckBox: a check box (kind 1) over a "BUTTON" of style BS_CHECKBOX;
// the control toggles it and reports value changed (100).

class cQelCheckBox : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 20.
  cQelCheckBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t value, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  std::int32_t value() override;
  void saveValue() override;
  void restoreValue() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;

  std::int32_t mySavedValue = 0;
  char *mySavedLabel = nullptr;
  std::int32_t myPressedValue = 0;

private:
  void report(std::int32_t value);
};

// ---- Group boxes --------------------------------------------------------------------------
//
// cQelGroupBox (kind 7): the container control. A "QELGROUPBOX" child
// window that holds controls, paints its own background colour, passes its
// children's commands to them and their events up to its parent, and runs
// keyboard traversal among them.

class cQelGroupBox : public cQelControl {
public:
  // `kind` 7, or 8 for a radio button box.
  cQelGroupBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t hasBorder, std::int32_t visible, std::int32_t kind = kQelGroupBoxKind);

  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void addChild(cQelWindow *child) override;
  void removeChild(cQelWindow *child) override;
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  cQelScreenWindow *toScreenWindow() override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::int32_t processWIN32Traversal(cQelWindow *start, std::int32_t key, std::int32_t modifiers) override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }
  void disable() override;
  void saveValue() override;
  void restoreValue() override;

  // Red, green and blue in 0..1.
  virtual std::int32_t backgroundColorRGBSet(double red, double green, double blue);
  virtual void backgroundColorRGB(double *red, double *green, double *blue);
  virtual void bgCrefSet(COLORREF color);
  virtual COLORREF bgCrefGet();

  cQelContainer *myBgCref = nullptr;

protected:
  // The selected radio button of a radio button box, else null.
  virtual cQelWindow *traversalStart() { return nullptr; }
};

// ---- Radio buttons ------------------------------------------------------------------------
//
// cQelRadioButton (kind 2) and cQelRadioButtonBox (kind 8): radio buttons
// placed in a row or a column of their box, which keeps at most one of
// them on.

class cQelRadioButtonBox;

class cQelRadioButton : public cQelControl {
public:
  // The box places the button (x and y are not used); -1 for a width or
  // height asks for 60 or 20.
  cQelRadioButton(cQelRadioButtonBox *box, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t value, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  void labelSet(const char *text) override;
  std::int32_t value() override;
  void saveValue() override;
  void restoreValue() override;
  void handleWIN32Destroy() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  void destroy() override;

  char *mySavedLabel = nullptr;
  std::int16_t myGapClosed = 0;

private:
  cQelRadioButtonBox *box();
  void closeGap();
};

class cQelRadioButtonBox : public cQelGroupBox {
public:
  // orientation: 0 a row, 1 a column, 2 none.
  cQelRadioButtonBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, std::int32_t orientation, std::int32_t hasBorder,
                     std::int32_t visible);

  void saveValue() override;
  void restoreValue() override;
  virtual void orientationSet(std::int32_t o) { myOrientation = static_cast<std::int16_t>(o); }
  virtual void marginSet(std::int32_t m);
  virtual void spacingSet(std::int32_t s) { mySpacing = static_cast<std::int16_t>(s); }
  virtual std::int32_t orientation() { return myOrientation; }
  virtual std::int32_t margin() { return myVerticalMargin; }
  virtual std::int32_t spacing() { return mySpacing; }
  // Fits the box around its buttons.
  virtual void calcSize();

  std::int16_t myOrientation = 1;
  std::int16_t myVerticalMargin = 2;
  std::int16_t myHorizontalMargin = 2;
  std::int16_t mySpacing = 2;
  cQelRadioButton *mySelected = nullptr;
  cQelRadioButton *mySavedSelected = nullptr;

protected:
  cQelWindow *traversalStart() override { return mySelected; }
};

// ---- Static texts and separators ----------------------------------------------------------
//
// cQelStaticText (kind 5): a label over the "STATIC" class, aligned left,
// centred or right, with or without word wrap. cQelSeparator (kind 6): a
// 2-pixel line. Neither takes part in keyboard traversal.

class cQelStaticText : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 20.
  cQelStaticText(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::int32_t visible, std::int32_t wordWrap);

  void saveValue() override;
  void restoreValue() override;
  void drawWIN32BitmapControl(HDC dc, PAINTSTRUCT *paint) override;
  // cwWindowAlignment: 0 left, 1 centre, 2 right.
  virtual void alignmentSet(std::int32_t alignment);
  virtual std::int32_t alignment() { return myAlignment; }
  // The language's forms (wcmethod.cpp): the code checked for 0 to 2.
  virtual void uAlignmentSet(std::int32_t code);
  virtual std::int32_t uAlignment();
  virtual void wordWrapSet(std::int32_t wrap);
  virtual std::int32_t wordWrap() { return myWordWrap; }

  std::int32_t myAlignment = 0;
  std::int32_t myWordWrap = 0;
  char *mySavedLabel = nullptr;
};

class cQelSeparator : public cQelControl {
public:
  // A vertical line is 2 pixels wide, a horizontal one 2 pixels high.
  cQelSeparator(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t vertical, std::int32_t visible);

  LRESULT handleWIN32Message(UINT, WPARAM, LPARAM) override { return 1; }
  void labelSet(const char *) override {}

  // The language's sizes (wcmethod.cpp): only the length along the line
  // changes.
  void uConfigure(double x, double y, double width, double height) override;
  void uSizeSet(double width, double height) override;
  char *label() override { return nullptr; }

  std::int16_t myVertical = 0;
};

// ---- Text fields --------------------------------------------------------------------------
//
// cQelTextEdit (kind 4): the single- or multi-line edit field over the
// "EDIT" class. The language separates lines with "\n", the window with
// "\r\n"; the field converts both ways. Read-only state and the maximum
// length live in the Win32 window.

constexpr short kQelIDTextEdit = 123; // cwTextEdit

class cQelTextEdit : public cQelControl {
public:
  // Pixel geometry; -1 for a width or height asks for 60 or 24.
  cQelTextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               const char *text, std::int32_t singleLine, std::int32_t visible, std::int32_t readOnly);

  void sizeSet(std::int32_t width, std::int32_t height) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t) override {}
  void labelSet(const char *) override {}
  std::int32_t value() override { return 0; }
  char *label() override;
  void saveValue() override;
  void restoreValue() override;
  std::int32_t controlFontSet(const char *family, double size, std::int32_t style) override;
  std::int32_t readOnly() override;

  virtual void textSet(const char *text);
  // A new string with "\n" line ends.
  virtual char *text();
  virtual void freeText(char *) {}
  virtual void cutText();
  virtual void copyText();
  virtual void pasteText();
  virtual void clearText();
  // 0-based; -1 as end selects to the end.
  virtual void selectionPosSet(std::int32_t start, std::int32_t end);
  // The whole positions, also beyond the platform's 16-bit halves.
  virtual void selectionPos(std::int32_t *start, std::int32_t *end);
  virtual void selectAll();
  virtual char *selectedText();
  void insertText(const char *text) override;
  virtual void replaceText(const char *text);
  virtual void reportValueChangedSet(std::int32_t flag) { myReportValueChanged = flag != 0; }
  virtual std::int32_t reportValueChanged() { return myReportValueChanged; }
  virtual void readOnlySet(std::int32_t flag);
  virtual void passwordModeSet(std::int32_t mode);
  virtual std::int32_t passwordMode() { return myPasswordMode; }
  virtual void navigateOnReturnSet(std::int32_t flag);
  virtual std::int32_t navigateOnReturn() { return myNavigateOnReturn; }
  virtual void enableScrollBar(std::int32_t flag);
  virtual void setMaxLength(std::int32_t n);

  // The language's forms (wcmethod.cpp).
  virtual char *uText();
  virtual std::int16_t uSelectStart();
  virtual std::int16_t uSelectEnd();
  virtual char *uSelectedText();

  std::int32_t myReportValueChanged = 0;
  std::int32_t myPasswordMode = 0;
  char *mySavedText = nullptr;
  std::int32_t myScrollBarEnabled = 0;
  std::int32_t myVisibleLines = 0;
  std::int32_t mySingleLine = 0;

private:
  void showHideSB();
  // "\n", "\r", "\r\n" and "\n\r" all become "\r\n" in a multi-line field.
  std::string expandCR(const char *text);
  // "\r" becomes "\n" and a "\n" right after it goes, in place.
  void contractCR(char *text);
};

cQelTextEdit *Qel_TextEdit(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, const char *text, std::int32_t singleLine,
                           std::int32_t visible, std::int32_t readOnly = 0);

// ---- Lists --------------------------------------------------------------------------------
//
// cQelListBox (kind 9): a column of text items over the "LISTBOX" class,
// single or multiple selection, search, replacement and appending of items,
// a horizontal extent that grows with the widest item, position lookup
// from a y coordinate, and save and restore of the items with their
// selection. Items, selection and top position live in the Win32 window;
// positions are 0-based. The combo box derives from it.

constexpr short kQelIDListBox = 136; // cwListBox

class cQelListBox : public cQelControl {
public:
  // Only the control base and the list's operations, no window: for the
  // combo box (kind 15).
  cQelListBox(std::int32_t kind, cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, std::int32_t visible);
  cQelListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::int32_t singleSelection, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;

  // A single-selection list selects the position whatever `select` says;
  // a multiple-selection one clears the others unless `extend`.
  virtual void selectItem(std::int32_t position, std::int32_t select, std::int32_t extend,
                          std::int32_t scrollTo);
  virtual void selectAllItems();
  virtual void deselectAllItems();
  virtual void insertItem(const char *text, std::int32_t position);
  virtual void appendItem(const char *text);
  virtual void appendtoItem(const char *text, std::int32_t position);
  virtual void itemTextSet(const char *text, std::int32_t position);
  virtual void fillList(const char *const *texts, std::int32_t count);
  virtual void deleteItems(std::int32_t position, std::int32_t count);
  virtual void scrollTo(std::int32_t position);
  // The position of an item equal to `text` (any case), or -1.
  virtual std::int32_t search(const char *text, std::int32_t start);
  // At most maxLength characters and the terminator into `buffer`.
  virtual void item(std::int32_t position, char *buffer, std::int32_t maxLength);
  // 1 with the selected positions (ascending) in non-collected memory, or
  // 0 with none.
  virtual std::int32_t selectedPositions(std::int32_t **list, std::int32_t *count);
  virtual void freeSelectedPositionsList(std::int32_t *list, std::int32_t count);
  virtual std::int32_t nItems();
  virtual std::int32_t nVisibleItems();
  virtual std::int32_t topPos();
  // The position at client y; with `after`, the gap below the item's middle
  // counts for the next one.
  virtual std::int32_t locateItem(std::int32_t y, std::int32_t after);
  virtual void handleItemSelect(std::int32_t position);
  virtual void handleItemActivate(std::int32_t position);
  virtual void handleItemArm(std::int32_t position);
  // The items of `text`, one per line (a null text removes all).
  virtual void uContentsSet(const char *text);
  // Appends each string of a one-dimensional array in order.
  virtual void uAppendItems(cQelArray *items);
  // The language's forms (wcmethod.cpp): positions are checked with
  // the language's messages; items are read whole.
  virtual void uChangeItem(std::int16_t position, const char *text);
  virtual char *uContents();
  virtual void uDeleteItems(std::int16_t position, std::int16_t count);
  virtual void uSelectItem(std::int16_t position, std::int32_t on, std::int32_t extend,
                           std::int32_t scrollTo);
  virtual void uInsertItem(std::int16_t position, const char *text);
  virtual void uInsertItems(std::int16_t position, cQelArray *items);
  virtual std::int16_t uLocateItem(double y, std::int32_t after);
  virtual char *uItem(std::int16_t position);
  virtual cQelArray *uItems();
  virtual void uItemsSet(cQelArray *items);
  virtual std::int32_t uPosVisible(std::int16_t position);
  virtual void uScrollTo(std::int16_t position);
  virtual std::int16_t uSearch(const char *text, std::int16_t start);
  virtual cQelArray *uSelectedItems();
  virtual cQelArray *uSelectedPositions();

  // The whole text of an item, "" for none; a new collected string.
  virtual char *itemText(std::int32_t position);

  std::int32_t mySingleSelection = 1;
  std::int32_t mySavedCount = 0;
  cQelArray *mySavedItems = nullptr;
  cQelArray *mySavedSelection = nullptr;

protected:
  // Widens the horizontal extent to fit `text`.
  void widenExtent(const char *text);
  std::int32_t textWidth(const char *text);
};

cQelListBox *Qel_ListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t singleSelection, std::int32_t visible);

// ---- Combo boxes --------------------------------------------------------------------------
//
// cQelComboBox (kind 15): the drop-down list over the "COMBOBOX" class,
// editable (an edit field over the list) or read-only (the current item
// shown). It answers the list box's interface with combo-box messages and
// adds a text value, reports of typed text, and for the read-only kind a
// type-ahead over the first characters typed in quick succession. Items
// chosen in the list reach the parent through the deferred event queue.

constexpr short kQelIDComboBox = 149; // cwComboBox

class cQelComboBox : public cQelListBox {
public:
  // Pixel geometry; -1 as width asks for 60. The height is always that of
  // the dropped-down list, 250.
  cQelComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t visible, std::int32_t editable);

  void sizeSet(std::int32_t width, std::int32_t height) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;
  void selectItem(std::int32_t position, std::int32_t select, std::int32_t extend,
                  std::int32_t scrollTo) override;
  void selectAllItems() override {}
  void deselectAllItems() override {}
  void insertItem(const char *text, std::int32_t position) override;
  void appendItem(const char *text) override;
  void appendtoItem(const char *text, std::int32_t position) override;
  void itemTextSet(const char *text, std::int32_t position) override;
  void fillList(const char *const *texts, std::int32_t count) override;
  void deleteItems(std::int32_t position, std::int32_t count) override;
  void scrollTo(std::int32_t) override {}
  std::int32_t search(const char *text, std::int32_t start) override;
  void item(std::int32_t position, char *buffer, std::int32_t maxLength) override;
  // One shared cell, valid until the next call.
  std::int32_t selectedPositions(std::int32_t **list, std::int32_t *count) override;
  void freeSelectedPositionsList(std::int32_t *, std::int32_t) override {}
  std::int32_t nItems() override;
  std::int32_t nVisibleItems() override { return nItems(); }
  std::int32_t topPos() override { return 0; }
  void handleItemSelect(std::int32_t position) override;
  std::int32_t readOnly() override { return myEditable ? 0 : 1; }
  char *itemText(std::int32_t position) override;

  // The shown text, a new string.
  virtual char *text();
  virtual void textSet(const char *text);
  virtual void reportValueChangedSet(std::int32_t flag);
  virtual std::int32_t reportValueChanged() { return myReportValueChanged; }
  virtual void navigateOnReturnSet(std::int32_t flag);
  virtual std::int32_t navigateOnReturn() { return myNavigateOnReturn; }
  virtual void handleValueChanged();
  // The language's forms (wcmethod.cpp); a read-only box takes only
  // the text of one of its items.
  virtual char *uText();
  virtual void uTextSet(const char *text);

  HWND hEditWinGet() const;
  void hEditWinSet(HWND edit);

  std::int32_t myReportValueChanged = 0;
  std::int32_t myEditable = 0;
  std::int32_t myTextTyped = 0;
  char *mySavedText = nullptr;
  char myTypeAhead[8] = {};
  std::int32_t myTypeAheadLast = 0;
  std::uint32_t myTypeAheadTime = 0;
  cQelContainer *hEditWin = nullptr;

private:
  LRESULT typeAhead(WPARAM ch);
  std::string itemString(std::int32_t position);
};

cQelComboBox *Qel_ComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t visible, std::int32_t editable);

// ---- Scroll bars --------------------------------------------------------------------------
//
// cQelScrollBar: a scroll-bar control (kind 3) over the "SCROLLBAR" class.
// The range and position live in the Win32 window; position changes reach
// the parent through the deferred window-event queue: scroll (101) for
// arrows, pages and the thumb's release after a drag, scroll drag (102)
// while the thumb is dragged.

class cQelScrollBar : public cQelControl {
public:
  // A bar whose window is made by the caller.
  cQelScrollBar() : cQelControl(kQelScrollBarKind) {
    myTraversable = 0;
    SetTypeID(kQelIDScrollBar);
  }
  // Pixel geometry; orientation 0 vertical, 1 horizontal. A window bar
  // belongs to the frame of its parent screen window, which places it.
  cQelScrollBar(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t visible,
                std::int32_t orientation, std::int32_t isWindowBar = 0);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void valueSet(std::int32_t value) override;
  std::int32_t value() override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }
  void saveValue() override;
  void restoreValue() override;

  virtual void scrollMinSet(std::int32_t min);
  virtual void scrollMaxSet(std::int32_t max);
  virtual void pageIncrementSet(std::int32_t step) { myPageIncrement = step; }
  virtual std::int32_t scrollMin();
  virtual std::int32_t scrollMax();
  virtual std::int32_t pageIncrement() { return myPageIncrement; }
  virtual std::int32_t orientation() { return myOrientation; }
  // Sets range and page step together; an impossible combination is a
  // run-time error and changes nothing.
  virtual void calibrate(std::int32_t min, std::int32_t max, std::int32_t step, std::int32_t);

  // The language's forms (wcmethod.cpp): the sizes change only the
  // length along the bar.
  virtual std::int16_t uPageIncrement();
  virtual void uPageIncrementSet(std::int16_t step);
  void uConfigure(double x, double y, double width, double height) override;
  void uSizeSet(double width, double height) override;

  std::int32_t myOrientation = 0;
  std::int32_t myPageIncrement = 1;
  std::int32_t mySavedValue = 0, mySavedMin = 0, mySavedMax = 0, mySavedPageIncrement = 0;
  std::int32_t myThumbDragged = 0;
};

// ---- Drawing areas ------------------------------------------------------------------------
//
// cQelDrawingArea (kind 10): the control programs draw on freely and that
// reports the mouse. It owns a window of the class "QELDRAWAREA" whose paint
// and mouse messages become calls of its virtual handlers; the base
// handlers report each event to the parent as a child notification that
// carries the area's point (mouse events) or rectangle (updates). A language
// wrapper overrides the handlers to act itself. The area copies its picture
// to the clipboard or a placeable metafile file by redrawing itself into a
// metafile port.

class cQelDrawingArea : public cQelControl {
public:
  // Pixels.
  cQelDrawingArea(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t visible);
  // User units of the parent's screen window (cwWindowCoords, -1 inherits
  // them); -1.0 for x or y is the window system's default position.
  cQelDrawingArea(cQelWindow *parent, double x, double y, double width, double height, std::int32_t visible,
                  std::int32_t units);

  void destroy() override;
  void sizeSet(std::int32_t width, std::int32_t height) override;
  void configure(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  std::int32_t handleQueryNewPalette(HWND window) override;
  void handlePaletteReinit() override;
  void allMouseMotionSet(std::int32_t on) override;
  void cursorShapeSet(std::int32_t shape) override;
  void labelSet(const char *) override {}
  char *label() override { return nullptr; }

  // Kept for the language: the window system keeps no backing store here,
  // a covered area is repainted through update events.
  virtual void backingStoreSet(std::int32_t) {}
  virtual void handleCopyToClipboard();
  // Raises "Can't open metafile %s" when the file can't be opened, and an
  // error when it can't be written whole.
  virtual void handleCopyToMetafile(const char *path);
  // 1 while the area redraws itself into a metafile for a copy.
  virtual std::int32_t isMetafile() { return myIsMetafileCopy; }
  virtual cQelArray *backgroundColorRGB();
  virtual std::int32_t backgroundColorRGBSet(double red, double green, double blue);
  // Client pixels. The base versions report to the parent.
  virtual void handleRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  virtual void handleMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseUp(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseMotion(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  virtual void handleMouseDoubleClick(std::int32_t x, std::int32_t y, std::int32_t modifiers);

  // Moved to the mouse position before each mouse event; null: mouse
  // events are not reported.
  cQelPoint *myPoint = nullptr;
  // Set to the damaged area before each update event; null: updates are
  // not reported.
  cQelRectangle *myUpdateRect = nullptr;
  std::int32_t myIsMetafileCopy = 0;

private:
  void doMainSetup(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height, std::int32_t visible);
  void reportMouse(std::int32_t message, std::int32_t x, std::int32_t y, std::int32_t modifiers);
  // Redraws the area into a metafile: the metafile (the caller deletes it)
  // and the pixel size it was recorded at.
  HMETAFILE recordCopy(double *width, double *height, HDC *measured);
};

#endif
