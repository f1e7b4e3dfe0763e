// cQelControl: the base of the child controls. What keyboard traversal and
// the screen windows need of it; the control base completes it.
#ifndef DROVAN_WINENV_WCONTROL_H
#define DROVAN_WINENV_WCONTROL_H

#include "winenv/wwindow.h"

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
};

class cQelControl : public cQelWindow {
public:
  explicit cQelControl(std::int32_t kind);

  // Gives the control the Win32 focus.
  virtual void focusSet();
  virtual std::int32_t isEnabled();
  virtual void saveValue() {}
  virtual void restoreValue() {}
  // Text fields answer whether they are read-only.
  virtual std::int32_t readOnly() { return 0; }
  // The control's own background brush (null for the parent's) and its
  // colour.
  virtual HBRUSH hBrushGet() { return nullptr; }
  virtual COLORREF colorRef() { return GetSysColor(COLOR_BTNTEXT); }
  // The procedure of the control's Win32 class, for messages it passes on.
  virtual LRESULT defaultWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(toWindowHandle(), msg, wParam, lParam);
  }

  std::int16_t myTraversable = 1;
};

#endif
