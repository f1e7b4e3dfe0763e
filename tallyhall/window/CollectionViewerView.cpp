// View, subset and option commands of the collection window: the two view
// toggles, the limited item details, the slide show's start, and the
// picklist and preferences dialogs with what their results change.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/AppPreferences.h"
#include "dialogs/CollectionManagePicklists.h"
#include "dialogs/CollectionPreferencesDialog.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/KTTabPages.h"
#include "list/ViewerRules.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "window/CollectionViewer.h"

namespace {

namespace vr = viewerrules;

// Passed to boundedPreference as the default for the slide show interval, next to the limits 1 and
// 300.
constexpr std::int32_t kDefaultSlideSeconds = 10;
constexpr std::int32_t kStandardCursor = 0;

} // namespace

// Picking the active view's item only puts its check mark back: a view
// is switched off by switching the other one on.
void CollectionViewer::mViewMatchList_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewMatchList_MenuCommand", 2, value);
  if (!inItemDetailMode(kTallyVirtual))
    return refreshMenus();
  // The slide show is stopped while the details page is still up, then the list page and the
  // counter are shown. forceSwitchToList shares showListPage but does neither of the other two
  // steps.
  stopSlideshow(kTallyVirtual, 1);
  showListPage();
  showCounter();
}

// The data-entry window asks for the list when it goes to another record.
void CollectionViewer::forceSwitchToList(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("forceSwitchToList", 1);
  if (inItemDetailMode(kTallyVirtual))
    showListPage();
}

// Makes page 0 current and undoes what the details page may have set on the drawing area: motion
// events go off and the standard cursor returns. The page index is set even without a tab control.
void CollectionViewer::showListPage() {
  if (myTabs)
    myTabs->activeTabSet(kTallyVirtual, 0);
  myCurrentTabIndex = 0;
  pb_pixOnOff->show();
  da_new->allMouseMotionSet(0);
  da_new->cursorShapeSet(kStandardCursor);
}

void CollectionViewer::mViewItemDetails_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewItemDetails_MenuCommand", 2, value);
  // Choosing the view already shown just refreshes the menus, as in the list command.
  if (inItemDetailMode(kTallyVirtual))
    return refreshMenus();
  switchToItemDetails();
}

void CollectionViewer::mLimitedItemDetails_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mLimitedItemDetails_MenuCommand", 2, value);
  // The mode lives in the shared global structure, with any nonzero value stored as 1. The current
  // entry is rebuilt at once only if details are showing and a row is selected; otherwise just the
  // flag changes.
  gDrovan_tallyhall.LimitedItemDetailsMode = value ? 1 : 0;
  const std::int32_t row = currentlySelectedRow(kTallyVirtual);
  if (inItemDetailMode(kTallyVirtual) && row >= 0)
    updateOneEntry(kTallyVirtual, row, 0);
}

void CollectionViewer::mOptionsStartSlideShow_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mOptionsStartSlideShow_MenuCommand", 2, value);
  // An open edit window or an empty collection ends the command here, before a show that is
  // already running is stopped.
  if (editWindowActive(kTallyVirtual, const_cast<char *>("start slide show")) || myCount <= 0)
    return;
  // The old show must end first, because mySlideshowTimerID is about to be overwritten and the
  // earlier timer could then no longer be deleted through it.
  stopSlideshow(kTallyVirtual, 1);
  mySlideshowTimerInterval = vr::boundedPreference(
      Tally_PreferenceText("ZOLM_SLIDESHOW_TIMER_INTERVAL").c_str(), 1, 300, kDefaultSlideSeconds);
  // The interval is kept in seconds and the timer takes milliseconds, so 10 becomes 10000. The
  // "slideshow" tag tells this timer from the "autosave" one.
  mySlideshowTimerID = addTimer(mySlideshowTimerInterval * 1000, Any("slideshow"));
}

void CollectionViewer::mOptionsManagePicklists_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mOptionsManagePicklists_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  auto *dialog = Qel_CreateInstance<CollectionManagePicklists>(
      gTally_CollectionManagePicklistsID, this, "Manage Picklists", 1.5, 3.81, 34.5, 32.12, 0, 10, 4);
  // The dialog gets the collection itself to work on. Nothing is read back afterwards, hence the
  // empty callback.
  dialog->uUserDataSet(Tally_CollectionAny(collection()));
  dialog->runModal([] {});
}

void CollectionViewer::mViewPreferences_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mViewPreferences_MenuCommand", 2, value);
  stopSlideshow(kTallyVirtual, 1);
  // Column settings are saved before the dialog opens, so this happens even if the user then
  // cancels.
  if (myGrid)
    myGrid->saveColumnInfo(kTallyVirtual);
  const tallyhall_struct &g = gDrovan_tallyhall;
  // The old values are copied before the dialog runs. g refers to the live structure, so reading
  // them afterwards would compare the new sizes with themselves and no change would be seen.
  const std::int32_t oldWidth = g.ThumbnailSizeWidth, oldHeight = g.ThumbnailSizeHeight;
  const std::string oldFont = Tally_PreferenceText("ZOLM_DETAILS_DISPLAY_FONT");
  auto *dialog = Qel_CreateInstance<CollectionPreferencesDialog>(
      gTally_CollectionPreferencesDialogID, this, "Collection Preferences", 1.56, 3.81, 34, 24, 0, 10, 4);
  dialog->uUserDataSet(Tally_CollectionAny(collection()));
  bool cancelled = true;
  dialog->runModal([&] { cancelled = dialog->didCancel(kTallyVirtual) != 0; });
  if (!cancelled)
    applyPreferences(oldWidth, oldHeight, oldFont);
}

// Compares the settings with those from before the dialog and redoes what depends on them. Fonts
// come before the details redraw so that the entry is laid out in the new font. The autosave part
// is last because it returns early.
void CollectionViewer::applyPreferences(std::int32_t oldWidth, std::int32_t oldHeight,
                                        const std::string &oldFont) {
  constexpr std::int32_t V = kTallyVirtual;
  const tallyhall_struct &g = gDrovan_tallyhall;
  // A change of width or height makes the thumbnails stale; the banner further down depends on the
  // height alone.
  if (g.ThumbnailSizeWidth != oldWidth || g.ThumbnailSizeHeight != oldHeight)
    CleanUpThumbnails();
  if (Tally_PreferenceText("ZOLM_DETAILS_DISPLAY_FONT") != oldFont) {
    const std::string family = Tally_DetailsFontFamily();
    // Only the family comes from the preference. Size and style are read from da_new and given to
    // all three areas, so the other two take on its values.
    const double size = da_new->fontSize();
    const std::int32_t style = da_new->fontStyle();
    for (cQelWindow *area : {static_cast<cQelWindow *>(da_new), static_cast<cQelWindow *>(da_extrainfo),
                             static_cast<cQelWindow *>(da_thumbnailBanner)})
      area->fontSet(family.c_str(), size, style);
  }
  if (inItemDetailMode(V)) {
    updateOneEntry(V, currentlySelectedRow(V), 0);
    clearExtraInformation();
  }
  if (g.ThumbnailSizeHeight != oldHeight) {
    // The banner is the thumbnail height plus 10, in window units, and must leave 10 units of the
    // window free. In a window 100 high, a banner of 95 is cut to 90. When the banner is off, just
    // the new height is kept.
    m_thumbnailBannerHeight = (g.ThumbnailSizeHeight + 10) * yCoordUnit(0);
    if (height() < m_thumbnailBannerHeight + 10)
      m_thumbnailBannerHeight = height() - 10;
    if (m_thumbnailBannerOn) {
      m_thumbnailBannerOn = 0;
      CollectionViewer_Resize(V);
      m_thumbnailBannerOn = 1;
    }
  }
  // Accepting the dialog marks the collection as changed, even if no setting differs.
  if (VornCollection *coll = collection())
    coll->setDirty(V, 1);
  Any autosave = Qel_GetUserPreference("ZOLM_AUTOSAVE_INTERVAL");
  // No stored interval means autosave is off: the timer goes and both fields return to 0, so a
  // later interval starts afresh.
  if (autosave.isNil()) {
    if (myTimerID)
      deleteTimer(myTimerID);
    myTimerID = 0;
    myTimerInterval = 0;
    return;
  }
  const std::optional<std::int32_t> minutes =
      Tally_DecimalWhole(Tally_PreferenceText("ZOLM_AUTOSAVE_INTERVAL"));
  // Text that is not a whole number gives 0 here and leaves a running timer as it was, unlike a
  // preference that is not set.
  const std::int32_t ms = minutes ? vr::autosaveMilliseconds(std::to_string(*minutes).c_str()) : 0;
  // An unchanged interval keeps the running timer, so accepting the dialog does not restart its
  // countdown. *minutes is read only when ms is above 0, which implies that minutes has a value.
  if (ms <= 0 || *minutes == myTimerInterval)
    return;
  // The old timer is deleted before its ID is overwritten, or two would run. Going from 5 to 10
  // minutes ends the first and stores 10.
  if (myTimerID)
    deleteTimer(myTimerID);
  myTimerID = addTimer(ms, Any("autosave"));
  myTimerInterval = *minutes;
}

// ---- Registration of the search and view commands ----

namespace {

using namespace dvreg;
using CV = CollectionViewer;

// Ties method names to their C++ functions for the runtime. A parm entry belongs to the method
// above it, so the pairs must stay together; the dispatch argument is not listed. searchHelper
// takes nothing else and so has no parm. end() closes the table.
const cQelTypeReg kCommandTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "mSearchFind_MenuCommand", thunk<&CV::mSearchFind_MenuCommand>(), "Find ..."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mSearchFindAgain_MenuCommand", thunk<&CV::mSearchFindAgain_MenuCommand>(),
                  "Find Again"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mSearchGoToID_MenuCommand", thunk<&CV::mSearchGoToID_MenuCommand>(), "Go To ID"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewBacktoPreviousRecord_MenuCommand",
                  thunk<&CV::mViewBacktoPreviousRecord_MenuCommand>(), "Back to Previous Record"),
    parm(kLong, "value"),
    virtualMethod(kLong, "searchHelper", thunk<&CV::searchHelper>(), "One search step; 1 when found."),
    virtualMethod(kVoid, "mViewMatchList_MenuCommand", thunk<&CV::mViewMatchList_MenuCommand>(),
                  "View Collection List"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewItemDetails_MenuCommand", thunk<&CV::mViewItemDetails_MenuCommand>(),
                  "View Item Details"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mLimitedItemDetails_MenuCommand", thunk<&CV::mLimitedItemDetails_MenuCommand>(),
                  "Limit Item Details to Only Fields Shown in List"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mOptionsStartSlideShow_MenuCommand",
                  thunk<&CV::mOptionsStartSlideShow_MenuCommand>(), "Start Slide Show"),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mOptionsManagePicklists_MenuCommand",
                  thunk<&CV::mOptionsManagePicklists_MenuCommand>(), "Manage Picklists ..."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "mViewPreferences_MenuCommand", thunk<&CV::mViewPreferences_MenuCommand>(),
                  "Preferences ..."),
    parm(kLong, "value"),
    endClass("CollectionViewer.h"),
    end(),
};

// The first two phases have nothing to do here, but the registration call takes three functions.
void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kCommandTable); }

// Initializing this constant makes the registration call at program start, without anyone having
// to call into this code. It stands below the table because objects in one source file are
// initialized in order.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
