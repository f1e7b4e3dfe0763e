// Whether a path the user chose names the collection's own file: the
// exports and the template write whole files, and one written over the
// collection file would replace its records with something else.
#ifndef TALLYHALL_SAMEFILE_H
#define TALLYHALL_SAMEFILE_H

#include <string>

// True when both paths are the same text, case ignored and "\" taken as
// "/", or both name one existing file (through links, "..", a portable
// drive's letter or another spelling). False when either is empty.
bool Tally_IsSameFile(const std::string &a, const std::string &b);
// True only when both name one existing file: what a save that marks a
// collection saved must have written.
bool Tally_IsSameFileOnDisk(const std::string &a, const std::string &b);

// What the user is told when a file chosen for an export or a template is
// the collection file.
inline constexpr char kOverwriteCollectionFile[] =
    "You have asked to overwrite your PC collection file!\n\nPlease choose a different filename.";

#endif
