// What a save killed part-way leaves beside the collection file: the
// temporary file the writer was filling (the file's name, "." and six
// letters or digits), and the same for its ".bak" copy. They are never
// renamed into place, so nothing but the next open removes them.
#ifndef TALLYHALL_SAVELEFTOVERS_H
#define TALLYHALL_SAVELEFTOVERS_H

#include <string>

// Removes the temporaries of file (as the file system names it) that
// this user's earlier processes left: plain files of the writers' own
// pattern beside the file (its links followed as the writer follows
// them), owned by this user, whatever their mode, and older than this
// process, so that a save running now in another process keeps its own.
// Answers how many were removed.
int Tally_RemoveSaveLeftovers(const std::string &file);

// The mkstemp pattern of a temporary beside file (a path as the file
// system names it): the file's name, cut when it is too long to take the
// suffix, then ".XXXXXX".
std::string Tally_TemporaryPattern(const std::string &file);

#endif
