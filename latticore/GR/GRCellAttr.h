// grdCellAttr: the look and behaviour of grid cells. A set holds only the
// attributes given to it, each in a one-element array (none when not
// given), and takes the others from the set behind it: a cell's set from
// its column's default set, that from a default column's, down to a base
// set holding every value. It also draws one cell.
#ifndef LATTICORE_GR_GRCELLATTR_H
#define LATTICORE_GR_GRCELLATTR_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/values.h"

class cQelArray;
class cvmColor;
class grdCellFormatter;
class grdColAttr;
class grdDrawingArea;
class grdFont;
class cQelRectangle;

// eGrdControlType.
enum : std::int32_t {
  kGrdTextEditType = 0,
  kGrdComboBoxType,
  kGrdEditableComboBoxType,
  kGrdBitmapControlType
};
// eGrdAlignType.
enum : std::int32_t { kGrdAlignLeft = 0, kGrdAlignCenter, kGrdAlignRight };
// eGrdCellAttrType.
enum : std::int32_t {
  kCellAttrEditCtl = 1,
  kCellAttrForeColor = 2,
  kCellAttrBackColor = 4,
  kCellAttrFont = 8,
  kCellAttrAllowEdit = 16,
  kCellAttrDefValue = 32,
  kCellAttrFormatMask = 64,
  kCellAttrTextAlign = 128,
  kCellAttrFormatter = 256,
  kCellAttrEditCtlData = 512,
  kCellAttrCellModified = 1024,
};

class grdCellAttr : public cQelObject {
public:
  // With a column the set inherits everything from its default set;
  // without one it is a base set holding every default.
  explicit grdCellAttr(grdColAttr *colAttr);
  static grdCellAttr *create(grdColAttr *colAttr);

  virtual std::int32_t editType(std::int32_t dispatch);
  virtual void editTypeSet(std::int32_t dispatch, std::int32_t editType);
  virtual cvmColor *foreColor(std::int32_t dispatch);
  virtual void foreColorSet(std::int32_t dispatch, cvmColor *color);
  virtual cvmColor *backColor(std::int32_t dispatch);
  virtual void backColorSet(std::int32_t dispatch, cvmColor *color);
  virtual grdCellFormatter *gridFormatter(std::int32_t dispatch);
  virtual void gridFormatterSet(std::int32_t dispatch, grdCellFormatter *formatter);
  virtual grdFont *font(std::int32_t dispatch);
  virtual void fontSet(std::int32_t dispatch, grdFont *font);
  virtual std::int32_t allowEdit(std::int32_t dispatch);
  virtual void allowEditSet(std::int32_t dispatch, std::int32_t allowEdit);
  virtual std::int32_t cellModified(std::int32_t dispatch);
  virtual void cellModifiedSet(std::int32_t dispatch, std::int32_t isModified);
  virtual Any editControlData(std::int32_t dispatch);
  virtual void editControlDataSet(std::int32_t dispatch, Any data);
  virtual char *defaultValue(std::int32_t dispatch);
  virtual void defaultValueSet(std::int32_t dispatch, char *value);
  virtual std::int32_t textAlign(std::int32_t dispatch);
  virtual void textAlignSet(std::int32_t dispatch, std::int32_t alignType);
  virtual void drawCell(std::int32_t dispatch, grdDrawingArea *displayArea, cQelRectangle *cellRect,
                        Any cellData, cvmColor *foreColor, cvmColor *backColor, grdFont *font);
  virtual void drawCellData(std::int32_t dispatch, grdDrawingArea *displayArea, cQelRectangle *cellRect,
                            Any text, std::int32_t type, std::int32_t alignment);
  virtual grdCellAttr *copy(std::int32_t dispatch, grdColAttr *colAttr, grdCellAttr *copyTo);
  virtual std::int32_t recordingChanges(std::int32_t dispatch);
  virtual void recordingChangesSet(std::int32_t dispatch, std::int32_t recording);
  virtual std::int32_t hasAttrChanged(std::int32_t dispatch, std::int32_t attr, std::int32_t attrChanged);
  virtual std::int32_t attrsChanged(std::int32_t dispatch);
  virtual void attrChangedAdd(std::int32_t dispatch, std::int32_t attr);

  cQelArray *myEditCtlType;
  cQelArray *myEditCtlData;
  cQelArray *myForeColor;
  cQelArray *myBackColor;
  cQelArray *myFont;
  cQelArray *myAllowEdit;
  cQelArray *myDefaultValue;
  cQelArray *myTextAlign;
  cQelArray *myGridFormatter;
  std::int32_t myAttrChanged;
  cQelArray *myCellModified;
  grdCellAttr *myDefaultCellAttr;
  cQelArray *myRecordingChanges;

private:
  // The holding array of an attribute, made on first use; the bit is
  // recorded when recording is on.
  cQelArray *hold(cQelArray *&slot, short elementType, std::int32_t bit);
};

#endif
