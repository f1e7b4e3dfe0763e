// The application's preferences: the list of known collections kept in
// CM_COLLECTION and CM_COLLECTION_<n> (name and file path joined by "|"),
// the portable-drive mode that moves those paths to another drive, and the
// font preferences that follow the screen's height.
#ifndef TALLYHALL_APPPREFERENCES_H
#define TALLYHALL_APPPREFERENCES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/TextTools.h"
#include "base/tallyhall.h"

// One entry of the list: its two words, as stored or normalised.
struct TallyCollectionEntry {
  std::string name;
  std::string path;
};

// The two words of a value split at runs of "|" (ends ignored); false
// unless there are exactly two.
bool Tally_SplitEntryWords(const char *value, TallyCollectionEntry &words);
// The same, each word trimmed of blanks and tabs and "\" turned into "/"
// in the path.
bool Tally_SplitCollectionEntry(const char *value, TallyCollectionEntry &entry);
// The value of a preference as text; empty when absent.
std::string Tally_PrefText(const char *key);
// A user preference as text: strings as they are, numbers in decimal (a
// whole one without a fraction); empty when absent or of another type.
std::string Tally_PreferenceText(const char *name);
// A collection name that a list entry can hold: it has no "|".
bool Tally_NameFitsList(const char *name);
// The message that refuses a name with "|".
extern const char *const kTallyBarInNameMessage;

// Every preference key with its value as text, in the store's order.
std::vector<std::pair<std::string, std::string>> Tally_PrefEntries();
// The smallest CM_COLLECTION_<n> (n >= 1) that does not exist.
std::string Tally_FirstFreeCollectionKey();
// The path with every "\" turned into "/".
std::string Tally_SlashPath(std::string path);

// Portable-drive mode: "-TD<letter>" may give the mount point of that
// drive after "=" ("-TDE=/media/stick"); a path on the drive ("E:/x")
// then names the file below the mount point. Other paths stay as given.
std::string Tally_MountedPath(const std::string &path);
// The path as the file system takes it: below the drive's mount point,
// in the system's local form.
std::string Tally_OnDisk(const std::string &path);
// The other way: a path below the drive's mount point named by the
// drive's letter ("/media/stick/x" is "E:/x"); other paths as given.
std::string Tally_DrivePath(const std::string &path);

// Exported to the language.
std::int32_t processThumbDrive();
void SaveZOLMPreferences();
// The preferences file in directory (the About dialog shows it, a failed
// save names it).
std::string Tally_PreferencesFilePath(const char *directory);

// Steps of the start sequence, kept apart so that each can be checked:
// the current collection and the list read from the store (invalid
// entries deleted, the current collection listed), and the font
// preferences for a screen of that height (false when the saved sizes are
// kept and nothing was set).
extern "C" void Tally_ReadCollectionList();
extern "C" bool Tally_SetFontPreferences(std::int32_t screenHeight);

#endif
