// CollectionProfileDialog ("Field Profile Definition"): names a field
// profile and chooses its fields and their order in the two-list field
// chooser. The profile manager hands it the profile (none for a new one)
// and its working table of all profiles; OK checks the name and writes the
// profile's value ("1/4/2": 1-based field positions) into that table.
#ifndef TALLYHALL_COLLECTIONPROFILEDIALOG_H
#define TALLYHALL_COLLECTIONPROFILEDIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/FieldChooserDialog.h"

extern std::int16_t gTally_CollectionProfileDialogID;

class CollectionProfileDialog : public FieldChooserDialog {
public:
  CollectionProfileDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                          double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionProfileDialog *create(cQelScreenWindow *parent,
                                         const char *title = "Field Profile Definition", double x = 2.44,
                                         double y = 3.75, double width = 35.5, double height = 25.06,
                                         std::int32_t style = 10);

  virtual void setInitialData(std::int32_t dispatch, char *profName, char *profValue,
                              cQelDictionary *profDict);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual char *profileName(std::int32_t dispatch);
  virtual void CollectionProfileDialog_Initialize(std::int32_t dispatch);
  virtual void CollectionProfileDialog_Close(std::int32_t dispatch);
  void pb_ok_Click(std::int32_t dispatch) override;
  void pb_cancel_Click(std::int32_t dispatch) override;
  void pb_Help_Click(std::int32_t dispatch) override;

  cQelStaticText *lbl_profileName = nullptr;
  cQelTextEdit *txt_profileName = nullptr;
  std::int32_t myDidCancel = 0;
  cQelArray *myOrigListPos = nullptr;
  char *myProfileName;
  char *myInitialProfileValue;
  cQelDictionary *myExistingProfiles = nullptr;

protected:
  void initialize() override { CollectionProfileDialog_Initialize(kTallyVirtual); }
  void closeBox() override { CollectionProfileDialog_Close(kTallyVirtual); }
};

// The field positions (0-based) a profile value names, in its order: the
// parts between "/" that, trimmed of spaces, are whole numbers from 1 to
// nFields. Other parts are skipped.
std::vector<std::int32_t> Tally_ProfilePositions(const std::string &value, std::int32_t nFields);

#endif
