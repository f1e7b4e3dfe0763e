// CollectionSubsetDialog ("Define Subset"): edits one named subset, a name
// and an ordered list of conditions (field or any field, relation, value,
// joined by AND or OR), on a copy of its conditions. OK writes the subset
// into the owner's dictionary of subsets (removing it when the user emptied
// it and agreed); nothing else outside the dialog changes.
#ifndef TALLYHALL_COLLECTIONSUBSETDIALOG_H
#define TALLYHALL_COLLECTIONSUBSETDIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"
#include "model/SubsetConditionText.h"

class CollectionStaticSubsetData;
class cQelComboBox;
class cQelListBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

extern std::int16_t gTally_CollectionSubsetDialogID;

class CollectionSubsetDialog : public TallyDialog {
public:
  CollectionSubsetDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                         double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionSubsetDialog *create(cQelScreenWindow *parent, const char *title = "Define Subset",
                                        double x = 0.56, double y = 3, double width = 40, double height = 23,
                                        std::int32_t style = 10);

  virtual cQelArray *getConditions(std::int32_t dispatch);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void processAddRequest(std::int32_t dispatch, std::int32_t pos, std::int32_t isAdd);
  virtual void setInitialData(std::int32_t dispatch, char *subsetName, cQelDictionary *subsetDict);
  virtual char *subsetName(std::int32_t dispatch);
  virtual void checkForComboBox(std::int32_t dispatch);
  virtual void CollectionSubsetDialog_Initialize(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void list_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void combo_field_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_Add_Click(std::int32_t dispatch);
  virtual void pb_AndAdd_Click(std::int32_t dispatch);
  virtual void pb_OrAdd_Click(std::int32_t dispatch);
  virtual void pb_Remove_Click(std::int32_t dispatch);
  virtual void pb_Clear_Click(std::int32_t dispatch);
  virtual void combo_operator_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void combo_date_operator_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_modify_Click(std::int32_t dispatch);
  virtual void combo_contains_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_Help_Click(std::int32_t dispatch);

  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelListBox *list = nullptr;
  cQelComboBox *combo_field = nullptr;
  cQelTextEdit *txt_box = nullptr;
  cQelPushButton *pb_Add = nullptr;
  cQelPushButton *pb_AndAdd = nullptr;
  cQelPushButton *pb_OrAdd = nullptr;
  cQelPushButton *pb_Remove = nullptr;
  cQelPushButton *pb_Clear = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelComboBox *combo_operator = nullptr;
  cQelComboBox *combo_date_operator = nullptr;
  cQelPushButton *pb_modify = nullptr;
  cQelComboBox *combo_contains = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelComboBox *combo_any_contains = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelTextEdit *txt_subsetName = nullptr;
  cQelComboBox *cb_box = nullptr;
  std::int32_t m_nConditions = 0;
  cQelArray *m_Conditions = nullptr;
  std::int32_t m_DidCancel = 0;
  char *mySubsetName;
  cQelDictionary *myExistingSubsets = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  CollectionStaticSubsetData *condition(std::int32_t i);
  std::string lineOf(std::int32_t i);
  // The relation combo of a row; shows it (first item selected when asked)
  // and hides the other three.
  cQelComboBox *comboOf(RelationRow row);
  void showRelations(RelationRow row, bool selectFirst);
  void setRemoveModify(bool on);
  std::int32_t singleSelection(cQelListBox *box);
};

#endif
