// EditUserFieldDialog: creates a user-defined field of a collection, or
// renames and retypes one. It changes the field definitions at once; the
// record cells of a new field are added by the modify-fields dialog's OK.
#ifndef TALLYHALL_USERFIELDDIALOG_H
#define TALLYHALL_USERFIELDDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

// Keeps the state of one create or modify request in m_CreateMode and m_EditIndex, which the
// caller sets before the init event and the handlers then read. After a successful create,
// m_EditIndex holds the new field's index for the caller to fetch. The control pointers are filled
// by the constructor.
class EditUserFieldDialog : public TallyDialog {
public:
  EditUserFieldDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                      double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Hidden by default, which leaves the caller time to set mode and index before the form is
  // filled.
  static EditUserFieldDialog *create(cQelScreenWindow *parent, const char *title = "Create Field",
                                     double x = 1.12, double y = 3.75, double width = 23.81,
                                     double height = 23.81, std::int32_t visible = 0, std::int32_t style = 10,
                                     std::int32_t units = 4);

  virtual void setCreateMode(std::int32_t dispatch, std::int32_t mode);
  virtual void setEditIndex(std::int32_t dispatch, std::int32_t index);
  virtual std::int32_t editIndex(std::int32_t dispatch);
  virtual void EditUserFieldDialog_Initialize(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelTextEdit *txt_fname = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelRadioButtonBox *rbox_ftype = nullptr;
  // The eight buttons are declared in type order, from 0 for rb_phrase to 7 for rb_image.
  cQelRadioButton *rb_phrase = nullptr;
  cQelRadioButton *rb_shortText = nullptr;
  cQelRadioButton *rb_longText = nullptr;
  cQelRadioButton *rb_currency = nullptr;
  cQelRadioButton *rb_dimension = nullptr;
  cQelRadioButton *rb_number = nullptr;
  cQelRadioButton *rb_date = nullptr;
  cQelRadioButton *rb_image = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  // Starts as modify, so a caller that wants a new field has to set 1.
  std::int32_t m_CreateMode = 0;
  // The constructor body changes this to -1; 0 is a real index, given to a collection's first
  // field.
  std::int32_t m_EditIndex = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  cQelRadioButton *typeButton(std::int32_t type);
};

extern std::int16_t gTally_EditUserFieldDialogID;

#endif
