// SearchTerms.
#include "model/SearchTerms.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace {

constexpr char kUpperAE = static_cast<char>(0xC6), kLowerAE = static_cast<char>(0xE6);

// Position of "ae" in any letter case, or npos.
std::size_t findAE(const std::string &s, std::size_t from = 0) {
  for (std::size_t i = from; i + 1 < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) == 'a' &&
        std::tolower(static_cast<unsigned char>(s[i + 1])) == 'e')
      return i;
  return std::string::npos;
}

// The two letters at `at` replaced by the ligature of the first one's case.
std::string withLigature(const std::string &s, std::size_t at) {
  assert(at + 1 < s.size() && "no \"ae\" to replace");
  return s.substr(0, at) + (s[at] == 'A' ? kUpperAE : kLowerAE) + s.substr(at + 2);
}

bool plainSearchChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '=' || c == ' '; }

// The row the walk starts after: the selected one, or with none the last,
// so that the walk begins at row 0.
int walkStart(int start, int count) { return start < 0 || start >= count ? count - 1 : start; }

} // namespace

SearchTerms Tally_SearchTerms(const std::string &text) {
  SearchTerms out;
  if (text.size() > 2 && text.front() == '"' && text.back() == '"') {
    out.terms.push_back(text.substr(1, text.size() - 2));
    out.literal = true;
    return out;
  }
  out.terms.push_back(text);
  for (unsigned char c : text)
    if (c >= 128 || !plainSearchChar(c))
      out.literal = true;
  const std::size_t first = findAE(text);
  if (first == std::string::npos)
    return out;
  const std::string once = withLigature(text, first);
  out.terms.push_back(once);
  const std::size_t second = findAE(once, first + 1);
  if (second == std::string::npos)
    return out;
  out.terms.push_back(withLigature(once, second));
  // The second occurrence alone; in the text it stands one letter later.
  out.terms.push_back(withLigature(text, second + 1));
  return out;
}

std::vector<int> Tally_SearchOrder(int start, int count) {
  std::vector<int> rows;
  if (count <= 0)
    return rows;
  start = walkStart(start, count);
  for (int i = 1; i <= count; ++i)
    rows.push_back((start + i) % count);
  return rows;
}

namespace {

// The steps of the walk in the order of their rows' places: by counting
// into buckets of neighbouring addresses, each a few kilobytes, which
// keeps the scan in step with memory and takes two passes, not a sort.
std::vector<int> stepsByPlace(int from, int count, const std::function<std::uintptr_t(int)> &where,
                              const std::function<int(int)> &rowOf) {
  constexpr std::size_t kBuckets = 1 << 16;
  const std::size_t n = static_cast<std::size_t>(count - from);
  std::vector<std::uintptr_t> place(n);
  std::uintptr_t low = ~std::uintptr_t(0), high = 0;
  for (std::size_t i = 0; i < n; ++i) {
    place[i] = where(rowOf(from + static_cast<int>(i)));
    low = std::min(low, place[i]);
    high = std::max(high, place[i]);
  }
  int shift = 0;
  while (((high - low) >> shift) >= kBuckets)
    ++shift;
  std::vector<int> start(kBuckets + 1, 0);
  for (std::size_t i = 0; i < n; ++i)
    ++start[((place[i] - low) >> shift) + 1];
  for (std::size_t b = 1; b <= kBuckets; ++b)
    start[b] += start[b - 1];
  std::vector<int> steps(n);
  for (std::size_t i = 0; i < n; ++i)
    steps[static_cast<std::size_t>(start[(place[i] - low) >> shift]++)] = from + static_cast<int>(i);
  // Each bucket, a dozen rows or so, in the order of their places too:
  // the walk then reads the rows, and the records made in their order,
  // strictly forward, which the processor fetches ahead of the reads.
  auto placeOf = [&](int step) { return place[static_cast<std::size_t>(step - from)]; };
  for (std::size_t b = 0, first = 0; b < kBuckets; first = static_cast<std::size_t>(start[b++]))
    std::sort(steps.begin() + static_cast<std::ptrdiff_t>(first), steps.begin() + start[b],
              [&](int x, int y) { return placeOf(x) < placeOf(y); });
  return steps;
}

} // namespace

int Tally_FirstMatchInSearchOrder(int start, int count, const std::function<std::uintptr_t(int)> &where,
                                  const std::function<bool(int)> &matches) {
  if (count <= 0)
    return -1;
  start = walkStart(start, count);
  // Step k of the walk tests this row.
  const std::function<int(int)> rowOf = [&](int k) { return (start + 1 + k) % count; };
  // A text that many records hold is found in the first few rows.
  constexpr int kInWalkOrder = 4096;
  const int ahead = std::min(count, kInWalkOrder);
  for (int k = 0; k < ahead; ++k)
    if (matches(rowOf(k)))
      return rowOf(k);
  if (ahead == count)
    return -1;
  // The hit earliest in the walk, whichever the scan meets first.
  int best = count;
  for (int k : stepsByPlace(ahead, count, where, rowOf))
    if (k < best && matches(rowOf(k)))
      best = k;
  return best < count ? rowOf(best) : -1;
}
