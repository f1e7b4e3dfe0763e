// The web-site command of the collection window (File / Generate Web Site):
// the wizard's settings applied to the window, the checks of the support
// files and folders, one XHTML page per shown record with its images and
// thumbnails, the index page, and the window restored afterwards.
//
// Every file is written whole and checked; a page, the index, an image copy
// or a thumbnail that cannot be written ends the run with a stop alert
// naming it. Files in the output folder are replaced only after the wizard
// has asked about an existing folder once for the run.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/DictionaryRange.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "forms/TallyDialog.h"
#include "list/CollectionSummaryGrid.h"
#include "list/ViewerRules.h"
#include "model/CollectionUtils.h"
#include "model/ImageScope.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"
#include "web/HTMLDialog.h"
#include "web/WebGenerationReadyDlg.h"
#include "web/WebText.h"
#include "window/CollectionViewer.h"

namespace {

// Writes the records shown in the collection window as a static web site. WebSiteRun drives the
// work: it loops over the wizard, saves the view and checks the folders, and each pass applies the
// settings to the live window, writes the pages and the index, and restores the window. The page
// code reads its fields, rows and thumbnail size from the window, the collection and the globals,
// so the settings have to be applied before anything is written. A failed write leaves its message
// in gWriteFailure and raises an error, which pass turns into an alert after restoring the view.
// Page files and the links to them follow one naming choice, made by decidePageNames.
constexpr std::int32_t kCoordsInches = 1;

// checkFolders copies these under the same names into the output folder. The page markup refers to
// the scripts and the style sheet by these names, so a renamed file must be changed there too.
const char *const kSupportFiles[] = {"jquery.js", "popup.js",        "header.js",
                                     "footer.js", "popupstyles.css", "bg-pup.png"};

// The write that failed, for the alert after the generation's trap.
std::string gWriteFailure;

// The message is kept as well as thrown, because pass uses gWriteFailure to tell a failed write
// from other errors such as an abort. Passing it through "%s" keeps a percent sign in a path from
// being read as a format.
[[noreturn]] void writeFailed(const std::string &message) {
  gWriteFailure = message;
  Qel_RuntimeError("%s", message.c_str());
}

// Paths are converted just before a system call; the Qel file functions receive them unconverted.
std::string localPath(const std::string &path) { return Qel_LocalSystemPath(path.c_str()); }

// 0 nothing, 1 a file, 2 a folder.
int pathKind(const std::string &path) {
  // A path that stat cannot reach for whatever reason counts as nothing, and whatever exists
  // without being a folder counts as a file.
  struct stat st {};
  if (::stat(localPath(path).c_str(), &st) != 0)
    return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

bool writable(const std::string &path) { return ::access(localPath(path).c_str(), W_OK) == 0; }
// Only the last level is made, so the parent of the output folder must already exist. The
// process's umask narrows the mode.
bool makeFolder(const std::string &path) { return ::mkdir(localPath(path).c_str(), 0777) == 0; }
void removeFile(const std::string &path) { std::remove(localPath(path).c_str()); }

// Writes the whole text beside the file and renames it into place; false,
// with the old file kept, when any part failed.
bool writeWhole(const std::string &path, const std::string &text) {
  QelFileReplacement file(path.c_str());
  std::FILE *f = file.open("wb");
  if (!f)
    return false;
  // The && keeps commit from running after a short write, so only a complete text replaces the old
  // file.
  return std::fwrite(text.data(), 1, text.size(), f) == text.size() && file.commit();
}

// The core's copy, which also puts the copy in place only once it is whole.
bool copyFile(const std::string &from, const std::string &to) {
  return Qel_FileCopy(from.c_str(), to.c_str(), 0) != 0;
}

std::string text(const char *s) { return s ? s : ""; }
// The type code is checked before the payload is read as a string; a value of another type gives
// an empty text.
std::string anyText(Any value) {
  return value.typeCode() == kQelTypeString && value.payloadPointer()
             ? static_cast<const char *>(value.payloadPointer())
             : "";
}
std::int32_t count(cQelArray *a) { return a ? a->nElements() : 0; }
// A null record, or an index outside it, reads as an empty value, so callers need not check that a
// record has a value for each field.
std::string recordValue(cQelArray *record, std::int32_t index) {
  return record && index >= 0 && index < count(record) ? text(record->getString(index)) : "";
}

// The head every page and the index share, through the title.
std::string pageHead(VornCollection *coll) {
  // With the collection "Books" and the subset "Unread" the title is "Books (Unread)". The subset
  // comes from the global settings, which apply sets before the pages are written. The head is
  // left open: the caller adds its own lines and closes it.
  std::string title = text(coll->name(kTallyVirtual));
  HTMLWizardData *wd = gDrovan_tallyhall.gHTMLWizardData;
  if (wd && wd->reportSubset && *wd->reportSubset)
    title += " (" + text(wd->reportSubset) + ")";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<!DOCTYPE html\n"
         "PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
         "\t<head>\n"
         "\t\t<title>" +
         webtext::escapeText(title) +
         "</title>\n"
         "\t\t<meta http-equiv=\"Content-type\" content=\"text/html; charset=utf-8\"/>\n";
}

webtext::LinkSource linkSource(CollectionViewer *viewer, cQelDictionary *idDict, bool byID) {
  // The functions stored here capture the viewer and the ID dictionary as pointers, so the result
  // is only for use while both exist. Without a dictionary recordPage stays unset.
  webtext::LinkSource links;
  if (idDict)
    links.recordPage = [viewer, idDict, byID](const std::string &id) -> std::optional<std::string> {
      // An ID that is not in the dictionary yields no page name, so that no link leads to a page
      // the run does not write.
      if (!idDict->entryExists(id.c_str()))
        return std::nullopt;
      // The name has to agree with WebSiteRun::pageFile: either the cleaned ID or the row position
      // stored under the ID, so that a record at row 7 of a numbered site is linked as 7.html.
      if (byID)
        return text(viewer->HTMLCleanIDName(kTallyVirtual, Qel_CopyString(id.c_str()))) + ".html";
      return std::to_string(idDict->lookup(id.c_str()).payloadLong()) + ".html";
    };
  links.patternURL = [](const std::string &key) {
    cQelDictionary *patterns = gDrovan_tallyhall.WebPatterns;
    return viewerrules::patternURL(key, [patterns](const std::string &name) -> std::optional<std::string> {
      if (!patterns || !patterns->entryExists(name.c_str()))
        return std::nullopt;
      return anyText(patterns->lookup(name.c_str()));
    });
  };
  links.extendedInfo = [](const std::string &key) -> std::optional<std::string> {
    cQelDictionary *info = gDrovan_tallyhall.ExtendedInformationTable;
    if (!info || !info->entryExists(key.c_str()))
      return std::nullopt;
    return anyText(info->lookup(key.c_str()));
  };
  return links;
}

// An empty file name means there is no neighbour and gives grey text instead of a link. A page
// without an index keeps a blank middle cell, so the outer two stay in place.
std::string navigationCells(const std::string &last, const std::string &next, bool hasIndex) {
  std::string s;
  s += last.empty()
           ? "\t\t<td width=\"33%\" align=\"left\"><font color=\"#888888\">&#8656;PREVIOUS</font></td>\n"
           : "\t\t<td width=\"33%\" align=\"left\"><a href=\"" + webtext::urlAttribute(last) +
                 "\">&#8656;PREVIOUS</a></td>\n";
  s += hasIndex ? "\t\t<td width=\"33%\" align=\"center\"><a href=\"index.html\">INDEX</a></td>\n"
                : "\t\t<td width=\"33%\" align=\"center\">&#160;</td>\n";
  s += next.empty()
           ? "\t\t<td width=\"33%\" align=\"right\"><font color=\"#888888\">NEXT&#8658;</font></td>\n"
           : "\t\t<td width=\"33%\" align=\"right\"><a href=\"" + webtext::urlAttribute(next) +
                 "\">NEXT&#8658;</a></td>\n";
  return s;
}

// The label of a field on a record page; empty when it is hidden.
std::string fieldLabel(VornCollection *coll, VornCollectionEntry *field, bool hideImageLabel) {
  const std::string name = text(field->name(kTallyVirtual));
  // A name wholly in parentheses, such as "(Notes)", asks for no label; the value then spans both
  // columns of the page.
  if (name.empty() || (name.front() == '(' && name.back() == ')'))
    return "";
  if (hideImageLabel && field->type(kTallyVirtual) == kCollectionEntryTypeImage)
    return "";
  std::string label = text(coll->modifiedFieldName(kTallyVirtual, field, 0));
  // The test looks at the field's own name: "Author" gets a colon added, "Author:" does not get a
  // second one.
  if (name.back() != ':')
    label += ":";
  return label;
}

struct PageFiles {
  std::string folder; // empty: local images are not copied
  std::string base;
};

// "/site/12.html" gives the folder "/site" and the base "12". A path without a slash, or a file
// name without a dot, gives two empty strings, and imageCell then leaves out local images.
PageFiles pageFiles(const std::string &fullPath) {
  const std::size_t slash = fullPath.find_last_of('/');
  if (slash == std::string::npos)
    return {};
  const std::string file = fullPath.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos)
    return {};
  return {fullPath.substr(0, slash), file.substr(0, dot)};
}

} // namespace

// ---- Field text to HTML ----

char *CollectionViewer::HTMLCleanIDName(std::int32_t dispatch, char *id_val) {
  // Page files, links and the duplicate check in decidePageNames all take their names from here,
  // so a link and the file it leads to agree.
  TALLY_CALLUP_STRING("HTMLCleanIDName", 2, id_val);
  return Qel_CopyString(webtext::cleanIDName(text(id_val)).c_str());
}

char *CollectionViewer::HTMLCreateCodedString(std::int32_t dispatch, char *raw_string,
                                              cQelDictionary *id_dict, std::int32_t use_id_vals,
                                              std::int32_t max_length, std::int32_t keep_hyperlinks,
                                              std::int32_t keep_style_codes) {
  TALLY_CALLUP_STRING("HTMLCreateCodedString", 7, raw_string, id_dict, use_id_vals, max_length,
                      keep_hyperlinks, keep_style_codes);
  // Record pages ask for a length of 0 and keep links and styles. Index cells ask for 80 and drop
  // both, since their text already stands inside a link and XHTML forbids one link within another.
  const webtext::CodedOptions options{max_length, keep_hyperlinks != 0, keep_style_codes != 0};
  return Qel_CopyString(
      webtext::codedString(text(raw_string), options, linkSource(this, id_dict, use_id_vals != 0)).c_str());
}

// ---- Record pages ----

namespace {

bool isJpegName(const std::string &name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos)
    return false;
  std::string extension = name.substr(dot + 1);
  // The cast is needed because std::tolower is undefined for negative values, which a plain char
  // can hold.
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "jpg" || extension == "jpeg" || extension == "jpe";
}

// The cell of an image field: online images as links, local ones copied
// into "images" with a thumbnail in "thumbnails". An image that cannot be
// read is left out; one that cannot be copied or reduced ends the run.
std::string imageCell(CollectionViewer *viewer, const std::string &value, const PageFiles &files,
                      std::int32_t &k) {
  // k belongs to the caller and runs on through all image fields of a page. It grows only when a
  // local image was written, so names stay unique on the page without gaps for images left out.
  std::vector<std::string> parts;
  for (const std::string &reference : Tally_ImageReferences(value)) {
    const std::string part = Tally_TrimBlanks(reference);
    if (part.empty())
      continue;
    // Only a web address is linked as one; any other scheme ("javascript:",
    // "data:") would run or show text in the reader's browser.
    if (viewerrules::isWebAddress(part)) {
      parts.push_back("<a href=\"" + webtext::urlAttribute(part) + "\">Online image</a>");
      continue;
    }
    // Only what lies in the collection's folders goes into the site.
    if (files.folder.empty() || Tally_ImageClimbsOut(part))
      continue;
    const std::string full =
        text(viewer->makeFullImagePath(kTallyVirtual, Qel_CopyString(part.c_str()), 0, 0));
    // The last dot must belong to the file name, because the extension is carried over to the
    // copy. In "/pics.old/scan" it belongs to a folder, so that image is left out.
    const std::size_t dot = full.rfind('.');
    if (full.empty() || dot == std::string::npos || full.find('/', dot) != std::string::npos)
      continue;
    // The picture is read before it is copied, so a file that is no readable image does not reach
    // the site. Each way out from here on closes the image.
    cQelImage *image = cQelImage::create();
    if (!image->Read(full.c_str())) {
      image->Close();
      continue;
    }
    // The second image on page 12 gets the stem "12_2", and a file "scan.tif" is then copied as
    // "12_2.tif".
    const std::string stem = files.base + "_" + std::to_string(k);
    const std::string copyName = stem + full.substr(dot);
    const std::string copy = files.folder + "/images/" + copyName;
    if (!copyFile(full, copy)) {
      // The image has to be closed first, because writeFailed does not return.
      image->Close();
      writeFailed("Failed to copy image '" + full + "' to " + copy + ".");
    }
    // A browser shows no TGA, PSD or PNM: the page links a PNG made from
    // the picture, the original copy beside it (the full-size pixels are
    // still there before the thumbnail is made).
    std::string linkName = copyName;
    if (!cQelImage::browsersShow(full.c_str())) {
      linkName = stem + ".png";
      const std::string png = files.folder + "/images/" + linkName;
      if (!image->WritePng(png.c_str())) {
        image->Close();
        writeFailed("Failed to write image " + png + ".");
      }
    }
    // A result of 0 or less leaves the picture at its full size, and the thumbnail is then written
    // unscaled.
    const std::int32_t side =
        webtext::thumbnailLongSide(image->Width(), image->Height(), gDrovan_tallyhall.ThumbnailSizeWidth,
                                   gDrovan_tallyhall.ThumbnailSizeHeight);
    if (side > 0)
      image->Scale(side, 14, 0);
    // A thumbnail is JPEG data, named so whatever the picture it reduces.
    const std::string thumbName = isJpegName(copyName) ? copyName : stem + ".jpg";
    const std::string thumbnail = files.folder + "/thumbnails/" + thumbName;
    const bool written = image->Write(thumbnail.c_str()) != 0;
    // The size is read after scaling and before closing, so the width and height on the page are
    // those of the thumbnail.
    const std::int32_t w = image->Width(), h = image->Height();
    image->Close();
    if (!written)
      writeFailed("Failed to write thumbnail " + thumbnail + ".");
    // Both addresses are relative to the page, so the site can be moved as a whole. The link opens
    // the full-size picture, or the PNG made from it.
    parts.push_back("<a href=\"images/" + webtext::urlAttribute(linkName) +
                    "\" rel=\"lightbox\" title=\"Image window\"><img src=\"thumbnails/" +
                    webtext::urlAttribute(thumbName) + "\"\nalt=\"Image\" width=\"" + std::to_string(w) +
                    "\" height=\"" + std::to_string(h) + "\" /></a>");
    ++k;
  }
  // The field has a value but nothing to show for it, so a non-breaking space fills the cell.
  if (parts.empty())
    return "&#160;";
  std::string cell = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i)
    cell += "&#160;&#160;" + parts[i];
  return cell;
}

} // namespace

void CollectionViewer::HTMLCreatePageForRecord(std::int32_t dispatch, cQelArray *one_record,
                                               cQelDictionary *id_dict, std::int32_t use_id_vals,
                                               char *html_full_pathname, char *last_pagename,
                                               char *next_pagename, std::int32_t hide_image_field_name,
                                               std::int32_t has_index) {
  TALLY_CALLUP_VOID("HTMLCreatePageForRecord", 9, one_record, id_dict, use_id_vals, html_full_pathname,
                    last_pagename, next_pagename, hide_image_field_name, has_index);
  VornCollection *coll = collection();
  if (!coll)
    Qel_UserAssert("CollectionViewerWeb", __LINE__);
  const std::string path = text(html_full_pathname);
  // The page's own path decides where its images go and how they are named.
  const PageFiles files = pageFiles(path);
  // The same cells are used above and below the record's table, so both bars lead to the same
  // pages.
  const std::string navigation = navigationCells(text(last_pagename), text(next_pagename), has_index != 0);
  std::string page = pageHead(coll);
  page += "\t\t<script type=\"text/javascript\" src=\"./jquery.js\"></script>\n"
          "\t\t<script type=\"text/javascript\" src=\"./popup.js\"></script>\n"
          "\t\t<link rel=\"stylesheet\" href=\"./popupstyles.css\" type=\"text/css\" />\n"
          "\t</head>\n"
          "<body>\n"
          "<script type=\"text/javascript\" src=\"header.js\"> </script>\n"
          "<table width=\"100%\" border=\"0\" cellpadding=\"0\">\n"
          "\t<tr>\n" +
          navigation + "\t</tr>\n</table><br />\n<table border=\"0\" cellpadding=\"3\">\n";
  const bool centre = Qel_GetBooleanPreference("ZOLM_CENTER_THUMBNAILS") != 0;
  // Declared outside the field loop so that numbering goes on from one image field to the next;
  // starting anew would make the second field overwrite the files of the first.
  std::int32_t k = 1;
  // The collection's own fields (a window that was never shown has none),
  // in list order. The field array itself keeps its order: the list grid
  // names its columns through it while the run's dialogs are up.
  cQelArray *fields = coll->fields(kTallyVirtual);
  std::vector<VornCollectionEntry *> shown;
  for (std::int32_t i = 0; i < count(fields); ++i) {
    auto *field = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    // A list index of -1 means the field is not listed. apply gives this value to all fields
    // before it numbers the selected ones.
    if (field && !field->hidden(kTallyVirtual) && field->listIndex(kTallyVirtual) != -1)
      shown.push_back(field);
  }
  // The stable sort keeps fields with equal list indexes in the order of the field array.
  std::stable_sort(shown.begin(), shown.end(), [](VornCollectionEntry *a, VornCollectionEntry *b) {
    return a->listIndex(kTallyVirtual) < b->listIndex(kTallyVirtual);
  });
  for (VornCollectionEntry *field : shown) {
    // Values lie in the record by edit index, not by list index. A value of blanks only gives no
    // row at all, not even a label.
    const std::string value = Tally_TrimBlanks(recordValue(one_record, field->editIndex(kTallyVirtual)));
    if (value.empty())
      continue;
    const bool image = field->type(kTallyVirtual) == kCollectionEntryTypeImage;
    const std::string label = fieldLabel(coll, field, hide_image_field_name != 0);
    page += "\t<tr>\n";
    if (!label.empty())
      page += "\t\t<td nowrap=\"nowrap\" valign=\"top\"><b>" + webtext::escapeText(label) + "</b></td>\n";
    // Both branches return finished markup, so the cell is added as it is, whereas the label above
    // has to be escaped.
    std::string cell;
    if (image)
      cell = imageCell(this, value, files, k);
    else
      cell = text(
          HTMLCreateCodedString(kTallyVirtual, Qel_CopyString(value.c_str()), id_dict, use_id_vals, 0, 1, 1));
    // Without a label the cell takes the place of both columns; centring applies only to images in
    // that case.
    if (!label.empty())
      page += "\t\t<td>";
    else if (image && centre)
      page += "\t\t<td colspan=\"2\" align=\"center\">";
    else
      page += "\t\t<td colspan=\"2\">";
    page += cell + "\n\t\t</td>\n\t</tr>\n";
  }
  page +=
      "</table>\n<br /><table width=\"100%\" border=\"0\" cellpadding=\"0\">\n\t<tr>\n" + navigation +
      "\t</tr>\n</table>\n<script type=\"text/javascript\" src=\"footer.js\"> </script>\n</body>\n</html>\n";
  // The page is written only after all its fields succeeded, so a failed image leaves no
  // half-finished page, though images copied before it remain.
  if (!writeWhole(path, page))
    writeFailed("Failed to write web page " + path + ".");
}

// ---- The generation ----

namespace {

// The program's "web" folder, beside its local help folder. Help read
// online (the application ships no help pages) leaves the folder where the
// local help would lie: "web" in the application's home. Empty when
// neither is there.
std::string webSupportFolder() {
  // "/opt/app/help/" leads to "/opt/app/web/". Only a local path is used this way: a web address
  // that contains "help/" falls through to the home folder. This branch does not look whether the
  // folder exists; checkFolders finds out when it tests the support files.
  const std::string base = text(gDrovan_tallyhall.BaseDirectory);
  const std::size_t help = base.rfind("help/");
  if (help != std::string::npos && (base[0] == '/' || viewerrules::isDrivePath(base)))
    return base.substr(0, help) + "web/";
  std::string home = text(gQel_QELHome);
  if (home.empty())
    return "";
  if (home.back() != '/')
    home += '/';
  return pathKind(home + "web") == 2 ? home + "web/" : "";
}

// One run of the command: the window's state before it, the settings of
// the pass, the site's page naming and index.
class WebSiteRun {
public:
  // The viewer must have a collection, which GenerateWebSite checks before it makes the object.
  explicit WebSiteRun(CollectionViewer *viewer) : viewer_(viewer), coll_(viewer->collection()) {}

  // The command, wizard to completion note.
  void run();

private:
  bool checkFolders();
  bool checkSubfolder(const std::string &path, const char *cantCreate, const char *readOnly);
  void saveState();
  void restoreState();
  void apply();
  void applyIndexFields();
  void choose(cQelDictionary *menus, const std::string &name);
  void setSortKey(cQelArray *key);
  void setThumbnailSize(std::int32_t width, std::int32_t height);
  void decidePageNames();
  bool askReady(bool &testRun);
  // 0: stop, 1: the full run, 2: back to the wizard.
  std::int32_t pass(bool firstPass);
  void generate(bool testRun);
  void insertIndexEntry(std::int32_t row);
  void writeIndex();
  cQelArray *rowRecord(std::int32_t row) const;      // display row from 0
  std::string pageFile(std::int32_t position) const; // from 1

  CollectionViewer *viewer_;
  VornCollection *coll_;
  // Saved view state.
  std::int32_t selectedRecord_ = -1; // record index of the selected row
  // Empty when the whole collection was shown.
  std::string subset_;
  // Kept by position in the field array, so the array must hold its order throughout the run.
  std::vector<std::int32_t> listIndexes_;
  // Own copies of the keys, or null when the collection had no sort key.
  cQelArray *sortKey_ = nullptr;
  std::int32_t thumbWidth_ = 0, thumbHeight_ = 0;
  // This pass.
  HTMLWizardData *settings_ = nullptr;
  bool hideImageLabel_ = false;
  std::vector<VornCollectionEntry *> indexColumns_;
  // Null when no index was asked for; the steps that build the index test this first.
  cQelDictionary *indexDict_ = nullptr;
  // Set together with indexDict_ and of use only while that is not null.
  cQelArray *indexKey_ = nullptr;
  // Maps a record ID to its row position, counted from 1.
  cQelDictionary *idDict_ = nullptr;
  // Whether page files are named by cleaned ID, as opposed to row position.
  bool byID_ = false;
  std::string lastPage_; // full path of the last page written
  bool wroteIndex_ = false;
};

void WebSiteRun::run() {
  gDrovan_tallyhall.gHTMLWizardData = nullptr;
  for (;;) {
    auto *dlg = HTMLDialog::create(viewer_);
    dlg->uUserDataSet(Tally_CollectionAny(coll_));
    dlg->setCurrentSubset(kTallyVirtual,
                          viewer_->myCurrentSubset ? viewer_->myCurrentSubset : gQel_NullString);
    dlg->centreOn(viewer_);
    // Null stands for a cancelled wizard, so the pointer is cleared before each round; otherwise
    // Cancel in a later round would run the earlier settings again.
    settings_ = nullptr;
    dlg->runModal([&] {
      if (!dlg->didCancel(kTallyVirtual))
        settings_ = dlg->wizardData(kTallyVirtual);
    });
    if (!settings_) {
      gDrovan_tallyhall.gHTMLWizardData = nullptr;
      return;
    }
    // The view is saved anew in each round, which is possible because every pass has restored the
    // window before the wizard opens again.
    saveState();
    if (!checkFolders())
      return;
    // Only the first pass may be a test run. If the user then chooses the full run, pass returns 1
    // and is called again without asking; that full run returns 0 and ends the loop.
    std::int32_t next = pass(true);
    while (next == 1)
      next = pass(false);
    if (next != 2)
      return;
    // restoreState has cleared the global, so the settings are put back there before the wizard is
    // opened once more.
    gDrovan_tallyhall.gHTMLWizardData = settings_;
  }
}

bool WebSiteRun::checkSubfolder(const std::string &path, const char *cantCreate, const char *readOnly) {
  int kind = pathKind(path);
  // A plain file in the folder's place is removed. If that fails, makeFolder fails as well, and
  // the user gets the alert.
  if (kind == 1) {
    removeFile(path);
    kind = 0;
  }
  if (kind == 0 && !makeFolder(path)) {
    Tally_StopAlert(viewer_, Tally_Format(cantCreate, path).c_str());
    return false;
  }
  if (!writable(path)) {
    Tally_StopAlert(viewer_, Tally_Format(readOnly, path).c_str());
    return false;
  }
  return true;
}

bool WebSiteRun::checkFolders() {
  const std::string web = webSupportFolder();
  if (web.empty()) {
    Tally_StopAlert(viewer_, "Cannot locate support javascript and CSS files.");
    return false;
  }
  // All support files are looked for before the output folder is made, so a missing one leaves
  // nothing behind on the disk.
  for (const char *file : kSupportFiles)
    if (pathKind(web + file) != 1) {
      Tally_StopAlert(viewer_, Tally_Format("Cannot find source support file '%s'.", file).c_str());
      return false;
    }
  const std::string out = text(settings_->outputDir);
  const int kind = pathKind(out);
  if (kind == 0 && !makeFolder(out)) {
    Tally_StopAlert(viewer_, Tally_Format("Unable to create output directory (%s).", out).c_str());
    return false;
  }
  // Unlike a file in the place of a subfolder, one bearing the output folder's own name is not
  // removed but reported.
  if (kind == 1) {
    Tally_StopAlert(viewer_,
                    Tally_Format("Output directory name (%s) in use as a non-folder file.", out).c_str());
    return false;
  }
  if (!writable(out)) {
    Tally_StopAlert(viewer_, Tally_Format("Output directory (%s) is read-only.", out).c_str());
    return false;
  }
  if (!checkSubfolder(out + "/images", "Unable to create image directory (%s).",
                      "Image directory (%s) is read-only.") ||
      !checkSubfolder(out + "/thumbnails", "Unable to create thumbnail directory (%s).",
                      "Thumbnail directory (%s) is read-only."))
    return false;
  for (const char *file : kSupportFiles)
    if (!copyFile(web + file, out + "/" + file)) {
      Tally_StopAlert(viewer_, Tally_Format("Failed to copy source support file '%s'.", file).c_str());
      return false;
    }
  return true;
}

void WebSiteRun::saveState() {
  // The original row stays valid while the subset and the sort order change, which a display row
  // would not.
  selectedRecord_ = viewer_->currentlySelectedOrigRow(kTallyVirtual);
  subset_ = text(viewer_->myCurrentSubset);
  // Emptied first, because each wizard round fills it again.
  listIndexes_.clear();
  cQelArray *fields = coll_->fields(kTallyVirtual);
  for (std::int32_t i = 0; i < count(fields); ++i)
    listIndexes_.push_back(
        static_cast<VornCollectionEntry *>(fields->getPointer(i))->listIndex(kTallyVirtual));
  sortKey_ = nullptr;
  if (cQelArray *key = coll_->sortKey(kTallyVirtual)) {
    // The keys are copied object by object, so later edits to the collection's keys cannot reach
    // the saved ones. restoreState hands this very array to the collection, and the next round
    // therefore makes a new one.
    sortKey_ = Qel_Array(gTally_CollectionSortKeyID, count(key));
    for (std::int32_t i = 0; i < count(key); ++i) {
      auto *from = static_cast<CollectionSortKey *>(key->getPointer(i));
      auto *to = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
      to->myFieldEditIndex = from->myFieldEditIndex;
      to->myAscending = from->myAscending;
      sortKey_->set(to, i);
    }
  }
  thumbWidth_ = gDrovan_tallyhall.ThumbnailSizeWidth;
  thumbHeight_ = gDrovan_tallyhall.ThumbnailSizeHeight;
}

// A subset or profile chosen by name as the user would from its submenu.
void WebSiteRun::choose(cQelDictionary *menus, const std::string &name) {
  if (!menus)
    return;
  // The identifiers are gathered first and the commands sent after the walk, so that nothing a
  // command does to the submenu can disturb it.
  std::vector<std::int32_t> ids;
  for (cQelDictionaryElement *e : Tally_Entries(menus)) {
    auto *item = dynamic_cast<cQelMenuItem *>(static_cast<cQelObject *>(e->value().payloadPointer()));
    if (!item)
      continue;
    std::string label = text(item->label());
    // Each doubled "&" loses one: "R&&D" becomes "R&D". The search goes on behind the "&" that was
    // kept; otherwise "A&&&&B" would shrink to "A&B" instead of "A&&B".
    for (std::size_t at = label.find("&&"); at != std::string::npos; at = label.find("&&", at + 1))
      label.erase(at, 1);
    if (label == name)
      ids.push_back(item->itemId());
  }
  for (std::int32_t id : ids)
    viewer_->CollectionViewer_Default(kTallyVirtual, viewer_, 110, id, Any());
}

void WebSiteRun::setSortKey(cQelArray *key) {
  // These are the same steps as after the sort dialog: the key must be in place before the rows
  // are sorted, and the grid and the label follow. After a run the key is null if the collection
  // had none.
  coll_->setSortKey(kTallyVirtual, key);
  coll_->setDirty(kTallyVirtual, 1);
  viewer_->performSort(kTallyVirtual);
  if (viewer_->myGrid)
    viewer_->myGrid->draw(kTallyVirtual, nullptr);
  viewer_->updateSortLabel(kTallyVirtual);
}

void WebSiteRun::setThumbnailSize(std::int32_t width, std::int32_t height) {
  tallyhall_struct &g = gDrovan_tallyhall;
  // The comparison has to come before the assignments; thumbnails are cleaned up only when the
  // size really differs.
  const bool changed = g.ThumbnailSizeWidth != width || g.ThumbnailSizeHeight != height;
  g.ThumbnailSizeWidth = width;
  g.ThumbnailSizeHeight = height;
  if (changed)
    CleanUpThumbnails();
}

bool WebSiteRun::askReady(bool &testRun) {
  WebGenerationReadyDialog *dlg = WebGenerationReadyDialog::create(viewer_);
  dlg->centreOn(viewer_);
  // testRun can become true only when the user goes ahead. The global set below is cleared by
  // apply, so apply has to run before this dialog, as pass makes sure.
  bool proceeding = false;
  dlg->runModal([&] {
    proceeding = !dlg->didCancel(kTallyVirtual);
    testRun = proceeding && dlg->doTestRun(kTallyVirtual);
  });
  if (testRun)
    gDrovan_tallyhall.gPrintFirstReportPageOnly = 1;
  return proceeding;
}

void WebSiteRun::apply() {
  // An empty name asks for the whole collection. A subset that is already in effect is not chosen
  // a second time.
  const std::string subset = text(settings_->reportSubset);
  if (subset.empty())
    viewer_->runMenuCommand(CollectionCommand::mSubsetShowFullCollectionnosubsetting, 0);
  else if (subset != text(viewer_->myCurrentSubset))
    choose(viewer_->mySubsetMenus, subset);
  cQelArray *fields = coll_->fields(kTallyVirtual);
  if (settings_->selectedFields) {
    // Fields chosen one by one take precedence over a profile. All are first taken off the list,
    // then the chosen ones are numbered from 1 in their order: "Title" and "Author" get 1 and 2.
    // An unknown name is skipped and leaves a gap, which does not matter to the order.
    for (std::int32_t i = 0; i < count(fields); ++i)
      static_cast<VornCollectionEntry *>(fields->getPointer(i))->setListIndex(kTallyVirtual, -1);
    for (std::int32_t i = 0; i < count(settings_->selectedFields); ++i)
      if (VornCollectionEntry *f = coll_->getField(kTallyVirtual, settings_->selectedFields->getString(i)))
        f->setListIndex(kTallyVirtual, i + 1);
    viewer_->refreshAfterFieldListChange(kTallyVirtual);
  } else if (settings_->selectedFieldProfile && *settings_->selectedFieldProfile) {
    choose(viewer_->myProfileMenus, text(settings_->selectedFieldProfile));
  }
  const std::string sortName = text(settings_->sortField);
  // With no sort field, or one the collection does not have, the window's present order is kept.
  if (VornCollectionEntry *sortField =
          sortName.empty() ? nullptr : coll_->getField(kTallyVirtual, settings_->sortField)) {
    cQelArray *key = Qel_Array(gTally_CollectionSortKeyID, 1);
    auto *k = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
    k->myFieldEditIndex = sortField->editIndex(kTallyVirtual);
    k->myAscending = settings_->sortAscending;
    key->set(k, 0);
    setSortKey(key);
  }
  setThumbnailSize(settings_->maxImageWidth, settings_->maxImageHeight);
  // Exactly one shown image field: its pages leave out its label.
  std::int32_t shownImages = 0;
  // The count comes after the field selection, since that decides which image fields are shown.
  for (std::int32_t i = 0; i < count(fields); ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (f->hidden(kTallyVirtual) || f->listIndex(kTallyVirtual) == -1)
      continue;
    shownImages += f->type(kTallyVirtual) == kCollectionEntryTypeImage ? 1 : 0;
  }
  hideImageLabel_ = shownImages == 1;
  applyIndexFields();
  Qel_wUpdateDisplay();
  gDrovan_tallyhall.gPrintFirstReportPageOnly = 0;
  gDrovan_tallyhall.gHTMLWizardData = settings_;
  gDrovan_tallyhall.gReportEntryNumber = 1;
  // This comes last because page names and positions depend on the rows as the subset and the sort
  // have left them.
  decidePageNames();
}

void WebSiteRun::applyIndexFields() {
  indexColumns_.clear();
  indexDict_ = nullptr;
  // Gives null for a missing or empty name as well as for one the collection does not know.
  auto field = [this](char *name) { return name && *name ? coll_->getField(kTallyVirtual, name) : nullptr; };
  // Without a usable first field there is no index, even when the others are set.
  VornCollectionEntry *first = field(settings_->indexField1);
  if (!first)
    return;
  indexColumns_.push_back(first);
  indexDict_ = Qel_Dictionary(0);
  // The index is ordered by its first field alone, ascending, whatever order the pages have.
  indexKey_ = Qel_Array(gTally_CollectionSortKeyID, 1);
  auto *k = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
  k->myFieldEditIndex = first->editIndex(kTallyVirtual);
  k->myAscending = 1;
  indexKey_->set(k, 0);
  if (VornCollectionEntry *second = field(settings_->indexField2))
    indexColumns_.push_back(second);
  if (!settings_->indexField3 || !*settings_->indexField3)
    return;
  // A third field without a second moves up, so the index has no empty column. The settings
  // themselves are changed, so a repeated pass finds two fields and takes the ordinary way.
  if (!settings_->indexField2 || !*settings_->indexField2) {
    settings_->indexField2 = settings_->indexField3;
    settings_->indexField3 = gQel_NullString;
    if (VornCollectionEntry *moved = field(settings_->indexField2))
      indexColumns_.push_back(moved);
  } else if (VornCollectionEntry *third = field(settings_->indexField3)) {
    indexColumns_.push_back(third);
  }
}

cQelArray *WebSiteRun::rowRecord(std::int32_t row) const {
  // The row must lie within myData. A missing row struct gives a null record, which recordValue
  // reads as empty values.
  auto *r = static_cast<CollectionSortStruct *>(viewer_->myData->getPointer(row));
  return r ? r->myRecordData : nullptr;
}

void WebSiteRun::decidePageNames() {
  idDict_ = Qel_Dictionary(1);
  cQelDictionary *cleaned = Qel_Dictionary(0);
  bool byID = true;
  for (std::int32_t i = 0; i < count(viewer_->myData); ++i) {
    // The record's first value serves as its ID.
    const std::string id = recordValue(rowRecord(i), 0);
    if (!id.empty())
      idDict_->insertNew(id.c_str(), Any(static_cast<std::int32_t>(i + 1)));
    const std::string clean = text(viewer_->HTMLCleanIDName(kTallyVirtual, Qel_CopyString(id.c_str())));
    // File names must be unique, so a single record without an ID, or two IDs with the same
    // cleaned form, switch the whole site to numbers. The loop still goes on, because idDict_ is
    // needed for links between records in both cases.
    if (id.empty() || clean.empty() || cleaned->entryExists(clean.c_str()))
      byID = false;
    else
      cleaned->insert(clean.c_str(), Any(1));
  }
  byID_ = byID;
}

std::string WebSiteRun::pageFile(std::int32_t position) const {
  if (!byID_)
    return std::to_string(position) + ".html";
  // Positions count from 1 and rows from 0, so position 1 reads row 0. A position must not exceed
  // the number of rows.
  const std::string id = recordValue(rowRecord(position - 1), 0);
  return text(viewer_->HTMLCleanIDName(kTallyVirtual, Qel_CopyString(id.c_str()))) + ".html";
}

void WebSiteRun::generate(bool testRun) {
  const std::string out = text(settings_->outputDir);
  // A test run counts as a site of one page, so that page has no link to a next one.
  const std::int32_t last = testRun ? 1 : count(viewer_->myData);
  const std::string of = " of " + std::to_string(last) + " ...";
  cQelUserDialogWindow::cwProgressDialog(viewer_, ("Generating web page 1" + of).c_str(), 1, 1, "Abort", 1, 1,
                                         kCoordsInches);
  std::string previous;
  for (std::int32_t i = 1; i <= last; ++i) {
    cQelUserDialogWindow::cwUpdateProgressMessage(("Generating web page " + std::to_string(i) + of).c_str());
    // Whole percent, rounded down: page 3 of 8 gives 37.
    cQelUserDialogWindow::cwUpdateProgressPercent(i * 100 / last);
    // The error leaves gWriteFailure empty, so pass restores the window and then throws it on,
    // without the alert for a failed write.
    if (cQelUserDialogWindow::cwProgressAborted())
      Qel_RuntimeError("printing aborted");
    const std::string file = pageFile(i);
    // The next page is named before it exists, which works because names depend only on the rows
    // and on byID_. An empty name greys out the link on the last page.
    const std::string next = i < last ? pageFile(i + 1) : "";
    lastPage_ = out + "/" + file;
    viewer_->HTMLCreatePageForRecord(kTallyVirtual, rowRecord(i - 1), idDict_, byID_ ? 1 : 0,
                                     Qel_CopyString(lastPage_.c_str()), Qel_CopyString(previous.c_str()),
                                     Qel_CopyString(next.c_str()), hideImageLabel_ ? 1 : 0,
                                     indexDict_ ? 1 : 0);
    // Only the file name is kept, since links between pages are relative to their folder.
    previous = file;
    if (testRun)
      return;
    // Entries are collected while the pages are written; the index follows when all pages are
    // there.
    if (indexDict_)
      insertIndexEntry(i);
  }
  if (indexDict_ && indexDict_->size() > 0)
    writeIndex();
}

void WebSiteRun::insertIndexEntry(std::int32_t row) {
  // The key is the index field's sort text followed by the row, for example "smith^000012". The
  // row keeps records with equal text apart, and six digits make text order agree with row order
  // up to 999999.
  std::string key = text(GenerateCollectionSortKey(coll_, rowRecord(row - 1), gQel_NullString, indexKey_));
  // A record without sort text gets a character below all printable ones, which comes before them
  // in text order.
  if (key.empty())
    key = "\x01";
  char position[16];
  std::snprintf(position, sizeof position, "^%06d", row);
  indexDict_->insert((key + position).c_str(), Any(static_cast<std::int32_t>(row)));
}

void WebSiteRun::writeIndex() {
  std::string page = pageHead(coll_);
  page += "\t</head>\n<body>\n<script type=\"text/javascript\" src=\"header.js\"> </script>\n"
          "<table border=\"1\" cellpadding=\"3\">\n\t<tr>\n";
  for (VornCollectionEntry *column : indexColumns_)
    page += "\t\t<th scope=\"col\">" +
            webtext::escapeText(text(coll_->modifiedFieldName(kTallyVirtual, column, 0))) + "</th>\n";
  page += "\t</tr>\n";
  for (cQelDictionaryElement *e : Tally_Entries(indexDict_)) {
    // The stored row leads back to the record and its page file, so myData must not have changed
    // since the entries were made.
    const std::int32_t row = e->value().payloadLong();
    cQelArray *record = rowRecord(row - 1);
    const std::string link = webtext::urlAttribute(pageFile(row));
    page += "\t<tr>\n";
    for (VornCollectionEntry *column : indexColumns_) {
      const std::string value = recordValue(record, column->editIndex(kTallyVirtual));
      page += "\t\t<td><a href=\"" + link + "\">" +
              text(viewer_->HTMLCreateCodedString(kTallyVirtual, Qel_CopyString(value.c_str()), idDict_,
                                                  byID_ ? 1 : 0, 80, 0, 0)) +
              "</a></td>\n";
    }
    page += "\t</tr>\n";
  }
  page += "</table>\n<script type=\"text/javascript\" src=\"footer.js\"> </script>\n</body>\n</html>\n";
  // The name has to match the INDEX link in navigationCells.
  const std::string path = text(settings_->outputDir) + "/index.html";
  if (!writeWhole(path, page))
    writeFailed("Failed to write web page " + path + ".");
  // Reached only after a successful write; pass then offers the index page to the browser.
  wroteIndex_ = true;
}

void WebSiteRun::restoreState() {
  // The order counts: the subset brings back the rows, then come the columns and the sort order,
  // and the selected record is looked for last, when the list is complete again.
  gDrovan_tallyhall.gReportEntryNumber = 0;
  gDrovan_tallyhall.gPrintFirstReportPageOnly = 0;
  gDrovan_tallyhall.gHTMLWizardData = nullptr;
  if (subset_.empty())
    viewer_->runMenuCommand(CollectionCommand::mSubsetShowFullCollectionnosubsetting, 0);
  else if (subset_ != text(viewer_->myCurrentSubset))
    choose(viewer_->mySubsetMenus, subset_);
  cQelArray *fields = coll_->fields(kTallyVirtual);
  // The indexes go back by position, bounded by both lengths.
  for (std::size_t i = 0; i < listIndexes_.size() && static_cast<std::int32_t>(i) < count(fields); ++i)
    static_cast<VornCollectionEntry *>(fields->getPointer(static_cast<std::int32_t>(i)))
        ->setListIndex(kTallyVirtual, listIndexes_[i]);
  viewer_->refreshAfterFieldListChange(kTallyVirtual);
  setSortKey(sortKey_);
  setThumbnailSize(thumbWidth_, thumbHeight_);
  // The same rows are back in the same order: the selected row shows the
  // same record again.
  if (selectedRecord_ >= 0)
    viewer_->synchronizeToItem(kTallyVirtual, selectedRecord_);
}

std::int32_t WebSiteRun::pass(bool firstPass) {
  bool proceeding = false, testRun = false;
  // Both values are reset because a test run and a full run go through the same object.
  wroteIndex_ = false;
  gWriteFailure.clear();
  // An error raised inside is handed back as a value, so the progress window is closed and the
  // view restored on every outcome before the error is dealt with.
  cQelException *error = Qel_Protect([&] {
    apply();
    // Rows can only be counted after apply has set the subset. Returning here leaves proceeding
    // false, so the pass restores the window and ends the command.
    if (viewer_->myCount < 1) {
      Tally_NoteAlert(viewer_, "No records shown; nothing to print.");
      return;
    }
    // A repeated pass skips the question, and testRun stays false, which makes it the full run.
    proceeding = !firstPass || askReady(testRun);
    if (proceeding)
      generate(testRun);
  });
  if (proceeding && cQelUserDialogWindow::cwProgressDialogActive())
    cQelUserDialogWindow::cwEndProgressDialog(0);
  restoreState();
  if (error && !gWriteFailure.empty()) {
    Tally_StopAlert(viewer_, gWriteFailure.c_str());
    return 0;
  }
  // An error that is not a failed write goes on to the caller, now that the window has its former
  // state.
  if (error)
    Qel_Throw(error, 0);
  if (!proceeding)
    return 0;
  const std::string out = text(settings_->outputDir);
  if (testRun) {
    // restoreState does not touch lastPage_, so it still names the test page.
    LaunchURL(Qel_CopyString(lastPage_.c_str()), viewer_);
    const std::int32_t answer =
        Tally_ThreeWay(viewer_, "Examine test page. Proceed with full run?", "Do full run",
                       "Make adjustments (with wizard)", "Cancel", kTallyQuestionAlert);
    // The first two buttons have the same numbers as the results of pass: 1 for the full run, 2
    // for the wizard. Any other answer stops.
    return answer == 1 || answer == 2 ? answer : 0;
  }
  const std::string note =
      "Web site generation complete.\n\nWeb site is in the following folder: " + out + ".";
  if (!wroteIndex_) {
    Tally_NoteAlert(viewer_, note.c_str());
    return 0;
  }
  // The note says whether the browser shows the index page, which is
  // known only once the browser has had its time to fail; the window
  // answers meanwhile.
  const std::string index = out + "/index.html";
  // The note and the path are captured by value, because the callback may run after this method
  // has returned and the WebSiteRun is gone. For the same reason it uses the window it is given
  // and not viewer_.
  Tally_LaunchURL(index, viewer_, [note, index](bool shown, cQelScreenWindow *window) {
    const std::string told =
        note + (shown ? "\n\n(Index page displayed in your browser.)" : "\n\n(Index page: " + index + ")");
    Tally_NoteAlert(window, told.c_str());
  });
  return 0;
}

} // namespace

// Prepared as the printed report is: the slide show stopped outside the
// list, no search mark, no remembered print range, the record document made.
void CollectionViewer::mFileGenerateWebSitewithwizard_MenuCommand(std::int32_t dispatch, std::int32_t value) {
  TALLY_CALLUP_VOID("mFileGenerateWebSitewithwizard_MenuCommand", 2, value);
  if (myCurrentTabIndex != 0)
    stopSlideshow(kTallyVirtual, 1);
  setLastWasSearch(kTallyVirtual, 0);
  clearBackupStack(kTallyVirtual);
  Qel_DeletePreference("PrintRange");
  // A negative row, meaning none is selected, becomes 0, so the document is made from the first
  // row.
  if (!myDoc)
    updateOneEntry(kTallyVirtual, std::max(0, currentlySelectedRow(kTallyVirtual)), 0);
  Qel_wUpdateDisplay();
  GenerateWebSite(kTallyVirtual);
}

void CollectionViewer::GenerateWebSite(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("GenerateWebSite", 1);
  if (!collection())
    return;
  // The run is a temporary object that lives until the command ends, so no state is carried over
  // to the next one.
  WebSiteRun(this).run();
}

// ---- Registration of the web methods ----

namespace {

using namespace dvreg;
using CV = CollectionViewer;
const Type kDictionaryType = kTallyIDDictionary;

// The parm entries of a method follow its C++ parameters in order, leaving out dispatch, so a
// changed signature has to be changed here as well.
const cQelTypeReg kWebTable[] = {
    beginClass("CollectionViewer"),
    virtualMethod(kVoid, "mFileGenerateWebSitewithwizard_MenuCommand",
                  thunk<&CV::mFileGenerateWebSitewithwizard_MenuCommand>(),
                  "File / Generate Web Site (with wizard)."),
    parm(kLong, "value"),
    virtualMethod(kVoid, "GenerateWebSite", thunk<&CV::GenerateWebSite>(),
                  "Run the web-site wizard and write the site."),
    virtualMethod(kString, "HTMLCleanIDName", thunk<&CV::HTMLCleanIDName>(), "The page-name form of an ID."),
    parm(kString, "id_val"),
    virtualMethod(kString, "HTMLCreateCodedString", thunk<&CV::HTMLCreateCodedString>(),
                  "Field text as the HTML of a web page."),
    parm(kString, "raw_string"),
    parm(kDictionaryType, "id_dict"),
    parm(kLong, "use_id_vals"),
    parm(kLong, "max_length", kFalse),
    parm(kLong, "keep_hyperlinks", kTrue),
    parm(kLong, "keep_style_codes", kTrue),
    virtualMethod(kVoid, "HTMLCreatePageForRecord", thunk<&CV::HTMLCreatePageForRecord>(),
                  "Write the web page of one record."),
    parm(arrayOf(kString), "one_record"),
    parm(kDictionaryType, "id_dict"),
    parm(kLong, "use_id_vals"),
    parm(kString, "html_full_pathname"),
    parm(kString, "last_pagename"),
    parm(kString, "next_pagename"),
    parm(kLong, "hide_image_field_name"),
    parm(kLong, "has_index"),
    endClass("CollectionViewer.h"),
    end(),
};

void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kWebTable); }

// Static initialization hands the phases over; the third registers the table, and the first two
// have nothing to do.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
