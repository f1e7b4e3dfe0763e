// ImportCollectionConfigurationDialog ("Import New Collection"): shapes a
// new collection made from an imported table. One row per usable column
// (include box, name, type box, "preview data" button) on a panel that
// scrolls; a preview of the first values of one column; the choice of the
// identifier field; the collection's name. getCollection builds the
// collection from what was confirmed with OK.
#ifndef TALLYHALL_IMPORTCOLLECTIONCONFIGURATIONDIALOG_H
#define TALLYHALL_IMPORTCOLLECTIONCONFIGURATIONDIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelScrollBar;
class cQelUserDrawingArea;

class ImportCollectionConfigurationDialog : public TallyDialog {
public:
  ImportCollectionConfigurationDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                      double width, double height, std::int32_t visible, std::int32_t style,
                                      std::int32_t units);
  static ImportCollectionConfigurationDialog *create(cQelScreenWindow *parent,
                                                     const char *title = "Import New Collection",
                                                     double x = 6.62, double y = 7.62, double width = 36.75,
                                                     double height = 31.31, std::int32_t visible = 0,
                                                     std::int32_t style = 10, std::int32_t units = 4);

  virtual void setUp(std::int32_t dispatch, cQelArray *data, cQelArray *flags, cQelArray *dtypes,
                     cQelDictionary *fieldNameDict, char *filename, char *importType);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void updatePreview(std::int32_t dispatch);
  virtual void updateIDComboList(std::int32_t dispatch);
  virtual VornCollection *getCollection(std::int32_t dispatch);
  virtual void ImportCollectionConfigurationDialog_Initialize(std::int32_t dispatch);
  // The rows' own controls; 1 when the event was one of theirs.
  virtual std::int32_t ImportCollectionConfigurationDialog_Default(std::int32_t dispatch, cQelObject *source,
                                                                   std::int32_t message, std::int32_t param1,
                                                                   Any param2);
  virtual void scroll1_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void scroll1_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void daPreview_Update(std::int32_t dispatch);
  virtual void rb_noID_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_ID_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void combo_idField_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelGroupBox *outer_group = nullptr;
  cQelGroupBox *grp_boxes = nullptr;
  cQelCheckBox *dummy_checkbox1 = nullptr;
  cQelStaticText *dummy_label = nullptr;
  cQelComboBox *dummy_combo = nullptr;
  cQelPushButton *dummy_preview_pb1 = nullptr;
  cQelPushButton *dummy_preview_pb2 = nullptr;
  cQelStaticText *lbl_ID_field = nullptr;
  cQelScrollBar *scroll1 = nullptr;
  cQelUserDrawingArea *daPreview = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *lbl_title = nullptr;
  cQelRadioButtonBox *rbox = nullptr;
  cQelRadioButton *rb_noID = nullptr;
  cQelRadioButton *rb_ID = nullptr;
  cQelComboBox *combo_idField = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelTextEdit *txt_collectionName = nullptr;
  cQelCheckBox *cb_generateIDs = nullptr;

  cQelArray *myData = nullptr;
  cQelArray *myFlags = nullptr;
  cQelArray *myFieldTypes = nullptr;
  cQelDictionary *myFieldNameDictionary = nullptr;
  char *myFilename;
  char *myImportType;
  double myInterCBSpacing = 0;
  std::int32_t myNRows = 0;
  std::int32_t myBeingPreviewed = -1;
  std::int32_t myBeingId = -1;
  cQelArray *myCBArray = nullptr;
  cQelArray *myLabelArray = nullptr;
  cQelArray *myComboArray = nullptr;
  cQelArray *myButtonArray = nullptr;
  std::int32_t myDidCancel = 1;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  cQelCheckBox *rowCheck(std::int32_t row);
  cQelStaticText *rowLabel(std::int32_t row);
  cQelComboBox *rowCombo(std::int32_t row);
  cQelPushButton *rowButton(std::int32_t row);
  std::string rowName(std::int32_t row);
  // The table column of a row, found by its name.
  std::int32_t rowColumn(std::int32_t row);
  // The row of one of the rows' controls, or -1.
  std::int32_t rowOf(cQelArray *controls, cQelObject *source);
  void makeRows();
  void fitPanel();
  void forgetIdentifierRow();
  bool spreadsheet() const;
  bool identifierHasDuplicates(std::string &name);
};

extern std::int16_t gTally_ImportCollectionConfigurationDialogID;

// The position of the selected item of a type box, -1 for none.
std::int32_t Tally_ComboIndex(cQelComboBox *combo);

#endif
