// cQelScanString: tokens, numbers, lines, positions and the two splitters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelang/dbcs.h"
#include "formats/formatstest.h"
#include "formats/scanstr.h"

namespace {

// Checks a scanner that walks through a text with a moving position: each read of a token, number,
// line, character or list of pieces starts where the last one stopped, so the order of calls
// within a test matters. scanner() passes a fresh copy of its literal and skips the delimiter
// after a token unless told otherwise. Returned arrays go through strings() to be compared whole.
cQelScanString *scanner(const char *s, int32_t skipAfter = 1) {
  return cQelScanString::create(text(s), skipAfter);
}

// A null element becomes "<nil>" and so differs from an empty string, but a null array and an
// empty one both give an empty vector; tests that care check the array itself.
std::vector<std::string> strings(cQelArray *a) {
  std::vector<std::string> out;
  for (int32_t i = 0; a && i < a->nElements(); ++i)
    out.emplace_back(a->getString(i) ? a->getString(i) : "<nil>");
  return out;
}

using V = std::vector<std::string>;

TEST(ScanString, ReadsTheSampleLine) {
  cQelScanString *s = scanner(" alpha \"be ta\" 'x\\'y' 12 3.5 0x1F");
  EXPECT_STREQ(s->getString(), "alpha");
  EXPECT_STREQ(s->getString(), "be ta");
  EXPECT_STREQ(s->getString(), "x'y");
  EXPECT_EQ(s->getInt(), 12);
  EXPECT_EQ(s->getDouble(), 3.5);
  // The 0x prefix selects base 16, so 0x1F reads as 31.
  EXPECT_EQ(s->getInt(), 31);
  EXPECT_TRUE(s->atEof());
  EXPECT_EQ(s->getString(), nullptr);
  EXPECT_EQ(s->getChar(), -1);
}

TEST(ScanString, TokensAndPositions) {
  cQelScanString *keep = scanner("a b", 0), *skip = scanner("a b", 1);
  keep->getString();
  skip->getString();
  // After "a" the position rests on the space at 1, or past it at 2 when the delimiter is skipped.
  EXPECT_EQ(keep->pos(), 1);
  EXPECT_EQ(skip->pos(), 2);
  EXPECT_STREQ(scanner("'a\\\\b\"c'")->getString(), "a\\b\"c");
  cQelScanString *open = scanner("x \"never closed");
  open->getString();
  EXPECT_EQ(errorOf([&] { open->getString(); }), "Unterminated quoted string in scanstring");
  // The failed read still uses up the text, so a loop that runs until atEof ends.
  EXPECT_TRUE(open->atEof());
  EXPECT_EQ(errorOf([] { scanner("12abc")->getInt(); }),
            "Attempt to convert invalid text \"12abc\" to a long");
  // A leading zero means octal, and the fraction of 2.9 below is dropped, not rounded.
  EXPECT_EQ(scanner("010")->getInt(), 8);
  EXPECT_EQ(scanner("2.9")->getInt(), 2);
  EXPECT_EQ(errorOf([] { scanner("")->getInt(); }), "Attempt to convert invalid text \"\" to a long");
  EXPECT_EQ(errorOf([] { scanner("zz")->getDouble(); }),
            "Attempt to convert invalid text \"zz\" to a double");

  cQelScanString *s = scanner("abc");
  EXPECT_EQ(errorOf([&] { s->posSet(-1); }), "Attempt set position outside range of string");
  EXPECT_EQ(errorOf([&] { s->posSet(4); }), "Attempt set position outside range of string");
  // Position 3 equals the length and is allowed as the end; 4 is refused.
  s->posSet(3);
  EXPECT_TRUE(s->atEof());
  s->reset();
  EXPECT_EQ(errorOf([&] { s->skipChars(4); }), "Attempt to skip past end of string");
  EXPECT_EQ(errorOf([&] { s->skipChars(-1); }), "Attempt set position outside range of string");
  s->skipChars(2);
  EXPECT_EQ(s->getChar(), 'c');
  // Two skipped characters and one read put the position at 3, so going back three reaches the
  // start.
  s->skipChars(-3);
  EXPECT_EQ(s->pos(), 0);
  EXPECT_EQ(s->length(), 3);
  EXPECT_STREQ(scanner(nullptr)->srcString(), "");
}

TEST(ScanString, Lines) {
  cQelScanString *s = scanner("one\r\ntwo\nthree");
  // Lines end at the newline alone, so the carriage return stays in the text.
  EXPECT_STREQ(s->getLine(), "one\r");
  EXPECT_STREQ(s->getLine(), "two");
  EXPECT_STREQ(s->getLine(), "three");
  EXPECT_EQ(s->getLine(), nullptr);
}

TEST(ScanString, Split) {
  EXPECT_EQ(strings(scanner("a,,b")->split(',', 0)), (V{"a", "", "b"}));
  cQelScanString *s = scanner("a,b,c");
  // A limit of 2 stops past the second comma, leaving "c" to be read. A limit above the number of
  // pieces pads with empty strings, and 0 sets no limit.
  EXPECT_EQ(strings(s->split(',', 2)), (V{"a", "b"}));
  EXPECT_EQ(s->getChar(), 'c');
  EXPECT_EQ(strings(scanner("a,b")->split(',', 4)), (V{"a", "b", "", ""}));
  EXPECT_EQ(strings(scanner("a,b,")->split(',', 0)), (V{"a", "b", ""}));
  cQelScanString *done = scanner("x");
  done->getString();
  // At the end of the text the result is null, not an empty array.
  EXPECT_EQ(done->split(',', 0), nullptr);
}

TEST(ScanString, FindWords) {
  // Runs of delimiters count as one here, whereas split returns an empty piece between two commas.
  EXPECT_EQ(strings(scanner(" ab,,cd ef")->findWords(text(", "), 0)), (V{"ab", "cd", "ef"}));
  cQelScanString *s = scanner(" ab,,cd ef");
  EXPECT_EQ(strings(s->findWords(text(", "), 1)), (V{"ab"}));
  // Both commas after "ab" are skipped, so the position is at the "c".
  EXPECT_EQ(s->pos(), 5);
  EXPECT_EQ(strings(s->findWords(text(", "), 4)), (V{"cd", "ef", "", ""}));
  EXPECT_TRUE(s->atEof());
  cQelArray *none = scanner(", ,")->findWords(text(", "), 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->nElements(), 0);
  EXPECT_EQ(strings(scanner("a b")->findWords(nullptr, 0)), (V{"a b"}));
}

TEST(ScanString, DoubleByteCharactersCountOnce) {
  // The mode is a global, so it is put back at the end of the test for those that follow.
  gQel_KanjiMode = 1;
  cQelScanString *s = scanner("\x82\xa0\x82\xa2");
  // Length and positions count characters, two here, while myLength counts the four bytes.
  EXPECT_EQ(s->length(), 2);
  EXPECT_EQ(s->myLength, 4);
  EXPECT_EQ(s->getChar(), static_cast<short>(0x82a0));
  EXPECT_EQ(s->pos(), 1);
  EXPECT_STREQ(s->srcString(), "\x82\xa0\x82\xa2");
  s->posSet(2);
  EXPECT_TRUE(s->atEof());
  EXPECT_EQ(errorOf([&] { s->posSet(3); }), "Attempt set position outside range of string");
  gQel_KanjiMode = 0;
}

} // namespace
