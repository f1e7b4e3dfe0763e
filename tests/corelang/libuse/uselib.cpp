// A compiled library as a user writes one: phases registered from a static
// initialiser, a class with a constructor, a field, a plain method and a
// virtual method that hands the call to a language override, and free
// functions. The virtual method records the dispatch flag it received.
#include <cstdint>

#include "corelang/langcpp.h"
#include "corelang/languser.h"
#include "corelang/libload.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "drovan_signature.h"

namespace {

class UseWidget : public cQelObject {
public:
  int32_t count = 0;
};

int16_t gUseWidgetID = 0;
int32_t gUseLastFlag = -1;
int32_t gUseTotal = 40; // a library global that word code reads and writes

UseWidget *UseWidget_init(cQelObject *) { return Qel_NewForLanguage<UseWidget>(); }
int32_t UseWidget_count(UseWidget *self) { return self->count; }

// As a compiled method does: an override runs only for a dynamically bound
// call on an object of a language class that has one.
int32_t UseWidget_scaled(int32_t dispatch, UseWidget *self, int32_t by) {
  gUseLastFlag = dispatch;
  static mVCLookup cache;
  static char name[] = "scaled";
  if (dispatch && self->IsStruct() && Qel_MLookup(self, nullptr, name, 0, &cache))
    return Qel_LongCallUp(self, static_cast<cQelUserProcSym *>(cache.found), nullptr, 2, by);
  return self->count * by;
}

int32_t UseTwice(int32_t x) { return 2 * x; }
int32_t UseLastFlag() { return gUseLastFlag; }

// Native code calling the virtual method, as a C++ caller of it would.
int32_t UseAskScaled(UseWidget *w, int32_t by) { return UseWidget_scaled(1, w, by); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const cQelTypeReg kTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "cUseWidget", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "cUseWidget", "cUseWidget", reinterpret_cast<const void *>(&UseWidget_init),
     nullptr},
    {kQelRegField, 0, static_cast<int16_t>(offsetof(UseWidget, count)), kQelTypeLong, "myCount", nullptr,
     nullptr, nullptr},
    {kQelRegMethod, 0, 0, kQelTypeLong, "count", nullptr, reinterpret_cast<const void *>(&UseWidget_count),
     nullptr},
    {kQelRegVirtualMethod, 0, 0, kQelTypeLong, "scaled", nullptr,
     reinterpret_cast<const void *>(&UseWidget_scaled), nullptr},
    {kQelRegParameter, 0, 0, kQelTypeLong, "by", nullptr, nullptr, nullptr},
    {kQelRegEndClass, 0, 0, 0, "uselib.h", nullptr, nullptr, nullptr},
    {kQelRegFunction, 0, 0, kQelTypeLong, "UseTwice", nullptr, reinterpret_cast<const void *>(&UseTwice),
     nullptr},
    {kQelRegParameter, 0, 0, kQelTypeLong, "x", nullptr, nullptr, nullptr},
    {kQelRegFunction, 0, 0, kQelTypeLong, "UseAskScaled", nullptr,
     reinterpret_cast<const void *>(&UseAskScaled), nullptr},
    {kQelRegParameter, 0, 0, 0, "w", "cUseWidget", nullptr, nullptr},
    {kQelRegParameter, 0, 0, kQelTypeLong, "by", nullptr, nullptr, nullptr},
    {kQelRegFunction, 0, 0, kQelTypeLong, "UseLastFlag", nullptr,
     reinterpret_cast<const void *>(&UseLastFlag), nullptr},
    {kQelRegGlobal, 0, 0, kQelTypeLong, "UseTotal", nullptr, &gUseTotal, "gUseTotal"},
    {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},
};
#pragma GCC diagnostic pop

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gUseWidgetID = Qel_FindOrAddObjectType("cUseWidget", 1);
}
void phase2() {
  Qel_MakeID("UseWidget", gUseWidgetID, 30, sizeof(UseWidget), "A widget of a user library", 0, "c");
}
void phase3() { Qel_TypeReg(kTable); }
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
