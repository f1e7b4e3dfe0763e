// The text of special links put together and taken apart, with the
// characters that would end a part escaped, and the order of the record
// IDs a record-jump link offers.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "list/ViewerRules.h"
#include "text/SpecialLinkText.h"

namespace {

SpecialLink link(char kind, std::string key, std::vector<std::string> parameters, std::string visible) {
  return SpecialLink{kind, std::move(key), std::move(parameters), std::move(visible)};
}

std::string describe(const SpecialLink &l) {
  std::string s = std::string(1, l.kind) + "[" + l.key + "]";
  for (const std::string &p : l.parameters)
    s += "(" + p + ")";
  return s + "{" + l.visible + "}";
}

TEST(LinkText, ComposedLinksReadBackAsTheyWereMade) {
  struct Case {
    SpecialLink link;
    const char *text;
  } cases[] = {
      {link('R', "123", {}, "123"), "%R%123%%"},
      {link('R', "123", {}, "see 123"), "%R%123;see 123%%"},
      {link('R', "5", {}, "5"), "%R%5%%"},
      {link('P', "plan", {"12", "B"}, "Sheet"), "%P%plan:12|B;Sheet%%"},
      {link('P', "key", {}, "visible"), "%P%key;visible%%"},
      {link('X', "coin", {}, " Coin text "), "%X%coin;Coin text%%"},
      {link('W', "http://h/a;b", {}, "Page"), "%W%http://h/a\x81"
                                              "b;Page%%"},
      {link('M', "D:\\clips\\a.mp3", {}, "Song"), "%M%D:\\clips\\a.mp3;Song%%"},
      // A key holding ";" and "|"; parameters holding every separator.
      {link('X', "a;b|c", {}, "Note"), "%X%a\x81"
                                       "b|c;Note%%"},
      {link('P', "p:q", {"x|y", "u;v:w"}, "Map"), "%P%p\x8Fq:x\x8Dy|u\x81v\x8Fw;Map%%"},
      // A "%%" or a trailing "%" would end the link early.
      {link('X', "k", {}, "100%"), "%X%k;100\x90%%"},
      {link('W', "a%%b", {}, "50%% off"), "%W%a\x90%b;50\x90% off%%"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Tally_ComposeLink(c.link), c.text) << describe(c.link);
    SpecialLink read;
    ASSERT_EQ(Tally_ReadLink(c.text, &read), SpecialLinkRead::Link) << c.text;
    SpecialLink expected = c.link;
    expected.visible = expected.visible == " Coin text " ? "Coin text" : expected.visible;
    EXPECT_EQ(describe(read), describe(expected)) << c.text;
  }
}

TEST(LinkText, LinksOfOlderFilesReadAsBefore) {
  struct Case {
    const char *text;
    const char *read;
  } cases[] = {
      {"%P%plan:12||B;Sheet%%", "P[plan](12)(B){Sheet}"},
      {"%p% plan : 1 | 2 | 3 | 4 ;x%%", "P[plan](1)(2)(3){x}"},
      {"%W%http://h/a%20b;Old%%", "W[http://h/a%20b]{Old}"},
      {"%x%Key;Some; text%%", "X[Key]{Some; text}"},
      {"%R%abc%%", "R[abc]{abc}"},
      {"%M%clip.xyz;clip%%", "M[clip.xyz]{clip}"},
  };
  for (const Case &c : cases) {
    SpecialLink read;
    ASSERT_EQ(Tally_ReadLink(c.text, &read), SpecialLinkRead::Link) << c.text;
    EXPECT_EQ(describe(read), c.read) << c.text;
  }
}

TEST(LinkText, PartialLinksAreMalformedAndPlainTextIsPlain) {
  SpecialLink read;
  for (const char *text : {"%X%key%%", "%Q%a;b%%", "%X%key;text%", "%X%;%%", "key%", "%R%%%"})
    EXPECT_EQ(Tally_ReadLink(text, &read), SpecialLinkRead::Malformed) << text;
  for (const char *text : {"", "plain text", "50 % off"})
    EXPECT_EQ(Tally_ReadLink(text, &read), SpecialLinkRead::Plain) << text;
}

// The collection window follows a composed patterned link with the
// parameters as they were typed.
TEST(LinkText, APatternedLinkIsFollowedWithItsParametersUnescaped) {
  auto lookup = [](const std::string &name) -> std::optional<std::string> {
    if (name == "p:q")
      return "http://maps.example/$1/$2";
    return std::nullopt;
  };
  const std::string text = Tally_ComposeLink(link('P', "p:q", {"x|y", "u;v"}, "Map"));
  SpecialLink read;
  ASSERT_EQ(Tally_ReadLink(text, &read), SpecialLinkRead::Link);
  const std::string key = text.substr(3, text.find(';') - 3);
  EXPECT_EQ(viewerrules::patternURL(key, lookup), "http://maps.example/x|y/u;v");
}

// A stand-in for the list's key with its two traits: case and the accent
// of "\xC9" ignored.
std::string foldedKey(const std::string &text) {
  std::string key;
  for (char c : text)
    key += c == '\xC9' || c == '\xE9' ? 'E' : char(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

TEST(LinkText, TheIDListIsInNumericOrderForIDsOfAnySize) {
  using List = std::vector<std::string>;
  EXPECT_EQ(Tally_LinkIDList({"300", "5", " 40 ", ""}, true, foldedKey), (List{"5", "40", "300"}));
  // Beyond seven digits, where a fixed-width key no longer sorts.
  EXPECT_EQ(Tally_LinkIDList({"123456789012", "99999999", "9", "007", "12a", "12"}, true, foldedKey),
            (List{"7", "9", "12", "12a", "99999999", "123456789012"}));
  EXPECT_EQ(Tally_LinkIDList({}, true, foldedKey), (List{"???"}));
  EXPECT_EQ(Tally_LinkIDList({" ", "\t"}, false, foldedKey), (List{"???"}));
}

// Text IDs go by the collating key, not byte by byte; IDs with one key
// still come in a fixed order.
TEST(LinkText, TextIDsSortByTheCollatingKey) {
  using List = std::vector<std::string>;
  EXPECT_EQ(Tally_LinkIDList({"Soul", "\xC9lectro", "b", "eagle", "A", "a"}, false, foldedKey),
            (List{"A", "a", "b", "eagle", "\xC9lectro", "Soul"}));
  EXPECT_EQ(Tally_LinkIDList({"x", "X", "\xE9", "\xC9"}, false, foldedKey), (List{"\xC9", "\xE9", "X", "x"}));
}

} // namespace
