/*
 * Compares two paths, either as text with slashes and letter case evened out, or by the device and
 * inode numbers of the files they reach.
 */
#include "model/SameFile.h"

#include <strings.h>
#include <sys/stat.h>

#include "base/AppPreferences.h"
#include "drovan/files.h"

namespace {

bool statOf(const std::string &path, struct stat &st) { return ::stat(Tally_OnDisk(path).c_str(), &st) == 0; }

} // namespace

bool Tally_IsSameFileOnDisk(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  // A path that stat cannot reach, such as an export not yet written, gives false.
  return !a.empty() && !b.empty() && statOf(a, sa) && statOf(b, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool Tally_IsSameFile(const std::string &a, const std::string &b) {
  if (a.empty() || b.empty())
    return false;
  return strcasecmp(Tally_SlashPath(a).c_str(), Tally_SlashPath(b).c_str()) == 0 ||
         Tally_IsSameFileOnDisk(a, b);
}
