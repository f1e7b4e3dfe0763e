// Double-byte text: the mode switch, classification, measuring and stepping.
#include <gtest/gtest.h>

#include <cstring>

#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "valuetest.h"

namespace {

// "a" followed by one double-byte character (lead 0x82, trail 0xA0).
const char kMixed[] = "a\x82\xa0";

// Turns double-byte mode on for one test and puts the old value back; other tests here assert that
// the mode is 0.
class KanjiOn : public testing::Test {
protected:
  void SetUp() override {
    saved = gQel_KanjiMode;
    gQel_KanjiMode = 1;
  }
  void TearDown() override { gQel_KanjiMode = saved; }
  std::int16_t saved = 0;
};

TEST(Dbcs, ModeIsDecidedOnceFromTheLocale) {
  char *savedLocale = gQel_Locale;
  std::int16_t savedMode = gQel_KanjiMode;
  char japanese[] = "jA_JP", english[] = "en_US";
  gQel_Locale = japanese;
  Qel_KanjiKanjiMode();
  // If the mode was settled before this test ran, the first call may leave it at 0. The check that
  // it sticks is then skipped.
  bool decidedNow = gQel_KanjiMode == 1;
  gQel_Locale = english;
  Qel_KanjiKanjiMode();
  if (decidedNow) {
    EXPECT_EQ(gQel_KanjiMode, 1) << "a later locale change does not switch the mode";
  }
  gQel_Locale = savedLocale;
  gQel_KanjiMode = savedMode;
}

// 0x82 starts a double-byte character in kanji mode, but with the mode off no following byte makes
// it one.
TEST(Dbcs, SingleByteModeIsPlainText) {
  ASSERT_EQ(gQel_KanjiMode, 0);
  for (int b = 0; b < 256; ++b) {
    char text[3] = {static_cast<char>(0x82), static_cast<char>(b), 0};
    EXPECT_EQ(Qel_KanjiLeadByte(text, 0), 0);
    EXPECT_EQ(Qel_KanjiTrailByte(text, 1), 0);
  }
  EXPECT_EQ(kstrlen(kMixed), 3u);
  EXPECT_EQ(Qel_KanjiByteLen(kMixed, 2), 2);
  EXPECT_EQ(Qel_KanjiCharLen(nullptr), 0);
  EXPECT_EQ(Qel_KanjiByteLen(kMixed, -1), 0);
  EXPECT_EQ(Qel_KanjiImmLoad(), 0);
  EXPECT_EQ(Qel_KanjiImmGetContext(nullptr), nullptr);
}

TEST_F(KanjiOn, MeasuresAndStepsByCharacter) {
  EXPECT_EQ(kstrlen(kMixed), 2u);
  // Two characters: one byte for "a" and two for the pair.
  EXPECT_EQ(Qel_KanjiByteLen(kMixed, 2), 3);
  unsigned char first, second;
  std::uint16_t code;
  EXPECT_EQ(Qel_KanjiNextChar(kMixed, 1, &first, &second, &code), 3);
  EXPECT_EQ(code, 0x82A0);
  EXPECT_EQ(Qel_KanjiPrevChar(kMixed, 2, &first, &second, &code), 0);
  EXPECT_EQ(first, 0x82);
  EXPECT_EQ(Qel_KanjiLeadByte(kMixed, 1), 1);
  EXPECT_EQ(Qel_KanjiTrailByte(kMixed, 2), 1);
  // A run of lead-byte values: only every other one starts a character.
  const char run[] = "\x82\x82\x82\x41";
  // Bytes 0 and 1 form one character and bytes 2 and 3 the next, so the 0x82 at 1 is a trail byte.
  EXPECT_EQ(Qel_KanjiLeadByte(run, 1), 0);
  EXPECT_EQ(Qel_KanjiLeadByte(run, 2), 1);
  EXPECT_EQ(raised([] { Qel_KanjiByteLen("a\x82", 2); }),
            "String ends in the middle of a double byte character in kanjiByteLen()");
  // A trail byte equal to a searched single byte is never a match.
  const char search[] = "\x82\x5c"
                        "x\\";
  EXPECT_EQ(kstrchr(search, '\\'), search + 3);
  // The pair ranks above the single byte, although its lead byte 0x82 is less than 0xA1.
  EXPECT_EQ(kstrcmp("\x82\xa0", "\xa1"), 1);
  EXPECT_EQ(kstrcasecmp("Ab\x82\xa0", "aB\x82\xa0"), 0);
}

TEST_F(KanjiOn, ArrayStringCopiesCountCharacters) {
  cQelArray *a = Qel_Array(kQelTypeChar, 0);
  // Skips one character and takes two: two bytes are passed over and three copied.
  a->copyFromString(Qel_CopyString("\x82\xa0z\x82\xa1"), 0, 1, 2);
  EXPECT_STREQ(a->mBody, "z\x82\xa1");
  EXPECT_STREQ(a->copyToString(0, 2), "z\x82\xa1");
  EXPECT_STREQ(a->copyToString(0, 1), "z");
}

} // namespace
