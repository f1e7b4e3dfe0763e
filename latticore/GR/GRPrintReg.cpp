// Registration of the print attributes, the grid print dialog and the
// library's plain functions, in phases of their own beside the grid's.
#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "GRPrintAttrs.h"
#include "GRPrintDlg.h"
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
constexpr uint16_t kAny = kQelTypeAny;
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
grdPrinterWindow *PrinterWindow_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                                     double width, double height, int32_t visible, int32_t style, int32_t units) {
  return Qel_NewForLanguage<grdPrinterWindow>(parent, title, x, y, width, height, visible, style, units);
}

using PW = grdPrinterWindow;
void PW_handleMessage(int32_t flag, PW *self, cQelObject *source, int32_t message, int32_t param1, Any param2) {
  self->handleMessage(flag, source, message, param1, param2);
}
grdPrintAttr *PW_printerAttr(int32_t flag, PW *self) { return self->printerAttr(flag); }
// The event handlers take no flag: they always run their own body.
template <void (PW::*M)()> void PW_handler(PW *self) { (self->*M)(); }
template <void (PW::*M)(int32_t)> void PW_changed(PW *self, int32_t state) { (self->*M)(state); }

#define PR_D(type, name, defType, text) {kQelRegParameter, 0, defType, type, name, nullptr, text, nullptr}
#define PR_DN(typeName, name, defType, text) {kQelRegParameter, 0, defType, kByName, name, typeName, text, nullptr}
#define PR_CTL(field, cls) PR_FIELD(grdPrinterWindow, field, kByName, cls)
#define PR_CHANGED(name)                                                                                     \
  {kQelRegMethod, 0, 0, kVoid, #name, nullptr, entry(&PW_changed<&PW::name>), nullptr}, PR_P(kLong, "state")

const cQelTypeReg kPrinterWindowTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "grdPrinterWindow", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "grdPrinterWindow", "grdPrinterWindow", entry(&PrinterWindow_init),
     "The grid print dialog"},
    PR_DN("cwScreenWindow", "parent", kQelTypeUnknown, "NIL"),
    PR_D(kString, "title", kQelTypeString, "Grid Printing Options"),
    PR_D(kDouble, "x", kQelTypeDouble, "0"),
    PR_D(kDouble, "y", kQelTypeDouble, "0"),
    PR_D(kDouble, "width", kQelTypeDouble, "45.75"),
    PR_D(kDouble, "height", kQelTypeDouble, "21.88"),
    PR_D(kBoolean, "visible", kQelTypeLong, "0"),
    PR_DN("cwWindowStyle", "windowstyles", kQelTypeLong, "10"),
    PR_DN("cwWindowCoords", "coordinates", kQelTypeLong, "4"),
    PR_CTL(group1, "cwGroupBox"),
    PR_CTL(rowSelecter, "cwRadioButtonBox"),
    PR_CTL(allRows, "cwRadioButton"),
    PR_CTL(fromToRow, "cwRadioButton"),
    PR_CTL(fromRow, "cwTextEdit"),
    PR_CTL(label2, "cwStaticText"),
    PR_CTL(toRow, "cwTextEdit"),
    PR_CTL(Rows, "cwStaticText"),
    PR_CTL(group2, "cwGroupBox"),
    PR_CTL(fitIntoFromPage, "cwTextEdit"),
    PR_CTL(fitIntoByPage, "cwTextEdit"),
    PR_CTL(numPages, "cwRadioButtonBox"),
    PR_CTL(allPages, "cwRadioButton"),
    PR_CTL(fromPageToPage, "cwRadioButton"),
    PR_CTL(fitIntoPages, "cwRadioButton"),
    PR_CTL(pagesWideLabel, "cwStaticText"),
    PR_CTL(fromPage, "cwTextEdit"),
    PR_CTL(toPage, "cwTextEdit"),
    PR_CTL(toPageLabel, "cwStaticText"),
    PR_CTL(highLabel, "cwStaticText"),
    PR_CTL(Pages, "cwStaticText"),
    PR_CTL(multColRows, "cwCheckBox"),
    PR_CTL(okButton, "cwPushButton"),
    PR_CTL(cancelButton, "cwPushButton"),
    PR_CTL(group3, "cwGroupBox"),
    PR_CTL(leftMargin, "cwTextEdit"),
    PR_CTL(label4, "cwStaticText"),
    PR_CTL(label4_1, "cwStaticText"),
    PR_CTL(rightMargin, "cwTextEdit"),
    PR_CTL(label4_2, "cwStaticText"),
    PR_CTL(topMargin, "cwTextEdit"),
    PR_CTL(bottomMargin, "cwTextEdit"),
    PR_CTL(label4_3, "cwStaticText"),
    PR_CTL(Margins, "cwStaticText"),
    PR_CTL(group4, "cwGroupBox"),
    PR_CTL(label3_1, "cwStaticText"),
    PR_CTL(pageHeader, "cwTextEdit"),
    PR_CTL(label3, "cwStaticText"),
    PR_CTL(pageFooter, "cwTextEdit"),
    PR_CTL(label11, "cwStaticText"),
    PR_CTL(label15, "cwStaticText"),
    PR_CTL(bottom_sep, "cwSeparator"),
    PR_CTL(myPrinterAttr, "grdPrintAttr"),
    {kQelRegVirtualMethod, 0, 0, kVoid, "handleMessage", nullptr, entry(&PW_handleMessage),
     "Handle the events of the grid print dialog"},
    PR_P(kWindow, "w"),
    {kQelRegParameter, 0, 0, kByName, "message", "cwWindowMessage", nullptr, nullptr},
    PR_P(kLong, "param1"),
    PR_P(kAny, "param2"),
    {kQelRegVirtualMethod, 0, 0, kByName, "printerAttr", "grdPrintAttr", entry(&PW_printerAttr),
     "The print attributes set up by OK, NIL otherwise"},
    {kQelRegMethod, 0, 0, kVoid, "grdPrinterWindow_Initialize", nullptr,
     entry(&PW_handler<&PW::grdPrinterWindow_Initialize>), nullptr},
    PR_CHANGED(allRows_ValueChanged),
    PR_CHANGED(fromToRow_ValueChanged),
    PR_CHANGED(allPages_ValueChanged),
    PR_CHANGED(fromPageToPage_ValueChanged),
    PR_CHANGED(fitIntoPages_ValueChanged),
    PR_CHANGED(multColRows_ValueChanged),
    {kQelRegMethod, 0, 0, kVoid, "okButton_Click", nullptr, entry(&PW_handler<&PW::okButton_Click>), nullptr},
    {kQelRegMethod, 0, 0, kVoid, "cancelButton_Click", nullptr, entry(&PW_handler<&PW::cancelButton_Click>), nullptr},
    {kQelRegEndClass, 0, 0, 0, "GRPrintDlg.h", nullptr, nullptr, nullptr},
    PR_END,
};
#pragma GCC diagnostic pop

void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gGrd_VPrintAttrID = Qel_FindOrAddObjectType("vPrintAttr", 1);
  gGrd_PrintAttrID = Qel_FindOrAddObjectType("grdPrintAttr", 1);
  gGrd_PrinterWindowID = Qel_FindOrAddObjectType("grdPrinterWindow", 1);
}

void phase2() {
  Qel_MakeID("vPrintAttr", gGrd_VPrintAttrID, kQelTypeObject, sizeof(vPrintAttr), "Page attributes of a print job",
             0, "");
  Qel_MakeID("grdPrintAttr", gGrd_PrintAttrID, gGrd_VPrintAttrID, sizeof(grdPrintAttr), "Print attributes of a grid",
             0, "");
  Qel_MakeID("grdPrinterWindow", gGrd_PrinterWindowID, kQelIDDialogWindow, sizeof(grdPrinterWindow),
             "The grid print dialog", 0, "");
}

void phase3() {
  Qel_TypeReg(kFunctionTable);
  Qel_TypeReg(kVPrintAttrTable);
  Qel_TypeReg(kPrintAttrTable);
  Qel_TypeReg(kPrinterWindowTable);
}

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
