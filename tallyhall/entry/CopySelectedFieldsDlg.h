// CopySelectedFieldsDlg ("Select Fields to Copy"): which of the filled-in
// fields of the data-entry window become the collection's model record.
// The user data is the array of field names offered; getSelectedFields
// answers the ticked ones (an empty array resets the model record), NIL
// after Cancel or closing.
#ifndef TALLYHALL_COPYSELECTEDFIELDSDLG_H
#define TALLYHALL_COPYSELECTEDFIELDSDLG_H

#include <cstdint>

#include "forms/TallyDialog.h"

extern std::int16_t gTally_CopySelectedFieldsDlgID;

class CopySelectedFieldsDlg : public TallyDialog {
public:
  CopySelectedFieldsDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                        double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CopySelectedFieldsDlg *create(cQelScreenWindow *parent, const char *title = "Select Fields to Copy",
                                       double x = 0, double y = 0, double width = 24.12, double height = 32,
                                       std::int32_t visible = 0, std::int32_t style = 10,
                                       std::int32_t units = 4);

  virtual cQelArray *getSelectedFields(std::int32_t dispatch);
  virtual void CopySelectedFieldsDlg_Initialize(std::int32_t dispatch);
  virtual void CopySelectedFieldsDlg_Close(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_setAll_Click(std::int32_t dispatch);
  virtual void pb_clearAll_Click(std::int32_t dispatch);
  virtual void scroll1_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void scroll1_ScrollDrag(std::int32_t dispatch, std::int32_t value);

  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *lbl_heading = nullptr;
  cQelGroupBox *outer_group = nullptr;
  cQelGroupBox *grp_boxes = nullptr;
  cQelCheckBox *check1 = nullptr;
  cQelCheckBox *check2 = nullptr;
  cQelScrollBar *scroll1 = nullptr;
  cQelPushButton *pb_setAll = nullptr;
  cQelPushButton *pb_clearAll = nullptr;
  cQelCheckBox *cb_highlight = nullptr;
  cQelArray *myUserFields = nullptr;
  std::int32_t myDidCancel = 1;
  cQelArray *myCheckBoxes = nullptr;
  double myInterCBSpacing = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void tickAll(std::int32_t value);
};

#endif
