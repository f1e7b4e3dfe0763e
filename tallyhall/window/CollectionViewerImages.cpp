// CollectionViewer: image references opened in image windows, the browser
// or the media player.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/DictionaryRange.h"
#include "base/tallyhall.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "forms/TallyDialog.h"
#include "list/ThumbnailCache.h"
#include "list/ViewerRules.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"
#include "window/CollectionImageViewer.h"
#include "window/CollectionViewer.h"

namespace {

namespace vr = viewerrules;

} // namespace

char *CollectionViewer::makeFullImagePath(std::int32_t dispatch, char *imagePath, std::int32_t warnOnError,
                                          std::int32_t forThumbnail) {
  TALLY_CALLUP_STRING("makeFullImagePath", 4, imagePath, warnOnError, forThumbnail);
  // One rule for the window and its base: the base's.
  return CollectionMaster::makeFullImagePath(0, imagePath, warnOnError, forThumbnail);
}

// ---- Image windows ------------------------------------------------------------------------

namespace {

// The result keeps its dot and its case: "scan.old.JPG" gives ".JPG". A path without a dot gives
// an empty string.
std::string extensionOf(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool endsInHtml(const std::string &path) {
  std::string ext = extensionOf(path);
  // Lowered on a copy, so ".HTM" matches too. The unsigned char cast is needed because
  // std::tolower is undefined for the negative values a plain char can hold.
  for (char &c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".htm" || ext == ".html";
}

// Answers null for a missing dictionary, an unknown path or a window already destroyed. An entry
// can outlive its window, so the methods below reach a window through here instead of reading the
// dictionary themselves.
cQelScreenWindow *liveWindow(cQelDictionary *windows, const std::string &path) {
  if (!windows || !windows->entryExists(path.c_str()))
    return nullptr;
  auto *w = static_cast<cQelScreenWindow *>(windows->lookup(path.c_str()).payloadPointer());
  return w && !w->isDestroyed() ? w : nullptr;
}

} // namespace

// Tries the destinations in order: media player, browser, a window already open, a new window. The
// answer is 1 once the reference was handed on or shown, and 0 when no path results or the file is
// not found.
std::int32_t CollectionViewer::showAnImage(std::int32_t dispatch, char *text) {
  TALLY_CALLUP_LONG("showAnImage", 2, text);
  const std::string reference = Tally_TrimBlanks(text ? text : "");
  char *full = makeFullImagePath(kTallyVirtual, Qel_CopyString(reference.c_str()), 1, 0);
  const std::string path = full ? full : "";
  if (path.empty())
    return 0;
  cQelDictionary *media = GetMediaTypes();
  const std::string ext = extensionOf(path);
  // This test comes first, so a web address whose extension is among the media types goes to the
  // player and not to the browser. The extension is looked up in its own case.
  if (!ext.empty() && media && media->entryExists(ext.c_str())) {
    LaunchMedia(Qel_CopyString(path.c_str()), this, 1);
    return 1;
  }
  if (endsInHtml(path) || vr::isWebAddress(path)) {
    LaunchCollectionURL(Qel_CopyString(path.c_str()), this);
    return 1;
  }
  // Checked after the two launches above, since a web address is no file on disk and would be
  // reported missing here.
  if (!Qel_FileExists(path.c_str(), 0)) {
    VornCollection *coll = collection();
    const std::string folder = Tally_TrimBlanks(
        coll && coll->fullURLBasePath(kTallyVirtual) ? coll->fullURLBasePath(kTallyVirtual) : "");
    char message[2048];
    if (!folder.empty())
      std::snprintf(
          message, sizeof message,
          "File '%s' not found in the image directory (%s).\n\nPlease verify that you have specified "
          "the filename correctly. Be sure to include the extension\n\n(e.g. '.jpg') at the end, if "
          "the filename has one.  Also, be sure that the\n\nimage directory has been correctly "
          "specified.",
          reference.c_str(), folder.c_str());
    else
      std::snprintf(
          message, sizeof message,
          "File '%s' not found. Please verify that you have specified\n\nthe full filename correctly, "
          "including the drive letter (e.g. 'C:\\') at the beginning\n\nand the extension (e.g. "
          "'.jpg') at the end, if the filename has one.",
          path.c_str());
    Tally_StopAlert(this, message);
    return 0;
  }
  // Windows are keyed by full path, so a second request for the same file brings the open window
  // forward instead of adding another.
  if (cQelScreenWindow *w = liveWindow(myImageWindows, path)) {
    if (w->isIconified())
      w->restore();
    else
      w->raiseWindow();
    w->select();
    return 1;
  }
  // A new window, five places apart before they repeat.
  auto &g = gDrovan_tallyhall;
  // The counter goes up near the end of this method, so the first window gets offset 0, the next
  // ones 20, 40, 60 and 80, and the sixth 0 again.
  const double offset = 20.0 * (myImageWindowCounter % 5);
  auto *w = Qel_CreateInstance<CollectionImageViewer>(
      gTally_CollectionImageViewerID, "Image Viewer", 30 + offset, 60 + offset,
      g.ImageViewerInitialWidth > 0 ? g.ImageViewerInitialWidth : 600,
      g.ImageViewerInitialHeight > 0 ? g.ImageViewerInitialHeight : 450, 15, 0);
  w->setFilename(kTallyVirtual, Qel_CopyString(path.c_str()));
  if (!myImageWindows)
    myImageWindows = Qel_Dictionary(0);
  myImageWindows->insert(path.c_str(), Any(w->typeID(), static_cast<cQelObject *>(w)));
  w->userDataSet(Any(typeID(), static_cast<cQelObject *>(this)));
  // The label shows the first stored field of the selected record, for example "ID #: 17". The row
  // is an index into the collection's own data, not into the sorted list, and is checked against
  // its length before use.
  const std::int32_t orig = currentlySelectedOrigRow(kTallyVirtual);
  VornCollection *coll = collection();
  cQelArray *records = coll ? coll->data(kTallyVirtual) : nullptr;
  if (orig >= 0 && records && orig < records->nElements()) {
    auto *record = static_cast<cQelArray *>(records->getAny(orig).payloadPointer());
    const char *first = record && record->nElements() > 0 ? record->getString(0) : nullptr;
    const std::string id = Tally_TrimBlanks(first ? first : "");
    if (!id.empty())
      w->printLabelSet(
          kTallyVirtual,
          Qel_CopyString((std::string(myIDVariableName ? myIDVariableName : "ID #") + ": " + id).c_str()));
  }
  w->show();
  // The window may be gone by the time show() returns; it gets no menu item then.
  if (w->isDestroyed())
    return 1;
  w->raiseWindow();
  w->select();
  // Counted up before use, so the first window gets kImageWindowItemBase + 1. The number, as text,
  // is also the key of the menu item below.
  const std::int32_t id = kImageWindowItemBase + ++myImageWindowCounter;
  // The item's label is the full path, by which cleanUpDestroyedImageWindow finds the item again.
  cQelMenuItem *item = cQelMenuItem::create(
      path.c_str(), static_cast<std::int16_t>(id),
      static_cast<cQelMenu *>(menuItem(CollectionCommand::mWindowsImageWindows)), "", 0, 1);
  if (!myImageWindowMenuItems)
    myImageWindowMenuItems = Qel_Dictionary(1);
  myImageWindowMenuItems->insert(std::to_string(id).c_str(),
                                 Any(item->typeID(), static_cast<cQelObject *>(item)));
  refreshMenus();
  return 1;
}

void CollectionViewer::cleanUpImageWindows(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("cleanUpImageWindows", 1);
  if (myImageWindows) {
    for (cQelDictionaryElement *e : Tally_Entries(myImageWindows))
      if (cQelScreenWindow *w = liveWindow(myImageWindows, e->name()))
        w->destroy();
  }
  if (myImageWindowMenuItems) {
    for (cQelDictionaryElement *e : Tally_Entries(myImageWindowMenuItems))
      if (auto *item = static_cast<cQelMenuItem *>(e->value().payloadPointer()))
        item->destroy();
  }
  // A fresh dictionary, so that no entry is left pointing at a destroyed item.
  myImageWindowMenuItems = Qel_Dictionary(1);
  refreshMenus();
}

// Expects the full path under which showAnImage stored the window; drops that entry, then the
// matching menu item. A path that is not listed changes neither dictionary.
void CollectionViewer::cleanUpDestroyedImageWindow(std::int32_t dispatch, char *filename) {
  TALLY_CALLUP_VOID("cleanUpDestroyedImageWindow", 2, filename);
  const std::string path = filename ? filename : "";
  if (myImageWindows && myImageWindows->entryExists(path.c_str()))
    myImageWindows->remove(path.c_str());
  if (!myImageWindowMenuItems)
    return;
  // The menu dictionary is keyed by item number, so the item is found by its label. Its key is
  // noted here and removed after the loop, which leaves the dictionary's entries in place while
  // they are being walked.
  std::string found;
  for (cQelDictionaryElement *e : Tally_Entries(myImageWindowMenuItems)) {
    auto *item = static_cast<cQelMenuItem *>(e->value().payloadPointer());
    if (item && item->label() && path == item->label()) {
      item->destroy();
      found = e->name();
      break;
    }
  }
  if (!found.empty())
    myImageWindowMenuItems->remove(found.c_str());
  refreshMenus();
}
