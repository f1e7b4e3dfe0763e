// cQelControl: the parts the window base and traversal rely on.
#include "winenv/wcontrol.h"

cQelControl::cQelControl(std::int32_t kind) {
  myKind = kind;
  myContainerCode = kind == kQelGroupBoxKind || kind == kQelRadioBoxKind ? kQelContainerGroup
                                                                         : kQelContainerControl;
  mySysColorNotify = 1;
  SetTypeID(kQelIDControl);
}

void cQelControl::focusSet() {
  if (HWND h = toWindowHandle())
    SetFocus(h);
}

std::int32_t cQelControl::isEnabled() {
  HWND h = toWindowHandle();
  return h && IsWindowEnabled(h);
}
