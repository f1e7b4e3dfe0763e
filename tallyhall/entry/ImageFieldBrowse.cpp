// Browse and Test of an Image field.
#include "entry/ImageFieldBrowse.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "drovan/controls.h"
#include "entry/CollectionImageTester.h"
#include "forms/TallyDialog.h"
#include "list/ViewerRules.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"

namespace {

// Turns a chosen file into a reference in an image field, and opens the references that such a
// field holds. Both directions depend on the collection's image directory: Browse strips it from
// the chosen path, Test joins it to each part again before deciding by extension and path form
// which program gets the file. The helpers here compare paths as plain text, so separators are
// brought to one form before a comparison. Without a collection the directory is empty and full
// paths are used.
std::string text(const char *s) { return s ? s : ""; }

std::string replaced(std::string s, char from, char to) {
  for (char &c : s)
    if (c == from)
      c = to;
  return s;
}

bool startsWith(const std::string &s, const std::string &prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A folder without one trailing separator.
std::string withoutTrailing(std::string folder, char separator) {
  if (!folder.empty() && folder.back() == separator)
    folder.pop_back();
  return folder;
}

// A null collection gives an empty string, which the callers take as no image directory.
std::string imageDirectory(VornCollection *mc) {
  return mc ? Tally_TrimBlanks(text(mc->fullURLBasePath(kTallyVirtual))) : "";
}

// The file dialog starts in the image directory unless it already shows
// that directory or one below it.
void startFileDialogIn(const std::string &dir) {
  const std::string current = replaced(text(cQelUserDialogWindow::cwGetFileDialogPath()), '\\', '/');
  char cwd[4096];
  const std::string working = getcwd(cwd, sizeof cwd) ? cwd : "";
  const std::string local = withoutTrailing(Tally_LocalPath(dir), '/');
  // A dialog path that is empty or equals the working directory counts as not chosen yet, so it is
  // moved to dir. If getcwd fails, working is empty and the same test still holds.
  if (current == working || current.empty() || !startsWith(current, local))
    cQelUserDialogWindow::cwSetFileDialogPath(Tally_LocalPath(dir).c_str());
}

// The extension comes with its dot. A missing dictionary or a name without extension means not
// media.
bool isMedia(const std::string &extension) {
  cQelDictionary *types = GetMediaTypes();
  return types && !extension.empty() && types->entryExists(extension.c_str());
}

bool isPage(const std::string &extension) {
  if (extension.size() < 4 || extension.size() > 5)
    return false;
  return Tally_SameText(extension, ".htm") || Tally_SameText(extension, ".html");
}

// A path of this system or of a drive: a file to look for, not an address.
bool isLocalPath(const std::string &full) { return viewerrules::isDrivePath(full) || startsWith(full, "/"); }

// stat follows symbolic links, so a link to a file passes, while a directory or a missing path
// does not.
bool isRegularFile(const std::string &full) {
  struct stat st;
  return stat(Tally_LocalPath(full).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void runTester(cQelScreenWindow *window, const std::string &full) {
  const tallyhall_struct &g = gDrovan_tallyhall;
  CollectionImageTester *tester =
      CollectionImageTester::create(window, g.ImageViewerInitialWidth, g.ImageViewerInitialHeight);
  tester->setFilename(kTallyVirtual, Qel_CopyString(full.c_str()));
  tester->runModal([] {});
}

// With an image directory the message names the part as typed and the directory it was sought in;
// without one it can give just the full path.
std::string notFound(const std::string &dir, const std::string &part, const std::string &full) {
  if (!dir.empty())
    return "File '" + part + "' not found in the image directory (" + dir +
           ").\n\nPlease verify that you have specified the filename correctly. Be sure to include the "
           "extension\n\n(e.g. '.jpg') at the end, if the filename has one.  Also, be sure that the\n\nimage "
           "directory has been correctly specified.";
  return "File '" + full +
         "' not found. Please verify that you have specified\n\nthe full filename correctly, including the "
         "drive letter (e.g. 'C:\\') at the beginning\n\nand the extension (e.g. '.jpg') at the end, if the "
         "filename has one.";
}

// Parts that are blank after trimming are dropped, so stray separators do not make Test look for a
// nameless file.
std::vector<std::string> partsOf(const std::string &value) {
  std::vector<std::string> parts;
  for (const std::string &word : Tally_ImageReferences(value)) {
    std::string part = Tally_TrimBlanks(word);
    if (!part.empty())
      parts.push_back(std::move(part));
  }
  return parts;
}

} // namespace

std::string Tally_BrowsedReference(const std::string &dir, const std::string &chosen) {
  const bool windowsPath = viewerrules::isDrivePath(chosen) || chosen.find('\\') != std::string::npos;
  if (windowsPath) {
    const std::string path = replaced(chosen, '/', '\\');
    // The prefix ends in a separator, so with dir "C:/Pics" the file "C:\Pics\a\b.jpg" becomes
    // "a\b.jpg", but "C:\Pics2\b.jpg" stays whole.
    const std::string prefix = withoutTrailing(replaced(dir, '/', '\\'), '\\') + '\\';
    return !dir.empty() && startsWith(path, prefix) ? path.substr(prefix.size()) : path;
  }
  // The directory is tried as the collection spells it and then in its local form, as the file
  // dialog may return either. A directory of "/" leaves a prefix of length 1 and is skipped, so
  // the path stays absolute.
  for (const std::string &folder : {replaced(dir, '\\', '/'), Tally_LocalPath(dir)}) {
    const std::string prefix = withoutTrailing(folder, '/') + '/';
    if (!dir.empty() && prefix.size() > 1 && startsWith(chosen, prefix))
      return chosen.substr(prefix.size());
  }
  return chosen;
}

// Adding "b.jpg" to "a.jpg" or to "a.jpg;" gives "a.jpg; b.jpg" in both cases.
std::string Tally_AddReference(const std::string &current, const std::string &reference) {
  if (current.empty())
    return reference;
  return current + (current.back() == ';' ? " " : "; ") + reference;
}

void Tally_BrowseImageField(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc) {
  const std::string current = Tally_FieldText(field);
  const std::string dir = imageDirectory(mc);
  startFileDialogIn(dir.empty() ? "C:\\" : dir);
  const std::string chosen =
      Tally_GetFile(window, "Image/audio/video file", "Select Image/Audio/Video File", "", "");
  // No file chosen leaves the field's text alone and just returns the focus to it.
  if (chosen.empty())
    return field->focusSet();
  const std::string reference = Tally_BrowsedReference(dir, chosen);
  // A ";" separates the files of the field: the name would be read back
  // as two references, neither of them the file.
  if (reference.find(';') != std::string::npos) {
    Tally_NoteAlertBeside(
        window,
        ("The file name '" + reference +
         "' holds a ';', which separates the files of an image field.\n\nRename the file and "
         "browse again.")
            .c_str(),
        1);
    return field->focusSet();
  }
  std::int32_t start = 0, end = 0;
  field->selectionPos(&start, &end);
  // A selection is replaced by the bare reference, without a separator being added; with no
  // selection, or in an empty field, the reference goes at the end.
  if (!current.empty() && end > start)
    field->replaceText(reference.c_str());
  else
    Tally_TextSet(field, Tally_AddReference(current, reference));
  field->focusSet();
}

namespace {

// A note at the window's top-left corner plus `offset` inches each way.
void noteAtWindow(cQelScreenWindow *window, const char *message, double offset) {
  Tally_NoteAlertBeside(window, message, offset);
}

} // namespace

void Tally_TestImageField(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc) {
  const std::string value = Tally_FieldText(field);
  if (value.empty())
    return noteAtWindow(window, "The field is blank; it cannot be tested.", 1);
  const std::string dir = imageDirectory(mc);
  int mediaFiles = 0;
  for (const std::string &part : partsOf(value)) {
    const std::optional<std::string> joined = viewerrules::joinImagePath(dir, part, false);
    // A partial path without a directory ends the whole test, so later parts are not opened. A
    // file that is not found just raises an alert, and the loop goes on.
    if (!joined)
      return noteAtWindow(window, "Only partial image path specified, but no image directory defined.", 0.3);
    const std::string &full = *joined;
    const std::size_t dot = full.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : full.substr(dot);
    // The order of the tests matters: media and pages go to their programs without a check that
    // the file exists, and only what remains must be a regular file.
    if (isMedia(extension)) {
      // The first media file starts at once; from the second on a note comes first.
      if (++mediaFiles > 1)
        Tally_NoteAlert(window, "Click to test next media component.");
      LaunchMedia(Qel_CopyString(full.c_str()), window, 1);
      continue;
    }
    // Whatever has neither a drive nor a leading "/" is taken as an address and goes to the
    // browser.
    if (isPage(extension) || !isLocalPath(full)) {
      LaunchCollectionURL(Qel_CopyString(full.c_str()), window);
      continue;
    }
    if (isRegularFile(full)) {
      runTester(window, full);
      continue;
    }
    Tally_StopAlert(window, notFound(dir, part, full).c_str());
  }
}

// Unmangled as a test seam: the tests look it up by name.
extern "C" void Tally_BrowseTestButton(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc,
                                       const char *label) {
  // A null label reads as empty and so means Browse.
  if (text(label) == "Test")
    return Tally_TestImageField(window, field, mc);
  Tally_BrowseImageField(window, field, mc);
}
