// Restoring a collection from a backup folder, or copying it from there to
// a new place. The descriptor beside the chosen collection file says where
// the collection and each image came from; Restore puts them back there,
// Copy puts the collection where the user says and its images into a new
// folder beside it. Each run keeps a log beside the collection it wrote.
//
// The descriptor is only data, and so is the backed-up collection: an
// image goes back only to a place the collection's own references name
// (below its image folder, or a full path in a record), only as an image
// or media file, never through a symbolic link and never with "..". The
// question before a restore names the folders it writes and how many
// files it replaces. What the backup folder holds is read as it is: a
// link there is never followed.
#ifndef TALLYHALL_BACKUPRESTORE_H
#define TALLYHALL_BACKUPRESTORE_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class cQelScreenWindow;

class BackupRestore {
public:
  enum Mode { kRestore = 1, kCopy = 2, kCancel = 3 };

  virtual ~BackupRestore() = default;

  // Reads the backup beside backupFile and restores or copies it, asking
  // the user through the operations below. True when a collection was
  // written and made current.
  bool run(const std::string &backupFile);

  // What the run found and did.
  Mode mode() const { return mode_; }
  const std::string &name() const { return name_; }
  const std::string &destination() const { return destination_; }
  const std::string &newImagesFolder() const { return newImages_; }

protected:
  virtual Mode askMode() = 0;
  virtual bool askYes(const std::string &question) = 0;
  // The path to copy the collection file to; empty when cancelled.
  virtual std::string askCopyDestination(const std::string &defaultName) = 0;
  virtual void note(const std::string &message) = 0;
  // Shows the percentage and answers whether the user asked to stop.
  virtual void progressOpen(const std::string &message) = 0;
  virtual bool progress(int percent, const std::string &message) = 0;
  virtual void progressClose() = 0;

private:
  bool readDescriptor();
  bool readImageLine(const std::string &line);
  bool prepareRestore();
  bool prepareCopy();
  bool copyCollectionFile();
  void copyImages();
  void removeKilledRestoresLeftovers();
  // Why the image is not put back; empty when it is.
  const std::string &skipOf(const std::string &file) const;
  std::map<std::string, std::vector<std::string>> collectionReferences();
  void planRestore();
  std::string whereRestoreWrites(bool replacingCollection) const;
  std::string copyTarget(const std::string &origin);
  void rewriteCopiedCollection();
  void makeCurrent();
  void log(const std::string &line);

  Mode mode_ = kCancel;
  std::string backupFile_, backupFolder_, imagesFolder_;
  std::string name_, imageDir_, origin_, destination_, newImages_;
  std::map<std::string, std::string> images_; // backup image name -> origin path
  std::map<std::string, std::string> copied_; // backup image name -> path in the new images folder
  // Restore: why an image is not put back (empty when it is), the folders
  // written and the files replaced.
  std::map<std::string, std::string> skips_;
  std::set<std::string> folders_;
  int restorable_ = 0, replacing_ = 0;
  std::FILE *log_ = nullptr;
  int restored_ = 0, skipped_ = 0, failed_ = 0;
  bool listed_ = false;
};

// What the control window's restore command made current.
struct TallyRestored {
  std::string name;
  bool copied = false;
};

// The control window's restore command after its collection window is
// closed: the file chooser, the questions and the notes as alerts. True
// when a collection was restored or copied and made current.
bool Tally_RestoreCollectionFromBackup(cQelScreenWindow *owner, TallyRestored &restored);

#endif
