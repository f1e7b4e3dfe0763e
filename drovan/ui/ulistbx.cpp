// The language classes cwListBox and cwComboBox: scrolling lists of text
// items, the combo box with an edit field over its list.
#include "ui/ulistbx.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "drovan/registration.h"
#include "ui/ucontrol.h"
#include "ui/uutils.h"
#include "winenv/wcombobx.h"

namespace {

using L = cQelListBox;
using B = cQelComboBox;

// Builds the language's list box and combo box and registers both classes with their methods. Each
// init function turns the given geometry into a pixel rectangle, sorts the contents argument into
// one of four kinds, refuses a wrong one, and only then creates the control and fills it. The fill
// runs through one shared helper, so both classes accept the same contents. Calls from native code
// go through the same guarded wrappers as calls from the language, so a destroyed list is treated
// alike on both routes. The two registration functions tie language names, parameter lists and
// defaults to the native members.
enum class Contents { None, Text, Items, Refused };

// Initial contents: a string, a one-dimensional string array, NIL or a
// number (no items); anything else is refused.
Contents contentsKind(Any contents) {
  short type = contents.typeCode();
  switch (type) {
  case kQelTypeUnknown:
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong:
  case kQelTypeFloat:
  case kQelTypeDouble: return Contents::None;
  case kQelTypeString: return Contents::Text;
  default: break;
  }
  // A value counts as an array either by array bits in its type code or by the general array code,
  // so both tests must fail before it is refused. Without this test the payload of some other
  // object would be read as a cQelArray below.
  if (!Qel_TypeHasArrayBits(type) && type != kQelTypeArray)
    return Contents::Refused;
  // An array value may carry no array object. That counts as no contents, and it has to be settled
  // before the element type and dimensions are read through the pointer.
  auto *a = static_cast<cQelArray *>(contents.payloadPointer());
  if (!a)
    return Contents::None;
  // Both conditions matter: a two-dimensional string array is refused just as a one-dimensional
  // array of numbers is, because uAppendItems is handed the array as a flat run of strings.
  if (a->mElementType != kQelTypeString || a->mDimensionality != 1)
    return Contents::Refused;
  return Contents::Items;
}

// Fills a new control by the kind contentsKind found, and returns the same pointer so that an init
// function can end with it. The kind must come from the same value: Items casts the payload to an
// array with no further test. None leaves the control as it was created, and Refused must not
// reach this point. As a template it calls the members of the control's own class.
template <class T>
T *withContents(T *list, Any contents, Contents kind) {
  if (kind == Contents::Text)
    list->uContentsSet(contents.getString());
  else if (kind == Contents::Items)
    list->uAppendItems(static_cast<cQelArray *>(contents.payloadPointer()));
  return list;
}

// The language passes its object first, which is not used here. The contents are classified before
// the control is made, so a wrong argument is reported while there is no half-built list box to
// clean up.
cQelListBox *listBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                         Any contents, std::int32_t singleSelection, std::int32_t visible) {
  // Turns the program's x, y, width and height into the rectangle whose four fields the
  // constructor takes. The control name goes along as a plain string.
  QelPixelRect r = Qel_ControlGeometry(parent, "ListBox", x, y, width, height);
  Contents kind = contentsKind(contents);
  if (kind == Contents::Refused)
    Qel_RuntimeError("List box initialization requires text string or one-dimensional string array");
  auto *list = Qel_NewForLanguage<cQelListBox>(parent, r.x, r.y, r.width, r.height, singleSelection, visible);
  return withContents(list, contents, kind);
}

// Works as listBoxInit does, with one more step at the end: a combo box filled from an array gets
// its first item selected. An empty array skips that step, since there is then no item 0 to
// select.
cQelComboBox *comboBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                           Any contents, std::int32_t editable, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "ComboBox", x, y, width, height);
  Contents kind = contentsKind(contents);
  if (kind == Contents::Refused)
    Qel_RuntimeError("Combo box initialization requires text string or one-dimensional string array");
  // The constructor takes visible before editable, the reverse of this function's own parameters
  // and of the registered ones. Both are 32-bit integers, so a swap would compile without
  // complaint and show up only as a hidden or read-only box.
  auto *box = Qel_NewForLanguage<cQelComboBox>(parent, r.x, r.y, r.width, r.height, visible, editable);
  withContents(box, contents, kind);
  // Appended items leave none current: the first one is, as after a fill,
  // so that a read-only combo does not show an empty face.
  if (kind == Contents::Items && box->nItems() > 0)
    box->selectItem(0, 1, 0, 0);
  return box;
}

// Written by hand rather than through the guarded template because a null string has to be
// replaced before the member sees it.
void appendItemEntry(L *self, const char *text) {
  Qel_CheckWindowAlive(self);
  // The dispatch word is shared by the entries, and 1 stands for an ordinary virtual call. It is
  // set before the member runs so that a 0 left from an earlier call does not carry over into
  // calls made from inside.
  gQel->VirtualDispatch = 1;
  self->appendItem(text ? text : "");
}

} // namespace

// Goes through the registration wrapper instead of calling the member directly, because a direct
// call would skip the Qel_CheckWindowAlive test.
void Qel_SetListContents(cQelListBox *list, const char *text) {
  dvreg::Dispatched<&L::uContentsSet, Qel_CheckWindowAlive>::call(list, text);
}

// Gives back the same multiline form that Qel_SetListContents takes. Two items, red and blue, read
// back as red, line feed, blue, line feed.
char *Qel_GetListContents(cQelListBox *list) {
  return dvreg::Dispatched<&L::uContents, Qel_CheckWindowAlive>::call(list);
}

// Registers cwListBox. A method row is followed by its parm rows in the order of the native
// function's parameters, then by an externalName row where the native member's name differs from
// the language's. Adding, dropping or reordering a parameter in the native function therefore
// needs the same change in its rows.
void Qel_FinishListBoxSyms() {
  using namespace dvreg;
  // The defaults fix what a short call means. cwListBox with only a parent and geometry makes an
  // empty, visible, single-selection list. deleteItems with only a position removes one item, and
  // search without a start begins at position 0.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwListBox"),
      constructor("cwListBox", entry(&listBoxInit),
                  "Create and initialize list box from string array or multiline string"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kAny, "contents", kNil),
      parm(kBoolean, "singleSelection", kBooleanTrue),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kVoid, "appendItem", entry(&appendItemEntry), "Add one item to end of list"),
      parm(kString, "item"),
      method(kVoid, "appendItems", guarded<&L::uAppendItems, Qel_CheckWindowAlive>(),
             "Add array of items to end of list"),
      parm(arrayOf(kString), "items"),
      externalName("uAppendItems"),
      method(kVoid, "changeItem", guarded<&L::uChangeItem, Qel_CheckWindowAlive>(), "Replace one list item"),
      parm(kShort, "pos"),
      parm(kString, "text"),
      externalName("uChangeItem"),
      method(kString, "contents", guarded<&L::uContents, Qel_CheckWindowAlive>(),
             "Return contents as multiline text string"),
      externalName("uContents"),
      method(kVoid, "contentsSet", guarded<&L::uContentsSet, Qel_CheckWindowAlive>(),
             "Replace items using multiline text string"),
      parm(kString, "text"),
      externalName("uContentsSet"),
      method(kVoid, "deleteItems", guarded<&L::uDeleteItems, Qel_CheckWindowAlive>(),
             "Delete nitems items starting at pos"),
      parm(kShort, "pos"),
      parm(kShort, "nitems", {kQelTypeShort, "1"}),
      externalName("uDeleteItems"),
      method(kVoid, "deselectAllItems", guarded<&L::deselectAllItems, Qel_CheckWindowAlive>(),
             "Deselect all items"),
      method(kVoid, "selectItem", guarded<&L::uSelectItem, Qel_CheckWindowAlive>(),
             "Highlight an item by position (zero-based)"),
      parm(kShort, "index"),
      parm(kBoolean, "onoff"),
      parm(kBoolean, "extend", kBooleanFalse),
      parm(kBoolean, "scrollTo", kBooleanFalse),
      externalName("uSelectItem"),
      method(kVoid, "insertItem", guarded<&L::uInsertItem, Qel_CheckWindowAlive>(),
             "Insert one item at given position (zero-based)"),
      parm(kShort, "position"),
      parm(kString, "item"),
      externalName("uInsertItem"),
      method(kVoid, "insertItems", guarded<&L::uInsertItems, Qel_CheckWindowAlive>(),
             "Insert array of items at given position (zero-based)"),
      parm(kShort, "position"),
      parm(arrayOf(kString), "items"),
      externalName("uInsertItems"),
      method(kString, "item", guarded<&L::uItem, Qel_CheckWindowAlive>(),
             "Return list box item at (zero-based) position"),
      parm(kShort, "position"),
      externalName("uItem"),
      method(arrayOf(kString), "items", guarded<&L::uItems, Qel_CheckWindowAlive>(),
             "Return contents of list box as an array of strings"),
      externalName("uItems"),
      method(kVoid, "itemsSet", guarded<&L::uItemsSet, Qel_CheckWindowAlive>(),
             "Fill an entire list from an array of items"),
      parm(arrayOf(kString), "items"),
      externalName("uItemsSet"),
      method(kShort, "locateItem", guarded<&L::uLocateItem, Qel_CheckWindowAlive>(),
             "Locate item at given Y-location in list"),
      parm(kDouble, "yPosition"),
      parm(kBoolean, "locateAfter", kBooleanTrue),
      externalName("uLocateItem"),
      method(kShort, "nItems", guarded<&L::nItems, Qel_CheckWindowAlive>(), "Return total item count"),
      method(kShort, "nVisibleItems", guarded<&L::nVisibleItems, Qel_CheckWindowAlive>(),
             "Return count of visible items"),
      method(kBoolean, "posVisible", guarded<&L::uPosVisible, Qel_CheckWindowAlive>(),
             "Determine whether (zero-based) position is visible"),
      parm(kShort, "position"),
      externalName("uPosVisible"),
      method(kVoid, "scrollTo", guarded<&L::uScrollTo, Qel_CheckWindowAlive>(),
             "Scroll so that given position is top most in visible area"),
      parm(kShort, "position"),
      externalName("uScrollTo"),
      method(kShort, "search", guarded<&L::uSearch, Qel_CheckWindowAlive>(),
             "Search for item starting at pos; return -1 if not found"),
      parm(kString, "item"),
      parm(kShort, "startpos", kShortZero),
      externalName("uSearch"),
      method(arrayOf(kString), "selectedItems", guarded<&L::uSelectedItems, Qel_CheckWindowAlive>(),
             "Return selected items as an array of strings"),
      externalName("uSelectedItems"),
      method(arrayOf(kShort), "selectedPositions", guarded<&L::uSelectedPositions, Qel_CheckWindowAlive>(),
             "Return selected items as an array of integer positions (zero-based)"),
      externalName("uSelectedPositions"),
      method(kShort, "topPos", guarded<&L::topPos, Qel_CheckWindowAlive>(),
             "Return top visible position (zero-based)"),
      end(),
  };
  Qel_TypeReg(table);
}

// Registers cwComboBox with its constructor and the methods for the edit field and its messages.
// The item methods stand in the cwListBox table, so a change to item handling belongs there.
void Qel_FinishComboBoxSyms() {
  using namespace dvreg;
  // By default the box is editable and visible. The rows name editable first, matching
  // comboBoxInit and not the constructor that it calls.
  const cQelTypeReg table[] = {
      docGroup(kQelWindowDocGroup),
      beginClass("cwComboBox"),
      constructor("cwComboBox", entry(&comboBoxInit),
                  "Create and initialize combo box from string array or multiline string"),
      parm(kQelIDWindow, "parent"),
      parm(kDouble, "x"),
      parm(kDouble, "y"),
      parm(kDouble, "width"),
      parm(kDouble, "height"),
      parm(kAny, "contents", kNil),
      parm(kBoolean, "editable", kBooleanTrue),
      parm(kBoolean, "visible", kBooleanTrue),
      method(kBoolean, "navigateOnReturn", guarded<&B::navigateOnReturn, Qel_CheckWindowAlive>(),
             "Return whether <CR> navigates to next control"),
      method(kVoid, "navigateOnReturnSet", guarded<&B::navigateOnReturnSet, Qel_CheckWindowAlive>(),
             "Set whether <CR> navigates to next control"),
      parm(kBoolean, "onoff"),
      method(kBoolean, "readOnly", dispatched<&B::readOnly>(), "Return whether text is not editable"),
      method(kBoolean, "reportValueChanged", guarded<&B::reportValueChanged, Qel_CheckWindowAlive>(),
             "Return value of value-changed reporting mode"),
      method(kVoid, "reportValueChangedSet", guarded<&B::reportValueChangedSet, Qel_CheckWindowAlive>(),
             "Enable/disable sending value-changed messages when text changes"),
      parm(kBoolean, "onoff"),
      method(kString, "text", guarded<&B::uText, Qel_CheckWindowAlive>(), "Return current text value"),
      externalName("uText"),
      method(kVoid, "textSet", guarded<&B::uTextSet, Qel_CheckWindowAlive>(), "Set text value"),
      parm(kString, "value"),
      externalName("uTextSet"),
      end(),
  };
  Qel_TypeReg(table);
}
