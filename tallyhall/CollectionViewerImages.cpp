// CollectionViewer: image references made full paths, and the thumbnail
// cache shared by every display of records (ThumbnailImages, with the
// last-use numbers in ThumbnailImageSequenceNumbers).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CollectionViewer.h"
#include "ThumbnailCache.h"
#include "ViewerRules.h"
#include "VornCollection.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "tallyhall.h"

namespace {

namespace vr = viewerrules;

// The thumbnail box, read once from the preferences (10 to 1000 pixels).
void readThumbnailLimits() {
  auto &g = gDrovan_tallyhall;
  // A ThumbnailSize above 0 doubles as the mark that the preferences were read, so a later change
  // of them has no effect while it stays set.
  if (g.ThumbnailSize > 0)
    return;
  // The common size has to be stored first, because it is handed on as the last argument for the
  // width and the height.
  g.ThumbnailSize = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE").c_str(), 10, 1000, 150);
  g.ThumbnailSizeWidth = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_WIDTH").c_str(), 10,
                                               1000, g.ThumbnailSize);
  g.ThumbnailSizeHeight = vr::boundedPreference(Tally_PreferenceText("ZOLM_THUMBNAIL_SIZE_HEIGHT").c_str(),
                                                10, 1000, g.ThumbnailSize);
}

// The next last-use number. Before the counter would wrap, the cached
// thumbnails are renumbered 1, 2, ... in their order of use.
std::int32_t nextUse() {
  auto &g = gDrovan_tallyhall;
  cQelDictionary *uses = g.ThumbnailImageSequenceNumbers;
  if (g.ThumbnailImageCurrentSequenceNumber == INT32_MAX && uses) {
    // The entries are copied out before any is written back, so the dictionary is not changed
    // while it is walked. Pairs sort by number first: a=7, b=2147483647, c=12 become a=1, c=2,
    // b=3, the counter is set to 3 and the caller gets 4.
    std::vector<std::pair<std::int32_t, std::string>> order;
    cQelTreeIterator *it = uses->iter();
    for (cQelDictionaryElement *e = uses->first(it); e; e = uses->next(it))
      order.emplace_back(static_cast<std::int32_t>(e->value().payload()), e->name());
    std::sort(order.begin(), order.end());
    std::int32_t n = 0;
    for (auto &entry : order)
      uses->insert(entry.second.c_str(), Any(++n));
    g.ThumbnailImageCurrentSequenceNumber = n;
  }
  return ++g.ThumbnailImageCurrentSequenceNumber;
}

// Makes room for one more thumbnail: the one used longest ago goes.
void evictLeastRecentlyUsed() {
  auto &g = gDrovan_tallyhall;
  cQelDictionary *images = g.ThumbnailImages, *uses = g.ThumbnailImageSequenceNumbers;
  if (!images || !uses || images->size() < static_cast<std::int32_t>(ThumbnailCache::kCapacity))
    return;
  std::string oldest;
  std::int32_t lowest = INT32_MAX;
  cQelTreeIterator *it = images->iter();
  for (cQelDictionaryElement *e = images->first(it); e; e = images->next(it)) {
    Any use = uses->lookup(e->name());
    // A thumbnail without a long number counts as 0 and so goes before those numbered from 1 up.
    const std::int32_t n =
        use.isTagged() && use.typeCode() == kQelTypeLong ? static_cast<std::int32_t>(use.payload()) : 0;
    // The empty name lets the first entry in whatever its number; on equal numbers the earlier one
    // in the walk stays chosen.
    if (oldest.empty() || n < lowest) {
      lowest = n;
      oldest = e->name();
    }
  }
  // The image is closed while its entry still gives the pointer; then both dictionaries lose the
  // key, so that they stay in step.
  Any image = images->lookup(oldest.c_str());
  if (image.isTagged() && image.payloadPointer())
    static_cast<cQelImage *>(image.payloadPointer())->close();
  images->remove(oldest.c_str());
  uses->remove(oldest.c_str());
}

} // namespace

char *CollectionViewer::makeFullImagePath(std::int32_t dispatch, char *imagePath, std::int32_t warnOnError,
                                          std::int32_t forThumbnail) {
  TALLY_CALLUP_STRING("makeFullImagePath", 4, imagePath, warnOnError, forThumbnail);
  auto &g = gDrovan_tallyhall;
  if (forThumbnail && g.NoImageThumbnails)
    return Qel_CopyString("");
  VornCollection *coll = collection();
  const char *folder = coll ? coll->fullURLBasePath(kTallyVirtual) : nullptr;
  const std::optional<std::string> path =
      vr::joinImagePath(folder ? folder : "", imagePath ? imagePath : "", forThumbnail != 0);
  if (!path) {
    if (warnOnError)
      cQelUserDialogWindow::cwNoteAlert(
          this, "Only partial path specified for image, but no image directory defined.", "OK", 1, 1, 1);
    return Qel_CopyString("");
  }
  // A full-size request ends here: the path is returned without a look at whether the file exists.
  if (!forThumbnail || path->empty())
    return Qel_CopyString(path->c_str());
  if (!g.ThumbnailImages)
    g.ThumbnailImages = Qel_Dictionary(1);
  if (!g.ThumbnailImageSequenceNumbers)
    g.ThumbnailImageSequenceNumbers = Qel_Dictionary(1);
  // A cached path gets a new last-use number and nothing else. The file is not read again, so a
  // changed picture shows its old thumbnail until the entry is evicted.
  if (g.ThumbnailImages->entryExists(path->c_str())) {
    g.ThumbnailImageSequenceNumbers->insert(path->c_str(), Any(nextUse()));
    return Qel_CopyString(path->c_str());
  }
  if (!Qel_FileExists(path->c_str(), 0))
    return Qel_CopyString("");
  cQelImage *image = cQelImage::create();
  if (!image->Read(path->c_str())) {
    // The image has not entered the cache yet, so it has to be closed here.
    image->close();
    return Qel_CopyString("");
  }
  readThumbnailLimits();
  // Evicting after the read succeeded means that an unreadable file costs no cached thumbnail;
  // evicting before the insert leaves room for the new one.
  evictLeastRecentlyUsed();
  const std::int32_t side = ThumbnailCache::fittedLongerSide(image->Width(), image->Height(),
                                                             g.ThumbnailSizeWidth, g.ThumbnailSizeHeight);
  // A side of 0 or less leaves the image at the size it was read in.
  if (side > 0)
    image->Scale(side, 14, 0);
  g.ThumbnailImages->insert(path->c_str(), Any(kQelTypeImage, image));
  g.ThumbnailImageSequenceNumbers->insert(path->c_str(), Any(nextUse()));
  return Qel_CopyString(path->c_str());
}
