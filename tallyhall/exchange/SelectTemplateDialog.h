// SelectTemplateDialog ("Select Collection Template"): the built-in
// template from which a new collection is made. templateName answers the
// name chosen, the empty text when the dialog was cancelled or closed.
#ifndef TALLYHALL_SELECTTEMPLATEDIALOG_H
#define TALLYHALL_SELECTTEMPLATEDIALOG_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/windows.h"

class cQelComboBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

class SelectTemplateDialog : public cQelUserDialogWindow {
public:
  SelectTemplateDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden at its usual place, as the language makes it.
  static SelectTemplateDialog *create(cQelScreenWindow *parent);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual char *templateName(std::int32_t dispatch);
  virtual void SelectTemplateDialog_Close(std::int32_t dispatch);
  virtual void SelectTemplateDialog_Initialize(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelComboBox *combo_name = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  char *m_retval;
};

#endif
