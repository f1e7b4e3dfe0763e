// cQelOptionsMenu: a popup menu whose label shows the item chosen last.
#include "winenv/wpopup.h"

#include "corelang/error.h"

cQelOptionsMenu::cQelOptionsMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible)
    : cQelPopupMenu(parent, x, y, width, height, visible, kQelOptionMenuKind) {}

cQelOptionsMenu *Qel_OptionsMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible) {
  return new cQelOptionsMenu(parent, x, y, width, height, visible);
}

// The label follows the current item, so setting it directly is refused with an assertion.
void cQelOptionsMenu::labelSet(const char *) { Qel_Assert("woption", 88); }

void cQelOptionsMenu::changeLabel(cQelMenuItem *item) { showLabel(item ? item->label() : ""); }

void cQelOptionsMenu::clearItems(std::int32_t flag) {
  cQelPopupMenu::clearItems(flag);
  // The base class has just destroyed the items, so the old pointer must go. The next item added
  // then becomes the current one.
  myCurrentItem = nullptr;
  changeLabel(nullptr);
}

void cQelOptionsMenu::addItem(const char *text, void *data) {
  cQelPopupMenu::addItem(text, data);
  // The first item added to an empty menu becomes the choice; later ones leave it alone.
  if (!myCurrentItem) {
    myCurrentItem = myItemMenu->myLast;
    changeLabel(myCurrentItem);
  }
}

void cQelOptionsMenu::addCheckedItem(const char *text, void *data, std::int32_t checked) {
  cQelPopupMenu::addCheckedItem(text, data, checked);
  if (!myCurrentItem) {
    myCurrentItem = myItemMenu->myLast;
    changeLabel(myCurrentItem);
  }
}

void cQelOptionsMenu::deleteItem(void *data) {
  cQelMenuItem *item = findItem(data);
  if (!item)
    return;
  item->destroy();
  if (item != myCurrentItem)
    return;
  // When the chosen item is deleted, the first one left takes its place, or the label goes blank
  // if none is left. The parent isn't notified.
  myCurrentItem = myItemMenu->firstItem();
  changeLabel(myCurrentItem);
}

void cQelOptionsMenu::RenameItem(void *data, const char *text) {
  cQelMenuItem *item = findItem(data);
  if (!item)
    return;
  item->labelSet(text);
  if (item == myCurrentItem)
    changeLabel(item);
}

// Picking the current item again does nothing. For a new pick the choice is stored before the base
// class notifies the parent, so a handler that calls item() gets the new data.
void cQelOptionsMenu::handleWIN32ItemActivate(cQelMenuItem *item) {
  if (item == myCurrentItem)
    return;
  myCurrentItem = item;
  changeLabel(item);
  cQelPopupMenu::handleWIN32ItemActivate(item);
}

// Changes choice and label without notifying the parent; unknown data changes nothing.
void cQelOptionsMenu::itemSet(void *data) {
  if (cQelMenuItem *item = findItem(data)) {
    myCurrentItem = item;
    changeLabel(item);
  }
}

void *cQelOptionsMenu::item() { return myCurrentItem ? myCurrentItem->myUserData : nullptr; }
