// Runs of entries that the grid dialogs' registration tables share, in the
// core's registration notation (drovan/registration.h).
#ifndef LATTICORE_GR_GRREGTABLE_H
#define LATTICORE_GR_GRREGTABLE_H

#include "GRBase.h"
#include "drovan/registration.h"
#include "drovan/windows.h"

// The constructor's parameters after the parent: title, x, y, width,
// height, visible (off), windowstyles (10) and coordinates.
#define GRD_DIALOG_PARMS(title, x, y, width, height, coords)                                                 \
  dvreg::parm(dvreg::kString, "title", {kQelTypeString, title}),                                             \
      dvreg::parm(dvreg::kDouble, "x", {kQelTypeDouble, x}),                                                 \
      dvreg::parm(dvreg::kDouble, "y", {kQelTypeDouble, y}),                                                 \
      dvreg::parm(dvreg::kDouble, "width", {kQelTypeDouble, width}),                                         \
      dvreg::parm(dvreg::kDouble, "height", {kQelTypeDouble, height}),                                       \
      dvreg::parm(dvreg::kBoolean, "visible", dvreg::kFalse),                                                \
      dvreg::parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "10"}),                                    \
      dvreg::parm("cwWindowCoords", "coordinates", {kQelTypeLong, coords})
// The handleMessage entry: (w, message, param1, param2).
#define GRD_HANDLE_MESSAGE(fn)                                                                               \
  dvreg::virtualMethod(dvreg::kVoid, "handleMessage", dvreg::entry(&fn)), dvreg::parm(kQelIDWindow, "w"),    \
      dvreg::parm("cwWindowMessage", "message"), dvreg::parm(dvreg::kLong, "param1"),                        \
      dvreg::parm(dvreg::kAny, "param2")

#endif
