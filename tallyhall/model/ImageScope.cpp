#include "model/ImageScope.h"

namespace {

bool isFullPath(const std::string &r) {
  if (!r.empty() && (r[0] == '/' || r[0] == '\\'))
    return true;
  return r.size() > 2 && r[1] == ':' && (r[2] == '/' || r[2] == '\\');
}

} // namespace

bool Tally_ImageClimbsOut(const std::string &reference) {
  if (isFullPath(reference))
    return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= reference.size()) {
    std::size_t end = reference.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = reference.size();
    const std::string level = reference.substr(start, end - start);
    if (level == "..") {
      if (--depth < 0)
        return true;
    } else if (!level.empty() && level != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}
