// cQelListBox (kind 9): a column of text items over the "LISTBOX" class,
// single or multiple selection, search, replacement and appending of items,
// a horizontal extent that grows with the widest item, position lookup
// from a y coordinate, and save and restore of the items with their
// selection. Items, selection and top position live in the Win32 window;
// positions are 0-based. The combo box derives from it.
#ifndef DROVAN_WINENV_WLISTBX_H
#define DROVAN_WINENV_WLISTBX_H

#include "winenv/wcontrol.h"

class cQelArray;

constexpr short kQelIDListBox = 136; // cwListBox

class cQelListBox : public cQelControl {
public:
  // Only the control base and the list's operations, no window: for the
  // combo box (kind 15).
  cQelListBox(std::int32_t kind, cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, std::int32_t visible);
  cQelListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::int32_t singleSelection, std::int32_t visible);

  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;

  // A single-selection list selects the position whatever `select` says;
  // a multiple-selection one clears the others unless `extend`.
  virtual void selectItem(std::int32_t position, std::int32_t select, std::int32_t extend,
                          std::int32_t scrollTo);
  virtual void selectAllItems();
  virtual void deselectAllItems();
  virtual void insertItem(const char *text, std::int32_t position);
  virtual void appendItem(const char *text);
  virtual void appendtoItem(const char *text, std::int32_t position);
  virtual void itemTextSet(const char *text, std::int32_t position);
  virtual void fillList(const char *const *texts, std::int32_t count);
  virtual void deleteItems(std::int32_t position, std::int32_t count);
  virtual void scrollTo(std::int32_t position);
  // The position of an item equal to `text` (any case), or -1.
  virtual std::int32_t search(const char *text, std::int32_t start);
  // At most maxLength characters and the terminator into `buffer`.
  virtual void item(std::int32_t position, char *buffer, std::int32_t maxLength);
  // 1 with the selected positions (ascending) in non-collected memory, or
  // 0 with none.
  virtual std::int32_t selectedPositions(std::int32_t **list, std::int32_t *count);
  virtual void freeSelectedPositionsList(std::int32_t *list, std::int32_t count);
  virtual std::int32_t nItems();
  virtual std::int32_t nVisibleItems();
  virtual std::int32_t topPos();
  // The position at client y; with `after`, the gap below the item's middle
  // counts for the next one.
  virtual std::int32_t locateItem(std::int32_t y, std::int32_t after);
  virtual void handleItemSelect(std::int32_t position);
  virtual void handleItemActivate(std::int32_t position);
  virtual void handleItemArm(std::int32_t position);
  // The items of `text`, one per line (a null text removes all).
  virtual void uContentsSet(const char *text);
  // Appends each string of a one-dimensional array in order.
  virtual void uAppendItems(cQelArray *items);
  // The language's forms (wcmethod.cpp): positions are checked with
  // the language's messages; items are read whole.
  virtual void uChangeItem(std::int16_t position, const char *text);
  virtual char *uContents();
  virtual void uDeleteItems(std::int16_t position, std::int16_t count);
  virtual void uSelectItem(std::int16_t position, std::int32_t on, std::int32_t extend,
                           std::int32_t scrollTo);
  virtual void uInsertItem(std::int16_t position, const char *text);
  virtual void uInsertItems(std::int16_t position, cQelArray *items);
  virtual std::int16_t uLocateItem(double y, std::int32_t after);
  virtual char *uItem(std::int16_t position);
  virtual cQelArray *uItems();
  virtual void uItemsSet(cQelArray *items);
  virtual std::int32_t uPosVisible(std::int16_t position);
  virtual void uScrollTo(std::int16_t position);
  virtual std::int16_t uSearch(const char *text, std::int16_t start);
  virtual cQelArray *uSelectedItems();
  virtual cQelArray *uSelectedPositions();

  // The whole text of an item, "" for none; a new collected string.
  virtual char *itemText(std::int32_t position);

  std::int32_t mySingleSelection = 1;
  std::int32_t mySavedCount = 0;
  cQelArray *mySavedItems = nullptr;
  cQelArray *mySavedSelection = nullptr;

protected:
  // Widens the horizontal extent to fit `text`.
  void widenExtent(const char *text);
  std::int32_t textWidth(const char *text);
};

cQelListBox *Qel_ListBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::int32_t singleSelection, std::int32_t visible);

#endif
