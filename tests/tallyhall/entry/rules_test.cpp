// The data-entry window's rules without a window: IDs as whole numbers,
// the next ID to assign and its limit, the long-text height, the labels
// of half-row fields and the records kept by a delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tallyhall.h"
#include "entry/DataEntryRules.h"

namespace {

namespace er = entryrules;

// The answer is one more than the largest ID, so 3, blank and 7 give 8. A blank among numbers is
// passed over, but a list of blanks alone gives -1, while an empty list starts at 1. A single ID
// that is negative or no whole number makes the answer -1.
TEST(EntryRules, NextIDAfterTheRecordsIDs) {
  struct Case {
    std::vector<std::string> ids;
    std::int32_t next;
    bool overflow;
  } cases[] = {
      {{}, 1, false},
      {{"3", "", "7"}, 8, false},
      {{" 12\t", "4"}, 13, false},
      {{"3", "A12", "7"}, -1, false},
      {{"3", "-4"}, -1, false},
      {{"", " "}, -1, false},
      // "17A" is no number, though it starts with digits.
      {{"17A"}, -1, false},
      // Larger than a 32-bit number: no next ID rather than a wrapped one.
      {{"99999999999"}, -1, false},
      {{"5", "2147483647"}, -1, true},
      {{"2147483646"}, 2147483647, false},
  };
  // Both members are compared because -1 alone does not tell the reason: overflow is set when the
  // largest ID is 2147483647, but not for 99999999999, which never was a 32-bit ID.
  for (const Case &c : cases) {
    er::NextID next = er::nextID(c.ids);
    std::string shown;
    for (const std::string &id : c.ids)
      shown += "[" + id + "]";
    EXPECT_EQ(next.value, c.next) << shown;
    EXPECT_EQ(next.overflow, c.overflow) << shown;
  }
}

// Moves the next ID on from one stored ID, without the full list. A stored 9 turns 6 into 10, and
// a stored 3 leaves 6 alone. Once the value is -1 it stays so, even after a numeric ID.
TEST(EntryRules, NextIDAfterAStoredRecord) {
  EXPECT_EQ(er::nextIDAfter(6, "9").value, 10);
  EXPECT_EQ(er::nextIDAfter(6, "3").value, 6);
  EXPECT_EQ(er::nextIDAfter(6, "").value, 6);
  EXPECT_EQ(er::nextIDAfter(6, "A1").value, -1);
  EXPECT_EQ(er::nextIDAfter(-1, "9").value, -1);
  er::NextID top = er::nextIDAfter(6, "2147483647");
  EXPECT_EQ(top.value, -1);
  EXPECT_TRUE(top.overflow);
}

// The whole text must be the number. A negative one parses here, though nextID refuses it.
TEST(EntryRules, IDsAreWholeNumbers) {
  EXPECT_EQ(er::parseID("17"), 17);
  EXPECT_EQ(er::parseID("-4"), -4);
  for (const char *bad : {"", "17A", "A17", "1 7", "-", "4294967296", "1.5"})
    EXPECT_FALSE(er::parseID(bad)) << bad;
}

// The height is a fixed part plus a part for each five lines: "10" gives 1.4 + 2 * 5.54 = 12.48.
// The texts "1", "21", "x" and the empty one count as five lines.
TEST(EntryRules, LongTextHeightFromThePreference) {
  EXPECT_DOUBLE_EQ(er::longTextHeight(false, ""), 1.4 + 5.54);
  for (const char *fiveLines : {"1", "21", "x", ""})
    EXPECT_DOUBLE_EQ(er::longTextHeight(false, fiveLines), 1.4 + 5.54) << fiveLines;
  EXPECT_DOUBLE_EQ(er::longTextHeight(false, "10"), 1.4 + 2 * 5.54);
  EXPECT_DOUBLE_EQ(er::longTextHeight(true, "2"), 1.56 + 5.74 * 2 / 5);
}

TEST(EntryRules, HalfRowLabels) {
  struct Case {
    const char *name;
    std::int32_t type, units, currency;
    const char *label;
  } cases[] = {
      {"Height (mm)", kCollectionEntryTypeDimension, kCollectionUnitsInches, 0, "Height (mm)"},
      {"(in) Height", kCollectionEntryTypeDimension, kCollectionUnitsCentimeters, 0, "(in) Height (cm.)"},
      {"Width", kCollectionEntryTypeDimension, kCollectionUnitsInches, 0, "Width (in.)"},
      {"Width", kCollectionEntryTypeDimension, kCollectionUnitsUnknown, 0, "Width"},
      {"Price", kCollectionEntryTypeCurrency, 0, kCollectionCurrencyDollars, "Price ($)"},
      {"Price", kCollectionEntryTypeCurrency, 0, kCollectionCurrencyEuros, "Price (\x80)"},
      {"Price", kCollectionEntryTypeCurrency, 0, kCollectionCurrencyPounds, "Price (\xA3)"},
      {"Year", kCollectionEntryTypeNumber, kCollectionUnitsInches, kCollectionCurrencyDollars, "Year"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(er::halfRowLabel(c.name, c.type, c.units, c.currency), c.label) << c.name;
}

// The first argument is the number of records, and positions count from 0.
TEST(EntryRules, DeleteKeepsTheOthersInOrder) {
  EXPECT_EQ(er::keptAfterDelete(6, {1, 4}), (std::vector<std::int32_t>{0, 2, 3, 5}));
  EXPECT_EQ(er::keptAfterDelete(3, {0, 1, 2}), std::vector<std::int32_t>{});
  EXPECT_EQ(er::keptAfterDelete(3, {}), (std::vector<std::int32_t>{0, 1, 2}));
}

} // namespace
