// Sort keys of records and the normalisers of field text: the bytes of the
// keys, the order of numbers and identifiers of any size and sign, stable
// sorting of displayed rows, the clean-up of codes and links, the 7-bit
// folding and the lenient number and date readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drovan/arrays.h"
#include "tallyhall/tally_hooks.h"
#include "textlib.h"

namespace {

using Component = std::string(const char *, std::int32_t, bool, bool);
using CleanUp = char *(const char *, std::int32_t, std::int32_t);
using Convert = char *(const char *);
using ParseNumber = Any(const char *);
using ParseDate = std::int32_t(const char *);
using SortRows = void(cQelArray *, bool);

// eCollectionEntryType
constexpr std::int32_t kShortText = 1, kCurrency = 3, kNumber = 5, kDate = 6;

// Tests call the library's functions through pointers looked up by name, or run statements of the
// language and check what these print. Where both ways meet, the language builds objects in
// globals, C++ works on the same objects, and a further language run reads the result back. The
// key tests fix the bytes of single values first; the record and sorting tests then rely on those
// bytes.
class TextSortKeys : public testing::Test {
protected:
  // Runs once before the first test of the suite, so each test can count on the pointers being
  // set. The library must be loaded before the lookups. A mangled name of a plain function holds
  // its parameter types but not its return type, so a wrong return type in one of the aliases
  // above would still be found by name and then called wrongly.
  static void SetUpTestSuite() {
    Tally_LoadForTests();
    // The B5cxx11 part is the ABI tag libstdc++ gives a function that returns its newer
    // std::string, so this name holds only for a library built with that ABI.
    component_ = Tally_Function<Component>("_Z23CollectionSortComponentB5cxx11PKcibb");
    cleanUp_ = Tally_Function<CleanUp>("_Z13cleanUpStringPKcii");
    sevenBit_ = Tally_Function<Convert>("_Z18ConvertTo7BitAsciiPKc");
    parseNumber_ = Tally_Function<ParseNumber>("_Z11parseNumberPKc");
    parseDate_ = Tally_Function<ParseDate>("_Z9parseDatePKc");
    sortRows_ = Tally_Function<SortRows>("_Z18SortCollectionRowsP9cQelArrayb");
  }
  // Returns what the statements print, so a set-up that prints nothing is checked against an empty
  // string.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }
  static std::string key(const char *value, std::int32_t type, bool id, bool ascending) {
    return component_(value, type, id, ascending);
  }
  // Unsigned byte order, as the list sorts keys.
  static bool before(const std::string &a, const std::string &b) {
    // Plain char is signed on some platforms, where bytes from 0x80 up would come before the ASCII
    // ones. Descending text keys consist largely of such bytes, so the cast decides the result.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }

  static inline Component *component_;
  static inline CleanUp *cleanUp_;
  static inline Convert *sevenBit_;
  static inline ParseNumber *parseNumber_;
  static inline ParseDate *parseDate_;
  static inline SortRows *sortRows_;
};

// A number fills seven digits, a point and two decimals; descending, each digit d becomes 9 - d,
// so 0000012.00 turns into 9999987.99. A larger number starts with ':', the byte after '9', then
// the count of digits in its length, the length and the number: 12345678.25 has 8 digits, giving
// ":1" "8" "12345678.25", and 16 digits give ":2" "16". Text without a number keys as zero.
TEST_F(TextSortKeys, ComponentBytesOfOrdinaryValues) {
  struct Row {
    const char *value;
    // The type picks the form of the key. With id set, the leading digits lose their zeros and are
    // set right in seven places, and the remaining text follows: "0042b" gives five blanks, 42 and
    // b. A value that starts with no digit counts as number 0 followed by its whole text, as "A12"
    // shows.
    std::int32_t type;
    bool id, ascending;
    // In descending text each byte c becomes 256 - c and 0xFF closes the component: 'A' (0x41)
    // gives 0xBF and 'B' (0x42) gives 0xBE. The closing byte puts a text after the longer ones it
    // begins, the reverse of ascending order. The two rounding rows follow from doubles: 2.675 is
    // stored slightly below its decimal value and gives .67, and near 1.2e15 neighbouring doubles
    // lie 0.25 apart, so .78 becomes .75.
    std::string bytes;
  } rows[] = {
      {"12", kNumber, false, true, "0000012.00"},
      {"n/a", kNumber, false, true, "0000000.00"},
      {"n/a", kNumber, false, false, "9999999.99"},
      {"12", kNumber, false, false, "9999987.99"},
      {"$1,234.50", kCurrency, false, true, "0001234.50"},
      // Plain decimals are formed from their digits; beyond two decimals or
      // fifteen digits the double's own rounding holds.
      {" 0.5\t", kNumber, false, true, "0000000.50"},
      {"012.3", kNumber, false, true, "0000012.30"},
      {"1234567.5", kNumber, false, false, "8765432.49"},
      {"12345678.25", kNumber, false, true, ":1812345678.25"},
      {"2.675", kNumber, false, true, "0000002.67"},
      {"1234567890123456.78", kNumber, false, true, ":2161234567890123456.75"},
      {"25 Dec 1999", kDate, false, true, "19991225"},
      {"25 Dec 1999", kDate, false, false, "80008774"},
      {"7", kNumber, true, true, "      7"},
      {"0042b", kNumber, true, true, "     42b"},
      {"", kNumber, true, true, "      0"},
      {"000", kNumber, true, true, "      0"},
      {"A12", kNumber, true, true, "      0A12"},
      {"7", kNumber, true, false, "9999992"},
      {"7b", kNumber, true, false, std::string("9999992") + "\x9e\xff"},
      {"Caf\xe9  au-lait!", kShortText, false, true, "CAFE AU-LAIT"},
      {"ab", kShortText, false, false, "\xbf\xbe\xff"},
      {"~See~ %W%x;the site%%", kShortText, false, true, "SEE THE SITE"},
  };
  for (const Row &r : rows)
    EXPECT_EQ(key(r.value, r.type, r.id, r.ascending), r.bytes) << r.value;
}

// Numbers of any size and sign, and identifiers of any length, sort in
// their order: each row's first value comes first.
TEST_F(TextSortKeys, OrderOfNumbersAndIdentifiersOfAnySize) {
  struct Row {
    // The pairs sit where the form of a key changes: 9999999.99 is the last plain number and
    // 10000000 the first with a length in front, and 12345678 against 123456789 is settled by the
    // length before a digit is compared. The 25-digit identifier fits no 64-bit integer, so its
    // order has to come from its digits.
    const char *first, *second;
    bool id, ascending;
  } rows[] = {
      {"-5", "-3", false, true},
      {"-3", "0", false, true},
      {"-0.5", "0", false, true},
      {"9", "12345678", false, true},
      {"9999999.99", "10000000", false, true},
      {"12345678", "123456789", false, true},
      {"-123456789", "-12345678", false, true},
      {"-12345678", "-5", false, true},
      {"-1e200", "1e200", false, true},
      {"-3", "-5", false, false},
      {"0", "-3", false, false},
      {"12345678", "9", false, false},
      {"123456789", "12345678", false, false},
      {"9", "-12345678", false, false},
      {"-12345678", "-123456789", false, false},
      {"9", "12345678", true, true},
      {"9999999", "10000000", true, true},
      {"12345678", "123456789", true, true},
      {"123456789", "1234567890123456789012345", true, true},
      {"7", "7b", true, true},
      {"12345678", "9", true, false},
      {"1234567890123456789012345", "123456789", true, false},
      {"10000000", "9999999", true, false},
  };
  for (const Row &r : rows) {
    // Both keys use the same direction and kind, since keys of different directions have no common
    // order.
    std::string a = key(r.first, kNumber, r.id, r.ascending), b = key(r.second, kNumber, r.id, r.ascending);
    // The comparison is strict, so two values that wrongly share one key fail as well.
    EXPECT_TRUE(before(a, b)) << r.first << " / " << r.second << (r.ascending ? " ascending" : " descending")
                              << (r.id ? " (identifier)" : "");
  }
}

// The three keys are made in a fixed order: gSKNone must come before setSortKey, while the
// collection has no sort order and the given "00007" is the key. Then the same order is passed as
// an argument and later set on the collection, and both must give the same bytes.
TEST_F(TextSortKeys, RecordKeysFromTheCollectionsSortOrder) {
  ASSERT_EQ(
      run("VornCollection gSK = new VornCollection();\n"
          "gSK.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
          "FALSE));\n"
          "gSK.addField(new VornCollectionEntry(\"Price\", kCollectionEntryTypeNumber, 1, 2, 2, 8, FALSE));\n"
          "gSK.addField(new VornCollectionEntry(\"Name\", kCollectionEntryTypeShortText, 2, 3, 3, 8, "
          "FALSE));\n"
          "string[*] gSKRec = new string[3]; gSKRec[0] = \"1\"; gSKRec[1] = \"12\"; gSKRec[2] = \"ab\";\n"
          "any gSKNone = GenerateCollectionSortKey(gSK, gSKRec, \"00007\");\n"
          "CollectionSortKey[*] gSKKeys = new CollectionSortKey[2];\n"
          "gSKKeys[0] = new CollectionSortKey(); gSKKeys[0].myFieldEditIndex = 1; "
          "gSKKeys[0].myAscending = TRUE;\n"
          "gSKKeys[1] = new CollectionSortKey(); gSKKeys[1].myFieldEditIndex = 2; "
          "gSKKeys[1].myAscending = FALSE;\n"
          "any gSKPrivate = GenerateCollectionSortKey(gSK, gSKRec, \"00007\", gSKKeys);\n"
          "gSK.setSortKey(gSKKeys);\n"
          "any gSKOwn = GenerateCollectionSortKey(gSK, gSKRec, \"00007\");\n"),
      "");
  EXPECT_STREQ(Tally_GlobalAny("gSKNone").getString(), "00007");
  // Edit index 1 picks "12", ascending, and index 2 picks "ab", descending. The byte 0x01 between
  // them is lower than the digits and letters of a component, so a text that ends there sorts
  // before a longer one that continues it.
  const std::string expected = std::string("0000012.00") + "\x01" + "\xbf\xbe\xff";
  EXPECT_EQ(Tally_GlobalAny("gSKPrivate").getString(), expected);
  EXPECT_EQ(Tally_GlobalAny("gSKOwn").getString(), expected);
}

// A record's key holds the text components CollectionSortComponent gives
// for the same values, ascending and descending: folded, cut at 510 bytes,
// links resolved.
TEST_F(TextSortKeys, RecordKeysHoldTheComponentsOfTheirTexts) {
  ASSERT_EQ(
      run("VornCollection gSKT = new VornCollection();\n"
          "gSKT.addField(new VornCollectionEntry(\"ID\", kCollectionEntryTypePhraseText, 0, 1, 1, 8, "
          "FALSE));\n"
          "gSKT.addField(new VornCollectionEntry(\"A\", kCollectionEntryTypeShortText, 1, 2, 2, 8, FALSE));\n"
          "gSKT.addField(new VornCollectionEntry(\"B\", kCollectionEntryTypeShortText, 2, 3, 3, 8, FALSE));\n"
          "CollectionSortKey[*] gSKTKeys = new CollectionSortKey[2];\n"
          "gSKTKeys[0] = new CollectionSortKey(); gSKTKeys[0].myFieldEditIndex = 1; "
          "gSKTKeys[0].myAscending = TRUE;\n"
          "gSKTKeys[1] = new CollectionSortKey(); gSKTKeys[1].myFieldEditIndex = 2; "
          "gSKTKeys[1].myAscending = FALSE;\n"
          "gSKT.setSortKey(gSKTKeys); string[*] gSKTRec = new string[3];\n"),
      "");
  using Generate = char *(void *, cQelArray *, const char *, cQelArray *);
  // The direct call lets values reach the record without being escaped as literals of the
  // language. S2_ at the end of the name repeats the cQelArray pointer type, which is why the
  // alias has that type twice.
  auto *generate =
      Tally_Function<Generate>("_Z25GenerateCollectionSortKeyP14VornCollectionP9cQelArrayPKcS2_");
  void *collection = Tally_GlobalAny("gSKT").payloadPointer();
  auto *record = static_cast<cQelArray *>(Tally_GlobalAny("gSKTRec").payloadPointer());
  // The last two values cross the cut at 510 bytes: the first of them is 601 bytes long and is cut
  // within its second word, and 509 letters plus two accented ones make 511, so the cut falls
  // between the accented pair.
  const std::string values[] = {"",
                                "Isle of Man",
                                "  Caf\xe9, au-lait!! \x9c \xd7 ",
                                "\xe0\xff\x8a-x",
                                "~See~ %W%x;the site%% now",
                                std::string(300, 'q') + " " + std::string(300, 'r'),
                                std::string(509, 'a') + "\xe9\xe9"};
  for (const std::string &v : values) {
    // Fields 1 and 2 get the same text, so one key shows its ascending and its descending
    // component side by side.
    record->set(v.c_str(), 1);
    record->set(v.c_str(), 2);
    const std::string expected =
        key(v.c_str(), kShortText, false, true) + "\x01" + key(v.c_str(), kShortText, false, false);
    // With a plain truth check a failure prints the first 40 bytes of the value instead of two
    // keys of up to a thousand bytes.
    EXPECT_TRUE(generate(collection, record, "", nullptr) == expected) << v.substr(0, 40);
  }
}

// Equal keys keep the records' order, so that sorting twice gives the same
// list; without a sort order the records' order holds for any count.
TEST_F(TextSortKeys, RowsSortStablyForAnyNumberOfRecords) {
  // Record i goes to place 4 - i, so the array starts in the reverse of the records' order.
  // Records 1 and 3 have key A and 0, 2 and 4 have key B, hence 13024. A sort that only kept the
  // array's order for ties would give 31420.
  ASSERT_EQ(run("CollectionSortStruct[*] gSKTies = new CollectionSortStruct[5]; long i;\n"
                "string[*] k = new string[5]; k[0] = \"B\"; k[1] = \"A\"; k[2] = \"B\"; k[3] = \"A\"; k[4] = "
                "\"B\";\n"
                "for (i = 0; i < 5; i++) { gSKTies[4 - i] = new CollectionSortStruct();\n"
                "  gSKTies[4 - i].myOrigDataRow = i; gSKTies[4 - i].mySortKey = k[i]; }\n"
                "long gSKCount = 100001;\n"
                "CollectionSortStruct[*] gSKMany = new CollectionSortStruct[gSKCount];\n"
                "for (i = 0; i < gSKCount; i++) { gSKMany[i] = new CollectionSortStruct();\n"
                "  gSKMany[i].myOrigDataRow = gSKCount - 1 - i;\n"
                "  gSKMany[i].mySortKey = sprintf(\"%05d\", gSKCount - 1 - i); }\n"),
            "");
  auto *ties = static_cast<cQelArray *>(Tally_GlobalAny("gSKTies").payloadPointer());
  // The second pass starts from the sorted array and must leave it as it is.
  for (int pass = 0; pass < 2; ++pass) {
    sortRows_(ties, true);
    EXPECT_EQ(run("long j; for (j = 0; j < 5; j++) 0 <: gSKTies[j].myOrigDataRow; 0 <: \"\\n\";"), "13024\n");
  }
  auto *many = static_cast<cQelArray *>(Tally_GlobalAny("gSKMany").payloadPointer());
  // With false the keys must not count. They would show: record 100000 has the six-digit key
  // "100000", which as text falls between "10000" and "10001", while the records' order puts it
  // last.
  sortRows_(many, false);
  // Prints the first place that holds the wrong record, or -1 when there is none.
  EXPECT_EQ(
      run("long j, bad = -1; for (j = 0; j < gSKCount; j++) if (gSKMany[j].myOrigDataRow != j && bad < 0) "
          "bad = j; 0 <: bad <: \"\\n\";"),
      "-1\n");
}

// Keys compare as unsigned bytes over their whole length, also past the
// first bytes the sort holds beside each row: a key that is the beginning
// of another comes first, ties keep the records' order.
TEST_F(TextSortKeys, RowsSortByWholeKeysAsBytes) {
  const std::string head = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 bytes
  // In order these are the empty key (3), the 31-byte beginning (5), the bare head twice (1, 7),
  // head and A twice (2, 4), head and B (0), and head and 0xF0 (6). The last one comes at the end
  // only if bytes compare as unsigned.
  const std::string keys[] = {head + "B",         head,          head + "A", "", head + "A",
                              head.substr(0, 31), head + "\xF0", head};
  std::string text = "CollectionSortStruct[*] gSKLong = new CollectionSortStruct[8];\n";
  for (int i = 0; i < 8; ++i)
    text += "gSKLong[" + std::to_string(i) + "] = new CollectionSortStruct(); gSKLong[" + std::to_string(i) +
            "].myOrigDataRow = " + std::to_string(i) + "; gSKLong[" + std::to_string(i) + "].mySortKey = \"" +
            keys[i] + "\";\n";
  ASSERT_EQ(run(text), "");
  sortRows_(static_cast<cQelArray *>(Tally_GlobalAny("gSKLong").payloadPointer()), true);
  EXPECT_EQ(run("long j; for (j = 0; j < 8; j++) 0 <: gSKLong[j].myOrigDataRow <: \" \";"),
            "3 5 1 7 2 4 0 6 ");
}

// Keys that share their first 32, 64 or 96 bytes with many others, of
// every length round those bounds, with duplicates: the sort reads each
// further 32 bytes only for the rows still tied, and must give the byte
// order of the whole keys, ties in the records' order.
TEST_F(TextSortKeys, RowsTiedOverManyHeadsSortByTheirWholeKeys) {
  // Must not be a multiple of 7: the rows are placed at (i * 7) % kRows, which reaches each place
  // exactly once only when the two have no common factor. Record 58, for instance, goes to 406 %
  // 400 = 6.
  constexpr int kRows = 400;
  std::vector<std::string> keys;
  // A fixed seed gives the same keys on every run, so a failure can be repeated.
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    // Unsigned arithmetic wraps modulo 2^32, which this generator needs. The result comes from the
    // upper 16 bits, because the low bits of such a generator repeat after few steps; it lies in 0
    // to n - 1, and n must not be zero.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < kRows; ++i) {
    const std::uint32_t bound = 32 * (1 + next(3)); // 32, 64 or 96
    std::string key(bound - 2 + next(5), 'A');      // up to two bytes past the bound
    // With this tail of up to three letters a key is bound - 2 to bound + 5 bytes long, 30 to 37
    // for a bound of 32. Three bounds, five lengths and fifteen tails allow at most 225 different
    // keys, so 400 rows are certain to hold duplicates.
    const std::uint32_t tail = next(4);
    for (std::uint32_t t = 0; t < tail; ++t)
      key += next(2) ? 'B' : 'A';
    keys.push_back(key);
  }
  std::string text =
      "CollectionSortStruct[*] gSKDeep = new CollectionSortStruct[" + std::to_string(kRows) + "];\n";
  for (int i = 0; i < kRows; ++i) {
    // In the array in an order of their own, so that the records' order
    // decides ties.
    const int at = (i * 7) % kRows;
    text += "gSKDeep[" + std::to_string(at) + "] = new CollectionSortStruct(); gSKDeep[" +
            std::to_string(at) + "].myOrigDataRow = " + std::to_string(i) + "; gSKDeep[" +
            std::to_string(at) + "].mySortKey = \"" + keys[i] + "\";\n";
  }
  ASSERT_EQ(run(text), "");
  sortRows_(static_cast<cQelArray *>(Tally_GlobalAny("gSKDeep").payloadPointer()), true);
  std::vector<int> expected(kRows);
  for (int i = 0; i < kRows; ++i)
    expected[i] = i;
  // The reference result: record numbers start in ascending order and the stable sort leaves equal
  // keys that way, which is the rule for ties that the library's sort has to meet.
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  std::string want;
  for (int i : expected)
    want += std::to_string(i) + " ";
  EXPECT_EQ(run("long j; for (j = 0; j < " + std::to_string(kRows) +
                "; j++) 0 <: gSKDeep[j].myOrigDataRow <: \" \";"),
            want);
}

// Links are resolved whatever the flags are: the text after the first semicolon stays, so
// "%r%a;b;c%%" gives "b;c", and a link without a semicolon gives all it holds. A lone percent sign
// is ordinary text.
TEST_F(TextSortKeys, CleanUpString) {
  struct Row {
    const char *text;
    // removeCodes drops doubled marks and the tildes but leaves single ones: "@@@x" keeps one @,
    // and the + in "y + z" stays. sevenBit folds accented letters, drops punctuation such as the
    // comma and trims blanks, yet leaves the byte 0x9C as it is.
    std::int32_t removeCodes, sevenBit;
    const char *expected;
  } rows[] = {
      {"See %W%page-key;the site%% now", 0, 0, "See the site now"},
      {"%R%123%%", 0, 0, "123"},
      {"100% sure", 0, 0, "100% sure"},
      {"%r%a;b;c%% and %X%k%%", 0, 0, "b;c and k"},
      {"++Bold++ and ~link~", 1, 0, "Bold and link"},
      {"@@@x|| y + z!", 1, 0, "@x y + z!"},
      {"++Bold++ and ~link~", 0, 0, "++Bold++ and ~link~"},
      {"  Caf\xe9, au-lait!! \x9c \xd7 ", 0, 1, "Cafe au-lait \x9c"},
      {"", 1, 1, ""},
  };
  for (const Row &r : rows)
    EXPECT_STREQ(cleanUp_(r.text, r.removeCodes, r.sevenBit), r.expected) << r.text;
}

TEST_F(TextSortKeys, ConvertTo7BitAscii) {
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: written in one piece, the e after \xdf would become part of the number.
  struct Row {
    // One byte may become two letters, as sharp s gives "ss", so the result can be longer than the
    // text. Signs without a letter form, such as 0xD7 and 0xA9, become a blank.
    const char *text, *expected;
  } rows[] = {
      {"Stra\xdf"
       "e \x8cuvre",
       "Strasse OEuvre"},
      {"2\xd7"
       "3",
       "2 3"},
      {"\xc6ther \xfeorn \xde\xe6 \xd0\xf0", "AEther thorn THae Dd"},
      {"\xc0\xe9\xf1\xd8\xff\x8a\x9f\xa9", "AenOySY "},
      {"plain", "plain"},
  };
  for (const Row &r : rows)
    EXPECT_STREQ(sevenBit_(r.text), r.expected) << r.text;
}

TEST_F(TextSortKeys, ParseNumber) {
  struct Row {
    const char *text;
    // Tells text without a readable number, which gives NIL, from a real zero: "abc" is nil and
    // "000" is 0. The value beside a nil is not looked at.
    bool nil;
    double value;
  } rows[] = {
      {"$1,234.50", false, 1234.5},
      {"12 x 15 cm", false, 12},
      {"US$ -7", false, -7},
      {"1.2.3", true, 0},
      {"$0.50", false, 0.5},
      {"", true, 0},
      {"abc", true, 0},
      {"000", false, 0},
      {"0 cm", false, 0},
      {" -2.5e3 ", false, -2500},
      {"12,345,678.9 kg", false, 12345678.9},
      // Plain decimals, which skip the core's scans, read as the scans read them.
      {"\t012.30", false, 12.3},
      {"089", false, 89},
      {"7", false, 7},
      {"5.", false, 5},
      {".5", false, 0.5},
  };
  for (const Row &r : rows) {
    Any v = parseNumber_(r.text);
    EXPECT_EQ(v.isNil(), r.nil) << r.text;
    if (!r.nil) {
      // Whole numbers must come back as doubles too, so callers meet a single numeric type.
      EXPECT_EQ(v.typeCode(), kQelTypeDouble) << r.text;
      EXPECT_DOUBLE_EQ(v.getAny(), r.value) << r.text;
    }
  }
  // Needs its own check because -0.0 and 0.0 compare equal, so a row of the table could not tell
  // them apart.
  EXPECT_FALSE(std::signbit(parseNumber_("-0").getAny()));
}

// Dates are yyyymmdd numbers in which an unknown month or day is 00, and 0 means no date. The
// preference decides which of two numbers is the month: 5/12/99 is 19990512 without it and
// 19991205 with it. If the number in the month's place is above 12, only the year is kept, so
// 12/25/1999 gives 19990000 under European dates. Early and late in a century stand for its years
// 25 and 75.
TEST_F(TextSortKeys, ParseDateWithAndWithoutEuropeanDates) {
  struct Row {
    const char *text;
    std::int32_t off, on;
  } rows[] = {
      {"19991225", 19991225, 19991225},
      {"19991399", 0, 0},
      {"25 Dec 1999", 19991225, 19991225},
      {"12/25/1999", 19991225, 19990000},
      {"25/12/1999", 19990000, 19991225},
      {"Dec 1999", 19991200, 19991200},
      {"1914-1918", 19140000, 19140000},
      {"late 19th century", 18750000, 18750000},
      {"early 20th c.", 19250000, 19250000},
      {"19th", 0, 0},
      {"12JAN1999", 19990112, 19990112},
      {"5/12/99", 19990512, 19991205},
      {"08/09/2001", 20010809, 20010908},
      {"010 1999", 19990800, 19990800},
      {"circa", 0, 0},
      {"", 0, 0},
  };
  // The first round deletes the preference instead of relying on its absence, so a setting left by
  // an earlier test has no effect.
  for (bool european : {false, true}) {
    run(european ? "cSetPref(\"ZOLM_EUROPEAN_DATES\", TRUE);" : "cDeletePref(\"ZOLM_EUROPEAN_DATES\");");
    for (const Row &r : rows)
      EXPECT_EQ(parseDate_(r.text), european ? r.on : r.off) << r.text << (european ? " (European)" : "");
  }
  // The preference outlives the test, so it is removed for the tests that follow. The loop uses
  // only EXPECT checks, which do not return early, so a wrong date cannot skip this line.
  run("cDeletePref(\"ZOLM_EUROPEAN_DATES\");");
}

TEST_F(TextSortKeys, RegisteredForTheLanguage) {
  // Calls the functions by their names in the language, which shows that they are registered and
  // that cleanUpString can be called without its last argument. 233 is the code of an accented e
  // and 101 that of a plain e.
  EXPECT_TRUE(hasValues(run, {{"cleanUpString(\"++a++ %W%k;b%%\", TRUE)", "a b"},
                              {"parseDate(\"Dec 1999\")", "19991200"},
                              {"parseNumber(\"x 3.5\")", "3.5"},
                              {"parseNumber(\"x\") == NIL", "1"},
                              {"SevenBitConvert(233)", "101"}}));
  ASSERT_EQ(run("CollectionSortDialogInfo gSortInfo = new CollectionSortDialogInfo(\"Year\", 2, 3, 4);"), "");
  // The three numbers differ, so constructor arguments stored in the wrong field would show. The
  // ascending flag is not passed and must start as TRUE.
  EXPECT_TRUE(hasValues(run, {{"gSortInfo.myName", "Year"},
                              {"gSortInfo.myEditIndex", "2"},
                              {"gSortInfo.myOrigPosition", "3"},
                              {"gSortInfo.mySortingPosition", "4"},
                              {"gSortInfo.myAscending", "TRUE"}}));
}

} // namespace
