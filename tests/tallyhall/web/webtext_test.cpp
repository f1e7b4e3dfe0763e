// Field text made into the XHTML of a generated web site, without a window:
// the conversion table of the field-text markup, escaping for each place a
// text goes, page names and thumbnail sizes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "web/WebText.h"

namespace wt = webtext;

namespace {

// A site of three records named by ID, a pattern and a further-information
// text.
wt::LinkSource site() {
  static const std::map<std::string, std::string> pages = {
      {"A-1", "A-1.html"}, {"B 2", "B 2.html"}, {"C&3", "C3.html"}};
  wt::LinkSource links;
  links.recordPage = [](const std::string &id) -> std::optional<std::string> {
    auto it = pages.find(id);
    if (it == pages.end())
      return std::nullopt;
    return it->second;
  };
  links.patternURL = [](const std::string &key) -> std::string {
    return key == "wiki: Coin" ? "http://w.org/Coin" : key == "js" ? "javascript:alert(1)" : "";
  };
  links.extendedInfo = [](const std::string &key) -> std::optional<std::string> {
    if (key == "mint")
      return std::string("It's <Royal> & %W%http://x.org;old%%");
    return std::nullopt;
  };
  return links;
}

std::string page(const std::string &raw) { return wt::codedString(raw, {0, true, true}, site()); }
std::string cell(const std::string &raw) { return wt::codedString(raw, {80, false, false}, site()); }

TEST(WebText, ConversionTable) {
  struct Case {
    const char *raw;
    int maxLength;
    bool links, styles;
    const char *html;
  } cases[] = {
      // Excerpts: the first line only, cut back to a word.
      {"first line\nsecond", 80, false, false, "first line&#160;&#8230;"},
      {"alphabet soup", 10, false, false, "alphabet&#160;&#8230;"},
      {"alpha beta gamma", 10, false, false, "alpha beta&#160;&#8230;"},
      {"  short\t", 80, false, false, "short"},
      // Bracket pairs bold on a page, plain in an index cell.
      {"a <Rare> coin", 0, true, true, "a <b>Rare</b> coin"},
      {"a <Rare> coin", 80, false, false, "a Rare coin"},
      {"x > y & z", 0, true, true, "x &gt; y &amp; z"},
      {"1 < 2", 0, true, true, "1 &lt; 2"},
      {"end <", 0, true, true, "end "},
      // A ">" that the excerpt cut off still closes the pair.
      {"<alpha beta gamma>", 10, false, true, "<b>alpha</b>&#160;&#8230;"},
      // Underline, italic, sizes and emphasis.
      {"++bold++ ^it^ `un`", 0, true, true, "<b>bold</b> <i>it</i> <u>un</u>"},
      {"@@sup@@ ||big|| !!bi!!", 0, true, true,
       "<sup>sup</sup> <span style=\"font-size: 140%\">big</span> <i><b>bi</b></i>"},
      {"lone ++ mark", 0, true, true, "lone  mark"},
      {"`a ^b^", 0, true, true, "<u>a ^b^</u>"},
      {"++b++ ^i^", 80, false, false, "b i"},
      // Record jumps by ID; unknown IDs stay text.
      {"see ~A-1~ and ~B 2~", 0, true, true,
       "see <a href=\"A-1.html\">A-1</a> and <a href=\"B%202.html\">B 2</a>"},
      {"see ~Z-9~", 0, true, true, "see Z-9"},
      {"see ~C&3~", 0, true, true, "see <a href=\"C3.html\">C&amp;3</a>"},
      {"see ~A-1~", 80, false, false, "see A-1"},
      // Special links, letter case of the code ignored.
      {"go %W% http://x.org/a b ; the site %%!", 0, true, true,
       "go <a href=\"%20http://x.org/a%20b%20\">the site</a>!"},
      {"%w%http://x.org/~u/a^b++c++;u%%", 0, true, true, "<a href=\"http://x.org/~u/a%5Eb++c++\">u</a>"},
      {"%R%B 2;second%% %r%A-1%% %R%Q;none%%", 0, true, true,
       "<a href=\"B%202.html\">second</a> <a href=\"A-1.html\">A-1</a> none"},
      {"%P%wiki: Coin;Coin%% %P%nope;Nope%%", 0, true, true, "<a href=\"http://w.org/Coin\">Coin</a> Nope"},
      {"%M%song.mp3;Song%%", 0, true, true, "Song"},
      {"%W%http://x.org;site%%", 80, false, false, "site"},
      // A separator that travels escaped in a link comes back as itself.
      {"%W%http://x.org;a\x81"
       "b%%",
       0, true, true, "<a href=\"http://x.org\">a;b</a>"},
      // Characters above 127: references, the Windows-1252 ones by their
      // own code points; the three stored marks back as themselves.
      {"caf\xe9 \x80 \x8e \x9e \x96 \x88\x91\x98", 0, true, true,
       "caf&#233; &#8364; &#381; &#382; &#8211; ^`~"},
      // Paragraphs.
      {"one\ntwo\r\nthree", 0, true, true,
       "<p>one</p><p>\n\ntwo</p><p style=\"margin-bottom: 0em\">\n\nthree</p>"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(wt::codedString(c.raw, {c.maxLength, c.links, c.styles}, site()), c.html) << c.raw;
}

TEST(WebText, JumpsByPosition) {
  wt::LinkSource links;
  links.recordPage = [](const std::string &id) -> std::optional<std::string> {
    if (id == "third")
      return std::string("3.html");
    return std::nullopt;
  };
  EXPECT_EQ(wt::codedString("~third~", {}, links), "<a href=\"3.html\">third</a>");
  // Without an ID dictionary the marks are dropped.
  EXPECT_EQ(wt::codedString("~third~", {}, {}), "third");
}

// Record text cannot become markup, attributes or script wherever it goes.
TEST(WebText, RecordTextStaysText) {
  EXPECT_EQ(page("\"><script>alert(1)</script>"), "\"&gt;<b>script</b>alert(1)<b>/script</b>");
  EXPECT_EQ(cell("\"><script>alert(1)</script>"), "\"&gt;scriptalert(1)/script");
  EXPECT_EQ(page("%W%javascript:alert(1);click%%"), "click");
  EXPECT_EQ(page("%W% JaVa\tScRiPt:alert(1);click%%"), "click");
  EXPECT_EQ(page("%W%data:text/html,x;click%%"), "click");
  EXPECT_EQ(page("%P%js;click%%"), "click");
  EXPECT_EQ(page("%W%http://x.org/\"onmouseover=\"alert(1);q%%"),
            "<a href=\"http://x.org/%22onmouseover=%22alert(1)\">q</a>");
  EXPECT_EQ(page("%W%http://x.org/?a=1&b=<2>;q%%"), "<a href=\"http://x.org/?a=1&amp;b=%3C2%3E\">q</a>");
  EXPECT_EQ(page("bell\x07 nul-free"), "bell nul-free");
  // The pop-up's script string: its text is the converted, escaped HTML,
  // with no way out of the string or the attribute.
  EXPECT_EQ(page("%X%mint;Mint%%"),
            "<a onmouseover=\"popup('It&amp;#8217;s &lt;b&gt;Royal&lt;/b&gt; &amp;amp; old');\">"
            "<font color=\"#0000FF\">Mint</font></a>");
  EXPECT_EQ(page("%X%none;Plain%%"), "Plain");
  EXPECT_EQ(wt::scriptStringAttribute("a'b\\c\"d</p><p>\n"), "a\\'b\\\\c\\&quot;d&lt;/p&gt;&lt;p&gt;\\n");
}

TEST(WebText, EscapingForEachPlace) {
  EXPECT_EQ(wt::escapeText("Coins & <Medals> \"1\" caf\xe9\x85"),
            "Coins &amp; &lt;Medals&gt; \"1\" caf&#233;&#8230;");
  EXPECT_EQ(wt::escapeAttribute("a\"b&c"), "a&quot;b&amp;c");
  EXPECT_EQ(wt::urlAttribute("B 2.html"), "B%202.html");
  EXPECT_EQ(wt::urlAttribute("caf\xe9.html"), "caf%C3%A9.html");
  EXPECT_EQ(wt::urlAttribute("a%20b.html"), "a%20b.html");
  EXPECT_EQ(wt::toUtf8("caf\xe9 \x80\x01"), "caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(wt::cp1252CodePoint(0x81), 0xFFFDu);
  EXPECT_EQ(wt::cp1252CodePoint(0x9f), 0x178u);
  EXPECT_TRUE(wt::isSafeLinkAddress("other page.html"));
  EXPECT_TRUE(wt::isSafeLinkAddress("mailto:a@b.org"));
  EXPECT_FALSE(wt::isSafeLinkAddress("VBScript:x"));
}

TEST(WebText, PageNamesAndThumbnails) {
  EXPECT_EQ(wt::cleanIDName("A-1"), "A-1");
  EXPECT_EQ(wt::cleanIDName("B 2"), "B 2");
  EXPECT_EQ(wt::cleanIDName("x/y"), "xy");
  EXPECT_EQ(wt::cleanIDName("\xe9/."), "");
  EXPECT_EQ(wt::thumbnailLongSide(800, 600, 200, 200), 200);
  EXPECT_EQ(wt::thumbnailLongSide(600, 800, 200, 100), 100);
  EXPECT_EQ(wt::thumbnailLongSide(100, 80, 200, 200), 0);
  EXPECT_EQ(wt::thumbnailLongSide(400, 50, 200, 200), 200);
  EXPECT_EQ(wt::thumbnailLongSide(50, 400, 200, 200), 200);
}

} // namespace
