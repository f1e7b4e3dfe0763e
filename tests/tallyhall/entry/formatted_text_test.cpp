// Field text between its coded form and an editor: the styled pieces that
// inserting puts into the editor, folding to the editor's width and
// unfolding back to the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "text/FormattedText.h"

namespace {

// Pieces as "style:text|style:text".
std::string pieces(const std::string &txt) {
  std::string out;
  for (const txStyledPiece &p : Tx_StyledPieces(txt))
    out += (out.empty() ? "" : "|") + std::to_string(p.style) + ":" + p.text;
  return out;
}

TEST(FormattedText, InsertsRunsInTheirStyles) {
  struct Case {
    const char *coded;
    const char *inserted;
  } cases[] = {
      {"a ++bold++ word", "0:a |16:bold|0: word"},
      {"++++", ""},
      {"x++++y", "0:x|0:y"},
      {"5^2", "0:5*|0:2"},
      {"++a ^b^ c++", "16:a ^b^ c"},
      {"^i^`u`~j~@@s@@||l||!!bi!!", "1:i|2:u|3:j|4:s|8:l|32:bi"},
      {"a@@b++c++", "0:a*|0:b|16:c"},
      {"", ""},
      {"plain", "0:plain"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(pieces(c.coded), c.inserted) << c.coded;
}

// The longest line of text, counted as the fold counts it.
int longestLine(const std::string &text, bool codesCount) {
  int longest = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    int col = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (!codesCount && (c == '^' || c == '~' || c == '`'))
        continue;
      if (!codesCount && c == '+' && i + 1 < line.size() && line[i + 1] == '+') {
        ++i;
        continue;
      }
      ++col;
    }
    longest = std::max(longest, col);
  }
  return longest;
}

std::string paragraph() {
  std::string s;
  while (s.size() < 300)
    s += s.size() % 3 ? "some ++bold++ words " : "an ^italic^ phrase ";
  s.resize(300);
  s.back() = 'x';
  return s;
}

TEST(FormattedText, FoldsAParagraphToTheLimit) {
  const std::string text = paragraph();
  std::string folded = Tx_FoldedText(text, 60);
  EXPECT_GT(std::count(folded.begin(), folded.end(), '\n'), 3);
  // Each fold replaces a space: nothing is lost.
  std::string spaced = folded;
  std::replace(spaced.begin(), spaced.end(), '\n', ' ');
  EXPECT_EQ(spaced, text);
  EXPECT_LE(longestLine(folded, false), 60);
  EXPECT_EQ(Tx_UnfoldedText(folded), text);

  // Counting the codes wraps earlier.
  std::string counted = Tx_FoldedText(text, 60, false, txFoldCodes::Count);
  EXPECT_LE(longestLine(counted, true), 60);
  EXPECT_LT(counted.find('\n'), folded.find('\n'));
}

TEST(FormattedText, LongWordStaysOnOneLine) {
  std::string word(80, 'w');
  std::string folded = Tx_FoldedText("short " + word + " end", 20);
  EXPECT_EQ(folded, "short\n" + word + "\nend");
}

TEST(FormattedText, ShortOneLineTextIsKept) {
  EXPECT_EQ(Tx_FoldedText("Line one", 60), "Line one");
  EXPECT_EQ(Tx_UnfoldedText("  two  spaces\t"), "two  spaces");
}

TEST(FormattedText, LineBreaksBecomeParagraphBreaksAndBack) {
  struct Case {
    const char *user;
    const char *folded;
  } cases[] = {
      {"Line one\nLine two", "Line one\n\nLine two"},
      {"a\n\nb", "a\n\n\nb"},
      {"\nab", "\nab"},
      {"ab\n", "ab\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tx_FoldedText(c.user, 60), c.folded) << c.user;
  EXPECT_EQ(Tx_UnfoldedText("Line one\n\nLine two"), "Line one\nLine two");
  EXPECT_EQ(Tx_UnfoldedText("a\n\n\nb"), "a\n\nb");
  // A soft wrap joins with one space; runs of spaces collapse.
  EXPECT_EQ(Tx_UnfoldedText("one  two\nthree"), "one two three");
  // Text for a special paste keeps its newlines as they are.
  EXPECT_EQ(Tx_FoldedText("Line one\nLine two", 60, true), "Line one\nLine two");
}

} // namespace
