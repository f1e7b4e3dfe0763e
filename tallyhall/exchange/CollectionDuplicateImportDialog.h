// CollectionDuplicateImportDialog ("Duplicate ID Handling for Import"):
// what happens to imported rows whose identifier a record already has.
// getImportStrategy answers 1 skip, 2 overwrite and blank the fields not
// imported, 3 overwrite and keep them, 4 add every row, -1 cancelled.
#ifndef TALLYHALL_COLLECTIONDUPLICATEIMPORTDIALOG_H
#define TALLYHALL_COLLECTIONDUPLICATEIMPORTDIALOG_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/windows.h"

class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;

class CollectionDuplicateImportDialog : public cQelUserDialogWindow {
public:
  CollectionDuplicateImportDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                  double width, double height, std::int32_t visible, std::int32_t style,
                                  std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void setFieldName(std::int32_t dispatch, char *name);
  virtual std::int32_t getImportStrategy(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void CollectionDuplicateImportDialog_Close(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelRadioButtonBox *rbox1 = nullptr;
  cQelRadioButton *rb_skip = nullptr;
  cQelRadioButton *rb_replace = nullptr;
  cQelRadioButton *rb_replace2 = nullptr;
  cQelRadioButton *rb_append = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  char *m_IdFieldName;
  std::int32_t m_ImportStrategy = 0;
};

#endif
