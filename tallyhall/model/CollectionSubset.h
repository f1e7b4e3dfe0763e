// The subset in effect in a collection window: the match alternatives of
// its conditions and whether a record passes them. A subset reads as an OR
// of groups of AND-ed conditions; a condition whose number or date cannot
// be read rejects the record, never the whole evaluation.
#ifndef TALLYHALL_COLLECTIONSUBSET_H
#define TALLYHALL_COLLECTIONSUBSET_H

#include <cstdint>
#include <string>
#include <vector>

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

// The number in a record's value: the whole text when it reads as a number,
// else its digits and the character at its last "." in their order, with a
// minus sign just before the first digit. False when nothing is taken.
bool Tally_ReadNumber(const char *value, double *number);

#endif
