// Metafile bits behind an HMETAFILE, shared by recording and playback.
#ifndef WIN32_WINMETAINT_H
#define WIN32_WINMETAINT_H

#include "winmeta.h"

#include <vector>

namespace gdi {

struct MetaBits {
  std::vector<unsigned char> bytes; // header and records, little-endian
};

// Null for a handle that is no live metafile.
MetaBits *metaBits(HMETAFILE hmf);
HMETAFILE newMetaFile(std::vector<unsigned char> bytes);
// The header is sound and every record lies inside the bits.
bool metaBitsValid(const unsigned char *data, size_t size);

} // namespace gdi

#endif
