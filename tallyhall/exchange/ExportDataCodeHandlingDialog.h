// ExportDataCodeHandlingDialog ("Export Data - Formatting Codes"): whether
// an export keeps the fields' formatting codes. getRetVal answers true to
// retain them, false to omit them, NIL when cancelled or closed.
#ifndef TALLYHALL_EXPORTDATACODEHANDLINGDIALOG_H
#define TALLYHALL_EXPORTDATACODEHANDLINGDIALOG_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/windows.h"

class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;

class ExportDataCodeHandlingDialog : public cQelUserDialogWindow {
public:
  ExportDataCodeHandlingDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                               double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual Any getRetVal(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *lbl_title = nullptr;
  cQelStaticText *lbl_explanation1 = nullptr;
  cQelStaticText *lbl_explanation2 = nullptr;
  cQelStaticText *lbl_explanation3 = nullptr;
  cQelRadioButtonBox *rbox = nullptr;
  cQelRadioButton *rb_omit = nullptr;
  cQelRadioButton *rb_retain = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  Any ret_val;
};

#endif
