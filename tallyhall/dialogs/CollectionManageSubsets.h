// CollectionManageSubsets ("Manage Subsets"): lists the collection's named
// subsets and the conditions of the chosen one, and creates, edits and
// deletes subsets on a deep copy. OK (or the close box) hands the copy back
// and marks the collection changed, when the copy differs from what the
// collection holds; Cancel drops it. currentSubset follows the subset in
// effect through a rename or a deletion.
#ifndef TALLYHALL_COLLECTIONMANAGESUBSETS_H
#define TALLYHALL_COLLECTIONMANAGESUBSETS_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelComboBox;
class cQelEditor;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

extern std::int16_t gTally_CollectionManageSubsetsID;

class CollectionManageSubsets : public TallyDialog {
public:
  CollectionManageSubsets(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                          double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionManageSubsets *create(cQelScreenWindow *parent, const char *title = "Manage Subsets",
                                         double x = 1.5, double y = 3.81, double width = 34.5,
                                         double height = 25.94, std::int32_t style = 10);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void setCurrentSubset(std::int32_t dispatch, char *currentSubset);
  virtual char *currentSubset(std::int32_t dispatch);
  virtual void CollectionManageSubsets_Initialize(std::int32_t dispatch);
  virtual void CollectionManageSubsets_Close(std::int32_t dispatch);
  virtual void cb_subsets_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_editSubset_Click(std::int32_t dispatch);
  virtual void pb_deleteSubset_Click(std::int32_t dispatch);
  virtual void pb_newSubset_Click(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);

  cQelStaticText *lbl_subsetname = nullptr;
  cQelComboBox *cb_subsets = nullptr;
  cQelPushButton *pb_editSubset = nullptr;
  cQelPushButton *pb_deleteSubset = nullptr;
  cQelPushButton *pb_newSubset = nullptr;
  cQelStaticText *lbl_subsetDefinition = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *lbl1 = nullptr;
  cQelStaticText *lbl2 = nullptr;
  cQelEditor *ed_subsetDef = nullptr;
  cQelDictionary *mySubsets = nullptr;
  char *myCurrentSubset;
  std::int32_t m_didCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  std::string selectedName();
  void clearDefinition();
  // Runs the subset dialog on the copy; false after Cancel, else the name
  // the subset is stored under ("" when it was deleted).
  bool runSubsetDialog(const std::string &name, std::string &saved);
  void refill(const std::string &select);
  void showSelected();
};

// Whether two dictionaries of subsets hold the same names (any case) with
// the same conditions.
bool Tally_SameSubsets(cQelDictionary *a, cQelDictionary *b);

#endif
