// The collection file as it was before the first save of a run, kept under
// its name with ".bak" until the next run.
#ifndef TALLYHALL_COLLECTIONRUNBACKUP_H
#define TALLYHALL_COLLECTIONRUNBACKUP_H

#include <string>

// Called before a save of the collection file: at the first save of the
// run copies the file to file + ".bak" and notes it in CollectionBackedUp;
// later saves leave that copy. The file itself is never moved or deleted,
// so a save that fails leaves it where it was. A link is followed: the
// copy holds what the file it names held. False when the copy could not
// be made (nothing is noted, so the next save tries again). The run notes
// the collection under name, its file as named (file, when given, is
// where it lies on this system).
bool Tally_KeepRunBackup(const std::string &name, const std::string &file = {});

#endif
