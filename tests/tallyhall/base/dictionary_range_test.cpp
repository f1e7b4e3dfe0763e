// The range over a dictionary: every entry once, in name order, for a null
// or empty dictionary none; walks nest, and one left early leaves the
// dictionary's own iterator alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DictionaryRange.h"

namespace {

cQelDictionary *dictionaryOf(const std::vector<const char *> &names) {
  cQelDictionary *d = Qel_Dictionary(1);
  for (const char *name : names)
    d->insert(name, Any(1));
  return d;
}

TEST(DictionaryRange, NamesComeOnceInOrderAndNoneWithoutEntries) {
  EXPECT_TRUE(Tally_DictionaryNames(nullptr).empty());
  EXPECT_TRUE(Tally_DictionaryNames(dictionaryOf({})).empty());
  EXPECT_EQ(Tally_DictionaryNames(dictionaryOf({"pear", "Apple", "fig", "apple"})),
            (std::vector<std::string>{"Apple", "apple", "fig", "pear"}));
  cQelDictionary *emptied = dictionaryOf({"x"});
  emptied->remove("x");
  EXPECT_TRUE(Tally_DictionaryNames(emptied).empty());
}

TEST(DictionaryRange, WalksNestAndOneLeftEarlyLeavesNothingBehind) {
  cQelDictionary *d = dictionaryOf({"a", "b", "c"});
  std::vector<std::string> pairs;
  for (cQelDictionaryElement *outer : Tally_Entries(d))
    for (cQelDictionaryElement *inner : Tally_Entries(d))
      pairs.push_back(std::string(outer->name()) + inner->name());
  EXPECT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs.front(), "aa");
  EXPECT_EQ(pairs.back(), "cc");
  for (cQelDictionaryElement *e : Tally_Entries(d))
    if (std::string(e->name()) == "a")
      break;
  EXPECT_EQ(d->d_iterator, nullptr);
}

} // namespace
