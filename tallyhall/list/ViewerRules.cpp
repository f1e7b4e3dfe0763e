// ViewerRules: the window-free decisions of the collection window.
#include "list/ViewerRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "system/ImagePaths.h"
#include "text/SpecialLinkText.h"

namespace viewerrules {

namespace {

// Answers are worked out from the arguments alone, with no state kept between calls; patternURL
// also asks the lookup it is handed. The small path tests are the base for joinImagePath and
// isLaunchableWebKey, and both preference readers go through wholeNumber, so they accept the same
// number texts. The key functions answer nullopt when nothing moves, which the caller can tell
// apart from a real row or scroll value.
bool isSlash(char c) { return c == '/' || c == '\\'; }

// The whole text as a number (integer or decimal), or nullopt.
std::optional<double> wholeNumber(const char *text) {
  if (!text)
    return std::nullopt;
  // Blank text needs no test of its own: t[0] of an empty string is the null character, the loop
  // does not run and digits stays false.
  const std::string t = Tally_TrimBlanks(text);
  // Digits with a sign and one decimal point; no exponent, hex or words.
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i])))
      digits = true;
    else if (t[i] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  // Refuses texts such as "-" and ".", which pass the loop without a digit.
  if (!digits)
    return std::nullopt;
  char *end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  // strtod follows the decimal point of the current C locale, so a text it stops short in is
  // refused rather than cut. A digit string too large for a double comes back infinite and is
  // refused too.
  if (end != t.c_str() + t.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to) {
  // The search resumes behind the inserted text, so a replacement that itself contains from cannot
  // loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

bool isWebAddress(const std::string &text) {
  return Tally_StartsWithNoCase(text, "http://") || Tally_StartsWithNoCase(text, "https://");
}

bool isDrivePath(const std::string &text) {
  return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         isSlash(text[2]);
}

std::optional<std::string> joinImagePath(const std::string &folderText, const std::string &reference,
                                         bool forThumbnail) {
  // An empty string says that no thumbnail can be made, while nullopt is kept for a relative
  // reference without a folder.
  if (forThumbnail && (Tally_EndsWithNoCase(reference, ".htm") || Tally_EndsWithNoCase(reference, ".html")))
    return std::string();
  if (isWebAddress(reference))
    return forThumbnail ? std::string() : reference;
  if (Tally_IsFullImagePath(reference))
    return reference;
  const std::string folder = Tally_TrimBlanks(folderText);
  if (folder.empty())
    return std::nullopt;
  // When both sides bring a slash, the one of the reference is dropped.
  if (isSlash(folder.back()))
    return folder + (!reference.empty() && isSlash(reference[0]) ? reference.substr(1) : reference);
  if (!reference.empty() && isSlash(reference[0]))
    return folder + reference;
  // The separator follows the folder's own first slash: "C:\pics" and "a.jpg" give
  // "C:\pics\a.jpg". A folder without one gets '/'.
  const std::size_t slash = folder.find_first_of("/\\");
  return folder + (slash == std::string::npos ? '/' : folder[slash]) + reference;
}

bool isLocalFullPath(const std::string &text) {
  return (!text.empty() && text[0] == '/') || isDrivePath(text);
}

bool isLaunchableWebKey(const std::string &key) {
  // Blanks are trimmed for the test only; the caller's key keeps them.
  const std::string k = Tally_TrimBlanks(key);
  return isWebAddress(k) || isLocalFullPath(k);
}

std::string patternURL(const std::string &key,
                       const std::function<std::optional<std::string>(const std::string &)> &lookup) {
  // The key is split before anything is unescaped, so a colon or bar that unescaping yields cannot
  // shift the split. Without a colon the whole key is the name and its pattern is returned as it
  // stands.
  const std::size_t colon = key.find(':');
  if (colon == std::string::npos)
    return lookup(Tally_LinkUnescape(Tally_TrimBlanks(key))).value_or("");
  std::optional<std::string> pattern = lookup(Tally_LinkUnescape(Tally_TrimBlanks(key.substr(0, colon))));
  if (!pattern)
    return "";
  std::string url = *pattern;
  const std::string parameters = Tally_TrimBlanks(key.substr(colon + 1));
  int position = 0;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    std::size_t bar = parameters.find('|', start);
    if (bar == std::string::npos)
      bar = parameters.size();
    const std::string word = parameters.substr(start, bar - start);
    start = bar + 1;
    // Empty words do not use up a number: with pattern "a/$1/$2", the parameters "x||y" give
    // "a/x/y".
    if (word.empty())
      continue;
    const std::string placeholder = "$" + std::to_string(++position);
    if (url.find(placeholder) == std::string::npos)
      return "";
    replaceAll(url, placeholder, Tally_LinkUnescape(word));
  }
  return url;
}

std::int32_t boundedPreference(const char *text, std::int32_t low, std::int32_t high, std::int32_t fallback) {
  const std::optional<double> value = wholeNumber(text);
  // The lower bound is tested before truncating and the upper one after: for 1 to 10, "0.9" gives
  // the fallback but "10.7" gives 10.
  if (!value || *value < low || std::trunc(*value) > high)
    return fallback;
  const double truncated = std::trunc(*value);
  return truncated < low ? fallback : static_cast<std::int32_t>(truncated);
}

std::int32_t autosaveMilliseconds(const char *text) {
  const std::optional<double> value = wholeNumber(text);
  // A fraction of a minute is refused, not rounded: "2.5" gives 0.
  if (!value || *value != std::trunc(*value) || *value <= 0)
    return 0;
  // The longest interval whose millisecond count a 32-bit timer holds.
  constexpr double kMaxMinutes = std::numeric_limits<std::int32_t>::max() / 60000;
  // The minimum is taken as a double, before the cast, so a huge number cannot overflow it:
  // "99999" becomes 35791 minutes, or 2147460000 milliseconds.
  return static_cast<std::int32_t>(std::min(*value, kMaxMinutes)) * 60000;
}

std::optional<std::int32_t> listKeyTarget(std::int32_t key, bool ctrl, std::int32_t r, std::int32_t n,
                                          std::int32_t pageRows) {
  switch (key) {
  case kKeyPrior:
    // Paging moves by pageRows - 1, so one row of the old page stays in view: with 10 rows in
    // view, row 20 goes up to 11 or down to 29, held within 1 and n.
    if (r > 1)
      return r - pageRows < 0 ? 1 : std::max(r + 1 - pageRows, 1);
    break;
  case kKeyNext:
    if (r < n)
      return std::min(r + pageRows - 1, n);
    break;
  case kKeyEnd:
    if (r < n)
      return n;
    break;
  case kKeyHome:
    if (r > 1)
      return 1;
    break;
  case kKeyUp:
    if (r > 1)
      return ctrl ? 1 : r - 1;
    break;
  case kKeyDown:
    if (r < n)
      return ctrl ? n : r + 1;
    break;
  default: break;
  }
  return std::nullopt;
}

std::optional<std::int32_t> detailScrollTarget(std::int32_t key, std::int32_t max, std::int32_t value,
                                               double viewHeight, double lineHeight) {
  if (max < 1)
    return std::nullopt;
  // A page is one line less than the view, so a line of context remains: a view of 200 with lines
  // of 20 scrolls by 180.
  const auto page = static_cast<std::int32_t>(std::trunc(viewHeight - lineHeight));
  switch (key) {
  case kKeyPrior:
    if (value >= 1)
      return std::max(value - page, 0);
    break;
  case kKeyNext:
    if (value < max)
      return std::min(value + page, max);
    break;
  case kKeyUp:
    // Adding 0.5 before truncating rounds to the nearest value: from 30 with lines of 14.6, up
    // gives 15 and down gives 45.
    if (value >= 1)
      return std::max(static_cast<std::int32_t>(std::trunc(value - lineHeight + 0.5)), 0);
    break;
  case kKeyDown:
    if (value < max)
      return std::min(static_cast<std::int32_t>(std::trunc(lineHeight + value + 0.5)), max);
    break;
  default: break;
  }
  return std::nullopt;
}

std::int32_t slideshowNextRow(std::int32_t current, std::int32_t count) {
  if (count <= 0)
    return -1;
  // A negative current, or one past a list that has since shrunk, starts over at the first row.
  if (current < 0 || current + 1 >= count)
    return 0;
  return current + 1;
}

} // namespace viewerrules
