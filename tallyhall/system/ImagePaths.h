// Whether an image reference names its file by a full path.
#ifndef TALLYHALL_IMAGEPATHS_H
#define TALLYHALL_IMAGEPATHS_H

#include <string>

// True when an image reference names its file by a full path, which is
// never joined to the image directory: one from the root ("/home/...", as
// Browse stores a picture from outside the image directory) or one with a
// drive letter ("D:/..." or "D:\..."). A leading "\" is relative, as in
// the collections of the original system.
bool Tally_IsFullImagePath(const std::string &reference);

#endif
