// The base bodies of the operations the grid classes declare and leave to
// subclasses: the data hooks of grdGrid, its store of modified cells and
// its per-column and per-cell colours and fonts, and a few operations of
// the column attributes, the scroll pane and the bitmap control. Each
// forwards to a language override when the call came through the virtual
// slot and one exists; otherwise it raises "Call to unimplemented method
// <class>::<operation>". They have the form of registered entries (the
// dispatch flag, then the object), so the classes register them directly.
// printScaleSet and the scroll pane's partial scrolls are not registered
// for the language and never forward.
#ifndef LATTICORE_GR_GRHOOKS_H
#define LATTICORE_GR_GRHOOKS_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;
class cQelWindow;

// eCellColorType.
enum : std::int32_t { kCellBackColor = 0, kCellForeColor = 1 };

// grdGrid.
std::int32_t grdGrid_isCellModified(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                    std::int32_t row);
void grdGrid_insertModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row,
                                char *value);
char *grdGrid_lookupModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row);
char *grdGrid_removeModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row);
cQelObject *grdGrid_firstModifiedCell(std::int32_t dispatch, cQelObject *self);
cQelObject *grdGrid_nextModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                     std::int32_t row);
cQelObject *grdGrid_colColor(std::int32_t dispatch, cQelObject *self, std::int32_t colorType,
                             std::int32_t col);
void grdGrid_colColorSet(std::int32_t dispatch, cQelObject *self, std::int32_t colorType, std::int32_t col,
                         cQelObject *color);
cQelObject *grdGrid_cellColor(std::int32_t dispatch, cQelObject *self, std::int32_t colorType,
                              std::int32_t row, std::int32_t col);
cQelObject *grdGrid_colCellFont(std::int32_t dispatch, cQelObject *self, std::int32_t col);
void grdGrid_colCellFontSet(std::int32_t dispatch, cQelObject *self, std::int32_t col, cQelObject *cellFont);
cQelObject *grdGrid_cellFont(std::int32_t dispatch, cQelObject *self, std::int32_t row, std::int32_t col);
void grdGrid_cellFontSet(std::int32_t dispatch, cQelObject *self, std::int32_t row, std::int32_t col,
                         cQelObject *cellFont);
cQelObject *grdGrid_doHandleEditCellChange(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                           std::int32_t row);
cQelObject *grdGrid_doPrevEditableCell(std::int32_t dispatch, cQelObject *self, cQelObject *point);
cQelObject *grdGrid_doNextEditableCell(std::int32_t dispatch, cQelObject *self, cQelObject *point);
Any grdGrid_subClassFetchData(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row);
char *grdGrid_subClassFetchColHead(std::int32_t dispatch, cQelObject *self, std::int32_t col);
char *grdGrid_subClassFetchRowHead(std::int32_t dispatch, cQelObject *self, std::int32_t row);
void grdGrid_subClassSort(std::int32_t dispatch, cQelObject *self, cQelArray *sortOrder);
void grdGrid_subClassCellEdit(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row,
                              Any data);
std::int32_t grdGrid_subClassIsAtHardMax(std::int32_t dispatch, cQelObject *self, std::int32_t currRow);
[[noreturn]] void grdGrid_printScaleSet(cQelObject *self, double ratio, cQelWindow *printer);

// grdColAttr.
cQelObject *grdColAttr_headCellAttr(std::int32_t dispatch, cQelObject *self);
void grdColAttr_headCellAttrSet(std::int32_t dispatch, cQelObject *self, cQelObject *cellAttr);

// grdScrollPane.
void grdScrollPane_rowHeightSet(std::int32_t dispatch, cQelObject *self, std::int32_t row,
                                std::int32_t height);
[[noreturn]] void grdScrollPane_scrollLeftPartial(cQelObject *self, std::int32_t amount);
[[noreturn]] void grdScrollPane_scrollRightPartial(cQelObject *self, std::int32_t amount);
[[noreturn]] void grdScrollPane_scrollUpPartial(cQelObject *self, std::int32_t amount);
[[noreturn]] void grdScrollPane_scrollDownPartial(cQelObject *self, std::int32_t amount);

// bitmapControl.
cQelObject *bitmapControl_library(std::int32_t dispatch, cQelObject *self);

#endif
