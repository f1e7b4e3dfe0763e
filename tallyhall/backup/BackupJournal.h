// What a backup in the making has written into its folder, kept as it
// goes in its unfinished descriptor (the descriptor's marked temporary,
// held by the backup's lock while it lives): each file by its name in the
// folder and the device and inode of the file that takes the name,
// recorded before it has the name. A backup killed part-way leaves that
// record behind, and the next backup of the collection removes exactly
// the files it names while they are still those files: whatever else is
// in the folder is the user's, a file named as a backup names its copies
// too.
#ifndef TALLYHALL_BACKUPJOURNAL_H
#define TALLYHALL_BACKUPJOURNAL_H

#include <sys/types.h>

#include <string>
#include <vector>

class BackupJournal {
public:
  // folder: the backup's folder as the file system names it.
  explicit BackupJournal(std::string folder);
  // A journal neither finished nor abandoned is abandoned.
  ~BackupJournal();
  BackupJournal(const BackupJournal &) = delete;
  BackupJournal &operator=(const BackupJournal &) = delete;

  // Makes the unfinished descriptor; false when it cannot be made.
  bool open();
  // Records that the open file fd, not named yet, is to take the name
  // (relative to the folder: "coins.xml", "Images/1_2_1_a.jpg"); false
  // when the record did not reach the file, and the file must not then
  // take the name.
  bool record(const std::string &name, int fd);
  // The backup is complete, its descriptor named: the record goes.
  void finish();
  // The backup failed: every file recorded goes, then the record.
  void abandon();

  // One file recorded.
  struct Written {
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
  };

private:
  std::string folder_;
  std::string temporary_;
  int fd_ = -1;
  std::vector<Written> written_;
};

// Removes what a killed backup left in folder (as the file system names
// it): when the folder has no descriptor and its unfinished descriptor is
// this user's, older than this process and held by no live backup, each
// file that the descriptor records while it is still the file recorded,
// the temporaries of those names, the record itself, then the folder
// "Images" and the folder once nothing else is in them. False when the
// folder is no killed backup.
bool Tally_RemoveKilledBackup(const std::string &folder);

#endif
