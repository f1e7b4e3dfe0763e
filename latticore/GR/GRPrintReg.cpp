// Registration of the print attributes, the grid print dialog and the
// library's plain functions, in phases of their own beside the grid's.
#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "GRPrintAttrs.h"
#include "GRPrintDlg.h"
#include "GRRegTable.h"
#include "GRUtil.h"
#include "drovan/dates.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "drovan_signature.h"

namespace {

using namespace dvreg;

// Short names for types that the tables below use next to those from dvreg.
constexpr Type kDateTime = kQelTypeDateTime;
constexpr Type kWindow = kQelIDWindow;

// A flat list in which position carries the meaning: the parm entries after a function belong to
// it, up to the next function or end(). Their number, order and types have to follow the C++
// signature, so a changed parameter must be changed here too. ds_interpretAsDate, for example, is
// followed by three string parameters.
const cQelTypeReg kFunctionTable[] = {
    function(kDateTime, "createCDateTime", entry(&createCDateTime),
             "A new date-time read from text, NIL when it cannot be read"),
    parm(kString, "text"),
    parm(kString, "format"),
    function(kDateTime, "ds_interpretAsDate", entry(&ds_interpretAsDate),
             "A new date-time read from text with a rule for two-digit years, NIL when it cannot be read"),
    parm(kString, "text"),
    parm(kString, "format"),
    parm(kString, "yySpec"),
    function(kString, "ds_setYYPrefs", entry(&ds_setYYPrefs),
             "Set the rule for two-digit years; answers the rule in force before"),
    parm(kString, "yySpec"),
    function(kString, "toTitleCase", entry(&toTitleCase),
             "The text in lower case with every word capitalised"),
    parm(kString, "text"),
    function(arrayOf(kString), "strArrayCopy", entry(&strArrayCopy), "A copy of a string array"),
    parm(arrayOf(kString), "array"),
    function(kVoid, "bitmapDraw", entry(&bitmapDraw), "Draw a one-bit bitmap centred on (x, y)"),
    parm(kWindow, "window"),
    parm(arrayOf(kLong), "bitmap"),
    parm(kDouble, "x"),
    parm(kDouble, "y"),
    end(),
};

// The constructor the language calls. It ignores the object argument and goes through
// Qel_NewForLanguage instead of create, but the C++ constructor still runs, so the defaults such
// as myPageBegin = 1 apply here as well.
vPrintAttr *VPrintAttr_init(cQelObject *) { return Qel_NewForLanguage<vPrintAttr>(); }
// Constructing through this path also builds the cell attribute shared by header and footer, as
// create does.
grdPrintAttr *PrintAttr_init(cQelObject *) { return Qel_NewForLanguage<grdPrintAttr>(); }

// Makes the members visible to the language by name, type and offset. The offsets are taken from
// the members themselves, so reordering the class needs no edit here, but the type code must be
// kept right by hand: kDouble for double, kLong for int32_t, kString for char pointers. A member
// added to the class stays unknown to the language until it gets a line here.
const cQelTypeReg kVPrintAttrTable[] = {
    beginClass("vPrintAttr"),
    constructor("vPrintAttr", entry(&VPrintAttr_init), "Page attributes of a print job"),
    field(kDouble, "myLeftMargin", offsetOf(&vPrintAttr::myLeftMargin)),
    field(kDouble, "myRightMargin", offsetOf(&vPrintAttr::myRightMargin)),
    field(kDouble, "myTopMargin", offsetOf(&vPrintAttr::myTopMargin)),
    field(kDouble, "myBottomMargin", offsetOf(&vPrintAttr::myBottomMargin)),
    field(kLong, "myPageBegin", offsetOf(&vPrintAttr::myPageBegin)),
    field(kLong, "myPageEnd", offsetOf(&vPrintAttr::myPageEnd)),
    field(kLong, "myFitIntoX", offsetOf(&vPrintAttr::myFitIntoX)),
    field(kLong, "myFitIntoY", offsetOf(&vPrintAttr::myFitIntoY)),
    field(kString, "myHeader", offsetOf(&vPrintAttr::myHeader)),
    field(kString, "myFooter", offsetOf(&vPrintAttr::myFooter)),
    endClass("GRPrintAttrs.h"),
    end(),
};

// Lists just what grdPrintAttr adds; margins, page range and texts are described in the vPrintAttr
// table, and phase2 names that class as the parent. myMultColRows is a 32-bit integer offered as a
// boolean, which fits because the dialog stores 1 or 0 in it.
const cQelTypeReg kPrintAttrTable[] = {
    beginClass("grdPrintAttr"),
    constructor("grdPrintAttr", entry(&PrintAttr_init), "Print attributes of a grid"),
    field(kLong, "myRowBegin", offsetOf(&grdPrintAttr::myRowBegin)),
    field(kLong, "myRowEnd", offsetOf(&grdPrintAttr::myRowEnd)),
    field(kLong, "myColBegin", offsetOf(&grdPrintAttr::myColBegin)),
    field(kLong, "myColEnd", offsetOf(&grdPrintAttr::myColEnd)),
    field(kDouble, "myPageWidth", offsetOf(&grdPrintAttr::myPageWidth)),
    field(kDouble, "myPageHeight", offsetOf(&grdPrintAttr::myPageHeight)),
    field(kBoolean, "myMultColRows", offsetOf(&grdPrintAttr::myMultColRows)),
    field(kDouble, "myRowHeaderSize", offsetOf(&grdPrintAttr::myRowHeaderSize)),
    field(kDouble, "myColHeaderSize", offsetOf(&grdPrintAttr::myColHeaderSize)),
    field(kDouble, "myHeaderSize", offsetOf(&grdPrintAttr::myHeaderSize)),
    field(kDouble, "myFooterSize", offsetOf(&grdPrintAttr::myFooterSize)),
    field("grdCellAttr", "myHeaderCellAttr", offsetOf(&grdPrintAttr::myHeaderCellAttr)),
    field("grdCellAttr", "myFooterCellAttr", offsetOf(&grdPrintAttr::myFooterCellAttr)),
    endClass("GRPrintAttrs.h"),
    end(),
};
// After the unused object argument, the parameters follow the order of the constructor's parm
// entries in kPrinterWindowTable. The defaults live in that table and not here, so the two lists
// must be changed together.
grdPrinterWindow *PrinterWindow_init(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y,
                                     double width, double height, int32_t visible, int32_t style,
                                     int32_t units) {
  // The dialog's constructor adds its controls before this returns, so the language receives an
  // object whose control fields are already filled.
  return Qel_NewForLanguage<grdPrinterWindow>(parent, title, x, y, width, height, visible, style, units);
}

using PW = grdPrinterWindow;
// A plain function standing in for the member: the flag comes first, then the object, then the
// arguments listed in the table. The flag is handed on unchanged because handleMessage needs it
// when it offers the event to the language.
void PW_handleMessage(int32_t flag, PW *self, cQelObject *source, int32_t message, int32_t param1,
                      Any param2) {
  self->handleMessage(flag, source, message, param1, param2);
}
// The flag is passed for the sake of the signature; the dialog's own printerAttr ignores it and
// returns the stored pointer, which is null until OK has succeeded.
grdPrintAttr *PW_printerAttr(int32_t flag, PW *self) { return self->printerAttr(flag); }
// The event handlers take no flag: they always run their own body.
template <void (PW::*M)()>
void PW_handler(PW *self) {
  (self->*M)();
}
// Taking the member as a template argument gives each handler a plain function with its own
// address, which is what a table entry needs. This form passes on the new state; PW_handler above
// serves the handlers without arguments.
template <void (PW::*M)(int32_t)>
void PW_changed(PW *self, int32_t state) {
  (self->*M)(state);
}

// Expands to two table entries, the method and its "state" parameter, so one use must stand where
// both may follow each other. The name text and the member pointer come from the same word and
// cannot drift apart: PR_CHANGED(allRows_ValueChanged) registers "allRows_ValueChanged" bound to
// that very member.
#define PR_CHANGED(name) method(kVoid, #name, entry(&PW_changed<&PW::name>)), parm(kLong, "state")

// Describes the dialog in the order constructor, fields, methods. The default size of 45.75 by
// 21.88 leaves room for the layout in addControls, whose group boxes reach 1 + 42.8 = 43.8 across
// and 16.6 + 4.8 = 21.4 down; a larger layout needs larger defaults. For handleMessage the flag
// and the object are not listed as parameters, so the entries begin with the source window.
const cQelTypeReg kPrinterWindowTable[] = {
    beginClass("grdPrinterWindow"),
    constructor("grdPrinterWindow", entry(&PrinterWindow_init), "The grid print dialog"),
    parm("cwScreenWindow", "parent", kNil),
    parm(kString, "title", {kQelTypeString, "Grid Printing Options"}),
    parm(kDouble, "x", kDoubleZero),
    parm(kDouble, "y", kDoubleZero),
    parm(kDouble, "width", {kQelTypeDouble, "45.75"}),
    parm(kDouble, "height", {kQelTypeDouble, "21.88"}),
    parm(kBoolean, "visible", kLongZero),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "10"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field("cwGroupBox", "group1", offsetOf(&grdPrinterWindow::group1)),
    field("cwRadioButtonBox", "rowSelecter", offsetOf(&grdPrinterWindow::rowSelecter)),
    field("cwRadioButton", "allRows", offsetOf(&grdPrinterWindow::allRows)),
    field("cwRadioButton", "fromToRow", offsetOf(&grdPrinterWindow::fromToRow)),
    field("cwTextEdit", "fromRow", offsetOf(&grdPrinterWindow::fromRow)),
    field("cwStaticText", "label2", offsetOf(&grdPrinterWindow::label2)),
    field("cwTextEdit", "toRow", offsetOf(&grdPrinterWindow::toRow)),
    field("cwStaticText", "Rows", offsetOf(&grdPrinterWindow::Rows)),
    field("cwGroupBox", "group2", offsetOf(&grdPrinterWindow::group2)),
    field("cwTextEdit", "fitIntoFromPage", offsetOf(&grdPrinterWindow::fitIntoFromPage)),
    field("cwTextEdit", "fitIntoByPage", offsetOf(&grdPrinterWindow::fitIntoByPage)),
    field("cwRadioButtonBox", "numPages", offsetOf(&grdPrinterWindow::numPages)),
    field("cwRadioButton", "allPages", offsetOf(&grdPrinterWindow::allPages)),
    field("cwRadioButton", "fromPageToPage", offsetOf(&grdPrinterWindow::fromPageToPage)),
    field("cwRadioButton", "fitIntoPages", offsetOf(&grdPrinterWindow::fitIntoPages)),
    field("cwStaticText", "pagesWideLabel", offsetOf(&grdPrinterWindow::pagesWideLabel)),
    field("cwTextEdit", "fromPage", offsetOf(&grdPrinterWindow::fromPage)),
    field("cwTextEdit", "toPage", offsetOf(&grdPrinterWindow::toPage)),
    field("cwStaticText", "toPageLabel", offsetOf(&grdPrinterWindow::toPageLabel)),
    field("cwStaticText", "highLabel", offsetOf(&grdPrinterWindow::highLabel)),
    field("cwStaticText", "Pages", offsetOf(&grdPrinterWindow::Pages)),
    field("cwCheckBox", "multColRows", offsetOf(&grdPrinterWindow::multColRows)),
    field("cwPushButton", "okButton", offsetOf(&grdPrinterWindow::okButton)),
    field("cwPushButton", "cancelButton", offsetOf(&grdPrinterWindow::cancelButton)),
    field("cwGroupBox", "group3", offsetOf(&grdPrinterWindow::group3)),
    field("cwTextEdit", "leftMargin", offsetOf(&grdPrinterWindow::leftMargin)),
    field("cwStaticText", "label4", offsetOf(&grdPrinterWindow::label4)),
    field("cwStaticText", "label4_1", offsetOf(&grdPrinterWindow::label4_1)),
    field("cwTextEdit", "rightMargin", offsetOf(&grdPrinterWindow::rightMargin)),
    field("cwStaticText", "label4_2", offsetOf(&grdPrinterWindow::label4_2)),
    field("cwTextEdit", "topMargin", offsetOf(&grdPrinterWindow::topMargin)),
    field("cwTextEdit", "bottomMargin", offsetOf(&grdPrinterWindow::bottomMargin)),
    field("cwStaticText", "label4_3", offsetOf(&grdPrinterWindow::label4_3)),
    field("cwStaticText", "Margins", offsetOf(&grdPrinterWindow::Margins)),
    field("cwGroupBox", "group4", offsetOf(&grdPrinterWindow::group4)),
    field("cwStaticText", "label3_1", offsetOf(&grdPrinterWindow::label3_1)),
    field("cwTextEdit", "pageHeader", offsetOf(&grdPrinterWindow::pageHeader)),
    field("cwStaticText", "label3", offsetOf(&grdPrinterWindow::label3)),
    field("cwTextEdit", "pageFooter", offsetOf(&grdPrinterWindow::pageFooter)),
    field("cwStaticText", "label11", offsetOf(&grdPrinterWindow::label11)),
    field("cwStaticText", "label15", offsetOf(&grdPrinterWindow::label15)),
    field("cwSeparator", "bottom_sep", offsetOf(&grdPrinterWindow::bottom_sep)),
    field("grdPrintAttr", "myPrinterAttr", offsetOf(&grdPrinterWindow::myPrinterAttr)),
    virtualMethod(kVoid, "handleMessage", entry(&PW_handleMessage),
                  "Handle the events of the grid print dialog"),
    parm(kWindow, "w"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod("grdPrintAttr", "printerAttr", entry(&PW_printerAttr),
                  "The print attributes set up by OK, NIL otherwise"),
    method(kVoid, "grdPrinterWindow_Initialize", entry(&PW_handler<&PW::grdPrinterWindow_Initialize>)),
    PR_CHANGED(allRows_ValueChanged),
    PR_CHANGED(fromToRow_ValueChanged),
    PR_CHANGED(allPages_ValueChanged),
    PR_CHANGED(fromPageToPage_ValueChanged),
    PR_CHANGED(fitIntoPages_ValueChanged),
    PR_CHANGED(multColRows_ValueChanged),
    method(kVoid, "okButton_Click", entry(&PW_handler<&PW::okButton_Click>)),
    method(kVoid, "cancelButton_Click", entry(&PW_handler<&PW::cancelButton_Click>)),
    endClass("GRPrintDlg.h"),
    end(),
};

// Checks the version before anything is registered, then obtains the three identifiers. The later
// phases and the create methods read these globals, so no object may be stamped before this has
// run.
void phase1() {
  Qel_CheckVersion(DROVAN_SIGNATURE);
  gGrd_VPrintAttrID = Qel_FindOrAddObjectType("vPrintAttr", 1);
  gGrd_PrintAttrID = Qel_FindOrAddObjectType("grdPrintAttr", 1);
  gGrd_PrinterWindowID = Qel_FindOrAddObjectType("grdPrinterWindow", 1);
}

// Describes each class under its identifier with its parent and size. The parents repeat the C++
// inheritance and must change with it, while sizeof follows the class by itself.
void phase2() {
  Qel_MakeID("vPrintAttr", gGrd_VPrintAttrID, kQelTypeObject, sizeof(vPrintAttr),
             "Page attributes of a print job", 0, "");
  // The parent is an identifier found in phase1, not a constant, so this call depends on that
  // phase having finished.
  Qel_MakeID("grdPrintAttr", gGrd_PrintAttrID, gGrd_VPrintAttrID, sizeof(grdPrintAttr),
             "Print attributes of a grid", 0, "");
  Qel_MakeID("grdPrinterWindow", gGrd_PrinterWindowID, kQelIDDialogWindow, sizeof(grdPrinterWindow),
             "The grid print dialog", 0, "");
}

// Hands over the tables once the classes have been described. The order goes from base to derived
// class and on to the dialog, whose table refers to grdPrintAttr by name.
void phase3() {
  Qel_TypeReg(kFunctionTable);
  Qel_TypeReg(kVPrintAttrTable);
  Qel_TypeReg(kPrintAttrTable);
  Qel_TypeReg(kPrinterWindowTable);
}

// The variable exists so that its initialiser makes the call while the globals of this file are
// being set up, without anyone calling into it. Only the three functions are handed over here.
// Their order matters: identifiers first, then classes that use them, then the tables.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
