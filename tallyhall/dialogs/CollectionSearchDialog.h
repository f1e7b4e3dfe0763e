// CollectionSearchDialog ("Search Collection Records"): the text a search
// of the collection window looks for, where (any field, any field of the
// list, one field) and whether case must match. Its user data is the
// collection window, whose search criteria it reads at start and writes
// on OK only. In the item details it asks only for the text and the case.
#ifndef TALLYHALL_COLLECTIONSEARCHDIALOG_H
#define TALLYHALL_COLLECTIONSEARCHDIALOG_H

#include <cstdint>
#include <vector>

#include "forms/TallyDialog.h"

class CollectionMaster;

class CollectionSearchDialog : public TallyDialog {
public:
  CollectionSearchDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                         double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void CollectionSearchDialog_Initialize(std::int32_t dispatch);
  virtual void CollectionSearchDialog_Close(std::int32_t dispatch);
  virtual void combo_field_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelTextEdit *txt_search = nullptr;
  cQelCheckBox *cb_case = nullptr;
  cQelStaticText *in_label = nullptr;
  cQelComboBox *combo_field = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelComboBox *cb_search = nullptr;
  std::int32_t myDidCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  // The collection window of the user data, or null.
  CollectionMaster *window();
  bool inItemDetails();
  // Ends the modal run (OK or Cancel).
  void endRun();
  // Positions from 3 on of combo_field: the edit index of the field shown.
  std::vector<std::int32_t> myFieldPositions;
};

extern std::int16_t gTally_CollectionSearchDialogID;

#endif
