// grdColAttr: one display column of a grid: its widths in characters,
// visibility, the data column it shows, field name and label, the default
// cell attributes of its cells and any per-row cell attributes. Columns
// made from a grid's default column share its width, visibility and
// recording arrays until they are given their own.
#ifndef LATTICORE_GR_GRCOLATTR_H
#define LATTICORE_GR_GRCOLATTR_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/values.h"

// Declares the state and the overridable methods of a grid column, with the flag bits that name
// its attributes. Values that can be shared with a default column are held through array pointers,
// so that several columns can see one element. The flag bits serve two masks, one for the values a
// column owns and one for the changes seen while recording.
class cQelArray;
class cQelDictionary;
class cQelRectangle;
class cvmColor;
class grdCellAttr;
class grdDrawingArea;
class grdFont;

// eGrdColAttrType.
enum : std::int32_t {
  // Each flag is a separate bit, since the values are or-ed into masks and tested with a bitwise
  // and. A new one must be the next unused power of two, 512.
  kColAttrWidth = 1,
  kColAttrVisible = 2,
  kColAttrStoredColIndex = 4,
  kColAttrName = 8,
  kColAttrLabel = 16,
  kColAttrHasCellAttrs = 32,
  kColAttrHeadCellAttr = 64,
  kColAttrDynamicWidth = 128,
  kColAttrDefCellAttr = 256,
};

class grdColAttr : public cQelObject {
public:
  grdColAttr(grdColAttr *defColAttr, std::int32_t storedColIndex, char *fieldName);
  static grdColAttr *create(grdColAttr *defColAttr, std::int32_t storedColIndex, char *fieldName);

  virtual double colWidth(std::int32_t dispatch);
  virtual void colWidthSet(std::int32_t dispatch, double width);
  virtual double dynamicColWidth(std::int32_t dispatch);
  virtual void dynamicColWidthSet(std::int32_t dispatch, double width);
  virtual void dataTypeSet(std::int32_t dispatch, std::int32_t type);
  virtual std::int32_t dataType(std::int32_t dispatch);
  virtual std::int32_t visible(std::int32_t dispatch);
  virtual void visibleSet(std::int32_t dispatch, std::int32_t visible);
  virtual grdCellAttr *defaultCellAttr(std::int32_t dispatch);
  virtual void defaultCellAttrSet(std::int32_t dispatch, grdCellAttr *cellAttr);
  virtual std::int32_t storedColumnIndex(std::int32_t dispatch);
  virtual void storedColumnIndexSet(std::int32_t dispatch, std::int32_t storedIndex);
  virtual char *fieldName(std::int32_t dispatch);
  virtual void fieldNameSet(std::int32_t dispatch, char *name);
  virtual char *fieldLabel(std::int32_t dispatch);
  virtual void fieldLabelSet(std::int32_t dispatch, char *name);
  virtual grdCellAttr *createCellAttr(std::int32_t dispatch, std::int32_t row, grdCellAttr *cellAttr);
  virtual grdCellAttr *lookupCellAttr(std::int32_t dispatch, std::int32_t row, std::int32_t defaultIfNone,
                                      std::int32_t createIfNone);
  virtual void deleteCellAttr(std::int32_t dispatch, std::int32_t row);
  virtual void drawColHead(std::int32_t dispatch, char *text, grdDrawingArea *drawArea,
                           cQelRectangle *cellRect, cvmColor *foreColor, cvmColor *backColor, grdFont *font);
  virtual void drawCell(std::int32_t dispatch, std::int32_t row, Any cellData, grdDrawingArea *drawArea,
                        cQelRectangle *cellRect, cvmColor *foreColor, cvmColor *backColor, grdFont *font);
  virtual void resetCellAttrs(std::int32_t dispatch);
  virtual std::int32_t recordingChanges(std::int32_t dispatch);
  virtual void recordingChangesSet(std::int32_t dispatch, std::int32_t recording);
  virtual void recordChangedAttr(std::int32_t dispatch, std::int32_t attr);
  virtual std::int32_t hasAttrChanged(std::int32_t dispatch, std::int32_t attr, std::int32_t attrChanged);

  // This array and those for the dynamic width and visibility may be the same objects the default
  // column holds. Change them through own(), or the change shows in other columns.
  cQelArray *myColWidth;
  cQelArray *myDynamicColWidth;
  cQelArray *myVisible;
  cQelArray *myHeadCellAttr;
  // Bits of the values this column has its own array for. The constructor and own() set them,
  // whether or not recording is on.
  std::int32_t myAttrChanged;
  // Bits gathered by recordChangedAttr, and only while recording is on.
  std::int32_t myRecordedChangedAttrs;
  grdCellAttr *myDefCellAttr;
  std::int32_t myStoredColIndex;
  char *myFieldName;
  // Must stay declared after myFieldName: members are initialized in declaration order, and the
  // constructor copies the label from the name.
  char *myFieldLabel;
  // Nonzero while myCellAttrs holds an entry, so code that changes the dictionary has to update it
  // too.
  std::int32_t myHasCellAttrs;
  cQelDictionary *myCellAttrs;
  cQelArray *myRecordingChanges;

private:
  // The column's own array for a shared value, made on its first change.
  cQelArray *own(cQelArray *&slot, short elementType, std::int32_t bit);
};

#endif
