#include "model/SaveLeftovers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// When this process started, as near as the library's loading says.
const std::time_t gStarted = std::time(nullptr);

// The letters and digits mkstemp puts in place of its six X. Six lower-case
// letters are taken for a word the user chose ("backup"): a random suffix
// is rarely one, and a leftover that stays costs less than a lost file.
bool isTemporarySuffix(const std::string &s) {
  if (s.size() != 6)
    return false;
  bool word = true;
  for (char c : s) {
    const bool lower = c >= 'a' && c <= 'z';
    if (!(lower || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
      return false;
    word = word && lower;
  }
  return !word;
}

// Whether entry is stem + "." + six letters, for one of the stems.
bool isLeftoverOf(const std::string &entry, const std::string &own) {
  for (const std::string &stem : {own + ".", own + ".bak."})
    if (entry.size() == stem.size() + 6 && entry.compare(0, stem.size(), stem) == 0 &&
        isTemporarySuffix(entry.substr(stem.size())))
      return true;
  return false;
}

int removeBeside(const std::string &path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
  if (own.empty())
    return 0;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir)
    return 0;
  int removed = 0;
  for (dirent *e; (e = ::readdir(dir)) != nullptr;) {
    const std::string entry = e->d_name;
    if (!isLeftoverOf(entry, own))
      continue;
    const std::string leftover = folder + "/" + entry;
    struct stat st;
    // A temporary keeps mkstemp's mode until it is put in place.
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 07777) != 0600 || st.st_mtime >= gStarted)
      continue;
    removed += ::unlink(leftover.c_str()) == 0;
  }
  ::closedir(dir);
  return removed;
}

} // namespace

int Tally_RemoveSaveLeftovers(const std::string &file) {
  if (file.empty())
    return 0;
  // The writer puts its temporary beside the file a link names, the
  // ".bak" copy beside the name itself.
  int removed = removeBeside(file);
  char resolved[PATH_MAX];
  if (::realpath(file.c_str(), resolved) && file != resolved)
    removed += removeBeside(resolved);
  return removed;
}
