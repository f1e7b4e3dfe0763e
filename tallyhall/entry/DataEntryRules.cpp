// The data-entry window's window-free rules.
#include "entry/DataEntryRules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/TextTools.h"
#include "base/tallyhall.h"

namespace entryrules {

namespace {

// The name ends in a bracketed part: a "(" after the first character and
// the last ")" at the very end.
bool endsBracketed(const std::string &name) {
  if (name.empty() || name.back() != ')')
    return false;
  // The search starts at the second character, so a name that is nothing but "(cm)" does not count
  // as having a bracketed part.
  std::size_t open = name.find('(', 1);
  return open != std::string::npos && open < name.size() - 1;
}

} // namespace

std::optional<std::int32_t> parseID(const std::string &text) {
  std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  // A sign alone has no digits and is refused. The limit of 10 digits keeps strtoll far from
  // overflow, and the range test below then refuses values such as 2147483648.
  if (i >= text.size() || text.size() - i > 10)
    return std::nullopt;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9')
      return std::nullopt;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

NextID nextID(const std::vector<std::string> &ids) {
  if (ids.empty())
    return {1, false};
  // Stays at -1 while only blank IDs are seen, which later gives no next ID. The IDs "3", "" and
  // "12" give 13.
  std::int32_t largest = -1;
  for (const std::string &raw : ids) {
    std::string id = Tally_TrimBlanks(raw);
    if (id.empty())
      continue;
    std::optional<std::int32_t> v = parseID(id);
    if (!v || *v < 0)
      return {};
    largest = std::max(largest, *v);
  }
  if (largest < 0)
    return {};
  if (largest == std::numeric_limits<std::int32_t>::max())
    return {-1, true};
  return {largest + 1, false};
}

// A current value of -1 stays -1. With 13 as the current value, storing "7" leaves 13, storing
// "13" gives 14 and storing "20" gives 21.
NextID nextIDAfter(std::int32_t current, const std::string &stored) {
  if (current == -1 || stored.empty())
    return {current, false};
  std::optional<std::int32_t> v = parseID(stored);
  if (!v)
    return {};
  if (*v < current)
    return {current, false};
  if (*v == std::numeric_limits<std::int32_t>::max())
    return {-1, true};
  return {*v + 1, false};
}

double longTextBase(bool smallFont) { return smallFont ? 1.56 : 1.4; }

// In the normal font the default is 1.4 + 5.54 = 6.94, and a preference of "10" gives 1.4 + 5.54 *
// 10 / 5 = 12.48. Text that is no number, or is outside 2 to 20, falls back to the default.
double longTextHeight(bool smallFont, const std::string &linesPreference) {
  const double base = longTextBase(smallFont);
  const double factor = smallFont ? 5.74 : 5.54;
  std::optional<std::int32_t> n = parseID(Tally_TrimBlanks(linesPreference));
  if (n && *n > 1 && *n <= 20)
    return base + factor * *n / 5;
  return base + factor;
}

std::string halfRowLabel(const std::string &name, std::int32_t type, std::int32_t units,
                         std::int32_t currency) {
  if (endsBracketed(name))
    return name;
  if (type == kCollectionEntryTypeDimension) {
    if (units == kCollectionUnitsInches)
      return name + " (in.)";
    if (units == kCollectionUnitsCentimeters)
      return name + " (cm.)";
    return name;
  }
  if (type != kCollectionEntryTypeCurrency)
    return name;
  switch (currency) {
  case kCollectionCurrencyDollars: return name + " ($)";
  // The bytes 0x80 and 0xA3 are the euro and pound signs in Windows-1252, so the label text is not
  // UTF-8.
  case kCollectionCurrencyEuros: return name + " (\x80)";
  case kCollectionCurrencyPounds: return name + " (\xA3)";
  default: return name;
  }
}

std::vector<std::int32_t> keptAfterDelete(std::int32_t n, const std::vector<std::int32_t> &doomed) {
  std::vector<std::int32_t> kept;
  std::size_t next = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    // Passes over entries already behind i, so duplicates do no harm, but the list must ascend.
    // With n = 5, {1, 1, 3} keeps 0, 2 and 4.
    while (next < doomed.size() && doomed[next] < i)
      ++next;
    if (next < doomed.size() && doomed[next] == i)
      continue;
    kept.push_back(i);
  }
  return kept;
}

} // namespace entryrules
