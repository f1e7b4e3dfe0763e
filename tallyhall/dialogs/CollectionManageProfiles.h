// CollectionManageProfiles ("Manage Field Profiles"): creates, edits and
// deletes the collection's field profiles on a copy of its profile table.
// Only OK (or the close box) hands the copy back and marks the collection
// changed, and only when the copy differs from what the collection holds;
// Cancel drops every change.
#ifndef TALLYHALL_COLLECTIONMANAGEPROFILES_H
#define TALLYHALL_COLLECTIONMANAGEPROFILES_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class cQelComboBox;
class cQelListBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

extern std::int16_t gTally_CollectionManageProfilesID;

class CollectionManageProfiles : public TallyDialog {
public:
  CollectionManageProfiles(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionManageProfiles *create(cQelScreenWindow *parent,
                                          const char *title = "Manage Field Profiles", double x = 1.5,
                                          double y = 3.81, double width = 34.5, double height = 27,
                                          std::int32_t style = 10);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void CollectionManageProfiles_Initialize(std::int32_t dispatch);
  virtual void CollectionManageProfiles_Close(std::int32_t dispatch);
  virtual void cb_profiles_ValueChanged(std::int32_t dispatch, std::int32_t position);
  virtual void pb_editProfile_Click(std::int32_t dispatch);
  virtual void pb_deleteProfile_Click(std::int32_t dispatch);
  virtual void pb_newProfile_Click(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);

  cQelStaticText *lbl_profilename = nullptr;
  cQelComboBox *cb_profiles = nullptr;
  cQelPushButton *pb_editProfile = nullptr;
  cQelPushButton *pb_deleteProfile = nullptr;
  cQelPushButton *pb_newProfile = nullptr;
  cQelStaticText *lbl_profileFields = nullptr;
  cQelListBox *lb_profileFields = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelStaticText *lbl1 = nullptr;
  cQelStaticText *lbl3 = nullptr;
  cQelStaticText *lbl2 = nullptr;
  cQelDictionary *myProfiles = nullptr;
  std::int32_t m_didCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  std::string selectedName();
  // Runs the profile dialog; the name saved under, or "" after Cancel.
  bool runProfileDialog(const std::string &name, const std::string &value, std::string &saved);
  void refill(const std::string &select);
  void showSelected();
};

// The row of one field in the manager's field list: the name filled out to
// width, then "[" short type "]".
std::string Tally_ProfileFieldRow(const std::string &name, std::size_t width, const std::string &type);

#endif
