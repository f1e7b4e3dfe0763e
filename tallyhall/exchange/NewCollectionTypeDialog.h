// NewCollectionTypeDialog ("Create New Collection"): how a new collection
// is made: empty from a template, from an Excel spreadsheet or from a
// tab-delimited text file. Each choice shows its explanation in the panel
// below the choices. returnValue answers 0 cancelled, 1 empty, 2 from a
// spreadsheet, 3 from a text file.
#ifndef TALLYHALL_NEWCOLLECTIONTYPEDIALOG_H
#define TALLYHALL_NEWCOLLECTIONTYPEDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

class NewCollectionTypeDialog : public TallyDialog {
public:
  enum Choice : std::int32_t { kCancelled = 0, kEmpty = 1, kFromExcel = 2, kFromFile = 3 };

  NewCollectionTypeDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                          double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static NewCollectionTypeDialog *create(cQelScreenWindow *parent,
                                         const char *title = "Create New Collection", double x = 5.12,
                                         double y = 6.31, double width = 32.12, double height = 17.88,
                                         std::int32_t visible = 0, std::int32_t style = 10,
                                         std::int32_t units = 4);

  virtual std::int32_t returnValue(std::int32_t dispatch);
  virtual void NewCollectionTypeDialog_Initialize(std::int32_t dispatch);
  virtual void rb_Empty_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_Excel_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_File_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_Create_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);

  cQelRadioButtonBox *rbox = nullptr;
  cQelRadioButton *rb_Empty = nullptr;
  cQelRadioButton *rb_Excel = nullptr;
  cQelRadioButton *rb_File = nullptr;
  cQelGroupBox *grp_Empty = nullptr;
  cQelGroupBox *grp_Excel = nullptr;
  cQelGroupBox *grp_File = nullptr;
  cQelPushButton *pb_Create = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  std::int32_t myReturnValue = kCancelled;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  // Shows the panel and hides the other two.
  void showPanel(cQelGroupBox *panel);
};

extern std::int16_t gTally_NewCollectionTypeDialogID;

#endif
