// The language classes cwListBox and cwComboBox: scrolling lists of text
// items, the combo box with an edit field over its list.
#include "ui/ulistbx.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "ui/ucontrol.h"
#include "ui/uutils.h"
#include "winenv/wcombobx.h"

namespace {

using L = cQelListBox;
using B = cQelComboBox;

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
  if (!Qel_TypeHasArrayBits(type) && type != kQelTypeArray)
    return Contents::Refused;
  auto *a = static_cast<cQelArray *>(contents.payloadPointer());
  if (!a)
    return Contents::None;
  if (a->mElementType != kQelTypeString || a->mDimensionality != 1)
    return Contents::Refused;
  return Contents::Items;
}

template <class T>
T *withContents(T *list, Any contents, Contents kind) {
  if (kind == Contents::Text)
    list->uContentsSet(contents.getString());
  else if (kind == Contents::Items)
    list->uAppendItems(static_cast<cQelArray *>(contents.payloadPointer()));
  return list;
}

cQelListBox *listBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                         Any contents, std::int32_t singleSelection, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "ListBox", x, y, width, height);
  Contents kind = contentsKind(contents);
  if (kind == Contents::Refused)
    Qel_RuntimeError("List box initialization requires text string or one-dimensional string array");
  auto *list = Qel_NewForLanguage<cQelListBox>(parent, r.x, r.y, r.width, r.height, singleSelection, visible);
  return withContents(list, contents, kind);
}

cQelComboBox *comboBoxInit(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                           Any contents, std::int32_t editable, std::int32_t visible) {
  QelPixelRect r = Qel_ControlGeometry(parent, "ComboBox", x, y, width, height);
  Contents kind = contentsKind(contents);
  if (kind == Contents::Refused)
    Qel_RuntimeError("Combo box initialization requires text string or one-dimensional string array");
  auto *box = Qel_NewForLanguage<cQelComboBox>(parent, r.x, r.y, r.width, r.height, visible, editable);
  return withContents(box, contents, kind);
}

void appendItemEntry(L *self, const char *text) {
  Qel_CheckWindowAlive(self);
  gQel->VirtualDispatch = 1;
  self->appendItem(text ? text : "");
}

void *entryOf(auto *fn) { return reinterpret_cast<void *>(fn); }

} // namespace

void Qel_SetListContents(cQelListBox *list, const char *text) {
  QelWindowEntry<&L::uContentsSet>::guarded(list, text);
}

char *Qel_GetListContents(cQelListBox *list) { return QelWindowEntry<&L::uContents>::guarded(list); }

void Qel_FinishListBoxSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDListBox);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto dbl = static_cast<std::uint16_t>(kQelTypeDouble);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto shrt = static_cast<std::uint16_t>(kQelTypeShort);
  const auto any = static_cast<std::uint16_t>(kQelTypeAny);
  const auto strings = static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeString, 1));
  const auto shorts = static_cast<std::uint16_t>(Qel_MakeArrayCode(kQelTypeShort, 1));
  const Any yes(static_cast<short>(boolean), 1), no(static_cast<short>(boolean), 0);
  Qel_ControlInit(cls, entryOf(&listBoxInit),
                  "Create and initialize list box from string array or multiline string",
                  {{kQelIDWindow, "parent"}},
                  {{any, "contents", true, Any()},
                   {boolean, "singleSelection", true, yes},
                   {boolean, "visible", true, yes}});
  Qel_WindowMethod(cls, "appendItem", none, entryOf(&appendItemEntry), "Add one item to end of list",
                   {{str, "item"}});
  Qel_WindowMethod(cls, "appendItems", none, Qel_Guarded<&L::uAppendItems>(),
                   "Add array of items to end of list", {{strings, "items"}}, "uAppendItems");
  Qel_WindowMethod(cls, "changeItem", none, Qel_Guarded<&L::uChangeItem>(), "Replace one list item",
                   {{shrt, "pos"}, {str, "text"}}, "uChangeItem");
  Qel_WindowMethod(cls, "contents", str, Qel_Guarded<&L::uContents>(),
                   "Return contents as multiline text string", {}, "uContents");
  Qel_WindowMethod(cls, "contentsSet", none, Qel_Guarded<&L::uContentsSet>(),
                   "Replace items using multiline text string", {{str, "text"}}, "uContentsSet");
  Qel_WindowMethod(cls, "deleteItems", none, Qel_Guarded<&L::uDeleteItems>(),
                   "Delete nitems items starting at pos",
                   {{shrt, "pos"}, {shrt, "nitems", true, Any(kQelTypeShort, 1)}}, "uDeleteItems");
  Qel_WindowMethod(cls, "deselectAllItems", none, Qel_Guarded<&L::deselectAllItems>(), "Deselect all items");
  Qel_WindowMethod(
      cls, "selectItem", none, Qel_Guarded<&L::uSelectItem>(), "Highlight an item by position (zero-based)",
      {{shrt, "index"}, {boolean, "onoff"}, {boolean, "extend", true, no}, {boolean, "scrollTo", true, no}},
      "uSelectItem");
  Qel_WindowMethod(cls, "insertItem", none, Qel_Guarded<&L::uInsertItem>(),
                   "Insert one item at given position (zero-based)", {{shrt, "position"}, {str, "item"}},
                   "uInsertItem");
  Qel_WindowMethod(cls, "insertItems", none, Qel_Guarded<&L::uInsertItems>(),
                   "Insert array of items at given position (zero-based)",
                   {{shrt, "position"}, {strings, "items"}}, "uInsertItems");
  Qel_WindowMethod(cls, "item", str, Qel_Guarded<&L::uItem>(),
                   "Return list box item at (zero-based) position", {{shrt, "position"}}, "uItem");
  Qel_WindowMethod(cls, "items", strings, Qel_Guarded<&L::uItems>(),
                   "Return contents of list box as an array of strings", {}, "uItems");
  Qel_WindowMethod(cls, "itemsSet", none, Qel_Guarded<&L::uItemsSet>(),
                   "Fill an entire list from an array of items", {{strings, "items"}}, "uItemsSet");
  Qel_WindowMethod(cls, "locateItem", shrt, Qel_Guarded<&L::uLocateItem>(),
                   "Locate item at given Y-location in list",
                   {{dbl, "yPosition"}, {boolean, "locateAfter", true, yes}}, "uLocateItem");
  Qel_WindowMethod(cls, "nItems", shrt, Qel_Guarded<&L::nItems>(), "Return total item count");
  Qel_WindowMethod(cls, "nVisibleItems", shrt, Qel_Guarded<&L::nVisibleItems>(),
                   "Return count of visible items");
  Qel_WindowMethod(cls, "posVisible", boolean, Qel_Guarded<&L::uPosVisible>(),
                   "Determine whether (zero-based) position is visible", {{shrt, "position"}}, "uPosVisible");
  Qel_WindowMethod(cls, "scrollTo", none, Qel_Guarded<&L::uScrollTo>(),
                   "Scroll so that given position is top most in visible area", {{shrt, "position"}},
                   "uScrollTo");
  Qel_WindowMethod(cls, "search", shrt, Qel_Guarded<&L::uSearch>(),
                   "Search for item starting at pos; return -1 if not found",
                   {{str, "item"}, {shrt, "startpos", true, Any(kQelTypeShort, 0)}}, "uSearch");
  Qel_WindowMethod(cls, "selectedItems", strings, Qel_Guarded<&L::uSelectedItems>(),
                   "Return selected items as an array of strings", {}, "uSelectedItems");
  Qel_WindowMethod(cls, "selectedPositions", shorts, Qel_Guarded<&L::uSelectedPositions>(),
                   "Return selected items as an array of integer positions (zero-based)", {},
                   "uSelectedPositions");
  Qel_WindowMethod(cls, "topPos", shrt, Qel_Guarded<&L::topPos>(),
                   "Return top visible position (zero-based)");
}

void Qel_FinishComboBoxSyms() {
  cQelStructSym *cls = Qel_WindowClass(kQelIDComboBox);
  const std::uint16_t boolean = Qel_BooleanType();
  const auto none = static_cast<std::uint16_t>(kQelTypeVoid);
  const auto str = static_cast<std::uint16_t>(kQelTypeString);
  const auto any = static_cast<std::uint16_t>(kQelTypeAny);
  const Any yes(static_cast<short>(boolean), 1);
  Qel_ControlInit(
      cls, entryOf(&comboBoxInit), "Create and initialize combo box from string array or multiline string",
      {{kQelIDWindow, "parent"}},
      {{any, "contents", true, Any()}, {boolean, "editable", true, yes}, {boolean, "visible", true, yes}});
  Qel_WindowMethod(cls, "navigateOnReturn", boolean, Qel_Guarded<&B::navigateOnReturn>(),
                   "Return whether <CR> navigates to next control");
  Qel_WindowMethod(cls, "navigateOnReturnSet", none, Qel_Guarded<&B::navigateOnReturnSet>(),
                   "Set whether <CR> navigates to next control", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "readOnly", boolean, Qel_Unguarded<&B::readOnly>(),
                   "Return whether text is not editable");
  Qel_WindowMethod(cls, "reportValueChanged", boolean, Qel_Guarded<&B::reportValueChanged>(),
                   "Return value of value-changed reporting mode");
  Qel_WindowMethod(cls, "reportValueChangedSet", none, Qel_Guarded<&B::reportValueChangedSet>(),
                   "Enable/disable sending value-changed messages when text changes", {{boolean, "onoff"}});
  Qel_WindowMethod(cls, "text", str, Qel_Guarded<&B::uText>(), "Return current text value", {}, "uText");
  Qel_WindowMethod(cls, "textSet", none, Qel_Guarded<&B::uTextSet>(), "Set text value", {{str, "value"}},
                   "uTextSet");
}
