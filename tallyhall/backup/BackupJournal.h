// What a backup in the making has written into its folder, kept as it
// goes in its unfinished descriptor (the descriptor's marked temporary,
// held by the backup's lock while it lives): each file by its name in the
// folder, as its writing begins, then, once it has the name, what makes
// it the backup's: its device, inode, size, modification time and change
// time. A backup killed part-way leaves that record behind, and the next
// backup of the collection removes exactly the files it names while they
// are still those files, unchanged: a file written over in place keeps
// its inode, and one written anew may get the freed inode back, and the
// user's tools put a size and a modification time back (touch -r, cp -p,
// tar x, rsync -t), but none puts a change time back. Whatever differs in
// any is the user's, as is whatever else is in the folder, a file named
// as a backup names its copies too; so is a copy that a kill left between
// taking its name and being recorded with it.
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
  // Records that the open file fd, whole, has the name now, after the
  // last of the backup's own changes to it; false when the record did not
  // reach the file, and the file must then go with the backup.
  bool recordNamed(const std::string &name, int fd);
  // The backup is complete, its descriptor named: the record goes.
  void finish();
  // The backup failed: every file recorded goes, then the record.
  void abandon();

  // One file recorded: by its name only while it is written (begun), with
  // what it was once it had its name (device, inode, size, modification
  // and change time), or by an earlier version: with what it was once
  // whole, before it had its name (its change time to come), or with its
  // device and inode as it was begun.
  struct Written {
    enum Kind { kBegun, kNamed, kWhole, kEarlier };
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
// folder is no killed backup. A record of an earlier version has no change
// time of a file: such a file goes only while nothing of it (its bytes,
// mode, names, times) changed after the record's last line, which a file
// written or given its time since the kill did.
bool Tally_RemoveKilledBackup(const std::string &folder);

#endif
