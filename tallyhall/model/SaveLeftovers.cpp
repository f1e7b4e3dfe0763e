#include "model/SaveLeftovers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#include "drovan/files.h"

namespace {

// When this process started, as near as the library's loading says.
const std::time_t gStarted = std::time(nullptr);

std::string folderOf(const std::string &path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether entry is a temporary of the file or of its ".bak" copy.
bool isLeftoverOf(const std::string &entry, const std::string &path) {
  return QelFileReplacement::isTemporaryOf(entry, path) ||
         QelFileReplacement::isTemporaryOf(entry, path + ".bak");
}

int removeBeside(const std::string &path) {
  if (path.back() == '/')
    return 0;
  const std::string folder = folderOf(path);
  DIR *dir = ::opendir(folder.c_str());
  if (!dir)
    return 0;
  int removed = 0;
  for (dirent *e; (e = ::readdir(dir)) != nullptr;) {
    const std::string entry = e->d_name;
    if (!isLeftoverOf(entry, path))
      continue;
    const std::string leftover = folder + "/" + entry;
    struct stat st;
    // Whatever its mode: a writer gives its temporary the file's mode
    // before the rename, so a save killed in between leaves one of 0644.
    if (::lstat(leftover.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_mtime >= gStarted)
      continue;
    // An old one may still be a live write (a slow disk's sync): its
    // writer's lock keeps it.
    removed += QelFileReplacement::removeUnheld(leftover);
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
