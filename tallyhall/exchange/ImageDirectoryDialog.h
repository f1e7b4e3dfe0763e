// CreateImageDirectoryDialog ("Specify Image Directory"): names the folder
// that holds a collection's images, picking an existing folder, creating a
// new one or removing the setting. OK and Remove store the image directory
// (setURLBasePath) at once; the record texts are not touched.
//
// The image directory is empty, a web location ("http://..."), a path with
// a drive letter, a path from the root ("/...") or a path relative to the
// collection file's folder. Paths are kept with "/"; "\" read from a
// stored value or typed by the user becomes "/".
#ifndef TALLYHALL_IMAGEDIRECTORYDIALOG_H
#define TALLYHALL_IMAGEDIRECTORYDIALOG_H

#include <cstdint>
#include <string>

#include "forms/TallyDialog.h"

class CreateImageDirectoryDialog : public TallyDialog {
public:
  CreateImageDirectoryDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                             double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CreateImageDirectoryDialog *create(cQelScreenWindow *parent,
                                            const char *title = "Specify Image Directory", double x = 4.75,
                                            double y = 6.19, double width = 38.0, double height = 32.5,
                                            std::int32_t visible = 0, std::int32_t style = 10,
                                            std::int32_t units = 4);

  virtual void setParentDir(std::int32_t dispatch, char *directory);
  virtual void CreateImageDirectoryDialog_Initialize(std::int32_t dispatch);
  virtual void pb_browse1_Click(std::int32_t dispatch);
  virtual void txt_dirSpecified_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_convert_Click(std::int32_t dispatch);
  virtual void rb_existing_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_browse2_Click(std::int32_t dispatch);
  virtual void cb_new_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_new_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_removeImageDir_Click(std::int32_t dispatch);

  cQelGroupBox *grp_existing = nullptr;
  cQelGroupBox *grp_disableExisting = nullptr;
  cQelPushButton *pb_browse1 = nullptr;
  cQelStaticText *lbl_dir = nullptr;
  cQelTextEdit *txt_dirSpecified = nullptr;
  cQelPushButton *pb_convert = nullptr;
  cQelRadioButtonBox *rbox_existing = nullptr;
  cQelRadioButton *rb_existing = nullptr;
  cQelRadioButton *rb_existing_dummy = nullptr;
  cQelGroupBox *grp_new = nullptr;
  cQelGroupBox *grp_disableNew = nullptr;
  cQelPushButton *pb_browse2 = nullptr;
  cQelStaticText *lbl_parentDir = nullptr;
  cQelStaticText *lbl_parentDirSpecified = nullptr;
  cQelStaticText *lbl_newDirName = nullptr;
  cQelTextEdit *new_dirName = nullptr;
  cQelCheckBox *cb_new = nullptr;
  cQelRadioButtonBox *rbox_new = nullptr;
  cQelRadioButton *rb_new = nullptr;
  cQelRadioButton *rb_new_dummy = nullptr;
  cQelStaticText *lbl_title = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *lbl_heading1 = nullptr;
  cQelStaticText *lbl_heading2 = nullptr;
  cQelStaticText *lbl_heading3 = nullptr;
  cQelStaticText *lbl_heading4 = nullptr;
  cQelStaticText *lbl_heading5 = nullptr;
  cQelPushButton *pb_removeImageDir = nullptr;
  cQelStaticText *lbl_currentHeading = nullptr;
  cQelStaticText *lbl_current = nullptr;
  char *mParentDir;
  std::int32_t mParentDirLen = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  std::string parentDir() const { return mParentDir ? mParentDir : ""; }
  std::string shownParent();
  void showParent(const std::string &text);
  // The full path of a typed or stored path; empty when there is none.
  std::string resolve(const std::string &path);
  // A folder chosen starting from `start`; empty when none.
  std::string choosePath(const std::string &start, const char *title);
  void store(const std::string &directory);
  bool okNewDirectory();
  bool okExistingDirectory();
};

extern std::int16_t gTally_CreateImageDirectoryDialogID;

#endif
