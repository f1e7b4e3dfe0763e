// CollectionColsDialog ("Field Selection"): a two-list field chooser in two
// modes. In list-columns mode (the window's command) OK writes every
// field's list index; in field-selection mode (the wizards, after
// setInitialList) OK only keeps the chosen names, read back with
// getResultingList. didChange tells whether OK changed anything.
#ifndef TALLYHALL_COLLECTIONCOLSDIALOG_H
#define TALLYHALL_COLLECTIONCOLSDIALOG_H

#include <cstdint>

#include "dialogs/FieldChooserDialog.h"

extern std::int16_t gTally_CollectionColsDialogID;

class CollectionColsDialog : public FieldChooserDialog {
public:
  CollectionColsDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionColsDialog *create(cQelScreenWindow *parent, const char *title = "Field Selection",
                                      double x = 1.75, double y = 2.94, double width = 35.5,
                                      double height = 23.06, std::int32_t style = 10);

  virtual void setInitialList(std::int32_t dispatch, cQelArray *names);
  virtual std::int32_t didChange(std::int32_t dispatch);
  virtual cQelArray *getResultingList(std::int32_t dispatch);
  virtual void CollectionColsDialog_Initialize(std::int32_t dispatch);
  virtual void CollectionColsDialog_Close(std::int32_t dispatch);
  void pb_ok_Click(std::int32_t dispatch) override;
  void pb_cancel_Click(std::int32_t dispatch) override;
  void pb_Help_Click(std::int32_t dispatch) override;

  std::int32_t myDidChange = 0;
  cQelArray *myOrigListPos = nullptr;
  cQelArray *myInitialList = nullptr;

protected:
  void initialize() override { CollectionColsDialog_Initialize(kTallyVirtual); }
  void closeBox() override { CollectionColsDialog_Close(kTallyVirtual); }

private:
  void initialiseSelection(VornCollection *mc);
  void initialiseColumns(VornCollection *mc);
  void writeColumns(VornCollection *mc);
};

// A wizard's field selection: the chooser in field-selection mode over
// `fields`; when OK changed the choice, `fields` takes the chosen names and
// the answer is true.
bool Tally_ChooseFields(cQelScreenWindow *wizard, cQelArray *&fields);

// The list-columns start of a chooser: for each field position, the row of
// the right list it starts in, or -1. Shown fields with a list index of 1 or
// more are numbered 0, 1, 2 in list-index order (ties in field order);
// hidden fields and every index below 1 are not listed.
std::vector<std::int32_t> Tally_ListColumnRows(VornCollection *mc);

#endif
