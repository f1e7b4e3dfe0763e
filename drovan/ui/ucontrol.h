// The language's control classes: cwControl with its entries, the simple
// controls (push button to radio-button box), and what the classes of the
// text and list controls, the menus and the bars share with them: the
// conversion of an init method's positions and sizes from user units and
// the entries that test a control's kind.
#ifndef DROVAN_UI_UCONTROL_H
#define DROVAN_UI_UCONTROL_H

#include "ui/uutils.h"
#include "winenv/wunits.h"

#include <cstdint>

class cQelWindow;

// The pixel rectangle of a new control in its parent, after the parent
// check of Qel_CheckControlParent with the class name (without prefix).
struct QelPixelRect {
  std::int32_t x, y, width, height;
};
QelPixelRect Qel_ControlGeometry(cQelWindow *parent, const char *className, double x, double y, double width,
                                 double height);

class cQelCppProcSym;
class cQelStructSym;

// Registers a control's init method: the parameters `before`, then x, y,
// width and height (double), then `after`.
cQelCppProcSym *Qel_ControlInit(cQelStructSym *cls, void *entry, const char *description,
                                std::initializer_list<QelWindowParm> before,
                                std::initializer_list<QelWindowParm> after);

// The guarded form for a boolean answer: the toolkit may answer a flag
// bit, the language is given TRUE (1) or FALSE (0).
template <auto M, typename = decltype(M)>
struct QelBooleanEntry;
template <auto M, typename C>
struct QelBooleanEntry<M, std::int32_t (C::*)()> {
  static std::int32_t guarded(C *self) {
    Qel_CheckWindowAlive(self);
    gQel->VirtualDispatch = 1;
    return (self->*M)() ? 1 : 0;
  }
};
template <auto M>
void *Qel_GuardedBoolean() {
  return reinterpret_cast<void *>(&QelBooleanEntry<M>::guarded);
}

// The native instance sizes behind the classes of controls, menus and
// bars, 0 for another class.
std::int32_t Qel_ControlClassSize(std::int16_t id);

#endif
