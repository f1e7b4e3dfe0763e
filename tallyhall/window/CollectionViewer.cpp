// CollectionViewer: building the collection window, routing its events,
// its initialisation and layout, keys and the two timers.
#include "window/CollectionViewer.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "GRRect.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/files.h"
#include "drovan/platform.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "list/ViewerRules.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/CollectionLinks.h"
#include "text/txDoc.h"

// Builds the main window of a collection, turns toolkit messages into handler calls and keeps list
// view, record view and menus in step. A message passes the language hook, then route, then
// CollectionViewer_Default, and last the base window. CollectionViewer_Initialize fills the row
// data before the grid, tabs and text documents are made from it, and CollectionViewer_Resize
// returns early until grid and tabs exist. Rows are counted from 0 in myData but from 1 in the
// grid, whose row 0 is the heading, so calls between the two add or take away 1. The tables at the
// end register the class with the language.
std::int16_t gTally_CollectionViewerID = 0;

namespace {

namespace vr = viewerrules;

// Message codes of the toolkit.

// The close button's face: a framed diagonal cross, two rows to a long.
constexpr std::uint16_t kCloseGlyph[16] = {0xFFFF, 0xC003, 0xA005, 0x9009, 0x8811, 0x8421, 0x8241, 0x8181,
                                           0x8181, 0x8241, 0x8421, 0x8811, 0x9009, 0xA005, 0xC003, 0xFFFF};

// A null array counts as empty, so loops and comparisons here can use a list that has not been
// made yet.
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }

// Places a control in the window's units (characters).
template <class W>
W *placed(W *w, double x, double y, double width, double height) {
  // Controls are created with a placeholder size of 1 by 1 or so and get their real place here.
  // Returning the control lets creation and placing stand in one expression with the member
  // assignment.
  w->uConfigure(x, y, width, height);
  return w;
}

// Building a std::string from a null pointer is undefined behaviour, so null becomes the empty
// string first.
std::string textOf(const char *s) { return s ? s : ""; }

// The tag, the type code and the pointer are tested in this order before strcmp reads the text, so
// a number, another type or a null string simply compares as different.
bool isStringValue(Any value, const char *text) {
  return value.isTagged() && value.typeCode() == kQelTypeString && value.payloadPointer() &&
         std::strcmp(static_cast<const char *>(value.payloadPointer()), text) == 0;
}

} // namespace

// The base is built first, then the controls, and only then is the window shown, so a visible
// window never appears without its controls. With visible at 0 it stays hidden until someone calls
// show.
CollectionViewer::CollectionViewer(const char *title, double x, double y, double width, double height,
                                   std::int32_t visible, std::int32_t style, std::int32_t units)
    : CollectionMaster(title, x, y, width, height, style, units) {
  buildControls();
  if (visible)
    show();
}

void CollectionViewer::buildControls() {
  // group_list and group_item are the two pages of the window and share the same area. buildTabs
  // later hands them to the tab pages, which show one of them at a time.
  group_list =
      placed(Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, this, 0, 0, 1, 1, 1, 1), 0.12, 2, 43.12, 27.56);
  lbl_sort = placed(Qel_CreateInstance<cQelStaticText>(kQelIDStaticText, group_list, 0, 0, 1, 1, 1, 0), 0.25,
                    26.12, 3.75, 1);
  lbl_sort->labelSet("Sorted by:");
  lbl_sort->borderWidthSet(1);
  da_thumbnailBanner =
      placed(cQelUserDrawingArea::create(group_list, 0, 0, 43.12, 13.12, 0, -1), 0, 0, 43.12, 13.12);
  group_item =
      placed(Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, this, 0, 0, 1, 1, 1, 1), 0, 2, 43.12, 27.56);
  grp_da_new = placed(Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, group_item, 0, 0, 1, 1, 0, 1), 0, 0,
                      35.56, 23.75);
  // The record display and its bar sit side by side in grp_da_new: 34.38 wide plus 1.12 for the
  // bar, beside a frame of 35.56. These sizes are only a start, since layOutRecordFrames reckons
  // them again from the frame.
  da_new = cQelUserDrawingArea::create(grp_da_new, 0, 0, 34.38, 23.56, 1, -1);
  sb_da_new =
      placed(Qel_CreateInstance<cQelScrollBar>(kQelIDScrollBar, grp_da_new, 0, 0, 1, 1, 0, 0, 100, 1, 0),
             34.44, 0, 1.12, 23.56);
  sb_da_new->pageIncrementSet(10);
  grp_da_extrainfo = placed(Qel_CreateInstance<cQelGroupBox>(kQelIDGroupBox, group_item, 0, 0, 1, 1, 1, 1), 0,
                            23.88, 35.56, 3.56);
  da_extrainfo = cQelUserDrawingArea::create(grp_da_extrainfo, 0, 0, 31.75, 3.56, 1, -1);
  pb_extrainfoClose =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, grp_da_extrainfo, 0, 0, 1, 1, 1), 33.5,
             0.44, 1.5, 1.5);
  pb_extrainfoClose->labelSet("Close");
  std::int32_t bits[8];
  // Each long takes two rows of the glyph, the upper one in the high half: rows 0 and 1, 0xFFFF
  // and 0xC003, become 0xFFFFC003. The shift is done unsigned because shifting a set bit into the
  // sign of a signed long is not portable.
  for (int i = 0; i < 8; ++i)
    bits[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(kCloseGlyph[2 * i]) << 16) |
                                        kCloseGlyph[2 * i + 1]);
  pb_extrainfoClose->bitmapSet(bits, 16, "");
  da_extrainfoclear = cQelUserDrawingArea::create(grp_da_extrainfo, 29.62, 0, 3.56, 3.56, 1, -1);
  item_label = placed(Qel_CreateInstance<cQelStaticText>(kQelIDStaticText, this, 0, 0, 1, 1, 1, 1), 10.44,
                      0.56, 13.25, 1);
  item_label->labelSet("Item 1 of 1");
  item_label->alignmentSet(1);
  // A counter longer than the room left of the buttons (a long subset
  // name) ends in "..." on its one line rather than wrapping out of sight.
  if (HWND h = item_label->toWindowHandle())
    SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | SS_ENDELLIPSIS);
  buildMenus();
  pb_nextitem =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 37.12, 0, 6, 1.38);
  pb_nextitem->labelSet("Next >>");
  pb_previtem =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 30.69, 0, 6, 1.38);
  pb_previtem->labelSet("<< Previous");
  // This edit control is there to receive keys, not to be typed in. myHiddenText_Focus sends the
  // focus back to the window whenever it arrives here.
  myHiddenText = placed(Qel_CreateInstance<cQelTextEdit>(kQelIDTextEdit, this, 0, 0, 1, 1, "text1", 0, 0, 0),
                        9.25, 0.25, 6.88, 1.56);
  pb_edititem =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 24.31, 0, 6, 1.38);
  pb_edititem->labelSet("Edit ...");
  pb_pixOnOff =
      placed(Qel_CreateInstance<cQelPushButton>(kQelIDPushButton, this, 0, 0, 1, 1, 1), 17.94, 0, 6, 1.38);
  pb_pixOnOff->labelSet("Show Pix");
}

// ---- Events -------------------------------------------------------------------------------

void CollectionViewer::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message,
                                     std::int32_t param1, Any param2) {
  // The static key starts at -1 and is handed over by address, so whatever
  // Qel_OfferEventToLanguage stores in it is kept between calls and shared by all windows of this
  // class.
  static std::int32_t key = -1;
  if (Qel_OfferEventToLanguage(this, flag, kQelIDScreenWindow, &key, source, message, param1, param2))
    return;
  // The order matters: route calls the named handlers, and CollectionViewer_Default sees only what
  // they left, such as grid events and the items of the dynamic submenus. The base gets a message
  // only when both have declined it.
  if (route(source, message, param1, param2))
    return;
  if (CollectionViewer_Default(kTallyVirtual, source, message, param1, param2))
    return;
  cQelProxyScreenWindow::handleMessage(0, source, message, param1, param2);
}

namespace {

// The dynamic type is checked before the cast, so an event that carries something else, or
// nothing, gives null and not a misread pointer.
cQelPoint *pointOf(Any value) {
  if (value.isNil() || Qel_AnyDynType(value) != kQelTypePoint)
    return nullptr;
  return static_cast<cQelPoint *>(value.payloadPointer());
}

// A null result is passed on to the update handlers as it is. They are also called with nullptr
// directly from this file, for instance after a resize.
cQelRectangle *rectangleOf(Any value) {
  if (value.isNil() || Qel_AnyDynType(value) != kQelTypeRectangle)
    return nullptr;
  return static_cast<cQelRectangle *>(value.payloadPointer());
}

} // namespace

bool CollectionViewer::routeDrawing(cQelObject *source, std::int32_t message, std::int32_t param1,
                                    Any param2) {
  cQelPoint *point = pointOf(param2);
  if (source == da_thumbnailBanner) {
    switch (message) {
    case kQelUpdateEvent: da_thumbnailBanner_Update(kTallyVirtual, rectangleOf(param2)); return true;
    // A mouse event without a point is reported as not handled, so it goes on to the later stages
    // instead of reaching a handler with a null point.
    case kQelMouseDownEvent:
      if (point)
        da_thumbnailBanner_MouseDown(kTallyVirtual, point, param1);
      return point != nullptr;
    case kQelMouseMotionEvent:
      if (point)
        da_thumbnailBanner_MouseMotion(kTallyVirtual, point, param1);
      return point != nullptr;
    default: return false;
    }
  }
  if (source == da_new) {
    if (message == kQelUpdateEvent) {
      da_new_Update(kTallyVirtual, rectangleOf(param2));
      return true;
    }
    // The update event is dealt with above because it carries a rectangle and not a point. From
    // here on every case needs the point.
    if (!point)
      return false;
    switch (message) {
    case kQelMouseDownEvent: da_new_MouseDown(kTallyVirtual, point, param1); return true;
    case kQelMouseUpEvent: da_new_MouseUp(kTallyVirtual, point, param1); return true;
    case kQelMouseMotionEvent: da_new_MouseMotion(kTallyVirtual, point, param1); return true;
    case kQelMouseDoubleClickEvent: da_new_MouseDoubleClick(kTallyVirtual, point, param1); return true;
    default: return false;
    }
  }
  // A step of the bar and a drag of its thumb both carry the new position in param1, but they go
  // to separate handlers.
  if (source == sb_da_new && (message == kQelScrollEvent || message == kQelScrollDragEvent)) {
    if (message == kQelScrollEvent)
      sb_da_new_Scroll(kTallyVirtual, param1);
    else
      sb_da_new_ScrollDrag(kTallyVirtual, param1);
    return true;
  }
  if (source == da_extrainfo && message == kQelUpdateEvent) {
    da_extrainfo_Update(kTallyVirtual, rectangleOf(param2));
    return true;
  }
  if (source == pb_extrainfoClose && message == kQelClickEvent) {
    pb_extrainfoClose_Click(kTallyVirtual);
    return true;
  }
  return false;
}

bool CollectionViewer::route(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) {
  if (routeDrawing(source, message, param1, param2))
    return true;
  // runMenuCommand answers for the fixed menu items. When it returns false, as for an item it does
  // not know, the command goes on and CollectionViewer_Default looks for it in the id ranges of
  // the dynamic submenus.
  if (message == kQelMenuCommandEvent &&
      runMenuCommand(param1, param2.isTagged() ? static_cast<std::int32_t>(param2.payload()) : 0))
    return true;
  if (source == pb_nextitem && message == kQelClickEvent) {
    pb_nextitem_Click(kTallyVirtual);
    return true;
  }
  if (source == pb_previtem && message == kQelClickEvent) {
    pb_previtem_Click(kTallyVirtual);
    return true;
  }
  if (source == pb_edititem && message == kQelClickEvent) {
    pb_edititem_Click(kTallyVirtual);
    return true;
  }
  if (source == pb_pixOnOff && message == kQelClickEvent) {
    pb_pixOnOff_Click(kTallyVirtual);
    return true;
  }
  if (source == myHiddenText && message == kQelFocusEvent) {
    myHiddenText_Focus(kTallyVirtual, param1);
    return true;
  }
  // The events below belong to the window itself. The same codes from a child control must not end
  // up here, or a resize or key of a child would be taken for one of the window.
  if (source != this)
    return false;
  switch (message) {
  case kQelDialogInitEvent: CollectionViewer_Initialize(kTallyVirtual); return true;
  case kQelCloseEvent: CollectionViewer_Close(kTallyVirtual); return true;
  case kQelResizeEvent: CollectionViewer_Resize(kTallyVirtual); return true;
  case kQelActivateEvent: CollectionViewer_Activate(kTallyVirtual, param1); return true;
  case kQelKeyDownEvent:
    // Alt with a letter belongs to the menu bar, which the base reaches.
    if (param2.isTagged() && param2.payload() == vr::kModAltAlone)
      return false;
    CollectionViewer_KeyDown(kTallyVirtual, param1,
                             param2.isTagged() ? static_cast<std::int32_t>(param2.payload()) : 0);
    return true;
  case kQelTimerEvent: CollectionViewer_Timer(kTallyVirtual, param2); return true;
  default: return false;
  }
}

std::int32_t CollectionViewer::CollectionViewer_Default(std::int32_t dispatch, cQelObject *source,
                                                        std::int32_t message, std::int32_t param1,
                                                        Any param2) {
  TALLY_CALLUP_LONG("CollectionViewer_Default", 5, source, message, param1, param2);
  // The first update event is the earliest point here at which the real position is compared with
  // the stored one. m_initialized also lets CollectionViewer_Resize write to the stored rectangle,
  // so until now that still holds the position asked for.
  if (message == kQelUpdateEvent && !m_initialized) {
    m_initialized = 1;
    // A window that the system placed off the spot asked for is stored
    // where it was asked to be.
    VornCollection *coll = collection();
    if (cQelRectangle *stored = coll ? coll->viewerSize(kTallyVirtual) : nullptr) {
      if (stored->X() != uXPos() || stored->Y() != uYPos()) {
        // The difference is real position minus position asked for: a window asked for at 10 that
        // came up at 12 leaves an adjustment of 2.
        m_adjust_xpos = uXPos() - stored->X();
        m_adjust_ypos = uYPos() - stored->Y();
      }
    }
  }
  // Ids are split into adjoining ranges: image windows from kImageWindowItemBase, profiles from
  // kProfileItemBase, subsets from kSubsetItemBase with room for 1000. The bases must keep this
  // order, because runDynamicItem tells the kinds apart by comparing with the next base.
  if (message == kQelMenuCommandEvent && param1 >= kProfileItemBase && param1 < kSubsetItemBase + 1000)
    return runDynamicItem(param1);
  // Raising an image window does not end the handling: the result is dropped and the message still
  // passes through the grid below.
  if (message == kQelMenuCommandEvent && param1 >= kImageWindowItemBase && param1 < kProfileItemBase)
    runDynamicItem(param1);
  std::int32_t taken = 0;
  auto *w = dynamic_cast<cQelWindow *>(source);
  if (myGrid && w) {
    // The selected row has to be read before the grid handles the message, since a click may move
    // the selection. afterGridEvent compares the two to see whether the user went to another row.
    // No selection, -1, becomes 0 here.
    const std::int32_t previous = currentlySelectedRow(kTallyVirtual) + 1;
    taken = myGrid->handleMessage(kTallyVirtual, w, message, param1, param2);
    // The follow-up runs only for events the grid took while the list tab, index 0, is the active
    // one.
    if (taken && myTabs && myTabs->activeTab(kTallyVirtual) == 0)
      afterGridEvent(message, param2, param1, previous);
  }
  // The flag is lowered before the menu opens, so a message handled while the menu is up finds it
  // down and does not open a second one.
  if (myOptionsMenuFlag) {
    myOptionsMenuFlag = 0;
    listPopUpMenu(param2);
  }
  return taken;
}

namespace {

// A submenu label back to its name: "&&" shows one "&".
std::string nameOfLabel(const char *label) {
  // "R&&D" becomes "R&D". The search goes on one place after the "&" that was kept, so four in a
  // row shrink to two and not to one. It undoes menuLabelOf.
  std::string name = label ? label : "";
  for (std::size_t at = name.find("&&"); at != std::string::npos; at = name.find("&&", at + 1))
    name.erase(at, 1);
  return name;
}

// Items are kept under their id written as decimal text. The pointer is read back as cQelObject,
// the type it was stored as, and only then cast down; null comes back for a missing dictionary or
// an unknown id.
cQelMenuItem *dynamicItem(cQelDictionary *items, std::int32_t id) {
  const std::string key = std::to_string(id);
  if (!items || !items->entryExists(key.c_str()))
    return nullptr;
  return dynamic_cast<cQelMenuItem *>(static_cast<cQelObject *>(items->lookup(key.c_str()).payloadPointer()));
}

bool sameIgnoringCase(const std::string &a, const std::string &b) {
  // The lengths are compared first because this form of std::equal reads as many characters from b
  // as a has. The cast to unsigned char is needed since tolower is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

// Runs one item of the image window, profile or subset submenus. It returns 1 when the command is
// dealt with, also when that changed nothing, and 0 when the item or collection is absent; image
// windows give 0 in either case.
std::int32_t CollectionViewer::runDynamicItem(std::int32_t id) {
  VornCollection *coll = collection();
  if (id < kProfileItemBase) {
    // The label of an image window item is the key of its window in myImageWindows, so it is used
    // as it stands and not passed through nameOfLabel as the profile and subset labels are.
    cQelMenuItem *item = dynamicItem(myImageWindowMenuItems, id);
    const char *path = item ? item->label() : nullptr;
    cQelScreenWindow *w = nullptr;
    if (path && myImageWindows && myImageWindows->entryExists(path))
      w = static_cast<cQelScreenWindow *>(myImageWindows->lookup(path).payloadPointer());
    // An entry may still be listed although its window has been destroyed, so both the pointer and
    // its state are checked before the window is raised.
    if (!w || w->isDestroyed()) {
      qelrt::beep(0);
      return 0;
    }
    w->raiseWindow();
    w->select();
    return 0;
  }
  setLastWasSearch(kTallyVirtual, 0);
  if (id < kSubsetItemBase) {
    cQelMenuItem *item = dynamicItem(myProfileMenus, id);
    if (!item || !coll)
      return 0;
    const std::string name = nameOfLabel(item->label());
    // A profile that cannot be applied leaves the columns as they are and raises an alert; the
    // list is rebuilt only on success.
    if (!coll->setAccordingToProfile(kTallyVirtual, Qel_CopyString(name.c_str())))
      Tally_StopAlert(
          this, Tally_Format("Profile '%s' contains no valid fields; leaving list unchanged.", name).c_str());
    else
      refreshAfterFieldListChange(kTallyVirtual);
    return 1;
  }
  // The record is remembered by its original row and not by its row in the list, because the rows
  // are numbered anew when the subset changes below.
  const std::int32_t orig = currentlySelectedOrigRow(kTallyVirtual);
  cQelMenuItem *item = dynamicItem(mySubsetMenus, id);
  if (!item || !coll)
    return 0;
  stopSlideshow(kTallyVirtual, 1);
  const std::string name = nameOfLabel(item->label());
  // Picking the subset already in effect counts as done and leaves the rows alone, though the
  // slideshow has been stopped by then.
  if (sameIgnoringCase(name, myCurrentSubset ? myCurrentSubset : ""))
    return 1;
  // The lookup comes before any member changes, so an unknown subset name leaves the current
  // subset and its conditions in force.
  cQelArray *stored = coll->subset(kTallyVirtual, Qel_CopyString(name.c_str()));
  if (!stored)
    return 1;
  myCurrentSubset = Qel_CopyString(name.c_str());
  mySubsetData = Qel_Array(gTally_CollectionSubsetDataID, stored->nElements());
  // Each stored condition is copied into a new object of the window's own, with its match string
  // duplicated and its field name resolved to the field of this collection. Changes made to
  // mySubsetData therefore do not reach the stored definition.
  for (std::int32_t i = 0; i < stored->nElements(); ++i) {
    auto *from = static_cast<CollectionStaticSubsetData *>(stored->getPointer(i));
    auto *c = Qel_CreateInstance<CollectionSubsetData>(gTally_CollectionSubsetDataID);
    c->myPrecededByAND = from->myPrecededByAND;
    c->myRelation = from->myRelation;
    c->myMatchString = Qel_CopyString(from->myMatchString ? from->myMatchString : "");
    c->myField = coll->getField(kTallyVirtual, from->myFieldName);
    mySubsetData->set(c, i);
  }
  clearBackupStack(kTallyVirtual);
  subsetChangedHelper(kTallyVirtual);
  if (inItemDetailMode(kTallyVirtual)) {
    std::int32_t row = currentlySelectedRow(kTallyVirtual);
    if (orig != -1) {
      // Looks for the remembered record among the new rows. If the original rows shown are now 7,
      // 3, 9 and the record was 3, shown is 1 and grid row 2 gets selected. The result is -1 when
      // the subset leaves the record out.
      const std::int32_t shown = [&] {
        for (std::int32_t i = 0; i < count(myData); ++i)
          if (static_cast<CollectionSortStruct *>(myData->getPointer(i))->myOrigDataRow == orig)
            return i;
        return -1;
      }();
      if (shown >= 0) {
        row = shown;
        selectGridRow(row + 1);
      } else if (count(myData) == 0) {
        // With no rows left there is no record to show, and -1 tells updateOneEntry so. If rows
        // remain but the record is not among them, the row the grid has selected after the change
        // is used.
        row = -1;
      }
    }
    updateOneEntry(kTallyVirtual, row, 0);
    if (myExtradoc)
      myExtradoc->clearOut(kTallyVirtual);
    da_extrainfo->erase();
    fixLabelsAndButtons(kTallyVirtual, row);
  }
  return 1;
}

// Runs after the grid has handled a click in the list: a double click opens the record or sorts by
// a column, and a single click updates the labels and may open the first image. previous is the
// grid row selected before the click, 0 for none.
void CollectionViewer::afterGridEvent(std::int32_t message, Any param2, std::int32_t param1,
                                      std::int32_t previous) {
  auto *point = static_cast<cQelPoint *>(
      param2.isNil() || Qel_AnyDynType(param2) != kQelTypePoint ? nullptr : param2.payloadPointer());
  if (!point || (message != kQelMouseDoubleClickEvent && message != kQelMouseDownEvent))
    return;
  const std::int32_t row = myGrid->getRowFromPoint(kTallyVirtual, point);
  const std::int32_t col = myGrid->getColFromPoint(kTallyVirtual, point);
  if (message == kQelMouseDoubleClickEvent) {
    if (row > 0 && col >= 0) {
      // Going to another row ends the state of a search hit; opening the same row keeps it, and
      // searchHelper is then run again for the record view below.
      if (row != previous)
        setLastWasSearch(kTallyVirtual, 0);
      switchToItemDetails();
      gDrovan_tallyhall.HighlightRangeLow = nullptr;
      gDrovan_tallyhall.HighlightRangeHigh = nullptr;
      if (myDoc)
        myDoc->updateHighlighting(kTallyVirtual);
      if (myLastWasSearch)
        searchHelper(kTallyVirtual);
    } else if (row == 0 && col > 1) {
      // Data column m (1 holds the image marker) shows list column m - 1.
      CollectionGridControlData *data = myGrid->controlData(kTallyVirtual);
      // The screen column is first mapped to its data column, since the two may differ. Data
      // column 2 gives list column 1; m >= 2 keeps out the columns before it, and the comparison
      // with count keeps getLong within the list.
      const std::int32_t m = myGrid->colMap(kTallyVirtual, col);
      if (data && m >= 2 && m - 1 < count(data->myColumns))
        doDirectSort(kTallyVirtual, data->myColumns->getLong(m - 1));
    }
    return;
  }
  if (row <= 0)
    return;
  if (row != previous)
    setLastWasSearch(kTallyVirtual, 0);
  fixLabelsAndButtons(kTallyVirtual, row - 1);
  VornCollection *coll = collection();
  // Only a plain click on the image marker opens an image: param1 carries the modifiers and its
  // two lowest bits must be clear. The row is tested against myData because grid row r reads
  // element r - 1.
  if (col != 1 || (param1 & 3) || !coll || row > count(myData))
    return;
  cQelArray *record = static_cast<CollectionSortStruct *>(myData->getPointer(row - 1))->myRecordData;
  if (!coll->hasImages(kTallyVirtual, record))
    return;
  // The beep is for an image that is named but cannot be shown. A record whose first image is null
  // or empty passes without a sound.
  const char *first = coll->firstImage(kTallyVirtual, record);
  if (first && *first && !showAnImage(kTallyVirtual, Qel_CopyString(first)))
    qelrt::beep(0);
}

void CollectionViewer::listPopUpMenu(Any param2) {
  auto *point = static_cast<cQelPoint *>(
      param2.isNil() || Qel_AnyDynType(param2) != kQelTypePoint ? nullptr : param2.payloadPointer());
  cQelMenuPopup *menu = cQelMenuPopup::create(this);
  // The popup offers editing only while the Edit button is enabled, so an empty or read-only list
  // does not get the item.
  if (pb_edititem->isEnabled()) {
    cQelMenuItem::create("Edit record", kPopupEditRecord, menu, "", 0, 1);
    cQelMenuSeparator::create(300, menu);
  }
  cQelMenuItem::create("Switch to item details", kPopupItemDetails, menu, "", 0, 1);
  // The grid's point is in pixels.
  const double x = point ? point->X() * xCoordUnit(0) : 0, y = point ? point->Y() * yCoordUnit(0) : 0;
  // The choice comes back as an id and is carried out here, not through runMenuCommand. The popup
  // is destroyed before that, and an id that matches neither item, as after a dismissed menu, does
  // nothing.
  const std::int32_t id = menu->trackPopupMenu(x, y);
  menu->destroy();
  if (id == kPopupEditRecord) {
    stopSlideshow(kTallyVirtual, 1);
    setLastWasSearch(kTallyVirtual, 0);
    pb_edititem_Click(kTallyVirtual);
  } else if (id == kPopupItemDetails) {
    mViewItemDetails_MenuCommand(0, 1);
  }
}

void CollectionViewer::CollectionViewer_Activate(std::int32_t dispatch, std::int32_t state) {
  TALLY_CALLUP_VOID("CollectionViewer_Activate", 2, state);
  // Only the first activation lays the window out. CollectionViewer_Initialize sets the flag back
  // to 0, so a window initialised again gets one more layout at its next activation.
  if (myDidUpdate)
    return;
  myDidUpdate = 1;
  CollectionViewer_Resize(kTallyVirtual);
}

// Closing the window by its frame is File / Close.
void CollectionViewer::CollectionViewer_Close(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionViewer_Close", 1);
  mFileClose_MenuCommand(0, 0);
}

// ---- Initialisation and layout ------------------------------------------------------------

void CollectionViewer::CollectionViewer_Initialize(std::int32_t dispatch) {
  // Fills the window from its collection and may run more than once for the same window. The steps
  // depend on each other: fields and rows come before the grid, the grid before the tabs, and the
  // tabs before the final labels and layout.
  TALLY_CALLUP_VOID("CollectionViewer_Initialize", 1);
  VornCollection *coll = collection();
  if (!coll)
    return;
  focusSet(nullptr);
  myInInitialization = 1;
  myFields = coll->fields(kTallyVirtual);
  myNFields = coll->nFields(kTallyVirtual);
  mySearchFieldIndex = -1;
  myLastWasSearch = 0;
  // The rows must exist before anything below is built: myCount is taken from them, and buildGrid
  // hands the same array to the grid.
  createMyData(kTallyVirtual);
  myCount = count(myData);
  readThumbnailBannerHeight();
  buildGrid(coll);
  showCounter();
  const bool none = myCount == 0;
  // The first record is the one shown at the start, so there is nothing before it. Next and Edit
  // are disabled only when there are no rows at all.
  pb_previtem->disable();
  if (none)
    pb_nextitem->disable();
  if (none)
    pb_edititem->disable();
  myFirstShown = 0;
  myLastFindMissed = 0;
  myCopyOffered = 0;
  buildTabs();
  myDoc = txDoc::create(da_new);
  myDoc->showsLabelsSet(kTallyVirtual, 1);
  myDoc->doesHangingIndentsSet(kTallyVirtual, 0);
  myDoc->doesAlignedTextSet(kTallyVirtual, 1);
  myExtradoc = txDoc::create(da_extrainfo);
  // The fonts are set after both documents are made and before the first layout, which needs the
  // line height measured there.
  applyDetailsFonts();
  myBackupStack = Qel_Array(kQelTypeString, 10);
  myBackupStackIndex = -1; // empty
  clearBackupStack(kTallyVirtual);
  // The buttons and the counter stand in the tab row's free space.
  for (cQelControl *c : {static_cast<cQelControl *>(item_label), static_cast<cQelControl *>(pb_pixOnOff),
                         static_cast<cQelControl *>(pb_edititem), static_cast<cQelControl *>(pb_previtem),
                         static_cast<cQelControl *>(pb_nextitem)})
    c->raise();
  pb_nextitem->toolTipSet("Go to next record");
  pb_previtem->toolTipSet("Go back to previous record");
  pb_edititem->toolTipSet("Edit data for this record");
  pb_pixOnOff->toolTipSet("Turn thumbnail viewer window on/off");
  myListLines = Qel_Array(kQelTypeString, myCount);
  myDidUpdate = 0;
  // A timer that is already running is kept, so a second initialisation does not start another one
  // beside it.
  if (!myTimerID) {
    const std::int32_t ms = vr::autosaveMilliseconds(Tally_PreferenceText("ZOLM_AUTOSAVE_INTERVAL").c_str());
    if (ms > 0) {
      // The interval is kept in whole minutes, 300000 ms giving 5, because CollectionViewer_Timer
      // passes it as text through autosaveMilliseconds again when it sets the next timer.
      myTimerInterval = ms / 60000;
      myTimerID = addTimer(ms, Any("autosave"));
    }
  }
  if (coll->isReadOnly(kTallyVirtual))
    pb_edititem->disable();
  using C = CollectionCommand;
  // The placeholder items are removed and their slots in myMenuItems set to null, so no pointer to
  // a destroyed item remains there. A second initialisation finds no item in these slots and skips
  // them.
  for (C dummy : {C::mSubsetSelectaSubsetDummySubset, C::mViewSetFieldSelectionfromProfileDummyProfile,
                  C::mWindowsImageWindowsImageWindowsDummy})
    if (cQelMenuItem *item = menuItem(dummy)) {
      item->destroy();
      myMenuItems[idOf(dummy) - kFirstMenuID] = nullptr;
    }
  // The submenus are filled after the placeholders have gone, so only real entries remain in them.
  fillDynamicMenus(coll);
  myInInitialization = 0;
  fixLabelsAndButtons(kTallyVirtual, 0);
  CollectionViewer_Resize(kTallyVirtual);
  // The menu states are taken once more from the finished window, so that
  // a window built again (Revert) shows its own and not the start states.
  refreshMenus();
}

namespace {

// ZOLM_RESULTS_SIZE when it holds a number, else nullopt.
std::optional<std::int32_t> resultsSize() {
  // An untagged value is a double and is cut towards zero, so 12.9 counts as 12. Long and short
  // values are read from the payload. A number stored as text is not converted and gives nullopt.
  Any v = Qel_GetUserPreference("ZOLM_RESULTS_SIZE");
  if (!v.isTagged())
    return static_cast<std::int32_t>(v.asDouble());
  if (v.typeCode() == kQelTypeLong || v.typeCode() == kQelTypeShort)
    return static_cast<std::int32_t>(v.payload());
  return std::nullopt;
}

// The label of a submenu item: every "&" doubled so that it shows.
std::string menuLabelOf(const char *name) {
  // "R&D" becomes "R&&D", since a menu takes a single "&" as the mark of a shortcut letter. A null
  // name gives an empty label. nameOfLabel must undo exactly this, because the name is later
  // looked up from the label.
  std::string label;
  for (const char *c = name ? name : ""; *c; ++c)
    label += *c == '&' ? std::string("&&") : std::string(1, *c);
  return label;
}

} // namespace

// A preference that is missing, not text, or blank after trimming falls back to "Times", so a
// caller always gets a family name.
std::string Tally_DetailsFontFamily() {
  Any v = Qel_GetUserPreference("ZOLM_DETAILS_DISPLAY_FONT");
  if (!v.isTagged() || v.typeCode() != kQelTypeString || !v.payloadPointer())
    return "Times";
  const std::string family = Tally_TrimBlanks(static_cast<const char *>(v.payloadPointer()));
  return family.empty() ? "Times" : family;
}

// Sets one font for the record, the further information and the thumbnail strip, and measures the
// line height that the layout and the keys use.
void CollectionViewer::applyDetailsFonts() {
  const std::optional<std::int32_t> stored = resultsSize();
  // Stored sizes from 10 to 14 are used and all else counts as 10. Two are added when the font is
  // set, so no preference gives a font size of 12 and a stored 14 gives 16.
  const std::int32_t size = stored && *stored >= 10 && *stored <= 14 ? *stored : 10;
  const std::string family = Tally_DetailsFontFamily();
  for (cQelUserDrawingArea *da : {da_new, da_extrainfo, da_thumbnailBanner})
    da->fontSet(family.c_str(), size + 2, da->fontStyle());
  // This must follow fontSet, because the ascent, descent and leading are those of the font now in
  // da_new. layOutRecordFrames makes the lower pane three of these lines high.
  myLineHeight = da_new->fontAscent() + da_new->fontDescent() + da_new->fontLeading();
  updateSortLabel(kTallyVirtual);
  // An empty optional compares unequal to a number, so it is read only when it holds 10 or 14.
  // Other sizes, such as 11 or 13, are recorded as 12 although the font above uses them.
  myFontSize = stored == 10 || stored == 14 ? *stored : 12;
}

void CollectionViewer::fillDynamicMenus(VornCollection *coll) {
  // Image windows still open from an earlier initialisation.
  if (!myImageWindows)
    myImageWindows = Qel_Dictionary(0);
  myImageWindowMenuItems = Qel_Dictionary(1);
  auto *images = static_cast<cQelMenu *>(menuItem(CollectionCommand::mWindowsImageWindows));
  for (cQelDictionaryElement *e : Tally_Entries(myImageWindows)) {
    // The counter goes up before it is used and is not set back here, so a window listed again
    // gets a new id rather than one given out before.
    const std::int32_t id = kImageWindowItemBase + ++myImageWindowCounter;
    cQelMenuItem *item = cQelMenuItem::create(e->name(), static_cast<std::int16_t>(id), images, "", 0, 1);
    myImageWindowMenuItems->insert(std::to_string(id).c_str(),
                                   Any(item->typeID(), static_cast<cQelObject *>(item)));
  }
  // myProfileMenus doubles as the sign that both submenus have been filled. Without this return a
  // second initialisation would add every profile and subset again.
  if (myProfileMenus)
    return;
  // The profile and subset submenus are filled once; their commands keep
  // them current.
  auto fill = [&](cQelDictionary *names, CollectionCommand menuID, std::int32_t base, cQelDictionary *&items,
                  std::int32_t &index) {
    items = Qel_Dictionary(1);
    index = 0;
    auto *menu = static_cast<cQelMenu *>(menuItem(menuID));
    // A collection without any names may give a null dictionary. The loop then does not run, but
    // items has been created all the same, so later lookups find an empty dictionary.
    cQelTreeIterator *at = names ? names->iter() : nullptr;
    for (cQelDictionaryElement *e = names ? names->first(at) : nullptr; e; e = names->next(at)) {
      const std::int32_t id = base + index++;
      cQelMenuItem *item =
          cQelMenuItem::create(menuLabelOf(e->name()).c_str(), static_cast<std::int16_t>(id), menu, "", 0, 1);
      // The pointer is cast to cQelObject before it goes into the Any, as dynamicItem reads it
      // back as that type. Storing it as a menu item could give a different address when it is
      // read through the untyped payload.
      items->insert(std::to_string(id).c_str(), Any(item->typeID(), static_cast<cQelObject *>(item)));
    }
  };
  fill(coll->fieldProfiles(kTallyVirtual), CollectionCommand::mViewSetFieldSelectionfromProfile,
       kProfileItemBase, myProfileMenus, myProfileMenuIndex);
  fill(coll->subsets(kTallyVirtual), CollectionCommand::mSubsetDefineSubset, kSubsetItemBase, mySubsetMenus,
       mySubsetMenuIndex);
}

void CollectionViewer::buildGrid(VornCollection *coll) {
  auto *data = Qel_CreateInstance<CollectionGridControlData>(gTally_CollectionGridControlDataID);
  data->myCollection = coll;
  // "ID #" stands until a field with edit index 0 is found; that field's name then replaces it and
  // also appears in the Go To item of the Search menu.
  myIDVariableName = Qel_CopyString("ID #");
  for (std::int32_t i = 0; i < myNFields; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(myFields->getPointer(i));
    if (f->editIndex(kTallyVirtual) == 0) {
      const char *name = f->name(kTallyVirtual);
      myIDVariableName = Qel_CopyString(name);
      char label[300];
      // snprintf cuts a very long field name to the size of the buffer, in which case the shortcut
      // at the end of the label is lost but nothing is overrun.
      std::snprintf(label, sizeof label, "Go To %s ...\tCtrl+G", name);
      if (cQelMenuItem *go = menuItem(CollectionCommand::mSearchGoToID))
        go->labelSet(label);
    }
  }
  data->myColumns = Tally_ListColumns(myFields, myNFields);
  // The grid's data points to the same array as myData and does not hold a copy of the rows, so
  // the row numbers of both belong together.
  data->myEntryData = myData;
  auto *grid = Qel_CreateInstance<CollectionSummaryGrid>(
      gTally_SummaryGridID, data, group_list, 0, 0, group_list->width() - 8.52, group_list->height() - 3.25);
  myGrid = grid;
  myGrid->finishInitialization(kTallyVirtual, 1);
}

void CollectionViewer::buildTabs() {
  auto *tabs = Qel_CreateInstance<tabPages>(gTH_TabPagesID, this, 0, 0, group_list->width() + 0.5,
                                            group_list->height() + 2);
  tabs->setUp(0, 0, group_list->width() + 0.5, group_list->height() + 2, nullptr, nullptr, 1);
  myTabs = tabs;
  tabs->labelFontSet(kTallyVirtual, const_cast<char *>("Helvetica"), 10, 1);
  // The order of these two calls fixes the tab indexes: 0 is the list and 1 the item details.
  // tabChanged, switchToItemDetails and CollectionViewer_Default rely on these numbers.
  tabs->appendTab(kTallyVirtual, group_list, const_cast<char *>("List"), const_cast<char *>("list"));
  tabs->appendTab(kTallyVirtual, group_item, const_cast<char *>("Item Details"), const_cast<char *>("item"));
  tabs->activeTabSet(kTallyVirtual, 0);
  myCurrentTabIndex = 0;
  gDrovan_tallyhall.LastTabPages = tabs;
  // The inactive tab's label takes the active one's colour before that
  // turns red; both backgrounds stay the pages' own.
  tabs->tabColorSet(kTallyVirtual, kDefaultInactiveForeColor,
                    tabs->tabColor(kTallyVirtual, kActiveForeColor, -1), -1);
  tabs->tabColorSet(kTallyVirtual, kActiveForeColor, cRGB::create("red", 1, 0, 0), -1);
  // The call-out is found by name, so the text must match the entry in kTabNotifyTable. If it is
  // not registered, the tabs are simply left without a call-out.
  if (cQelProcSym *notify = Qel_ProcSymLookup("CollectionNewTabNotify"))
    tabs->registerCallOut(kTallyVirtual, kCallOutTabChanged, notify);
}

// The list's counter names the subset in effect, and counts in plain
// digits.
void CollectionViewer::showCounter() { setListLabel(); }

// A window smaller than its views (a small stored size, or the user's
// drag) lays them out at the least size that holds them and shows what
// fits: a size below zero would be a run-time error and stop the start.
void CollectionViewer::readThumbnailBannerHeight() {
  // The limits are read first because the strip's height is reckoned from them: thumbnail height
  // plus 10 pixels, turned into window units by yCoordUnit.
  Tally_ReadThumbnailLimits();
  const double h = std::max(height(), kLeastHeight);
  m_thumbnailBannerHeight = (gDrovan_tallyhall.ThumbnailSizeHeight + 10) * yCoordUnit(0);
  // At least 10 units of height are left beside the strip. With h at 30 and a strip of 25, the
  // strip is cut to 20.
  if (h < m_thumbnailBannerHeight + 10)
    m_thumbnailBannerHeight = h - 10;
}

void CollectionViewer::layOutRecordFrames() {
  // The bar is placed in pixels: it measures itself in them, so its own
  // units would make it a pixel or two wide.
  constexpr double kBarWidth = 1.12;
  const double frameWidth0 = grp_da_new->width(), frameHeight = grp_da_new->height();
  const double barX = frameWidth0 - kBarWidth;
  const double perPixelX = xCoordUnit(0), perPixelY = yCoordUnit(0);
  da_new->uSizeSet(barX, 100);
  // Dividing by the units per pixel turns window units into pixels, and adding 0.5 rounds to the
  // nearest one: 40 units at 0.125 a pixel give 320.
  sb_da_new->configure(static_cast<std::int32_t>(barX / perPixelX + 0.5), 0,
                       static_cast<std::int32_t>(kBarWidth / perPixelX + 0.5),
                       static_cast<std::int32_t>(frameHeight / perPixelY + 0.5));
  // Three text lines over the bottom of the record display.
  const double paneHeight = 3 * myLineHeight;
  // The pane keeps its left edge and is set so that its bottom meets the bottom of the record
  // frame. It ends at barX, so the scroll bar stays free.
  grp_da_extrainfo->uConfigure(grp_da_extrainfo->uXPos(), grp_da_new->uYPos() + frameHeight - paneHeight,
                               barX, paneHeight);
  const double frameWidth = grp_da_extrainfo->width();
  // The text area stops short of the close button, and da_extrainfoclear fills the strip under it.
  // The button is raised because it overlaps that strip.
  da_extrainfo->uConfigure(0, 0, frameWidth - pb_extrainfoClose->width(), paneHeight);
  da_extrainfoclear->uConfigure(da_extrainfo->width(), 0, frameWidth - da_extrainfo->width(), paneHeight);
  pb_extrainfoClose->raise();
  placed(pb_extrainfoClose, frameWidth - pb_extrainfoClose->width(), 0, pb_extrainfoClose->width(),
         pb_extrainfoClose->height());
}

void CollectionViewer::CollectionViewer_Resize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("CollectionViewer_Resize", 1);
  // Size events can come while the window is being built, before buildGrid and buildTabs have run,
  // and there is nothing to lay out yet.
  if (!myTabs || !myGrid)
    return;
  VornCollection *coll = collection();
  // Position and size are written straight into the collection's own rectangle, and only after the
  // first update event. Earlier events would overwrite the stored position before
  // CollectionViewer_Default has compared it.
  if (cQelRectangle *stored = m_initialized && coll ? coll->viewerSize(kTallyVirtual) : nullptr) {
    stored->moveTo(uXPos(), uYPos());
    stored->sizeSet(width(), height());
  }
  const double w = std::max(width(), kLeastWidth), h = std::max(height(), kLeastHeight);
  const std::string extra = myExtradoc ? Tally_TrimBlanks(textOf(myExtradoc->asText(kTallyVirtual))) : "";
  // Whether the pane was visible is read before the layout, and it is shown again only in the
  // details view and only with text that is not blank.
  const bool paneShown = inItemDetailMode(kTallyVirtual) && grp_da_extrainfo->myVisible && !extra.empty();
  readThumbnailBannerHeight();
  myTabs->uSizeSet(w, h);
  group_list->uSizeSet(w - 0.5, h - 2);
  const double banner = m_thumbnailBannerOn ? m_thumbnailBannerHeight : 0;
  // The grid lays its panes and scroll bars out again for the new size.
  myGrid->resizeTo(kTallyVirtual, cQelRectangle::create(0, banner, w - 0.75, h - 3.25 - banner));
  myGrid->giveBarsTheirThickness();
  da_thumbnailBanner->uSizeSet(group_list->width(), m_thumbnailBannerHeight);
  lbl_sort->uConfigure(lbl_sort->uXPos(), group_list->height() - 1.25, w - 1, lbl_sort->height());
  group_item->uSizeSet(w - 0.5, h - 2.25);
  grp_da_new->uSizeSet(w - 0.75, h - 2.76);
  layOutRecordFrames();
  if (paneShown) {
    grp_da_extrainfo->show();
    grp_da_extrainfo->raise();
  } else {
    grp_da_extrainfo->hide();
  }
  // The four buttons are placed from the right edge, each 6 wide and 6.43 from the next, which
  // leaves gaps of 0.43. The counter gets what remains to their left.
  placed(pb_nextitem, w - 6.57, 0, 6, 1.38);
  placed(pb_previtem, w - 13, 0, 6, 1.38);
  placed(pb_edititem, w - 19.43, 0, 6, 1.38);
  placed(pb_pixOnOff, w - 25.86, 0, 6, 1.38);
  item_label->hide();
  const double labelWidth = pb_pixOnOff->uXPos() - item_label->uXPos() - 1;
  // The counter ends one unit before the first button. At w = 60 that button is at 34.14, and a
  // counter starting at 10.44 gets about 22.7. The least width is 1, so a narrow window never asks
  // for a negative size.
  item_label->uSizeSet(labelWidth < 1 ? 1 : labelWidth, item_label->height());
  item_label->show();
  // The subset's name is fitted to the counter's new room.
  if (!inItemDetailMode(kTallyVirtual))
    showCounter();
  if (inItemDetailMode(kTallyVirtual) && myDoc) {
    // The lines must be broken again for the new width before the callbacks are marked and the
    // record is drawn, as both use the result of the layout.
    myDoc->doLayout(kTallyVirtual);
    markCallbacks(kTallyVirtual);
    da_new_Update(kTallyVirtual, nullptr);
    if (myExtradoc) {
      myExtradoc->doLayout(kTallyVirtual);
      da_extrainfo_Update(kTallyVirtual, nullptr);
    }
  }
  gDrovan_tallyhall.HighlightRangeLow = nullptr;
  gDrovan_tallyhall.HighlightRangeHigh = nullptr;
}

// Brings buttons, counter, menus and record display in line with the tab that is now shown. When
// the index is the current one only the focus is moved.
void CollectionViewer::tabChanged(std::int32_t index) {
  // The window itself takes the keys after every switch of view.
  focusSet(nullptr);
  if (index == myCurrentTabIndex)
    return;
  clearBackupStack(kTallyVirtual);
  myCurrentTabIndex = index;
  // The record display follows the pointer (the hand over links) only
  // while it is shown.
  da_new->allMouseMotionSet(index == 1 ? 1 : 0);
  VornCollection *coll = collection();
  const bool readOnly = coll && coll->isReadOnly(kTallyVirtual);
  // A view switched to reckons Find Again from the search string again.
  myLastFindMissed = 0;
  cQelArray *regions = myGrid ? myGrid->selectedRegions(kTallyVirtual) : nullptr;
  // r is the grid row of the selection and stays 0 unless exactly one region of exactly one row is
  // selected. Several selected rows are thus treated like none, as there is no single record to
  // show.
  std::int32_t r = 0;
  if (count(regions) == 1) {
    auto *region = static_cast<grdRect *>(regions->getPointer(0));
    if (region->height(kTallyVirtual) == 1)
      r = region->row(kTallyVirtual);
  }
  if (index == 1) {
    stopSlideshow(kTallyVirtual, 1);
    myCopyOffered = r > 0 ? 1 : 0;
    if (r > 0) {
      updateOneEntry(kTallyVirtual, r - 1, 0);
      myGoForwards = 1;
      // With five rows and the last one selected, r is 5 and the record's row 4: Previous is
      // enabled, Next is not, and Enter is turned to go backwards.
      Tally_EnableIf(pb_previtem, r - 1 > 0);
      Tally_EnableIf(pb_nextitem, r - 1 < myCount - 1);
      if (r - 1 >= myCount - 1)
        myGoForwards = 0;
      item_label->labelSet(itemLabelText(r - 1).c_str());
      Tally_EnableIf(pb_edititem, !readOnly);
      if (myLastWasSearch)
        searchHelper(kTallyVirtual);
    } else {
      // Without a single selected row the record view is emptied, and the buttons that act on a
      // record are disabled.
      updateOneEntry(kTallyVirtual, -1, 0);
      item_label->labelSet("");
      for (cQelPushButton *b : {pb_edititem, pb_previtem, pb_nextitem})
        b->disable();
    }
    refreshMenus();
    return;
  }
  myCopyOffered = 0;
  // This puts the list's title, counter and buttons right before the row is scrolled into view; -1
  // stands for no single selection.
  fixLabelsAndButtons(kTallyVirtual, r > 0 ? r - 1 : -1);
  if (r > 0)
    revealRow(r);
  showCounter();
  stopSlideshow(kTallyVirtual, 1);
  const bool none = myCount == 0;
  Tally_EnableIf(pb_edititem, !none && !readOnly);
  if (none) {
    pb_previtem->disable();
    pb_nextitem->disable();
  }
  refreshMenus();
  da_new->cursorShapeSet(0);
}

// The tab pages' call-out: a click on a tab switches the view.
void CollectionNewTabNotify(tabPages *pages, std::int32_t index) {
  // The tab pages were created with the viewer as their parent, so the viewer is found through it.
  // Pages with another kind of parent are ignored.
  auto *viewer = pages ? dynamic_cast<CollectionViewer *>(pages->parent()) : nullptr;
  if (viewer)
    viewer->tabChanged(index);
}

// ---- Rows ---------------------------------------------------------------------------------

void CollectionViewer::updateSortLabel(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("updateSortLabel", 1);
  const std::string order = Tally_SortOrderText(collection());
  lbl_sort->labelSet(order.empty() ? "No sorting in effect." : ("Sorted by: " + order).c_str());
}

std::string CollectionViewer::itemLabelText(std::int32_t row) {
  VornCollection *coll = collection();
  // The counter is counted from 1: row 2 of 7 reads "Item 3 of 7". For an empty list, row -1 gives
  // "Item 0 of 0".
  const std::string item = "Item " + std::to_string(row + 1) + " of " + std::to_string(myCount);
  if (count(mySubsetData) <= 0)
    return item;
  // The subset's name is passed on its own, apart from the text around it, so that it is the part
  // that can be fitted to the room left. The number in brackets counts the whole collection, not
  // the subset.
  return fittedCounter(
      item + " in subset '", myCurrentSubset ? myCurrentSubset : "",
      "' (" + std::to_string(coll ? coll->nRecords(kTallyVirtual) : 0) + " in the collection)", "");
}

// The title names the collection with its record count, in the details
// the record's identifying field, and " *" while it has unsaved changes.
std::string CollectionViewer::titleText(std::int32_t row, bool details) {
  VornCollection *coll = collection();
  if (!coll)
    return wTitle() ? wTitle() : "";
  // A collection "Coins" with one record reads "Coins (1 record)", with 40 "Coins (40 records)".
  // The buffer is filled through snprintf, so a name that is too long is cut.
  const std::int32_t n = coll->nRecords(kTallyVirtual);
  const char *marker = coll->isReadOnly(kTallyVirtual) ? " [read only]" : "";
  const char *name = coll->name(kTallyVirtual);
  char text[800];
  if (details && row == -1)
    std::snprintf(text, sizeof text, "%s (0 records)%s", name, marker);
  else if (n == 1)
    std::snprintf(text, sizeof text, "%s (1 record)%s", name, marker);
  else
    std::snprintf(text, sizeof text, "%s (%d records)%s", name, static_cast<int>(n), marker);
  std::string title = text;
  if (details && row >= 0 && row < count(myData)) {
    cQelArray *record = static_cast<CollectionSortStruct *>(myData->getPointer(row))->myRecordData;
    cQelArray *fields = coll->fields(kTallyVirtual);
    for (std::int32_t i = 0; i < count(fields); ++i) {
      auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
      // The field with edit index 0 is the identifying one, and its value is element 0 of the
      // record. The loop ends at that field even when nothing is added, as for a hidden field or
      // an empty value.
      if (f->m_EditIndex != 0)
        continue;
      const char *value = record && count(record) > 0 ? record->getString(0) : "";
      if (!f->m_Hidden && value && *value)
        title += std::string("   [") + f->m_Name + " = " + value + "]";
      break;
    }
  }
  // The window remembers whether the title now carries the mark, so the state shown can later be
  // compared with that of the collection.
  myTitleMarked = coll->isDirty(kTallyVirtual) ? 1 : 0;
  if (myTitleMarked)
    title += " *";
  return title;
}

// The common last step after a change of row or data: it sets counter, title, buttons and menus
// for the given row. The row is counted from 0, and an empty list forces it to -1.
void CollectionViewer::fixLabelsAndButtons(std::int32_t dispatch, std::int32_t row) {
  TALLY_CALLUP_VOID("fixLabelsAndButtons", 2, row);
  if (myCount == 0)
    row = -1;
  const bool details = inItemDetailMode(kTallyVirtual) != 0;
  // The list's counter follows the rows too (an import or a delete
  // changes their number).
  if (details)
    item_label->labelSet(itemLabelText(row).c_str());
  else
    showCounter();
  wTitleSet(titleText(row, details).c_str());
  if (details) {
    pb_pixOnOff->hide();
  } else {
    pb_pixOnOff->show();
    if (m_thumbnailBannerOn)
      da_thumbnailBanner_Update(kTallyVirtual, nullptr);
  }
  // Next needs a row after this one and Previous one before it. In a list of five, row 4 disables
  // Next and row 0 disables Previous.
  Tally_EnableIf(pb_nextitem, myCount > 0 && row < myCount - 1);
  Tally_EnableIf(pb_previtem, myCount > 0 && row >= 1);
  VornCollection *coll = collection();
  Tally_EnableIf(pb_edititem, myCount > 0 && !(coll && coll->isReadOnly(kTallyVirtual)));
  refreshMenus();
}

// Takes a grid row, so callers with a row of myData add 1. The old selection is cleared first,
// which leaves exactly one selected row for tabChanged and the record view to find.
void CollectionViewer::selectGridRow(std::int32_t gridRow) {
  myGrid->unselectAll(kTallyVirtual);
  myGrid->selectRows(kTallyVirtual, gridRow, gridRow);
}

void CollectionViewer::showRow(std::int32_t row) {
  selectGridRow(row + 1);
  if (inItemDetailMode(kTallyVirtual))
    updateOneEntry(kTallyVirtual, row, 0);
  fixLabelsAndButtons(kTallyVirtual, row);
}

// Opens the record view from the program's side, for a double click or Enter in the list. The
// pointer tracking, the Pix button and the tab index are set here as well, in line with what
// tabChanged does for a click on the tab.
void CollectionViewer::switchToItemDetails() {
  stopSlideshow(kTallyVirtual, 1);
  if (myTabs)
    myTabs->activeTabSet(kTallyVirtual, 1);
  myCurrentTabIndex = 1;
  pb_pixOnOff->hide();
  da_new->allMouseMotionSet(1);
  const std::int32_t row = currentlySelectedRow(kTallyVirtual);
  updateOneEntry(kTallyVirtual, row, 0);
  fixLabelsAndButtons(kTallyVirtual, row);
  focusSet(nullptr);
}

void CollectionViewer::pb_nextitem_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_nextitem_Click", 1);
  stepToRow(+1);
}

void CollectionViewer::pb_previtem_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_previtem_Click", 1);
  stepToRow(-1);
}

// Next (+1) and previous (-1): the neighbouring row selected and shown,
// the buttons and the direction of Enter following it.
void CollectionViewer::stepToRow(std::int32_t step) {
  setLastWasSearch(kTallyVirtual, 0);
  const std::int32_t row = currentlySelectedRow(kTallyVirtual);
  const std::int32_t to = row + step;
  // Without a selected row, or beyond either end, the step only beeps. The selection, the buttons
  // and the direction of Enter stay as they were.
  if (row < 0 || to < 0 || to >= myCount) {
    Qel_Beep(1);
  } else {
    selectGridRow(to + 1);
    if (inItemDetailMode(kTallyVirtual)) {
      updateOneEntry(kTallyVirtual, to, 0);
      clearExtraInformation();
      item_label->labelSet(itemLabelText(to).c_str());
    } else {
      revealRow(to + 1);
      if (m_thumbnailBannerOn)
        da_thumbnailBanner_Update(kTallyVirtual, nullptr);
    }
    const bool atEnd = step > 0 ? to == myCount - 1 : to == 0;
    // After a step there is a row on the side just left, so that button is enabled. The button of
    // the direction taken is disabled only on arrival at the end.
    Tally_EnableIf(step > 0 ? pb_previtem : pb_nextitem, true);
    if (atEnd)
      Tally_EnableIf(step > 0 ? pb_nextitem : pb_previtem, false);
    // Enter keeps going the same way until the end is reached and then turns round: a step forward
    // to the last row gives 0, a step back to the first row gives 1.
    myGoForwards = (step > 0) != atEnd ? 1 : 0;
  }
  focusSet(nullptr);
  clearBackupStack(kTallyVirtual);
}

void CollectionViewer::pb_pixOnOff_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_pixOnOff_Click", 1);
  m_thumbnailBannerOn = m_thumbnailBannerOn ? 0 : 1;
  // The flag is switched before the layout, since CollectionViewer_Resize reads it to decide how
  // much height the grid gives up.
  CollectionViewer_Resize(kTallyVirtual);
  pb_pixOnOff->labelSet(m_thumbnailBannerOn ? "Hide Pix" : "Show Pix");
  if (m_thumbnailBannerOn) {
    da_thumbnailBanner->show();
    const std::int32_t r = currentlySelectedRow(kTallyVirtual) + 1;
    // The strip takes height from the grid and may push the selected row out of sight. Half a page
    // is added to bring it back towards the middle: with rows 1 to 11 shown and row 14 selected,
    // half is 5 and row 19 is asked for, or the last row if there are fewer.
    if (myGrid && r > myGrid->lastRowFullyDisplayed(kTallyVirtual)) {
      const std::int32_t half =
          (myGrid->lastRowFullyDisplayed(kTallyVirtual) - myGrid->firstRowDisplayed(kTallyVirtual)) / 2;
      myGrid->scrollToRow(kTallyVirtual, std::min(r + half, myCount));
    }
    da_thumbnailBanner->allMouseMotionSet(1);
  } else {
    da_thumbnailBanner->hide();
    da_thumbnailBanner->allMouseMotionSet(0);
  }
  if (myGoForwards && pb_nextitem->isEnabled())
    defaultButtonSet(pb_nextitem);
  else if (pb_previtem->isEnabled())
    defaultButtonSet(pb_previtem);
  focusSet(nullptr);
}

// The hidden text only catches the keys: it never keeps the focus.
void CollectionViewer::myHiddenText_Focus(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("myHiddenText_Focus", 2, flag);
  if (flag)
    focusSet(nullptr);
}

// ---- Keys and timers ----------------------------------------------------------------------

void CollectionViewer::CollectionViewer_KeyDown(std::int32_t dispatch, std::int32_t key,
                                                std::int32_t modifiers) {
  TALLY_CALLUP_VOID("CollectionViewer_KeyDown", 3, key, modifiers);
  if (!myGrid)
    return;
  // The same keys mean different things in the two views, so each has its own handler. Before the
  // grid exists no key does anything.
  if (inItemDetailMode(kTallyVirtual))
    detailKeyDown(key, modifiers);
  else
    listKeyDown(key, modifiers);
}

void CollectionViewer::detailKeyDown(std::int32_t key, std::int32_t modifiers) {
  setLastWasSearch(kTallyVirtual, 0);
  // Home and End are turned into Ctrl+Left and Ctrl+Right, so the first and last record are
  // reached by the code below. This has to come before ctrl is read from the modifiers.
  if (key == vr::kKeyHome || key == vr::kKeyEnd) {
    key = key == vr::kKeyHome ? vr::kKeyLeft : vr::kKeyRight;
    modifiers |= vr::kModCtrl;
  }
  const bool ctrl = (modifiers & vr::kModCtrl) != 0;
  // Scrolling keys are tried first. The scroll handler is called by hand after the bar is set, the
  // same one that route calls for an event of the bar.
  if (auto target = vr::detailScrollTarget(key, sb_da_new->scrollMax(), sb_da_new->value(),
                                           grp_da_new->height(), myDoc ? myLineHeight : 1)) {
    sb_da_new->valueSet(*target);
    sb_da_new_Scroll(kTallyVirtual, *target);
    return;
  }
  if (key == vr::kKeyLeft && pb_previtem->isEnabled()) {
    stopSlideshow(kTallyVirtual, 1);
    // Ctrl+Left selects grid row 2, so that the ordinary step back lands on the first record.
    // Ctrl+Right likewise selects the last but one: with five rows that is grid row 4, and the
    // step forward reaches 5.
    if (ctrl)
      selectGridRow(2);
    pb_previtem_Click(kTallyVirtual);
  } else if (key == vr::kKeyRight && pb_nextitem->isEnabled()) {
    stopSlideshow(kTallyVirtual, 1);
    if (ctrl)
      selectGridRow(count(myData) - 1);
    pb_nextitem_Click(kTallyVirtual);
  } else if (key == vr::kKeyEnter) {
    stopSlideshow(kTallyVirtual, 1);
    // Enter steps in the direction kept in myGoForwards, which stepToRow turns round at either
    // end, and does nothing when that button is disabled.
    if (myGoForwards && pb_nextitem->isEnabled())
      pb_nextitem_Click(kTallyVirtual);
    else if (!myGoForwards && pb_previtem->isEnabled())
      pb_previtem_Click(kTallyVirtual);
  }
}

void CollectionViewer::scrollListColumns(bool right, bool toTheEnd) {
  // One column a step, for as long as there is one beyond that side.
  do {
    // Stops at the last column on the right and at column 1 on the left.
    if (right ? myGrid->lastColFullyDisplayed(kTallyVirtual) >= myGrid->colLimit(kTallyVirtual)
              : myGrid->firstColDisplayed(kTallyVirtual) <= 1)
      return;
    const std::int32_t before = myGrid->firstColDisplayed(kTallyVirtual);
    myGrid->scrollLeftOrRight(kTallyVirtual, right ? 1 : -1);
    // A step that did not move the first column ends the loop. Without this test a grid that
    // cannot scroll further would keep a Ctrl step running for ever.
    if (myGrid->firstColDisplayed(kTallyVirtual) == before)
      return;
  } while (toTheEnd);
}

void CollectionViewer::listKeyDown(std::int32_t key, std::int32_t modifiers) {
  const bool ctrl = (modifiers & vr::kModCtrl) != 0;
  if (key == vr::kKeyLeft || key == vr::kKeyRight) {
    scrollListColumns(key == vr::kKeyRight, ctrl);
    return;
  }
  // Delete is handled before the selected row is looked up, so it depends only on whether the menu
  // item is enabled.
  cQelMenuItem *del = menuItem(CollectionCommand::mEditDeleteSelectedRecord);
  if (key == vr::kKeyDelete && del && del->isEnabled()) {
    mEditDeleteSelectedRecord_MenuCommand(0, 1);
    return;
  }
  const std::int32_t row = currentlySelectedRow(kTallyVirtual);
  if (row < 0)
    return;
  const std::int32_t r = row + 1;
  if (key == vr::kKeyEnter) {
    switchToItemDetails();
    return;
  }
  // Ctrl with Home or End also brings the first column back, besides the move to another row
  // reckoned below.
  if (ctrl && (key == vr::kKeyHome || key == vr::kKeyEnd))
    scrollListColumns(false, true);
  // The target is a grid row counted from 1, hence the 1 taken away for fixLabelsAndButtons. The
  // number of rows in view is passed for keys that move by a page, and a key without a target
  // leaves the selection alone.
  auto target = vr::listKeyTarget(key, ctrl, r, myCount, myGrid->maxNumViewableRows(kTallyVirtual));
  if (!target)
    return;
  setLastWasSearch(kTallyVirtual, 0);
  selectAndReveal(*target);
  fixLabelsAndButtons(kTallyVirtual, *target - 1);
}

// Serves both timers, which are told apart by the text given to addTimer. Each is set again after
// it has expired, with its new id stored in the member.
void CollectionViewer::CollectionViewer_Timer(std::int32_t dispatch, Any value) {
  TALLY_CALLUP_VOID("CollectionViewer_Timer", 2, value);
  if (isStringValue(value, "autosave")) {
    VornCollection *coll = collection();
    if (coll && coll->isDirty(kTallyVirtual)) {
      // While a record is being edited the save is put off and only noted in myAutosavePending, so
      // the collection is not written in the middle of an edit. A collection without changes is
      // not saved at all.
      if (myInEditDialog)
        myAutosavePending = 1;
      else
        saveCollection(kTallyVirtual, 0);
    }
    if (myTimerInterval > 0)
      myTimerID =
          addTimer(vr::autosaveMilliseconds(std::to_string(myTimerInterval).c_str()), Any("autosave"));
    else
      myTimerID = 0;
    return;
  }
  if (!isStringValue(value, "slideshow"))
    return;
  // The next row, back to the first after the last; one row stays shown.
  const std::int32_t next = vr::slideshowNextRow(currentlySelectedRow(kTallyVirtual), myCount);
  if (next >= 0)
    showRow(next);
  // The next timer is set only after the row has been shown, so the time that takes is added to
  // the interval. Its id must be stored, as stopSlideshow finds the timer through it; an interval
  // of 0 ends the show.
  mySlideshowTimerID =
      mySlideshowTimerInterval > 0 ? addTimer(mySlideshowTimerInterval * 1000, Any("slideshow")) : 0;
}

void CollectionViewer::stopSlideshow(std::int32_t dispatch, std::int32_t turnOffMultidelete) {
  TALLY_CALLUP_VOID("stopSlideshow", 2, turnOffMultidelete);
  // The id is cleared together with the timer, so a second call does not delete it again.
  if (mySlideshowTimerID) {
    deleteTimer(mySlideshowTimerID);
    mySlideshowTimerID = 0;
  }
  // Turning off the deletion of several records does not depend on a running slideshow. Callers
  // that pass 1 get it in any case, along with fresh menu states.
  if (turnOffMultidelete) {
    mEditEnableMultiRecordDelete_MenuCommand(0, 0);
    refreshMenus();
  }
}

// ---- Registration -------------------------------------------------------------------------

namespace {

// The parameters must follow the order of the constructor's parm lines in kViewerTable. A null
// title becomes an empty one before the window is made.
CollectionViewer *Viewer_init(cQelObject *, char *title, double x, double y, double width, double height,
                              std::int32_t visible, std::int32_t style, std::int32_t units) {
  return Qel_NewForLanguage<CollectionViewer>(title ? title : "", x, y, width, height, visible, style, units);
}

// The language passes the flag first and the object second, unlike a plain method call, so this
// wrapper puts the arguments in order instead of using a thunk.
void Viewer_handleMessage(std::int32_t flag, CollectionViewer *self, cQelObject *source, std::int32_t message,
                          std::int32_t param1, Any param2) {
  dvreg::receiver(self, "handleMessage")->handleMessage(flag, source, message, param1, param2);
}

using namespace dvreg;
using CV = CollectionViewer;
// These types stand before the tables that use them, because objects of one source file are
// initialised in the order they are written.
const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};
const Type kPoint{static_cast<std::uint16_t>(kQelTypePoint)};
// Control classes of the language: cwPushButton, cwScrollBar, cwTextEdit,
// cwStaticText, cwDrawingArea, cwGroupBox.
const Type kPushButton{119}, kScrollBar{122}, kTextEdit{123}, kStaticText{131}, kDrawingArea{132},
    kGroupBox{134};
const Type kRect{static_cast<std::uint16_t>(kQelTypeRectangle)};

// Each parm line belongs to the constructor or method above it, so their order and number must
// follow the C++ signature. A changed parameter or a renamed field has to be changed here too; end
// closes the table.
const cQelTypeReg kViewerTable[] = {
    beginClass("CollectionViewer"),
    constructor("CollectionViewer", entry(&Viewer_init), "Create the window of a collection."),
    parm(kString, "title", {kQelTypeString, "Current Collection"}),
    parm(kDouble, "x", {kQelTypeDouble, "0.69"}),
    parm(kDouble, "y", {kQelTypeDouble, "4.75"}),
    parm(kDouble, "width", {kQelTypeDouble, "43.69"}),
    parm(kDouble, "height", {kQelTypeDouble, "30.25"}),
    parm(kLong, "visible", kFalse),
    parm("cwWindowStyle", "windowstyles", {kQelTypeLong, "15"}),
    parm("cwWindowCoords", "coordinates", {kQelTypeLong, "4"}),
    field(kGroupBox, "group_list", offsetOf(&CV::group_list)),
    field(kStaticText, "lbl_sort", offsetOf(&CV::lbl_sort)),
    field(kDrawingArea, "da_thumbnailBanner", offsetOf(&CV::da_thumbnailBanner)),
    field(kGroupBox, "group_item", offsetOf(&CV::group_item)),
    field(kGroupBox, "grp_da_new", offsetOf(&CV::grp_da_new)),
    field(kDrawingArea, "da_new", offsetOf(&CV::da_new)),
    field(kScrollBar, "sb_da_new", offsetOf(&CV::sb_da_new)),
    field(kGroupBox, "grp_da_extrainfo", offsetOf(&CV::grp_da_extrainfo)),
    field(kDrawingArea, "da_extrainfo", offsetOf(&CV::da_extrainfo)),
    field(kPushButton, "pb_extrainfoClose", offsetOf(&CV::pb_extrainfoClose)),
    field(kDrawingArea, "da_extrainfoclear", offsetOf(&CV::da_extrainfoclear)),
    field(kStaticText, "item_label", offsetOf(&CV::item_label)),
    field(kPushButton, "pb_nextitem", offsetOf(&CV::pb_nextitem)),
    field(kPushButton, "pb_previtem", offsetOf(&CV::pb_previtem)),
    field(kTextEdit, "myHiddenText", offsetOf(&CV::myHiddenText)),
    field(kPushButton, "pb_edititem", offsetOf(&CV::pb_edititem)),
    field(kPushButton, "pb_pixOnOff", offsetOf(&CV::pb_pixOnOff)),
    field(kLong, "m_initialized", offsetOf(&CV::m_initialized)),
    field(kLong, "m_thumbnailBannerOn", offsetOf(&CV::m_thumbnailBannerOn)),
    field(kDouble, "m_thumbnailBannerHeight", offsetOf(&CV::m_thumbnailBannerHeight)),
    field(arrayOf(kRect), "m_pixRectangles", offsetOf(&CV::m_pixRectangles)),
    field(arrayOf(kString), "m_pixFiles", offsetOf(&CV::m_pixFiles)),
    virtualMethod(kVoid, "handleMessage", entry(&Viewer_handleMessage), "Window event handler."),
    parm(kWindow, "source"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "notifyDirtyStateChanged", thunk<&CV::notifyDirtyStateChanged>(),
                  "Follow the collection's dirty state in the title and the Save and Revert items."),
    virtualMethod(kLong, "showAnImage", thunk<&CV::showAnImage>(),
                  "Show an image in its window, the browser or the player."),
    parm(kString, "text"),
    virtualMethod(kVoid, "cleanUpImageWindows", thunk<&CV::cleanUpImageWindows>(),
                  "Close every image window."),
    virtualMethod(kVoid, "cleanUpDestroyedImageWindow", thunk<&CV::cleanUpDestroyedImageWindow>(),
                  "Forget the image window of a file."),
    parm(kString, "filename"),
    virtualMethod(kVoid, "CollectionViewer_Initialize", thunk<&CV::CollectionViewer_Initialize>(),
                  "Fill the window from its collection."),
    virtualMethod(kVoid, "CollectionViewer_Resize", thunk<&CV::CollectionViewer_Resize>(),
                  "Lay the window out for its size."),
    virtualMethod(kVoid, "CollectionViewer_Close", thunk<&CV::CollectionViewer_Close>(),
                  "Close as File Close."),
    virtualMethod(kVoid, "CollectionViewer_Activate", thunk<&CV::CollectionViewer_Activate>(),
                  "Lay the window out on its first activation."),
    parm(kLong, "state"),
    virtualMethod(kVoid, "CollectionViewer_KeyDown", thunk<&CV::CollectionViewer_KeyDown>(),
                  "A key went down."),
    parm(kLong, "key"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "CollectionViewer_Timer", thunk<&CV::CollectionViewer_Timer>(), "A timer expired."),
    parm(kAny, "value"),
    virtualMethod(kVoid, "mFileExporttoExcel_MenuCommand", thunk<&CV::mFileExporttoExcel_MenuCommand>(),
                  "Export the list to a workbook."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileExporttoFile_MenuCommand", thunk<&CV::mFileExporttoFile_MenuCommand>(),
                  "Export the list to a tab-delimited file."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileSaveaswithimagesforAndroid_MenuCommand",
                  thunk<&CV::mFileSaveaswithimagesforAndroid_MenuCommand>(),
                  "Export for the companion viewer."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileImportRecordsfromExcel_MenuCommand",
                  thunk<&CV::mFileImportRecordsfromExcel_MenuCommand>(), "Import records from a workbook."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileImportRecordsfromFile_MenuCommand",
                  thunk<&CV::mFileImportRecordsfromFile_MenuCommand>(), "Import records from a text file."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileBackup_MenuCommand", thunk<&CV::mFileBackup_MenuCommand>(),
                  "Back the collection up."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mFileExportCollectionTemplate_MenuCommand",
                  thunk<&CV::mFileExportCollectionTemplate_MenuCommand>(),
                  "Export the collection's template."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "da_thumbnailBanner_Update", thunk<&CV::da_thumbnailBanner_Update>(),
                  "Draw the thumbnail strip."),
    parm(kRect, "rect"),
    virtualMethod(kVoid, "da_thumbnailBanner_MouseDown", thunk<&CV::da_thumbnailBanner_MouseDown>(),
                  "Open the thumbnail clicked."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_thumbnailBanner_MouseMotion", thunk<&CV::da_thumbnailBanner_MouseMotion>(),
                  "The hand over a thumbnail."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_new_Update", thunk<&CV::da_new_Update>(), "Draw the record."),
    parm(kRect, "rect"),
    virtualMethod(kVoid, "da_new_MouseDown", thunk<&CV::da_new_MouseDown>(), "Select text or follow a link."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_new_MouseUp", thunk<&CV::da_new_MouseUp>(), "End a text selection."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_new_MouseMotion", thunk<&CV::da_new_MouseMotion>(), "Extend a text selection."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "da_new_MouseDoubleClick", thunk<&CV::da_new_MouseDoubleClick>(),
                  "Raise the window of an image."),
    parm(kPoint, "point"),
    parm(kLong, "modifiers"),
    virtualMethod(kVoid, "sb_da_new_Scroll", thunk<&CV::sb_da_new_Scroll>(), "Scroll the record."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "sb_da_new_ScrollDrag", thunk<&CV::sb_da_new_ScrollDrag>(), "Scroll the record."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "da_extrainfo_Update", thunk<&CV::da_extrainfo_Update>(),
                  "Draw the further information."),
    parm(kRect, "rect"),
    virtualMethod(kVoid, "pb_extrainfoClose_Click", thunk<&CV::pb_extrainfoClose_Click>(),
                  "Hide the further information."),
    virtualMethod(kVoid, "pb_nextitem_Click", thunk<&CV::pb_nextitem_Click>(), "Show the next record."),
    virtualMethod(kVoid, "pb_previtem_Click", thunk<&CV::pb_previtem_Click>(), "Show the previous record."),
    virtualMethod(kVoid, "myHiddenText_Focus", thunk<&CV::myHiddenText_Focus>(),
                  "Give the focus away from the hidden text."),
    parm(kLong, "flag"),
    virtualMethod(kVoid, "pb_pixOnOff_Click", thunk<&CV::pb_pixOnOff_Click>(),
                  "Show or hide the thumbnail strip."),
    virtualMethod(kVoid, "forceSwitchToList", thunk<&CV::forceSwitchToList>(), "Show the list view."),
    virtualMethod(kLong, "CollectionViewer_Default", thunk<&CV::CollectionViewer_Default>(),
                  "Events no handler took; non-zero when taken."),
    parm(kQelIDWindow, "w"),
    parm(kLong, "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    endClass("CollectionViewer.h"),
    end(),
};

// The function is registered under the very name that buildTabs looks up, with the parameters in
// the order of its C++ signature.
const cQelTypeReg kTabNotifyTable[] = {
    function(kVoid, "CollectionNewTabNotify", entry(&CollectionNewTabNotify),
             "Switch the collection window's view when its tab changes."),
    parm("tabPages", "pages"),
    parm(kLong, "index"),
    end(),
};

// The type id is obtained first, since phase2 describes the class by it.
void phase1() { gTally_CollectionViewerID = Qel_FindOrAddObjectType("CollectionViewer", 1); }

void phase2() {
  // The master class's id is used as the parent here, so it must have been set by the time this
  // phase runs. The size given is that of the whole C++ object.
  Qel_MakeID("CollectionViewer", gTally_CollectionViewerID, gTally_CollectionMasterID,
             sizeof(CollectionViewer), "The window of an open collection", 0, "");
}

void phase3() {
  Qel_TypeReg(kViewerTable);
  Qel_TypeReg(kTabNotifyTable);
}

// The value is not the point: initialising this constant hands over the three phases while the
// program's static data is set up, with no explicit call needed.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
