// The registration-table entries of the grid library's dialog classes.
#ifndef LATTICORE_GR_GRDLGREG_H
#define LATTICORE_GR_GRDLGREG_H

#include <cstdint>

#include "GRBase.h"
#include "corelang/langcpp.h"

namespace grddlg {

// Supplies the pieces from which a dialog class's registration table is written, as
// brace-initialised rows of eight values. Parameter rows carry no link to their owner, so they
// follow the constructor or method row they describe, in argument order, as GRDLG_HANDLE_MESSAGE
// shows. Function addresses go in as untyped pointers through entry, so the compiler does not
// check a function's signature against its parameter rows.
template <typename F> const void *entry(F *f) { return reinterpret_cast<const void *>(f); }

constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kDouble = kQelTypeDouble;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kAny = kQelTypeAny;
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
constexpr uint16_t kByName = kQelRegTypeByName;
constexpr uint16_t kArray1 = 0x4000;
// The element type is or-ed into the array code, which works as long as the type codes leave the
// 0x4000 bit free.
constexpr uint16_t kStringArray1 = 0x4000 | kQelTypeString;
constexpr int16_t kV = kQelRegVirtualMethod;

} // namespace grddlg

#define GRDLG_BEGIN(cls) {kQelRegBeginClass, 0, 0, 0, cls, nullptr, nullptr, nullptr}
// Expands to two rows, the end of the class and the end of the table, so a table holds one class
// and nothing may come after it.
#define GRDLG_END(header)                                                                                    \
  {kQelRegEndClass, 0, 0, 0, header, nullptr, nullptr, nullptr}, {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}
#define GRDLG_INIT(cls, fn, text) {kQelRegConstructor, 0, 0, 0, cls, cls, grddlg::entry(&fn), text}
#define GRDLG_P(type, name) {kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr}
#define GRDLG_PN(typeName, name) {kQelRegParameter, 0, 0, grddlg::kByName, name, typeName, nullptr, nullptr}
// The type of the default sits in the third slot, where GRDLG_FIELD puts an offset, and its text
// in the seventh. For "visible" the row holds type boolean, default type long and the text "0".
#define GRDLG_PD(type, name, defaultType, text) {kQelRegParameter, 0, defaultType, type, name, nullptr, text, nullptr}
#define GRDLG_PND(typeName, name, defaultType, text)                                                        \
  {kQelRegParameter, 0, defaultType, grddlg::kByName, name, typeName, text, nullptr}
#define GRDLG_M(type, name, member, text) {grddlg::kV, 0, 0, type, name, nullptr, Grd_Entry<member>(), text}
// The member's name gives both the offset and, through #field, the registered name, so renaming
// the member renames what is registered. The offset has to fit a signed 16-bit value, 32767 at
// most.
#define GRDLG_FIELD(kind, cls, field, type, typeName)                                                       \
  {kind, 0, static_cast<int16_t>(offsetof(cls, field)), type, #field, typeName, nullptr, nullptr}

// The constructor's parameters common to the dialogs: parent, title,
// x, y, width, height, visible, windowstyles, coordinates.
#define GRDLG_WINDOW_PARMS(title, x, y, width, height, coords)                                              \
  GRDLG_PND("cwScreenWindow", "parent", kQelTypeUnknown, "NIL"), GRDLG_PD(grddlg::kString, "title", kQelTypeString, title),    \
      GRDLG_PD(grddlg::kDouble, "x", kQelTypeDouble, x), GRDLG_PD(grddlg::kDouble, "y", kQelTypeDouble, y),   \
      GRDLG_PD(grddlg::kDouble, "width", kQelTypeDouble, width),                                             \
      GRDLG_PD(grddlg::kDouble, "height", kQelTypeDouble, height),                                           \
      GRDLG_PD(grddlg::kBoolean, "visible", kQelTypeLong, "0"),                                              \
      GRDLG_PND("cwWindowStyle", "windowstyles", kQelTypeLong, "10"),                                        \
      GRDLG_PND("cwWindowCoords", "coordinates", kQelTypeLong, coords)

// The handleMessage entry: (w, message, param1, param2).
#define GRDLG_HANDLE_MESSAGE(fn)                                                                             \
  {grddlg::kV, 0, 0, grddlg::kVoid, "handleMessage", nullptr, grddlg::entry(&fn), nullptr},                  \
      GRDLG_P(kQelIDWindow, "w"), GRDLG_PN("cwWindowMessage", "message"), GRDLG_P(grddlg::kLong, "param1"),   \
      GRDLG_P(grddlg::kAny, "param2")

#endif
