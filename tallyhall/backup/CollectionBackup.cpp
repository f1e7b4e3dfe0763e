// The backup writer behind VornCollection::doBackup, and the names and
// times of backup folders.
//
// The folder is new for every backup; whatever goes wrong before the
// backup is complete removes what it wrote there, and the folder once
// nothing else is in it, and never names its descriptor, so a failed
// backup leaves nothing that looks like a backup. Each copy is put in
// place only once it is whole, and is recorded in the unfinished
// descriptor as it is begun and again, with what makes it the backup's,
// once it has its name (BackupJournal.h), so that the next backup removes
// what a killed one wrote, and only that.
#include "backup/CollectionBackup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>
#include <vector>

#include "backup/BackupFiles.h"
#include "backup/BackupJournal.h"
#include "base/AppPreferences.h"
#include "drovan/files.h"
#include "drovan/platform.h"
#include "drovan/windows.h"
#include "model/ImageScope.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/ImagePaths.h"

namespace {

TallyClock gClock = nullptr;

// The longest name of one file or folder the file system takes.
constexpr std::size_t kMostFileNameBytes = 255;

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string timeText(std::time_t when, const char *layout) {
  std::tm t{};
  localtime_r(&when, &t);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, layout, t.tm_mday, kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buffer;
}

std::string text(const char *s) { return s ? s : ""; }

char *copy(const std::string &s) { return Qel_NCopyString(s.data(), static_cast<std::int32_t>(s.size())); }

using backupfiles::isPlainFile;
using backupfiles::makeFolder;

// The file an entry names: a full path as it is, anything else taken
// against the image base.
std::string resolvedImage(const std::string &word, const std::string &base) {
  if (Tally_IsFullImagePath(word))
    return Tally_SlashPath(word);
  std::string rest = word;
  if (!base.empty() && (rest[0] == '/' || rest[0] == '\\'))
    rest.erase(0, 1);
  return Tally_SlashPath(base + rest);
}

// One backup in the making: the record of what it writes, the
// descriptor's lines and the counts of the image pass.
class Backup {
public:
  Backup(VornCollection *c, std::string folder)
      : c_(c), folder_(std::move(folder)), journal_(Tally_OnDisk(folder_)) {}

  // The unfinished descriptor first: from here on a killed backup is
  // known as one, and what it wrote by it.
  bool begin() { return journal_.open(); }
  // A value is kept on its own line: a line break in a name or a path
  // would let the value start a line of its own choosing.
  void line(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    lines_ += s + "\n";
  }
  // Copies source into the folder under name ("coins.xml",
  // "Images/1_2_1_a.jpg"); false when it could not.
  bool copyIn(const std::string &source, const std::string &name);
  // The descriptor, written whole and named only once it is on disk, with
  // the mode a file the user creates gets; then its record goes. Never
  // named on a failure, so that whatever of the backup stays is no
  // finished backup.
  bool closeDescriptor() {
    // A copy that could not be recorded ended the image pass.
    if (recordFailed_)
      return false;
    QelFileReplacement out(Tally_MountedPath(folder_ + "/" + kBackupDescriptorName).c_str());
    std::FILE *file = out.open("wb");
    if (!file || std::fputs(lines_.c_str(), file) < 0 || !out.commit())
      return false;
    journal_.finish();
    return true;
  }
  // Removes what this backup wrote.
  void abandon() { journal_.abandon(); }
  void copyImages();
  std::string result() const;

private:
  void copyRecord(std::int32_t r, const std::vector<std::int32_t> &fields, const std::string &base);

  VornCollection *c_;
  std::string folder_;
  BackupJournal journal_;
  std::string lines_;
  bool recordFailed_ = false;
  bool aborted_ = false;
  int referenced_ = 0;
  int notFound_ = 0;
  int failed_ = 0;
};

bool Backup::copyIn(const std::string &source, const std::string &name) {
  std::FILE *in = Qel_OpenLocalPlainFile(Tally_MountedPath(source).c_str(), "rb");
  if (!in)
    return false;
  QelFileReplacement out(Tally_MountedPath(folder_ + "/" + name).c_str());
  std::FILE *to = out.open("wb");
  // The name as the file system has it, below the folder.
  const std::string folder = Tally_OnDisk(folder_), onDisk = Tally_OnDisk(folder_ + "/" + name);
  assert(onDisk.compare(0, folder.size() + 1, folder + "/") == 0 && "a copy lies in the backup's folder");
  const std::string recorded = onDisk.substr(folder.size() + 1);
  bool ok = to && journal_.record(recorded);
  recordFailed_ = recordFailed_ || (to && !ok);
  char buffer[8192];
  while (ok) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n > 0 && std::fwrite(buffer, 1, n, to) != n)
      ok = false;
    if (n < sizeof buffer)
      break;
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  // Kept open past the commit, which closes the stream: the copy is
  // recorded as it is once it has its name, its mode and name given (each
  // sets its change time) and nothing of ours left to change in it.
  const int kept = ok ? ::fcntl(fileno(to), F_DUPFD_CLOEXEC, 0) : -1;
  if (kept < 0 || !out.commit()) {
    if (kept >= 0)
      ::close(kept);
    return false;
  }
  const bool named = journal_.recordNamed(recorded, kept);
  ::close(kept);
  recordFailed_ = recordFailed_ || !named;
  return named;
}

void Backup::copyImages() {
  std::vector<std::int32_t> fields; // positions in the field list
  for (std::int32_t i = 0; c_->m_Fields && i < c_->m_NFields && i < c_->m_Fields->extent(1); ++i) {
    auto *f = static_cast<VornCollectionEntry *>(c_->m_Fields->getPointer(i));
    if (f && f->m_Type == kCollectionEntryTypeImage && !f->m_Hidden)
      fields.push_back(i);
  }
  if (fields.empty())
    return;
  std::string base = Tally_TrimBlanks(text(c_->fullURLBasePath(kTallyVirtual)));
  if (!base.empty() && base.back() != '/' && base.back() != '\\')
    base += '/';
  const std::int32_t n = c_->m_Data ? std::min(c_->m_NRecords, c_->m_Data->extent(1)) : 0;
  const bool progress = cQelUserDialogWindow::cwProgressDialogActive() != 0;
  int shown = -1;
  for (std::int32_t r = 0; r < n; ++r) {
    const int percent = static_cast<int>((r + 1) * 100.0 / n);
    if (percent != shown && progress) {
      shown = percent;
      cQelUserDialogWindow::cwUpdateProgressPercent(percent);
      if (cQelUserDialogWindow::cwProgressAborted()) {
        aborted_ = true;
        break;
      }
    }
    copyRecord(r, fields, base);
    if (recordFailed_)
      break;
  }
  if (progress)
    cQelUserDialogWindow::cwEndProgressDialog(0);
}

void Backup::copyRecord(std::int32_t r, const std::vector<std::int32_t> &fields, const std::string &base) {
  Any value = c_->m_Data->getAny(r);
  if (value.isNil() || !value.isTagged())
    return;
  auto *record = static_cast<cQelArray *>(value.payloadPointer());
  for (std::int32_t fi : fields) {
    auto *f = static_cast<VornCollectionEntry *>(c_->m_Fields->getPointer(fi));
    if (f->m_EditIndex < 0 || f->m_EditIndex >= record->extent(1))
      continue;
    const std::vector<std::string> words = Tally_ImageReferences(text(record->getString(f->m_EditIndex)));
    for (std::size_t e = 0; e < words.size(); ++e) {
      const std::string word = Tally_TrimBlanks(words[e]);
      // A reference climbing out of the collection's folders is not carried
      // into the backup.
      if (word.empty() || word.rfind("http://", 0) == 0 || Tally_ImageClimbsOut(word))
        continue;
      const std::string source = resolvedImage(word, base);
      ++referenced_;
      if (!isPlainFile(source)) {
        ++notFound_;
        continue;
      }
      const std::string own = Tally_FileNamePart(source);
      cQelUserDialogWindow::cwUpdateProgressMessage(("Backing up " + own + " ...").c_str());
      const std::string key =
          std::to_string(r + 1) + "_" + std::to_string(fi + 1) + "_" + std::to_string(e + 1);
      if (copyIn(source, "Images/" + key + "_" + own))
        line("Image: " + key + " " + source);
      else
        ++failed_;
      if (recordFailed_)
        return;
    }
  }
}

std::string Backup::result() const {
  char buffer[200];
  if (aborted_)
    return "Backup aborted.";
  if (failed_ && notFound_)
    std::snprintf(buffer, sizeof buffer,
                  "Backup completed, but of %d image/audio/video files: %d not found; %d copy failed.",
                  referenced_, notFound_, failed_);
  else if (failed_)
    std::snprintf(buffer, sizeof buffer,
                  "Backup completed, but copy failed for %d of %d image/audio/video files.", failed_,
                  referenced_);
  else if (notFound_)
    std::snprintf(buffer, sizeof buffer,
                  "Backup completed, but file not found for %d of %d image/audio/video files.", notFound_,
                  referenced_);
  else if (referenced_)
    std::snprintf(buffer, sizeof buffer, "Backup completed, including %d image/audio/video files.",
                  referenced_);
  else
    return "Backup completed.";
  return buffer;
}

} // namespace

std::time_t Tally_Now() { return gClock ? gClock() : std::time(nullptr); }

// A test seam: a checking run sets the time the backups are stamped with.
extern "C" void Tally_SetClock(TallyClock clock) { gClock = clock; }

std::string Tally_FolderTime(std::time_t when) { return timeText(when, "%02d%s%04d_%02d_%02d"); }
std::string Tally_LogTime(std::time_t when) { return timeText(when, "%02d%s%04d:%02d:%02d:%02d"); }
std::string Tally_ShortTime(std::time_t when) { return timeText(when, "%02d%s%04d:%02d:%02d"); }

std::string Tally_BackupFolderName(const char *collectionName, std::time_t when) {
  std::string name = text(collectionName);
  // A name is not a path: it names one folder inside the parent, whatever
  // it holds. Dots are harmless once the time follows the name.
  for (char &ch : name)
    if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
      ch = '_';
  // The whole name fits a file name's 255 bytes as the file system takes
  // it (UTF-8, where a character of the name may take three bytes); the
  // name gives way, never the time.
  const std::string suffix = "_" + Tally_FolderTime(when);
  std::size_t bytes = suffix.size(), keep = 0;
  for (; keep < name.size(); ++keep) {
    bytes += Qel_LocalSystemPath(name.substr(keep, 1).c_str()).size();
    if (bytes > kMostFileNameBytes)
      break;
  }
  name.resize(keep);
  return name + suffix;
}

std::string Tally_FileNamePart(const std::string &path) {
  const auto at = path.find_last_of("/\\:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

namespace {

// The collection's backups in parent that were killed part-way, by their
// folders' names.
void removeKilledBackups(const std::string &parent, const char *collectionName, std::time_t now) {
  const std::string stamp = Tally_FolderTime(now);
  const std::string name = Tally_BackupFolderName(collectionName, now);
  const std::string stem = Qel_LocalSystemPath(name.substr(0, name.size() - stamp.size()).c_str());
  const std::string onDisk = Tally_OnDisk(parent.empty() ? "/" : parent);
  DIR *dir = ::opendir(onDisk.c_str());
  if (!dir)
    return;
  std::vector<std::string> unfinished;
  for (dirent *e; (e = ::readdir(dir)) != nullptr;) {
    const std::string entry = e->d_name;
    if (entry.size() == stem.size() + stamp.size() && entry.compare(0, stem.size(), stem) == 0)
      unfinished.push_back(onDisk + "/" + entry);
  }
  ::closedir(dir);
  for (const std::string &folder : unfinished)
    Tally_RemoveKilledBackup(folder);
}

// The name of the collection file's copy; empty when there is none.
std::string copyName(const std::string &file) {
  return file.find_last_of("/\\:") == std::string::npos ? std::string() : Tally_FileNamePart(file);
}

char *writeBackup(VornCollection *c, std::int32_t doImages, const char *baseDir) {
  std::string parent = Tally_SlashPath(text(baseDir));
  if (!parent.empty() && parent.back() == '/')
    parent.pop_back();
  const std::time_t now = Tally_Now();
  const std::string file = text(c->m_Filename);
  const std::string own = copyName(file);
  removeKilledBackups(parent, c->m_Name, now);
  const std::string folder = parent + "/" + Tally_BackupFolderName(c->m_Name, now);
  if (!makeFolder(folder))
    return Qel_CopyString("Failed to created backup directory.");
  Backup backup(c, folder);
  // What it wrote goes, then its folders once nothing else is in them.
  const auto failed = [&](const char *why) {
    backup.abandon();
    ::rmdir(Tally_OnDisk(folder + "/Images").c_str());
    ::rmdir(Tally_OnDisk(folder).c_str());
    return Qel_CopyString(why);
  };
  if (!backup.begin())
    return failed("Failed to create backup descriptor file.");
  if (doImages && !makeFolder(folder + "/Images"))
    return failed("Failed to create backup image directory.");
  if (own.empty())
    return failed("Cannot parse collection filename.");
  backup.line("Collection name: " + text(c->m_Name));
  backup.line("Filename: " + own);
  if (!text(c->m_URLBasePath).empty())
    backup.line("Image dir: " + Tally_SlashPath(text(c->fullURLBasePath(kTallyVirtual))));
  backup.line("Original filename: " + file);
  // A backup without the collection file is none.
  if (!backup.copyIn(file, own))
    return failed("Failed to copy the collection file into the backup directory.");
  if (doImages)
    backup.copyImages();
  if (!backup.closeDescriptor())
    return failed("Failed to write the backup descriptor file.");
  // The backup's own entry too; the descriptor's went to disk as it was named.
  posixfile::syncFolder(Tally_OnDisk(parent.empty() ? "/" : parent));
  return copy(backup.result());
}

// The model's doBackup writes through this from the moment the library loads.
[[maybe_unused]] const bool gInstalled = (Tally_SetBackupWriter(&writeBackup), true);

} // namespace
