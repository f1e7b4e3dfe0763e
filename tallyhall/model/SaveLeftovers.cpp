#include "model/SaveLeftovers.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "drovan/files.h"

int Tally_RemoveSaveLeftovers(const std::string &file) {
  if (file.empty())
    return 0;
  // The writer puts its temporary beside the file a link names, the
  // ".bak" copy beside the name itself.
  std::vector<std::string> targets = {file, file + ".bak"};
  char resolved[PATH_MAX];
  if (::realpath(file.c_str(), resolved) && file != resolved)
    targets.insert(targets.end(), {resolved, std::string(resolved) + ".bak"});
  return QelFileReplacement::removeLeftovers(targets);
}
