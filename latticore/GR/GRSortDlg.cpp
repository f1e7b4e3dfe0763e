// grdSortDlg: the column list and the sort order, two arrayGrids.
#include "GRSortDlg.h"

#include <cstddef>
#include <string>
#include <vector>

#include "GRBitMapCtl.h"
#include "GRCellAttr.h"
#include "GRDlgCtl.h"
#include "GRGrid.h"
#include "GRPoint.h"
#include "GRRegTable.h"
#include "GRScrollpane.h"
#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/controls.h"
#include "drovan/registration.h"
#include "drovan/values.h"
#include "drovan/windows.h"

namespace {

// The lists are arrayGrids, whose own operations are reached by name: the
// class is the library's, made like any language object.
Any callGrid(cQelObject *grid, const char *name, std::initializer_list<Any> args) {
  // The array is sized from the list, so its length is the number of arguments the named method
  // receives. Note that set takes the value first and the index second.
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(args.size()));
  std::int32_t i = 0;
  for (Any arg : args)
    a->set(arg, i++);
  // The cast only satisfies the parameter type. The names passed in are string literals, which
  // must not be written to.
  return Qel_CallMethodByName(grid, const_cast<char *>(name), a);
}

// A null array becomes an empty Any. Otherwise the type code is built from the element type and
// the number of dimensions, so the receiver can tell an array of strings from an array of Any.
Any arrayAny(cQelArray *array) {
  if (!array)
    return Any();
  short element = array->mElementType;
  return Any(Qel_MakeArrayCode(element, array->mDimensionality), array);
}

// The value is tagged with the object's own run-time type, so a derived object keeps its identity
// when passed through a base pointer.
Any objectAny(cQelObject *object) { return object ? Any(object->typeID(), object) : Any(); }

Any stringAny(const char *text) { return Any(static_cast<const char *>(Qel_CopyString(text ? text : ""))); }

// A row of strings as appendRow takes it.
Any rowOf(std::initializer_list<const char *> texts) {
  // Each text is copied into a std::string first, so the caller's pointers are needed only during
  // this call. None may be null, because a std::string cannot be built from a null pointer.
  std::vector<std::string> strings(texts.begin(), texts.end());
  return arrayAny(Grd_StringArray(strings));
}

// A copy of a sort order, column by column: the grid keeps the array it
// is given and edits it, and the caller's order must stay as it was until
// OK.
cQelArray *copyOfOrder(cQelArray *order) {
  // top1 gives the highest index, hence the plus one: a top of 1 means two columns. A null order
  // gives an empty copy.
  std::int32_t n = order ? order->top1() + 1 : 0;
  cQelArray *copy = Qel_Array(kQelTypeAny, n);
  for (std::int32_t i = 0; i < n; ++i) {
    // Elements are read with getAny only when the array really holds Any values; otherwise the
    // column counts as empty.
    Any column = order->mElementType == kQelTypeAny ? order->getAny(i) : Any();
    bool isArray = column.isTagged() && column.payload() && Qel_TypeHasArrayBits(column.typeCode());
    cQelArray *strings = isArray ? static_cast<cQelArray *>(column.payloadPointer()) : nullptr;
    // Every slot is filled, even when the source column is not an array, so a column keeps its
    // index in the copy.
    copy->set(arrayAny(Grd_StringArray(Grd_Strings(strings))), i);
  }
  return copy;
}

// The null test has to come first because typeID is called on the pointer. Classes derived from
// the grid class pass as well.
bool isGrid(cQelObject *w) {
  return w &&
         Qel_IDIsKindOfID(static_cast<std::uint16_t>(w->typeID()), static_cast<std::uint16_t>(gGrd_GridID));
}

} // namespace

grdSortDlg::grdSortDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units)
    : cQelUserDialogWindow(parent, title, x, y, width, height, 0, style, units) {
  // The column list left, the three buttons between, the sort order
  // right, OK and Cancel at the bottom; in characters.
  colGridBase = cQelUserDrawingArea::create(this, 1, 1.6, 13, 8.6, 1, -1);
  // Both areas only mark places: gridOver reads their position and size, and init hides them.
  // Across the dialog, the left one covers 1 to 14, the buttons 14.8 to 19.6 and this one 20.4 to
  // 33.6, so a change to one width must leave room for its neighbours.
  sortGridBase = cQelUserDrawingArea::create(this, 20.4, 1.6, 13.2, 8.6, 1, -1);
  okButton = Grd_PushButton(this, "OK", {8.2, 11.3, 8, 1.8});
  cancelButton = Grd_PushButton(this, "Cancel", {18.4, 11.3, 8, 1.8});
  label1 = Grd_StaticText(this, "Columns:", {1, 0.4, 12, 1.1}, 1, 0);
  label2 = Grd_StaticText(this, "Sort Order:", {20.4, 0.4, 12, 1.1}, 1, 0);
  addOneSortOrder = Grd_PushButton(this, ">", {14.8, 2.6, 4.8, 1.7});
  addOneColumns = Grd_PushButton(this, "<", {14.8, 4.9, 4.8, 1.7});
  addAllColumns = Grd_PushButton(this, "<<", {14.8, 7.2, 4.8, 1.7});
  // The base class was given 0 for visible, so the dialog appears only now, with its controls
  // already in place.
  if (visible)
    show();
}

grdSortDlg *grdSortDlg::create(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                               double height, std::int32_t visible, std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<grdSortDlg>(gGrd_SortDlgID, parent, title, x, y, width, height, visible, style,
                                           units);
  return d;
}

void grdSortDlg::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                               std::int32_t param1, Any param2) {
  // One key shared by all dialogs of this class. It is passed by address, so the helper can keep a
  // value in it between messages.
  static std::int32_t key = -1;
  if (Grd_DlgOfferToLanguage(this, flag, &key, source, message, param1, param2))
    return;
  // A click on Cancel matches none of the branches and travels on to grdSortDlg_Default and the
  // base class. mySortOrderArray is not touched on that way.
  if (message == kQelClickEvent) {
    if (source == okButton)
      return okButton_Click(kGrdVirtual);
    if (source == addOneSortOrder)
      return addOneSortOrder_Click(kGrdVirtual);
    if (source == addOneColumns)
      return addOneColumns_Click(kGrdVirtual);
    if (source == addAllColumns)
      return addAllColumns_Click(kGrdVirtual);
  }
  // A source that is not a window becomes null, which isGrid accepts, so such messages still pass
  // through the default handler.
  auto *w = source && Qel_IDIsKindOfID(static_cast<std::uint16_t>(source->typeID()), kQelIDWindow)
                ? static_cast<cQelWindow *>(source)
                : nullptr;
  if (grdSortDlg_Default(kGrdVirtual, w, message, param1, param2))
    return;
  cQelUserDialogWindow::handleMessage(0, source, message, param1, param2);
}

cQelArray *grdSortDlg::sortOrder(std::int32_t dispatch) {
  // The number counts the object itself plus the arguments: 1 here, 3 for init with its two
  // arrays. The name must match the one in the registration table below.
  GRD_CALLUP_OBJECT(cQelArray, "sortOrder", 1);
  return mySortOrderArray;
}

grdGrid *grdSortDlg::gridOver(cQelUserDrawingArea *base, cQelArray *data) {
  // The slots follow the argument order of the arrayGrid constructor: parent, position, size, then
  // two more values. Reordering them would still compile, since every slot is an Any.
  cQelArray *args = Qel_Array(kQelTypeAny, 7);
  args->set(objectAny(this), 0);
  args->set(Any(base->uXPos()), 1);
  args->set(Any(base->uYPos()), 2);
  args->set(Any(base->width()), 3);
  args->set(Any(base->height()), 4);
  args->set(Any(1), 5);
  args->set(stringAny(""), 6);
  // The result is cast and used at once, so the arrayGrid class has to be available before init
  // runs.
  auto *grid = static_cast<grdGrid *>(Qel_CreateRuntimeObject(stringAny("arrayGrid"), args));
  callGrid(grid, "dataArraySet", {arrayAny(data)});
  // Every grid starts with editing off, and init then switches on just what the sort order list
  // needs. The column list stays read-only.
  grid->allowedEditsSet(kGrdVirtual, kCfgNoEdits);
  return grid;
}

void grdSortDlg::init(std::int32_t dispatch, cQelArray *sortOrder, cQelArray *nonSorted) {
  GRD_CALLUP_VOID("init", 3, sortOrder, nonSorted);
  // Grid data is an array of columns, while nonSorted is a single flat list, so it is wrapped
  // once: [A, B] becomes [[A, B]]. The sort order already has the column form.
  cQelArray *columns = Qel_Array(kQelTypeAny, 1);
  columns->set(arrayAny(nonSorted), 0);
  // The caller's own array is kept here and the grid gets a copy, so sortOrder returns the
  // unchanged order unless OK replaces it.
  mySortOrderArray = sortOrder;
  sortGridBase->hide();
  colGridBase->hide();
  // Names cannot be edited; the direction shows its arrow and steps to the
  // other when edited; rows are dragged to reorder the keys.
  grdGrid *s = mySortOrderGrid = gridOver(sortGridBase, copyOfOrder(sortOrder));
  // Data editing is enabled for the grid as a whole because the direction column needs it; the
  // name column is then closed again through its own attributes.
  s->allowedEditTypeSet(kGrdVirtual, kCfgEditData, 1);
  s->allowedEditTypeSet(kGrdVirtual, kCfgRowMove, 1);
  s->colCellAttrGet(kGrdVirtual, 1)->allowEditSet(kGrdVirtual, 0);
  s->colDynamicWidthSet(kGrdVirtual, 1, 100, 1);
  s->colWidthSet(kGrdVirtual, 2, 15, 1);
  s->rowHeadTypeSet(kGrdVirtual, kHeadNone);
  s->colWidthCharsSet(kGrdVirtual, 1, 14, 1);
  grdCellAttr *direction = s->colCellAttrGet(kGrdVirtual, 2);
  // The direction cell is edited with a bitmap control, and the arrow library set below supplies
  // its pictures.
  direction->editTypeSet(kGrdVirtual, gGrd_BitmapControlID);
  bitmapLibrary *arrows = bitmapLibrary::create(kBitmapsUpDownArrows, nullptr);
  direction->editControlDataSet(kGrdVirtual, objectAny(arrows));
  direction->textAlignSet(kGrdVirtual, kGrdAlignCenter);
  grdGrid *c = myNonSortedGrid = gridOver(colGridBase, columns);
  c->rowHeadTypeSet(kGrdVirtual, kHeadNone);
  c->colDynamicWidthSet(kGrdVirtual, 1, 100, 1);
}

// Rows are appended to the target first and deleted from the source in one step at the end.
// Deleting inside the loop would shift the numbers still waiting in `rows`: with 2 and 3 selected,
// removing 2 would turn row 3 into row 2.
void grdSortDlg::moveSelectedRows(grdGrid *from, grdGrid *to, bool withDirection) {
  cQelArray *rows = from->selectedRows(kGrdVirtual);
  for (std::int32_t i = 0; rows && i <= rows->top1(); ++i) {
    // Only column 1, the name, is read. A direction in the source row is therefore lost when a key
    // goes back to the column list.
    Any value = from->dataGet(kGrdVirtual, 1, rows->getLong(i));
    const char *name = value.isNil() ? "" : Qel_AnyToString(value, 0);
    // The new row must have as many cells as the target has columns: name and direction for the
    // sort order, the name alone for the column list. A key added this way starts with direction
    // "0".
    callGrid(to, "appendRow", {withDirection ? rowOf({name, "0"}) : rowOf({name}), Any(0)});
  }
  callGrid(from, "deleteSelectedRows", {});
}

void grdSortDlg::addOneSortOrder_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("addOneSortOrder_Click", 1);
  if (!mySortOrderGrid || !myNonSortedGrid)
    return;
  moveSelectedRows(myNonSortedGrid, mySortOrderGrid, true);
  // Both lists have changed, so both are redrawn, and only after the move is complete.
  mySortOrderGrid->draw(kGrdVirtual, nullptr);
  myNonSortedGrid->draw(kGrdVirtual, nullptr);
}

void grdSortDlg::addOneColumns_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("addOneColumns_Click", 1);
  if (!mySortOrderGrid || !myNonSortedGrid)
    return;
  // Passing false leaves out the direction, so a key that is removed and added again starts at "0"
  // whatever it had before.
  moveSelectedRows(mySortOrderGrid, myNonSortedGrid, false);
  mySortOrderGrid->draw(kGrdVirtual, nullptr);
  myNonSortedGrid->draw(kGrdVirtual, nullptr);
}

void grdSortDlg::addAllColumns_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("addAllColumns_Click", 1);
  if (!mySortOrderGrid || !myNonSortedGrid)
    return;
  // The names must be fetched before the rows are deleted, since the sort order grid is their only
  // source here.
  Any names = callGrid(mySortOrderGrid, "columnGet", {Any(1), Any(0)});
  // Data rows start at 1, as row 0 is the head, so starting there with the row limit empties the
  // whole list regardless of selection.
  mySortOrderGrid->rowDelete(kGrdVirtual, 1, mySortOrderGrid->rowLimit(kGrdVirtual));
  for (const std::string &name : Grd_Strings(static_cast<cQelArray *>(names.payloadPointer())))
    callGrid(myNonSortedGrid, "appendRow", {rowOf({name.c_str()}), Any(0)});
  mySortOrderGrid->draw(kGrdVirtual, nullptr);
  myNonSortedGrid->draw(kGrdVirtual, nullptr);
}

void grdSortDlg::okButton_Click(std::int32_t dispatch) {
  GRD_CALLUP_VOID("okButton_Click", 1);
  if (mySortOrderGrid) {
    Any data = callGrid(mySortOrderGrid, "dataArrayGet", {Any(1)});
    // The edited data replaces the caller's order before endModal, so whoever opened the dialog
    // can read it through sortOrder as soon as the modal state ends. Without a grid the earlier
    // array stays and the dialog still closes.
    mySortOrderArray = static_cast<cQelArray *>(data.payloadPointer());
  }
  endModal();
}

std::int32_t grdSortDlg::grdSortDlg_Default(std::int32_t dispatch, cQelWindow *w, std::int32_t message,
                                            std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("grdSortDlg_Default", 5, w, message, param1, param2);
  // This test also justifies the cast on the next line. Messages from other windows are offered to
  // the two grids in turn, and the first one that accepts ends the search with 1.
  if (isGrid(w))
    return handleGrdMessage(kGrdVirtual, static_cast<grdGrid *>(w), message, param1, param2);
  for (grdGrid *grid : {mySortOrderGrid, myNonSortedGrid})
    if (grid && grid->handleMessage(kGrdVirtual, w, message, param1, param2))
      return 1;
  return 0;
}

std::int32_t grdSortDlg::handleGrdMessage(std::int32_t dispatch, grdGrid *grid, std::int32_t message,
                                          std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleGrdMessage", 5, grid, message, param1, param2);
  if (message == kGrdCBDoubleClick) {
    grdPoint *cell = nullptr;
    // The payload is cast only if it is present and is a grdPoint or derived from one. Otherwise
    // cell stays null, and doubleClick then does nothing.
    if (param2.isTagged() && param2.payload() &&
        Qel_IDIsKindOfID(static_cast<std::uint16_t>(param2.typeCode()),
                         static_cast<std::uint16_t>(gGrd_PointID)))
      cell = static_cast<grdPoint *>(param2.payloadPointer());
    doubleClick(kGrdVirtual, grid, cell, param1);
  }
  // Messages from a grid count as handled even when nothing was done, so handleMessage does not
  // pass them to the base class.
  return 1;
}

void grdSortDlg::doubleClick(std::int32_t dispatch, grdGrid *grid, grdPoint *cell, std::int32_t keyMods) {
  GRD_CALLUP_VOID("doubleClick", 4, grid, cell, keyMods);
  // The cell serves only as a test that a real position was hit; the rows moved are the selected
  // ones. Negative numbers are refused, while 0, the head row or column, passes.
  if (!cell || cell->col(kGrdVirtual) < 0 || cell->row(kGrdVirtual) < 0)
    return;
  if (grid == mySortOrderGrid)
    addOneColumns_Click(kGrdVirtual);
  else if (grid == myNonSortedGrid)
    addOneSortOrder_Click(kGrdVirtual);
}

// ---- Registration ----

namespace {

using namespace dvreg;
using D = grdSortDlg;

// Order matters in this table: parm entries belong to the constructor or method above them and
// follow the C++ parameter order without dispatch. When a signature or member changes, change its
// entry too, because the names are plain strings that the compiler cannot check.
const cQelTypeReg kSortDlgTable[] = {
    beginClass("grdSortDlg"),
    constructor("grdSortDlg", entry(&Grd_DialogInit<grdSortDlg>),
                "Create the dialog that composes the sort order of a grid."),
    parm("cwScreenWindow", "parent", kNil),
    GRD_DIALOG_PARMS("Sort Order", "9.75", "19.19", "34.62", "13.75", "4"),
    field(kQelIDDrawingArea, "colGridBase", offsetOf(&D::colGridBase)),
    field(kQelIDDrawingArea, "sortGridBase", offsetOf(&D::sortGridBase)),
    field(kQelIDPushButton, "okButton", offsetOf(&D::okButton)),
    field(kQelIDPushButton, "cancelButton", offsetOf(&D::cancelButton)),
    field(131, "label1", offsetOf(&D::label1)),
    field(131, "label2", offsetOf(&D::label2)),
    field(kQelIDPushButton, "addOneSortOrder", offsetOf(&D::addOneSortOrder)),
    field(kQelIDPushButton, "addOneColumns", offsetOf(&D::addOneColumns)),
    field(kQelIDPushButton, "addAllColumns", offsetOf(&D::addAllColumns)),
    field("grdGrid", "myNonSortedGrid", offsetOf(&D::myNonSortedGrid)),
    field("grdGrid", "mySortOrderGrid", offsetOf(&D::mySortOrderGrid)),
    field(arrayOf(kAny), "mySortOrderArray", offsetOf(&D::mySortOrderArray)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<grdSortDlg>),
    virtualMethod(arrayOf(kAny), "sortOrder", thunk<&D::sortOrder>(),
                  "Return the sort order: key names and their directions."),
    virtualMethod(kVoid, "init", thunk<&D::init>(),
                  "Fill the dialog with a sort order and the columns not sorted on."),
    parm(arrayOf(kAny), "sortOrder"),
    parm(arrayOf(kString), "nonSorted"),
    virtualMethod(kVoid, "doubleClick", thunk<&D::doubleClick>(), nullptr),
    parm("grdGrid", "grid"),
    parm("grdPoint", "cell"),
    parm("cwKeyboardModifiers", "keyMods"),
    virtualMethod(kLong, "handleGrdMessage", thunk<&D::handleGrdMessage>(), nullptr),
    parm("grdGrid", "grid"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kLong, "grdSortDlg_Default", thunk<&D::grdSortDlg_Default>(), nullptr),
    parm(kQelIDWindow, "w"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "okButton_Click", thunk<&D::okButton_Click>(), nullptr),
    virtualMethod(kVoid, "addOneSortOrder_Click", thunk<&D::addOneSortOrder_Click>(), nullptr),
    virtualMethod(kVoid, "addOneColumns_Click", thunk<&D::addOneColumns_Click>(), nullptr),
    virtualMethod(kVoid, "addAllColumns_Click", thunk<&D::addAllColumns_Click>(), nullptr),
    endClass("GRSortDlg.h"),
    end(),
};

} // namespace

// The table is a constant at namespace scope, so its address stays valid for the whole run.
void Grd_RegisterSortDlg() { Qel_TypeReg(kSortDlgTable); }
