/*
 * Follows a relative reference level by level, split at either slash, counting how deep it stands
 * below its starting folder.
 */
#include "model/ImageScope.h"

#include "system/ImagePaths.h"

bool Tally_ImageClimbsOut(const std::string &reference) {
  if (Tally_IsFullImagePath(reference))
    return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= reference.size()) {
    std::size_t end = reference.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = reference.size();
    const std::string level = reference.substr(start, end - start);
    if (level == "..") {
      // Tested at every level: "a/../../b" goes 1, 0, -1 and climbs, though "b" follows.
      if (--depth < 0)
        return true;
    } else if (!level.empty() && level != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}
