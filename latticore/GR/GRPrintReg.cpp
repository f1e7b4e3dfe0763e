// Registration of the print attributes, the grid print dialog and the
// library's plain functions, in phases of their own beside the grid's.
#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "GRPrintAttrs.h"
#include "GRPrintDlg.h"
#include "GRRegTable.h"
#include "GRUtil.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "drovan_signature.h"
#include "formats/datetime.h"
#include "winenv/wwindow.h"

namespace {

using namespace grdreg;

constexpr uint16_t kDateTime = kQelTypeDateTime;
constexpr uint16_t kWindow = kQelIDWindow;

#define PR_END                                                                                               \
  { kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr }
#define PR_FN(type, aux, name, fn, text)                                                                     \
  { kQelRegFunction, 0, 0, type, name, aux, entry(&fn), text }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

const cQelTypeReg kFunctionTable[] = {
    PR_FN(kDateTime, nullptr, "createCDateTime", createCDateTime,
          "A new date-time read from text, NIL when it cannot be read"),
    GRD_P(kString, "text"),
    GRD_P(kString, "format"),
    PR_FN(kDateTime, nullptr, "ds_interpretAsDate", ds_interpretAsDate,
          "A new date-time read from text with a rule for two-digit years, NIL when it cannot be read"),
    GRD_P(kString, "text"),
    GRD_P(kString, "format"),
    GRD_P(kString, "yySpec"),
    PR_FN(kString, nullptr, "ds_setYYPrefs", ds_setYYPrefs,
          "Set the rule for two-digit years; answers the rule in force before"),
    GRD_P(kString, "yySpec"),
    PR_FN(kString, nullptr, "toTitleCase", toTitleCase, "The text in lower case with every word capitalised"),
    GRD_P(kString, "text"),
    PR_FN(kStringArray1, nullptr, "strArrayCopy", strArrayCopy, "A copy of a string array"),
    GRD_P(kStringArray1, "array"),
    PR_FN(kVoid, nullptr, "bitmapDraw", bitmapDraw, "Draw a one-bit bitmap centred on (x, y)"),
    GRD_P(kWindow, "window"),
    GRD_P(kLongArray1, "bitmap"),
    GRD_P(kDouble, "x"),
    GRD_P(kDouble, "y"),
    PR_END,
};

vPrintAttr *VPrintAttr_init(cQelObject *) { return Qel_NewForLanguage<vPrintAttr>(); }
grdPrintAttr *PrintAttr_init(cQelObject *) { return Qel_NewForLanguage<grdPrintAttr>(); }

const cQelTypeReg kVPrintAttrTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "vPrintAttr", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "vPrintAttr", "vPrintAttr", entry(&VPrintAttr_init),
     "Page attributes of a print job"},
    GRD_FIELD(kQelRegField, vPrintAttr, myLeftMargin, kDouble, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myRightMargin, kDouble, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myTopMargin, kDouble, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myBottomMargin, kDouble, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myPageBegin, kLong, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myPageEnd, kLong, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myFitIntoX, kLong, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myFitIntoY, kLong, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myHeader, kString, nullptr),
    GRD_FIELD(kQelRegField, vPrintAttr, myFooter, kString, nullptr),
    {kQelRegEndClass, 0, 0, 0, "GRPrintAttrs.h", nullptr, nullptr, nullptr},
    PR_END,
};

const cQelTypeReg kPrintAttrTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "grdPrintAttr", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "grdPrintAttr", "grdPrintAttr", entry(&PrintAttr_init),
     "Print attributes of a grid"},
    GRD_FIELD(kQelRegField, grdPrintAttr, myRowBegin, kLong, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myRowEnd, kLong, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myColBegin, kLong, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myColEnd, kLong, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myPageWidth, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myPageHeight, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myMultColRows, kBoolean, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myRowHeaderSize, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myColHeaderSize, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myHeaderSize, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myFooterSize, kDouble, nullptr),
    GRD_FIELD(kQelRegField, grdPrintAttr, myHeaderCellAttr, kByName, "grdCellAttr"),
    GRD_FIELD(kQelRegField, grdPrintAttr, myFooterCellAttr, kByName, "grdCellAttr"),
    {kQelRegEndClass, 0, 0, 0, "GRPrintAttrs.h", nullptr, nullptr, nullptr},
    PR_END,
};
grdPrinterWindow *PrinterWindow_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                                     double width, double height, int32_t visible, int32_t style,
                                     int32_t units) {
  return Qel_NewForLanguage<grdPrinterWindow>(parent, title, x, y, width, height, visible, style, units);
}

using PW = grdPrinterWindow;
void PW_handleMessage(int32_t flag, PW *self, cQelObject *source, int32_t message, int32_t param1,
                      Any param2) {
  self->handleMessage(flag, source, message, param1, param2);
}
grdPrintAttr *PW_printerAttr(int32_t flag, PW *self) { return self->printerAttr(flag); }
// The event handlers take no flag: they always run their own body.
template <void (PW::*M)()>
void PW_handler(PW *self) {
  (self->*M)();
}
template <void (PW::*M)(int32_t)>
void PW_changed(PW *self, int32_t state) {
  (self->*M)(state);
}

#define PR_CTL(field, cls) GRD_FIELD(kQelRegField, grdPrinterWindow, field, kByName, cls)
#define PR_CHANGED(name)                                                                                     \
  {kQelRegMethod, 0, 0, kVoid, #name, nullptr, entry(&PW_changed<&PW::name>), nullptr}, GRD_P(kLong, "stat"  \
                                                                                                     "e")

const cQelTypeReg kPrinterWindowTable[] = {
    {kQelRegBeginClass, 0, 0, 0, "grdPrinterWindow", nullptr, nullptr, nullptr},
    {kQelRegConstructor, 0, 0, 0, "grdPrinterWindow", "grdPrinterWindow", entry(&PrinterWindow_init),
     "The grid print dialog"},
    GRD_PND("cwScreenWindow", "parent", kQelTypeUnknown, "NIL"),
    GRD_PD(kString, "title", kQelTypeString, "Grid Printing Options"),
    GRD_PD(kDouble, "x", kQelTypeDouble, "0"),
    GRD_PD(kDouble, "y", kQelTypeDouble, "0"),
    GRD_PD(kDouble, "width", kQelTypeDouble, "45.75"),
    GRD_PD(kDouble, "height", kQelTypeDouble, "21.88"),
    GRD_PD(kBoolean, "visible", kQelTypeLong, "0"),
    GRD_PND("cwWindowStyle", "windowstyles", kQelTypeLong, "10"),
    GRD_PND("cwWindowCoords", "coordinates", kQelTypeLong, "4"),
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
    GRD_P(kWindow, "w"),
    {kQelRegParameter, 0, 0, kByName, "message", "cwWindowMessage", nullptr, nullptr},
    GRD_P(kLong, "param1"),
    GRD_P(kAny, "param2"),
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
    {kQelRegMethod, 0, 0, kVoid, "cancelButton_Click", nullptr, entry(&PW_handler<&PW::cancelButton_Click>),
     nullptr},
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
  Qel_MakeID("vPrintAttr", gGrd_VPrintAttrID, kQelTypeObject, sizeof(vPrintAttr),
             "Page attributes of a print job", 0, "");
  Qel_MakeID("grdPrintAttr", gGrd_PrintAttrID, gGrd_VPrintAttrID, sizeof(grdPrintAttr),
             "Print attributes of a grid", 0, "");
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
