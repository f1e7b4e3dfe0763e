// The file operations a backup and a restore share. Their paths may name
// the portable drive by its letter (a collection's, a descriptor's): each
// is taken below the drive's mount point before the file system sees it.
#ifndef TALLYHALL_BACKUPFILES_H
#define TALLYHALL_BACKUPFILES_H

#include <string>

namespace backupfiles {

bool makeFolder(const std::string &path);
// A plain file, through links.
bool isPlainFile(const std::string &path);
bool copyFile(const std::string &from, const std::string &to);

} // namespace backupfiles

#endif
