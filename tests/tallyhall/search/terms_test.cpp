// The terms a search looks for and the order in which the list search
// tests the rows.
#include <gtest/gtest.h>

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

} // namespace
