// CollectionPicklistDialog ("Picklist Definition"): the name and the
// ordered values of one picklist: a new one, an existing one, or one
// pasted from the picklist clipboard. Values are unique, compared with
// case. OK replaces the picklist's entry in the manager's working
// dictionary by a new record that keeps the picklist's number and its
// strict flag.
#ifndef TALLYHALL_COLLECTIONPICKLISTDIALOG_H
#define TALLYHALL_COLLECTIONPICKLISTDIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "forms/TallyDialog.h"

class CollectionPicklist;
class cQelDictionary;

class CollectionPicklistDialog : public TallyDialog {
public:
  CollectionPicklistDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  virtual void setInitialData(std::int32_t dispatch, CollectionPicklist *picklist,
                              cQelDictionary *picklistDict);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual char *picklistName(std::int32_t dispatch);
  virtual void CollectionPicklistDialog_Initialize(std::int32_t dispatch);
  virtual void CollectionPicklistDialog_Close(std::int32_t dispatch);
  virtual void list_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_up_Click(std::int32_t dispatch);
  virtual void pb_down_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void txt_value_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_add_Click(std::int32_t dispatch);
  virtual void pb_replace_Click(std::int32_t dispatch);
  virtual void pb_delete_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);
  virtual void pb_alphabetize_Click(std::int32_t dispatch);

  cQelListBox *list = nullptr;
  cQelPushButton *pb_up = nullptr;
  cQelPushButton *pb_down = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelTextEdit *txt_name = nullptr;
  cQelTextEdit *txt_value = nullptr;
  cQelPushButton *pb_add = nullptr;
  cQelPushButton *pb_replace = nullptr;
  cQelPushButton *pb_delete = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelPushButton *pb_alphabetize = nullptr;
  CollectionPicklist *m_picklist = nullptr;
  char *m_origName;
  cQelDictionary *m_picklistDict = nullptr;
  std::int32_t m_didCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void enableListButtons(bool on);
  // Refills the list and selects the lines holding these values again.
  void refill(const std::vector<std::string> &values, const std::vector<std::string> &selected);
  std::vector<std::string> selectedValues();
  void moveSelection(bool up);
};

// The values with each run of selected lines moved one place up (or down);
// a run that already touches the end it moves to stays.
std::vector<std::string> Tally_MoveSelectedRuns(const std::vector<std::string> &values,
                                                const std::vector<bool> &selected, bool up);

extern std::int16_t gTally_CollectionPicklistDialogID;

#endif
