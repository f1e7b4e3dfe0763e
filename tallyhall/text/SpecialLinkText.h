// The text of a special link of field text ("%X%key;visible%%" and its four
// relatives), taken apart and put together, and the order of the record
// IDs a record-jump link offers.
//
// Characters of a key, a parameter or a visible text that would change how
// the link is read (";" ends a key, ":" and "|" part a patterned key, "%%"
// ends the link) are written as the unused bytes 0x81, 0x8D, 0x8F and 0x90
// and turned back when read. Older files never hold those bytes, so their
// links read as they always did.
#ifndef TALLYHALL_SPECIALLINKTEXT_H
#define TALLYHALL_SPECIALLINKTEXT_H

#include <string>
#include <vector>

// One special link: the kind letter in upper case (X, P, W, R or M), the
// key (extended key, pattern name, URL, record ID or media file), up to
// three parameters of a patterned link, and the visible text.
struct SpecialLink {
  char kind = 'X';
  std::string key;
  std::vector<std::string> parameters;
  std::string visible;
};

enum class SpecialLinkRead { Plain, Malformed, Link };

// The link text; key, parameters and visible text are trimmed of blanks
// and tabs first. A record jump whose visible text is its ID is written
// without the visible text.
std::string Tally_ComposeLink(const SpecialLink &link);

// Reads a text selected in an editor: Plain when it neither begins nor
// ends with "%", Malformed when it does but is no whole link, else Link
// with *link filled (parameters of a patterned key between "|", empty
// ones dropped, at most three).
SpecialLinkRead Tally_ReadLink(const std::string &text, SpecialLink *link);

// The characters the escape bytes of a link part stand for, put back.
inline std::string Tally_LinkUnescape(std::string text) {
  for (char &c : text) {
    switch (static_cast<unsigned char>(c)) {
    case 0x81: c = ';'; break;
    case 0x8D: c = '|'; break;
    case 0x8F: c = ':'; break;
    case 0x90: c = '%'; break;
    default: break;
    }
  }
  return text;
}

// The items of the ID list of record jumps from the records' IDs: blank
// IDs left out, sorted as text, or with numeric IDs by the number of their
// leading digits (of any length) and then the rest, listed without leading
// zeros. "???" alone when no ID is left. Text IDs sort by collateKey, the
// key the collection's list sorts a text by (the caller's, so that this file
// needs no collection), IDs with one key in a fixed order.
using Tally_CollateKey = std::string (*)(const std::string &text);
std::vector<std::string> Tally_LinkIDList(const std::vector<std::string> &ids, bool numeric,
                                          Tally_CollateKey collateKey);

#endif
