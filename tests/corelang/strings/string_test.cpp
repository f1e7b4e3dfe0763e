// The string library: builtins, services and conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

namespace {

// The message of the run-time error the call raises, or "" when none.
template <typename F>
std::string errorOf(F &&call) {
  // Qel_Protect gives back the raised exception, or null when the call finishes normally.
  cQelException *e = Qel_Protect([&] { call(); });
  return e ? std::string(e->GetText()) : std::string();
}

// Restores the switches every test may change.
class Strings : public ::testing::Test {
protected:
  // Runs even after a failed assertion, so a test may set a switch and leave it set. Short strings
  // are allowed by default; the other switches are off.
  void TearDown() override {
    gQel_7BitAscii = 0;
    gQel_FastStrings = 0;
    gQel_ShortStringsOK = 1;
    gQel_KanjiMode = 0;
    gQel_CheckObjToString = 0;
  }
};

// Packs the values into a one-dimensional array of Any, the form in which the joining functions
// take their arguments.
cQelArray *anyArgs(std::initializer_list<Any> values) {
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  for (Any v : values)
    a->set(v, i++);
  return a;
}

cQelArray *longArray(std::initializer_list<std::int32_t> values) {
  cQelArray *a = Qel_Array(kQelTypeLong, static_cast<std::int32_t>(values.size()));
  std::int32_t i = 0;
  // getLong yields a reference, so the element is assigned in place.
  for (std::int32_t v : values)
    a->getLong(i++) = v;
  return a;
}

TEST_F(Strings, LengthsAndSubstrings) {
  EXPECT_EQ(Qel_StringLength(nullptr), 0);
  EXPECT_EQ(Qel_StringLength("abcde"), 5);
  struct Case {
    std::int32_t pos, n;
    const char *text;
  };
  // A negative count takes the characters before the position: {3, -2} covers offsets 1 and 2,
  // "bc". It is cut off at the start, so {1, -5} gives just "a", and a count beyond the end stops
  // at the end.
  const Case cases[] = {{3, 1000000, "de"}, {3, -2, "bc"}, {1, -5, "a"}, {9, 2, ""},
                        {0, 2, "ab"},       {5, 1, ""},    {2, 0, ""},   {5, -1, "e"}};
  for (const Case &c : cases)
    EXPECT_STREQ(Qel_StringExt("abcde", c.pos, c.n), c.text) << c.pos << "," << c.n;
  // Compares pointers, not text: an empty result must be the shared empty string itself. Many
  // checks below rely on the same rule.
  EXPECT_EQ(Qel_StringExt("abcde", 9, 2), gQel_NullString);
  EXPECT_EQ(Qel_StringExt(nullptr, 0, 2), gQel_NullString);
  EXPECT_EQ(errorOf([] { Qel_StringExt("abcde", -1, 2); }), "Second argument to _strext out of range (-1)\n");

  EXPECT_STREQ(Qel_ExternalStringNCopy("abcdef", 3), "abc");
  // A negative limit copies the whole text, and a limit beyond the end stops at the NUL.
  EXPECT_STREQ(Qel_ExternalStringNCopy("abc", -1), "abc");
  EXPECT_STREQ(Qel_ExternalStringNCopy("abc", 10), "abc");
  EXPECT_EQ(Qel_ExternalStringNCopy(nullptr, 3), gQel_NullString);
  const char *source = "xyz";
  char *copy = Qel_ExternalStringCopy(source);
  EXPECT_STREQ(copy, "xyz");
  // The external copy has storage of its own, unlike the shared empty string below, which is
  // handed back as it is.
  EXPECT_NE(copy, source);
  EXPECT_EQ(Qel_CopyString(gQel_NullString), gQel_NullString);
  EXPECT_STREQ(Qel_NCopyString("abcdef", 4), "abcd");
  EXPECT_STREQ(Qel_NCopyString("ab", 4), "ab");
  EXPECT_STREQ(Qel_StringCat("ab", nullptr), "ab");
  EXPECT_STREQ(Qel_StringCat("ab", "cd"), "abcd");
  // Two empty operands, one NIL and one "", give the shared empty string.
  EXPECT_EQ(Qel_StringCat(nullptr, ""), gQel_NullString);
}

TEST_F(Strings, CharacterAccess) {
  const char *text = "abc";
  EXPECT_EQ(Qel_FindNthChar(text, 0), text);
  // The position of the NUL is still valid, so 3 is accepted for a text of three characters and 4
  // is not.
  EXPECT_EQ(Qel_FindNthChar(text, 3), text + 3);
  EXPECT_EQ(Qel_FindNthChar(text, 4), nullptr);
  EXPECT_EQ(Qel_FindNthChar(text, -1), nullptr);
  EXPECT_EQ(Qel_CharsToBytes(text, 2), 2);
  EXPECT_EQ(Qel_CharsToBytes(text, 4), -1);
  // Both settings of the fast-string switch must give the same characters and the same errors.
  for (int fast = 0; fast <= 1; ++fast) {
    gQel_FastStrings = static_cast<std::int16_t>(fast);
    // The byte is read as unsigned: 0xe9 comes back as 233, not -23.
    EXPECT_EQ(Qel_AddStringOffset("ab\xe9", 2), 0xe9);
    EXPECT_EQ(Qel_AddStringOffset("abc", 0), 'a');
    // Past the end is reported without reading beyond the NUL.
    EXPECT_EQ(errorOf([] { Qel_AddStringOffset("abc", 3); }),
              "Attempt to access position (3) past end of string");
    EXPECT_EQ(errorOf([] { Qel_AddStringOffset("abc", 1000); }),
              "Attempt to access position (1000) past end of string");
    EXPECT_EQ(errorOf([] { Qel_AddStringOffset(nullptr, 0); }),
              "Attempt to access position (0) past end of string");
    EXPECT_EQ(errorOf([] { Qel_AddStringOffset("abc", -2); }),
              "Attempt to access negative offset (-2) into a string");
  }
}

TEST_F(Strings, Searching) {
  // The result counts from the start of the text, not from the start position: searching from 2
  // finds the second "b" at 3.
  EXPECT_EQ(Qel_StringLoc("abcb", "b", 2, 0), 3);
  EXPECT_EQ(Qel_StringLoc("abcb", "b", 0, 0), 1);
  EXPECT_EQ(Qel_StringLoc("abcb", "cb", 0, 0), 2);
  EXPECT_EQ(Qel_StringLoc("abcb", "x", 0, 0), -1);
  EXPECT_EQ(Qel_StringLoc("abcb", "b", 4, 0), -1);
  // An empty search text matches where the search begins, so this gives 2. The search from the
  // right gives the length instead.
  EXPECT_EQ(Qel_StringLoc("abcb", nullptr, 2, 0), 2);
  // The first three characters match, but the text ends before the fourth, which is no match.
  EXPECT_EQ(Qel_StringLoc("abcb", "bcbx", 1, 0), -1);
  EXPECT_EQ(Qel_StringLoc(nullptr, "b", 0, 0), -1);
  EXPECT_EQ(Qel_StringLoc("aBc", "bC", 0, 0), -1);
  EXPECT_EQ(Qel_StringLoc("aBc", "bC", 0, 1), 1);
  EXPECT_EQ(errorOf([] { Qel_StringLoc("abc", "b", -1, 0); }),
            "Third argument to strloc out of range (-1)\n");

  EXPECT_EQ(Qel_StringLocRight("abcb", "b", 0), 3);
  EXPECT_EQ(Qel_StringLocRight("abcb", "ab", 0), 0);
  EXPECT_EQ(Qel_StringLocRight("abcb", "AB", 1), 0);
  EXPECT_EQ(Qel_StringLocRight("abcb", nullptr, 0), 4);
  EXPECT_EQ(Qel_StringLocRight("", "b", 0), -1);
  EXPECT_EQ(Qel_StringLocRight("ab", "abc", 0), -1);

  // The second argument is a set of characters, not a word: "xb" stops at the first "b" although
  // there is no "x".
  EXPECT_EQ(Qel_StringFind("abcb", "xb"), 1);
  EXPECT_EQ(Qel_StringFindRight("abcb", "xb"), 3);
  EXPECT_EQ(Qel_StringFind("abcb", "xyz"), -1);
  EXPECT_EQ(Qel_StringFind("abcb", ""), -1);
  EXPECT_EQ(Qel_StringFindRight(nullptr, "a"), -1);

  // The extension is compared without regard to case and must end the name, so "photo.jpg.txt"
  // fails below.
  EXPECT_EQ(Qel_TestFilenameExtension("photo.JPG", ".jpg", nullptr), 1);
  EXPECT_EQ(Qel_TestFilenameExtension("photo.jpeg", ".jpg", ".jpeg"), 1);
  EXPECT_EQ(Qel_TestFilenameExtension("photo.jpg.txt", ".jpg", nullptr), 0);
  EXPECT_EQ(Qel_TestFilenameExtension(nullptr, ".jpg", nullptr), 0);
}

TEST_F(Strings, AccentInsensitiveMatching) {
  // "Café" against "Cafe": the accented letter folds to its ASCII letter.
  EXPECT_EQ(Qel_StringLoc("Caf\xe9", "fe", 0, 0), -1);
  gQel_7BitAscii = 1;
  EXPECT_EQ(Qel_StringLoc("Caf\xe9", "fe", 0, 0), 2);
  // With case ignored as well, the byte 0xc9 matches a plain "e".
  EXPECT_EQ(Qel_StringLoc("CAF\xc9", "fe", 0, 1), 2);
  EXPECT_EQ(Qel_StringLoc("Cafe", "f\xe9", 0, 0), -1);   // a high search byte never folds
  EXPECT_EQ(Qel_StringLoc("CAF\xc9", "f\xe9", 0, 1), 2); // É and é are one letter
}

TEST_F(Strings, Comparing) {
  struct Case {
    const char *a, *b;
    std::int32_t ignoreCase, result;
  };
  // A NIL text equals an empty one, a shorter text sorts before its extension, and bytes compare
  // as unsigned, so 0xe9 comes after "z".
  const Case cases[] = {
      {"abc", "ABC", 0, 1}, {"abc", "ABC", 1, 0}, {nullptr, "", 0, 0},   {"ab", "abc", 0, -1},
      {"b", "abc", 0, 1},   {"\xe9", "z", 0, 1},  {"abc", "abd", 1, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Qel_CompareStrings(c.a, c.b, c.ignoreCase), c.result) << (c.a ? c.a : "NIL") << " vs " << c.b;
  EXPECT_EQ(Qel_StringCompare("abc", "abd"), -1);

  EXPECT_EQ(Qel_StringNCompare("abcx", "abcy", 3, 0), 0);
  EXPECT_EQ(Qel_StringNCompare("abcx", "ABCY", 4, 1), -1);
  // The comparison stops at the NUL even though the count allows 5 characters.
  EXPECT_EQ(Qel_StringNCompare("ab", "ab", 5, 0), 0);
  EXPECT_EQ(errorOf([] { Qel_StringNCompare("a", "b", -1, 0); }), "Character count cannot be < 0 in strncmp");

  // From here accented letters compare as their plain letters on either side, and case still
  // matters unless it is ignored.
  gQel_7BitAscii = 1;
  EXPECT_EQ(Qel_CompareStrings("r\xe9sum\xe9", "resume", 0), 0);
  EXPECT_EQ(Qel_CompareStrings("R\xc9SUM\xc9", "resume", 1), 0);
  EXPECT_EQ(Qel_CompareStrings("\xe9", "\xc9", 1), 0);
  EXPECT_EQ(Qel_CompareStrings("\xe9", "\xc9", 0), 1);
  // Folding does not change the rule that the shorter text comes first.
  EXPECT_EQ(Qel_CompareStrings("ab", "abc", 0), -1);
  EXPECT_EQ(Qel_StringNCompare("ab", "ab", 5, 0), 0);
  EXPECT_EQ(Qel_StringNCompare("ab", "abc", 5, 0), -1);
  EXPECT_EQ(Qel_StringNCompare("\xe9t\xe9", "ete", 3, 0), 0);
}

TEST_F(Strings, CaseTrimAndCapitals) {
  // Accented letters have case pairs outside ASCII, such as 0xff with 0x9f. The signs 0xf7 and
  // 0xd7 have none and pass through unchanged.
  EXPECT_STREQ(Qel_ToUpper("abc \xe9\xff\x9a\x9c\xf7"), "ABC \xc9\x9f\x8a\x8c\xf7");
  EXPECT_STREQ(Qel_ToLower("ABC \xc9\x9f\x8a\x8c\xd7"), "abc \xe9\xff\x9a\x9c\xd7");
  EXPECT_EQ(Qel_ToUpper(nullptr), gQel_NullString);

  // The two flags choose the ends to trim, the left one first and then the right.
  EXPECT_STREQ(Qel_TrimString("  x  ", " \t", 1, 1), "x");
  EXPECT_STREQ(Qel_TrimString("  x  ", " \t", 1, 0), "x  ");
  EXPECT_STREQ(Qel_TrimString("  x  ", " \t", 0, 1), "  x");
  EXPECT_EQ(Qel_TrimString(" \t ", " \t", 1, 1), gQel_NullString);
  EXPECT_EQ(Qel_TrimString(nullptr, " ", 1, 1), gQel_NullString);
  const char *clean = "x y";
  EXPECT_EQ(Qel_TrimString(clean, " ", 1, 1), clean); // nothing removed: the argument itself
  // An empty or NIL set gives the empty string.
  EXPECT_EQ(Qel_TrimString(clean, "", 1, 1), gQel_NullString);
  EXPECT_EQ(Qel_TrimString(clean, nullptr, 1, 1), gQel_NullString);

  // With the flag set, only the first word is capitalised, after any leading separators.
  EXPECT_STREQ(Qel_cInitCap("  hello world", 1, " \t"), "  Hello world");
  EXPECT_STREQ(Qel_cInitCap("hello big\tworld", 0, " \t"), "Hello Big\tWorld");
  // Without separators the text counts as one word, so only its first letter changes even though
  // the flag is 0.
  EXPECT_STREQ(Qel_cInitCap("hello world", 0, nullptr), "Hello world");
  // An accented first letter is left as it is.
  EXPECT_STREQ(Qel_cInitCap("\xe9t\xe9", 1, " "), "\xe9t\xe9");
  EXPECT_EQ(Qel_cInitCap("", 1, " "), gQel_NullString);
}

TEST_F(Strings, Replacing) {
  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // single "a" left over stays.
  EXPECT_STREQ(Qel_ReplaceString("aaa", "aa", "b", 0), "ba");
  EXPECT_STREQ(Qel_ReplaceString("one two one", "one", "1", 0), "1 two 1");
  EXPECT_STREQ(Qel_ReplaceString("One ONE one", "one", "x", 1), "x x x");
  EXPECT_STREQ(Qel_ReplaceString("One", "one", "x", 0), "One");
  // A NIL replacement deletes the match.
  EXPECT_STREQ(Qel_ReplaceString("abc", "b", nullptr, 0), "ac");
  EXPECT_EQ(Qel_ReplaceString(nullptr, "b", "x", 0), gQel_NullString);
  EXPECT_EQ(Qel_ReplaceString("aa", "a", "", 0), gQel_NullString);
  // An empty match text would match at every position, so it is refused, whether given as "" or as
  // NIL.
  EXPECT_EQ(errorOf([] { Qel_ReplaceString("abc", "", "x", 0); }),
            "ReplaceString must not have empty match argument");
  EXPECT_EQ(errorOf([] { Qel_ReplaceString("abc", nullptr, "x", 0); }),
            "ReplaceString must not have empty match argument");
}

TEST_F(Strings, Joining) {
  // An array inside the arguments is opened up, so its elements become pieces of their own with
  // separators between them.
  cQelArray *args = anyArgs({Any(1), Any(kQelLongArray1, longArray({2, 3})), Any("x")});
  EXPECT_STREQ(Qel_ArrayCatSep(", ", args), "1, 2, 3, x");
  EXPECT_STREQ(Qel_ArrayCat(args), "123x");
  // The elements are joined row by row. Only (0,1) and (1,0) are assigned, so the other two show
  // as 0 at the ends of "0|1.5|-2|0".
  cQelArray *grid = Qel_Array(kQelTypeDouble, 2, 2);
  grid->getDouble(0, 1) = 1.5;
  grid->getDouble(1, 0) = -2;
  EXPECT_STREQ(Qel_ArrayCatSep("|", anyArgs({Any(Qel_MakeArrayCode(kQelTypeDouble, 2), grid)})),
               "0|1.5|-2|0");
  cQelArray *names = Qel_Array(kQelTypeString, 2);
  names->set("p", 0);
  names->set("q", 1);
  // A NIL separator joins the pieces with nothing between them.
  EXPECT_STREQ(
      Qel_ArrayCatSep(nullptr, anyArgs({Any(Qel_MakeArrayCode(kQelTypeString, 1), names), Any(2.5)})),
      "pq2.5");
  // A NIL array gives no piece; no pieces give the shared empty string.
  EXPECT_STREQ(Qel_ArrayCatSep("-", anyArgs({Any("a"), Any(kQelLongArray1, 0), Any("b")})), "a-b");
  EXPECT_EQ(Qel_ArrayCat(nullptr), gQel_NullString);
  // The only argument is a NIL array, which leaves no pieces at all.
  EXPECT_EQ(Qel_ArrayCatSep(",", anyArgs({Any(kQelLongArray1, 0)})), gQel_NullString);
}

TEST_F(Strings, Wrapping) {
  // No separator occurs in the word, so it is cut at the width: 80 + 80 + 40 characters, with a
  // newline after each piece, the last included.
  std::string word(200, 'w');
  std::string expected =
      std::string(80, 'w') + "\n" + std::string(80, 'w') + "\n" + std::string(40, 'w') + "\n";
  EXPECT_EQ(Qel_PrettyPrint(word.c_str(), 80, -1, "*", 0, 0, " \t,.-:;\n"), expected);
  // Breaks after the nearest separator; a blank ending a piece is dropped.
  EXPECT_STREQ(Qel_PrettyPrint("aaa bbb ccc", 5, -1, "*", 0, 0, " "), "aaa\nbbb\nccc\n");
  // Unlike a blank, a comma that ends a piece is kept.
  EXPECT_STREQ(Qel_PrettyPrint("aa,bbbb", 5, -1, "*", 0, 0, ","), "aa,\nbbbb\n");
  // One blank ends the piece and is dropped; the rest are skipped on request.
  EXPECT_STREQ(Qel_PrettyPrint("ab   cd", 3, -1, "*", 0, 1, " "), "ab \ncd\n");
  // Of the three blanks, one stays in the first piece, one is dropped at the break and one leads
  // the next piece. With the flag of the call above, the last one goes too.
  EXPECT_STREQ(Qel_PrettyPrint("ab   cd", 3, -1, "*", 0, 0, " "), "ab \n cd\n");
  // Newlines in the text still break it, and the empty line between the two is kept.
  EXPECT_STREQ(Qel_PrettyPrint("ab\n\ncd", 80, -1, "*", 0, 0, " "), "ab\n\ncd\n");
  // With this flag set a newline in the text no longer breaks it: it turns into a blank, or into
  // ";" with the set used in the next call.
  EXPECT_STREQ(Qel_PrettyPrint("ab\ncd", 80, -1, "*", 1, 0, " "), "ab cd\n");
  EXPECT_STREQ(Qel_PrettyPrint("ab\ncd", 80, -1, "*", 1, 0, "\n;"), "ab;cd\n");
  // Even with a width of 1 the first piece holds two characters.
  EXPECT_STREQ(Qel_PrettyPrint("abc", 1, -1, "*", 0, 0, ""), "ab\nc\n");
  EXPECT_EQ(Qel_PrettyPrint(nullptr, 80, -1, "*", 0, 0, " "), gQel_NullString);
}

TEST_F(Strings, SingleCharacters) {
  EXPECT_STREQ(Qel_RepeatChar('-', 3), "---");
  EXPECT_EQ(Qel_RepeatChar('-', 0), gQel_NullString);
  // A NUL character would end the text at once, so no count of it gives more than the empty
  // string.
  EXPECT_EQ(Qel_RepeatChar(0, 5), gQel_NullString);
  EXPECT_STREQ(Qel_C2S('A'), "A");
  EXPECT_STREQ(Qel_C2S(static_cast<std::int16_t>(0xe9)), "\xe9");
  // The escape character is itself in the set, so a backslash in the text is doubled.
  EXPECT_STREQ(Qel_EscapeChars("a\"b\\c", "\"\\", '\\'), "a\\\"b\\\\c");
  EXPECT_STREQ(Qel_EscapeChars("abc", nullptr, '\\'), "abc");
  EXPECT_EQ(Qel_EscapeChars("", "a", '\\'), gQel_NullString);
  EXPECT_STREQ(Qel_FormatForOutput("a\tb\n\"q\"?\\"), "a\\tb\\n\\\"q\\\"\\?\\\\");
  // A hexadecimal escape in C runs on over every hex digit after it. The text therefore gets ""
  // between \x01 and "a" to end the escape, while "x" is no hex digit and needs no break.
  EXPECT_STREQ(Qel_FormatForOutput("\x01x\x01"
                                   "a\xff"),
               "\\x01x\\x01\"\"a\\xff");
  // The digit 1 would be read into the escape in the same way.
  EXPECT_STREQ(Qel_FormatForOutput("\x7f"
                                   "1"),
               "\\x7f\"\"1");
  EXPECT_EQ(Qel_FormatForOutput(nullptr), gQel_NullString);
  EXPECT_EQ(Qel_Encode("abc", 1, 2), gQel_NullString);
}

TEST_F(Strings, TextToNumbers) {
  struct Case {
    const char *text;
    std::int32_t value;
  };
  // A prefix of 0x means hexadecimal and a leading 0 octal, so "010" is 8. Fractions are cut
  // towards zero, 0xFFFFFFFF wraps to -1 and a decimal that is too large stops at 2147483647.
  const Case longs[] = {
      {"0x1F", 31}, {"010", 8}, {"1e3", 1000}, {" 12", 12},        {"-7", -7},
      {"0", 0},     {"2.9", 2}, {"-2.9", -2},  {"0xFFFFFFFF", -1}, {"99999999999", 2147483647}};
  for (const Case &c : longs)
    EXPECT_EQ(Qel_StringToLong(c.text), c.value) << c.text;
  // Leading blanks are accepted but trailing ones are not, and "08" fails because 8 is no octal
  // digit.
  for (const char *bad : {"12 ", "", "08", "abc", "0x", "1 2"})
    EXPECT_EQ(errorOf([bad] { Qel_StringToLong(bad); }),
              std::string("Attempt to convert invalid text \"") + bad + "\" to a long")
        << bad;
  EXPECT_EQ(errorOf([] { Qel_StringToLong(nullptr); }), "Attempt to convert invalid text \"\" to a long");
  // The text has 61 characters, but the message quotes only the first 40.
  std::string longText(60, '9');
  longText += "x";
  EXPECT_EQ(errorOf([&] { Qel_StringToLong(longText.c_str()); }),
            "Attempt to convert invalid text \"" + longText.substr(0, 40) + "\" to a long");

  EXPECT_EQ(Qel_StringToDouble("2.5"), 2.5);
  EXPECT_EQ(Qel_StringToDouble(" -1e-3"), -1e-3);
  // Hexadecimal text has the same 32-bit signed value here as in the conversion to long.
  EXPECT_EQ(Qel_StringToDouble("0xFFFFFFFF"), -1.0);
  EXPECT_EQ(Qel_StringToDouble("12"), 12.0);
  EXPECT_EQ(errorOf([] { Qel_StringToDouble("2.5 "); }),
            "Attempt to convert invalid text \"2.5 \" to a double");
  EXPECT_EQ(errorOf([] { Qel_StringToDouble(""); }), "Attempt to convert invalid text \"\" to a double");

  EXPECT_EQ(Qel_StringToBoolean("0"), 0);
  EXPECT_EQ(Qel_StringToBoolean("3"), 1);
  // The logical conversion asks only whether there is text, so "0" counts as true here but as
  // false in the boolean one.
  EXPECT_EQ(Qel_StringToLogical("0"), 1);
  EXPECT_EQ(Qel_StringToLogical(""), 0);
  EXPECT_EQ(Qel_StringToLogical(nullptr), 0);
}

TEST_F(Strings, ArraysAndText) {
  EXPECT_STREQ(Qel_LongArrayToString(longArray({65, 66})), "AB");
  // A zero element ends the resulting text, so the 66 after it is not seen.
  EXPECT_STREQ(Qel_LongArrayToString(longArray({65, 0, 66})), "A");
  // A negative value that fits a signed byte is accepted: -23 is the byte 0xe9.
  EXPECT_STREQ(Qel_LongArrayToString(longArray({-23})), "\xe9");
  EXPECT_EQ(errorOf([] {
              // 70000 is 0x11170, which does not fit in the two bytes a character may have.
              Qel_LongArrayToString(longArray({65, 70000}));
            }),
            "Cannot convert long 0x00011170 to a character");
  // A value above one byte is taken as a lead byte and a second byte. For 0x141 the lead would be
  // 0x01, which is not valid.
  EXPECT_EQ(errorOf([] { Qel_LongArrayToString(longArray({0x141})); }),
            "Illegal lead byte (0x01) when converting long array to string");
  cQelArray *shorts = Qel_Array(kQelTypeShort, 2);
  shorts->getShort(0) = 'h';
  shorts->getShort(1) = 0x241;
  EXPECT_EQ(errorOf([&] { Qel_ShortArrayToString(shorts); }),
            "Illegal lead byte (0x02) when converting short array to string");
  // The same array converts once the bad element is replaced.
  shorts->getShort(1) = 'i';
  EXPECT_STREQ(Qel_ShortArrayToString(shorts), "hi");
  EXPECT_EQ(Qel_CharArrayToString(nullptr), gQel_NullString);

  cQelArray *chars = Qel_StringToCharArray("ab\xe9");
  ASSERT_NE(chars, nullptr);
  // mNext[0] holds the number of elements, which leaves out the NUL.
  EXPECT_EQ(chars->mNext[0], 3);
  EXPECT_STREQ(Qel_CharArrayToString(chars), "ab\xe9");
  cQelArray *codes = Qel_StringToLongArray("a\xe9");
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->mNext[0], 2);
  // Characters come back unsigned, so 0xe9 is 233 although -23 would convert to the same byte.
  EXPECT_EQ(codes->getLong(1), 0xe9);
  // Empty and NIL texts give no array at all, not one of length zero.
  EXPECT_EQ(Qel_StringToShortArray(""), nullptr);
  EXPECT_EQ(Qel_StringToCharArray(nullptr), nullptr);
}

TEST_F(Strings, ValuesToText) {
  EXPECT_EQ(Qel_AnyToString(Any(), 1), gQel_NullString);
  EXPECT_STREQ(Qel_AnyToString(Any(-42), 1), "-42");
  EXPECT_STREQ(Qel_AnyToString(Any(static_cast<short>(7)), 1), "7");
  // A char value is written as its number, not as the letter.
  EXPECT_STREQ(Qel_AnyToString(Any('A'), 1), "65");
  EXPECT_STREQ(Qel_AnyToString(Any(0.1), 1), "0.1");
  // Large doubles switch to an exponent here, unlike the shortest text, which writes out all the
  // digits.
  EXPECT_STREQ(Qel_AnyToString(Any(1e20), 1), "1e+20");
  EXPECT_STREQ(Qel_AnyToString(Any(2.5f), 1), "2.5");
  char *s = Qel_CopyString("text");
  // A string value is handed back as the same pointer, without a copy.
  EXPECT_EQ(Qel_AnyToString(Any(s), 1), s);
  EXPECT_EQ(Qel_AnyToString(Any(kQelTypeString, 0), 1), gQel_NullString);
  // An array of longs is read as character codes, 72 and 105 being "H" and "i".
  EXPECT_STREQ(Qel_AnyToString(Any(kQelLongArray1, longArray({72, 105})), 1), "Hi");
  EXPECT_STREQ(Qel_LongToString(-5), "-5");
  // Six significant digits are kept, so the last three digits of the value are rounded away.
  EXPECT_STREQ(Qel_DoubleToString(123456789.0), "1.23457e+08");
  EXPECT_EQ(Qel_PointerToString(nullptr), gQel_NullString);
  EXPECT_STREQ(Qel_PointerToString(reinterpret_cast<void *>(0x1234)), "0x1234");
}

// Enumerators by name, or the number when the value has none.
TEST_F(Strings, EnumeratorsToText) {
  std::int16_t id = Qel_SymAllocateEnumID();
  cQelEnumSym *colour = Qel_NewEnumSym("cTestColour", static_cast<std::uint16_t>(id));
  cQelEnumeratorSym *red = Qel_NewEnumeratorSym("Red", 3);
  // The enumerator and its type are linked both ways by hand, and the type is entered in the table
  // under its number so that the id can be resolved.
  red->ensym_owner = colour;
  colour->esym_values = red;
  gQel_ObjectSymbols[id] = colour;
  ASSERT_TRUE(Qel_IsEnumType(id));
  EXPECT_STREQ(Qel_AnyToString(Any(id, 3), 1), "Red");
  EXPECT_STREQ(Qel_EnumToString(3, id), "Red");
  EXPECT_STREQ(Qel_AnyToString(Any(id, 7), 1), "7");
  // Clears the table entry so that later tests do not find this type.
  gQel_ObjectSymbols[id] = nullptr;
}

// Shift-JIS text: 0x82 0xA0 is one double-byte character.
TEST_F(Strings, DoubleByteText) {
  gQel_KanjiMode = 1;
  // The literal is split because the "a" would otherwise be read as one more digit of the escape
  // \xa0.
  const char *text = "\x82\xa0"
                     "a\x82\xa2";
  EXPECT_EQ(Qel_StringLength(text), 3);
  // Two characters take three bytes, two for the first and one for the "a".
  EXPECT_EQ(Qel_CharsToBytes(text, 2), 3);
  // The two bytes are joined with the lead byte on top: 0x82 and 0xa0 make 0x82a0.
  EXPECT_EQ(Qel_AddStringOffset(text, 0), 0x82a0);
  EXPECT_EQ(Qel_AddStringOffset(text, 1), 'a');
  EXPECT_STREQ(Qel_StringExt(text, 1, 2), "a\x82\xa2");
  // Search results count characters, so the last one is at 2 although it starts at byte 3.
  EXPECT_EQ(Qel_StringLoc(text, "\x82\xa2", 0, 0), 2);
  EXPECT_EQ(Qel_StringFind(text, "\x82\xa2"), 2);
  EXPECT_EQ(Qel_StringLocRight(text, "a", 0), 1);
  // Only the single-byte letter changes; the bytes of the double-byte characters stay as they are.
  EXPECT_STREQ(Qel_ToUpper(text), "\x82\xa0"
                                  "A\x82\xa2");
  EXPECT_STREQ(Qel_RepeatChar(static_cast<std::int16_t>(0x82a0), 2), "\x82\xa0\x82\xa0");
  EXPECT_STREQ(Qel_C2S(static_cast<std::int16_t>(0x82a0)), "\x82\xa0");
  cQelArray *codes = Qel_StringToShortArray(text);
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->mNext[0], 3);
  // 0x82a0 is above 32767 and is negative as a short, so the cast is needed for the comparison.
  EXPECT_EQ(static_cast<std::uint16_t>(codes->getShort(0)), 0x82a0);
  EXPECT_STREQ(Qel_ShortArrayToString(codes), text);
  // Widths count characters.
  EXPECT_STREQ(Qel_PrettyPrint("\x82\xa0\x82\xa0\x82\xa0", 2, -1, "*", 0, 0, " "),
               "\x82\xa0\x82\xa0\n\x82\xa0\n");
  // The blank at the break is dropped here as well, although the characters around it take two
  // bytes each.
  EXPECT_STREQ(Qel_PrettyPrint("\x82\xa0 \x82\xa0", 2, -1, "*", 0, 0, " "), "\x82\xa0\n\x82\xa0\n");
  // A lead byte at the very end: tolerated, or an error when not allowed.
  EXPECT_EQ(Qel_StringLength("a\x82"), 2);
  // The same text that counted as two characters above now raises an error.
  gQel_ShortStringsOK = 0;
  EXPECT_EQ(errorOf([] { Qel_StringLength("a\x82"); }),
            "String ends in the middle of a multi-byte character");
}

} // namespace
