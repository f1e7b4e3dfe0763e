// cQelComboBox (kind 15): the drop-down list over the "COMBOBOX" class,
// editable (an edit field over the list) or read-only (the current item
// shown). It answers the list box's interface with combo-box messages and
// adds a text value, reports of typed text, and for the read-only kind a
// type-ahead over the first characters typed in quick succession. Items
// chosen in the list reach the parent through the deferred event queue.
#ifndef DROVAN_WINENV_WCOMBOBX_H
#define DROVAN_WINENV_WCOMBOBX_H

#include "winenv/wlistbx.h"

#include <string>

constexpr short kQelIDComboBox = 149; // cwComboBox

class cQelComboBox : public cQelListBox {
public:
  // Pixel geometry; -1 as width asks for 60. The height is always that of
  // the dropped-down list, 250.
  cQelComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::int32_t visible, std::int32_t editable);

  void sizeSet(std::int32_t width, std::int32_t height) override;
  LRESULT handleWIN32Message(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void saveValue() override;
  void restoreValue() override;
  void selectItem(std::int32_t position, std::int32_t select, std::int32_t extend,
                  std::int32_t scrollTo) override;
  void selectAllItems() override {}
  void deselectAllItems() override {}
  void insertItem(const char *text, std::int32_t position) override;
  void appendItem(const char *text) override;
  void appendtoItem(const char *text, std::int32_t position) override;
  void itemTextSet(const char *text, std::int32_t position) override;
  void fillList(const char *const *texts, std::int32_t count) override;
  void deleteItems(std::int32_t position, std::int32_t count) override;
  void scrollTo(std::int32_t) override {}
  std::int32_t search(const char *text, std::int32_t start) override;
  void item(std::int32_t position, char *buffer, std::int32_t maxLength) override;
  // One shared cell, valid until the next call.
  std::int32_t selectedPositions(std::int32_t **list, std::int32_t *count) override;
  void freeSelectedPositionsList(std::int32_t *, std::int32_t) override {}
  std::int32_t nItems() override;
  std::int32_t nVisibleItems() override { return nItems(); }
  std::int32_t topPos() override { return 0; }
  void handleItemSelect(std::int32_t position) override;
  std::int32_t readOnly() override { return myEditable ? 0 : 1; }
  char *itemText(std::int32_t position) override;

  // The shown text, a new string.
  virtual char *text();
  virtual void textSet(const char *text);
  virtual void reportValueChangedSet(std::int32_t flag);
  virtual std::int32_t reportValueChanged() { return myReportValueChanged; }
  virtual void navigateOnReturnSet(std::int32_t flag);
  virtual std::int32_t navigateOnReturn() { return myNavigateOnReturn; }
  virtual void handleValueChanged();
  // The language's forms (wcmethod.cpp); a read-only box takes only
  // the text of one of its items.
  virtual char *uText();
  virtual void uTextSet(const char *text);

  HWND hEditWinGet() const;
  void hEditWinSet(HWND edit);

  std::int32_t myReportValueChanged = 0;
  std::int32_t myEditable = 0;
  std::int32_t myTextTyped = 0;
  char *mySavedText = nullptr;
  char myTypeAhead[8] = {};
  std::int32_t myTypeAheadLast = 0;
  std::uint32_t myTypeAheadTime = 0;
  cQelContainer *hEditWin = nullptr;

private:
  LRESULT typeAhead(WPARAM ch);
  std::string itemString(std::int32_t position);
};

cQelComboBox *Qel_ComboBox(cQelWindow *parent, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::int32_t visible, std::int32_t editable);

#endif
