// ModifyFieldsDialog: changes the field definitions of one collection:
// lists its user-defined fields, adds, modifies and deletes them, renames
// the identification field, opens the image-directory dialog and sets the
// collection's name, currency and units. OK rewrites the definitions, the
// sort key and the record cells in memory; Cancel puts the definitions back.
// With it come its two small dialogs: HideWarningDialog, which warns before
// a field is deleted, and RenameFieldDialog, which renames one field.
#ifndef TALLYHALL_MODIFYFIELDSDIALOG_H
#define TALLYHALL_MODIFYFIELDSDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

class ModifyFieldsDialog : public TallyDialog {
public:
  ModifyFieldsDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                     double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static ModifyFieldsDialog *create(cQelScreenWindow *parent, const char *title = "Modify Fields",
                                    double x = 6.38, double y = 4.75, double width = 43.62,
                                    double height = 34.75, std::int32_t visible = 0, std::int32_t style = 10,
                                    std::int32_t units = 4);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void ModifyFieldsDialog_Initialize(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_AddField_Click(std::int32_t dispatch);
  virtual void pb_ModifyUserField_Click(std::int32_t dispatch);
  virtual void pb_DeleteField_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);
  virtual void pb_ImagePath_Click(std::int32_t dispatch);
  virtual void pb_RenameID_Click(std::int32_t dispatch);

  cQelListBox *lb_UserFields = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelStaticText *lbl_asterisk = nullptr;
  cQelSeparator *sep4 = nullptr;
  cQelPushButton *pb_AddField = nullptr;
  cQelPushButton *pb_ModifyUserField = nullptr;
  cQelPushButton *pb_DeleteField = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelGroupBox *group1 = nullptr;
  cQelStaticText *label12 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelStaticText *label7 = nullptr;
  cQelPushButton *pb_ImagePath = nullptr;
  cQelGroupBox *group2 = nullptr;
  cQelStaticText *FieldName01 = nullptr;
  cQelPushButton *pb_RenameID = nullptr;
  cQelStaticText *label8 = nullptr;
  cQelStaticText *label9 = nullptr;
  cQelStaticText *label10 = nullptr;
  cQelStaticText *label11 = nullptr;
  cQelStaticText *label13 = nullptr;
  cQelStaticText *label14 = nullptr;
  cQelRadioButtonBox *rbox1 = nullptr;
  cQelRadioButton *rb_dollars = nullptr;
  cQelRadioButton *rb_euros = nullptr;
  cQelRadioButton *rb_pounds = nullptr;
  cQelStaticText *label15 = nullptr;
  cQelRadioButtonBox *rb_units = nullptr;
  cQelRadioButton *rb_centimeters = nullptr;
  cQelRadioButton *rb_inches = nullptr;
  cQelStaticText *label16 = nullptr;
  cQelTextEdit *txt_collectionName = nullptr;
  std::int32_t m_DeletedUserFields = 0;
  std::int32_t m_DidCancel = 0;
  std::int32_t m_MaxPriorUserFieldEditIndex = -1;
  cQelArray *m_BuiltInFieldName = nullptr;
  cQelArray *m_BuiltInFieldHideControl = nullptr;
  cQelArray *m_BuiltInFieldRenameControl = nullptr;
  cQelArray *m_BuiltInFieldOrigName = nullptr;
  cQelArray *m_UserFieldIndexes = nullptr;
  cQelArray *m_BackupEntries = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  // The definition behind the one selected item and its position; null
  // (after a beep) when there is none.
  VornCollectionEntry *selectedField(std::int32_t &position);
  void renameCaption();
};

class HideWarningDialog : public TallyDialog {
public:
  HideWarningDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static HideWarningDialog *create(cQelScreenWindow *parent, const char *title = "Delete Field Warning",
                                   double x = 2.69, double y = 6.0, double width = 41.06,
                                   double height = 11.75, std::int32_t visible = 0, std::int32_t style = 10,
                                   std::int32_t units = 4);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelCheckBox *cb_NoWarn = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  std::int32_t m_DidCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
};

class RenameFieldDialog : public TallyDialog {
public:
  RenameFieldDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static RenameFieldDialog *create(cQelScreenWindow *parent, const char *title = "Rename Field",
                                   double x = 2.25, double y = 4.56, double width = 35.38,
                                   double height = 9.88, std::int32_t visible = 0, std::int32_t style = 10,
                                   std::int32_t units = 4);

  virtual void fieldIndexSet(std::int32_t dispatch, std::int32_t index);
  virtual void RenameFieldDialog_Initialize(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);

  cQelStaticText *TitleLabel = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelTextEdit *txt_newName = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  std::int32_t m_FieldIndex = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
};

// OK's rewrite of the definitions, sort key and records of the collection
// once the dialog's changes are in: fields that existed with edit indexes
// up to maxPrior and are marked for deletion lose their cells, fields added
// above it gain empty ones.
void Tally_ApplyFieldChanges(VornCollection *mc, std::int32_t maxPrior);

extern std::int16_t gTally_ModifyFieldsDialogID;
extern std::int16_t gTally_HideWarningDialogID;
extern std::int16_t gTally_RenameFieldDialogID;

#endif
