// What the grid classes share: the type identifiers the core gives them,
// the call-up of a language override from a compiled method, the base body
// of a method left to subclasses, and the grid's assertion.
#ifndef LATTICORE_GR_GRBASE_H
#define LATTICORE_GR_GRBASE_H

#include <cstdint>

#include "drovan/callup.h"
#include "drovan/errors.h"
#include "drovan/values.h"

class cQelUserProcSym;

// Type identifiers of the grid classes (0 before registration).
extern int16_t gGrd_PointID;
extern int16_t gGrd_RectID;
extern int16_t gGrd_SelectionsID;
extern int16_t gGrd_FormatterID;
extern int16_t gGrd_ColorID;
extern int16_t gGrd_RGBID;
extern int16_t gGrd_HSVID;
extern int16_t gGrd_FontID;
extern int16_t gGrd_DrawingAreaID;
extern int16_t gGrd_VornEntryID;
extern int16_t gGrd_SortStructID;
extern int16_t gGrd_CellAttrID;
extern int16_t gGrd_ColAttrID;
extern int16_t gGrd_BitmapLibraryID;
extern int16_t gGrd_BitmapControlID;
extern int16_t gGrd_ScrollBarID;
extern int16_t gGrd_ScrollPaneID;
extern int16_t gGrd_MultiGridMgrID;

// The base body of a method a subclass must supply.
[[noreturn]] void Grd_Unimplemented(const char *cls, const char *method);

// The grid's assertion: raises at line of source unless ok.
inline void Grd_Check(bool ok, const char *source, std::int16_t line) {
  if (!ok)
    Qel_UserAssert(source, line);
}

// The first statement of a compiled method that a language subclass may
// override: forwards to the override and answers its result. `nargs`
// counts the object, as the call-up family does; `dispatch` is the
// method's flag parameter.
#define GRD_CALLUP_(call, name, nargs, ...)                                                                  \
  static mVCLookup grdCache_;                                                                                \
  if (cQelUserProcSym *grdOver_ = Qel_LanguageMethodOf(dispatch, this, name, &grdCache_))                    \
  return call(this, grdOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__)
#define GRD_CALLUP_LONG(name, nargs, ...) GRD_CALLUP_(Qel_LongCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define GRD_CALLUP_DOUBLE(name, nargs, ...)                                                                  \
  GRD_CALLUP_(Qel_DoubleCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define GRD_CALLUP_STRING(name, nargs, ...)                                                                  \
  GRD_CALLUP_(Qel_StringCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define GRD_CALLUP_ANY(name, nargs, ...) GRD_CALLUP_(Qel_AnyCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define GRD_CALLUP_OBJECT(T, name, nargs, ...)                                                               \
  static mVCLookup grdCache_;                                                                                \
  if (cQelUserProcSym *grdOver_ = Qel_LanguageMethodOf(dispatch, this, name, &grdCache_))                    \
  return static_cast<T *>(Qel_ObjectCallUp(this, grdOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__))
#define GRD_CALLUP_VOID(name, nargs, ...)                                                                    \
  static mVCLookup grdCache_;                                                                                \
  if (cQelUserProcSym *grdOver_ = Qel_LanguageMethodOf(dispatch, this, name, &grdCache_)) {                  \
    Qel_VoidCallUp(this, grdOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__);                               \
    return;                                                                                                  \
  }

// The calls through the virtual slot that the grid's own code makes, with
// the flag set so that overrides take part.
inline constexpr std::int32_t kGrdVirtual = 1;

#endif
