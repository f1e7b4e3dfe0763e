// The entries of the grid library's registration tables (the grid
// classes, the array grid and the dialogs), written once for all of them.
#ifndef LATTICORE_GR_GRREGTABLE_H
#define LATTICORE_GR_GRREGTABLE_H

#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "corelang/langcpp.h"

namespace grdreg {

template <typename F>
const void *entry(F *f) {
  return reinterpret_cast<const void *>(f);
}

constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kDouble = kQelTypeDouble;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kAny = kQelTypeAny;
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
constexpr uint16_t kByName = kQelRegTypeByName;
// One-dimensional arrays, of any or of the given element type.
constexpr uint16_t kArray1 = 0x4000;
constexpr uint16_t kLongArray1 = 0x4000 | kQelTypeLong;
constexpr uint16_t kAnyArray1 = 0x4000 | kQelTypeAny;
constexpr uint16_t kStringArray1 = 0x4000 | kQelTypeString;
constexpr int16_t kV = kQelRegVirtualMethod;

} // namespace grdreg

#define GRD_BEGIN(cls)                                                                                       \
  { kQelRegBeginClass, 0, 0, 0, cls, nullptr, nullptr, nullptr }
#define GRD_END(header)                                                                                      \
  {kQelRegEndClass, 0, 0, 0, header, nullptr, nullptr, nullptr}, {                                           \
    kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr                                                  \
  }
#define GRD_INIT(cls, fn, text)                                                                              \
  { kQelRegConstructor, 0, 0, 0, cls, cls, grdreg::entry(&fn), text }
#define GRD_P(type, name)                                                                                    \
  { kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr }
#define GRD_PN(typeName, name)                                                                               \
  { kQelRegParameter, 0, 0, grdreg::kByName, name, typeName, nullptr, nullptr }
#define GRD_PD(type, name, defaultType, text)                                                                \
  { kQelRegParameter, 0, defaultType, type, name, nullptr, text, nullptr }
#define GRD_PND(typeName, name, defaultType, text)                                                           \
  { kQelRegParameter, 0, defaultType, grdreg::kByName, name, typeName, text, nullptr }
// Every method is virtual, so that it receives the dispatch flag and
// forwards to a language override when one exists.
#define GRD_M(type, name, member, text)                                                                      \
  { grdreg::kV, 0, 0, type, name, nullptr, Grd_Entry<member>(), text }
#define GRD_MN(typeName, name, member, text)                                                                 \
  { grdreg::kV, 0, 0, grdreg::kByName, name, typeName, Grd_Entry<member>(), text }
#define GRD_MA(typeName, name, member, text)                                                                 \
  { grdreg::kV, 0, 0, grdreg::kArray1, name, typeName, Grd_Entry<member>(), text }
// Users of the field entries silence -Winvalid-offsetof around their table.
#define GRD_FIELD(kind, cls, field, type, typeName)                                                          \
  { kind, 0, static_cast<int16_t>(offsetof(cls, field)), type, #field, typeName, nullptr, nullptr }

// ---- Dialogs ----

// A field holding a window (or another object) of the named class.
#define GRD_OBJECT_FIELD(cls, field, typeName) GRD_FIELD(kQelRegField, cls, field, grdreg::kByName, typeName)
// The constructor's parameters after the parent: title, x, y, width,
// height, visible (off), windowstyles (10) and coordinates.
#define GRD_DIALOG_PARMS(title, x, y, width, height, coords)                                                 \
  GRD_PD(grdreg::kString, "title", kQelTypeString, title), GRD_PD(grdreg::kDouble, "x", kQelTypeDouble, x),  \
      GRD_PD(grdreg::kDouble, "y", kQelTypeDouble, y),                                                       \
      GRD_PD(grdreg::kDouble, "width", kQelTypeDouble, width),                                               \
      GRD_PD(grdreg::kDouble, "height", kQelTypeDouble, height),                                             \
      GRD_PD(grdreg::kBoolean, "visible", kQelTypeLong, "0"),                                                \
      GRD_PND("cwWindowStyle", "windowstyles", kQelTypeLong, "10"),                                          \
      GRD_PND("cwWindowCoords", "coordinates", kQelTypeLong, coords)
// The handleMessage entry: (w, message, param1, param2).
#define GRD_HANDLE_MESSAGE(fn)                                                                               \
  {grdreg::kV, 0, 0, grdreg::kVoid, "handleMessage", nullptr, grdreg::entry(&fn), nullptr},                  \
      GRD_P(kQelIDWindow, "w"), GRD_PN("cwWindowMessage", "message"), GRD_P(grdreg::kLong, "param1"),        \
      GRD_P(grdreg::kAny, "param2")

#endif
