// What the page-layout classes share: their type identifiers, the amount
// that stands for unlimited shrink or stretch, and the test that sends an
// overridable operation to a language method of the same name.
#ifndef DROVAN_BOXLAB_BOXBASE_H
#define DROVAN_BOXLAB_BOXBASE_H

#include <cstdint>

#include "corelang/languser.h"
#include "corelang/object.h"

class cQelUserProcSym;

// Type identifiers of the class table.
constexpr short kQelIDAbsStyle = 76;
constexpr short kQelIDCharStyle = 77;
constexpr short kQelIDParaStyle = 78;
constexpr short kQelIDTabStop = 79;
constexpr short kQelIDShape = 87;
constexpr short kQelIDInteractor = 88;
constexpr short kQelIDGlue = 89;
constexpr short kQelIDHGlue = 90;
constexpr short kQelIDVGlue = 91;
constexpr short kQelIDHVGlue = 92;
constexpr short kQelIDBorder = 93;
constexpr short kQelIDHBorder = 94;
constexpr short kQelIDVBorder = 95;
constexpr short kQelIDScene = 96;
constexpr short kQelIDMonoScene = 97;
constexpr short kQelIDJacket = 98;
constexpr short kQelIDWorld = 99;
constexpr short kQelIDFrame = 100;
constexpr short kQelIDMarginFrame = 101;
constexpr short kQelIDBoxElement = 102;
constexpr short kQelIDBox = 103;
constexpr short kQelIDHBox = 104;
constexpr short kQelIDVBox = 105;
constexpr short kQelIDText = 106;
constexpr short kQelIDLineText = 107;
constexpr short kQelIDParaText = 108;
constexpr short kQelIDPlotArea = 144;

// Unlimited shrink or stretch; an ordinary value in the arithmetic.
constexpr double kQelLayoutUnlimited = 10000.0;

// Exported debugging switches (nothing in the system sets them).
extern std::int16_t gQel_DoPeek;
extern std::int16_t gQel_DoVisiGlue;

// Allocates a native layout object with its class's own size and stamps
// the class's type identifier.
template <typename T, typename... Args>
T *Qel_NewLayout(short id, Args &&...args) {
  T *object = new T(static_cast<Args &&>(args)...);
  object->SetTypeID(id);
  return object;
}

#endif
