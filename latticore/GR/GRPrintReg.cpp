// Registration of the print attributes, the grid print dialog and the
// library's plain functions, in phases of their own beside the grid's.
#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "GRPrintAttrs.h"
#include "GRUtil.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "drovan_signature.h"
#include "formats/datetime.h"
#include "winenv/wwindow.h"

namespace {

template <typename F> const void *entry(F *f) { return reinterpret_cast<const void *>(f); }

constexpr uint16_t kLong = kQelTypeLong;
constexpr uint16_t kDouble = kQelTypeDouble;
constexpr uint16_t kString = kQelTypeString;
constexpr uint16_t kVoid = kQelTypeVoid;
constexpr uint16_t kByName = kQelRegTypeByName;
constexpr uint16_t kDateTime = kQelTypeDateTime;
constexpr uint16_t kBoolean = kQelRegTypeBoolean;
constexpr uint16_t kWindow = kQelIDWindow;
constexpr uint16_t kLongArray1 = 0x4000 | kQelTypeLong;
constexpr uint16_t kStringArray1 = 0x4000 | kQelTypeString;

#define PR_P(type, name) {kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr}
#define PR_END {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}
#define PR_FN(type, aux, name, fn, text) {kQelRegFunction, 0, 0, type, name, aux, entry(&fn), text}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define PR_FIELD(cls, field, type, typeName)                                                                 \
  {kQelRegField, 0, static_cast<int16_t>(offsetof(cls, field)), type, #field, typeName, nullptr, nullptr}

const cQelTypeReg kFunctionTable[] = {
    PR_FN(kDateTime, nullptr, "createCDateTime", createCDateTime,
          "A new date-time read from text, NIL when it cannot be read"),
    PR_P(kString, "text"),
    PR_P(kString, "format"),
    PR_FN(kDateTime, nullptr, "ds_interpretAsDate", ds_interpretAsDate,
          "A new date-time read from text with a rule for two-digit years, NIL when it cannot be read"),
    PR_P(kString, "text"),
    PR_P(kString, "format"),
    PR_P(kString, "yySpec"),
    PR_FN(kString, nullptr, "ds_setYYPrefs", ds_setYYPrefs,
          "Set the rule for two-digit years; answers the rule in force before"),
    PR_P(kString, "yySpec"),
    PR_FN(kString, nullptr, "toTitleCase", toTitleCase, "The text in lower case with every word capitalised"),
    PR_P(kString, "text"),
    PR_FN(kStringArray1, nullptr, "strArrayCopy", strArrayCopy, "A copy of a string array"),
    PR_P(kStringArray1, "array"),
    PR_FN(kVoid, nullptr, "bitmapDraw", bitmapDraw, "Draw a one-bit bitmap centred on (x, y)"),
    PR_P(kWindow, "window"),
    PR_P(kLongArray1, "bitmap"),
    PR_P(kDouble, "x"),
    PR_P(kDouble, "y"),
    PR_END,
};

vPrintAttr *VPrintAttr_init(cQelObject *) { return Qel_NewForLanguage<vPrintAttr>(); }
grdPrintAttr *PrintAttr_init(cQelObject *) { return Qel_NewForLanguage<grdPrintAttr>(); }

const cQelTypeReg kVPrintAttrTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "vPrintAttr", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "vPrintAttr", "vPrintAttr", entry(&VPrintAttr_init), "Page attributes of a print job"},
    PR_FIELD(vPrintAttr, myLeftMargin, kDouble, nullptr),
    PR_FIELD(vPrintAttr, myRightMargin, kDouble, nullptr),
    PR_FIELD(vPrintAttr, myTopMargin, kDouble, nullptr),
    PR_FIELD(vPrintAttr, myBottomMargin, kDouble, nullptr),
    PR_FIELD(vPrintAttr, myPageBegin, kLong, nullptr),
    PR_FIELD(vPrintAttr, myPageEnd, kLong, nullptr),
    PR_FIELD(vPrintAttr, myFitIntoX, kLong, nullptr),
    PR_FIELD(vPrintAttr, myFitIntoY, kLong, nullptr),
    PR_FIELD(vPrintAttr, myHeader, kString, nullptr),
    PR_FIELD(vPrintAttr, myFooter, kString, nullptr),
    {kQelRegEndClass, 0, 0, 0, "GRPrintAttrs.h", nullptr, nullptr, nullptr},
    PR_END,
};

const cQelTypeReg kPrintAttrTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "grdPrintAttr", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "grdPrintAttr", "grdPrintAttr", entry(&PrintAttr_init),
     "Print attributes of a grid"},
    PR_FIELD(grdPrintAttr, myRowBegin, kLong, nullptr),
    PR_FIELD(grdPrintAttr, myRowEnd, kLong, nullptr),
    PR_FIELD(grdPrintAttr, myColBegin, kLong, nullptr),
    PR_FIELD(grdPrintAttr, myColEnd, kLong, nullptr),
    PR_FIELD(grdPrintAttr, myPageWidth, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myPageHeight, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myMultColRows, kBoolean, nullptr),
    PR_FIELD(grdPrintAttr, myRowHeaderSize, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myColHeaderSize, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myHeaderSize, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myFooterSize, kDouble, nullptr),
    PR_FIELD(grdPrintAttr, myHeaderCellAttr, kByName, "grdCellAttr"),
    PR_FIELD(grdPrintAttr, myFooterCellAttr, kByName, "grdCellAttr"),
    {kQelRegEndClass, 0, 0, 0, "GRPrintAttrs.h", nullptr, nullptr, nullptr},
    PR_END,
};
#pragma GCC diagnostic pop

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gGrd_VPrintAttrID = Qel_FindOrAddObjectType("vPrintAttr", 1);
  gGrd_PrintAttrID = Qel_FindOrAddObjectType("grdPrintAttr", 1);
}

void phase2() {
  Qel_MakeID("vPrintAttr", gGrd_VPrintAttrID, kQelTypeObject, sizeof(vPrintAttr), "Page attributes of a print job",
             0, "");
  Qel_MakeID("grdPrintAttr", gGrd_PrintAttrID, gGrd_VPrintAttrID, sizeof(grdPrintAttr), "Print attributes of a grid",
             0, "");
}

void phase3() {
  Qel_TypeReg(kFunctionTable);
  Qel_TypeReg(kVPrintAttrTable);
  Qel_TypeReg(kPrintAttrTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
