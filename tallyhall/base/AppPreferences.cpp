// The list of known collections in the preferences, the portable-drive
// mode and the font preferences of the start sequence.
#include "base/AppPreferences.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/DictionaryRange.h"
#include "base/TallyAlert.h"
#include "drovan/arrays.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/system.h"
#include "drovan/values.h"

const char *const kTallyBarInNameMessage =
    "The collection name cannot contain a vertical bar ('|') character.";

namespace {

constexpr const char *kCurrentKey = "CM_COLLECTION";
constexpr const char *kListPrefix = "CM_COLLECTION_";
constexpr const char *kThumbDriveKey = "CM_LAST_THUMB_DRIVE";

cQelDictionary *store() { return static_cast<cQelDictionary *>(gQel->Preferences); }

bool startsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upperText(std::string s) {
  for (char &c : s)
    c = upper(c);
  return s;
}

bool samePathIgnoringCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && upperText(a) == upperText(b);
}

void setText(const std::string &key, const std::string &value) {
  Qel_SetStringPreference(key.c_str(), value.c_str());
}

// A number as the text a user would type: a whole one without a fraction.
std::string numberText(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 2147483648.0)
    return std::to_string(static_cast<std::int64_t>(d));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

bool prefTrue(const char *key) { return Qel_AnyToLogical(Qel_GetPreference(key)) != 0; }

} // namespace

bool Tally_SplitEntryWords(const char *value, TallyCollectionEntry &words) {
  std::vector<std::string> parts;
  std::string current;
  for (const char *p = value ? value : ""; *p; ++p) {
    if (*p != '|') {
      current += *p;
      continue;
    }
    if (!current.empty())
      parts.push_back(current);
    current.clear();
  }
  if (!current.empty())
    parts.push_back(current);
  if (parts.size() != 2)
    return false;
  words = {parts[0], parts[1]};
  return true;
}

std::string Tally_SlashPath(std::string path) {
  for (char &c : path)
    if (c == '\\')
      c = '/';
  return path;
}

bool Tally_SplitCollectionEntry(const char *value, TallyCollectionEntry &entry) {
  TallyCollectionEntry words;
  if (!Tally_SplitEntryWords(value, words))
    return false;
  entry = {Tally_TrimBlanks(words.name), Tally_SlashPath(Tally_TrimBlanks(words.path))};
  return true;
}

std::string Tally_PrefText(const char *key) {
  cQelDictionary *dict = store();
  if (!dict || !dict->entryExists(key))
    return {};
  const char *s = Qel_AnyToString(dict->lookup(key), 0);
  return s ? s : "";
}

std::string Tally_PreferenceText(const char *name) {
  Any value = Qel_GetUserPreference(name);
  // A number comes back from the preferences file as a double, whatever
  // type it was stored with: a whole one reads as the integer it was.
  switch (value.typeCode()) {
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong: return std::to_string(value.payloadLong());
  case kQelTypeFloat:
  case kQelTypeDouble: return numberText(value.toDouble());
  case kQelTypeString: return value.payloadPointer() ? static_cast<const char *>(value.payloadPointer()) : "";
  default: return "";
  }
}

bool Tally_NameFitsList(const char *name) { return !name || !std::strchr(name, '|'); }

std::vector<std::pair<std::string, std::string>> Tally_PrefEntries() {
  std::vector<std::pair<std::string, std::string>> out;
  cQelDictionary *dict = store();
  if (!dict)
    return out;
  for (cQelDictionaryElement *e : Tally_Entries(dict)) {
    const char *value = Qel_AnyToString(e->value(), 0);
    out.emplace_back(e->name() ? e->name() : "", value ? value : "");
  }
  return out;
}

std::string Tally_FirstFreeCollectionKey() {
  cQelDictionary *dict = store();
  for (int n = 1;; ++n) {
    std::string key = kListPrefix + std::to_string(n);
    if (!dict || !dict->entryExists(key.c_str()))
      return key;
  }
}

// ---- Portable-drive mode ----

namespace {

// Where the portable drive is mounted; 0 when no drive is.
char gMountedLetter = 0;
std::string gMountPoint;

// The letter of "-TD<letter>" in the first user argument, or 0; its mount
// point after "=".
char thumbDriveLetter(std::string &mount) {
  cQelArray *args = gQel->UserArguments;
  if (!args || args->nElements() < 1)
    return 0;
  std::string given = args->getString(0) ? args->getString(0) : "";
  std::string first = upperText(given);
  if (first.size() < 4 || !startsWith(first, "-TD") || first[3] < 'A' || first[3] > 'Z')
    return 0;
  if (first.size() > 5 && first[4] == '=')
    mount = given.substr(5);
  return first[3];
}

// The collection paths on the old drive moved to the new one; collected
// first, written after the iteration.
void moveCollectionPaths(char oldLetter, char newLetter) {
  std::vector<std::pair<std::string, std::string>> changes;
  for (const auto &[key, value] : Tally_PrefEntries()) {
    if (key != kCurrentKey && !startsWith(key, kListPrefix))
      continue;
    TallyCollectionEntry words;
    if (!Tally_SplitEntryWords(value.c_str(), words))
      continue;
    std::string path = Tally_TrimBlanks(words.path);
    if (path.size() <= 2 || path[1] != ':' || upper(path[0]) != oldLetter)
      continue;
    changes.emplace_back(key, Tally_TrimBlanks(words.name) + "|" + newLetter + path.substr(1));
  }
  for (const auto &[key, value] : changes)
    setText(key, value);
}

} // namespace

std::string Tally_MountedPath(const std::string &path) {
  if (!gMountedLetter || path.size() < 2 || path[1] != ':' || upper(path[0]) != gMountedLetter)
    return path;
  std::string rest = Tally_SlashPath(path.substr(2));
  if (!rest.empty() && rest[0] != '/')
    rest = "/" + rest;
  std::string mount = gMountPoint;
  while (mount.size() > 1 && mount.back() == '/')
    mount.pop_back();
  return mount + rest;
}

std::string Tally_OnDisk(const std::string &path) {
  return Qel_LocalSystemPath(Tally_MountedPath(path).c_str());
}

std::string Tally_DrivePath(const std::string &path) {
  std::string mount = gMountPoint;
  while (mount.size() > 1 && mount.back() == '/')
    mount.pop_back();
  if (!gMountedLetter || mount.empty() || path.compare(0, mount.size(), mount) != 0 ||
      (path.size() > mount.size() && path[mount.size()] != '/'))
    return path;
  const std::string rest = path.substr(mount.size());
  return std::string(1, gMountedLetter) + ":" + (rest.empty() ? "/" : rest);
}

std::int32_t processThumbDrive() {
  std::string mount;
  char letter = thumbDriveLetter(mount);
  if (!letter)
    return 0;
  if (!mount.empty()) {
    gMountedLetter = letter;
    gMountPoint = mount;
  }
  std::string last = upperText(Tally_PrefText(kThumbDriveKey));
  if (last.size() == 1 && last[0] >= 'A' && last[0] <= 'Z' && last[0] != letter)
    moveCollectionPaths(last[0], letter);
  setText(kThumbDriveKey, std::string(1, letter));
  return 1;
}

std::string Tally_PreferencesFilePath(const char *directory) {
  std::string path = Tally_SlashPath(directory ? directory : "");
  if (path.empty() || path.back() != '/')
    path += '/';
  return path + "prefs.dvl";
}

namespace {

// Told since the last save that went through: a full disk, or a folder
// this user may not write, fails every save alike, and one note says so.
bool gToldUnsaved = false;

void noteUnsaved(const QelPreferencesSave &save) {
  const std::string message =
      "The preferences cannot be saved: " + Tally_PreferencesFilePath(Qel_PrefsDir()) +
      " cannot be written (" + (save.failure.empty() ? "the system gave no reason" : save.failure) +
      "). The collection manager goes on without saving them.";
  Tally_NoteAlert(nullptr, message.c_str());
}

// The save replaced a file that was read only in part: what it held is
// in the copy the save kept.
void noteKept(const QelPreferencesSave &save) {
  const std::string message = "Some of the preferences in " + Tally_PreferencesFilePath(Qel_PrefsDir()) +
                              " could not be read. The file is kept as " + save.keptAs +
                              ", and the preferences are saved without them.";
  Tally_NoteAlert(nullptr, message.c_str());
}

} // namespace

// A save that fails must not end the application: at start no trap but
// the outermost one would catch it, and the collection never opens.
void SaveZOLMPreferences() {
  cQelException *failure = Qel_Protect([] { Qel_SavePreferences(); });
  const QelPreferencesSave &save = Qel_LastPreferencesSave();
  if (!failure) {
    gToldUnsaved = false;
    if (!save.keptAs.empty())
      noteKept(save);
    return;
  }
  // A user's abort goes on to where it was aimed.
  if (gQel_Abort)
    Qel_Throw(failure, 0);
  if (gToldUnsaved)
    return;
  gToldUnsaved = true;
  noteUnsaved(save);
}

// ---- The list of known collections ----

namespace {

void appendToList(const TallyCollectionEntry &entry) {
  tallyhall_struct &g = gDrovan_tallyhall;
  cQelArray *pair = Qel_Array(kQelTypeString, 2);
  pair->set(entry.name.c_str(), 0);
  pair->set(entry.path.c_str(), 1);
  std::int32_t n = g.CollectionList->nElements();
  g.CollectionList->set(Any(Qel_MakeArrayCode(kQelTypeString, 1), pair), n);
  g.CollectionBackedUp->insert(Qel_CopyString(entry.path.c_str()), Any::tagged(gQel_BooleanID, 0));
}

} // namespace

// Unmangled as a test seam: the tests look it up by name.
extern "C" void Tally_ReadCollectionList() {
  tallyhall_struct &g = gDrovan_tallyhall;
  g.CollectionFile = gQel_NullString;
  TallyCollectionEntry current;
  cQelDictionary *dict = store();
  if (dict && dict->entryExists(kCurrentKey)) {
    if (Tally_SplitCollectionEntry(Tally_PrefText(kCurrentKey).c_str(), current))
      g.CollectionFile = Qel_CopyString(current.path.c_str());
    else
      Qel_DeletePreference(kCurrentKey);
  }
  g.CollectionList = Qel_Array(kQelTypeAny, 0);
  g.CollectionBackedUp = Qel_Dictionary(1);
  bool listed = false;
  std::vector<std::string> invalid;
  for (const auto &[key, value] : Tally_PrefEntries()) {
    if (!startsWith(key, kListPrefix))
      continue;
    TallyCollectionEntry entry;
    if (!Tally_SplitCollectionEntry(value.c_str(), entry)) {
      invalid.push_back(key);
      continue;
    }
    appendToList(entry);
    if (*g.CollectionFile) {
      listed = listed || samePathIgnoringCase(g.CollectionFile, entry.path);
      continue;
    }
    setText(kCurrentKey, value);
    g.CollectionFile = Qel_CopyString(entry.path.c_str());
    current = entry;
    listed = true;
  }
  for (const std::string &key : invalid)
    Qel_DeletePreference(key.c_str());
  if (*g.CollectionFile && !listed) {
    appendToList(current);
    setText(Tally_FirstFreeCollectionKey(), current.name + "|" + current.path);
  }
  SaveZOLMPreferences();
  g.OneWindowMode = 0;
}

// Unmangled as a test seam: the tests look it up by name.
extern "C" bool Tally_SetFontPreferences(std::int32_t screenHeight) {
  if (!gDrovan_tallyhall.ReLoop && prefTrue("UseSavedSizePrefs"))
    return false;
  bool tall = screenHeight > 600;
  std::int32_t mode = tall && prefTrue("ZOLM_SmallFont") ? 3 : 1;
  Qel_SetPreference("AdjustFontMode", Any(static_cast<int>(mode)));
  Qel_SetPreference("ControlFontSize", Any(tall ? 10 : 8));
  return true;
}
