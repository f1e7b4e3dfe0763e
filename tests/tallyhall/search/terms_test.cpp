// The terms a search looks for and the order in which the list search
// tests the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "model/SearchTerms.h"

namespace {

TEST(SearchTerms, QuotesLigaturesAndLiteralText) {
  struct Case {
    const char *text;
    std::vector<std::string> terms;
    bool literal;
  } cases[] = {
      {"Bronze", {"Bronze"}, false},
      {"a-b = c", {"a-b = c"}, false},
      {"a,b", {"a,b"}, true},
      {"\"a,b\"", {"a,b"}, true},
      // Two characters are never a quoted text.
      {"\"\"", {"\"\""}, true},
      {"Caesar", {"Caesar", "C\xE6sar"}, false},
      {"AEther", {"AEther", "\xC6ther"}, false},
      // Both occurrences, each alone, and both replaced.
      {"aeXae", {"aeXae", "\xE6Xae", "\xE6X\xE6", "aeX\xE6"}, false},
      {"Aeneas aes", {"Aeneas aes", "\xC6neas aes", "\xC6neas \xE6s", "Aeneas \xE6s"}, false},
  };
  for (const Case &c : cases) {
    SearchTerms t = Tally_SearchTerms(c.text);
    EXPECT_EQ(t.terms, c.terms) << c.text;
    EXPECT_EQ(t.literal, c.literal) << c.text;
  }
}

TEST(SearchTerms, TheSelectedRowIsTestedLast) {
  EXPECT_EQ(Tally_SearchOrder(1, 4), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(Tally_SearchOrder(3, 4), (std::vector<int>{0, 1, 2, 3}));
  // No row selected: from the first row.
  EXPECT_EQ(Tally_SearchOrder(-1, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(Tally_SearchOrder(-1, 0).empty());
}

// The first hit of the walk whatever order the rows lie in: the rows past
// the walk's first ones are tested in the order of their addresses, so
// the hit kept must be the one earliest in the walk, not in memory.
TEST(SearchTerms, TheFirstHitOfTheWalkWhereverTheRowsLie) {
  constexpr int kCount = 10000;
  // The walk from the row after `start`, hits at a few rows.
  auto walked = [](int start, const std::vector<int> &hits) {
    for (int row : Tally_SearchOrder(start, kCount))
      if (std::find(hits.begin(), hits.end(), row) != hits.end())
        return row;
    return -1;
  };
  struct Case {
    int start;
    std::vector<int> hits;
  } cases[] = {
      {-1, {}},          {-1, {9999}},         {-1, {5000, 9000}},   {-1, {9000, 5000, 7000}},
      {100, {50, 9999}}, {100, {101, 99}},     {100, {100}},         {9000, {8999, 9100, 20}},
      {9999, {0}},       {3000, {2999, 7200}}, {3000, {4000, 7200}}, {5, {4200, 4100, 4150}},
  };
  // Memory orders: the list's own, reversed, and scattered.
  const std::vector<std::function<std::uintptr_t(int)>> layouts = {
      [](int row) { return static_cast<std::uintptr_t>(row); },
      [](int row) { return static_cast<std::uintptr_t>(kCount - row); },
      [](int row) { return static_cast<std::uintptr_t>((row * 7919) % kCount); },
  };
  for (const Case &c : cases)
    for (std::size_t l = 0; l < layouts.size(); ++l) {
      int tests = 0;
      const int found = Tally_FirstMatchInSearchOrder(c.start, kCount, layouts[l], [&](int row) {
        ++tests;
        return std::find(c.hits.begin(), c.hits.end(), row) != c.hits.end();
      });
      EXPECT_EQ(found, walked(c.start, c.hits)) << "start " << c.start << ", layout " << l;
      // No row is tested twice.
      EXPECT_LE(tests, kCount) << "start " << c.start << ", layout " << l;
    }
  EXPECT_EQ(Tally_FirstMatchInSearchOrder(-1, 0, layouts[0], [](int) { return true; }), -1);
}

} // namespace
