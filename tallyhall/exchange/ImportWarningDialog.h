// ImportWarningDialog ("Import Warnings"): the report of the record import,
// each heading line in red, with a button that copies it to the
// clipboard. didCancel answers 0 when the user chose to proceed; after a
// report of an error only Close is offered.
#ifndef TALLYHALL_IMPORTWARNINGDIALOG_H
#define TALLYHALL_IMPORTWARNINGDIALOG_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/windows.h"

class cQelEditor;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

class ImportWarningDialog : public cQelUserDialogWindow {
public:
  ImportWarningDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                      double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void placeText(std::int32_t dispatch, char *text);
  virtual void setSevere(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void pb_copy_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_close_Click(std::int32_t dispatch);
  virtual void ImportWarningDialog_Close(std::int32_t dispatch);

  cQelEditor *ed_txt = nullptr;
  cQelPushButton *pb_copy = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelPushButton *pb_close = nullptr;
  std::int32_t myDidCancel = 0;

private:
  void finish(std::int32_t cancelled);
};

#endif
