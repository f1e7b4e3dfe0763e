// tabPages: the tab row's geometry, drawing, mouse handling and the pages'
// placement; cRGB and tabAttributes.
#include "list/KTTabPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/errors.h"
#include "drovan/ports.h"
#include "drovan/registration.h"

// Draws a row of tabs inside a drawing area and shows the group box that belongs to the active
// one. myTabs and myPages are parallel arrays: one index names a tab and its page, so insertions
// and deletions must move both. setUp has to run first, because it creates these arrays. Tab
// rectangles are not stored but worked out from the current settings whenever a tab is drawn,
// erased or hit. Mouse clicks and direct calls both end in activeTabSet, which swaps the pages and
// redraws the tabs concerned. The tables at the end describe the classes to the host language,
// registered in three phases.
std::int16_t gTH_RGBID = 0;
std::int16_t gTH_TabAttributesID = 0;
std::int16_t gTH_TabPagesID = 0;

namespace {

constexpr const char *kSource = "KTTabPages";

// Takes the line as an argument so that a helper can report its caller's position instead of its
// own, as checkTab and parentBackground do.
void check(bool ok, int line) {
  if (!ok)
    Qel_UserAssert(kSource, static_cast<std::int16_t>(line));
}

// Lets a null string pass for an empty one, so that strcmp, strlen and Qel_CopyString are given a
// real string and a null label compares equal to an empty one.
const char *orEmpty(const char *s) { return s ? s : ""; }

} // namespace

// ---- cRGB ---------------------------------------------------------------------------------

cRGB::cRGB(const char *name, double red, double green, double blue)
    : myColorName(Qel_CopyString(orEmpty(name))), myRedLevel(red), myGreenLevel(green), myBlueLevel(blue) {}

// Needs gTH_RGBID, which phase1 assigns; the instance is made under that type ID.
cRGB *cRGB::create(const char *name, double red, double green, double blue) {
  auto *c = Qel_CreateInstance<cRGB>(gTH_RGBID, name, red, green, blue);
  return c;
}

cRGB *cRGB::copy(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cRGB, "copy", 1);
  return create(myColorName, myRedLevel, myGreenLevel, myBlueLevel);
}

// Two null colours are the same and a null differs from a real colour. Names are compared as well
// as levels: "black" with levels 0, 0, 0 is not the same as an unnamed colour with levels 0, 0, 0,
// although both may look alike on screen.
bool cRGB::same(cRGB *a, cRGB *b) {
  if (!a || !b)
    return a == b;
  return std::strcmp(orEmpty(a->myColorName), orEmpty(b->myColorName)) == 0 &&
         a->myRedLevel == b->myRedLevel && a->myGreenLevel == b->myGreenLevel &&
         a->myBlueLevel == b->myBlueLevel;
}

// ---- tabAttributes ------------------------------------------------------------------------

tabAttributes::tabAttributes(const char *label, cRGB *foreColor, cRGB *backColor, std::int32_t status,
                             double pageMaxWidth, double pageMaxHeight, const char *tabTag)
    : myLabel(Qel_CopyString(orEmpty(label))), myForeColor(foreColor), myBackColor(backColor),
      myState(status), myTabTag(Qel_CopyString(orEmpty(tabTag))), myMaxPageWidth(pageMaxWidth),
      myMaxPageHeight(pageMaxHeight) {}

tabAttributes *tabAttributes::create(const char *label, cRGB *foreColor, cRGB *backColor, std::int32_t status,
                                     double pageMaxWidth, double pageMaxHeight, const char *tabTag) {
  auto *t = Qel_CreateInstance<tabAttributes>(gTH_TabAttributesID, label, foreColor, backColor, status,
                                              pageMaxWidth, pageMaxHeight, tabTag);
  return t;
}

// ---- tabPages: construction ---------------------------------------------------------------

tabPages::tabPages(cQelWindow *parent, double x, double y, double width, double height)
    : cQelUserDrawingArea(parent, x, y, width, height, 0, -1) {}

// Completes the constructor's work. The order matters: the arrays must exist before insertAt, and
// setTabDefaults must have set myActiveTab to -1 before the first tab is activated. There are as
// many tabs as the longer of the two lists has elements, so 2 pages and 3 labels give 3 tabs, the
// last one without a page; a tab beyond the labels gets an empty label.
void tabPages::setUp(double x, double y, double width, double height, cQelArray *pages, cQelArray *labels,
                     std::int32_t visible) {
  myPages = Qel_Array(kQelIDGroupBox, 0);
  myTabs = Qel_Array(gTH_TabAttributesID, 0);
  configureDrawingArea();
  alignDrawingArea(x, y, width, height);
  setTabDefaults();
  const std::int32_t nPages = pages ? pages->nElements() : 0;
  const std::int32_t nLabels = labels ? labels->nElements() : 0;
  for (std::int32_t i = 0; i < std::max(nPages, nLabels); ++i) {
    auto *p = i < nPages ? static_cast<cQelGroupBox *>(pages->getPointer(i)) : nullptr;
    const char *label = i < nLabels ? labels->getString(i) : "";
    // The page's present size goes into the attributes here, before setPage places it and perhaps
    // makes it smaller. The page slot starts as null and is filled by the setPage call below.
    insertAt(i, nullptr,
             tabAttributes::create(label, nullptr, nullptr, kTabEnabled, p ? p->width() : 0,
                                   p ? p->height() : 0, ""));
    setPage(kTallyVirtual, p, i);
    // Only the active tab's page is to be seen.
    if (p && i > 0 && p != page(0))
      hidePage(p);
  }
  // With labels alone no tab becomes active. Otherwise the change from -1 to 0 makes activeTabSet
  // show the first page, which the loop left alone.
  if (nPages > 0)
    activeTabSet(kTallyVirtual, 0);
  if (visible)
    show();
}

// Gives the area the parent's background and no border, so that what lies between and beside the
// tabs blends with the window around it. The colour is read at this moment; a later change of the
// parent's colour is not followed here.
void tabPages::configureDrawingArea() {
  borderWidthSet(0);
  double r = 0, g = 0, b = 0;
  parentBackground(&r, &g, &b, __LINE__);
  backgroundColorRGBSet(r, g, b);
}

// The background of the parent: a screen window, a group box or a drawing
// area.
void tabPages::parentBackground(double *red, double *green, double *blue, int line) {
  cQelWindow *p = parent();
  cQelArray *levels = nullptr;
  if (auto *screen = dynamic_cast<cQelScreenWindow *>(p))
    levels = screen->backgroundColorRGB();
  else if (auto *area = dynamic_cast<cQelDrawingArea *>(p))
    levels = area->backgroundColorRGB();
  else if (auto *group = dynamic_cast<cQelGroupBox *>(p)) {
    // A group box hands back its three levels through pointers and not in an array, so this branch
    // fills the results itself and must leave before the array is looked at.
    group->backgroundColorRGB(red, green, blue);
    return;
  }
  // A parent of any other kind, or none, leaves levels null and fails here, reported under the
  // caller's line.
  check(levels && levels->nElements() >= 3, line);
  *red = levels->getDouble(0);
  *green = levels->getDouble(1);
  *blue = levels->getDouble(2);
}

// Cuts the size down to whole pixels while x and y stay as given. With 1.5 user units to the
// pixel, a width of 100 is 66.67 pixels, is cut to 66 and becomes 99 units. fixedTabSize relies on
// this when it shares out whole pixels.
void tabPages::alignDrawingArea(double x, double y, double width, double height) {
  const double u = pixels2UserCoords(1);
  uConfigure(x, y, userCoordsTrunc2Pixels(width) * u, userCoordsTrunc2Pixels(height) * u);
}

// Resets the look and the selection but leaves the tabs, the pages and the relative position
// alone.
void tabPages::setTabDefaults() {
  // The array is indexed by colour type, for the types that all tabs share. A null element is a
  // legal setting meaning that no colour was chosen: setBackColor then goes on to its next choice
  // and setForeColor takes black.
  myColors = Qel_Array(gTH_RGBID, 5);
  const char *names[5] = {"black", nullptr, "yellow", "blue", nullptr};
  // The zero levels do not count here, since setColorFromRGB goes by the name whenever there is
  // one.
  for (int i = 0; i < 5; ++i)
    myColors->set(names[i] ? cRGB::create(names[i], 0, 0, 0) : nullptr, i);
  myShape = kTabRounded;
  myCornerSize = 8;
  myOrient = kOrientTop;
  myInterTabSeparation = 2;
  myTabRowHeight = 25;
  myFixedSize = 0;
  myLabelAlignment = kAlignCenter;
  myActiveTab = -1;
  myMouseDownTab = -1;
  myChangedTabCallOut = nullptr;
  fontSet("Helvetica", 10, 1);
}

// ---- Small helpers ------------------------------------------------------------------------

tabAttributes *tabPages::tab(std::int32_t index) {
  // Does no range check of its own: the index must come from a loop over myTabs or have passed
  // checkTab.
  return static_cast<tabAttributes *>(myTabs->getPointer(index));
}

// Unlike tab(), this accepts an index out of range and answers null, the same answer as for a tab
// that has no page. Callers can therefore pass a myActiveTab of -1.
cQelGroupBox *tabPages::page(std::int32_t index) {
  if (index < 0 || index >= myPages->nElements())
    return nullptr;
  return static_cast<cQelGroupBox *>(myPages->getPointer(index));
}

cRGB *tabPages::colorAt(std::int32_t element) { return static_cast<cRGB *>(myColors->getPointer(element)); }

void tabPages::checkTab(std::int32_t index, int line) {
  check(index >= 0 && index < myTabs->nElements(), line);
}

// Opens a gap at index in both arrays at once. An index equal to the number of tabs appends. The
// caller must adjust myActiveTab, which is not touched here.
void tabPages::insertAt(std::int32_t index, cQelGroupBox *p, tabAttributes *attributes) {
  const std::int32_t n = myTabs->nElements();
  check(myPages->nElements() == n && index >= 0 && index <= n, __LINE__);
  myTabs->adjustSize(1, 0, 0);
  myPages->adjustSize(1, 0, 0);
  // Works from the end so that no element is overwritten before it has been moved: with 3 tabs and
  // index 1, element 2 goes to 3, then 1 goes to 2, and slot 1 is free.
  for (std::int32_t i = n; i > index; --i) {
    myTabs->set(myTabs->getPointer(i - 1), i);
    myPages->set(myPages->getPointer(i - 1), i);
  }
  myTabs->set(attributes, index);
  myPages->set(p, index);
}

// The counterpart of insertAt: elements after index move down one place and the last slot is
// dropped. With 4 tabs and index 1, element 2 goes to 1 and 3 goes to 2. The caller checks the
// index and must fetch the page beforehand if it still needs it.
void tabPages::removeAt(std::int32_t index) {
  const std::int32_t n = myTabs->nElements();
  for (std::int32_t i = index; i + 1 < n; ++i) {
    myTabs->set(myTabs->getPointer(i + 1), i);
    myPages->set(myPages->getPointer(i + 1), i);
  }
  myTabs->adjustSize(-1, 0, 0);
  myPages->adjustSize(-1, 0, 0);
}

// Pages can be destroyed while their pointers are still held here, so a destroyed page is passed
// over in the same way as a null one.
void tabPages::hidePage(cQelGroupBox *p) {
  if (!p || p->isDestroyed())
    return;
  p->hide();
  p->disable();
}

// The page is raised because it occupies the same part of the window as this drawing area and the
// other pages, and would otherwise stay behind them.
void tabPages::showPage(cQelGroupBox *p) {
  if (!p || p->isDestroyed())
    return;
  p->enable();
  p->show();
  p->raise();
}

// A setting that changes the tabs' look redraws the whole row, once and
// only when the value changes.
void tabPages::setRedrawingAll(std::int32_t &slot, std::int32_t value) {
  if (value == slot)
    return;
  slot = value;
  redrawAllTabs();
}

// Clears the tab strip alone, not the page area, and so suits settings that leave pageDisplayRect
// as it was. Row height and orientation move the pages too and go through pageConfigure and draw
// instead.
void tabPages::redrawAllTabs() {
  eraseAllTabs();
  drawTabs(0, myTabs->nElements());
}

// ---- Tabs and pages -----------------------------------------------------------------------

void tabPages::appendTab(std::int32_t dispatch, cQelGroupBox *p, char *label, char *tabTag) {
  // The new tab does not become active, even when no tab is active at the time. Its page is
  // therefore hidden, unless the active tab already shows the same group box, since tabs may share
  // one.
  TALLY_CALLUP_VOID("appendTab", 4, p, label, tabTag);
  const std::int32_t n = myTabs->nElements();
  check(myPages->nElements() == n, __LINE__);
  if (p && (myActiveTab < 0 || page(myActiveTab) != p))
    hidePage(p);
  insertAt(n, nullptr,
           tabAttributes::create(label, nullptr, nullptr, kTabEnabled, p ? p->width() : 0,
                                 p ? p->height() : 0, tabTag));
  setPage(kTallyVirtual, p, n);
  draw();
}

// The index must name an existing tab, in front of which the new one goes; appendTab serves the
// end of the row and an empty row.
void tabPages::insertTab(std::int32_t dispatch, cQelGroupBox *p, char *label, std::int32_t index,
                         char *tabTag) {
  TALLY_CALLUP_VOID("insertTab", 5, p, label, index, tabTag);
  checkTab(index, __LINE__);
  // This test has to come before the insertion, while myActiveTab still matches the positions in
  // myPages.
  if (p && (myActiveTab < 0 || page(myActiveTab) != p))
    hidePage(p);
  insertAt(index, nullptr,
           tabAttributes::create(label, nullptr, nullptr, kTabEnabled, p ? p->width() : 0,
                                 p ? p->height() : 0, tabTag));
  // The active tab itself has moved when the new one is put at or before its place: with tab 2
  // active, inserting at 2 makes it tab 3. No call-out is made, as the same tab stays active.
  if (myActiveTab >= index)
    ++myActiveTab;
  setPage(kTallyVirtual, p, index);
  draw();
}

// Deleting the active tab hides its page and activates the first enabled
// tab that is left (none: no tab is active), so that the active tab is
// always an enabled one or -1.
void tabPages::deleteTab(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("deleteTab", 2, index);
  checkTab(index, __LINE__);
  const bool wasActive = index == myActiveTab;
  // Fetched before removeAt, after which this index belongs to the next tab.
  cQelGroupBox *deletedPage = page(index);
  removeAt(index);
  if (wasActive) {
    // The index is cleared first because activeTabSet ignores a call for the tab that is already
    // active. If tab 0 is deleted and its successor, now also 0, is the first enabled one, the
    // call would otherwise do nothing.
    myActiveTab = -1;
    // Must precede activeTabSet, which sees an old index of -1 and so hides no page. If the next
    // tab shares the deleted tab's page, the page is hidden here and shown again there.
    hidePage(deletedPage);
    activeTabSet(kTallyVirtual, findFirstEnabledTab());
  } else if (myActiveTab > index) {
    --myActiveTab;
  }
  // A press is remembered by index, and the indexes have just shifted; releasing the button could
  // otherwise activate a neighbour of the tab that was pressed.
  myMouseDownTab = -1;
  draw();
}

// Returns the page of the first tab whose label matches exactly, upper and lower case being
// distinct. Null can mean that no label matched or that the matching tab has no page.
cQelGroupBox *tabPages::findPage(std::int32_t dispatch, char *label) {
  TALLY_CALLUP_OBJECT(cQelGroupBox, "findPage", 2, label);
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    if (std::strcmp(orEmpty(tab(i)->myLabel), orEmpty(label)) == 0)
      return page(i);
  return nullptr;
}

cQelGroupBox *tabPages::getPage(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_OBJECT(cQelGroupBox, "getPage", 2, index);
  checkTab(index, __LINE__);
  return page(index);
}

// Puts the group box in the slot and places it in the page area. It neither shows nor hides
// anything, which is why the callers hide the page of a tab that is not active.
void tabPages::setPage(std::int32_t dispatch, cQelGroupBox *p, std::int32_t index) {
  TALLY_CALLUP_VOID("setPage", 3, p, index);
  check(index >= 0, __LINE__);
  if (index >= myPages->nElements())
    myPages->adjustSize(index + 1 - myPages->nElements(), 0, 0);
  myPages->set(p, index);
  pageConfigure(index);
}

char *tabPages::tabIndexToTag(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_STRING("tabIndexToTag", 2, index);
  checkTab(index, __LINE__);
  return Qel_CopyString(orEmpty(tab(index)->myTabTag));
}

// An empty or null tag finds the first tab without a tag, and tabs made by setUp have none. Tags
// are not forced to be unique; the lowest index wins.
std::int32_t tabPages::tabTagToIndex(std::int32_t dispatch, char *tag) {
  TALLY_CALLUP_LONG("tabTagToIndex", 2, tag);
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    if (std::strcmp(orEmpty(tab(i)->myTabTag), orEmpty(tag)) == 0)
      return i;
  return -1;
}

std::int32_t tabPages::numTabs(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("numTabs", 1);
  return myTabs->nElements();
}

// Disabled tabs count as visible because they are drawn and take up room; just the hidden ones are
// left out.
std::int32_t tabPages::numVisibleTabs(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("numVisibleTabs", 1);
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    n += tab(i)->myState != kTabHidden;
  return n;
}

std::int32_t tabPages::activeTab(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("activeTab", 1);
  return myActiveTab;
}

// The one place where an existing tab becomes active. A t of -1 means none. A call for the tab
// already active, or for one that is hidden or disabled, is ignored without an error and without a
// call-out.
void tabPages::activeTabSet(std::int32_t dispatch, std::int32_t t) {
  TALLY_CALLUP_VOID("activeTabSet", 2, t);
  check(t >= -1 && t < myTabs->nElements(), __LINE__);
  if (t == myActiveTab || (t >= 0 && tab(t)->myState != kTabEnabled))
    return;
  const std::int32_t old = myActiveTab;
  myActiveTab = t;
  // The call-out runs after myActiveTab has changed but before pages and drawing follow, so it can
  // ask for the new index and may itself call activeTabSet.
  if (myChangedTabCallOut) {
    Qel_CallLanguageOverride(myChangedTabCallOut, 2, [&](cQelProcSym *q) {
      Qel_PointerArg(q, 1, typeID(), this);
      Qel_LongArg(q, 2, t);
    });
    // The call-out may have chosen another tab.
    t = myActiveTab;
  }
  // Tested again because the call-out may have deleted tabs, so that the old index no longer
  // exists.
  const bool oldValid = old >= 0 && old < myTabs->nElements();
  if (oldValid) {
    // Two tabs can share one page. It then stays on the screen through the change instead of being
    // hidden and shown again.
    if (t < 0 || page(t) != page(old))
      hidePage(page(old));
    drawTabs(old, 1);
  }
  if (t >= 0) {
    if (!oldValid || page(old) != page(t))
      showPage(page(t));
    // The new tab is drawn after the old one so that its outline, which also runs round the page
    // area, ends up on top.
    drawTabs(t, 1);
  }
  // With no visible tab left, no drawing would cover the last outline, so the area is cleared.
  if (numVisibleTabs(kTallyVirtual) == 0)
    erase();
}

std::int32_t tabPages::tabStatus(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_LONG("tabStatus", 2, index);
  checkTab(index, __LINE__);
  return tab(index)->myState;
}

// The status is stored before a replacement is looked for, so that findFirstEnabledTab cannot
// return the very tab that is being hidden or disabled. Enabling a tab does not activate it, even
// when none is active.
void tabPages::tabStatusSet(std::int32_t dispatch, std::int32_t index, std::int32_t status) {
  TALLY_CALLUP_VOID("tabStatusSet", 3, index, status);
  checkTab(index, __LINE__);
  check(status >= kTabEnabled && status <= kTabDisabled, __LINE__);
  tab(index)->myState = status;
  if (index == myActiveTab && status != kTabEnabled)
    activeTabSet(kTallyVirtual, findFirstEnabledTab());
  // The whole area is redrawn, since hiding or showing one tab moves those after it and, with
  // fixed sizes, changes their widths.
  draw();
}

std::int32_t tabPages::findFirstEnabledTab() {
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    if (tab(i)->myState == kTabEnabled)
      return i;
  return -1;
}

bool tabPages::isActiveTab(std::int32_t index) { return index == myActiveTab; }

// There is one slot: a new procedure replaces the earlier one, and null stops the calls, because
// activeTabSet tests for it.
void tabPages::registerCallOut(std::int32_t dispatch, std::int32_t callOutType, cQelProcSym *callOut) {
  TALLY_CALLUP_VOID("registerCallOut", 3, callOutType, callOut);
  check(callOutType == kCallOutTabChanged, __LINE__);
  myChangedTabCallOut = callOut;
}

// ---- Appearance ---------------------------------------------------------------------------

cRGB *tabPages::tabColor(std::int32_t dispatch, std::int32_t colorType, std::int32_t index) {
  TALLY_CALLUP_OBJECT(cRGB, "tabColor", 3, colorType, index);
  check(colorType >= kActiveForeColor && colorType <= kIndividualBackColor, __LINE__);
  cRGB *c = nullptr;
  if (colorType >= kIndividualForeColor) {
    checkTab(index, __LINE__);
    c = colorType == kIndividualForeColor ? tab(index)->myForeColor : tab(index)->myBackColor;
  } else {
    c = colorAt(colorType);
  }
  return c ? c->copy(kTallyVirtual) : nullptr;
}

// Stores a copy, so later changes to the caller's object have no effect here. A null colour clears
// the setting and brings back the fallbacks of setBackColor and setForeColor. An equal colour ends
// the call before anything is redrawn.
void tabPages::tabColorSet(std::int32_t dispatch, std::int32_t colorType, cRGB *color, std::int32_t index) {
  TALLY_CALLUP_VOID("tabColorSet", 4, colorType, color, index);
  check(colorType >= kActiveForeColor && colorType <= kIndividualBackColor, __LINE__);
  cRGB *stored = color ? color->copy(kTallyVirtual) : nullptr;
  if (colorType >= kIndividualForeColor) {
    checkTab(index, __LINE__);
    // A reference to the pointer in the tab's attributes, so that one assignment below serves both
    // the foreground and the background.
    cRGB *&slot = colorType == kIndividualForeColor ? tab(index)->myForeColor : tab(index)->myBackColor;
    if (cRGB::same(slot, color))
      return;
    slot = stored;
  } else {
    if (cRGB::same(colorAt(colorType), color))
      return;
    myColors->set(stored, colorType);
  }
  redrawAllTabs();
}

std::int32_t tabPages::shape(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("shape", 1);
  return myShape;
}

void tabPages::shapeSet(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("shapeSet", 2, value);
  check(value >= kTabChamfered && value <= kTabSlanted, __LINE__);
  setRedrawingAll(myShape, value);
}

std::int32_t tabPages::cornerSize(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("cornerSize", 1);
  return myCornerSize;
}

void tabPages::cornerSizeSet(std::int32_t dispatch, std::int32_t size) {
  TALLY_CALLUP_VOID("cornerSizeSet", 2, size);
  check(size >= 0, __LINE__);
  setRedrawingAll(myCornerSize, size);
}

std::int32_t tabPages::orientation(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("orientation", 1);
  return myOrient;
}

// Moves the tab strip to another side, which changes the page area. The old drawing is therefore
// erased as a whole, every page is placed again and then the tabs are drawn.
void tabPages::orientationSet(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("orientationSet", 2, value);
  check(value >= kOrientBottom && value <= kOrientRight, __LINE__);
  if (value == myOrient)
    return;
  myOrient = value;
  erase();
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    pageConfigure(i);
  draw();
}

std::int32_t tabPages::tabSeparation(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("tabSeparation", 1);
  return myInterTabSeparation;
}

void tabPages::tabSeparationSet(std::int32_t dispatch, std::int32_t pixelWidth) {
  TALLY_CALLUP_VOID("tabSeparationSet", 2, pixelWidth);
  check(pixelWidth >= 0, __LINE__);
  setRedrawingAll(myInterTabSeparation, pixelWidth);
}

std::int32_t tabPages::tabRowHeight(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("tabRowHeight", 1);
  return myTabRowHeight;
}

void tabPages::tabRowHeightSet(std::int32_t dispatch, std::int32_t pixelHeight) {
  TALLY_CALLUP_VOID("tabRowHeightSet", 2, pixelHeight);
  check(pixelHeight >= 0, __LINE__);
  if (pixelHeight == myTabRowHeight)
    return;
  // The page area gives up what the row gains: from 25 to 40 pixels it loses 15, so the pages must
  // be placed again before the tabs are drawn.
  myTabRowHeight = pixelHeight;
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    pageConfigure(i);
  draw();
}

std::int32_t tabPages::fixedSize(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("fixedSize", 1);
  return myFixedSize;
}

void tabPages::fixedSizeSet(std::int32_t dispatch, std::int32_t useFixedSize) {
  TALLY_CALLUP_VOID("fixedSizeSet", 2, useFixedSize);
  // Brings every nonzero value down to 1, so that setting 1 and then 7 counts as no change and
  // causes no redrawing.
  const std::int32_t value = useFixedSize ? 1 : 0;
  setRedrawingAll(myFixedSize, value);
}

char *tabPages::text(std::int32_t dispatch, std::int32_t tabIndex) {
  TALLY_CALLUP_STRING("text", 2, tabIndex);
  checkTab(tabIndex, __LINE__);
  return Qel_CopyString(orEmpty(tab(tabIndex)->myLabel));
}

// A label of another width moves the tabs after it: the whole row is
// redrawn.
void tabPages::textSet(std::int32_t dispatch, std::int32_t tabIndex, char *value) {
  TALLY_CALLUP_VOID("textSet", 3, tabIndex, value);
  checkTab(tabIndex, __LINE__);
  if (std::strcmp(orEmpty(tab(tabIndex)->myLabel), orEmpty(value)) == 0)
    return;
  tab(tabIndex)->myLabel = Qel_CopyString(orEmpty(value));
  redrawAllTabs();
}

std::int32_t tabPages::labelAlignment(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("labelAlignment", 1);
  return myLabelAlignment;
}

void tabPages::labelAlignmentSet(std::int32_t dispatch, std::int32_t alignment) {
  TALLY_CALLUP_VOID("labelAlignmentSet", 2, alignment);
  check(alignment >= kAlignLeft && alignment <= kAlignCenter, __LINE__);
  setRedrawingAll(myLabelAlignment, alignment);
}

// Returns 1 when the font is already the one asked for, without setting or drawing anything.
// Otherwise it returns the status of fontSet and redraws on a nonzero one, because variable tab
// sizes depend on the width of the text.
std::int32_t tabPages::labelFontSet(std::int32_t dispatch, char *fontFamily, double pointSize,
                                    std::int32_t style) {
  TALLY_CALLUP_LONG("labelFontSet", 4, fontFamily, pointSize, style);
  // The this-> is needed because the parameter of the same name hides the inherited method.
  if (std::strcmp(orEmpty(this->fontFamily()), orEmpty(fontFamily)) == 0 && fontSize() == pointSize &&
      fontStyle() == style)
    return 1;
  const std::int32_t status = fontSet(orEmpty(fontFamily), pointSize, style);
  if (status)
    redrawAllTabs();
  return status;
}

char *tabPages::labelFontFamily(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("labelFontFamily", 1);
  return fontFamily();
}

double tabPages::labelFontSize(std::int32_t dispatch) {
  TALLY_CALLUP_DOUBLE("labelFontSize", 1);
  return fontSize();
}

std::int32_t tabPages::labelFontStyle(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("labelFontStyle", 1);
  return fontStyle();
}

// ---- Position -----------------------------------------------------------------------------

void tabPages::resize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("resize", 1);
  if (!myRelativePosition)
    return;
  cQelWindow *p = parent();
  check(p != nullptr, __LINE__);
  const double pw = p->width(), ph = p->height();
  erase();
  alignDrawingArea(myRelativePosition->X() * pw, myRelativePosition->Y() * ph,
                   myRelativePosition->Width() * pw, myRelativePosition->Height() * ph);
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    pageConfigure(i);
}

void tabPages::resizeTo(std::int32_t dispatch, cQelRectangle *newSize) {
  TALLY_CALLUP_VOID("resizeTo", 2, newSize);
  check(newSize != nullptr, __LINE__);
  // An absolute size ends relative positioning: a later resize does nothing and relativePos
  // returns null until relativePosSet is called again.
  myRelativePosition = nullptr;
  erase();
  alignDrawingArea(newSize->X(), newSize->Y(), newSize->Width(), newSize->Height());
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    pageConfigure(i);
}

// Returns a new rectangle, so the caller can change it without moving this control; null when the
// position is absolute.
cQelRectangle *tabPages::relativePos(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "relativePos", 1);
  if (!myRelativePosition)
    return nullptr;
  return cQelRectangle::create(myRelativePosition->X(), myRelativePosition->Y(), myRelativePosition->Width(),
                               myRelativePosition->Height());
}

// Takes fractions of the parent's size and applies them at once through resize. Setting the
// fractions that are already stored does nothing, even if the parent has been resized since;
// resize is the call for that.
void tabPages::relativePosSet(std::int32_t dispatch, cQelRectangle *r) {
  TALLY_CALLUP_VOID("relativePosSet", 2, r);
  check(r != nullptr, __LINE__);
  // The rectangle must lie wholly within the parent: X 0.5 with Width 0.6 reaches 1.1 and is
  // refused, although both values are in range by themselves.
  check(r->X() >= 0 && r->X() <= 1 && r->Y() >= 0 && r->Y() <= 1 && r->Width() >= 0 && r->Height() >= 0 &&
            r->X() + r->Width() <= 1 && r->Y() + r->Height() <= 1,
        __LINE__);
  cQelRectangle *old = myRelativePosition;
  if (old && old->X() == r->X() && old->Y() == r->Y() && old->Width() == r->Width() &&
      old->Height() == r->Height())
    return;
  myRelativePosition = cQelRectangle::create(r->X(), r->Y(), r->Width(), r->Height());
  resize(kTallyVirtual);
}

// ---- Units --------------------------------------------------------------------------------

cQelWindow *tabPages::drawWindow() {
  for (cQelWindow *w = parent(); w; w = w->parent())
    if (w->myPort && !w->isDestroyed())
      return w;
  check(false, __LINE__);
  return nullptr;
}

// The horizontal unit is used for heights too, so the geometry counts on one unit serving both
// directions.
double tabPages::pixels2UserCoords(double pixels) { return pixels * drawWindow()->xCoordUnit(0); }

// Drops the fraction, while userCoordsRound2Pixels goes to the nearest pixel. With a unit of 0.5,
// a value of 49.9 is 99.8 pixels: this gives 99, the other 100.
std::int32_t tabPages::userCoordsTrunc2Pixels(double value) {
  return static_cast<std::int32_t>(value / drawWindow()->xCoordUnit(0));
}

std::int32_t tabPages::userCoordsRound2Pixels(double value) {
  const double u = drawWindow()->xCoordUnit(0);
  return static_cast<std::int32_t>((value + u / 2) / u);
}

// ---- Geometry -----------------------------------------------------------------------------

cQelRectangle *tabPages::pageDisplayRect() {
  const double p = pixels2UserCoords(1), rowHeight = pixels2UserCoords(myTabRowHeight);
  double x = p, y = p, w = width() - 2 * p, h = height() - 2 * p;
  switch (myOrient) {
  case kOrientBottom: h -= rowHeight; break;
  case kOrientTop:
    h -= rowHeight;
    y = p + rowHeight;
    break;
  case kOrientLeft:
    w -= rowHeight;
    x = p + rowHeight;
    break;
  default: w -= rowHeight; break;
  }
  // An area too small for the row would give a zero or negative size; one pixel is used instead,
  // so the rectangle keeps a positive extent.
  return cQelRectangle::create(x, y, w > 0 ? w : p, h > 0 ? h : p);
}

// Does nothing for a tab without a page, so callers can loop over every index without testing.
void tabPages::pageConfigure(std::int32_t index) {
  cQelGroupBox *pg = page(index);
  if (!pg || index >= myTabs->nElements())
    return;
  tabAttributes *t = tab(index);
  // A width of 0 means that no size has been recorded yet, as with a tab made without a page. The
  // first page given to it supplies both measures. Later calls keep them, because by then the
  // page's own width may be the clipped one.
  if (t->myMaxPageWidth == 0) {
    t->myMaxPageWidth = pg->width();
    t->myMaxPageHeight = pg->height();
  }
  placePage(index);
}

// The page at its natural size, clipped to the page area and centred in it.
void tabPages::placePage(std::int32_t index) {
  cQelGroupBox *pg = page(index);
  tabAttributes *t = tab(index);
  cQelRectangle *area = pageDisplayRect();
  const double p = pixels2UserCoords(1);
  const double w = std::min(t->myMaxPageWidth, area->Width());
  const double h = std::min(t->myMaxPageHeight, area->Height());
  const double x = uXPos() + area->X() + (area->Width() - w) / 2 + p;
  const double y = uYPos() + area->Y() + (area->Height() - h) / 2 + p;
  // The page is drawn in by one pixel on each side so that, even when it fills the page area, it
  // does not cover the outline drawn along the edge.
  const double pw = w - 2 * p, ph = h - 2 * p;
  pg->uConfigure(x, y, pw > 0 ? pw : p, ph > 0 ? ph : p);
  double r = 0, g = 0, b = 0;
  parentBackground(&r, &g, &b, __LINE__);
  pg->backgroundColorRGBSet(r, g, b);
}

// The extent along the row, in user units: a width for tabs at the top or bottom, a height for
// those at the sides. A hidden tab takes none.
double tabPages::tabSize(std::int32_t index) {
  if (tab(index)->myState == kTabHidden)
    return 0;
  return myFixedSize ? fixedTabSize(index) : variableTabSize(index);
}

double tabPages::variableTabSize(std::int32_t index) {
  const char *label = orEmpty(tab(index)->myLabel);
  std::int32_t pixels =
      userCoordsTrunc2Pixels(stringWidth(label, 0, static_cast<std::int32_t>(std::strlen(label))));
  // Room for the label, both corners and a little space. With a corner of 8, a label of 40 pixels
  // gives 40 + 16 + 7 = 63; one of 5 gives 28 and is raised to the minimum of 30.
  pixels += 2 * myCornerSize + 7;
  return pixels2UserCoords(std::max(pixels, 30));
}

// Shares the length of the row among the visible tabs in whole pixels. For 400 pixels, 3 tabs and
// a separation of 2: room is 398, share is 394, so the first tab gets 132 and the others 131, and
// together with the gaps they fill 398 exactly.
double tabPages::fixedTabSize(std::int32_t index) {
  const std::int32_t visible = numVisibleTabs(kTallyVirtual);
  if (visible < 1)
    return -1;
  const bool horizontal = myOrient == kOrientTop || myOrient == kOrientBottom;
  // Rounded and not truncated, because a size that is a whole number of pixels can come out of the
  // division slightly below it and would lose a pixel. The 2 taken off are the margins of
  // pageDisplayRect.
  const std::int32_t room = userCoordsRound2Pixels(horizontal ? width() : height()) - 2;
  const std::int32_t share = room - (visible - 1) * myInterTabSeparation;
  std::int32_t rank = 0; // among the visible tabs
  for (std::int32_t i = 0; i < index; ++i)
    rank += tab(i)->myState != kTabHidden;
  // The pixels left over by the division go one by one to the first visible tabs; rank skips
  // hidden tabs so that none of these pixels is lost on them.
  return pixels2UserCoords(share / visible + (rank < share % visible ? 1 : 0));
}

// Null means that the tab is not on the screen, either because it is hidden or because it does not
// fit entirely in the row; drawing and hit testing skip it then. With a row on top and tabs of 63
// and 50 pixels separated by 2, the third starts at offset 117, which is x 118.
cQelRectangle *tabPages::tabRect(std::int32_t index) {
  if (tab(index)->myState == kTabHidden)
    return nullptr;
  const double sep = pixels2UserCoords(myInterTabSeparation), rowHeight = pixels2UserCoords(myTabRowHeight);
  double offset = 0;
  for (std::int32_t i = 0; i < index; ++i)
    if (tab(i)->myState != kTabHidden)
      offset += tabSize(i) + sep;
  const double size = tabSize(index);
  cQelRectangle *P = pageDisplayRect();
  const bool horizontal = myOrient == kOrientTop || myOrient == kOrientBottom;
  // Adding up the sizes leaves small rounding errors, and fixed-size tabs fill the row exactly;
  // the tenth of a pixel keeps the last of them from being dropped.
  if (offset + size > (horizontal ? P->Width() : P->Height()) + pixels2UserCoords(0.1))
    return nullptr;
  switch (myOrient) {
  case kOrientBottom: return cQelRectangle::create(P->X() + offset, P->Y() + P->Height(), size, rowHeight);
  case kOrientTop: return cQelRectangle::create(P->X() + offset, P->Y() - rowHeight, size, rowHeight);
  case kOrientLeft: return cQelRectangle::create(P->X() - rowHeight, P->Y() + offset, rowHeight, size);
  default: return cQelRectangle::create(P->X() + P->Width(), P->Y() + offset, rowHeight, size);
  }
}

// The comparisons are strict: a region touching the edge of a is not enclosed, since the active
// tab's outline runs along that edge and needs redrawing.
bool tabPages::encloses(cQelRectangle *a, cQelRectangle *b) {
  return a->X() < b->X() && a->Y() < b->Y() && b->X() + b->Width() < a->X() + a->Width() &&
         b->Y() + b->Height() < a->Y() + a->Height();
}

// ---- Colours ------------------------------------------------------------------------------

void tabPages::setColorFromRGB(cRGB *color) {
  if (!color)
    return;
  if (color->myColorName && *color->myColorName)
    colorSet(color->myColorName);
  else
    colorRGBSet(color->myRedLevel, color->myGreenLevel, color->myBlueLevel);
}

// The empty name makes setColorFromRGB go by the levels when this colour is put back later.
cRGB *tabPages::currentColor() { return cRGB::create("", redLevel(), greenLevel(), blueLevel()); }

// Sets the drawing colour to the tab's background and returns the earlier one, which the caller
// must put back. The choice runs from the active colour, for the active tab, to the tab's own,
// then the inactive default and at last the window's background. An active tab without an active
// colour thus shows its own.
cRGB *tabPages::setBackColor(std::int32_t index) {
  cRGB *previous = currentColor();
  cRGB *c = isActiveTab(index) ? colorAt(kActiveBackColor) : nullptr;
  if (!c)
    c = tab(index)->myBackColor;
  if (!c)
    c = colorAt(kDefaultInactiveBackColor);
  if (c) {
    setColorFromRGB(c);
  } else {
    cQelArray *levels = backgroundColorRGB();
    colorRGBSet(levels->getDouble(0), levels->getDouble(1), levels->getDouble(2));
  }
  return previous;
}

// A foreground element cleared to NIL draws in black.
cRGB *tabPages::setForeColor(std::int32_t index) {
  cRGB *previous = currentColor();
  cRGB *c = nullptr;
  if (isActiveTab(index))
    c = colorAt(kActiveForeColor);
  else if (tab(index)->myState == kTabDisabled)
    c = colorAt(kDisabledForeColor);
  else
    c = tab(index)->myForeColor ? tab(index)->myForeColor : colorAt(kDefaultInactiveForeColor);
  if (c)
    setColorFromRGB(c);
  else
    colorSet("black");
  return previous;
}

// ---- Drawing ------------------------------------------------------------------------------

void tabPages::draw() {
  erase();
  if (numVisibleTabs(kTallyVirtual) > 0)
    drawTabs(0, myTabs->nElements());
}

// Draws up to count tabs, stopping at the end of the array. Before the area has a port, or after
// it is destroyed, the call does nothing, so methods can ask for drawing at any time.
void tabPages::drawTabs(std::int32_t first, std::int32_t count) {
  if (isDestroyed() || !myPort)
    return;
  for (std::int32_t i = first; i < first + count && i < myTabs->nElements(); ++i) {
    cQelRectangle *r = tabRect(i);
    if (!r)
      continue;
    if (myOrient == kOrientTop || myOrient == kOrientBottom)
      drawHorizontalTab(i, r);
    else
      drawVerticalTab(i, r);
  }
}

void tabPages::polygon(const double (*points)[2], int n, bool filled) {
  cQelArray *a = Qel_Array(kQelTypeDouble, n, 2);
  for (int i = 0; i < n; ++i) {
    a->getDouble(i, 0) = points[i][0];
    a->getDouble(i, 1) = points[i][1];
  }
  if (filled)
    drawPolyFilled(a);
  else
    drawPoly(a);
}

// Builds the outline from the edge that meets the page, y0, outwards in the direction d, so one
// piece of code serves top and bottom. For a chamfered tab at x 1, y 1, of 63 by 25 with a corner
// of 8, on top: (64, 26), (64, 9), (56, 1), (9, 1), (1, 9), (1, 26).
void tabPages::drawHorizontalTab(std::int32_t index, cQelRectangle *r) {
  const double x = r->X(), y = r->Y(), w = r->Width(), h = r->Height();
  const double p = pixels2UserCoords(1);
  const bool bottom = myOrient == kOrientBottom;
  const double y0 = bottom ? y : y + h, d = bottom ? 1 : -1;
  // A squared tab has no corner. A slanted one keeps c but skips the two cut points, so its sides
  // run obliquely from the base to the shortened outer edge.
  const double c = myShape == kTabSquared ? 0 : pixels2UserCoords(myCornerSize);
  const bool cut = myShape == kTabChamfered || myShape == kTabRounded;
  // Holds the longest case exactly: six points for the tab with cut corners and four for the page
  // area. A further point needs a larger array.
  double pts[10][2];
  int n = 0;
  auto add = [&](double px, double py) {
    pts[n][0] = px;
    pts[n][1] = py;
    ++n;
  };
  add(x + w, y0);
  if (cut)
    add(x + w, y0 + d * (h - c));
  add(x + w - c, y0 + d * h);
  add(x + c, y0 + d * h);
  if (cut)
    add(x, y0 + d * (h - c));
  add(x, y0);
  const bool active = isActiveTab(index);
  // Clears the line between tab and page. At the bottom that line lies on the tab rectangle's own
  // edge; on top it lies just past it, hence the extra pixel.
  if (active)
    eraseRectangle(x, y, w, bottom ? h : h + p);
  cRGB *previous = setBackColor(index);
  polygon(pts, n, true);
  setColorFromRGB(previous);
  // Added after the fill, so that just the tab is coloured, and before the outline, which then
  // goes round tab and page as one shape without a line between them.
  if (active) {
    cQelRectangle *P = pageDisplayRect();
    add(P->X(), y0);
    add(P->X(), y0 - d * P->Height());
    add(P->X() + P->Width(), y0 - d * P->Height());
    add(P->X() + P->Width(), y0);
  }
  polygon(pts, n, false);
  // The polygon has cut the corners off straight; the arcs are drawn over these cuts and must
  // therefore come last before the label.
  if (myShape == kTabRounded)
    drawHorizontalRounds(index, x, y0, w, h, d, c);
  drawHorizontalLabel(index, r);
}

// A circle at each outer corner, cut to the corner's square: filled in the
// tab's background, outlined in the drawing colour.
void tabPages::drawHorizontalRounds(std::int32_t index, double x, double y0, double w, double h, double d,
                                    double c) {
  // The square is one pixel larger than the radius, so that the arc reaches the straight edges
  // without a gap.
  const double p = pixels2UserCoords(1), side = c + p;
  const double cy = y0 + d * (h - c);
  const double squareY = d < 0 ? y0 - h : y0 + h - c;
  const double corners[2][2] = {{x + w - c, x + w - c}, {x + c, x}}; // centre x, square x
  for (const auto &corner : corners) {
    clipRectSet(corner[1], squareY, side, side);
    clipStatusSet(1);
    cRGB *previous = setBackColor(index);
    // The disc covers the straight cut left by the polygon; the circle is drawn after it in the
    // restored colour, or the disc would hide it.
    drawCircleFilled(corner[0], cy, c);
    setColorFromRGB(previous);
    drawCircle(corner[0], cy, c);
  }
  // Clipping stays in force until it is turned off, and would confine whatever is drawn next to
  // the last corner.
  clipStatusSet(0);
}

void tabPages::drawHorizontalLabel(std::int32_t index, cQelRectangle *r) {
  const char *label = orEmpty(tab(index)->myLabel);
  const double offset = labelOffset(label, r->Width());
  // Centres ascent and descent together in the row. With an ascent of 9, a descent of 3 and a tab
  // of 25 at y 1, the baseline is at 1 + 6.5 + 9 = 16.5.
  const double baseline = r->Y() + (r->Height() - (fontAscent() + fontDescent())) / 2 + fontAscent();
  // Keeps a label that is too long for its tab from running into the next one.
  clipRectSet(r->X(), r->Y(), r->Width(), r->Height());
  clipStatusSet(1);
  cRGB *previous = setForeColor(index);
  moveTo(r->X() + offset, baseline);
  drawString(label, 0);
  setColorFromRGB(previous);
  clipStatusSet(0);
}

// The distance from the tab's leading end to the start of the text, for both directions. The
// margin is the corner plus 3 pixels, 11 for a corner of 8; a label of 40 centred in 63 starts at
// 11.5.
double tabPages::labelOffset(const char *label, double along) {
  const double m = pixels2UserCoords(3 + myCornerSize);
  const double tw = stringWidth(label, 0, static_cast<std::int32_t>(std::strlen(label)));
  double offset = m;
  if (myLabelAlignment == kAlignRight)
    offset = along - tw - m;
  else if (myLabelAlignment == kAlignCenter)
    offset = along / 2 - tw / 2;
  // An overlong label would get a small or negative offset when centred or aligned right. It
  // starts at the margin instead, so that its beginning stays readable and the clipping cuts its
  // end.
  return std::max(offset, m);
}

// The sideways counterpart of drawHorizontalTab: x0 is the edge at the page and d points away from
// it. A chamfered tab on the left at x 1, y 1, 25 wide and 63 high with a corner of 8 gives (26,
// 1), (9, 1), (1, 9), (1, 56), (9, 64), (26, 64).
void tabPages::drawVerticalTab(std::int32_t index, cQelRectangle *r) {
  const double x = r->X(), y = r->Y(), w = r->Width(), h = r->Height();
  const bool right = myOrient == kOrientRight;
  const double x0 = right ? x : x + w, d = right ? 1 : -1;
  const double c = myShape == kTabSquared ? 0 : pixels2UserCoords(myCornerSize);
  const bool cut = myShape == kTabChamfered || myShape == kTabRounded;
  double pts[10][2];
  int n = 0;
  auto add = [&](double px, double py) {
    pts[n][0] = px;
    pts[n][1] = py;
    ++n;
  };
  add(x0, y);
  if (cut)
    add(x0 + d * (w - c), y);
  add(x0 + d * w, y + c);
  add(x0 + d * w, y + h - c);
  if (cut)
    add(x0 + d * (w - c), y + h);
  add(x0, y + h);
  const bool active = isActiveTab(index);
  if (active)
    eraseRectangle(x, y, w, h);
  cRGB *previous = setBackColor(index);
  polygon(pts, n, true);
  setColorFromRGB(previous);
  if (active) {
    cQelRectangle *P = pageDisplayRect();
    // The tab's points ended at its lower base corner, so the page area is followed from the
    // bottom round to the top; the other order would make the outline cross itself.
    add(x0, P->Y() + P->Height());
    add(x0 - d * P->Width(), P->Y() + P->Height());
    add(x0 - d * P->Width(), P->Y());
    add(x0, P->Y());
  }
  polygon(pts, n, false);
  if (myShape == kTabRounded)
    drawVerticalRounds(index, x0, y, w, h, d, c);
  drawVerticalLabel(index, r);
}

void tabPages::drawVerticalRounds(std::int32_t index, double x0, double y, double w, double h, double d,
                                  double c) {
  const double p = pixels2UserCoords(1), side = c + p;
  const double cx = x0 + d * (w - c);
  const double squareX = d < 0 ? x0 - w : x0 + w - c;
  // The upper and the lower corner. The squares extend downwards from their start, so the upper
  // one begins at the tab's edge and the lower one at the centre of its circle.
  const double corners[2][2] = {{y + c, y}, {y + h - c, y + h - c}}; // centre y, square y
  for (const auto &corner : corners) {
    clipRectSet(squareX, corner[1], side, side);
    clipStatusSet(1);
    cRGB *previous = setBackColor(index);
    drawCircleFilled(cx, corner[0], c);
    setColorFromRGB(previous);
    drawCircle(cx, corner[0], c);
  }
  clipStatusSet(0);
}

void tabPages::drawVerticalLabel(std::int32_t index, cQelRectangle *r) {
  const char *label = orEmpty(tab(index)->myLabel);
  const double offset = labelOffset(label, r->Height());
  // For rotated text the baseline is a vertical line, so the row height takes the part that the
  // tab's height has in a horizontal row.
  const double b = (pixels2UserCoords(myTabRowHeight) - (fontAscent() + fontDescent())) / 2 + fontAscent();
  clipRectSet(r->X(), r->Y(), r->Width(), r->Height());
  clipStatusSet(1);
  cRGB *previous = setForeColor(index);
  // On the right the text reads downwards and its offset counts from the top of the tab; on the
  // left it reads upwards, so the offset counts from the bottom.
  if (myOrient == kOrientRight) {
    moveTo(r->X() + r->Width() - b, r->Y() + offset);
    drawStringRotated(label, 270, 0);
  } else {
    moveTo(r->X() + b, r->Y() + r->Height() - offset);
    drawStringRotated(label, 90, 0);
  }
  setColorFromRGB(previous);
  clipStatusSet(0);
}

// Erases the strip over its full length, not tab by tab, because after a change of label, size or
// separation the current rectangles no longer show where the old tabs were.
void tabPages::eraseAllTabs() {
  if (isDestroyed() || !myPort)
    return;
  cQelRectangle *P = pageDisplayRect();
  const double rowHeight = pixels2UserCoords(myTabRowHeight);
  const double w = width(), h = height();
  switch (myOrient) {
  case kOrientBottom:
    eraseRectangle(0, P->Y() + P->Height(), w, std::max(0.0, h - P->Y() - P->Height()));
    break;
  case kOrientTop: eraseRectangle(0, std::max(0.0, P->Y() - rowHeight), w, rowHeight); break;
  case kOrientLeft: eraseRectangle(std::max(0.0, P->X() - rowHeight), 0, rowHeight, h); break;
  default: eraseRectangle(P->X() + P->Width(), 0, rowHeight, h); break;
  }
}

// Goes by the rectangles that follow from the current settings, so it has to be called before a
// change that moves the tabs.
void tabPages::eraseTabs(std::int32_t first, std::int32_t count) {
  for (std::int32_t i = first; i < first + count && i < myTabs->nElements(); ++i)
    if (cQelRectangle *r = tabRect(i))
      eraseRectangle(r->X(), r->Y(), r->Width(), r->Height());
}

// ---- Events -------------------------------------------------------------------------------

void tabPages::handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                             Any param2) {
  static std::int32_t key = -1;
  // The language gets the event first; if it takes it, neither the handlers below nor the base
  // class see it.
  if (Qel_OfferEventToLanguage(this, flag, kQelIDDrawingArea, &key, source, message, param1, param2))
    return;
  std::int32_t handled = 0;
  if (message == kQelUpdateEvent)
    handled = handleUpdate(kTallyVirtual, static_cast<cQelRectangle *>(param2.payloadPointer()));
  else if (message == kQelMouseDownEvent)
    handled = handleMouseDown(kTallyVirtual, static_cast<cQelPoint *>(param2.payloadPointer()), param1);
  else if (message == kQelMouseUpEvent)
    handled = handleMouseUp(kTallyVirtual, static_cast<cQelPoint *>(param2.payloadPointer()), param1);
  // What no handler has taken goes on to the base class. The handlers in this class return 1, so
  // an event they receive ends here.
  if (!handled)
    cQelUserDrawingArea::handleMessage(0, source, message, param1, param2);
}

std::int32_t tabPages::handleUpdate(std::int32_t dispatch, cQelRectangle *region) {
  TALLY_CALLUP_LONG("handleUpdate", 2, region);
  cQelWindow *p = parent();
  if (!p || p->isDestroyed() || !region)
    return 1;
  cQelRectangle *P = pageDisplayRect();
  const bool onPage = P->overlaps(region, nullptr) != 0;
  // A region wholly inside the page area touches neither a tab nor the outline, so there is
  // nothing to draw.
  if (onPage && encloses(P, region))
    return 1;
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i) {
    cQelRectangle *r = tabRect(i);
    // The active tab is redrawn even if the region misses the tab itself, because its outline
    // includes the edge of the page area.
    if ((r && r->overlaps(region, nullptr)) || (onPage && i == myActiveTab))
      drawTabs(i, 1);
  }
  return 1;
}

// Returns -1 for a null point, a gap between tabs or the page area. Tabs that are hidden or do not
// fit have no rectangle and cannot be hit.
std::int32_t tabPages::tabAtPoint(cQelPoint *p) {
  if (!p)
    return -1;
  for (std::int32_t i = 0; i < myTabs->nElements(); ++i)
    if (cQelRectangle *r = tabRect(i); r && r->pointIn(p, nullptr))
      return i;
  return -1;
}

std::int32_t tabPages::handleMouseDown(std::int32_t dispatch, cQelPoint *p, std::int32_t m) {
  TALLY_CALLUP_LONG("handleMouseDown", 3, p, m);
  // A press with a nonzero m is recorded as -1, which also cancels an earlier press that was not
  // completed.
  myMouseDownTab = m == 0 ? tabAtPoint(p) : -1;
  return 1;
}

// A click counts when press and release fall on the same tab; moving off before the release
// cancels it. Disabled tabs can be pressed, but activeTabSet then ignores the call.
std::int32_t tabPages::handleMouseUp(std::int32_t dispatch, cQelPoint *p, std::int32_t m) {
  TALLY_CALLUP_LONG("handleMouseUp", 3, p, m);
  const std::int32_t pressed = myMouseDownTab;
  // Cleared before activeTabSet, whose call-out can run other code that should not find a press
  // still pending.
  myMouseDownTab = -1;
  if (m == 0 && pressed >= 0 && tabAtPoint(p) == pressed)
    activeTabSet(kTallyVirtual, pressed);
  return 1;
}

// ---- Registration -------------------------------------------------------------------------

namespace {

cRGB *RGB_init(cQelObject *, char *name, double red, double green, double blue) {
  return Qel_NewForLanguage<cRGB>(name, red, green, blue);
}

tabAttributes *TabAttributes_init(cQelObject *, char *label, cRGB *foreColor, cRGB *backColor,
                                  std::int32_t status, double pageMaxWidth, double pageMaxHeight,
                                  char *tabTag) {
  return Qel_NewForLanguage<tabAttributes>(label, foreColor, backColor, status, pageMaxWidth, pageMaxHeight,
                                           tabTag);
}

// The arrays used by nearly every method do not exist until setUp has made them, so it runs here,
// before the object is handed to the language.
tabPages *TabPages_init(cQelObject *, cQelWindow *parent, double x, double y, double width, double height,
                        cQelArray *pages, cQelArray *labels, std::int32_t visible) {
  check(parent != nullptr, __LINE__);
  tabPages *t = Qel_NewForLanguage<tabPages>(parent, x, y, width, height);
  t->setUp(x, y, width, height, pages, labels, visible);
  return t;
}

void TabPages_handleMessage(std::int32_t flag, tabPages *self, cQelObject *source, std::int32_t message,
                            std::int32_t param1, Any param2) {
  dvreg::receiver(self, "handleMessage")->handleMessage(flag, source, message, param1, param2);
}

using namespace dvreg;
using RG = cRGB;
using TA = tabAttributes;
using TP = tabPages;
// The language's mouse handlers, told from the drawing area's own.
using TPMouseHandler = std::int32_t (TP::*)(std::int32_t, cQelPoint *, std::int32_t);

const Type kWindow{static_cast<std::uint16_t>(kQelIDWindow)};
const Type kGroupBox{static_cast<std::uint16_t>(kQelIDGroupBox)};
const Type kProc{static_cast<std::uint16_t>(kQelTypeProc)};
const Type kRect{static_cast<std::uint16_t>(kQelTypeRectangle)};
const Type kPoint{static_cast<std::uint16_t>(kQelTypePoint)};
const Default kMinusOne{kQelTypeLong, "-1"};
const Default kEmpty{kQelTypeString, ""};

// Each parm entry belongs to the constructor or method entry before it and follows the order of
// the C++ parameters, so RGB_init and these lines must change together. Fields are given by
// offset, which lets the language reach the members directly: a member's C++ type has to agree
// with the type named here.
const cQelTypeReg kRGBTable[] = {
    beginClass("cRGB"),
    constructor("cRGB", entry(&RGB_init), "Create a color object."),
    parm(kString, "name"),
    parm(kDouble, "red", kDoubleZero),
    parm(kDouble, "green", kDoubleZero),
    parm(kDouble, "blue", kDoubleZero),
    field(kString, "myColorName", offsetOf(&RG::myColorName)),
    field(kDouble, "myRedLevel", offsetOf(&RG::myRedLevel)),
    field(kDouble, "myGreenLevel", offsetOf(&RG::myGreenLevel)),
    field(kDouble, "myBlueLevel", offsetOf(&RG::myBlueLevel)),
    virtualMethod("cRGB", "copy", thunk<&RG::copy>(), "Return a copy of the color object."),
    endClass("KTTabPages.h"),
    end(),
};

// Has to agree with TabAttributes_init in number, order and types of parameters. The two colours
// and the status have no default; the page sizes default to 0, which pageConfigure reads as not
// yet recorded.
const cQelTypeReg kTabAttributesTable[] = {
    beginClass("tabAttributes"),
    constructor("tabAttributes", entry(&TabAttributes_init), "Create an object to hold per-tab attributes."),
    parm(kString, "label"),
    parm("cRGB", "foreColor"),
    parm("cRGB", "backColor"),
    parm("eTabDisplayStatus", "status"),
    parm(kDouble, "pageMaxWidth", kDoubleZero),
    parm(kDouble, "pageMaxHeight", kDoubleZero),
    parm(kString, "tabTag", kEmpty),
    field(kString, "myLabel", offsetOf(&TA::myLabel)),
    field("cRGB", "myForeColor", offsetOf(&TA::myForeColor)),
    field("cRGB", "myBackColor", offsetOf(&TA::myBackColor)),
    field("eTabDisplayStatus", "myState", offsetOf(&TA::myState)),
    field(kString, "myTabTag", offsetOf(&TA::myTabTag)),
    field(kDouble, "myMaxPageWidth", offsetOf(&TA::myMaxPageWidth)),
    field(kDouble, "myMaxPageHeight", offsetOf(&TA::myMaxPageHeight)),
    endClass("KTTabPages.h"),
    end(),
};

// The dispatch parameter of the C++ methods is not listed, as it is not an argument in the
// language. The index of tabColor and tabColorSet defaults to -1, which is accepted for the shared
// colour types and refused by checkTab for the individual ones.
const cQelTypeReg kTabPagesTable[] = {
    beginClass("tabPages"),
    constructor("tabPages", entry(&TabPages_init), "Create a set of tabbed pages."),
    parm(kWindow, "parent"),
    parm(kDouble, "x"),
    parm(kDouble, "y"),
    parm(kDouble, "width"),
    parm(kDouble, "height"),
    parm(arrayOf(kGroupBox), "pages"),
    parm(arrayOf(kString), "labels"),
    parm(kBoolean, "visible", kTrue),
    protectedField(arrayOf(kGroupBox), "myPages", offsetOf(&TP::myPages)),
    protectedField(arrayOf("tabAttributes"), "myTabs", offsetOf(&TP::myTabs)),
    protectedField(kRect, "myRelativePosition", offsetOf(&TP::myRelativePosition)),
    protectedField(kLong, "myActiveTab", offsetOf(&TP::myActiveTab)),
    protectedField(kLong, "myMouseDownTab", offsetOf(&TP::myMouseDownTab)),
    protectedField(arrayOf("cRGB"), "myColors", offsetOf(&TP::myColors)),
    protectedField("eTabShape", "myShape", offsetOf(&TP::myShape)),
    protectedField(kLong, "myCornerSize", offsetOf(&TP::myCornerSize)),
    protectedField("eTabOrientation", "myOrient", offsetOf(&TP::myOrient)),
    protectedField(kLong, "myInterTabSeparation", offsetOf(&TP::myInterTabSeparation)),
    protectedField(kLong, "myTabRowHeight", offsetOf(&TP::myTabRowHeight)),
    protectedField(kBoolean, "myFixedSize", offsetOf(&TP::myFixedSize)),
    protectedField("cwWindowAlignment", "myLabelAlignment", offsetOf(&TP::myLabelAlignment)),
    protectedField(kProc, "myChangedTabCallOut", offsetOf(&TP::myChangedTabCallOut)),
    virtualMethod(kVoid, "handleMessage", entry(&TabPages_handleMessage), "Window event handler."),
    parm(kWindow, "source"),
    parm("cwWindowMessage", "message"),
    parm(kLong, "param1"),
    parm(kAny, "param2"),
    virtualMethod(kVoid, "appendTab", thunk<&TP::appendTab>(),
                  "Append a tabbed page at the end of the current set of pages."),
    parm(kGroupBox, "page"),
    parm(kString, "label"),
    parm(kString, "tabTag", kEmpty),
    virtualMethod(kVoid, "insertTab", thunk<&TP::insertTab>(), "Insert a tabbed page at index (zero-based)."),
    parm(kGroupBox, "page"),
    parm(kString, "label"),
    parm(kLong, "index"),
    parm(kString, "tabTag", kEmpty),
    virtualMethod(kVoid, "deleteTab", thunk<&TP::deleteTab>(),
                  "Delete the tabbed page at index (zero-based)."),
    parm(kLong, "index"),
    virtualMethod(kGroupBox, "findPage", thunk<&TP::findPage>(),
                  "Return the page that corresponds to label."),
    parm(kString, "label"),
    virtualMethod(kGroupBox, "getPage", thunk<&TP::getPage>(), "Return the page at index (zero-based)."),
    parm(kLong, "index"),
    virtualMethod(kVoid, "setPage", thunk<&TP::setPage>(), "Set the page at index (zero-based)."),
    parm(kGroupBox, "page"),
    parm(kLong, "index"),
    virtualMethod(kString, "tabIndexToTag", thunk<&TP::tabIndexToTag>(),
                  "Return the tag associated with the tab at index (zero-based)."),
    parm(kLong, "index"),
    virtualMethod(kLong, "tabTagToIndex", thunk<&TP::tabTagToIndex>(),
                  "Return the index of the first tab with a matching tag (or kInvalid if no match)."),
    parm(kString, "tag"),
    virtualMethod(kVoid, "resize", thunk<&TP::resize>(),
                  "Resize to the designated relative position within the parent window."),
    virtualMethod(kVoid, "resizeTo", thunk<&TP::resizeTo>(),
                  "Resize to the specified absolute position within the parent window."),
    parm(kRect, "newSize"),
    virtualMethod(kRect, "relativePos", thunk<&TP::relativePos>(),
                  "Return the position of this control relative to the parent window."),
    virtualMethod(kVoid, "relativePosSet", thunk<&TP::relativePosSet>(),
                  "Set the position of this control relative to the parent window."),
    parm(kRect, "position"),
    virtualMethod(kLong, "numTabs", thunk<&TP::numTabs>(), "Return the number of tabbed pages."),
    virtualMethod(kLong, "numVisibleTabs", thunk<&TP::numVisibleTabs>(),
                  "Return the number of visible tabbed pages."),
    virtualMethod(kLong, "activeTab", thunk<&TP::activeTab>(),
                  "Return the index (zero-based) of the active tab, or kInvalid if no tab is active."),
    virtualMethod(kVoid, "activeTabSet", thunk<&TP::activeTabSet>(),
                  "Activate the tab at tabIndex (zero-based)."),
    parm(kLong, "tabIndex"),
    virtualMethod("eTabDisplayStatus", "tabStatus", thunk<&TP::tabStatus>(),
                  "Return the display status for the tab at index (zero-based)."),
    parm(kLong, "index"),
    virtualMethod(kVoid, "tabStatusSet", thunk<&TP::tabStatusSet>(),
                  "Set the display status for the tab at index (zero-based)."),
    parm(kLong, "index"),
    parm("eTabDisplayStatus", "status"),
    virtualMethod("cRGB", "tabColor", thunk<&TP::tabColor>(),
                  "Return the color setting for the designated colorType.  Use index to get color info about "
                  "particular tabs."),
    parm("eTabColorElement", "colorType"),
    parm(kLong, "index", kMinusOne),
    virtualMethod(kVoid, "tabColorSet", thunk<&TP::tabColorSet>(),
                  "Set the color for the designated colorType.  Use index to set the color for types for "
                  "particular tabs."),
    parm("eTabColorElement", "colorType"),
    parm("cRGB", "color"),
    parm(kLong, "index", kMinusOne),
    virtualMethod("eTabShape", "shape", thunk<&TP::shape>(), "Return the tab shape."),
    virtualMethod(kVoid, "shapeSet", thunk<&TP::shapeSet>(), "Set the tab shape."),
    parm("eTabShape", "shape"),
    virtualMethod(kLong, "cornerSize", thunk<&TP::cornerSize>(),
                  "Return the size of a tab corner (in pixels)."),
    virtualMethod(kVoid, "cornerSizeSet", thunk<&TP::cornerSizeSet>(),
                  "Set the size of a tab corner (in pixels)."),
    parm(kLong, "size"),
    virtualMethod("eTabOrientation", "orientation", thunk<&TP::orientation>(),
                  "Return the tab orientation (left, right, top, bottom)."),
    virtualMethod(kVoid, "orientationSet", thunk<&TP::orientationSet>(),
                  "Set the tab orientation (left, right, top, bottom)."),
    parm("eTabOrientation", "value"),
    virtualMethod(kLong, "tabSeparation", thunk<&TP::tabSeparation>(),
                  "Return the number of pixels between tabs."),
    virtualMethod(kVoid, "tabSeparationSet", thunk<&TP::tabSeparationSet>(),
                  "Set the number of pixels between tabs."),
    parm(kLong, "pixelWidth"),
    virtualMethod(kLong, "tabRowHeight", thunk<&TP::tabRowHeight>(),
                  "Return the height of a tab row (in pixels)."),
    virtualMethod(kVoid, "tabRowHeightSet", thunk<&TP::tabRowHeightSet>(),
                  "Set the height of a tab row (in pixels)."),
    parm(kLong, "pixelHeight"),
    virtualMethod(kBoolean, "fixedSize", thunk<&TP::fixedSize>(),
                  "Returns TRUE if tabs are fixed size, FALSE if size depends on caption width."),
    virtualMethod(kVoid, "fixedSizeSet", thunk<&TP::fixedSizeSet>(),
                  "Set TRUE to use fixed size, FALSE for variable size tabs."),
    parm(kBoolean, "useFixedSize"),
    virtualMethod(kString, "text", thunk<&TP::text>(),
                  "Return the label text for the tab at (zero-based) tabIndex."),
    parm(kLong, "tabIndex"),
    virtualMethod(kVoid, "textSet", thunk<&TP::textSet>(),
                  "Set the label text for the tab at (zero-based) tabIndex."),
    parm(kLong, "tabIndex"),
    parm(kString, "text"),
    virtualMethod("eTabLabelAlign", "labelAlignment", thunk<&TP::labelAlignment>(),
                  "Return the tab label alignment setting (left, center, right)."),
    virtualMethod(kVoid, "labelAlignmentSet", thunk<&TP::labelAlignmentSet>(),
                  "Set the tab label alignment (left, center, right)"),
    parm("eTabLabelAlign", "alignment"),
    virtualMethod(kReturnStatus, "labelFontSet", thunk<&TP::labelFontSet>(),
                  "Set font attributes for tab labels."),
    parm(kString, "fontFamily"),
    parm(kDouble, "pointSize"),
    parm("cwTextStyle", "style"),
    virtualMethod(kString, "labelFontFamily", thunk<&TP::labelFontFamily>(), "Return current font family."),
    virtualMethod(kDouble, "labelFontSize", thunk<&TP::labelFontSize>(), "Return current font point size."),
    virtualMethod("cwTextStyle", "labelFontStyle", thunk<&TP::labelFontStyle>(),
                  "Return current font style."),
    virtualMethod(kLong, "handleUpdate", thunk<&TP::handleUpdate>(), "Handler for update events."),
    parm(kRect, "region"),
    virtualMethod(kLong, "handleMouseDown", thunk<static_cast<TPMouseHandler>(&TP::handleMouseDown)>(),
                  "Handler for mouse down events."),
    parm(kPoint, "p"),
    parm(kLong, "m"),
    virtualMethod(kLong, "handleMouseUp", thunk<static_cast<TPMouseHandler>(&TP::handleMouseUp)>(),
                  "Handler for mouse up events."),
    parm(kPoint, "p"),
    parm(kLong, "m"),
    virtualMethod(kVoid, "registerCallOut", thunk<&TP::registerCallOut>(),
                  "Register a procedure that is called when the active tab changes."),
    parm("eTabCallOut", "callOutType"),
    parm(kProc, "callOut"),
    endClass("KTTabPages.h"),
    end(),
};

// Must run before any instance is made: create and setUp use these IDs, which are 0 until then.
void phase1() {
  gTH_RGBID = Qel_FindOrAddObjectType("cRGB", 1);
  gTH_TabAttributesID = Qel_FindOrAddObjectType("tabAttributes", 1);
  gTH_TabPagesID = Qel_FindOrAddObjectType("tabPages", 1);
}

// Uses the IDs from phase1 and records each object's size. tabPages is entered under the drawing
// area's type, the other two as plain objects.
void phase2() {
  Qel_MakeID("cRGB", gTH_RGBID, kQelTypeObject, sizeof(cRGB), "Color level", 0, "");
  Qel_MakeID("tabAttributes", gTH_TabAttributesID, kQelTypeObject, sizeof(tabAttributes), "Tab attributes", 0,
             "");
  Qel_MakeID("tabPages", gTH_TabPagesID, kQelIDDrawingArea, sizeof(tabPages), "Self-drawn tabbed pages", 0,
             "");
}

// The tables refer to one another's classes by name, as in arrayOf("tabAttributes"), so they come
// last, when the IDs and type descriptions of all three classes are in place.
void phase3() {
  Qel_TypeReg(kRGBTable);
  Qel_TypeReg(kTabAttributesTable);
  Qel_TypeReg(kTabPagesTable);
}

// The constant exists for its initializer, which hands over the three phases during static
// initialization, before main runs.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
