// Backups of a collection: a new dated folder under a parent the user
// chose, holding the descriptor "BackupDescriptor.txt", a copy of the
// collection file and, on request, a folder "Images" with one copy of
// every local image, audio and video file the records name. The restore
// (BackupRestore.h) reads the folder back, so its layout is a file format.
// VornCollection::doBackup writes it through the writer installed here.
#ifndef TALLYHALL_COLLECTIONBACKUP_H
#define TALLYHALL_COLLECTIONBACKUP_H

#include <ctime>
#include <string>

// The clock of the dated folder names and of the logs: the system's,
// unless a test has set a fixed one.
using TallyClock = std::time_t (*)();
std::time_t Tally_Now();
extern "C" void Tally_SetClock(TallyClock clock);

// Local time in the layouts the backups use.
std::string Tally_FolderTime(std::time_t when); // ddMONyyyy_hh24_mi
std::string Tally_LogTime(std::time_t when);    // ddMONyyyy:hh24:mi:ss
std::string Tally_ShortTime(std::time_t when);  // ddMONyyyy:hh24:mi

// The backup folder's own name: the collection's name made one harmless
// folder name (no separator, drive colon or control character survives),
// "_" and the time; the name is shortened so that the whole fits the file
// system's 255 bytes once encoded.
std::string Tally_BackupFolderName(const char *collectionName, std::time_t when);

// The part of a path after its last "/", "\" or ":".
std::string Tally_FileNamePart(const std::string &path);

inline constexpr const char *kBackupDescriptorName = "BackupDescriptor.txt";

#endif
