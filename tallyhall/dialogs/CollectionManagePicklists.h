// CollectionManagePicklists ("Manage Picklists"): the picklists of a
// collection (named lists of values for short-text fields), which fields
// use which picklist, each picklist's strict flag, and a clipboard of one
// picklist that outlives the dialog. It works on copies: the collection
// changes only on OK, which also drops references to picklists that no
// longer exist and marks the collection changed.
#ifndef TALLYHALL_COLLECTIONMANAGEPICKLISTS_H
#define TALLYHALL_COLLECTIONMANAGEPICKLISTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "forms/TallyDialog.h"

class CollectionPicklist;
class VornCollectionEntry;
class cQelDictionary;

class CollectionManagePicklists : public TallyDialog {
public:
  CollectionManagePicklists(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                            double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void CollectionManagePicklists_Initialize(std::int32_t dispatch);
  virtual void CollectionManagePicklists_Close(std::int32_t dispatch);
  virtual void cb_picklists_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_editPicklist_Click(std::int32_t dispatch);
  virtual void pb_deletePicklist_Click(std::int32_t dispatch);
  virtual void pb_newPicklist_Click(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);
  virtual void lb_associatedFields_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void cb_availableFields_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_associate_Click(std::int32_t dispatch);
  virtual void pb_removeAssociation_Click(std::int32_t dispatch);
  virtual void pb_copy_Click(std::int32_t dispatch);
  virtual void pb_paste_Click(std::int32_t dispatch);
  virtual void cb_strict_ValueChanged(std::int32_t dispatch, std::int32_t value);

  cQelStaticText *lbl_picklistname = nullptr;
  cQelComboBox *cb_picklists = nullptr;
  cQelPushButton *pb_editPicklist = nullptr;
  cQelPushButton *pb_deletePicklist = nullptr;
  cQelPushButton *pb_newPicklist = nullptr;
  cQelStaticText *lbl_picklistFields = nullptr;
  cQelListBox *lb_picklistValues = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *lbl_heading1 = nullptr;
  cQelStaticText *lbl_heading3 = nullptr;
  cQelStaticText *lbl_heading2 = nullptr;
  cQelSeparator *sep2 = nullptr;
  cQelSeparator *sep3 = nullptr;
  cQelStaticText *lbl_associatedFields = nullptr;
  cQelListBox *lb_associatedFields = nullptr;
  cQelStaticText *lbl_addAssociatedField = nullptr;
  cQelComboBox *cb_availableFields = nullptr;
  cQelPushButton *pb_associate = nullptr;
  cQelPushButton *pb_removeAssociation = nullptr;
  cQelPushButton *pb_copy = nullptr;
  cQelPushButton *pb_paste = nullptr;
  cQelCheckBox *cb_strict = nullptr;
  cQelDictionary *myPicklists = nullptr;
  cQelArray *myFieldPicklistIDs = nullptr;
  std::int32_t m_MaxPicklistNumber = 0;
  std::int32_t m_didCancel = 0;
  std::int32_t triggerCocked = 0;
  std::int32_t triggerDoubleCocked = 0;
  char *triggerOriginalValue;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  std::vector<VornCollectionEntry *> fields();
  std::string selectedName();
  CollectionPicklist *chosenPicklist();
  CollectionPicklist *workingPicklist(const std::string &name);
  // Fills the picklist combo from the working set and selects the one
  // with this number (none: nothing selected).
  void refillNames(std::int32_t number);
  void emptyAndDisable();
  // Runs the picklist dialog; true after OK, with the name it chose.
  bool runPicklistDialog(CollectionPicklist *picklist, std::string &name);
  // A created or pasted picklist gets the next number and is shown.
  void adoptNew(const std::string &name);
  void setFieldPicklist(const std::string &fieldName, std::int32_t number);
};

extern std::int16_t gTally_CollectionManagePicklistsID;

#endif
