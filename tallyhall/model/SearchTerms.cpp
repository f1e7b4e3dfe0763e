// SearchTerms.
#include "model/SearchTerms.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <utility>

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
  if (start < 0 || start >= count)
    start = count - 1;
  for (int i = 1; i <= count; ++i)
    rows.push_back((start + i) % count);
  return rows;
}

int Tally_FirstMatchInSearchOrder(int start, int count, const std::function<std::uintptr_t(int)> &where,
                                  const std::function<bool(int)> &matches) {
  if (count <= 0)
    return -1;
  if (start < 0 || start >= count)
    start = count - 1;
  // Step k of the walk tests this row.
  auto rowOf = [&](int k) { return (start + 1 + k) % count; };
  // A text that many records hold is found in the first few rows.
  constexpr int kInWalkOrder = 4096;
  const int ahead = std::min(count, kInWalkOrder);
  for (int k = 0; k < ahead; ++k)
    if (matches(rowOf(k)))
      return rowOf(k);
  std::vector<std::pair<std::uintptr_t, int>> rest;
  rest.reserve(static_cast<std::size_t>(count - ahead));
  for (int k = ahead; k < count; ++k)
    rest.emplace_back(where(rowOf(k)), k);
  std::sort(rest.begin(), rest.end());
  int best = count;
  for (const auto &[address, k] : rest)
    if (k < best && matches(rowOf(k)))
      best = k;
  return best < count ? rowOf(best) : -1;
}
