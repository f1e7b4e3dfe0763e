// Sorted name lists.
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/namelist.h"
#include "corelang/qelstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks from the header's first element and writes each name followed by a space, with "-" for an
// element without a name. GetNext returns the base list type, hence the cast.
std::string names(cQelNameList *header) {
  std::string out;
  for (cQelDoubleList *e = header->GetNext(); e; e = e->GetNext()) {
    char *name = static_cast<cQelNameList *>(e)->GetName();
    out += name ? name : "-";
    out += ' ';
  }
  return out;
}

TEST(NameList, InsertsInOrder) {
  struct Case {
    std::vector<const char *> insert;
    const char *expected;
  } cases[] = {
      {{"b", "a", "c", nullptr}, "- a b c "},
      {{nullptr, "b", nullptr, "a"}, "- - a b "},
      {{"beta", "Beta", "alpha", "b"}, "Beta alpha b beta "},
      {{}, ""},
  };
  // Elements without a name come first, a shorter name precedes a longer one that begins with it,
  // and capitals precede small letters, so Beta stands before alpha.
  for (const Case &c : cases) {
    cQelNameList *header = Qel_NameListHeader();
    for (const char *n : c.insert)
      header->InsertAlphabetically(Qel_NameList(n ? Qel_CopyString(n) : nullptr));
    EXPECT_EQ(names(header), c.expected);
  }
}

TEST(NameList, EqualNamesKeepTheirInsertionOrderAndFindTakesTheFirst) {
  cQelNameList *header = Qel_NameListHeader();
  cQelNameList *first = Qel_NameList(Qel_CopyString("same"));
  cQelNameList *second = Qel_NameList(Qel_CopyString("same"));
  cQelNameList *nameless = Qel_NameList(nullptr);
  header->InsertAlphabetically(Qel_NameList(Qel_CopyString("zz")));
  header->InsertAlphabetically(first);
  header->InsertAlphabetically(second);
  header->InsertAlphabetically(nameless);
  EXPECT_EQ(first->GetNext(), second);
  EXPECT_EQ(header->Find("same"), first);
  EXPECT_EQ(header->Find(second->GetName()), first); // an equal name before the very pointer
  EXPECT_EQ(header->Find(nullptr), nameless);
  EXPECT_EQ(header->Find("none"), nullptr);
  // The new name sorts before "same", yet the element was inserted behind it. Find has to reach it
  // all the same, so it cannot give up at the first greater name.
  second->SetName(Qel_CopyString("other"));
  EXPECT_STREQ(second->GetName(), "other");
  EXPECT_EQ(header->Find("other"), second);
}

TEST(NameList, OnlyTheHeaderInsertsAndFinds) {
  cQelNameList *header = Qel_NameListHeader();
  cQelNameList *element = Qel_NameList(Qel_CopyString("a"));
  header->InsertAlphabetically(element);
  // Called on an element rather than the header, both methods raise an error whose text names
  // namelist. The header in turn refuses a null element.
  cQelException *insert = Qel_Protect([&] { element->InsertAlphabetically(Qel_NameList(nullptr)); });
  ASSERT_NE(insert, nullptr);
  EXPECT_NE(std::string(insert->GetText()).find("namelist"), std::string::npos);
  cQelException *find = Qel_Protect([&] { element->Find("a"); });
  ASSERT_NE(find, nullptr);
  EXPECT_NE(std::string(find->GetText()).find("namelist"), std::string::npos);
  EXPECT_NE(Qel_Protect([&] { header->InsertAlphabetically(nullptr); }), nullptr);
}

} // namespace
