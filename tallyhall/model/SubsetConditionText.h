// The words of subset conditions: which relation set a field offers (text,
// any field, number, date), the relation code at each position of its
// combo box and the word that shows it, and the one-line text form of a
// condition that the subset dialog, its display and the manager show.
#ifndef TALLYHALL_SUBSETCONDITIONTEXT_H
#define TALLYHALL_SUBSETCONDITIONTEXT_H

#include <cstdint>
#include <string>

class VornCollection;

enum class RelationRow { Text, AnyField, Number, Date };

// The row of a field type; text for the Undefined type too, so that what a
// combo shows and what is stored come from one row.
RelationRow Tally_RelationRowOfType(std::int32_t type);
// The row of a named field: any field for the empty name, text for a name
// the collection does not hold.
RelationRow Tally_RelationRowOf(VornCollection *mc, const std::string &fieldName);
// The combo items of a row, one per line.
const char *Tally_RelationItems(RelationRow row);
// The code at a combo position, 0 when the position is outside the row.
char Tally_RelationCode(RelationRow row, std::int32_t position);
// The combo position that shows a code; a code the row lacks takes the last.
std::int32_t Tally_RelationPosition(RelationRow row, char code);
// The word of a code ("CONTAINS", "MORE THAN", ...); a code the row lacks
// reads as its last word.
const char *Tally_RelationWord(RelationRow row, char code);
// "'Year' MORE THAN 1990", later lines with "AND " or "OR " first; the value
// as stored, so a relation without a value ends in a blank.
std::string Tally_ConditionText(bool first, bool precededByAND, const std::string &fieldName,
                                const char *word, const std::string &value);

#endif
