/*
 * Tells full image paths from relative ones by their leading characters alone, without looking at
 * the disk.
 */
#include "system/ImagePaths.h"

#include <cctype>

bool Tally_IsFullImagePath(const std::string &r) {
  if (!r.empty() && r[0] == '/')
    return true;
  const unsigned char drive = r.empty() ? 0 : static_cast<unsigned char>(r[0]);
  // More than three characters are needed, so a bare "D:/" does not count.
  return r.size() > 3 && std::isalpha(drive) && r[1] == ':' && (r[2] == '/' || r[2] == '\\');
}
