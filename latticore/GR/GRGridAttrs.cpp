// grdGrid's settings: colours, lines, fonts, sizes, head types, column and
// cell attributes, edit and selection permissions, and the record of the
// attributes the user changed.
#include "GRGrid.h"

#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRColor.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "GRHooks.h"
#include "GRRect.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

constexpr const char *kSource = "GR/GRGridAttrs";

} // namespace

char *grdGrid::tag(std::int32_t dispatch) {
  GRD_CALLUP_STRING("tag", 1);
  return myTag;
}
void grdGrid::tagSet(std::int32_t dispatch, char *tag) {
  GRD_CALLUP_VOID("tagSet", 2, tag);
  myTag = tag ? tag : gQel_NullString;
}
std::int32_t grdGrid::tabTraverse(std::int32_t dispatch) {
  GRD_CALLUP_LONG("tabTraverse", 1);
  return myTabTraverse;
}
void grdGrid::tabTraverseSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("tabTraverseSet", 2, value);
  myTabTraverse = value;
}
std::int32_t grdGrid::tabEditableCellsOnly(std::int32_t dispatch) {
  GRD_CALLUP_LONG("tabEditableCellsOnly", 1);
  return myTabEditableCellsOnly;
}
void grdGrid::tabEditableCellsOnlySet(std::int32_t dispatch, std::int32_t editableOnly) {
  GRD_CALLUP_VOID("tabEditableCellsOnlySet", 2, editableOnly);
  myTabEditableCellsOnly = editableOnly;
}

std::int32_t grdGrid::allowedEdits(std::int32_t dispatch) {
  GRD_CALLUP_LONG("allowedEdits", 1);
  return myAllowedEdits;
}
void grdGrid::allowedEditsSet(std::int32_t dispatch, std::int32_t allowedEdits) {
  GRD_CALLUP_VOID("allowedEditsSet", 2, allowedEdits);
  Grd_Check(allowedEdits >= 0 && allowedEdits <= kCfgAllEdits, kSource, 87);
  myAllowedEdits = allowedEdits;
}
std::int32_t grdGrid::isEditTypeAllowed(std::int32_t dispatch, std::int32_t editType) {
  GRD_CALLUP_LONG("isEditTypeAllowed", 2, editType);
  return (myAllowedEdits & editType) == editType ? 1 : 0;
}
void grdGrid::allowedEditTypeSet(std::int32_t dispatch, std::int32_t edit, std::int32_t setter) {
  GRD_CALLUP_VOID("allowedEditTypeSet", 3, edit, setter);
  myAllowedEdits = setter ? (myAllowedEdits | edit) : (myAllowedEdits & ~edit);
}
void grdGrid::selectionAllowedSet(std::int32_t dispatch, std::int32_t option, std::int32_t enable) {
  GRD_CALLUP_VOID("selectionAllowedSet", 3, option, enable);
  myPossibleSelections = enable ? (myPossibleSelections | option) : (myPossibleSelections & ~option);
}
std::int32_t grdGrid::selectionAllowed(std::int32_t dispatch, std::int32_t option) {
  GRD_CALLUP_LONG("selectionAllowed", 2, option);
  return (myPossibleSelections & option) == option ? 1 : 0;
}

cvmColor *grdGrid::gridColor(std::int32_t dispatch, std::int32_t colorType) {
  GRD_CALLUP_OBJECT(cvmColor, "gridColor", 2, colorType);
  Grd_Check(colorType >= 0 && colorType < kGridColorLast, kSource, 124);
  return static_cast<cvmColor *>(myGridColors->getPointer(colorType));
}

void grdGrid::gridColorSet(std::int32_t dispatch, std::int32_t colorType, cvmColor *color) {
  GRD_CALLUP_VOID("gridColorSet", 3, colorType, color);
  Grd_Check(colorType >= 0 && colorType < kGridColorLast, kSource, 131);
  Grd_Check(color != nullptr, kSource, 132);
  myGridColors->set(static_cast<cQelObject *>(color), colorType);
  if (colorType == kGridBackColor)
    defCellAttrGet(kGrdVirtual)->backColorSet(kGrdVirtual, color);
  else if (colorType == kGridForeColor)
    defCellAttrGet(kGrdVirtual)->foreColorSet(kGrdVirtual, color);
}

// A setting changed by the user is remembered while changes are recorded.
void grdGrid::noteChange(std::int32_t attr) {
  if (myRecordingChanges)
    recordChangedAttr(kGrdVirtual, attr);
}

void grdGrid::lineStyleSet(std::int32_t &style, std::int32_t lineStyle, std::int32_t checkLine,
                           std::int32_t attr) {
  Grd_Check(lineStyle == kHideLines || lineStyle == kShowLines, kSource, checkLine);
  style = lineStyle;
  noteChange(attr);
}

std::int32_t grdGrid::horzLineStyle(std::int32_t dispatch) {
  GRD_CALLUP_LONG("horzLineStyle", 1);
  return myHorzLineStyle;
}
void grdGrid::horzLineStyleSet(std::int32_t dispatch, std::int32_t lineStyle) {
  GRD_CALLUP_VOID("horzLineStyleSet", 2, lineStyle);
  lineStyleSet(myHorzLineStyle, lineStyle, 170, kGrdAttrHorzLineStyle);
}
std::int32_t grdGrid::vertLineStyle(std::int32_t dispatch) {
  GRD_CALLUP_LONG("vertLineStyle", 1);
  return myVertLineStyle;
}
void grdGrid::vertLineStyleSet(std::int32_t dispatch, std::int32_t lineStyle) {
  GRD_CALLUP_VOID("vertLineStyleSet", 2, lineStyle);
  lineStyleSet(myVertLineStyle, lineStyle, 185, kGrdAttrVertLineStyle);
}

grdFont *grdGrid::defaultCellFont(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdFont, "defaultCellFont", 1);
  return defCellAttrGet(kGrdVirtual)->font(kGrdVirtual);
}
void grdGrid::defaultCellFontSet(std::int32_t dispatch, grdFont *cellFont) {
  GRD_CALLUP_VOID("defaultCellFontSet", 2, cellFont);
  defCellAttrGet(kGrdVirtual)->fontSet(kGrdVirtual, cellFont);
  myScrollPane->fontSet(kGrdVirtual, cellFont);
  if (cellFont)
    myDrawArea->grdDAFontSet(kGrdVirtual, cellFont);
}
grdFont *grdGrid::defaultHeadFont(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdFont, "defaultHeadFont", 1);
  return myDefHeadFont;
}
void grdGrid::defaultHeadFontSet(std::int32_t dispatch, grdFont *headFont) {
  GRD_CALLUP_VOID("defaultHeadFontSet", 2, headFont);
  myDefHeadFont = headFont;
}
grdCellAttr *grdGrid::colHeadCellAttr(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellAttr, "colHeadCellAttr", 1);
  return myColHeadCellAttr;
}
void grdGrid::colHeadCellAttrSet(std::int32_t dispatch, grdCellAttr *attr) {
  GRD_CALLUP_VOID("colHeadCellAttrSet", 2, attr);
  myColHeadCellAttr = attr;
}
grdCellAttr *grdGrid::rowHeadCellAttr(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellAttr, "rowHeadCellAttr", 1);
  return myRowHeadCellAttr;
}
void grdGrid::rowHeadCellAttrSet(std::int32_t dispatch, grdCellAttr *attr) {
  GRD_CALLUP_VOID("rowHeadCellAttrSet", 2, attr);
  myRowHeadCellAttr = attr;
}
grdFont *grdGrid::fontGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdFont, "fontGet", 1);
  cQelPort *port = Grd_WindowPort(myDrawArea->myDrawArea);
  return grdFont::create(const_cast<char *>(port->FontFamily()), port->FontSize(), port->FontStyle());
}
std::int32_t grdGrid::cClassTypeToDataType(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_LONG("cClassTypeToDataType", 2, type);
  return grdCellFormatter::create(kGrdUnknown)->convertDataType(kGrdVirtual, type);
}

// ---- Sizes ----

std::int32_t grdGrid::defaultColWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("defaultColWidth", 1);
  return myScrollPane->defaultColWidth(kGrdVirtual);
}
void grdGrid::defaultColWidthSet(std::int32_t dispatch, std::int32_t width, std::int32_t computeScrolling) {
  GRD_CALLUP_VOID("defaultColWidthSet", 3, width, computeScrolling);
  myScrollPane->defaultColWidthSet(kGrdVirtual, width);
  if (computeScrolling)
    updateColRowResizes(kGrdVirtual, 1, 0);
}
std::int32_t grdGrid::defaultRowHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("defaultRowHeight", 1);
  return myScrollPane->defaultRowHeight(kGrdVirtual);
}
void grdGrid::defaultRowHeightSet(std::int32_t dispatch, std::int32_t height) {
  GRD_CALLUP_VOID("defaultRowHeightSet", 2, height);
  myScrollPane->defaultRowHeightSet(kGrdVirtual, height);
  noteChange(kGrdAttrDefRowHeight);
  updateColRowResizes(kGrdVirtual, 0, 1);
}
double grdGrid::defaultRowHeightChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("defaultRowHeightChars", 1);
  return myScrollPane->defaultRowHeightChars(kGrdVirtual);
}
void grdGrid::defaultRowHeightCharsSet(std::int32_t dispatch, double height) {
  GRD_CALLUP_VOID("defaultRowHeightCharsSet", 2, height);
  myScrollPane->defaultRowHeightCharsSet(kGrdVirtual, height);
  noteChange(kGrdAttrDefRowHeight);
  updateColRowResizes(kGrdVirtual, 0, 1);
}
// The combo box's closed height, in pixels (the Part measures it in the
// screen window's units times the horizontal pixel factor, the same on a
// screen with square pixels).
void grdGrid::resizeRowHeightsToComboBoxHeight(std::int32_t dispatch) {
  GRD_CALLUP_VOID("resizeRowHeightsToComboBoxHeight", 1);
  if (!myEditComboBox)
    return;
  std::int32_t needed = myEditComboBox->wHeight();
  if (defaultRowHeight(kGrdVirtual) < needed)
    defaultRowHeightSet(kGrdVirtual, needed);
}

std::int32_t grdGrid::rowHeight(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_LONG("rowHeight", 2, row);
  return defaultRowHeight(kGrdVirtual);
}
void grdGrid::rowHeightSet(std::int32_t dispatch, std::int32_t row, std::int32_t height) {
  GRD_CALLUP_VOID("rowHeightSet", 3, row, height);
  defaultRowHeightSet(kGrdVirtual, height);
}
std::int32_t grdGrid::colHeadHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colHeadHeight", 1);
  return myScrollPane->colHeadHeight(kGrdVirtual);
}
void grdGrid::colHeadHeightSet(std::int32_t dispatch, std::int32_t height) {
  GRD_CALLUP_VOID("colHeadHeightSet", 2, height);
  myScrollPane->colHeadHeightSet(kGrdVirtual, height);
  updateColRowResizes(kGrdVirtual, 0, 1);
}
std::int32_t grdGrid::rowHeadWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowHeadWidth", 1);
  return myScrollPane->rowHeadWidth(kGrdVirtual);
}
void grdGrid::rowHeadWidthSet(std::int32_t dispatch, std::int32_t width) {
  GRD_CALLUP_VOID("rowHeadWidthSet", 2, width);
  myScrollPane->rowHeadWidthSet(kGrdVirtual, width);
  updateColRowResizes(kGrdVirtual, 1, 0);
}
double grdGrid::rowHeadWidthChars(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("rowHeadWidthChars", 1);
  return myScrollPane->rowHeadWidthChars(kGrdVirtual);
}
void grdGrid::rowHeadWidthCharsSet(std::int32_t dispatch, double width) {
  GRD_CALLUP_VOID("rowHeadWidthCharsSet", 2, width);
  myScrollPane->rowHeadWidthCharsSet(kGrdVirtual, width);
  updateColRowResizes(kGrdVirtual, 1, 0);
}
std::int32_t grdGrid::colHeadType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("colHeadType", 1);
  return myScrollPane->colHeadType(kGrdVirtual);
}
void grdGrid::colHeadTypeSet(std::int32_t dispatch, std::int32_t headType) {
  GRD_CALLUP_VOID("colHeadTypeSet", 2, headType);
  myScrollPane->colHeadTypeSet(kGrdVirtual, headType);
  noteChange(kGrdAttrColHead);
  updateColRowResizes(kGrdVirtual, 0, 1);
}
std::int32_t grdGrid::rowHeadType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("rowHeadType", 1);
  return myScrollPane->rowHeadType(kGrdVirtual);
}
void grdGrid::rowHeadTypeSet(std::int32_t dispatch, std::int32_t headType) {
  GRD_CALLUP_VOID("rowHeadTypeSet", 2, headType);
  myScrollPane->rowHeadTypeSet(kGrdVirtual, headType);
  noteChange(kGrdAttrRowHead);
  updateColRowResizes(kGrdVirtual, 1, 0);
}

std::int32_t grdGrid::colWidth(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("colWidth", 2, col);
  return myScrollPane->colWidth(kGrdVirtual, col, 0);
}
void grdGrid::colWidthSet(std::int32_t dispatch, std::int32_t col, std::int32_t width,
                          std::int32_t computeScrolling) {
  GRD_CALLUP_VOID("colWidthSet", 4, col, width, computeScrolling);
  if (col < 0 || col > myColAttrs->top1())
    return;
  grdColAttr *attr = colAttrGet(kGrdVirtual, col);
  myScrollPane->colWidthSet(kGrdVirtual, col, attr->visible(kGrdVirtual) ? width : 0);
  if (width > 0)
    attr->colWidthSet(kGrdVirtual, width);
  if (computeScrolling)
    updateColRowResizes(kGrdVirtual, 1, 0);
}
double grdGrid::colWidthChars(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_DOUBLE("colWidthChars", 2, col);
  return myScrollPane->colWidthChars(kGrdVirtual, col);
}
void grdGrid::colWidthCharsSet(std::int32_t dispatch, std::int32_t col, double width,
                               std::int32_t computeScrolling) {
  GRD_CALLUP_VOID("colWidthCharsSet", 4, col, width, computeScrolling);
  if (col < 0 || col > myColAttrs->top1())
    return;
  grdColAttr *attr = colAttrGet(kGrdVirtual, col);
  if (attr->visible(kGrdVirtual)) {
    myScrollPane->colWidthCharsSet(kGrdVirtual, col, width);
    attr->colWidthSet(kGrdVirtual, myScrollPane->colWidth(kGrdVirtual, col, 0));
  } else {
    myScrollPane->colWidthSet(kGrdVirtual, col, 0);
  }
  if (computeScrolling)
    updateColRowResizes(kGrdVirtual, 1, 0);
}
double grdGrid::colDynamicWidth(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_DOUBLE("colDynamicWidth", 2, col);
  if (col < 0 || col > myColAttrs->top1())
    return -1;
  return colAttrGet(kGrdVirtual, col)->dynamicColWidth(kGrdVirtual);
}
void grdGrid::colDynamicWidthSet(std::int32_t dispatch, std::int32_t col, double percent,
                                 std::int32_t computeScrolling) {
  GRD_CALLUP_VOID("colDynamicWidthSet", 4, col, percent, computeScrolling);
  if (col >= 0 && col <= myColAttrs->top1())
    colAttrGet(kGrdVirtual, col)->dynamicColWidthSet(kGrdVirtual, percent);
  myHasDynamicWidths = 1;
  if (computeScrolling)
    updateColRowResizes(kGrdVirtual, 1, 0);
}
std::int32_t grdGrid::colHasDynamicWidth(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("colHasDynamicWidth", 2, col);
  return colDynamicWidth(kGrdVirtual, col) > 0 ? 1 : 0;
}
std::int32_t grdGrid::hasDynamicCols(std::int32_t dispatch) {
  GRD_CALLUP_LONG("hasDynamicCols", 1);
  return myHasDynamicWidths;
}

// ---- Columns and cells ----

std::int32_t grdGrid::colVisible(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_LONG("colVisible", 2, col);
  return colAttrGet(kGrdVirtual, col)->visible(kGrdVirtual);
}
void grdGrid::colVisibleSet(std::int32_t dispatch, std::int32_t col, std::int32_t visible,
                            std::int32_t draw) {
  GRD_CALLUP_VOID("colVisibleSet", 4, col, visible, draw);
  grdColAttr *attr = colAttrGet(kGrdVirtual, col);
  attr->visibleSet(kGrdVirtual, visible);
  // A column that never had a width of its own goes back to the default.
  double width = attr->colWidth(kGrdVirtual);
  colWidthSet(kGrdVirtual, col, width > 0 ? static_cast<std::int32_t>(width) : defaultColWidth(kGrdVirtual),
              1);
  if (draw)
    this->draw(kGrdVirtual);
}
void grdGrid::colConfigure(std::int32_t dispatch, std::int32_t col, double width, std::int32_t type,
                           char *name, char *label) {
  GRD_CALLUP_VOID("colConfigure", 6, col, width, type, name, label);
  colWidthCharsSet(kGrdVirtual, col, width, 1);
  colDataTypeSet(kGrdVirtual, col, type);
  colNameSet(kGrdVirtual, col, name);
  colLabelSet(kGrdVirtual, col, label && *label ? label : name);
}
char *grdGrid::colName(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_STRING("colName", 2, col);
  return colAttrGet(kGrdVirtual, col)->fieldName(kGrdVirtual);
}
void grdGrid::colNameSet(std::int32_t dispatch, std::int32_t col, char *name) {
  GRD_CALLUP_VOID("colNameSet", 3, col, name);
  colAttrGet(kGrdVirtual, col)->fieldNameSet(kGrdVirtual, name);
}
char *grdGrid::colLabel(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_STRING("colLabel", 2, col);
  return colAttrGet(kGrdVirtual, col)->fieldLabel(kGrdVirtual);
}
void grdGrid::colLabelSet(std::int32_t dispatch, std::int32_t col, char *label) {
  GRD_CALLUP_VOID("colLabelSet", 3, col, label);
  colAttrGet(kGrdVirtual, col)->fieldLabelSet(kGrdVirtual, label);
}
void grdGrid::colDataTypeSet(std::int32_t dispatch, std::int32_t col, std::int32_t type) {
  GRD_CALLUP_VOID("colDataTypeSet", 3, col, type);
  colAttrGet(kGrdVirtual, col)->dataTypeSet(kGrdVirtual, type);
}
cQelArray *grdGrid::colAttrsGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(cQelArray, "colAttrsGet", 1);
  return myColAttrs;
}
grdColAttr *grdGrid::colAttrGet(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_OBJECT(grdColAttr, "colAttrGet", 2, col);
  if (col < 0 || col > myColAttrs->top1())
    Qel_UserError("Trying to Access an Invalid Column (col = %d, colLimit = %d",
                  Qel_VarArgs(2, Any(col), Any(colLimit(kGrdVirtual))));
  return static_cast<grdColAttr *>(myColAttrs->getPointer(col));
}
grdColAttr *grdGrid::defaultColAttr(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdColAttr, "defaultColAttr", 1);
  return myDefColAttr;
}
grdCellAttr *grdGrid::defCellAttrGet(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellAttr, "defCellAttrGet", 1);
  return myDefColAttr->defaultCellAttr(kGrdVirtual);
}
grdCellAttr *grdGrid::colCellAttrGet(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_OBJECT(grdCellAttr, "colCellAttrGet", 2, col);
  Grd_Check(col >= 1 && col <= colLimit(kGrdVirtual), kSource, 569);
  Grd_Check(col <= myColAttrs->top1() && myColAttrs->getPointer(col), kSource, 572);
  return colAttrGet(kGrdVirtual, col)->defaultCellAttr(kGrdVirtual);
}
void grdGrid::colCellAttrDelete(std::int32_t dispatch, std::int32_t col) {
  GRD_CALLUP_VOID("colCellAttrDelete", 2, col);
  Grd_Check(col >= 1 && col <= colLimit(kGrdVirtual), kSource, 621);
  colAttrGet(kGrdVirtual, col)->defaultCellAttrSet(kGrdVirtual, grdCellAttr::create(myDefColAttr));
}
grdCellAttr *grdGrid::cellAttrGet(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                  std::int32_t defaultIfNone, std::int32_t createIfNone) {
  GRD_CALLUP_OBJECT(grdCellAttr, "cellAttrGet", 5, col, row, defaultIfNone, createIfNone);
  Grd_Check(!(defaultIfNone && createIfNone), kSource, 629);
  Grd_Check(col >= 0 && row >= 0, kSource, 631);
  if (col > myColAttrs->top1() || !myColAttrs->getPointer(col))
    return nullptr;
  return colAttrGet(kGrdVirtual, col)->lookupCellAttr(kGrdVirtual, row, defaultIfNone, createIfNone);
}
void grdGrid::cellAttrDelete(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  GRD_CALLUP_VOID("cellAttrDelete", 3, col, row);
  Grd_Check(col >= 0 && row >= 0, kSource, 642);
  if (col <= myColAttrs->top1())
    colAttrGet(kGrdVirtual, col)->deleteCellAttr(kGrdVirtual, row);
}
void grdGrid::cellColorSet(std::int32_t dispatch, std::int32_t colorType, std::int32_t row, std::int32_t col,
                           cvmColor *color) {
  GRD_CALLUP_VOID("cellColorSet", 5, colorType, row, col, color);
  grdCellAttr *attr = cellAttrGet(kGrdVirtual, col, row, 0, 1);
  if (!attr)
    return;
  if (colorType == kCellForeColor)
    attr->foreColorSet(kGrdVirtual, color);
  else
    attr->backColorSet(kGrdVirtual, color);
}

// ---- Recording ----

std::int32_t grdGrid::recordingChanges(std::int32_t dispatch) {
  GRD_CALLUP_LONG("recordingChanges", 1);
  return myRecordingChanges;
}
void grdGrid::recordingChangesSet(std::int32_t dispatch, std::int32_t record) {
  GRD_CALLUP_VOID("recordingChangesSet", 2, record);
  myRecordingChanges = record;
  defCellAttrGet(kGrdVirtual)->recordingChangesSet(kGrdVirtual, record);
  myDefColAttr->recordingChangesSet(kGrdVirtual, record);
}
void grdGrid::recordChangedAttr(std::int32_t dispatch, std::int32_t attr) {
  GRD_CALLUP_VOID("recordChangedAttr", 2, attr);
  myGrdAttrsChanged |= attr;
}
std::int32_t grdGrid::hasUserChangedAttr(std::int32_t dispatch, std::int32_t attr) {
  GRD_CALLUP_LONG("hasUserChangedAttr", 2, attr);
  return myGrdAttrsChanged & attr;
}

// ---- Utilities ----

char *grdGrid::numberToAlphaString(std::int32_t n) {
  if (n < 1)
    Qel_UserAssert("GR/GRGrid", 1362);
  char buf[16];
  int pos = sizeof buf - 1;
  buf[pos] = '\0';
  std::int32_t k = n - 1;
  for (;;) {
    buf[--pos] = static_cast<char>('A' + k % 26);
    if (k / 26 <= 0)
      break;
    k = k / 26 - 1;
  }
  return Qel_CopyString(buf + pos);
}

cQelRectangle *grdGrid::rectTruncate(cQelRectangle *a, cQelRectangle *b) {
  if (!a || !b)
    return nullptr;
  double x = std::max(a->x(), b->x()), y = std::max(a->y(), b->y());
  double right = std::min(a->x() + a->width(), b->x() + b->width());
  double bottom = std::min(a->y() + a->height(), b->y() + b->height());
  if (right <= x || bottom <= y)
    return nullptr;
  return cQelRectangle::create(x, y, right - x, bottom - y);
}

cQelRectangle *grdGrid::grdRectToCWRect(grdRect *rect) {
  std::int32_t col = rect->col(kGrdVirtual), row = rect->row(kGrdVirtual);
  std::int32_t x = myScrollPane->colLoc(kGrdVirtual, col, 0);
  std::int32_t y = myScrollPane->rowLoc(kGrdVirtual, row, 0);
  std::int32_t right = myScrollPane->colLoc(kGrdVirtual, col + rect->width(kGrdVirtual) + 1, 0);
  std::int32_t bottom = myScrollPane->rowLoc(kGrdVirtual, row + rect->height(kGrdVirtual) + 1, 0);
  return cQelRectangle::create(x, y, right - x, bottom - y);
}
