// CollectionSummaryGrid: cells and heads from the displayed rows, the
// whole-row selection, the stored column layout and multi-delete marking.
#include "list/CollectionSummaryGrid.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GRBitMapCtl.h"
#include "GRCellAttr.h"
#include "GRColAttr.h"
#include "GRDrawArea.h"
#include "GRFont.h"
#include "GRGridFormatter.h"
#include "GRRect.h"
#include "GRScrollbar.h"
#include "GRScrollpane.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/platform.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "list/CollectionMaster.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"

// Shows a collection's rows in a grid whose first column is a picture marker and whose other
// columns are the listed fields. Cells, heads and the stored layout all go through the shared
// control data: its column table turns a grid column into a field, and its entry table turns a
// grid row into a record. Mouse messages pass through the multi-delete handling first, then the
// base grid, and are then reduced to one selected row. Multi-delete marks live in a table of their
// own, apart from the grid's selection. finishInitialization has to run after construction, since
// it sets the limits, columns and fonts.
std::int16_t gTally_SummaryGridID = 0;

namespace {

constexpr const char *kSource = "CollectionSummaryGrid";
// cwWindowMessage and cwKeyboardModifiers.
constexpr std::int32_t kShift = 1, kCtrl = 2, kMB3 = 64;
// The thickness of the system's scroll bars, in pixels: the grid makes its
// bars without one, asking for the standard thickness.
constexpr std::int32_t kBarPixels = 17;

void check(bool ok, int line) {
  if (!ok)
    Qel_UserAssert(kSource, static_cast<std::int16_t>(line));
}

// The camera of records with images, and the blank.
constexpr std::uint32_t kCamera[8] = {0x00000000, 0x0C187FF8, 0xFFFCB80E, 0xB1C6B366,
                                      0xB2A6B366, 0xB1C6F006, 0x7FFE1FFC, 0x00000000};

// Builds the two pictures that the marker column chooses between by number. Their order is tied to
// subClassFetchRawData, which returns 0 for a record with images and 1 for one without; swapping
// them here would turn the marker round.
bitmapLibrary *markerBitmaps() {
  cQelArray *pictures = Qel_Array(kQelTypeAny, 2);
  for (int i = 0; i < 2; ++i) {
    cQelArray *bits = Qel_Array(kQelTypeLong, 8);
    for (int k = 0; k < 8; ++k)
      bits->getLong(k) = i == 0 ? static_cast<std::int32_t>(kCamera[k]) : 0;
    pictures->set(Any(nullptr, 0x4000, bits), i);
  }
  return bitmapLibrary::create(kBitmapsCustom, pictures);
}

// Decides which fields get cleaned text in subClassFetchData. A field of another type is shown
// just as it is stored.
bool isTextType(std::int32_t type) {
  return type == kCollectionEntryTypePhraseText || type == kCollectionEntryTypeShortText ||
         type == kCollectionEntryTypeLongText;
}

std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// The font size of the list: ZOLM_RESULTS_SIZE from 10 to 14, else 10; 12
// when it is not set to a number.
double resultsFontSize() {
  // A size out of range falls back to 10 and is not clamped to the nearer end: 13 stays 13, but 16
  // gives 10, not 14.
  Any v = Qel_GetUserPreference("ZOLM_RESULTS_SIZE");
  const short type = v.typeCode();
  if (type != kQelTypeLong && type != kQelTypeDouble && type != kQelTypeShort)
    return 12;
  const double size = v.toDouble();
  return size < 10 || size > 14 ? 10 : size;
}

// A name such as "Price (net)" carries its own unit.
bool hasOwnUnit(const char *name) {
  // The search for the bracket starts at the second character, so a name that is wholly in
  // brackets, such as "(net)", does not count as having a unit. The length test comes first
  // because an empty name has neither a second character to start from nor a last one to compare.
  const std::size_t n = std::strlen(name);
  return n > 1 && std::strchr(name + 1, '(') && name[n - 1] == ')';
}

} // namespace

// Builds the table that columnField reads: one entry per grid column, holding the edit index of
// the field shown there. Hidden fields and those with a list index below 1 are left out. With edit
// indexes 0, 1, 2 and list indexes 3, 0, 1 the result is -1, 2, 0. A null field array gives a
// table with the marker column alone.
cQelArray *Tally_ListColumns(cQelArray *fields, std::int32_t nFields) {
  std::vector<VornCollectionEntry *> listed;
  for (std::int32_t i = 0; fields && i < nFields; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (f && !f->hidden(kTallyVirtual) && f->listIndex(kTallyVirtual) >= 1)
      listed.push_back(f);
  }
  // The sort is stable, so fields that share a list index keep the order they have in the
  // collection.
  std::stable_sort(listed.begin(), listed.end(), [](VornCollectionEntry *a, VornCollectionEntry *b) {
    return a->listIndex(kTallyVirtual) < b->listIndex(kTallyVirtual);
  });
  cQelArray *columns = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(listed.size()) + 1);
  // The marker column has no field. Its -1 is a placeholder that keeps entry col - 1 in step with
  // grid column col, and it must not be used as an index.
  columns->getLong(0) = -1;
  for (std::size_t k = 0; k < listed.size(); ++k)
    columns->getLong(static_cast<std::int32_t>(k) + 1) = listed[k]->editIndex(kTallyVirtual);
  return columns;
}

// The column count comes from the column table and so includes the marker: four listed fields make
// myNCols 5. Null control data gives zero rows and columns here, but collection() and the cell
// methods read through the pointer without a test, so they need it set.
CollectionSummaryGrid::CollectionSummaryGrid(CollectionGridControlData *ud, cQelWindow *parent, double x,
                                             double y, double width, double height)
    : grdGrid(parent, x, y, width, height, -1, -1, 0, 0, const_cast<char *>("")), myGridControlData(ud),
      myNRows(ud ? count(ud->myEntryData) : 0), myNCols(ud ? count(ud->myColumns) : 0) {}

VornCollection *CollectionSummaryGrid::collection() { return myGridControlData->myCollection; }

VornCollectionEntry *CollectionSummaryGrid::columnField(std::int32_t col) {
  // Valid from column 2 on, because entry 0 is the marker's -1. The edit index found here is the
  // field's position in the collection's field array and also the position of its value in each
  // record, as subClassFetchRawData uses it.
  const std::int32_t editIndex = myGridControlData->myColumns->getLong(col - 1);
  return static_cast<VornCollectionEntry *>(collection()->fields(kTallyVirtual)->getPointer(editIndex));
}

cQelArray *CollectionSummaryGrid::record(std::int32_t row) {
  // Grid rows count from 1 and the entry table from 0, so row 1 is element 0. The row must be
  // between 1 and the number of entries, as the element is used without a null test.
  auto *s = static_cast<CollectionSortStruct *>(myGridControlData->myEntryData->getPointer(row - 1));
  return s->myRecordData;
}

// ---- Initialisation -----------------------------------------------------------------------

void CollectionSummaryGrid::finishInitialization(std::int32_t dispatch, std::int32_t visible) {
  TALLY_CALLUP_VOID("finishInitialization", 2, visible);
  colLimitSet(kTallyVirtual, myNCols);
  rowLimitSet(kTallyVirtual, myNRows);
  allowedEditTypeSet(kTallyVirtual, 0x333, 0);
  // Heads are fetched, not fixed, so the text comes from subClassFetchColHead, which adds the
  // currency or unit. The name passed to colConfigure below does not carry either.
  colHeadTypeSet(kTallyVirtual, kHeadFetch);
  // Column 1 draws its value as a picture from the marker library. Without this editor data the 0
  // or 1 that the fetch returns would have no picture to stand for.
  if (myNCols >= 1) {
    colConfigure(kTallyVirtual, 1, 2, kGrdUndefined, const_cast<char *>(""), const_cast<char *>(""));
    colAttrGet(kTallyVirtual, 1)
        ->defaultCellAttr(kTallyVirtual)
        ->editControlDataSet(kTallyVirtual, Any(static_cast<short>(gGrd_BitmapLibraryID), markerBitmaps()));
  }
  // Starts at 2 because columnField has no field for the marker. A field without a stored width
  // gets one character of width for each character of its name, so "Title" gets 5.
  for (std::int32_t c = 2; c <= myNCols; ++c) {
    VornCollectionEntry *f = columnField(c);
    char *name = f->name(kTallyVirtual);
    std::int32_t width = f->width(kTallyVirtual);
    if (width < 1)
      width = static_cast<std::int32_t>(std::strlen(name ? name : ""));
    colConfigure(kTallyVirtual, c, width, kGrdText, name, const_cast<char *>(""));
    grdColAttr *attr = colAttrGet(kTallyVirtual, c);
    grdCellAttr *cell = attr->defaultCellAttr(kTallyVirtual);
    cell->textAlignSet(kTallyVirtual,
                       f->type(kTallyVirtual) == kCollectionEntryTypeNumber ? kGrdAlignRight : kGrdAlignLeft);
    attr->defaultCellAttrSet(kTallyVirtual, cell);
  }
  const double size = resultsFontSize();
  grdFont *cellFont = defaultCellFont(kTallyVirtual);
  cellFont->fontSizeSet(kTallyVirtual, size);
  defaultCellFontSet(kTallyVirtual, cellFont);
  grdFont *headFont = defaultHeadFont(kTallyVirtual);
  headFont->fontSizeSet(kTallyVirtual, size);
  defaultHeadFontSet(kTallyVirtual, headFont);
  // A height of zero or less means that none has been stored, and the grid keeps its own.
  // saveColumnInfo writes this value back.
  if (gDrovan_tallyhall.DefaultGridRowHeight > 0)
    defaultRowHeightCharsSet(kTallyVirtual, gDrovan_tallyhall.DefaultGridRowHeight);
  // First all kinds of selection are turned off, then the wanted ones on. In the other order the
  // second call would clear them all.
  selectionAllowedSet(kTallyVirtual, kGrdSelectAllowedAll, 0);
  selectionAllowedSet(kTallyVirtual, 0x15, 1);
  allowedEditTypeSet(kTallyVirtual, kCfgAllEdits, 1);
  // Has to follow the call that allows every edit, since it takes four of them away again: moving
  // rows, editing data, and inserting or deleting columns. Moving columns stays possible, and
  // doMouseUp deals with its result.
  for (std::int32_t edit : {kCfgRowMove, kCfgEditData, kCfgColInsert, kCfgColDelete})
    allowedEditTypeSet(kTallyVirtual, edit, 0);
  unselectAll(kTallyVirtual);
  if (myNRows > 0)
    selectRows(kTallyVirtual, 1, 1);
  // The bars get their thickness before they are resized, and the grid is shown last, so it first
  // appears with its final layout.
  giveBarsTheirThickness();
  resizeHScroll(kTallyVirtual);
  resizeVScroll(kTallyVirtual);
  if (visible)
    show();
}

void CollectionSummaryGrid::giveBarsTheirThickness() {
  // Only a bar thinner than kBarPixels is changed. Its length is kept but raised to at least 1, so
  // that a bar not yet laid out is not configured with a length of zero.
  if (myHScroll && myHScroll->wHeight() < kBarPixels)
    myHScroll->configure(myHScroll->xPos(), myHScroll->yPos(), std::max(myHScroll->wWidth(), 1), kBarPixels);
  if (myVScroll && myVScroll->wWidth() < kBarPixels)
    myVScroll->configure(myVScroll->xPos(), myVScroll->yPos(), kBarPixels, std::max(myVScroll->wHeight(), 1));
  // Rows and columns are laid out again around bars that take room now.
  checkScrollConfig(kTallyVirtual);
}

// ---- Cells and heads ----------------------------------------------------------------------

Any CollectionSummaryGrid::subClassFetchRawData(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  TALLY_CALLUP_ANY("subClassFetchRawData", 3, col, row);
  check(col >= 1 && col <= myNCols + 1 && row >= 1 && row <= myNRows, __LINE__);
  cQelArray *rec = record(row);
  // The marker's value is a picture number: 0 for the first picture, 1 for the blank one.
  if (col == 1)
    return Any(collection()->hasImages(kTallyVirtual, rec) ? 0 : 1);
  // A record can hold fewer values than the collection has fields. With 5 values, edit index 5 is
  // past the end, and the cell is given an empty string, as it is for a null value.
  const std::int32_t editIndex = myGridControlData->myColumns->getLong(col - 1);
  char *value = editIndex < count(rec) ? rec->getString(editIndex) : nullptr;
  return Any(value ? value : "");
}

Any CollectionSummaryGrid::subClassFetchData(std::int32_t dispatch, std::int32_t col, std::int32_t row) {
  TALLY_CALLUP_ANY("subClassFetchData", 3, col, row);
  check(col >= 1 && col <= myNCols + 1 && row >= 1 && row <= myNRows, __LINE__);
  // Cleaning applies to the displayed value only; subClassFetchRawData goes on giving the stored
  // text. Empty values are returned before the field type is looked up.
  Any raw = subClassFetchRawData(0, col, row);
  if (col == 1)
    return raw;
  char *value = raw.toString();
  if (!value || !*value || !isTextType(columnField(col)->type(kTallyVirtual)))
    return raw;
  return Any(cleanUpString(value, 1, 0));
}

char *CollectionSummaryGrid::subClassFetchColHeadRaw(std::int32_t dispatch, std::int32_t col) {
  TALLY_CALLUP_STRING("subClassFetchColHeadRaw", 2, col);
  check(col >= 1 && col <= myNCols + 1, __LINE__);
  if (col == 1)
    return Qel_CopyString("");
  char *name = columnField(col)->name(kTallyVirtual);
  return Qel_CopyString(name ? name : "");
}

char *CollectionSummaryGrid::subClassFetchColHead(std::int32_t dispatch, std::int32_t col) {
  TALLY_CALLUP_STRING("subClassFetchColHead", 2, col);
  check(col >= 1 && col <= myNCols + 1, __LINE__);
  if (col == 1)
    return Qel_CopyString("");
  VornCollectionEntry *f = columnField(col);
  const char *name = f->name(kTallyVirtual);
  std::string head = name ? name : "";
  // A name that ends in its own bracketed unit is shown unchanged, so "Price (net)" in a currency
  // field does not become "Price (net) ($)".
  if (hasOwnUnit(head.c_str()))
    return Qel_CopyString(head.c_str());
  const std::int32_t type = f->type(kTallyVirtual);
  if (type == kCollectionEntryTypeCurrency) {
    switch (collection()->currency(kTallyVirtual)) {
    case kCollectionCurrencyDollars: head += " ($)"; break;
    // The euro and pound signs are single bytes of the Windows-1252 code page, not UTF-8. A hex
    // escape takes in every hex digit that follows it, and here the closing bracket ends it; a
    // digit or a letter from A to F put straight after it would become part of the escape.
    case kCollectionCurrencyEuros: head += " (\x80)"; break;
    case kCollectionCurrencyPounds: head += " (\xA3)"; break;
    default: break;
    }
  } else if (type == kCollectionEntryTypeDimension) {
    switch (collection()->units(kTallyVirtual)) {
    case kCollectionUnitsInches: head += " (in.)"; break;
    case kCollectionUnitsCentimeters: head += " (cm.)"; break;
    default: break;
    }
  }
  return Qel_CopyString(head.c_str());
}

// ---- Selection ----------------------------------------------------------------------------

std::int32_t CollectionSummaryGrid::currentRow() {
  // A row can be selected in two ways: as a whole row by the base grid, or as a region one row
  // high, which is what selectRows makes. Both are looked at. No selection, several regions, or a
  // region of more than one row gives 0, which callers take as no current row.
  cQelArray *rows = selectedRows(kTallyVirtual);
  if (count(rows) == 1)
    return rows->getLong(0);
  cQelArray *regions = selectedRegions(kTallyVirtual);
  if (count(regions) == 1) {
    auto *r = static_cast<grdRect *>(regions->getPointer(0));
    if (r->height(kTallyVirtual) == 1)
      return r->row(kTallyVirtual);
  }
  return 0;
}

// Selects one row only: a range of rows, or a row below 1, is ignored. The row is selected as a
// region from column 2, which leaves the marker out; with 5 columns it is 4 wide and covers
// columns 2 to 5.
void CollectionSummaryGrid::selectRows(std::int32_t dispatch, std::int32_t beginRow, std::int32_t endRow) {
  TALLY_CALLUP_VOID("selectRows", 3, beginRow, endRow);
  if (beginRow != endRow || beginRow < 1)
    return;
  selectRegion(kTallyVirtual, grdRect::create(2, beginRow, myNCols - 1, 1));
}

std::int32_t CollectionSummaryGrid::isCellSelected(std::int32_t dispatch, std::int32_t col,
                                                   std::int32_t row) {
  TALLY_CALLUP_LONG("isCellSelected", 3, col, row);
  // In multi-delete mode the marks decide what looks selected and the grid's own selection is not
  // asked. This is how several separate rows can show as selected while the grid holds one region.
  // The marker cell never shows as selected in this mode.
  if (!myMultiDeleteMode)
    return grdGrid::isCellSelected(0, col, row);
  return col != 1 && row >= 1 && marked(row);
}

// The three mouse-down overrides pass the press on only when there is at least one row and one
// column, so an empty list starts no selection in the base grid.
void CollectionSummaryGrid::mouseDownRowSelect(std::int32_t dispatch, std::int32_t row, cQelPoint *point,
                                               std::int32_t keyMods) {
  TALLY_CALLUP_VOID("mouseDownRowSelect", 4, row, point, keyMods);
  if (myNRows > 0 && myNCols > 0)
    grdGrid::mouseDownRowSelect(0, row, point, keyMods);
}

void CollectionSummaryGrid::mouseDownColSelect(std::int32_t dispatch, std::int32_t col, cQelPoint *point,
                                               std::int32_t keyMods) {
  TALLY_CALLUP_VOID("mouseDownColSelect", 4, col, point, keyMods);
  if (myNRows > 0 && myNCols > 0)
    grdGrid::mouseDownColSelect(0, col, point, keyMods);
}

void CollectionSummaryGrid::mouseDownCellSelect(std::int32_t dispatch, std::int32_t col, std::int32_t row,
                                                std::int32_t keyMods) {
  TALLY_CALLUP_VOID("mouseDownCellSelect", 4, col, row, keyMods);
  if (myNRows > 0 && myNCols > 0)
    grdGrid::mouseDownCellSelect(0, col, row, keyMods);
}

// A whole row selected the grid's way becomes the list's row selection.
void CollectionSummaryGrid::keepOneRow() {
  cQelArray *rows = selectedRows(kTallyVirtual);
  if (count(rows) != 1 || rows->getLong(0) <= 0)
    return;
  // The row number is read before the selection is cleared, because the array it comes from
  // describes that selection.
  const std::int32_t r = rows->getLong(0);
  unselectAll(kTallyVirtual);
  selectRows(kTallyVirtual, r, r);
}

bool CollectionSummaryGrid::onColumnHeads(Any point) {
  // The pane reports the heads as row 0. A missing point or pane counts as not on the heads, and
  // the press then takes the ordinary path.
  auto *p = static_cast<cQelPoint *>(point.payloadPointer());
  return p && myScrollPane && myScrollPane->rowAtPoint(kTallyVirtual, static_cast<std::int32_t>(p->Y())) == 0;
}

std::int32_t CollectionSummaryGrid::handleDrawAreaMessage(std::int32_t dispatch, cQelWindow *w,
                                                          std::int32_t message, std::int32_t param1,
                                                          Any param2) {
  TALLY_CALLUP_LONG("handleDrawAreaMessage", 5, w, message, param1, param2);
  // A double click is reported as handled and does not reach the base grid.
  if (message == kQelMouseDoubleClickEvent)
    return 1;
  if (message == kQelMouseDownEvent) {
    // Only the press is offered to the multi-delete handling, so that one Ctrl click flips a row
    // once and not again on release. A result of 1 ends the work here; 0 lets the base grid handle
    // the press as well.
    if (handleMultiSelect(kTallyVirtual, w, message, param1, param2))
      return 1;
    if ((param1 & kMB3) && onColumnHeads(param2)) {
      // A right click on the heads only opens the menu, for the row that
      // stays selected: the grid would take the column up to drag it, and
      // the menu's loop keeps the release, so the next click would drop
      // the column there.
      if (auto *master = dynamic_cast<CollectionMaster *>(myScreenWindowParent))
        master->requestOptionsMenu(kTallyVirtual);
      return 1;
    }
    // Must be read before the base grid handles the press and changes the selection. It is the row
    // to go back to if the release leaves nothing usable. A right press then clears the selection,
    // so that the row under the pointer can take its place.
    myRememberedRow = currentRow();
    if (param1 == kMB3)
      unselectAll(kTallyVirtual);
  }
  const std::int32_t result = grdGrid::handleDrawAreaMessage(0, w, message, param1, param2);
  // Stays 1 when the block below does not run, which tells the release handling that there is
  // nothing to restore. It becomes the row of a single region, or 0 when there are no regions or
  // several.
  std::int32_t post = 1;
  if ((message == kQelMouseDownEvent || message == kQelMouseUpEvent) && result &&
      count(selectedRows(kTallyVirtual)) != 1) {
    cQelArray *regions = selectedRegions(kTallyVirtual);
    if (count(regions) == 1) {
      post = static_cast<grdRect *>(regions->getPointer(0))->row(kTallyVirtual);
      // A selected cell is widened to its whole row: a click on one cell in row 4 ends as row 4
      // selected from column 2 on. This comes before the menu is requested, so the menu opens with
      // the clicked row selected.
      if (post > 0) {
        unselectAll(kTallyVirtual);
        selectRows(kTallyVirtual, post, post);
      }
      if (message == kQelMouseDownEvent && param1 == kMB3)
        if (auto *master = dynamic_cast<CollectionMaster *>(myScreenWindowParent))
          master->requestOptionsMenu(kTallyVirtual);
    } else {
      post = 0;
    }
  }
  // When the release leaves no single region, the row that was current at the press is selected
  // again. The remembered row is cleared in either case, so it cannot affect a later click.
  if (message == kQelMouseUpEvent && myRememberedRow) {
    if (post <= 0) {
      unselectAll(kTallyVirtual);
      selectRows(kTallyVirtual, myRememberedRow, myRememberedRow);
    }
    myRememberedRow = 0;
  }
  keepOneRow();
  return result;
}

void CollectionSummaryGrid::doMouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t keyMods) {
  TALLY_CALLUP_VOID("doMouseUp", 3, point, keyMods);
  grdGrid::doMouseUp(0, point, keyMods);
  keepOneRow();
  if (colMap(kTallyVirtual, 1) == 1) {
    // The last column need not be looked at: if the marker and all columns before the last are in
    // place, the last one is too. The first column found out of place is reason enough to store
    // the layout.
    for (std::int32_t c = 2; c <= myNCols - 1; ++c)
      if (colMap(kTallyVirtual, c) != c) {
        saveColumnInfo(kTallyVirtual);
        return;
      }
    return;
  }
  // The marker column was moved: it goes back to the first place.
  for (std::int32_t c = 2; c <= myNCols; ++c)
    if (colMap(kTallyVirtual, c) == 1) {
      dragCol(kTallyVirtual, c, 1);
      break;
    }
  draw(kTallyVirtual, nullptr);
  saveColumnInfo(kTallyVirtual);
}

// ---- The stored layout --------------------------------------------------------------------

void CollectionSummaryGrid::saveColumnInfo(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("saveColumnInfo", 1);
  VornCollection *coll = collection();
  cQelArray *fields = coll->fields(kTallyVirtual);
  const std::int32_t nFields = coll->nFields(kTallyVirtual);
  auto field = [&](std::int32_t i) { return static_cast<VornCollectionEntry *>(fields->getPointer(i)); };
  // The comparison has to come before the list indexes are overwritten below, and is skipped when
  // the collection is already marked as changed. A different number of listed fields counts as a
  // change; the 1 is the marker column.
  if (!coll->isDirty(kTallyVirtual)) {
    std::int32_t listed = 0;
    for (std::int32_t i = 0; i < nFields; ++i)
      listed += field(i) && field(i)->listIndex(kTallyVirtual) >= 1;
    bool changed = myNCols != 1 + listed;
    // Only the order counts: a file whose list positions have a gap (1, 2,
    // 4) is renumbered below without being changed by the user.
    std::int32_t previous = 0;
    // Walks the columns as displayed, with colMap turning a position into a column number, and
    // expects rising list indexes. Indexes 1, 2, 4 pass, but after a drag to 1, 4, 2 the 2 follows
    // a 4 and counts as a change. A width that differs from the stored one does too.
    for (std::int32_t c = 2; c <= myNCols && !changed; ++c) {
      VornCollectionEntry *f = columnField(colMap(kTallyVirtual, c));
      const std::int32_t index = f->listIndex(kTallyVirtual);
      changed = index <= previous ||
                f->width(kTallyVirtual) != static_cast<std::int32_t>(colWidthChars(kTallyVirtual, c));
      previous = index;
    }
    if (changed)
      coll->setDirty(kTallyVirtual, 1);
  }
  // Every field is first taken off the list, then the displayed ones are numbered from 1. Without
  // the first pass a field no longer shown would keep its old index, and Tally_ListColumns would
  // list it again.
  for (std::int32_t i = 0; i < nFields; ++i)
    if (field(i))
      field(i)->setListIndex(kTallyVirtual, -1);
  for (std::int32_t c = 2; c <= myNCols; ++c) {
    VornCollectionEntry *f = columnField(colMap(kTallyVirtual, c));
    // Position 2 is the first field and gets list index 1, since the marker takes position 1 and
    // is not stored.
    f->setListIndex(kTallyVirtual, c - 1);
    f->setWidth(kTallyVirtual, static_cast<std::int32_t>(colWidthChars(kTallyVirtual, c)));
  }
  gDrovan_tallyhall.DefaultGridRowHeight = defaultRowHeightChars(kTallyVirtual);
}

void CollectionSummaryGrid::changeNCols(std::int32_t dispatch, std::int32_t ncols) {
  TALLY_CALLUP_VOID("changeNCols", 2, ncols);
  myNCols = ncols;
}

void CollectionSummaryGrid::changeNRows(std::int32_t dispatch, std::int32_t nrows) {
  TALLY_CALLUP_VOID("changeNRows", 2, nrows);
  myNRows = nrows;
  rowLimitSet(kTallyVirtual, nrows);
}

CollectionGridControlData *CollectionSummaryGrid::controlData(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(CollectionGridControlData, "controlData", 1);
  return myGridControlData;
}

char *CollectionSummaryGrid::cleanUp(std::int32_t dispatch, char *src) {
  TALLY_CALLUP_STRING("cleanUp", 2, src);
  std::string out;
  for (const char *s = src ? src : ""; *s; ++s)
    if (*s != '^')
      out += *s;
  return Qel_CopyString(out.c_str());
}

std::int32_t CollectionSummaryGrid::getRowFromPoint(std::int32_t dispatch, cQelPoint *point) {
  TALLY_CALLUP_LONG("getRowFromPoint", 2, point);
  // The point must not be null. The result can be 0, which stands for the heads, so callers should
  // test it before using it as a row.
  check(point != nullptr, __LINE__);
  return myScrollPane->rowAtPoint(kTallyVirtual, static_cast<std::int32_t>(point->Y()));
}

std::int32_t CollectionSummaryGrid::getColFromPoint(std::int32_t dispatch, cQelPoint *point) {
  TALLY_CALLUP_LONG("getColFromPoint", 2, point);
  check(point != nullptr, __LINE__);
  return myScrollPane->colAtPoint(kTallyVirtual, static_cast<std::int32_t>(point->X()));
}

// ---- Multi-delete mode --------------------------------------------------------------------

bool CollectionSummaryGrid::marked(std::int32_t row) {
  // The table is indexed by the row number itself, so it needs myNRows + 1 elements and leaves
  // element 0 out of use. A missing table or a row outside it reads as not marked, and mark
  // ignores such a row in the same way.
  return mySelectedRows && row >= 0 && row < mySelectedRows->nElements() && mySelectedRows->getLong(row) != 0;
}

void CollectionSummaryGrid::mark(std::int32_t row, bool on) {
  if (mySelectedRows && row >= 0 && row < mySelectedRows->nElements())
    mySelectedRows->getLong(row) = on ? 1 : 0;
}

void CollectionSummaryGrid::redrawRows(std::int32_t from, std::int32_t to) {
  // The ends may come in either order and both are drawn: rows 3 to 5 make a region 3 high.
  if (from > to)
    std::swap(from, to);
  if (from < 1 || myNCols < 1)
    return;
  // Behind the item details the list stays as it is: its page is hidden,
  // and rows drawn there would show through the record.
  cQelWindow *surface = myDrawArea ? myDrawArea->da(kTallyVirtual) : nullptr;
  if (surface && !IsWindowVisible(surface->toWindowHandle()))
    return;
  drawCellRegion(kTallyVirtual, 1, from, myNCols, to - from + 1);
}

void CollectionSummaryGrid::setMultiDeleteMode(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setMultiDeleteMode", 2, flag);
  const std::int32_t on = flag ? 1 : 0;
  if (on == myMultiDeleteMode)
    return;
  if (on) {
    // Entering the mode keeps the current row as the first mark and as the anchor, or takes row 1
    // when there is none. The count starts at 1 to match that single mark.
    std::int32_t b = currentRow();
    if (b <= 0)
      b = 1;
    unselectAll(kTallyVirtual);
    selectRows(kTallyVirtual, b, b);
    myAnchorRow = b;
    // The table is kept between uses of the mode and only brought to the present number of rows.
    // It holds no old marks, because leaving the mode clears them.
    if (!mySelectedRows)
      mySelectedRows = Qel_Array(kQelTypeLong, myNRows + 1);
    else if (mySelectedRows->nElements() != myNRows + 1)
      mySelectedRows->adjustSize(myNRows + 1 - mySelectedRows->nElements(), 0, 0);
    mark(b, true);
    myNSelectedRows = 1;
    myMultiDeleteMode = 1;
    return;
  }
  unselectAll(kTallyVirtual);
  // The mode is switched off before the rows are redrawn, so that isCellSelected already answers
  // from the grid's selection and the old marks vanish from view. The anchor row then becomes the
  // ordinary selection.
  myMultiDeleteMode = 0;
  for (std::int32_t r = 1; r <= myNRows; ++r)
    if (marked(r)) {
      mark(r, false);
      redrawRows(r, r);
    }
  myNSelectedRows = 0;
  selectRows(kTallyVirtual, myAnchorRow, myAnchorRow);
  redrawRows(myAnchorRow, myAnchorRow);
}

std::int32_t CollectionSummaryGrid::isSelectedRow(std::int32_t dispatch, std::int32_t row) {
  TALLY_CALLUP_LONG("isSelectedRow", 2, row);
  check(myMultiDeleteMode != 0, __LINE__);
  return marked(row);
}

void CollectionSummaryGrid::toggleRows(std::int32_t dispatch, std::int32_t row1, std::int32_t row2) {
  TALLY_CALLUP_VOID("toggleRows", 3, row1, row2);
  // Expects row1 not to be above row2; otherwise no row is flipped. The count changes by one for
  // each row, and redrawing is left to the caller.
  for (std::int32_t r = row1; r <= row2; ++r) {
    const bool was = marked(r);
    mark(r, !was);
    myNSelectedRows += was ? -1 : 1;
  }
  // The anchor should be a marked row. If it lost its mark, the next marked row below takes over,
  // then the search starts again from the top: with 3 and 5 marked, an anchor of 8 moves to 3.
  // With no marks left the anchor stays where it was, which handleMultiSelect relies on.
  if (marked(myAnchorRow))
    return;
  for (std::int32_t r = myAnchorRow + 1; r <= myNRows; ++r)
    if (marked(r)) {
      myAnchorRow = r;
      return;
    }
  for (std::int32_t r = 1; r <= myNRows; ++r)
    if (marked(r)) {
      myAnchorRow = r;
      return;
    }
}

std::int32_t CollectionSummaryGrid::handleMultiSelect(std::int32_t dispatch, cQelWindow *w,
                                                      std::int32_t message, std::int32_t param1, Any param2) {
  TALLY_CALLUP_LONG("handleMultiSelect", 5, w, message, param1, param2);
  // Returns 0 for anything the base grid should still handle: another mode or message, the right
  // button, or a point above the first row.
  if (!myMultiDeleteMode || (message != kQelMouseDownEvent && message != kQelMouseUpEvent) || (param1 & kMB3))
    return 0;
  auto *point = static_cast<cQelPoint *>(param2.payloadPointer());
  if (!point)
    return 0;
  const std::int32_t row = myScrollPane->rowAtPoint(kTallyVirtual, static_cast<std::int32_t>(point->Y()));
  if (row < 1)
    return 0;
  const bool shift = param1 & kShift, ctrl = param1 & kCtrl;
  // A plain click leaves only the clicked row marked and redraws just the rows whose mark changes.
  // It returns 0 so that the base grid also moves its own selection there.
  if (!shift && !ctrl) {
    for (std::int32_t r = 1; r <= myNRows; ++r)
      if (marked(r) != (r == row)) {
        mark(r, r == row);
        redrawRows(r, r);
      }
    myAnchorRow = row;
    myNSelectedRows = 1;
    return 0;
  }
  if (shift && !ctrl) {
    if (row == myAnchorRow)
      return 1;
    // Shift adds the rows between the anchor and the click and takes no marks away. The anchor
    // itself is left out, being marked already: from anchor 4, a click on 7 covers 5 to 7 and a
    // click on 2 covers 2 to 3. The anchor does not move, so the next Shift click starts from the
    // same row.
    const std::int32_t from = row > myAnchorRow ? myAnchorRow + 1 : row;
    const std::int32_t to = row > myAnchorRow ? row : myAnchorRow - 1;
    for (std::int32_t r = from; r <= to; ++r)
      if (!marked(r)) {
        mark(r, true);
        ++myNSelectedRows;
      }
    redrawRows(from, to);
    return 1;
  }
  // Keeps the only marked row from being flipped off, so the mode always has a row to work on
  // after a click.
  if (row == myAnchorRow && myNSelectedRows <= 1)
    return 0;
  if (!shift) {
    const bool wasMarked = marked(row);
    toggleRows(kTallyVirtual, row, row);
    redrawRows(row, row);
    // A newly marked row becomes the anchor. If the click removed a mark, toggleRows has already
    // found another anchor where one was needed.
    if (!wasMarked)
      myAnchorRow = row;
    return 1;
  }
  // Ctrl with Shift flips the whole range, anchor included. The old anchor is saved because
  // toggleRows may move it: with only row 3 marked, a click on 5 unmarks 3, marks 4 and 5, and
  // moves the anchor to 4.
  const std::int32_t oldAnchor = myAnchorRow;
  const std::int32_t lo = std::min(oldAnchor, row), hi = std::max(oldAnchor, row);
  toggleRows(kTallyVirtual, lo, hi);
  redrawRows(lo, hi);
  // If the flip removed the last marks, the old anchor is marked again. With exactly rows 3 to 5
  // marked and the anchor at 3, a click on 5 brings the count to 0, and this puts it back to 1.
  if (myNSelectedRows == 0) {
    toggleRows(kTallyVirtual, oldAnchor, oldAnchor);
    redrawRows(oldAnchor, oldAnchor);
  }
  return 1;
}

std::int32_t CollectionSummaryGrid::multiDeleteMode(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("multiDeleteMode", 1);
  return myMultiDeleteMode;
}

std::int32_t CollectionSummaryGrid::nSelectedRows(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("nSelectedRows", 1);
  return myNSelectedRows;
}

cQelArray *CollectionSummaryGrid::multiSelectedRows(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "multiSelectedRows", 1);
  // The result is a new array, empty and not null when nothing is marked. Going through the rows
  // in order makes it ascending.
  cQelArray *rows = Qel_Array(kQelTypeLong, 0);
  for (std::int32_t r = 1; r <= myNRows; ++r)
    if (marked(r)) {
      rows->adjustSize(1, 0, 0);
      rows->getLong(rows->nElements() - 1) = r;
    }
  return rows;
}

std::int32_t CollectionSummaryGrid::anchorRow(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("anchorRow", 1);
  return myAnchorRow;
}

// ---- Registration -------------------------------------------------------------------------
// The grid's operations that the class overrides keep their registered
// entries: those call through the C++ virtual slot, which reaches the
// overrides here.

namespace {

// Creates the object only. The visible argument is not used here; finishInitialization takes one
// of its own and shows the grid.
CollectionSummaryGrid *SummaryGrid_init(cQelObject *, CollectionGridControlData *ud, cQelWindow *parent,
                                        double x, double y, double width, double height, std::int32_t) {
  check(ud != nullptr && parent != nullptr, __LINE__);
  return Qel_NewForLanguage<CollectionSummaryGrid>(ud, parent, x, y, width, height);
}

using namespace dvreg;
using SG = CollectionSummaryGrid;
const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};
const Type kPoint{static_cast<std::uint16_t>(kQelTypePoint)};

// Each parm entry belongs to the constructor or method entry before it, so a changed signature
// needs its parms changed in the same place and order. Fields are registered by their offset in
// the object.
const cQelTypeReg kSummaryGridTable[] = {
    beginClass("CollectionSummaryGrid"),
    constructor("CollectionSummaryGrid", entry(&SummaryGrid_init), "Create the list grid of a collection."),
    parm("CollectionGridControlData", "ud"),
    parm(kWindow, "parent"),
    parm(kDouble, "x"),
    parm(kDouble, "y"),
    parm(kDouble, "width"),
    parm(kDouble, "height"),
    parm(kLong, "visible", kFalse),
    protectedField("CollectionGridControlData", "myGridControlData", offsetOf(&SG::myGridControlData)),
    protectedField(kLong, "myNRows", offsetOf(&SG::myNRows)),
    protectedField(kLong, "myNCols", offsetOf(&SG::myNCols)),
    protectedField(kLong, "myRememberedRow", offsetOf(&SG::myRememberedRow)),
    protectedField(kBoolean, "myMultiDeleteMode", offsetOf(&SG::myMultiDeleteMode)),
    protectedField(kLong, "myAnchorRow", offsetOf(&SG::myAnchorRow)),
    protectedField(arrayOf(kLong), "mySelectedRows", offsetOf(&SG::mySelectedRows)),
    protectedField(kLong, "myNSelectedRows", offsetOf(&SG::myNSelectedRows)),
    virtualMethod(kVoid, "finishInitialization", thunk<&SG::finishInitialization>(),
                  "Configure the columns, fonts and selection rules."),
    parm(kLong, "visible", kFalse),
    virtualMethod(kAny, "subClassFetchRawData", thunk<&SG::subClassFetchRawData>(),
                  "The stored value of a cell."),
    parm(kLong, "col"),
    parm(kLong, "row"),
    virtualMethod(kString, "subClassFetchColHeadRaw", thunk<&SG::subClassFetchColHeadRaw>(),
                  "The field name of a column."),
    parm(kLong, "col"),
    virtualMethod(kVoid, "saveColumnInfo", thunk<&SG::saveColumnInfo>(),
                  "Store the column order and widths in the field definitions."),
    virtualMethod(kVoid, "changeNCols", thunk<&SG::changeNCols>(), "Set the number of columns."),
    parm(kLong, "ncols"),
    virtualMethod(kVoid, "changeNRows", thunk<&SG::changeNRows>(), "Set the number of rows."),
    parm(kLong, "nrows"),
    virtualMethod("CollectionGridControlData", "controlData", thunk<&SG::controlData>(),
                  "Return what the grid shows."),
    virtualMethod(kString, "cleanUp", thunk<&SG::cleanUp>(), "Return the text without carets."),
    parm(kString, "src"),
    virtualMethod(kLong, "getRowFromPoint", thunk<&SG::getRowFromPoint>(), "Return the row at a point."),
    parm(kPoint, "point"),
    virtualMethod(kLong, "getColFromPoint", thunk<&SG::getColFromPoint>(), "Return the column at a point."),
    parm(kPoint, "point"),
    virtualMethod(kBoolean, "handleMultiSelect", thunk<&SG::handleMultiSelect>(),
                  "Mark rows in multi-delete mode."),
    parm(kWindow, "w"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "setMultiDeleteMode", thunk<&SG::setMultiDeleteMode>(),
                  "Switch multi-delete mode on or off."),
    parm(kBoolean, "flag"),
    virtualMethod(kBoolean, "isSelectedRow", thunk<&SG::isSelectedRow>(),
                  "Whether a row is marked in multi-delete mode."),
    parm(kLong, "row"),
    virtualMethod(kVoid, "toggleRows", thunk<&SG::toggleRows>(), "Flip the marks of a range of rows."),
    parm(kLong, "row1"),
    parm(kLong, "row2"),
    virtualMethod(kBoolean, "multiDeleteMode", thunk<&SG::multiDeleteMode>(),
                  "Whether multi-delete mode is on."),
    virtualMethod(kLong, "nSelectedRows", thunk<&SG::nSelectedRows>(), "Return the number of marked rows."),
    virtualMethod(arrayOf(kLong), "multiSelectedRows", thunk<&SG::multiSelectedRows>(),
                  "Return the marked rows in ascending order."),
    virtualMethod(kLong, "anchorRow", thunk<&SG::anchorRow>(), "Return the anchor of range marking."),
    endClass("CollectionSummaryGrid.h"),
    end(),
};

// The type's number is obtained by name in the first phase, before the class itself is declared,
// so it is ready when phase3 needs it.
void phase1() { gTally_SummaryGridID = Qel_FindOrAddObjectType("CollectionSummaryGrid", 1); }

void phase2() {}

// The grid's own class is declared by latticore in its phase 2, which runs
// after this library's (newer libraries first): the subclass is declared
// here, once every class exists.
void phase3() {
  // The class is declared with its parent and object size before its table of members is
  // registered.
  Qel_MakeID("CollectionSummaryGrid", gTally_SummaryGridID, gGrd_GridID, sizeof(CollectionSummaryGrid),
             "The list grid of a collection window", 0, "");
  Qel_TypeReg(kSummaryGridTable);
}

// The initialiser does the work: it registers the three phases during static initialisation,
// before anything here is called.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
