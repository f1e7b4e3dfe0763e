// The "Browse" and "Test" buttons of an Image field of the data-entry
// window. Browse picks a file and adds it to the field, relative to the
// collection's image directory when it lies below it; Test opens each
// reference of the field: a page or address in the browser, an audio or
// video file in the media player, a local image in the image tester.
#ifndef TALLYHALL_IMAGEFIELDBROWSE_H
#define TALLYHALL_IMAGEFIELDBROWSE_H

#include <string>

class cQelScreenWindow;
class cQelTextEdit;
class VornCollection;

// The reference Browse stores for a chosen file: relative to the image
// directory dir when it lies below it. A Windows path ("D:\Pics\a.jpg")
// keeps backslashes as the collection files have them; a path of this
// system keeps its slashes.
std::string Tally_BrowsedReference(const std::string &dir, const std::string &chosen);

// The field's text after Browse added `reference` to `current` (no
// selection in the field).
std::string Tally_AddReference(const std::string &current, const std::string &reference);

// Browse: the file dialog, then the reference into the field.
void Tally_BrowseImageField(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc);

// Test: each reference of the field opened as its kind asks.
void Tally_TestImageField(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc);

// The data-entry window's handling of either button: Test when label is
// "Test", else Browse.
extern "C" void Tally_BrowseTestButton(cQelScreenWindow *window, cQelTextEdit *field, VornCollection *mc,
                                       const char *label);

#endif
