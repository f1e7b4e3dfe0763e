// Trimming and letter-case-blind comparison, compiled alone: the helper
// needs nothing of the library or the core.
#include <gtest/gtest.h>

#include "base/TextTools.h"

namespace {

TEST(TextTools, TrimmingTakesOnlyTheBlanksAtTheEnds) {
  // Blanks are a set of characters, not a sequence. A newline outside the set stops the trimming,
  // so "\n a \n" keeps even its inner spaces until \n is listed. The \xE6 row holds a byte above
  // 127, which must not count as blank.
  struct Case {
    const char *text, *blanks, *trimmed;
  } cases[] = {
      {"", " \t", ""},
      {" \t \t", " \t", ""},
      {"\t a  b \t", " \t", "a  b"},
      {"a", " \t", "a"},
      {"\n a \n", " \t", "\n a \n"},
      {"\n a \n", " \t\n", "a"},
      {" \xE6sar ", " \t", "\xE6sar"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Tally_TrimBlanks(std::string(c.text), c.blanks), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(Tally_TrimView(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
  }
  // The cast gives the null a character-pointer type; null yields an empty string.
  EXPECT_EQ(Tally_TrimBlanks(static_cast<const char *>(nullptr)), "");
}

TEST(TextTools, ComparisonIgnoresTheCaseOfLettersOnly) {
  EXPECT_TRUE(Tally_EqualNoCase("Coins.XML", "coins.xml"));
  EXPECT_FALSE(Tally_EqualNoCase("coins.xml", "coins.xm"));
  EXPECT_FALSE(Tally_EqualNoCase("a-b", "a_b"));
  EXPECT_TRUE(Tally_StartsWithNoCase("HTTPS://x.org", "https://"));
  // Five characters cannot start with seven, though all five match.
  EXPECT_FALSE(Tally_StartsWithNoCase("http:", "http://"));
  EXPECT_TRUE(Tally_EndsWithNoCase("page.HTML", ".html"));
  // The suffix is longer than the text: an unsigned 3 - 4 would wrap, so this must fail on length.
  EXPECT_FALSE(Tally_EndsWithNoCase("xml", ".xml"));
  EXPECT_TRUE(Tally_EndsWithNoCase("", ""));
  EXPECT_EQ(Tally_Lower("MiXeD 1"), "mixed 1");
}

} // namespace
