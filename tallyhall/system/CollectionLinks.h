// Small functions of the collection application: opening a link in the
// browser, probing a folder, turning a spreadsheet's day number into a date
// text, and releasing the thumbnails the record display keeps. Each is also
// a function of the language under its own name.
#ifndef TALLYHALL_COLLECTIONLINKS_H
#define TALLYHALL_COLLECTIONLINKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/tallyhall.h"

class cQelScreenWindow;

// Opens url (a web address or a local file) in the browser; a failure is a
// note owned by parent.
void LaunchCollectionURL(char *url, cQelScreenWindow *parent);
// "" when the folder exists (and, with checkReadOnly, takes a new file);
// else "does not exist" or "is read-only".
char *CheckTopLevelDirectory(char *dirPath, std::int32_t checkReadOnly);
// The spreadsheet day number in rawdate as "d-Mon-yyyy"; anything else as
// its own text.
char *ConvertExcelDate(Any rawdate);
// Closes the thumbnail images and forgets them.
void CleanUpThumbnails();

// The references of an image field's text, split at ";"; runs of ";" give
// no empty reference.
std::vector<std::string> Tally_ImageReferences(const std::string &value);

#endif
