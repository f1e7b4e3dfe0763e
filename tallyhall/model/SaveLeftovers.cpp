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

// The name cut to leave room for "." and six letters within the longest
// name the folder takes, never inside a character's bytes, as the core's
// file replacement cuts its temporaries.
std::string cutName(const std::string &folder, std::string name) {
  long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most <= 0)
    most = NAME_MAX;
  const std::size_t keep = most > 7 ? static_cast<std::size_t>(most - 7) : 0;
  if (name.size() <= keep)
    return name;
  std::size_t n = keep;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
    --n;
  name.resize(n);
  return name;
}

// Whether entry is stem + "." + six letters, for one of the stems.
bool isLeftoverOf(const std::string &entry, const std::string &folder, const std::string &own) {
  for (const std::string &stem : {cutName(folder, own) + ".", cutName(folder, own + ".bak") + "."})
    if (entry.size() == stem.size() + 6 && entry.compare(0, stem.size(), stem) == 0 &&
        isTemporarySuffix(entry.substr(stem.size())))
      return true;
  return false;
}

std::string folderOf(const std::string &path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int removeBeside(const std::string &path) {
  const auto slash = path.rfind('/');
  const std::string folder = folderOf(path);
  const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
  if (own.empty())
    return 0;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir)
    return 0;
  int removed = 0;
  for (dirent *e; (e = ::readdir(dir)) != nullptr;) {
    const std::string entry = e->d_name;
    if (!isLeftoverOf(entry, folder, own))
      continue;
    const std::string leftover = folder + "/" + entry;
    struct stat st;
    // Whatever its mode: a writer gives its temporary the file's mode
    // before the rename, so a save killed in between leaves one of 0644.
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_mtime >= gStarted)
      continue;
    removed += ::unlink(leftover.c_str()) == 0;
  }
  ::closedir(dir);
  return removed;
}

} // namespace

std::string Tally_TemporaryPattern(const std::string &file) {
  const auto slash = file.rfind('/');
  const std::string own = slash == std::string::npos ? file : file.substr(slash + 1);
  return file.substr(0, slash == std::string::npos ? 0 : slash + 1) + cutName(folderOf(file), own) +
         ".XXXXXX";
}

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
