// The subset in effect in a collection window: the match alternatives of
// its conditions and whether a record passes them. A subset reads as an OR
// of groups of AND-ed conditions; a condition whose number or date cannot
// be read rejects the record, never the whole evaluation.
#ifndef TALLYHALL_COLLECTIONSUBSET_H
#define TALLYHALL_COLLECTIONSUBSET_H

#include <cstdint>
#include <string>
#include <vector>

#include "model/TextPattern.h"

class cQelArray;
class CollectionSubsetData;

// The alternatives of one match string: its pieces at "|" for 'E' and 'N',
// else the string and its "ae" ligature variants (at most four).
std::vector<std::string> Tally_MatchAlternatives(const char *match, char relation);

// Fills myTmpMatchStrings of every condition (array of CollectionSubsetData).
void Tally_PrepareSubset(cQelArray *conditions);

// Whether the record passes the conditions; fields are the collection's
// field definitions (for "Any field"). The core's 7-bit comparison mode is
// expected to be on.
bool Tally_RecordPassesSubset(cQelArray *conditions, cQelArray *record, cQelArray *fields,
                              std::int32_t nFields);

// The subset in effect made ready for one pass over the records, while
// the core's 7-bit comparison mode is on: the fields each condition reads
// and, for each alternative, the text bytes each of its bytes matches as
// the core's ignore-case substring search would match them. A record's
// text values are cleaned into one buffer and scanned once per
// alternative, so a pass takes no collected memory. Gives what
// Tally_RecordPassesSubset gives.
class SubsetEvaluator {
public:
  SubsetEvaluator(cQelArray *conditions, cQelArray *fields, std::int32_t nFields);
  bool passes(cQelArray *record);

private:
  struct Alternatives {
    std::vector<std::string> exact;  // 'E' and 'N'
    std::vector<TextPattern> raw;    // image values, taken as they are
    std::vector<TextPattern> folded; // text values, whose accents are folded
  };
  struct Searched {
    std::int32_t at;
    bool text;
  };
  struct Condition {
    bool and_ = true;
    char relation = 0;
    bool anyField = false;
    std::int32_t at = -1;
    std::int32_t type = 0;
    Alternatives alternatives;
    bool matchIsNumber = false;
    double matchNumber = 0;
    std::int32_t matchDate = 0, yearEnd = 0;
  };

  bool conditionPasses(const Condition &c, cQelArray *record);
  const char *valueOf(cQelArray *record, std::int32_t at, bool text);
  bool found(const Alternatives &a, char relation, const char *value, bool text) const;

  std::vector<Condition> conditions_;
  std::vector<Searched> searched_;
  std::string clean_;
};

// The number in a record's value: the whole text when it reads as a number,
// else its digits and the character at its last "." in their order, with a
// minus sign just before the first digit. False when nothing is taken.
bool Tally_ReadNumber(const char *value, double *number);

#endif
