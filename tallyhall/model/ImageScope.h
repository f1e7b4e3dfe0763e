// Which image references a collection may carry out of its folders into a
// web site, a backup or a companion export.
#ifndef TALLYHALL_IMAGESCOPE_H
#define TALLYHALL_IMAGESCOPE_H

#include <string>

// True when a relative image reference climbs with ".." above the folder it
// is taken against (the image directory or the collection's folder), so
// that it names a file outside them: such a file is not copied. A full
// path is the user's own choice and does not climb.
bool Tally_ImageClimbsOut(const std::string &reference);

#endif
