// Relation codes, words and the text form of subset conditions.
#include "model/SubsetConditionText.h"

#include <cstring>

#include "model/VornCollection.h"

namespace {

// A code has meaning only within its row: '=' is CONTAINS for text, EQUAL TO for a number and IN
// for a date.
struct Relation {
  char code;
  const char *word;
};

// Each row in its combo's order.
const Relation kText[] = {{'=', "CONTAINS"}, {'!', "DOES NOT CONTAIN"}, {'E', "IS"},
                          {'N', "IS NOT"},   {'-', "IS EMPTY"},         {'+', "IS NOT EMPTY"}};
const Relation kAny[] = {{'=', "CONTAINS"}, {'!', "DOES NOT CONTAIN"}, {'E', "IS"}, {'N', "IS NOT"}};
const Relation kNumber[] = {
    {'<', "LESS THAN"}, {'=', "EQUAL TO"}, {'>', "MORE THAN"}, {'-', "IS EMPTY"}, {'+', "IS NOT EMPTY"}};
const Relation kDate[] = {
    {'<', "BEFORE"}, {'=', "IN"}, {'>', "AFTER"}, {'-', "IS EMPTY"}, {'+', "IS NOT EMPTY"}};

// The labels in items, split by newlines, must match relations in order and number, because a
// position in the combo is used directly as an index into relations; count bounds that index.
struct Row {
  const Relation *relations;
  std::int32_t count;
  const char *items;
};

Row rowOf(RelationRow row) {
  switch (row) {
  case RelationRow::AnyField: return {kAny, 4, "contains\ndoes not contain\nis\nis not"};
  case RelationRow::Number: return {kNumber, 5, "is less than\nequals\nis more than\nis empty\nis not empty"};
  case RelationRow::Date: return {kDate, 5, "before\nin\nafter\nis empty\nis not empty"};
  case RelationRow::Text: break;
  }
  // Text leaves the switch and ends here, as would a value outside the enumeration.
  return {kText, 6, "contains\ndoes not contain\nis\nis not\nis empty\nis not empty"};
}

} // namespace

RelationRow Tally_RelationRowOfType(std::int32_t type) {
  switch (type) {
  case kCollectionEntryTypeNumber:
  case kCollectionEntryTypeCurrency:
  case kCollectionEntryTypeDimension: return RelationRow::Number;
  case kCollectionEntryTypeDate: return RelationRow::Date;
  default: return RelationRow::Text;
  }
}

RelationRow Tally_RelationRowOf(VornCollection *mc, const std::string &fieldName) {
  if (fieldName.empty())
    return RelationRow::AnyField;
  // Without a collection, or when the name finds no field, the condition is treated as one on
  // text.
  VornCollectionEntry *f = mc ? mc->getField(kTallyVirtual, const_cast<char *>(fieldName.c_str())) : nullptr;
  return f ? Tally_RelationRowOfType(f->type(kTallyVirtual)) : RelationRow::Text;
}

const char *Tally_RelationItems(RelationRow row) { return rowOf(row).items; }

char Tally_RelationCode(RelationRow row, std::int32_t position) {
  const Row r = rowOf(row);
  // A position outside the row, such as -1, gives code 0, which no row uses.
  return position >= 0 && position < r.count ? r.relations[position].code : 0;
}

std::int32_t Tally_RelationPosition(RelationRow row, char code) {
  const Row r = rowOf(row);
  for (std::int32_t i = 0; i < r.count; ++i)
    if (r.relations[i].code == code)
      return i;
  // A code the row lacks falls to its last entry, so '<' in the text row gives 5, IS NOT EMPTY.
  // The result is therefore always a valid index, which Tally_RelationWord relies on.
  return r.count - 1;
}

const char *Tally_RelationWord(RelationRow row, char code) {
  return rowOf(row).relations[Tally_RelationPosition(row, code)].word;
}

std::string Tally_ConditionText(bool first, bool precededByAND, const std::string &fieldName,
                                const char *word, const std::string &value) {
  // The first condition has no joining word, whatever precededByAND says. A later one on Year with
  // '>' and 1990 reads: AND 'Year' MORE THAN 1990.
  std::string line = first ? "" : (precededByAND ? "AND " : "OR ");
  line += "'" + (fieldName.empty() ? std::string("Any field") : fieldName) + "' " + word + " " + value;
  return line;
}
