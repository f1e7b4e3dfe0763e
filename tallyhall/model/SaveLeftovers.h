// What a save killed part-way leaves beside the collection file: the
// temporary the writer was filling, and the one of its ".bak" copy. They
// are never renamed into place, so nothing but the next open removes them.
// The writers name their temporaries with a fixed marker around random
// letters (QelFileReplacement::makeTemporary), which no person chooses: a
// file the user named, even after the collection, is never taken for one.
#ifndef TALLYHALL_SAVELEFTOVERS_H
#define TALLYHALL_SAVELEFTOVERS_H

#include <string>

// Removes the temporaries of file (as the file system names it) that
// this user's earlier processes left: plain files of the writers' marked
// name beside the file (its links followed as the writer follows them),
// owned by this user, whatever their mode, older than this process and
// held by no live writer's lock, so that a save running now in another
// process keeps its own, however slow its disk. Answers how many were
// removed.
int Tally_RemoveSaveLeftovers(const std::string &file);

#endif
