// The export for the companion viewer Gathrix: the collection file (all
// records or a subset's) followed by its record images as hexadecimal
// text, shrunk to thumbnail size and optionally also in full size. An
// image log beside the collection file keeps each exported image's name
// and modification time, so that a later export may carry only the images
// that are new or changed since.
#ifndef TALLYHALL_COMPANIONEXPORT_H
#define TALLYHALL_COMPANIONEXPORT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

class cQelArray;
class cQelScreenWindow;
class VornCollection;

class CompanionExport {
public:
  // The image modes.
  enum Mode { kNoImages = 0, kOneImage = 1, kAllImages = 2, kNewImages = 3 };
  // Image name -> "yyyy-mm-dd hh24:mi:ss", listed in byte order.
  using ImageLog = std::map<std::string, std::string>;
  // The full path of an image entry of a record; empty when there is none.
  using Resolver = std::function<std::string(const std::string &entry)>;

  struct Options {
    Mode mode = kAllImages;
    bool fullImages = false;
    std::int32_t maxWidth = 150, maxHeight = 150;
    cQelArray *subsetFlags = nullptr; // one long per record; null for all
  };

  CompanionExport(VornCollection *collection, std::string exportPath, Resolver resolve);

  // Writes the export file and, when images went, the image log. False
  // when the export could not be written whole: the file then holds what
  // it held before and the log is not touched.
  bool run(const Options &options);

  static std::string proposedName(const std::string &collectionFile);
  // Empty for a collection file that has no log.
  static std::string imageLogPath(const std::string &collectionFile);
  static ImageLog readImageLog(const std::string &path);
  static bool writeImageLog(const std::string &path, const ImageLog &log);
  // The bytes as lower-case hexadecimal, 40 bytes to a line ending CR LF.
  static std::string hexLines(const std::string &bytes);
  // A file's modification time as "yyyy-mm-dd hh24:mi:ss"; empty when it
  // has none.
  static std::string modificationTime(const std::string &path);

  // Progress messages; the application shows them in its progress box.
  std::function<void(const std::string &)> onProgress;

private:
  bool exportRecord(std::int32_t r, const Options &options);
  bool exportImage(const std::string &entry, const Options &options);
  void writeImage(const std::string &name, const std::string &file);

  VornCollection *c_;
  std::string exportPath_, tempJpeg_;
  Resolver resolve_;
  std::FILE *out_ = nullptr;
  ImageLog log_;
  std::set<std::string> exported_;
  std::set<std::string> mediaSuffixes_;
};

// The collection window's export command after it asked whether to export
// only its subset (subsetFlags, one long per record; null for all): the
// file, the image mode, then the export with its progress box. The
// thumbnail sizes of the run are filled before the image mode is asked;
// storeLayout keeps the window's size and columns in the collection just
// before it is written.
void Tally_CompanionExportCommand(cQelScreenWindow *viewer, VornCollection *c, cQelArray *subsetFlags,
                                  const std::function<void()> &storeLayout);
// The thumbnail sizes of the run, each filled from its preference (or
// 150, or the size for the width and height) while it is 0.
void Tally_FillThumbnailSizes();

// The collection file's default resolution of image entries: drive and
// absolute paths as they are, others below the image directory.
std::string Tally_CollectionImagePath(VornCollection *c, const std::string &entry);

#endif
