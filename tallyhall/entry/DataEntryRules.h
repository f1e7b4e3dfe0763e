// The data-entry window's rules that need no window: reading record IDs,
// the next ID to assign, the height of a long-text editor, field labels
// with their unit or currency, and the records array after a delete.
#ifndef TALLYHALL_DATAENTRYRULES_H
#define TALLYHALL_DATAENTRYRULES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace entryrules {

// An ID as a whole number: optional sign and digits only, within 32 bits.
// "17A", "" and "99999999999" are none.
std::optional<std::int32_t> parseID(const std::string &text);

// The next ID after the records' IDs (blanks and tabs trimmed, empty ones
// skipped): the largest plus 1. None when an ID is not a whole number or
// is negative, or no ID was seen; overflow is set when the largest is the
// greatest 32-bit number.
struct NextID {
  std::int32_t value = -1;
  bool overflow = false;
};
NextID nextID(const std::vector<std::string> &ids);

// The next ID after one more record was stored with `stored` as its ID.
NextID nextIDAfter(std::int32_t current, const std::string &stored);

// The message shown when no next ID can be assigned because the largest
// possible one is taken.
inline constexpr const char *kNextIDOverflow =
    "The largest ID (2147483647) is already in use: no next ID can be assigned.";

// The window's record lies outside the collection's records (a program
// named a wrong row): nothing can be stored.
inline constexpr const char *kRowOutsideRecords =
    "The record edited in this window is not in the collection; nothing was stored.";

// Every field of the collection is hidden: the window has nothing to show.
inline constexpr const char *kNoFieldShown =
    "Every field of this collection is hidden, so there is no field to enter data in.\n\nShow a field "
    "(Modify Fields) and try again.";

// A value longer than its field's one-line editor holds (256 characters)
// is kept whole until the user changes the field; %s lists the fields.
inline constexpr const char *kKeptValue =
    "The value of %s is longer than its field here can show (256 characters).\n\nIt is kept whole unless "
    "you change the field; a changed field keeps what it shows.";
inline constexpr const char *kKeptValues =
    "The values of %s are longer than their fields here can show (256 characters).\n\nEach is kept whole "
    "unless you change its field; a changed field keeps what it shows.";

// Height of a long-text editor: five lines unless the preference asks for
// 2 to 20.
double longTextHeight(bool smallFont, const std::string &linesPreference);
// The base that the height is made of (the label is centred on the rest).
double longTextBase(bool smallFont);

// The label text of a half-row field: the name, with " (in.)"/" (cm.)"
// for dimensions and the currency sign for currency unless the name
// already ends in a bracketed part.
std::string halfRowLabel(const std::string &name, std::int32_t type, std::int32_t units,
                         std::int32_t currency);

// The indices kept when the sorted indices `doomed` are deleted from n
// records, in order.
std::vector<std::int32_t> keptAfterDelete(std::int32_t n, const std::vector<std::int32_t> &doomed);

} // namespace entryrules

#endif
