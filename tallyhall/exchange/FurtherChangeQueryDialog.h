// FurtherChangeQueryDialog ("Collection Successfully Created"): after a
// collection was made from a spreadsheet, a text file or an array, asks
// whether to go on to modify its fields now. didCancel answers 1 for "No
// further changes now" (also the default button), 0 for "Make additional
// changes".
#ifndef TALLYHALL_FURTHERCHANGEQUERYDIALOG_H
#define TALLYHALL_FURTHERCHANGEQUERYDIALOG_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/windows.h"

class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

class FurtherChangeQueryDialog : public cQelUserDialogWindow {
public:
  FurtherChangeQueryDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden at its usual place, as the language makes it.
  static FurtherChangeQueryDialog *create(cQelScreenWindow *parent);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelStaticText *label7 = nullptr;
  cQelStaticText *label8 = nullptr;
  cQelStaticText *label9 = nullptr;
  cQelStaticText *label10 = nullptr;
  cQelStaticText *label11 = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  std::int32_t myDidCancel = 0;
};

#endif
