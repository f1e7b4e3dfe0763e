// Restoring and copying a collection from its backup folder.
#include "backup/BackupRestore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/BackupFiles.h"
#include "backup/CollectionBackup.h"
#include "base/AppPreferences.h"
#include "base/TallyAlert.h"
#include "base/TextTools.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/windows.h"
#include "exchange/CollectionCreate.h"
#include "model/ImageScope.h"
#include "model/SameFile.h"
#include "model/VornCollection.h"
#include "model/VornCollectionEntry.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"

namespace {

std::string text(const char *s) { return s ? s : ""; }

std::string format(const char *layout, auto... args) {
  const int n = std::snprintf(nullptr, 0, layout, args...);
  std::string out(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(out.data(), out.size(), layout, args...);
  out.resize(static_cast<std::size_t>(std::max(n, 0)));
  return out;
}

bool startsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// The paths a restore is given (the descriptor's, a collection's on the
// portable drive) may name the drive by its letter.
using backupfiles::copyFile;
using backupfiles::isPlainFile;
using backupfiles::makeFolder;

bool statOf(const std::string &path, struct stat &st) { return ::stat(Tally_OnDisk(path).c_str(), &st) == 0; }
bool exists(const std::string &path) {
  struct stat st;
  return statOf(path, st);
}
bool isDirectory(const std::string &path) {
  struct stat st;
  return statOf(path, st) && S_ISDIR(st.st_mode);
}
// A plain file or folder that is itself no link: what the backup folder
// holds is read only as what it is.
bool isOwnPlainFile(const std::string &path) {
  struct stat st;
  return ::lstat(Tally_OnDisk(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool isOwnFolder(const std::string &path) {
  struct stat st;
  return ::lstat(Tally_OnDisk(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isReadOnly(const std::string &path) { return ::access(Tally_OnDisk(path).c_str(), W_OK) != 0; }
std::FILE *openFile(const std::string &path, const char *mode) {
  return Qel_OpenLocal(Tally_MountedPath(path).c_str(), mode);
}

// The log is opened as the restore's other files are written: never
// through a link, and only when a plain file stands there or none does (a
// FIFO would hold the restore until something read it).
std::FILE *openLog(const std::string &path) {
  const int fd =
      ::open(Tally_OnDisk(path).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0)
    return nullptr;
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE *log = ::fdopen(fd, "wb");
  if (!log)
    ::close(fd);
  return log;
}

std::string folderOf(const std::string &path) { // with its final "/"
  const auto at = path.rfind('/');
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}
std::string ownName(const std::string &path) {
  const auto at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool isDrivePath(const std::string &p) {
  return p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && p[2] == '/';
}

// A path that stands for itself: absolute, and without a "." or ".." level
// that would take it somewhere its text does not say.
bool isPlainAbsolute(const std::string &path) {
  if (!(startsWith(path, "/") || isDrivePath(path)))
    return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string level = path.substr(start, end - start);
    if (level == "." || level == "..")
      return false;
    start = end + 1;
  }
  return true;
}

// The folder levels of a path: "/a/b/" has two.
int levels(const std::string &path) {
  int n = 0;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    n += end > start && !(end == 2 && path[1] == ':');
    start = end + 1;
  }
  return n;
}

bool isInside(const std::string &path, const std::string &folder) {
  return !folder.empty() && folder.back() == '/' && path.size() > folder.size() &&
         startsWith(path, folder.c_str());
}

// Whether a level of path is a symbolic link: below trusted (a folder with
// its final "/") when the path lies in it, else from the root. The levels
// that do not exist yet are no link.
bool leadsThroughLink(const std::string &named, const std::string &namedTrusted) {
  const std::string path = Tally_MountedPath(named), trusted = Tally_MountedPath(namedTrusted);
  std::size_t at = isInside(path, trusted) ? trusted.size() : 1;
  for (;; ++at) {
    at = path.find('/', at);
    const std::string level = at == std::string::npos ? path : path.substr(0, at);
    struct stat st;
    if (::lstat(Qel_LocalSystemPath(level.c_str()).c_str(), &st) != 0)
      return false;
    if (S_ISLNK(st.st_mode))
      return true;
    if (at == std::string::npos)
      return false;
  }
}

// The record, field and entry of a backup image's name ("1_2_3_a.jpg").
std::string keyOf(const std::string &backupName) {
  std::size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i)
    at = backupName.find('_', at + (i > 0));
  return at == std::string::npos ? std::string() : backupName.substr(0, at);
}

// A backup image's key as the backup writes it: record, field and entry.
bool isImageKey(const std::string &key) {
  int parts = 0;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('_', start);
    if (end == std::string::npos)
      end = key.size();
    if (end == start || key.find_first_not_of("0123456789", start) < end)
      return false;
    ++parts;
    start = end + 1;
  }
  return parts == 3;
}

// A backup gives its descriptor its name only at its end: until then the
// folder holds the descriptor's temporary.
bool isUnfinishedBackup(const std::string &folder) {
  const std::string onDisk = Tally_OnDisk(folder);
  const std::string descriptor = onDisk + kBackupDescriptorName;
  DIR *dir = ::opendir(onDisk.c_str());
  if (!dir)
    return false;
  bool unfinished = false;
  for (dirent *e; !unfinished && (e = ::readdir(dir)) != nullptr;)
    unfinished = QelFileReplacement::isTemporaryOf(e->d_name, descriptor);
  ::closedir(dir);
  return unfinished;
}

std::time_t modified(const std::string &path, double &size) {
  struct stat st {};
  statOf(path, st);
  size = static_cast<double>(st.st_size);
  return st.st_mtime;
}

} // namespace

// Each line reaches the file at once, so that a restore killed part-way
// leaves a log that says how far it went.
void BackupRestore::log(const std::string &line) {
  if (!log_)
    return;
  std::fputs(line.c_str(), log_);
  std::fflush(log_);
}

bool BackupRestore::run(const std::string &chosen) {
  backupFile_ = Tally_SlashPath(chosen);
  if (!Tally_EndsWithNoCase(backupFile_, ".xml")) {
    note("Only collection files in .xml format can be restored.");
    return false;
  }
  backupFolder_ = folderOf(backupFile_);
  if (backupFolder_.empty()) {
    note("Can't find backup directory.");
    return false;
  }
  imagesFolder_ = backupFolder_ + "Images";
  if (!isOwnPlainFile(backupFolder_ + kBackupDescriptorName)) {
    note(isUnfinishedBackup(backupFolder_)
             ? "This backup was not finished (it was stopped part-way, or is being made now); cannot restore."
             : "BackupDescriptor.txt file for this backup not found; cannot restore.");
    return false;
  }
  // A link in the backup folder would bring in a file from anywhere.
  if (!isOwnPlainFile(backupFile_)) {
    note(format("The backed-up collection file (%s) is not a plain file; cannot restore.",
                backupFile_.c_str()));
    return false;
  }
  if (!readDescriptor()) {
    note("Error parsing BackupDescriptor.txt file; cannot restore.");
    return false;
  }
  mode_ = askMode();
  if (mode_ == kCancel || !(mode_ == kRestore ? prepareRestore() : prepareCopy()))
    return false;
  const std::string logPath =
      folderOf(destination_) + (mode_ == kRestore ? "CollectionRestoreLog.txt" : "CollectionCopyLog.txt");
  log_ = openLog(logPath);
  const char *verb = mode_ == kRestore ? "Restore" : "Copy";
  if (!log_)
    note(format("The log (%s) cannot be written as a plain file; the %s goes on without it.", logPath.c_str(),
                mode_ == kRestore ? "restore" : "copy"));
  log(format("%s begun: %s\n", verb, Tally_LogTime(Tally_Now()).c_str()));
  // On disk before the first file is replaced, which is synced itself.
  if (log_)
    ::fsync(::fileno(log_));
  if (!copyCollectionFile()) {
    if (log_)
      std::fclose(log_);
    log_ = nullptr;
    note(format("Unable to copy backup version to destination (%s).", destination_.c_str()));
    return false;
  }
  if (!images_.empty())
    copyImages();
  else
    log(format("%s completed.\n", verb));
  log(format("%s ended: %s\n", verb, Tally_LogTime(Tally_Now()).c_str()));
  if (log_)
    std::fclose(log_);
  log_ = nullptr;
  if (mode_ == kCopy && !images_.empty())
    rewriteCopiedCollection();
  makeCurrent();
  return true;
}

bool BackupRestore::readDescriptor() {
  std::FILE *in = openFile(backupFolder_ + kBackupDescriptorName, "rb");
  if (!in)
    return false;
  // Lines are read whole: a long name or path is one line, never two.
  std::vector<std::string> lines;
  char *buffer = nullptr;
  std::size_t size = 0;
  for (ssize_t n; (n = ::getline(&buffer, &size, in)) >= 0;) {
    std::string line(buffer, static_cast<std::size_t>(n));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    lines.push_back(line);
  }
  std::free(buffer);
  std::fclose(in);
  std::size_t i = 0;
  auto take = [&](const char *label) -> std::string {
    if (i >= lines.size() || !startsWith(lines[i], label))
      return std::string();
    return Tally_TrimBlanks(lines[i++].substr(std::strlen(label)));
  };
  name_ = take("Collection name: ");
  const std::string fileName = take("Filename: ");
  imageDir_ = Tally_SlashPath(take("Image dir: "));
  if (!imageDir_.empty() && imageDir_.back() != '/')
    imageDir_ += '/';
  origin_ = Tally_SlashPath(take("Original filename: "));
  // The collection goes back only to a collection file named plainly, and
  // under the name of the copy the user chose: the descriptor cannot make
  // a restore write some other file.
  const std::string chosen = ownName(backupFile_);
  if (name_.empty() || fileName.empty() || origin_.empty() || !isPlainAbsolute(origin_) ||
      !Tally_EndsWithNoCase(origin_, ".xml") || ownName(origin_) != chosen || fileName != chosen)
    return false;
  // An image directory is a folder of its own, never the root or a folder
  // just below it, which would let image lines name any file.
  if (!imageDir_.empty() && (!isPlainAbsolute(imageDir_) || levels(imageDir_) < 2))
    imageDir_.clear();
  for (; i < lines.size(); ++i)
    if (startsWith(lines[i], "Image: "))
      readImageLine(lines[i]);
  return true;
}

bool BackupRestore::readImageLine(const std::string &line) {
  const auto blank = line.find(' ', 7);
  if (blank == std::string::npos)
    return false;
  const std::string key = line.substr(7, blank - 7);
  const std::string origin = Tally_SlashPath(line.substr(blank + 1));
  const std::string file = ownName(origin);
  if (origin.find('/') == std::string::npos || !isImageKey(key) || file.empty() || file == "." ||
      file == "..")
    return false;
  const std::string backupName = key + "_" + file;
  if (!isOwnFolder(imagesFolder_) || !isOwnPlainFile(imagesFolder_ + "/" + backupName))
    return false;
  images_[backupName] = origin;
  return true;
}

bool BackupRestore::prepareRestore() {
  destination_ = origin_;
  planRestore();
  struct stat st;
  const bool replacing = statOf(origin_, st);
  const std::string where = whereRestoreWrites(replacing);
  if (replacing) {
    if (S_ISREG(st.st_mode) && isReadOnly(origin_)) {
      note(
          format("Current version of collection file (%s) is read-only; cannot overwrite.", origin_.c_str()));
      return false;
    }
    double originSize = 0, backupSize = 0;
    const std::time_t originTime = modified(origin_, originSize);
    const std::time_t backupTime = modified(backupFile_, backupSize);
    std::string q = format("Overwrite collection file %s\n\n   [last modified %s (%d bytes)]\n\nfrom backup "
                           "copy\n\n   [saved %s (%d bytes)]?",
                           origin_.c_str(), Tally_ShortTime(originTime).c_str(), static_cast<int>(originSize),
                           Tally_ShortTime(backupTime).c_str(), static_cast<int>(backupSize));
    if (restorable_ > 0)
      q += format("\n\n%d image/audio/video files will also be restored.", restorable_);
    return askYes(q + where);
  }
  const std::string q =
      restorable_ == 0
          ? format("Proceed and restore the '%s' collection from the backup file?", name_.c_str())
          : format("Proceed and restore the '%s' collection file and %d image/audio/video files from backup?",
                   name_.c_str(), restorable_);
  if (!askYes(q + where))
    return false;
  const std::string folder = folderOf(origin_);
  if (folder.size() == 3 && folder[1] == ':') {
    const std::string reason = text(CheckTopLevelDirectory(const_cast<char *>(folder.c_str()), 1));
    if (!reason.empty()) {
      note(format("Destination directory for collection file (%s) %s; cannot restore.", folder.c_str(),
                  reason.c_str()));
      return false;
    }
    return true;
  }
  if (!isDirectory(folder)) {
    note(format("Destination directory for collection file (%s) does not exist; cannot restore.",
                folder.c_str()));
    return false;
  }
  if (isReadOnly(folder)) {
    note(format("Destination directory for collection file (%s) is read-only; cannot restore.",
                folder.c_str()));
    return false;
  }
  return true;
}

bool BackupRestore::prepareCopy() {
  destination_ = Tally_SlashPath(askCopyDestination(ownName(origin_)));
  if (destination_.empty())
    return false;
  if (folderOf(destination_).empty()) {
    note("Cannot determine destination directory.");
    return false;
  }
  // The copy would then be the backup, its references rewritten for the
  // new images folder: the backup would no longer restore as it was made.
  if (Tally_IsSameFile(destination_, backupFile_)) {
    note(format("The destination (%s) is the backed-up collection file itself; choose another file.",
                destination_.c_str()));
    return false;
  }
  if (images_.empty())
    return true;
  const std::string stem = destination_.substr(0, destination_.size() >= 4 ? destination_.size() - 4 : 0);
  newImages_ = stem + "_Images";
  for (int n = 1; exists(newImages_); ++n)
    newImages_ = stem + "_Images" + std::to_string(n);
  if (!makeFolder(newImages_)) {
    note(format("Unable to create the folder for the images (%s).", newImages_.c_str()));
    return false;
  }
  return true;
}

bool BackupRestore::copyCollectionFile() {
  const std::string own = ownName(backupFile_);
  if (!copyFile(backupFile_, destination_)) {
    log(format("Failed trying to copy %s to %s\n", own.c_str(), destination_.c_str()));
    return false;
  }
  log(format("%s %s to %s\n", mode_ == kRestore ? "Restored" : "Copied", own.c_str(), destination_.c_str()));
  return true;
}

// The restored collection's own image references, by the key of their
// backup copies: record, field and entry. A reference is taken both ways
// it may have been meant: as a full path when it is one, and against the
// collection's image folder, as the backup took it.
std::map<std::string, std::vector<std::string>> BackupRestore::collectionReferences() {
  std::map<std::string, std::vector<std::string>> refs;
  VornCollection *c = VornCollection::create();
  c->setSilentProcessing(kTallyVirtual, 1);
  if (!c->open(kTallyVirtual, Qel_CopyString(Tally_MountedPath(backupFile_).c_str()), 0))
    return refs;
  // The image folder as the collection will have it, back in its place.
  c->setFilename(kTallyVirtual, Qel_CopyString(origin_.c_str()));
  std::string base = Tally_SlashPath(Tally_TrimBlanks(text(c->fullURLBasePath(kTallyVirtual))));
  if (!base.empty() && base.back() != '/')
    base += '/';
  const std::int32_t records = c->m_Data ? std::min(c->m_NRecords, c->m_Data->extent(1)) : 0;
  for (std::int32_t fi = 0; c->m_Fields && fi < c->m_NFields && fi < c->m_Fields->extent(1); ++fi) {
    auto *f = static_cast<VornCollectionEntry *>(c->m_Fields->getPointer(fi));
    if (!f || f->m_Type != kCollectionEntryTypeImage || f->m_Hidden)
      continue;
    for (std::int32_t r = 0; r < records; ++r) {
      Any value = c->m_Data->getAny(r);
      if (value.isNil() || !value.isTagged())
        continue;
      auto *record = static_cast<cQelArray *>(value.payloadPointer());
      if (f->m_EditIndex < 0 || f->m_EditIndex >= record->extent(1))
        continue;
      const std::vector<std::string> words = Tally_ImageReferences(text(record->getString(f->m_EditIndex)));
      for (std::size_t e = 0; e < words.size(); ++e) {
        const std::string word = Tally_TrimBlanks(words[e]);
        if (word.empty() || startsWith(word, "http://") || Tally_ImageClimbsOut(word))
          continue;
        std::vector<std::string> &paths =
            refs[std::to_string(r + 1) + "_" + std::to_string(fi + 1) + "_" + std::to_string(e + 1)];
        const std::string slashed = Tally_SlashPath(word);
        if (slashed[0] == '/' || isDrivePath(slashed))
          paths.push_back(slashed);
        if (!base.empty())
          paths.push_back(base + (slashed[0] == '/' ? slashed.substr(1) : slashed));
      }
    }
  }
  return refs;
}

// Where each image would go, and why one will not: an image goes back only
// where the collection's own references lead, only as an image or media
// file, never through a link and never over what it cannot replace.
void BackupRestore::planRestore() {
  const std::map<std::string, std::vector<std::string>> refs = collectionReferences();
  const std::string home = folderOf(origin_);
  for (const auto &[file, origin] : images_) {
    const std::string folder = folderOf(origin);
    const auto found = refs.find(keyOf(file));
    const bool referenced =
        isPlainAbsolute(origin) && found != refs.end() &&
        std::find(found->second.begin(), found->second.end(), origin) != found->second.end();
    std::string &skip = skips_[file];
    if (!referenced)
      skip = format("Skipped restore of %s: the restored collection does not refer to %s.\n", file.c_str(),
                    origin.c_str());
    else if (!Tally_IsImageOrMediaName(origin))
      skip = format("Skipped restore of %s: %s is neither an image nor an audio/video "
                    "file.\n",
                    file.c_str(), origin.c_str());
    else if (leadsThroughLink(origin, home))
      skip = format("Skipped restore of %s: destination (%s) leads through a symbolic link.\n", file.c_str(),
                    origin.c_str());
    else if (exists(origin) && !isPlainFile(origin))
      skip = format("Skipped restore of %s: destination (%s) is not a plain file.\n", file.c_str(),
                    origin.c_str());
    else if (isPlainFile(origin) && isReadOnly(origin))
      skip = format("Skipped restore of %s: destination file (%s) exists and is read-only.\n", file.c_str(),
                    origin.c_str());
    else if (!exists(origin) && !isDirectory(folder))
      skip = format("Skipped restore of %s: destination directory (%s) not found.\n", file.c_str(),
                    folder.c_str());
    else if (!exists(origin) && isReadOnly(folder))
      skip = format("Skipped restore of %s: destination directory (%s) is read-only.\n", file.c_str(),
                    folder.c_str());
    if (!skip.empty())
      continue;
    ++restorable_;
    folders_.insert(folder);
    replacing_ += exists(origin);
  }
}

// The folders a restore writes and how many files it replaces, as the
// question before it says them.
std::string BackupRestore::whereRestoreWrites(bool replacingCollection) const {
  // The alert breaks lines only at an empty line.
  constexpr std::size_t kMostShown = 6;
  std::vector<std::string> folders{folderOf(origin_)};
  for (const std::string &folder : folders_)
    if (folder != folders.front())
      folders.push_back(folder);
  std::string out = "\n\nFiles will be written in:";
  for (std::size_t i = 0; i < folders.size() && i < kMostShown; ++i)
    out += "\n\n   " + (folders[i].size() > 1 ? folders[i].substr(0, folders[i].size() - 1) : folders[i]);
  if (folders.size() > kMostShown)
    out += format("\n\n   and %d more folders", static_cast<int>(folders.size() - kMostShown));
  const int replaced = replacingCollection + replacing_;
  out += replaced == 1 ? std::string("\n\n1 existing file will be replaced.")
                       : format("\n\n%d existing files will be replaced.", replaced);
  return out;
}

// Where a copied image goes: the new images folder, below it the levels
// the origin had below the image directory, and a name not yet taken.
std::string BackupRestore::copyTarget(const std::string &origin) {
  std::string folder = newImages_;
  if (!imageDir_.empty() && origin.size() > imageDir_.size() &&
      strncasecmp(origin.c_str(), imageDir_.c_str(), imageDir_.size()) == 0) {
    const std::string rest = origin.substr(imageDir_.size());
    std::size_t start = 0;
    for (std::size_t end; (end = rest.find('/', start)) != std::string::npos; start = end + 1) {
      const std::string level = rest.substr(start, end - start);
      const std::string next = folder + "/" + level;
      // A level may not leave the new folder nor be one that is a file.
      if (level.empty() || level == "." || level == ".." ||
          (!isDirectory(next) && (exists(next) || !makeFolder(next)))) {
        folder = newImages_;
        break;
      }
      folder = next;
    }
  }
  const std::string own = ownName(origin);
  const auto dot = own.rfind('.');
  const std::string stem = dot == std::string::npos ? own : own.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : own.substr(dot);
  std::string target = folder + "/" + own;
  for (int n = 1; exists(target); ++n)
    target = folder + "/" + stem + "_" + std::to_string(n) + extension;
  return target;
}

const std::string &BackupRestore::skipOf(const std::string &file) const {
  static const std::string none;
  const auto found = skips_.find(file);
  return found == skips_.end() ? none : found->second;
}

// A restore killed part-way left the temporary of the file it was
// writing beside it; the next restore of the same files takes it away. A
// copy writes into a folder of its own.
void BackupRestore::removeKilledRestoresLeftovers() {
  std::vector<std::string> targets;
  for (const auto &[file, path] : images_) {
    if (!skipOf(file).empty())
      continue;
    // Beside the file its links name, where the copy writes.
    const std::string local = Tally_OnDisk(path);
    char resolved[PATH_MAX];
    targets.push_back(::realpath(local.c_str(), resolved) ? std::string(resolved) : local);
  }
  QelFileReplacement::removeLeftovers(targets);
}

void BackupRestore::copyImages() {
  const bool restore = mode_ == kRestore;
  const int total = static_cast<int>(images_.size());
  if (restore)
    removeKilledRestoresLeftovers();
  progressOpen(format("Restoring image/audio/video files for collection '%s' ...", name_.c_str()));
  bool aborted = false;
  int shown = -1;
  for (auto &[file, path] : images_) {
    const int percent = (restored_ + skipped_ + failed_) * 100 / total;
    const std::string message =
        format(restore ? "Restoring %s ..." : "Copying %s ...", ownName(path).c_str());
    if (progress(percent != shown ? (shown = percent) : -1, message)) {
      aborted = true;
      break;
    }
    std::string target = path;
    if (restore) {
      // Looked at again: a link may have come since the question.
      const std::string &skip = skipOf(file);
      if (!skip.empty() || leadsThroughLink(path, folderOf(origin_))) {
        log(!skip.empty() ? skip
                          : format("Skipped restore of %s: destination (%s) leads through a symbolic link.\n",
                                   file.c_str(), path.c_str()));
        ++skipped_;
        continue;
      }
    } else {
      target = copyTarget(path);
    }
    if (copyFile(imagesFolder_ + "/" + file, target)) {
      log(format("%s %s to %s\n", restore ? "Restored" : "Copied", file.c_str(), target.c_str()));
      ++restored_;
      if (!restore)
        copied_[file] = target.substr(newImages_.size() + 1);
    } else {
      log(format("Failed trying to copy %s to %s\n", file.c_str(), target.c_str()));
      ++failed_;
    }
  }
  progressClose();
  const char *verb = restore ? "Restore" : "Copy";
  if (aborted) {
    note(format("Restore of image/audio/video files aborted; only %d of %d files restored.", restored_,
                total));
    log(format(
        "%s of image/audio/video files aborted by user. Collection file and %d (of %d) image/audio/video "
        "files restored\n",
        restore ? "Restoring" : "Copying", restored_, total));
  } else if (skipped_ || failed_) {
    const char *word = restore ? "restored" : "copied";
    note(
        format("Not all image/audio/video files could be %s (due to read-only\n\nor non-existing destination "
               "directories, copy errors, etc.).\n\n%d of %d image/audio/video files successfully %s.",
               word, restored_, total, word));
    log(format("%s completed, %d image files successfully restored; %d skipped; %d copy failed.\n", verb,
               restored_, skipped_, failed_));
  } else {
    log(format("%s completed, including %d image/audio/video files.\n", verb, restored_));
  }
}

void BackupRestore::rewriteCopiedCollection() {
  VornCollection *c = VornCollection::create();
  c->setSilentProcessing(kTallyVirtual, 1);
  const std::string destination = Tally_MountedPath(destination_);
  if (!c->open(kTallyVirtual, Qel_CopyString(destination.c_str()), 0))
    return;
  cQelDictionary *table = Qel_Dictionary(1);
  for (const auto &[file, path] : copied_)
    table->insert(file.c_str(), Any(static_cast<const char *>(Qel_CopyString(path.c_str()))));
  std::string dir = newImages_;
  std::replace(dir.begin(), dir.end(), '/', '\\');
  c->updateImageData(kTallyVirtual, Qel_CopyString(dir.c_str()), table);
  if (!c->saveAsXML(kTallyVirtual, Qel_CopyString(destination.c_str()), 1, 0, nullptr))
    note(
        format("Unable to update the image references of the copied collection (%s).", destination_.c_str()));
  c->setDirty(kTallyVirtual, 0);
}

void BackupRestore::makeCurrent() {
  tallyhall_struct &g = gDrovan_tallyhall;
  const std::string value = name_ + "|" + destination_;
  cQelArray *list = g.CollectionList;
  const std::int32_t n = list ? list->extent(1) : 0;
  listed_ = false;
  for (std::int32_t i = 0; mode_ == kRestore && i < n && !listed_; ++i) {
    Any element = list->getAny(i);
    if (!element.isTagged() || !element.payload())
      continue;
    auto *pair = static_cast<cQelArray *>(element.payloadPointer());
    listed_ = pair->extent(1) > 1 &&
              strcasecmp(Tally_SlashPath(text(pair->getString(1))).c_str(), origin_.c_str()) == 0;
  }
  Qel_SetStringPreference("CM_COLLECTION", value.c_str());
  g.CollectionFile = Qel_CopyString(destination_.c_str());
  if (!listed_) {
    int k = 1;
    while (!text(Qel_GetStringPreference(("CM_COLLECTION_" + std::to_string(k)).c_str())).empty())
      ++k;
    Qel_SetStringPreference(("CM_COLLECTION_" + std::to_string(k)).c_str(), value.c_str());
    cQelArray *pair = Qel_Array(kQelTypeString, 2);
    pair->set(static_cast<const char *>(Qel_CopyString(name_.c_str())), 0);
    pair->set(static_cast<const char *>(Qel_CopyString(destination_.c_str())), 1);
    if (!list)
      g.CollectionList = list = Qel_Array(kQelTypeAny, 0);
    list->set(Any(kQelTypeArray, pair), n);
    if (!g.CollectionBackedUp)
      g.CollectionBackedUp = Qel_Dictionary(1);
    g.CollectionBackedUp->insert(destination_.c_str(), Any(0));
  }
  SaveZOLMPreferences();
}

namespace {

constexpr double kAlertX = 1, kAlertY = 1;
constexpr std::int32_t kCoordsInches = 1;

// The restore as the user runs it: alerts, the file chooser and the core's
// progress box with its "Abort" button.
class AlertRestore : public BackupRestore {
public:
  explicit AlertRestore(cQelScreenWindow *owner) : owner_(owner) {}

protected:
  Mode askMode() override {
    const std::int32_t answer = Tally_ThreeWay(
        owner_,
        "Restore to the same location (and machine)\n\nwhere originally backed up, or\n\ncopy from the "
        "backup "
        "to a new location or machine?",
        "Restore", "Copy", "Cancel");
    return answer == 1 ? kRestore : answer == 2 ? kCopy : kCancel;
  }
  bool askYes(const std::string &question) override {
    return Tally_YesOrNoAt(owner_, question.c_str(), "Yes", "No", kAlertX, kAlertY, kCoordsInches);
  }
  std::string askCopyDestination(const std::string &defaultName) override {
    return Tally_PutFile(owner_, "Copy collection file to", "Destination for collection file",
                         defaultName.c_str(), "*.xml", kAlertX, kAlertY, kCoordsInches, "*.xml", true);
  }
  void note(const std::string &message) override {
    Tally_NoteAlertAt(owner_, message.c_str(), kAlertX, kAlertY, kCoordsInches);
  }
  void progressOpen(const std::string &message) override {
    cQelUserDialogWindow::cwProgressDialog(owner_, message.c_str(), 1, 1, "Abort", -1, -1, kCoordsInches);
  }
  bool progress(int percent, const std::string &message) override {
    if (percent >= 0)
      cQelUserDialogWindow::cwUpdateProgressPercent(percent);
    cQelUserDialogWindow::cwUpdateProgressMessage(message.c_str());
    return cQelUserDialogWindow::cwProgressAborted() != 0;
  }
  void progressClose() override {
    if (cQelUserDialogWindow::cwProgressDialogActive())
      cQelUserDialogWindow::cwEndProgressDialog(0);
  }

private:
  cQelScreenWindow *owner_;
};

// The folder the chooser starts in: the last backup's parent when it is
// there, else the current collection's folder, the user's home or the
// working directory.
std::string chooserFolder() {
  const std::string home = Tally_SlashPath(text(Qel_GetStringPreference("ZOLM_COLLECTION_BACKUP_HOME")));
  const bool driveRoot = home.size() <= 3 && home.size() >= 2 && home[1] == ':';
  if (!home.empty() && (isDirectory(home) || (driveRoot && exists(home))))
    return Tally_MountedPath(home);
  return Tally_DialogFolder(
      folderOf(Tally_MountedPath(Tally_SlashPath(text(gDrovan_tallyhall.CollectionFile)))));
}

// Answers given in advance, for a run without a user.
class ScriptedRestore : public BackupRestore {
public:
  ScriptedRestore(int mode, const char *destination, int abortAfter)
      : mode_(mode), destination_(destination ? destination : ""), abortAfter_(abortAfter) {}
  std::string notes;

protected:
  Mode askMode() override { return static_cast<Mode>(mode_); }
  bool askYes(const std::string &question) override {
    notes += "? " + question + "\n";
    return true;
  }
  std::string askCopyDestination(const std::string &) override { return destination_; }
  void note(const std::string &message) override { notes += "! " + message + "\n"; }
  void progressOpen(const std::string &) override {}
  bool progress(int, const std::string &) override { return abortAfter_ >= 0 && steps_++ >= abortAfter_; }
  void progressClose() override {}

private:
  int mode_;
  std::string destination_;
  int abortAfter_;
  int steps_ = 0;
};

} // namespace

bool Tally_RestoreCollectionFromBackup(cQelScreenWindow *owner, TallyRestored &restored) {
  char *remembered = cQelUserDialogWindow::cwGetFileDialogPath();
  cQelUserDialogWindow::cwSetFileDialogPath(chooserFolder().c_str());
  const std::string chosen = Tally_GetFile(owner, "Collection file (XML file) to restore",
                                           "Collection file (XML file) to restore", "", "*.xml");
  // Before any file dialog there is no folder to put back.
  if (remembered && *remembered)
    cQelUserDialogWindow::cwSetFileDialogPath(remembered);
  if (chosen.empty())
    return false;
  AlertRestore restore(owner);
  if (!restore.run(chosen))
    return false;
  restored.name = restore.name();
  restored.copied = restore.mode() == BackupRestore::kCopy;
  return true;
}

// A test seam, the command without its dialogs: a restore or copy with
// every question answered yes. Mode 1 restores, 2 copies to destination;
// the progress box asks to stop before entry abortAfter + 1 unless that is
// negative. The notes and questions, one a line, go to notes.
extern "C" int Tally_RunRestore(const char *backupFile, int mode, const char *destination, int abortAfter,
                                char *notes, int notesSize) {
  ScriptedRestore restore(mode, destination, abortAfter);
  const bool done = restore.run(backupFile ? backupFile : "");
  if (notes && notesSize > 0)
    std::snprintf(notes, static_cast<std::size_t>(notesSize), "%s", restore.notes.c_str());
  return done ? 1 : 0;
}
