// grdColAttr: shared widths and visibility, per-row cell attributes.
#include "GRColAttr.h"

#include "GRCellAttr.h"
#include "GRGridFormatter.h"
#include "drovan/arrays.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

// Keeps the attributes of one grid column and draws its cells with them. A column made from a
// default column starts out pointing at that column's one-element arrays, and the first set of a
// width or of the visibility swaps in an array of its own through own(). A cell is drawn from its
// row's entry in the myCellAttrs dictionary if there is one, else from the column's default cell
// attributes. Several setters also pass a flag bit to recordChangedAttr, which collects it while
// recording is on.
constexpr const char *kSource = "GR/GRColAttr";

// The dictionary key of a row.
char *rowKey(std::int32_t row) { return Qel_LongToString(row); }

} // namespace

grdColAttr::grdColAttr(grdColAttr *defColAttr, std::int32_t storedColIndex, char *fieldName)
    : myColWidth(nullptr), myDynamicColWidth(nullptr), myVisible(nullptr), myHeadCellAttr(nullptr),
      myAttrChanged(0), myRecordedChangedAttrs(0), myDefCellAttr(nullptr), myStoredColIndex(storedColIndex),
      myFieldName(fieldName ? fieldName : gQel_NullString), myFieldLabel(myFieldName), myHasCellAttrs(0),
      myCellAttrs(Qel_Dictionary(0)), myRecordingChanges(nullptr) {
  // myAttrChanged stays 0 on this path, and that is what makes own() allocate on the first set
  // instead of writing into an array that belongs to the default column as well.
  if (defColAttr) {
    // Shared, not copied: the column follows the default column until it
    // is given values of its own.
    myColWidth = defColAttr->myColWidth;
    myDynamicColWidth = defColAttr->myDynamicColWidth;
    myVisible = defColAttr->myVisible;
    myRecordingChanges = defColAttr->myRecordingChanges;
    myDefCellAttr = grdCellAttr::create(defColAttr);
    return;
  }
  myColWidth = Qel_Array(kQelTypeDouble, 1);
  // colWidthSet asserts that a width is above 0, so -1.0 can be told apart from a width that
  // someone set.
  myColWidth->getDouble(0) = -1.0;
  myDynamicColWidth = Qel_Array(kQelTypeDouble, 1);
  myDynamicColWidth->getDouble(0) = -1.0;
  myVisible = Qel_Array(kQelTypeLong, 1);
  myVisible->getLong(0) = 1;
  myRecordingChanges = Qel_Array(kQelTypeLong, 1);
  // Marks these two arrays as the column's own, so own() returns them as they are. A width set on
  // a default column is therefore written in place and reaches the columns that still share the
  // array.
  myAttrChanged = kColAttrWidth | kColAttrVisible;
  myDefCellAttr = grdCellAttr::create(nullptr);
}

grdColAttr *grdColAttr::create(grdColAttr *defColAttr, std::int32_t storedColIndex, char *fieldName) {
  auto *c = Qel_CreateInstance<grdColAttr>(gGrd_ColAttrID, defColAttr, storedColIndex, fieldName);
  return c;
}

// Returns the array to write to, replacing a shared one on the first change. With a shared width
// of 12, colWidthSet(20) finds bit 1 clear, puts a new array in the slot, sets the bit and writes
// 20 there, while the default column keeps 12. The old value is not carried over, so the caller
// must store element 0 at once.
cQelArray *grdColAttr::own(cQelArray *&slot, short elementType, std::int32_t bit) {
  if (!(myAttrChanged & bit)) {
    slot = Qel_Array(elementType, 1);
    myAttrChanged |= bit;
  }
  recordChangedAttr(kGrdVirtual, bit);
  return slot;
}

double grdColAttr::colWidth(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("colWidth", 1);
  return myColWidth->getDouble(0);
}

void grdColAttr::colWidthSet(std::int32_t dispatch, double width) {
  GRD_CALLUP_VOID("colWidthSet", 2, width);
  // Written as a negated test so that a NaN width is caught too.
  if (!(width > 0))
    Qel_UserAssert(kSource, 96);
  own(myColWidth, kQelTypeDouble, kColAttrWidth)->getDouble(0) = width;
}

double grdColAttr::dynamicColWidth(std::int32_t dispatch) {
  GRD_CALLUP_DOUBLE("dynamicColWidth", 1);
  return myDynamicColWidth->getDouble(0);
}

void grdColAttr::dynamicColWidthSet(std::int32_t dispatch, double width) {
  GRD_CALLUP_VOID("dynamicColWidthSet", 2, width);
  if (!(width > 0))
    Qel_UserAssert(kSource, 116);
  own(myDynamicColWidth, kQelTypeDouble, kColAttrDynamicWidth)->getDouble(0) = width;
}

void grdColAttr::dataTypeSet(std::int32_t dispatch, std::int32_t type) {
  GRD_CALLUP_VOID("dataTypeSet", 2, type);
  // The formatter may be shared with other columns: change a copy.
  grdCellAttr *cells = defaultCellAttr(kGrdVirtual);
  grdCellFormatter *formatter = cells->gridFormatter(kGrdVirtual)->copy(kGrdVirtual);
  formatter->dataTypeSet(kGrdVirtual, type);
  cells->gridFormatterSet(kGrdVirtual, formatter);
}

std::int32_t grdColAttr::dataType(std::int32_t dispatch) {
  GRD_CALLUP_LONG("dataType", 1);
  // Reads the column's default cell attributes, so a formatter set on a single row's attributes
  // does not show up here.
  return defaultCellAttr(kGrdVirtual)->gridFormatter(kGrdVirtual)->dataTypeGet(kGrdVirtual);
}

std::int32_t grdColAttr::visible(std::int32_t dispatch) {
  GRD_CALLUP_LONG("visible", 1);
  return myVisible->getLong(0);
}

void grdColAttr::visibleSet(std::int32_t dispatch, std::int32_t visible) {
  GRD_CALLUP_VOID("visibleSet", 2, visible);
  own(myVisible, kQelTypeLong, kColAttrVisible)->getLong(0) = visible;
}

grdCellAttr *grdColAttr::defaultCellAttr(std::int32_t dispatch) {
  GRD_CALLUP_OBJECT(grdCellAttr, "defaultCellAttr", 1);
  return myDefCellAttr;
}

void grdColAttr::defaultCellAttrSet(std::int32_t dispatch, grdCellAttr *cellAttr) {
  GRD_CALLUP_VOID("defaultCellAttrSet", 2, cellAttr);
  myDefCellAttr = cellAttr;
}

std::int32_t grdColAttr::storedColumnIndex(std::int32_t dispatch) {
  GRD_CALLUP_LONG("storedColumnIndex", 1);
  return myStoredColIndex;
}

void grdColAttr::storedColumnIndexSet(std::int32_t dispatch, std::int32_t storedIndex) {
  GRD_CALLUP_VOID("storedColumnIndexSet", 2, storedIndex);
  myStoredColIndex = storedIndex;
  recordChangedAttr(kGrdVirtual, kColAttrStoredColIndex);
}

char *grdColAttr::fieldName(std::int32_t dispatch) {
  GRD_CALLUP_STRING("fieldName", 1);
  return myFieldName;
}

void grdColAttr::fieldNameSet(std::int32_t dispatch, char *name) {
  GRD_CALLUP_VOID("fieldNameSet", 2, name);
  myFieldName = name ? name : gQel_NullString;
  recordChangedAttr(kGrdVirtual, kColAttrName);
}

char *grdColAttr::fieldLabel(std::int32_t dispatch) {
  GRD_CALLUP_STRING("fieldLabel", 1);
  return myFieldLabel;
}

void grdColAttr::fieldLabelSet(std::int32_t dispatch, char *name) {
  GRD_CALLUP_VOID("fieldLabelSet", 2, name);
  myFieldLabel = name ? name : gQel_NullString;
  recordChangedAttr(kGrdVirtual, kColAttrLabel);
}

grdCellAttr *grdColAttr::createCellAttr(std::int32_t dispatch, std::int32_t row, grdCellAttr *cellAttr) {
  GRD_CALLUP_OBJECT(grdCellAttr, "createCellAttr", 3, row, cellAttr);
  // Rows with attributes of their own count from 1, because lookupCellAttr takes row 0 to mean the
  // column default.
  if (row < 1)
    Qel_UserAssert(kSource, 313);
  if (!cellAttr)
    cellAttr = grdCellAttr::create(this);
  myCellAttrs->insert(rowKey(row), Any(static_cast<short>(cellAttr->typeID()), cellAttr));
  // Taken from the dictionary's size here and in deleteCellAttr, so the flag drops to 0 just when
  // the last entry goes. drawCell relies on it to skip the lookup.
  myHasCellAttrs = myCellAttrs->size() > 0;
  recordChangedAttr(kGrdVirtual, kColAttrHasCellAttrs);
  return cellAttr;
}

grdCellAttr *grdColAttr::lookupCellAttr(std::int32_t dispatch, std::int32_t row, std::int32_t defaultIfNone,
                                        std::int32_t createIfNone) {
  GRD_CALLUP_OBJECT(grdCellAttr, "lookupCellAttr", 4, row, defaultIfNone, createIfNone);
  if (row == 0)
    return defaultCellAttr(kGrdVirtual);
  Any found = myCellAttrs->lookup(rowKey(row));
  if (!found.isNil())
    return static_cast<grdCellAttr *>(found.payloadPointer());
  // The default wins over creation: for a row without an entry, passing 1 for both arguments
  // returns the shared default and adds nothing. Creation needs defaultIfNone 0 and createIfNone
  // 1, and with both 0 the caller must be ready for null.
  if (defaultIfNone)
    return defaultCellAttr(kGrdVirtual);
  if (createIfNone)
    return createCellAttr(kGrdVirtual, row, nullptr);
  return nullptr;
}

void grdColAttr::deleteCellAttr(std::int32_t dispatch, std::int32_t row) {
  GRD_CALLUP_VOID("deleteCellAttr", 2, row);
  myCellAttrs->remove(rowKey(row));
  myHasCellAttrs = myCellAttrs->size() > 0;
  recordChangedAttr(kGrdVirtual, kColAttrHasCellAttrs);
}

void grdColAttr::drawColHead(std::int32_t dispatch, char *text, grdDrawingArea *drawArea,
                             cQelRectangle *cellRect, cvmColor *foreColor, cvmColor *backColor,
                             grdFont *font) {
  // Heads are drawn by the grid; a subclass may draw its own.
  GRD_CALLUP_VOID("drawColHead", 7, text, drawArea, cellRect, foreColor, backColor, font);
}

void grdColAttr::drawCell(std::int32_t dispatch, std::int32_t row, Any cellData, grdDrawingArea *drawArea,
                          cQelRectangle *cellRect, cvmColor *foreColor, cvmColor *backColor, grdFont *font) {
  GRD_CALLUP_VOID("drawCell", 8, row, cellData, drawArea, cellRect, foreColor, backColor, font);
  grdCellAttr *cells = nullptr;
  // Both lookup options are 0, so painting a row does not add an entry for it.
  if (myHasCellAttrs)
    cells = lookupCellAttr(kGrdVirtual, row, 0, 0);
  if (!cells)
    cells = myDefCellAttr;
  if (visible(kGrdVirtual))
    cells->drawCell(kGrdVirtual, drawArea, cellRect, cellData, foreColor, backColor, font);
}

void grdColAttr::resetCellAttrs(std::int32_t dispatch) {
  GRD_CALLUP_VOID("resetCellAttrs", 1);
  myCellAttrs = Qel_Dictionary(0);
  myHasCellAttrs = 0;
  recordChangedAttr(kGrdVirtual, kColAttrHasCellAttrs);
}

std::int32_t grdColAttr::recordingChanges(std::int32_t dispatch) {
  GRD_CALLUP_LONG("recordingChanges", 1);
  return myRecordingChanges->getLong(0);
}

void grdColAttr::recordingChangesSet(std::int32_t dispatch, std::int32_t recording) {
  GRD_CALLUP_VOID("recordingChangesSet", 2, recording);
  // Written straight into the shared array without own(), so switching recording on one column
  // switches it for the default column and the others that share the array.
  myRecordingChanges->getLong(0) = recording;
}

void grdColAttr::recordChangedAttr(std::int32_t dispatch, std::int32_t attr) {
  GRD_CALLUP_VOID("recordChangedAttr", 2, attr);
  if (recordingChanges(kGrdVirtual))
    myRecordedChangedAttrs |= attr;
}

std::int32_t grdColAttr::hasAttrChanged(std::int32_t dispatch, std::int32_t attr, std::int32_t attrChanged) {
  GRD_CALLUP_LONG("hasAttrChanged", 3, attr, attrChanged);
  // A negative attrChanged stands for the column's own myAttrChanged. The result is the
  // overlapping bits and not 0 or 1: with myAttrChanged 2, a call with attr 3 and attrChanged -1
  // returns 2.
  return attr & (attrChanged < 0 ? myAttrChanged : attrChanged);
}
