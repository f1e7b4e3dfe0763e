// The companion-app export: the file, its image section and the image log.
#include "backup/CompanionExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "backup/AndroidFileType.h"
#include "backup/CollectionBackup.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "base/TextTools.h"
#include "drovan/files.h"
#include "drovan/windows.h"
#include "exchange/CollectionCreate.h"
#include "forms/TallyDialog.h"
#include "list/CollectionMaster.h"
#include "list/ViewerRules.h"
#include "model/ImageScope.h"
#include "model/SameFile.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/ImagePaths.h"
#include "system/MediaLaunch.h"

namespace {

std::string text(const char *s) { return s ? s : ""; }

// Changes ASCII letters only and leaves other bytes alone, so encoded characters are not damaged.
// Image names and media suffixes both go through it before they are compared.
std::string lower(std::string s) {
  for (char &ch : s)
    if (ch >= 'A' && ch <= 'Z')
      ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// Uses stat, which follows symbolic links, so a link to a regular file passes isPlainFile while a
// folder does not.
bool statOf(const std::string &path, struct stat &st) {
  return ::stat(Qel_LocalSystemPath(path.c_str()).c_str(), &st) == 0;
}

bool isPlainFile(const std::string &path) {
  struct stat st;
  return statOf(path, st) && S_ISREG(st.st_mode);
}

// The whole file, or nothing when it cannot be read.
bool readBytes(const std::string &path, std::string &bytes) {
  std::FILE *in = Qel_OpenLocal(path.c_str(), "rb");
  if (!in)
    return false;
  // Callers reuse one buffer: exportImage reads the thumbnail and then the full image into the
  // same string.
  bytes.clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After an error
  // bytes may hold part of the file, so callers must heed the result.
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// A new empty file named stem, a number and suffix, made only where no file
// stands (so that none of the user's is taken), as a working file; its
// name in the system's text, or empty when none could be made.
std::string newWorkingFile(const std::string &stem, const std::string &suffix) {
  // With process number 812, the stem "/x/a.xml." and the suffix ".collection" give
  // "/x/a.xml.812_0.collection", then "812_1" if that name is taken. O_EXCL makes the test and the
  // creation one step.
  for (int n = 0; n < 100; ++n) {
    const std::string name = stem + std::to_string(::getpid()) + "_" + std::to_string(n) + suffix;
    const int fd =
        ::open(Qel_LocalSystemPath(name.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    // Only a taken name is worth another number; a missing folder or a refused permission would
    // fail the same way for all hundred.
    if (errno != EEXIST)
      break;
  }
  return std::string();
}

// This name is an image's identity in exported_, in the log and in the file. "/a/Coin.JPG" and
// "/b/coin.jpg" are therefore one image, and the first one exported stands for both.
std::string imageName(const std::string &path) {
  const auto at = path.find_last_of("/\\");
  return lower(at == std::string::npos ? path : path.substr(at + 1));
}

} // namespace

// tempJpeg_ is just a pattern at this point: "/x/coins_Android.xml" gives "/x/__android.jpg".
// run() turns it into the name of a file it has created itself.
CompanionExport::CompanionExport(VornCollection *collection, std::string exportPath, Resolver resolve)
    : c_(collection), exportPath_(std::move(exportPath)), resolve_(std::move(resolve)) {
  const auto at = exportPath_.find_last_of("/\\");
  tempJpeg_ =
      at == std::string::npos ? "c:/temp/__android.jpg" : exportPath_.substr(0, at + 1) + "__android.jpg";
}

// "coins.xml" becomes "coins_Android.xml", and so does "coins". The suffix is matched in either
// case, so "coins.XML" does not keep its ending in the middle.
std::string CompanionExport::proposedName(const std::string &collectionFile) {
  if (Tally_EndsWithNoCase(collectionFile, ".xml"))
    return collectionFile.substr(0, collectionFile.size() - 4) + "_Android.xml";
  return collectionFile + "_Android.xml";
}

// "coins.xml" gives "coins_ExportImageLog.txt". The path comes from the collection and not from
// the export, so exports to different files share one log. An empty result means that no log is
// kept, which holds for a bare ".xml" too.
std::string CompanionExport::imageLogPath(const std::string &collectionFile) {
  if (collectionFile.size() <= 4 || !Tally_EndsWithNoCase(collectionFile, ".xml"))
    return std::string();
  return collectionFile.substr(0, collectionFile.size() - 4) + "_ExportImageLog.txt";
}

// A missing or unreadable log gives an empty one, which makes each image count as new. Lines of
// another shape are skipped without failing the rest.
CompanionExport::ImageLog CompanionExport::readImageLog(const std::string &path) {
  ImageLog log;
  std::FILE *in = Qel_OpenLocal(path.c_str(), "rb");
  if (!in)
    return log;
  char buffer[1026];
  while (std::fgets(buffer, sizeof buffer, in)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    line = Tally_TrimBlanks(line);
    // Three characters are the least a name, a tab and a time can take.
    if (line.size() < 3)
      continue;
    // Exactly one tab is accepted; with none or with two it would be unclear where the name ends.
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos)
      continue;
    log[Tally_TrimBlanks(line.substr(0, tab))] = Tally_TrimBlanks(line.substr(tab + 1));
  }
  std::fclose(in);
  return log;
}

bool CompanionExport::writeImageLog(const std::string &path, const ImageLog &log) {
  // Written whole beside the old log and then put in its place.
  QelFileReplacement file(path.c_str());
  std::FILE *out = file.open("wb");
  if (!out)
    return false;
  // Name, tab, time and CRLF are the layout readImageLog takes apart, so the two have to change
  // together.
  for (const auto &[name, time] : log)
    std::fprintf(out, "%s\t%s\r\n", name.c_str(), time.c_str());
  return file.commit();
}

// Writes two digits a byte and breaks the line after 40 bytes. 41 bytes give a line of 80 digits
// and one of 2; exactly 40 give a single line, as both conditions for the break meet on the same
// byte. No bytes give no line.
std::string CompanionExport::hexLines(const std::string &bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Room for the digits, a break for each full line and one for the last: 100 bytes need 200 + 4 +
  // 2 = 206 characters.
  out.reserve(bytes.size() * 2 + bytes.size() / 40 * 2 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, because a byte from 0x80 up could otherwise be negative and index before the start
    // of kDigits.
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    if (i % 40 == 39 || i + 1 == bytes.size())
      out += "\r\n";
  }
  return out;
}

// The log compares this text for equality and never for order. It is local time, so a changed time
// zone also makes an image count as modified. A file that cannot be examined gives an empty text.
std::string CompanionExport::modificationTime(const std::string &path) {
  struct stat st;
  if (!statOf(path, st))
    return std::string();
  std::tm t{};
  localtime_r(&st.st_mtime, &t);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &t);
  return buffer;
}

// Without images the collection is saved straight to the export path and the log stays untouched.
// Otherwise the collection's XML comes first, then the image section, then the commit, and the log
// last.
bool CompanionExport::run(const Options &options) {
  const std::string logPath = imageLogPath(text(c_->m_Filename));
  // Read in each mode, because writeImageLog replaces the whole file: entries for images not sent
  // this time would otherwise be lost.
  if (!logPath.empty() && isPlainFile(logPath))
    log_ = readImageLog(logPath);
  if (options.mode == kNoImages)
    return c_->saveAsXML(kTallyVirtual, const_cast<char *>(exportPath_.c_str()), 1, 0, options.subsetFlags) !=
           0;
  // The export is made beside its file and put in place only when whole,
  // images and all: a failure leaves the file that was there, and the log
  // names only images that did leave.
  QelFileReplacement file(exportPath_.c_str());
  // exportRecord and exportImage write through this member. The stream belongs to file, so it is
  // set to null and not closed here once it is no longer to be used.
  out_ = file.open("wb");
  if (!out_)
    return false;
  // saveAsXML writes to a path and not to an open stream, so the collection goes into a working
  // file whose bytes are then copied to the front of the export.
  const std::string part = newWorkingFile(exportPath_ + ".", ".collection");
  const bool saved = !part.empty() && c_->saveAsXML(kTallyVirtual, const_cast<char *>(part.c_str()), 1, 0,
                                                    options.subsetFlags);
  std::string collection;
  const bool read = saved && readBytes(part, collection);
  Qel_FileDelete(part.c_str(), 0);
  if (!read || std::fwrite(collection.data(), 1, collection.size(), out_) != collection.size()) {
    out_ = nullptr;
    return false;
  }
  // The entries' names are compared with an image's suffix including its dot. Without a dictionary
  // the set stays empty and no entry is refused for its suffix.
  if (cQelDictionary *media = GetMediaTypes()) {
    for (cQelDictionaryElement *e : Tally_Entries(media))
      mediaSuffixes_.insert(lower(text(e->name())));
  }
  // Each picture's JPEG goes through a file of its own beside the export.
  const std::string stem = tempJpeg_.substr(0, tempJpeg_.size() - 4) + "_";
  // "/x/__android.jpg" loses its four last characters and becomes, for process 812,
  // "/x/__android_812_0.jpg".
  tempJpeg_ = newWorkingFile(stem, ".jpg");
  std::fputs("<IMAGES>\r\n", out_);
  // The record count and the array's length may differ; the smaller keeps getAny within the array.
  const std::int32_t n = c_->m_Data ? std::min(c_->m_NRecords, c_->m_Data->extent(1)) : 0;
  // A failed write marks the stream, which ends the loop instead of converting further images for
  // a file that is already incomplete.
  for (std::int32_t r = 0; r < n && !std::ferror(out_); ++r) {
    // Without flags all records are chosen; with them, a record beyond the end of the array is
    // left out.
    const bool chosen =
        !options.subsetFlags || (r < options.subsetFlags->extent(1) && options.subsetFlags->getLong(r) != 0);
    if (chosen)
      exportRecord(r, options);
  }
  std::fputs("</IMAGES>\r\n", out_);
  out_ = nullptr;
  if (!tempJpeg_.empty())
    Qel_FileDelete(tempJpeg_.c_str(), 0);
  // The log must wait for this: written earlier, it would name images as sent although the export
  // never took its place, and the next run for new images would pass over them.
  if (!file.commit())
    return false;
  // The result stays true if the log cannot be written, since the export itself is already in
  // place.
  if (!logPath.empty())
    writeImageLog(logPath, log_);
  return true;
}

// True once the record is finished (mode 1: after its first image).
bool CompanionExport::exportRecord(std::int32_t r, const Options &options) {
  Any value = c_->m_Data->getAny(r);
  if (value.isNil() || !value.isTagged())
    return false;
  auto *record = static_cast<cQelArray *>(value.payloadPointer());
  for (std::int32_t i = 0; c_->m_Fields && i < c_->m_NFields && i < c_->m_Fields->extent(1); ++i) {
    auto *f = static_cast<VornCollectionEntry *>(c_->m_Fields->getPointer(i));
    // m_EditIndex is the field's place within a record, so it is checked against this record's own
    // length.
    if (!f || f->m_Type != kCollectionEntryTypeImage || f->m_Hidden || f->m_EditIndex < 0 ||
        f->m_EditIndex >= record->extent(1))
      continue;
    // exportImage runs in each mode; the mode only decides whether to stop. In kOneImage a skipped
    // reference does not count, so the next one is tried until one goes in.
    for (const std::string &word : Tally_ImageReferences(text(record->getString(f->m_EditIndex))))
      if (exportImage(Tally_TrimBlanks(word), options) && options.mode == kOneImage)
        return true;
  }
  return false;
}

// True when the image went into the export as a thumbnail.
bool CompanionExport::exportImage(const std::string &entry, const Options &options) {
  // These tests need no file access and come first. A web address or script is refused wherever it
  // stands in the entry, not just at its start.
  if (entry.empty() || entry.find("http://") != std::string::npos ||
      entry.find("javascript:") != std::string::npos || Tally_ImageClimbsOut(entry))
    return false;
  const auto dot = entry.rfind('.');
  if (dot != std::string::npos && mediaSuffixes_.count(lower(entry.substr(dot))))
    return false;
  const std::string path = resolve_(entry);
  if (path.empty() || !isPlainFile(path) || path.find_first_of("/\\") == std::string::npos)
    return false;
  const std::string name = imageName(path);
  if (exported_.count(name))
    return false;
  // Taken before the picture is read: if the file changes during the export, the logged time is
  // the older one and the image is sent again next time.
  const std::string time = modificationTime(path);
  // An image is left out only if the log has its name with the same time; a different time, even
  // an earlier one, sends it again.
  if (options.mode == kNewImages) {
    auto known = log_.find(name);
    if (known != log_.end() && known->second == time)
      return false;
  }
  cQelImage *image = cQelImage::create();
  if (!image->Read(path.c_str())) {
    image->Close();
    return false;
  }
  const std::int32_t w = image->Width(), h = image->Height();
  const std::int32_t W = options.maxWidth, H = options.maxHeight;
  bool reduced = false;
  // Scales by the tighter side and gives Scale the longer side of the result. 3000 x 2000 within
  // 600 x 600 has factors 0.2 and 0.3, so the width decides and 600 is passed. 400 x 1200 within
  // 200 x 1000 is also limited by its width, at 0.5, but its height of 600 is the longer side and
  // is passed instead.
  if (w > W || h > H) {
    const double fw = static_cast<double>(W) / w, fh = static_cast<double>(H) / h;
    const bool byWidth = w > W && (h <= H || fw <= fh);
    const double f = byWidth ? fw : fh;
    const std::int32_t longer = byWidth ? std::max(W, static_cast<std::int32_t>(h * f))
                                        : std::max(H, static_cast<std::int32_t>(w * f));
    image->Scale(longer, 14, 0);
    reduced = true;
  }
  image->Write(tempJpeg_.c_str());
  image->Close();
  std::string bytes;
  // The JPEG is read back whole because its length has to be written ahead of its data.
  if (!isPlainFile(tempJpeg_) || !readBytes(tempJpeg_, bytes)) {
    Qel_FileDelete(tempJpeg_.c_str(), 0);
    return false;
  }
  // Marked only now that the thumbnail is in hand, so an image that failed can still be tried
  // through another entry of the same name.
  exported_.insert(name);
  log_[name] = time;
  if (onProgress)
    onProgress("Saving images ... (" + name + ")");
  // The number counts the image's bytes, not the digits that follow: 3 bytes are announced as 3
  // and written as 6 digits.
  std::fprintf(out_, "IMAGE:%s::%d\r\n", name.c_str(), static_cast<int>(bytes.size()));
  std::fputs(hexLines(bytes).c_str(), out_);
  // Removed after each image, so that a later Write that fails cannot pass this picture off as its
  // own.
  Qel_FileDelete(tempJpeg_.c_str(), 0);
  const auto nameDot = name.rfind('.');
  // Only a reduced image gets a second entry, as the first already has the full size otherwise. It
  // carries the original file's bytes, not a new JPEG, under a name such as "coin_zzz.jpg", which
  // enters neither exported_ nor the log.
  if (options.fullImages && reduced && nameDot != std::string::npos && readBytes(path, bytes)) {
    const std::string full = name.substr(0, nameDot) + "_zzz" + name.substr(nameDot);
    if (onProgress)
      onProgress("Saving images ... (" + name + " [full image])");
    std::fprintf(out_, "IMAGE:%s::%d\r\n", full.c_str(), static_cast<int>(bytes.size()));
    std::fputs(hexLines(bytes).c_str(), out_);
  }
  return true;
}

// Full paths, and entries of a collection without a base path, come back unchanged. Otherwise
// "/data/coins" and "\a.jpg" give "/data/coins/a.jpg": one separator is added to the base and the
// entry's own is dropped.
std::string Tally_CollectionImagePath(VornCollection *c, const std::string &entry) {
  if (Tally_IsFullImagePath(entry))
    return entry;
  std::string base = Tally_TrimBlanks(text(c->fullURLBasePath(kTallyVirtual)));
  if (base.empty())
    return entry;
  if (base.back() != '/' && base.back() != '\\')
    base += '/';
  std::string rest = entry;
  if (rest[0] == '/' || rest[0] == '\\')
    rest.erase(0, 1);
  std::string path = base + rest;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A test seam: an export of the collection in collectionFile, with the
// images resolved against its image directory; the same as the command
// after its dialogs.
extern "C" int Tally_RunCompanionExport(const char *collectionFile, const char *exportPath, int mode,
                                        int fullImages, int maxWidth, int maxHeight) {
  VornCollection *c = VornCollection::create();
  c->setSilentProcessing(kTallyVirtual, 1);
  if (!collectionFile || !exportPath || !c->open(kTallyVirtual, const_cast<char *>(collectionFile), 0))
    return 0;
  CompanionExport exporter(c, exportPath,
                           [c](const std::string &entry) { return Tally_CollectionImagePath(c, entry); });
  CompanionExport::Options options;
  // The number is cast without a check, so the caller must pass a value of CompanionExport::Mode.
  options.mode = static_cast<CompanionExport::Mode>(mode);
  options.fullImages = fullImages != 0;
  options.maxWidth = maxWidth;
  options.maxHeight = maxHeight;
  return exporter.run(options) ? 1 : 0;
}

// ---- The command ----

namespace {

constexpr std::int32_t kCoordsInches = 1;

// A value that is not a string, or has none, becomes an empty path, which the callers take as
// nothing chosen or nothing found.
std::string chosenPath(Any chosen) {
  return chosen.typeCode() == kQelTypeString && chosen.payload()
             ? static_cast<char *>(chosen.payloadPointer())
             : std::string();
}

} // namespace

// Fills only sizes that are still zero, so values already set are kept. ThumbnailSize must come
// first, because it is the fallback for the width and the height.
void Tally_FillThumbnailSizes() {
  tallyhall_struct &g = gDrovan_tallyhall;
  if (g.ThumbnailSize == 0)
    g.ThumbnailSize =
        viewerrules::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE").c_str(), 10, 1000, 150);
  if (g.ThumbnailSizeWidth == 0)
    g.ThumbnailSizeWidth = viewerrules::boundedPreference(
        Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_WIDTH").c_str(), 10, 1000, g.ThumbnailSize);
  if (g.ThumbnailSizeHeight == 0)
    g.ThumbnailSizeHeight = viewerrules::boundedPreference(
        Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_HEIGHT").c_str(), 10, 1000, g.ThumbnailSize);
}

// Each way out before the export, by cancelling either dialog or by naming the collection's own
// file, leaves the layout unstored and nothing written.
void Tally_CompanionExportCommand(cQelScreenWindow *viewer, VornCollection *c, cQelArray *subsetFlags,
                                  const std::function<void()> &storeLayout) {
  const std::string collectionFile = text(c->filename(kTallyVirtual));
  const std::string proposed = CompanionExport::proposedName(collectionFile);
  // The dialog opens beside the collection, where the proposed name lies.
  const auto slash = proposed.find_last_of("/\\");
  cQelUserDialogWindow::cwSetFileDialogPath(
      Tally_DialogFolder(slash == std::string::npos ? std::string() : proposed.substr(0, slash)).c_str());
  char prompt[] = "Specify file to create", title[] = "File (with images) for Android app";
  char filter[] = "(XML files (*.xml)|*.xml", extension[] = ".xml";
  const std::string path =
      chosenPath(customPutFile(viewer, prompt, title, const_cast<char *>(proposed.c_str()), filter, 1, 1,
                               kCoordsInches, 1, extension));
  if (path.empty())
    return;
  if (Tally_IsSameFile(path, Tally_MountedPath(collectionFile))) {
    Tally_StopAlert(viewer, "You have asked to overwrite your PC collection file!\n\nPlease choose a "
                            "different filename (preferably ending with \"_Android.xml\").");
    return;
  }
  Tally_FillThumbnailSizes();
  const std::string logPath = CompanionExport::imageLogPath(collectionFile);
  // A log without one usable line counts as no history, just like a missing one, and the dialog is
  // told so before the user chooses.
  const bool history = !logPath.empty() && !CompanionExport::readImageLog(logPath).empty();
  auto *dlg = Qel_CreateInstance<AndroidFileType>(gTally_AndroidFileTypeID, viewer,
                                                  "Choose image mode for Gathrix download", 2.88, 4.88, 34.69,
                                                  30.0, 0, 10, 4);
  CompanionExport::Options options;
  bool cancelled = false;
  Tally_RunModal(
      dlg,
      [&] {
        if (!history)
          dlg->noHistory(kTallyVirtual);
      },
      [&] {
        cancelled = dlg->didCancel(kTallyVirtual);
        if (cancelled)
          return;
        options.mode = static_cast<CompanionExport::Mode>(dlg->getResult(kTallyVirtual));
        options.fullImages = dlg->getDoFullImages(kTallyVirtual) != 0;
        options.maxHeight = dlg->getHeight(kTallyVirtual);
        options.maxWidth = dlg->getWidth(kTallyVirtual);
      });
  if (cancelled)
    return;
  options.subsetFlags = subsetFlags;
  // Called once the user has accepted and before the export reads the collection; an empty
  // function is allowed.
  if (storeLayout)
    storeLayout();
  // With a window, its makeFullImagePath method is called by name to find the image; without one,
  // the collection's base path decides. An answer that is not a string becomes an empty path,
  // which exportImage skips.
  CompanionExport exporter(c, path, [viewer, c](const std::string &entry) -> std::string {
    if (!viewer)
      return Tally_CollectionImagePath(c, entry);
    cQelArray *args = Qel_Array(kQelTypeAny, 1);
    args->set(Any(static_cast<const char *>(Qel_CopyString(entry.c_str()))), 0);
    char method[] = "makeFullImagePath";
    Any full = Qel_CallMethodByName(viewer, method, args);
    return chosenPath(full);
  });
  const bool progress = options.mode != CompanionExport::kNoImages;
  if (progress) {
    cQelUserDialogWindow::cwProgressDialog(viewer, "Saving images ...", 0, 1, "Abort", -1, -1, kCoordsInches);
    exporter.onProgress = [](const std::string &message) {
      cQelUserDialogWindow::cwUpdateProgressMessage(message.c_str());
    };
  }
  const bool written = exporter.run(options);
  // Tested again, because the dialog may no longer be active by the time the export returns.
  if (progress && cQelUserDialogWindow::cwProgressDialogActive())
    cQelUserDialogWindow::cwEndProgressDialog(0);
  if (!written)
    Tally_NoteAlert(viewer, ("Unable to write the export file (" + path + ").").c_str());
}
