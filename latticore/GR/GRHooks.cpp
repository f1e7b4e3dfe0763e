// The base bodies of the grid's subclass operations.
#include "GRHooks.h"

#include "GRBase.h"

// The override of name on self's language class, when the call came
// through the virtual slot; null when the base body is to run.
#define GRD_HOOK_OVERRIDE(name)                                                                              \
  static mVCLookup cache;                                                                                    \
  cQelUserProcSym *over = Qel_LanguageMethodOf(dispatch, self, name, &cache)

// Each hook: forward when overridden, else raise.
#define GRD_HOOK(cls, name, callup, nargs, ...)                                                              \
  GRD_HOOK_OVERRIDE(#name);                                                                                  \
  if (over)                                                                                                  \
    return callup(self, over, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__);                                    \
  Grd_Unimplemented(#cls, #name)
// Unlike the value form, this one needs its own return: without it a successful override would run
// on into Grd_Unimplemented and raise. The macro expands to several statements, including a static
// lookup cache and the variable over, so it must be the whole body of a function whose parameters
// are named dispatch and self. Each function thereby gets a cache of its own.
#define GRD_VOID_HOOK(cls, name, nargs, ...)                                                                 \
  GRD_HOOK_OVERRIDE(#name);                                                                                  \
  if (over) {                                                                                                \
    Qel_VoidCallUp(self, over, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__);                                   \
    return;                                                                                                  \
  }                                                                                                          \
  Grd_Unimplemented(#cls, #name)

// The count given to the call-up includes the object itself: 3 stands for self, col and row. It
// must be changed together with the argument list.
std::int32_t grdGrid_isCellModified(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                    std::int32_t row) {
  GRD_HOOK(grdGrid, isCellModified, Qel_LongCallUp, 3, col, row);
}

// Four arguments are counted here: self, col, row and value.
void grdGrid_insertModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row,
                                char *value) {
  GRD_VOID_HOOK(grdGrid, insertModifiedCell, 4, col, row, value);
}

// The call-up is chosen by return type, so a char * result needs Qel_StringCallUp. A grid without
// an override raises; it does not return null to mean that no value is stored.
char *grdGrid_lookupModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                 std::int32_t row) {
  GRD_HOOK(grdGrid, lookupModifiedCell, Qel_StringCallUp, 3, col, row);
}

// The second macro argument is turned into the string used to find the override, so it must match
// the language method's name exactly. The first argument only appears in the error text.
char *grdGrid_removeModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                 std::int32_t row) {
  GRD_HOOK(grdGrid, removeModifiedCell, Qel_StringCallUp, 3, col, row);
}

// With self alone the count is 1, and __VA_OPT__ drops the comma that would otherwise trail the
// argument list.
cQelObject *grdGrid_firstModifiedCell(std::int32_t dispatch, cQelObject *self) {
  GRD_HOOK(grdGrid, firstModifiedCell, Qel_ObjectCallUp, 1);
}

// No cursor is kept here: the col and row passed in are all an override gets from this call to
// tell where the walk stands.
cQelObject *grdGrid_nextModifiedCell(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                     std::int32_t row) {
  GRD_HOOK(grdGrid, nextModifiedCell, Qel_ObjectCallUp, 3, col, row);
}

// colorType is kCellBackColor or kCellForeColor and leads the arguments; it is forwarded without a
// range check.
cQelObject *grdGrid_colColor(std::int32_t dispatch, cQelObject *self, std::int32_t colorType,
                             std::int32_t col) {
  GRD_HOOK(grdGrid, colColor, Qel_ObjectCallUp, 3, colorType, col);
}

void grdGrid_colColorSet(std::int32_t dispatch, cQelObject *self, std::int32_t colorType, std::int32_t col,
                         cQelObject *color) {
  GRD_VOID_HOOK(grdGrid, colColorSet, 4, colorType, col, color);
}

// Row precedes column here, the reverse of the modified-cell hooks. Both are 32-bit integers, so a
// swapped pair compiles and reaches the override unnoticed.
cQelObject *grdGrid_cellColor(std::int32_t dispatch, cQelObject *self, std::int32_t colorType,
                              std::int32_t row, std::int32_t col) {
  GRD_HOOK(grdGrid, cellColor, Qel_ObjectCallUp, 4, colorType, row, col);
}

cQelObject *grdGrid_colCellFont(std::int32_t dispatch, cQelObject *self, std::int32_t col) {
  GRD_HOOK(grdGrid, colCellFont, Qel_ObjectCallUp, 2, col);
}

void grdGrid_colCellFontSet(std::int32_t dispatch, cQelObject *self, std::int32_t col, cQelObject *cellFont) {
  GRD_VOID_HOOK(grdGrid, colCellFontSet, 3, col, cellFont);
}

// Takes row before column, like cellColor; cellFontSet keeps the same order.
cQelObject *grdGrid_cellFont(std::int32_t dispatch, cQelObject *self, std::int32_t row, std::int32_t col) {
  GRD_HOOK(grdGrid, cellFont, Qel_ObjectCallUp, 3, row, col);
}

void grdGrid_cellFontSet(std::int32_t dispatch, cQelObject *self, std::int32_t row, std::int32_t col,
                         cQelObject *cellFont) {
  GRD_VOID_HOOK(grdGrid, cellFontSet, 4, row, col, cellFont);
}

// Back to column before row.
cQelObject *grdGrid_doHandleEditCellChange(std::int32_t dispatch, cQelObject *self, std::int32_t col,
                                           std::int32_t row) {
  GRD_HOOK(grdGrid, doHandleEditCellChange, Qel_ObjectCallUp, 3, col, row);
}

// The cell travels as one object rather than as two numbers, so the count is 2. The point is
// forwarded unchecked, null included.
cQelObject *grdGrid_doPrevEditableCell(std::int32_t dispatch, cQelObject *self, cQelObject *point) {
  GRD_HOOK(grdGrid, doPrevEditableCell, Qel_ObjectCallUp, 2, point);
}

cQelObject *grdGrid_doNextEditableCell(std::int32_t dispatch, cQelObject *self, cQelObject *point) {
  GRD_HOOK(grdGrid, doNextEditableCell, Qel_ObjectCallUp, 2, point);
}

// Qel_AnyCallUp keeps the override's result as an Any, so cell data of differing types can pass
// through this one hook.
Any grdGrid_subClassFetchData(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row) {
  GRD_HOOK(grdGrid, subClassFetchData, Qel_AnyCallUp, 3, col, row);
}

char *grdGrid_subClassFetchColHead(std::int32_t dispatch, cQelObject *self, std::int32_t col) {
  GRD_HOOK(grdGrid, subClassFetchColHead, Qel_StringCallUp, 2, col);
}

char *grdGrid_subClassFetchRowHead(std::int32_t dispatch, cQelObject *self, std::int32_t row) {
  GRD_HOOK(grdGrid, subClassFetchRowHead, Qel_StringCallUp, 2, row);
}

// The array is handed over as a pointer; nothing is sorted or read at this level.
void grdGrid_subClassSort(std::int32_t dispatch, cQelObject *self, cQelArray *sortOrder) {
  GRD_VOID_HOOK(grdGrid, subClassSort, 2, sortOrder);
}

void grdGrid_subClassCellEdit(std::int32_t dispatch, cQelObject *self, std::int32_t col, std::int32_t row,
                              Any data) {
  GRD_VOID_HOOK(grdGrid, subClassCellEdit, 4, col, row, data);
}

// The answer is a 32-bit integer, hence Qel_LongCallUp. There is no default of 0: a subclass that
// is asked must supply the method.
std::int32_t grdGrid_subClassIsAtHardMax(std::int32_t dispatch, cQelObject *self, std::int32_t currRow) {
  GRD_HOOK(grdGrid, subClassIsAtHardMax, Qel_LongCallUp, 2, currRow);
}

// With no dispatch flag there is no override lookup, so each call raises. The parameters are
// unnamed because none is read.
void grdGrid_printScaleSet(cQelObject *, double, cQelWindow *) {
  Grd_Unimplemented("grdGrid", "printScaleSet");
}

cQelObject *grdColAttr_headCellAttr(std::int32_t dispatch, cQelObject *self) {
  GRD_HOOK(grdColAttr, headCellAttr, Qel_ObjectCallUp, 1);
}

// The getter and this setter are looked up under separate names, so a subclass has to override
// both to support reading and writing.
void grdColAttr_headCellAttrSet(std::int32_t dispatch, cQelObject *self, cQelObject *cellAttr) {
  GRD_VOID_HOOK(grdColAttr, headCellAttrSet, 2, cellAttr);
}

void grdScrollPane_rowHeightSet(std::int32_t dispatch, cQelObject *self, std::int32_t row,
                                std::int32_t height) {
  GRD_VOID_HOOK(grdScrollPane, rowHeightSet, 3, row, height);
}

// Raises whatever the amount, zero included, as do the three other partial scrolls.
void grdScrollPane_scrollLeftPartial(cQelObject *, std::int32_t) {
  Grd_Unimplemented("grdScrollPane", "scrollLeftPartial");
}

void grdScrollPane_scrollRightPartial(cQelObject *, std::int32_t) {
  Grd_Unimplemented("grdScrollPane", "scrollRightPartial");
}

void grdScrollPane_scrollUpPartial(cQelObject *, std::int32_t) {
  Grd_Unimplemented("grdScrollPane", "scrollUpPartial");
}

void grdScrollPane_scrollDownPartial(cQelObject *, std::int32_t) {
  Grd_Unimplemented("grdScrollPane", "scrollDownPartial");
}

// Shares the macro with the grid hooks; only the class name in the error text sets it apart.
cQelObject *bitmapControl_library(std::int32_t dispatch, cQelObject *self) {
  GRD_HOOK(bitmapControl, library, Qel_ObjectCallUp, 1);
}
