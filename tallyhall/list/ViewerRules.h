// ViewerRules: the decisions of the collection window that need no window:
// how an image reference becomes a path, which link keys may be launched,
// how a patterned link becomes a URL, where the keys move the selection,
// and the timers' intervals.
#ifndef TALLYHALL_VIEWERRULES_H
#define TALLYHALL_VIEWERRULES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/TextTools.h"

namespace viewerrules {

// "http://" or "https://", letter case ignored.
bool isWebAddress(const std::string &text);

// A drive path ("C:\x", "c:/x"): a letter, a colon and a slash or backslash.
bool isDrivePath(const std::string &text);

// The full path or URL of an image reference against the image folder;
// nullopt when a relative reference has no folder to go into. Web
// addresses and full paths (from the root or on a drive) are kept as they
// are, except that a thumbnail cannot be made of a web address ("" then).
std::optional<std::string> joinImagePath(const std::string &folder, const std::string &reference,
                                         bool forThumbnail);

// A full local path: from the root ("/home/u/a.jpg") or on a drive.
bool isLocalFullPath(const std::string &text);

// Whether a web-link key may go to the browser: web addresses and full
// local paths; a "javascript:" key is refused.
bool isLaunchableWebKey(const std::string &key);

// The URL of a patterned link "name: word|word" ("$1", "$2" ... replaced),
// or "" when the name is unknown or a word has no placeholder.
std::string patternURL(const std::string &key,
                       const std::function<std::optional<std::string>(const std::string &)> &lookup);

// A preference holding a size or a count: its truncated value when the text
// is an integer or a decimal number and lies in [low, high], else fallback.
std::int32_t boundedPreference(const char *text, std::int32_t low, std::int32_t high, std::int32_t fallback);

// The auto-save interval in milliseconds for ZOLM_AUTOSAVE_INTERVAL
// (minutes); 0, a negative value or no integer turns auto-save off (0).
// Kept below a day so that the millisecond count cannot overflow.
std::int32_t autosaveMilliseconds(const char *text);

// The grid row a list key moves to from grid row r of n rows (rows from 1),
// with pageRows rows in view; nullopt when the key does not move.
std::optional<std::int32_t> listKeyTarget(std::int32_t key, bool ctrl, std::int32_t r, std::int32_t n,
                                          std::int32_t pageRows);

// The new value of the record text's scroll bar for a key in item details
// (max M, value v, view height V, line height L); nullopt when it stays.
std::optional<std::int32_t> detailScrollTarget(std::int32_t key, std::int32_t max, std::int32_t value,
                                               double viewHeight, double lineHeight);

// The display row the slide show shows after row current of count rows:
// the next one, back to the first after the last; -1 when there are none.
std::int32_t slideshowNextRow(std::int32_t current, std::int32_t count);

// Key codes of the toolkit.
constexpr std::int32_t kKeyPrior = 0xFF0021;
constexpr std::int32_t kKeyNext = 0xFF0022;
constexpr std::int32_t kKeyEnd = 0xFF0023;
constexpr std::int32_t kKeyHome = 0xFF0024;
constexpr std::int32_t kKeyLeft = 0xFF0025;
constexpr std::int32_t kKeyUp = 0xFF0026;
constexpr std::int32_t kKeyRight = 0xFF0027;
constexpr std::int32_t kKeyDown = 0xFF0028;
constexpr std::int32_t kKeyDelete = 0xFF002E;
constexpr std::int32_t kKeyEnter = 13;
constexpr std::int32_t kModCtrl = 2;
// Alt held without Shift or Ctrl (cwModifiersMeta).
constexpr std::int32_t kModAltAlone = 4;

} // namespace viewerrules

#endif
