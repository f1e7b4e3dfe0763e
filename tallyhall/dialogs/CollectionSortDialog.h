// CollectionSortDialog ("Sort Order"): the fields by which the record list
// is sorted, their precedence and direction, chosen in the two-list field
// chooser. OK hands the collection a new sort key (setSortKey); the
// window's command compares it with the old one and re-sorts.
#ifndef TALLYHALL_COLLECTIONSORTDIALOG_H
#define TALLYHALL_COLLECTIONSORTDIALOG_H

#include <cstdint>

#include "dialogs/FieldChooserDialog.h"

extern std::int16_t gTally_CollectionSortDialogID;

class CollectionSortDialog : public FieldChooserDialog {
public:
  CollectionSortDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                       double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionSortDialog *create(cQelScreenWindow *parent, const char *title = "Sort Order",
                                      double x = 2.44, double y = 3.75, double width = 38.5,
                                      double height = 18.06, std::int32_t style = 10);

  virtual void CollectionSortDialog_Initialize(std::int32_t dispatch);
  void pb_ok_Click(std::int32_t dispatch) override;
  void pb_cancel_Click(std::int32_t dispatch) override;
  void pb_Help_Click(std::int32_t dispatch) override;

protected:
  void initialize() override { CollectionSortDialog_Initialize(kTallyVirtual); }
  // The close box is Cancel.
  void closeBox() override { pb_cancel_Click(kTallyVirtual); }
};

#endif
