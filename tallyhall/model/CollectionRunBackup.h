// The collection file as it was before the first save of a run, kept under
// its name with ".bak" until the next run.
#ifndef TALLYHALL_COLLECTIONRUNBACKUP_H
#define TALLYHALL_COLLECTIONRUNBACKUP_H

#include <string>

enum class RunBackupResult {
  kKept,        // the copy is there (made now or earlier in the run)
  kNone,        // there is no file yet to keep
  kFailed,      // the copy could not be made, and the user has not been told
  kFailedAgain, // it failed again: the user was told already
};

// Called before a save of the collection file: at the first save of the
// run copies the file to file + ".bak" and notes it in CollectionBackedUp;
// later saves leave that copy. The copy has the file's mode and is written
// beside the ".bak" and renamed over it, so that whatever stood there (a
// link, an older copy) is replaced, never followed. The file itself is
// never moved or deleted, so a save that fails leaves it where it was. A
// link as the collection file is followed: the copy holds what the file
// it names held. A failed copy is not noted as made, so the next save
// tries again. The run notes the collection under name, its file as named
// (file, when given, is where it lies on this system).
RunBackupResult Tally_KeepRunBackup(const std::string &name, const std::string &file = {});

// Deep revert: the run's copy (file + ".bak") copied back over file, which
// is replaced as a save replaces it. Only a plain file is taken and the
// name is not followed: a link there was not made by this program, and
// following it would put some other file in the collection's place. False,
// with file untouched, when there is no such copy or the copy failed.
bool Tally_RestoreRunBackup(const std::string &file);

// What the user is told when the copy for file failed and the save then
// went through; a save that failed says so itself and nothing more, since
// the file is as it was.
std::string Tally_RunBackupFailure(const std::string &file);
// Notes that the user was told of the failed copy for the collection name,
// so that later saves of the run answer kFailedAgain.
void Tally_RunBackupFailureTold(const std::string &name);

#endif
