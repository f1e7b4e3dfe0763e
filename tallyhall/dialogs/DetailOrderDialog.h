// DetailOrderDialog ("Field Order for Detail Display"): one list of the
// shown fields in their detail order, moved up and down by runs; OK (and the
// close box) writes every field's detail index, 1..n for the listed fields
// and -1 for the hidden ones.
#ifndef TALLYHALL_DETAILORDERDIALOG_H
#define TALLYHALL_DETAILORDERDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

class cQelListBox;
class cQelPushButton;
class cQelSeparator;

extern std::int16_t gTally_DetailOrderDialogID;

class DetailOrderDialog : public TallyDialog {
public:
  DetailOrderDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static DetailOrderDialog *create(cQelScreenWindow *parent,
                                   const char *title = "Field Order for Detail Display", double x = 4.75,
                                   double y = 4.31, double width = 23.94, double height = 25.38,
                                   std::int32_t style = 10);

  virtual void DetailOrderDialog_Initialize(std::int32_t dispatch);
  virtual void DetailOrderDialog_Close(std::int32_t dispatch);
  virtual void pb_up_Click(std::int32_t dispatch);
  virtual void pb_down_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelListBox *list = nullptr;
  cQelPushButton *pb_up = nullptr;
  cQelPushButton *pb_down = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
};

#endif
