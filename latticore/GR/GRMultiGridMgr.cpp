// grdMultiGridMgr: scrolling grids in step and sharing their maxima.
#include "GRMultiGridMgr.h"

#include <algorithm>

#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/registration.h"
#include "drovan/values.h"

namespace {

// A grid's method, called by name so that every grid class (and language
// subclass) answers with its own.
Any callGrid(cQelObject *grid, const char *name, std::int32_t count, Any a = Any(), Any b = Any(),
             Any c = Any()) {
  // The arguments are packed from index 0 upwards, and count says how many of a, b and c are real.
  // It must stay within 0 to 3, the size of the local array; with 0 the method receives an empty
  // array.
  cQelArray *args = Qel_Array(kQelTypeAny, 0);
  Any all[3] = {a, b, c};
  for (std::int32_t i = 0; i < count; ++i)
    args->set(all[i], i);
  return Qel_CallMethodByName(grid, const_cast<char *>(name), args);
}

// Suits methods that take no arguments and whose result converts to a long.
std::int32_t gridValue(cQelObject *grid, const char *name) { return callGrid(grid, name, 0).toLong(); }

// The grid being shown again: until it is back in step, its own scroll
// position is stale, and the group's position stands for it.
cQelObject *gCatchingUp = nullptr;

// Marks a grid as catching up for the length of a scope. The earlier value is saved and put back,
// so a nested showing of another grid leaves the outer mark intact, and an early return still
// clears it. Copying is disabled because a second destructor would restore the mark again.
class CatchingUp {
public:
  explicit CatchingUp(cQelObject *grid) : saved_(gCatchingUp) { gCatchingUp = grid; }
  ~CatchingUp() { gCatchingUp = saved_; }
  CatchingUp(const CatchingUp &) = delete;
  CatchingUp &operator=(const CatchingUp &) = delete;

private:
  cQelObject *saved_;
};

// The class identifier of grdGrid, 0 while no grid class is registered.
std::int32_t gridClassID() { return Qel_EnumSymToID("grdGridType", 0); }

} // namespace

// The shared positions start at 1 and the maxima at 0, with no leader. The first visible grid to
// report a positive maximum therefore exceeds the current one and takes the lead in resize.
grdMultiGridMgr::grdMultiGridMgr(std::int32_t syncVertScroll, std::int32_t syncHorzScroll)
    : myGrids(Qel_Array(kQelTypeObject, 0)), myIsGridVisible(Qel_Array(kQelTypeLong, 0)),
      myGridVertValue(Qel_Array(kQelTypeLong, 0)), myGridHorzValue(Qel_Array(kQelTypeLong, 0)),
      mySyncVertValue(1), mySyncHorzValue(1), mySyncVertScroll(syncVertScroll),
      mySyncHorzScroll(syncHorzScroll), myMaxHorzGrid(nullptr), myMaxWidth(0), myMaxVertGrid(nullptr),
      myMaxHeight(0), myScrollVertLock(0), myScrollHorzLock(0) {}

grdMultiGridMgr *grdMultiGridMgr::create(cQelArray *grids, std::int32_t isVisibleDefault,
                                         std::int32_t syncVertScroll, std::int32_t syncHorzScroll) {
  // Grids are added only after the instance exists, since addGrid is a virtual call on a finished
  // object.
  auto *m = Qel_CreateInstance<grdMultiGridMgr>(gGrd_MultiGridMgrID, syncVertScroll, syncHorzScroll);
  m->addGrids(grids, isVisibleDefault);
  return m;
}

void grdMultiGridMgr::addGrids(cQelArray *grids, std::int32_t isVisibleDefault) {
  if (!grids)
    return;
  // top1 is the highest index, not the length, so the loop includes it. Going through kGrdVirtual
  // lets an override of addGrid see each grid.
  for (std::int32_t i = 0; i <= grids->top1(); ++i)
    addGrid(kGrdVirtual, grids->getPointer(i), isVisibleDefault);
}

// Compares pointers, not contents, and gives the first match, or -1 for a grid that is not
// managed. The callers use a negative index to ignore strangers.
std::int32_t grdMultiGridMgr::gridIndex(cQelObject *grid) {
  for (std::int32_t i = 0; i <= myGrids->top1(); ++i)
    if (myGrids->getPointer(i) == grid)
      return i;
  return -1;
}

// An index outside the flag array counts as hidden, so callers need no range check of their own.
bool grdMultiGridMgr::isVisible(std::int32_t index) {
  return index >= 0 && index <= myIsGridVisible->top1() && myIsGridVisible->getLong(index) != 0;
}

void grdMultiGridMgr::addGrid(std::int32_t dispatch, cQelObject *grid, std::int32_t gridVisible) {
  GRD_CALLUP_VOID("addGrid", 3, grid, gridVisible);
  if (!grid)
    return;
  // Both arrays get their entry at the same index, and before the resize calls: resize drops a
  // report from a grid that gridIndex cannot find, and only a visible grid can take the lead by
  // exceeding the maximum.
  std::int32_t n = myGrids->top1() + 1;
  myGrids->set(grid, n);
  myIsGridVisible->set(gridVisible, n);
  callGrid(grid, "resizeVScroll", 0);
  callGrid(grid, "resizeHScroll", 0);
}

void grdMultiGridMgr::deleteGrid(std::int32_t dispatch, cQelObject *grid) {
  GRD_CALLUP_VOID("deleteGrid", 2, grid);
  std::int32_t i = gridIndex(grid);
  if (i < 0)
    return;
  std::int32_t top = myGrids->top1();
  // Closes the gap by moving later entries down one place in both arrays, keeping grid and flag
  // aligned. Deleting index 0 of three grids has top 2: entries 1 and 2 move to 0 and 1, and the
  // arrays are then cut to a top of 1.
  for (; i < top; ++i) {
    myGrids->set(myGrids->getPointer(i + 1), i);
    myIsGridVisible->getLong(i) = myIsGridVisible->getLong(i + 1);
  }
  myGrids->contract(top - 1, -1, -1);
  myIsGridVisible->contract(top - 1, -1, -1);
  // When the last grid goes, both arrays are replaced by fresh empty ones.
  if (top == 0) {
    myGrids = Qel_Array(kQelTypeObject, 0);
    myIsGridVisible = Qel_Array(kQelTypeLong, 0);
  }
}

// Every grid takes the new maximum and follows the leading grid, within
// that maximum; the lock keeps the grids' own scrolls from echoing back.
void grdMultiGridMgr::maxSync(bool vertical, std::int32_t value) {
  cQelObject *leader = vertical ? myMaxVertGrid : myMaxHorzGrid;
  const char *valueName = vertical ? "vertScrollValue" : "horzScrollValue";
  std::int32_t &lock = vertical ? myScrollVertLock : myScrollHorzLock;
  // Both callers check that the leader is not null, so an unset gCatchingUp cannot match it. A
  // leader that is just being shown is not asked for its position; the group's recorded one is
  // used.
  std::int32_t lead =
      leader == gCatchingUp ? (vertical ? mySyncVertValue : mySyncHorzValue) : gridValue(leader, valueName);
  for (std::int32_t i = 0; i <= myGrids->top1(); ++i) {
    cQelObject *grid = myGrids->getPointer(i);
    // The maximum goes to hidden grids as well, and is set before the position is read, so own is
    // the position under the new limit.
    callGrid(grid, vertical ? "vertScrollMaxSet" : "horzScrollMaxSet", 1, Any(value));
    std::int32_t own = gridValue(grid, valueName);
    std::int32_t by = std::max(lead - own, own - value);
    if (by != 0 && grid != leader) {
      lock = 1;
      callGrid(grid, vertical ? "scrollUpOrDown" : "scrollLeftOrRight", 1, Any(by));
      lock = 0;
    }
  }
}

void grdMultiGridMgr::maxWidthSet(std::int32_t dispatch, std::int32_t value, std::int32_t updateGrids) {
  GRD_CALLUP_VOID("maxWidthSet", 3, value, updateGrids);
  // The value is stored even when nothing is passed on. Grids are updated only if horizontal sync
  // is on, the caller asks for it and a leader is known, which maxSync relies on.
  myMaxWidth = value;
  if (mySyncHorzScroll && updateGrids && myMaxHorzGrid)
    maxSync(false, value);
}

void grdMultiGridMgr::maxHeightSet(std::int32_t dispatch, std::int32_t value, std::int32_t updateGrids) {
  GRD_CALLUP_VOID("maxHeightSet", 3, value, updateGrids);
  myMaxHeight = value;
  if (mySyncVertScroll && updateGrids && myMaxVertGrid)
    maxSync(true, value);
}

void grdMultiGridMgr::gridVisibleSet(std::int32_t dispatch, cQelObject *grid, std::int32_t isVisible) {
  GRD_CALLUP_VOID("gridVisibleSet", 3, grid, isVisible);
  // Flags are compared as true or false, so changing 1 to 2 counts as no change and leaves the
  // stored 1. An unknown grid is ignored too.
  std::int32_t i = gridIndex(grid);
  if (i < 0 || (myIsGridVisible->getLong(i) != 0) == (isVisible != 0))
    return;
  // The flag must change before the resize calls below, because resize consults it to decide
  // whether this grid may lead.
  myIsGridVisible->getLong(i) = isVisible;
  if (isVisible) {
    // Should the grid take the lead with the maxima it reports, the others
    // stay where the group is.
    CatchingUp shown(grid);
    callGrid(grid, "resizeHScroll", 0);
    callGrid(grid, "resizeVScroll", 0);
    // Back into step with the group.
    std::int32_t byH = mySyncHorzValue - gridValue(grid, "horzScrollValue");
    // The grid moves by a difference, not to a position: with the group at 7 and the grid at 4 it
    // scrolls by 3. The lock stops that scroll from being passed on to the other grids.
    if (mySyncHorzScroll && byH != 0) {
      myScrollHorzLock = 1;
      callGrid(grid, "scrollLeftOrRight", 1, Any(byH));
      myScrollHorzLock = 0;
    }
    std::int32_t byV = mySyncVertValue - gridValue(grid, "vertScrollValue");
    if (mySyncVertScroll && byV != 0) {
      myScrollVertLock = 1;
      callGrid(grid, "scrollUpOrDown", 1, Any(byV));
      myScrollVertLock = 0;
    }
    return;
  }
  // A hidden leading grid hands the lead to the widest visible one.
  cQelArray *none = Qel_Array(kQelTypeLong, 1);
  // The one-element array receives the group maximum from resize, so it is set back to -1 before
  // the vertical call. Reporting -1 cannot raise the maximum; if this grid leads a synchronised
  // direction, resize looks for a successor among the visible grids.
  none->getLong(0) = -1;
  resizeHScroll(kGrdVirtual, grid, -1, none);
  none->getLong(0) = -1;
  resizeVScroll(kGrdVirtual, grid, -1, none);
}

std::int32_t grdMultiGridMgr::handleMessage(std::int32_t dispatch, cQelObject *w, std::int32_t message,
                                            std::int32_t param1, Any param2) {
  GRD_CALLUP_LONG("handleMessage", 5, w, message, param1, param2);
  // An identifier of 0 means no grid class is registered, so no window can qualify. Messages from
  // null or from other kinds of window return 0, meaning not handled.
  std::int32_t gridID = gridClassID();
  if (!w || !gridID || !Qel_IDIsKindOfID(static_cast<uint16_t>(w->typeID()), static_cast<uint16_t>(gridID)))
    return 0;
  // The array's element 0 has two roles: for scrolls it brings in the amount moved, while for
  // resizes it takes back the group maximum. param1 is the new position or the new maximum.
  auto *values = static_cast<cQelArray *>(param2.payloadPointer());
  switch (message) {
  case kGrdCBScrollHorz: scrollHorz(kGrdVirtual, w, param1, values); return 1;
  case kGrdCBScrollVert: scrollVert(kGrdVirtual, w, param1, values); return 1;
  case kGrdCBResizeHScroll: resizeHScroll(kGrdVirtual, w, param1, values); return 1;
  case kGrdCBResizeVScroll: resizeVScroll(kGrdVirtual, w, param1, values); return 1;
  default: return 0;
  }
}

void grdMultiGridMgr::syncVertScrollSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("syncVertScrollSet", 2, value);
  // Only the flag changes; no grid is moved here, so grids that already stand apart are not
  // brought level by switching sync on.
  mySyncVertScroll = value;
}

void grdMultiGridMgr::syncHorzScrollSet(std::int32_t dispatch, std::int32_t value) {
  GRD_CALLUP_VOID("syncHorzScrollSet", 2, value);
  mySyncHorzScroll = value;
}

std::int32_t grdMultiGridMgr::syncVertScroll(std::int32_t dispatch) {
  GRD_CALLUP_LONG("syncVertScroll", 1);
  return mySyncVertScroll;
}

std::int32_t grdMultiGridMgr::syncHorzScroll(std::int32_t dispatch) {
  GRD_CALLUP_LONG("syncHorzScroll", 1);
  return mySyncHorzScroll;
}

std::int32_t grdMultiGridMgr::maxWidth(std::int32_t dispatch) {
  GRD_CALLUP_LONG("maxWidth", 1);
  // resize reads the maximum through this virtual method, so an override also affects who takes
  // the lead.
  return myMaxWidth;
}

std::int32_t grdMultiGridMgr::maxHeight(std::int32_t dispatch) {
  GRD_CALLUP_LONG("maxHeight", 1);
  return myMaxHeight;
}

void grdMultiGridMgr::scrollOthers(bool vertical, cQelObject *grid, std::int32_t newValue,
                                   cQelArray *scrollAmt) {
  std::int32_t &lock = vertical ? myScrollVertLock : myScrollHorzLock;
  // Each direction has its own lock, so a vertical scroll in progress does not suppress horizontal
  // ones. A missing amount array also ends the call, with the recorded position unchanged.
  if (!(vertical ? mySyncVertScroll : mySyncHorzScroll) || lock || gridIndex(grid) < 0 || !scrollAmt)
    return;
  // The grids scrolled here report back; the lock makes the manager
  // ignore them.
  lock = 1;
  // The others move by the same distance rather than to the same position. If the source goes from
  // 4 to 6, element 0 is 2, each other visible grid scrolls by 2, and 6 is recorded. Hidden grids
  // are skipped and use that record to catch up in gridVisibleSet.
  Any amount(scrollAmt->getLong(0));
  for (std::int32_t i = 0; i <= myGrids->top1(); ++i) {
    cQelObject *other = myGrids->getPointer(i);
    if (other != grid && isVisible(i))
      callGrid(other, vertical ? "scrollUpOrDown" : "scrollLeftOrRight", 1, amount);
  }
  lock = 0;
  (vertical ? mySyncVertValue : mySyncHorzValue) = newValue;
}

void grdMultiGridMgr::scrollVert(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                                 cQelArray *scrollAmt) {
  GRD_CALLUP_VOID("scrollVert", 4, grid, newValue, scrollAmt);
  scrollOthers(true, grid, newValue, scrollAmt);
}

void grdMultiGridMgr::scrollHorz(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                                 cQelArray *scrollAmt) {
  GRD_CALLUP_VOID("scrollHorz", 4, grid, newValue, scrollAmt);
  scrollOthers(false, grid, newValue, scrollAmt);
}

void grdMultiGridMgr::resize(bool vertical, cQelObject *grid, std::int32_t newValue, cQelArray *valuePtr) {
  std::int32_t index = gridIndex(grid);
  if (index < 0)
    return;
  cQelArray *values = vertical ? myGridVertValue : myGridHorzValue;
  // Recorded before any early return, so the value is known even while sync is off, and the search
  // below already sees the reporting grid's new figure.
  values->set(newValue, index);
  std::int32_t current = vertical ? maxHeight(kGrdVirtual) : maxWidth(kGrdVirtual);
  // When sync is off or the maximum is unchanged, valuePtr is left as the caller filled it.
  if (!(vertical ? mySyncVertScroll : mySyncHorzScroll) || newValue == current)
    return;
  // A reference to the field itself, so assigning to leader changes the manager's state for that
  // direction.
  cQelObject *&leader = vertical ? myMaxVertGrid : myMaxHorzGrid;
  auto apply = [&](std::int32_t v) {
    if (vertical)
      maxHeightSet(kGrdVirtual, v, 1);
    else
      maxWidthSet(kGrdVirtual, v, 1);
  };
  if (newValue > current && isVisible(index)) {
    // The leader must be set before apply, because maxSync reads the leader's position to align
    // the others.
    leader = grid;
    apply(newValue);
  } else if (grid == leader) {
    // The leader shrank: the largest visible grid leads now. Vertically
    // every visible grid counts, the reporting one included.
    std::int32_t best = vertical ? -1 : newValue;
    cQelObject *next = vertical ? nullptr : grid;
    for (std::int32_t i = 0; i <= myGrids->top1(); ++i) {
      // A grid that has not yet reported may lie beyond the end of the values array, so the index
      // is checked before it is read.
      if (!isVisible(i) || i > values->top1())
        continue;
      std::int32_t v = values->getLong(i);
      // The strict comparison keeps the earlier candidate on a tie. Horizontally, if the leader
      // drops from 20 to 10 while the others need 15 and 12, best starts at 10 and ends at 15, and
      // the grid needing 15 takes the lead.
      if (v > best) {
        best = v;
        next = myGrids->getPointer(i);
      }
    }
    // With no visible grid to choose, next stays null vertically and the reporting grid keeps the
    // lead, with a maximum of -1.
    leader = next ? next : grid;
    apply(best);
  }
  // A grid that neither leads nor exceeds the maximum changes nothing for the group, yet still
  // gets the group's maximum back here in place of its own.
  if (valuePtr)
    valuePtr->set(vertical ? maxHeight(kGrdVirtual) : maxWidth(kGrdVirtual), 0);
}

void grdMultiGridMgr::resizeVScroll(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                                    cQelArray *valuePtr) {
  GRD_CALLUP_VOID("resizeVScroll", 4, grid, newValue, valuePtr);
  // The plain resize is shared by both directions; the flag picks the value array, leader and
  // maximum to work on.
  resize(true, grid, newValue, valuePtr);
}

void grdMultiGridMgr::resizeHScroll(std::int32_t dispatch, cQelObject *grid, std::int32_t newValue,
                                    cQelArray *valuePtr) {
  GRD_CALLUP_VOID("resizeHScroll", 4, grid, newValue, valuePtr);
  resize(false, grid, newValue, valuePtr);
}
