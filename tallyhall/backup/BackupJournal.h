// What a backup in the making has written into its folder, kept as it
// goes in its unfinished descriptor (the descriptor's marked temporary,
// held by the backup's lock while it lives): each file by its name in the
// folder, as its writing begins, then, once it is whole and before it has
// the name, what makes it the backup's: its device, inode, size and
// modification time. A backup killed part-way leaves that record behind,
// and the next backup of the collection removes exactly the files it
// names while they are still those files, unchanged: a file written over
// in place keeps its inode, and one written anew may get the freed inode
// back, but whatever differs in any is the user's, as is whatever else is
// in the folder, a file named as a backup names its copies too.
#ifndef TALLYHALL_BACKUPJOURNAL_H
#define TALLYHALL_BACKUPJOURNAL_H

#include <sys/stat.h>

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
  // Records that a file is being written to take the name (relative to
  // the folder: "coins.xml", "Images/1_2_1_a.jpg"), so that what a kill
  // leaves of it goes; false when the record did not reach the file, and
  // the file must not then take the name.
  bool record(const std::string &name);
  // Records that the open file fd, whole (its bytes written and synced),
  // is to take the name now; false as above.
  bool recordWhole(const std::string &name, int fd);
  // The backup is complete, its descriptor named: the record goes.
  void finish();
  // The backup failed: every file recorded goes, then the record.
  void abandon();

  // One file recorded: by its name only while it is written (begun), with
  // what it was once whole (device, inode, size, modification time), or,
  // by an earlier version, with its device and inode as it was begun.
  struct Written {
    enum Kind { kBegun, kWhole, kEarlier };
    std::string name;
    Kind kind = kBegun;
    struct stat st = {};
  };

private:
  bool add(Written w);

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
// folder is no killed backup. A record of an earlier version names each
// file with its device and inode only, before its bytes: such a file goes
// only while nothing of it (its bytes, mode, names) changed after the
// record's last line, which a file written since the kill did.
bool Tally_RemoveKilledBackup(const std::string &folder);

#endif
