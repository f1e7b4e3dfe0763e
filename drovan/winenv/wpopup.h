// The popup-menu and option-menu controls: a framed box that pops up a
// menu of items carrying data words when clicked. The popup menu keeps a
// fixed label; the option menu shows the item chosen last. Choosing an
// item reports a menu command (110) to the parent with the item's number
// and data word. The context menu (cQelMenuPopup) is with the other menus.
#ifndef DROVAN_WINENV_WPOPUP_H
#define DROVAN_WINENV_WPOPUP_H

#include "winenv/wcontrol.h"
#include "winenv/wmenu.h"

// The item menu of a popup-menu control: no parent, no menu bar; its
// items are numbered 0, 1, 2, ... by the control's counter.
class cQelPopupMenuPopup : public cQelMenu {
public:
  cQelPopupMenuPopup();
  void destroy() override;
  void handleItemActivate(cQelMenuItem *item, std::int32_t value) override;
  void HandlePopup() override;
  virtual void HandleSubMenuPopup(cQelMenu *menu);
  // Its item with the identifier, or null.
  virtual cQelMenuItem *getWIN32MenuItem(std::int32_t id);
};

class cQelPopupMenu : public cQelControl {
public:
  // kind 12 for a popup menu, 13 for an option menu.
  cQelPopupMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::int32_t visible, std::int32_t kind);

  void destroy() override;
  void labelSet(const char *text) override;
  char *label() override;
  void handleWIN32Destroy() override;

  virtual void clearItems(std::int32_t flag);
  virtual void addItem(const char *text, void *data);
  virtual void addCheckedItem(const char *text, void *data, std::int32_t checked);
  virtual void addSeparator(void *data);
  virtual void deleteItem(void *data);
  virtual void RenameItem(void *data, const char *text);
  virtual void EnableItem(void *data);
  virtual void disableItem(void *data);
  virtual void checkItem(void *data, std::int32_t flag);
  virtual void handleWIN32ItemActivate(cQelMenuItem *item);
  // The first item whose data word is the given one, or null.
  virtual cQelMenuItem *findItem(void *data);

  // The window procedure of the class "QELPOPUPMENU".
  static LRESULT CALLBACK classProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  char *myLabel = nullptr; // non-collected, owned
  cQelPopupMenuPopup *myItemMenu = nullptr;
  std::int32_t myItemCounter = 0;

protected:
  // Replaces the shown label (a non-collected copy) and redraws.
  void showLabel(const char *text);
};

class cQelOptionsMenu : public cQelPopupMenu {
public:
  cQelOptionsMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t visible);

  void labelSet(const char *text) override;
  void clearItems(std::int32_t flag) override;
  void addItem(const char *text, void *data) override;
  void addCheckedItem(const char *text, void *data, std::int32_t checked) override;
  void deleteItem(void *data) override;
  void RenameItem(void *data, const char *text) override;
  void handleWIN32ItemActivate(cQelMenuItem *item) override;
  // Makes the item with the data word current, without an event.
  virtual void itemSet(void *data);
  // The current item's data word, or null.
  virtual void *item();
  void changeLabel(cQelMenuItem *item);

  cQelMenuItem *myCurrentItem = nullptr;
};

cQelPopupMenu *Qel_PopupMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, std::int32_t visible);
cQelOptionsMenu *Qel_OptionsMenu(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t visible);

#endif
