// Which image references are full paths, and which a collection may carry
// out of its folders into a web site, a backup or a companion export.
#ifndef TALLYHALL_IMAGESCOPE_H
#define TALLYHALL_IMAGESCOPE_H

#include <string>

// True when an image reference names its file by a full path, which is
// never joined to the image directory: one from the root ("/home/...", as
// Browse stores a picture from outside the image directory) or one with a
// drive letter ("D:/..." or "D:\..."). A leading "\" is relative, as in
// the collections of the original system.
bool Tally_IsFullImagePath(const std::string &reference);

// True when a relative image reference climbs with ".." above the folder it
// is taken against (the image directory or the collection's folder), so
// that it names a file outside them: such a file is not copied. A full
// path is the user's own choice and does not climb.
bool Tally_ImageClimbsOut(const std::string &reference);

#endif
