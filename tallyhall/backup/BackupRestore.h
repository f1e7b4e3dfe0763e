// Restoring a collection from a backup folder, or copying it from there to
// a new place. The descriptor beside the chosen collection file says where
// the collection and each image came from; Restore puts them back there,
// Copy puts the collection where the user says and its images into a new
// folder beside it. Each run keeps a log beside the collection it wrote.
//
// The descriptor is only data: it may name no place outside the folders
// of the collection it describes, and what it names below them may not
// climb out with "..".
#ifndef TALLYHALL_BACKUPRESTORE_H
#define TALLYHALL_BACKUPRESTORE_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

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
  bool restoreTarget(const std::string &file, const std::string &origin, std::string &target);
  std::string copyTarget(const std::string &origin);
  void rewriteCopiedCollection();
  void makeCurrent();
  void log(const std::string &line);

  Mode mode_ = kCancel;
  std::string backupFile_, backupFolder_, imagesFolder_;
  std::string name_, imageDir_, origin_, destination_, newImages_;
  std::map<std::string, std::string> images_; // backup image name -> origin path
  std::map<std::string, std::string> copied_; // backup image name -> path in the new images folder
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
