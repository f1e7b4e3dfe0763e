// The file operations a backup and a restore share.
#include "backup/BackupFiles.h"

#include <sys/stat.h>

#include "base/AppPreferences.h"
#include "drovan/files.h"

namespace backupfiles {

// Resolves drive-letter paths before each system call and reduces the outcome to a bool; mkdir
// makes one level and fails if the name exists.
bool makeFolder(const std::string &path) { return ::mkdir(Tally_OnDisk(path).c_str(), 0777) == 0; }

// The mode is read only after stat succeeds, so a dangling link gives false.
bool isPlainFile(const std::string &path) {
  struct stat st;
  return ::stat(Tally_OnDisk(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool copyFile(const std::string &from, const std::string &to) {
  return Qel_FileCopy(Tally_MountedPath(from).c_str(), Tally_MountedPath(to).c_str(), 0) != 0;
}

} // namespace backupfiles
