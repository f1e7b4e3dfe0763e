// CollectionBackupDlg: asks for the parent folder of a backup and whether
// the images go along; and the collection window's Backup command that
// opens it and runs the backup.
#ifndef TALLYHALL_COLLECTIONBACKUPDLG_H
#define TALLYHALL_COLLECTIONBACKUPDLG_H

#include <cstdint>

#include "drovan/windows.h"

class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class VornCollection;

class CollectionBackupDlg : public cQelUserDialogWindow {
public:
  CollectionBackupDlg(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                      double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  virtual void setCollectionName(std::int32_t dispatch, char *name);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual std::int32_t includeImages(std::int32_t dispatch);
  virtual char *baseDir(std::int32_t dispatch);
  virtual void CollectionBackupDlg_Initialize(std::int32_t dispatch);
  virtual void CollectionBackupDlg_Close(std::int32_t dispatch);
  virtual void pb_browse_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);

  cQelStaticText *lbl_header = nullptr;
  cQelStaticText *lbl_backup = nullptr;
  cQelTextEdit *txt_backupDir = nullptr;
  cQelPushButton *pb_browse = nullptr;
  cQelStaticText *lbl_note1 = nullptr;
  cQelStaticText *lbl_note2 = nullptr;
  cQelRadioButtonBox *rbox1 = nullptr;
  cQelRadioButton *rb_fileOnly = nullptr;
  cQelRadioButton *rb_fileAndImages = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  char *myCollectionName = nullptr;
  std::int32_t myDidCancel = 0;

private:
  void refuse(const char *message);
};

extern std::int16_t gTally_CollectionBackupDlgID;

// The Backup command of the collection window after it stopped its slide
// show and saved the collection: saved is the save's result. A collection
// that could not be saved is not backed up, so a backup never holds less
// than the user sees.
void Tally_BackupCommand(cQelScreenWindow *window, VornCollection *collection, bool saved);

#endif
