// Links, the folder probe, spreadsheet day numbers and the release of
// thumbnails, with their registration as functions of the language.
#include "system/CollectionLinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "base/DictionaryRange.h"
#include "drovan/dates.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "system/MediaLaunch.h"

namespace {

// A std::string must not be built from a null pointer, so null becomes the empty text.
std::string text(const char *s) { return s ? s : ""; }

// The name of the probe file, put in the folder and removed again.
constexpr const char *kProbeName = ".xxx47305.tst";

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const std::string &local) {
  struct stat st;
  return stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whole days from 30 December 1899 (day 0 of spreadsheets) to today.
std::int32_t spreadsheetToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // Counting between calendar dates keeps the time of day and clock changes out of the result.
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  sys_days today{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  return static_cast<std::int32_t>((today - sys_days{year{1899} / December / 30}).count());
}

// The day number an Any holds, when it holds one.
bool dayNumber(Any raw, std::int32_t &day) {
  short type = raw.typeCode();
  if (type == kQelTypeShort || type == kQelTypeLong) {
    day = raw.payloadLong();
    return true;
  }
  if (!raw.isTagged()) {
    double d = raw.getAny();
    // Only whole numbers are days. The limit of 2e9 keeps the cast within 32 bits and also turns
    // away infinities, while a NaN fails the comparison with its own floor.
    if (d != std::floor(d) || std::fabs(d) > 2e9)
      return false;
    day = static_cast<std::int32_t>(d);
    return true;
  }
  if (type != kQelTypeString)
    return false;
  const char *s = Qel_AnyToString(raw, 0);
  // Text is tried as an integer first, then as a double that must be whole, so "45000" and
  // "45000.0" give the same day.
  if (Qel_IsInteger(s)) {
    day = Qel_StringToLong(s);
    return true;
  }
  if (!Qel_IsDouble(s))
    return false;
  double d = Qel_StringToDouble(s);
  if (d != std::floor(d) || std::fabs(d) > 2e9)
    return false;
  day = static_cast<std::int32_t>(d);
  return true;
}

} // namespace

void LaunchCollectionURL(char *url, cQelScreenWindow *parent) { LaunchURL(url, parent); }

char *CheckTopLevelDirectory(char *dirPath, std::int32_t checkReadOnly) {
  std::string path = text(dirPath);
  // A bare drive such as "D:" becomes "D:\", its top folder.
  if (path.size() == 2)
    path += '\\';
  std::string local = Tally_LocalPath(path);
  if (!isFolder(local))
    return Qel_CopyString("does not exist");
  if (!checkReadOnly)
    return gQel_NullString;
  // The probe lies inside the folder, whatever its name ends with.
  std::string probe = local + (local.empty() || local.back() != '/' ? "/" : "") + kProbeName;
  unlink(probe.c_str());
  // Creating a file is the real test of the folder. Any failure to open the probe is reported as
  // read-only, whatever its cause.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return Qel_CopyString("is read-only");
  close(fd);
  unlink(probe.c_str());
  return gQel_NullString;
}

// Day 45000 gives "15-Mar-2023", and day 44990 gives "5-Mar-2023" once the leading zero is
// dropped. Nil gives the empty text, and a number outside the accepted range comes back as its own
// text.
char *ConvertExcelDate(Any rawdate) {
  if (rawdate.isNil())
    return gQel_NullString;
  char *asText = Qel_AnyToString(rawdate, 0);
  std::int32_t day = 0;
  // From 1 January 1950 to tomorrow.
  if (!dayNumber(rawdate, day) || day < 18264 || day > spreadsheetToday() + 1)
    return asText;
  // Set before the protected block, so that an error raised while the date is built leaves the
  // value's own text as the answer.
  char *result = asText;
  Qel_Protect([&] {
    cQelArray *args = Qel_Array(kQelTypeAny, 1);
    // The same day 0 as in spreadsheetToday; the range check and the conversion must count from
    // one date.
    args->set(Any(static_cast<const char *>(Qel_CopyString("30DEC1899"))), 0);
    cQelDateTime *date = cQelDateTime::create(args);
    date->addDays(day);
    char format[] = "dd-Mon-yyyy";
    char *formatted = date->toString(format);
    result = formatted && formatted[0] == '0' ? Qel_CopyString(formatted + 1) : formatted;
  });
  return result;
}

void CleanUpThumbnails() {
  tallyhall_struct &g = gDrovan_tallyhall;
  if (cQelDictionary *thumbnails = g.ThumbnailImages) {
    char method[] = "close";
    for (cQelDictionaryElement *e : Tally_Entries(thumbnails)) {
      Any value = e->value();
      // Plain numbers, arrays and null pointers are passed over before the value is treated as an
      // object.
      if (!value.isTagged() || Qel_TypeHasArrayBits(value.typeCode()) || value.payload() == 0)
        continue;
      short type = Qel_AnyDynType(value);
      // Only images and kinds derived from them are sent "close", which is called by name without
      // arguments.
      if (type >= kQelTypeObject && !Qel_TypeHasArrayBits(type) && Qel_IDIsKindOfID(type, kTallyIDImage))
        Qel_CallMethodByName(static_cast<cQelObject *>(value.payloadPointer()), method,
                             Qel_Array(kQelTypeAny, 0));
    }
  }
  // Both are cleared together, even when there was no dictionary of images, so a second call finds
  // nothing to close.
  g.ThumbnailImages = nullptr;
  g.ThumbnailImageSequenceNumbers = nullptr;
}

// ---- Registration ----

namespace {

using namespace dvreg;

const Type kScreenWindow = kTallyIDScreenWindow;

// Each parm belongs to the function entry above it, in the order of the C++ parameters. A changed
// signature must be changed here too.
const cQelTypeReg kLinksTable[] = {
    function(kVoid, "LaunchCollectionURL", entry(&LaunchCollectionURL), "Open a link in the browser"),
    parm(kString, "url"),
    parm(kScreenWindow, "parent", kNil),
    function(kString, "CheckTopLevelDirectory", entry(&CheckTopLevelDirectory),
             "Test that a folder exists and takes new files"),
    parm(kString, "dirPath"),
    parm(kBoolean, "checkReadOnly", kTrue),
    function(kString, "ConvertExcelDate", entry(&ConvertExcelDate),
             "Turn a spreadsheet day number into a date"),
    parm(kAny, "rawdate"),
    function(kVoid, "CleanUpThumbnails", entry(&CleanUpThumbnails), "Release the thumbnail images"),
    end(),
};

// The first two phases are empty because this table adds functions only and no object type that
// needs an id.
void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kLinksTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace

std::vector<std::string> Tally_ImageReferences(const std::string &value) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // For "a.jpg;;b.jpg" the pieces start at 0, 6 and 7; the one at 6 is empty and skipped. The last
  // piece ends at the text's size, so start moves past it and the loop stops. Blanks around a
  // reference are kept.
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string::npos)
      end = value.size();
    if (end > start)
      words.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return words;
}
