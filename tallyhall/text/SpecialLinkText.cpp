// Special links taken apart and put together, and the record-jump IDs.
#include "text/SpecialLinkText.h"
#include "base/TextTools.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

// Builds and reads the text of special links and sorts the record IDs that a jump link offers.
// Tally_ComposeLink escapes the parts before it joins them with separators. Tally_ReadLink cuts at
// the separators before the escape bytes are turned back, so a separator inside a key is not taken
// for a real one. Tally_LinkIDList works apart from both, and no state is kept between calls.
constexpr std::size_t npos = std::string::npos;

// The part with each character of `specials` written as its escape byte,
// and each "%" that would start a "%%" (with the next character or with
// what follows the part) as 0x90.
std::string escaped(const std::string &part, const char *specials) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    // "50%" becomes "50" and 0x90. Of the pair in "a%%b" only the first "%" changes, which is
    // enough to break it.
    if (c == '%' && (i + 1 == part.size() || part[i + 1] == '%')) {
      out += '\x90';
      continue;
    }
    // strchr also finds the terminator of specials, so without the first test a zero byte would be
    // written as 0x8F.
    if (c == '\0' || !std::strchr(specials, c)) {
      out += c;
      continue;
    }
    switch (c) {
    case ';': out += '\x81'; break;
    case '|': out += '\x8D'; break;
    default: out += '\x8F'; break;
    }
  }
  return out;
}

// Key "Map" with the parameters "a:b" and "c" gives Map, ":", a, 0x8F, b, "|", c.
std::string patternKey(const SpecialLink &link) {
  std::string key = escaped(Tally_TrimBlanks(link.key), ";|:");
  for (std::size_t i = 0; i < link.parameters.size(); ++i)
    key += (i ? "|" : ":") + escaped(Tally_TrimBlanks(link.parameters[i]), ";|:");
  return key;
}

// The words of a patterned key's parameters, as the link gives them.
std::vector<std::string> parameterWords(const std::string &parameters) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // start ends up one past the end after the last piece, which stops the loop. In "a||b" the
  // zero-length piece is skipped and does not count towards the three.
  while (start <= parameters.size() && words.size() < 3) {
    std::size_t bar = parameters.find('|', start);
    if (bar == npos)
      bar = parameters.size();
    if (bar > start)
      words.push_back(Tally_LinkUnescape(Tally_TrimBlanks(parameters.substr(start, bar - start))));
    start = bar + 1;
  }
  return words;
}

bool isLinkLetter(char c) { return std::strchr("XPWRM", std::toupper(static_cast<unsigned char>(c))); }

// The digits an ID begins with, without leading zeros, and the rest.
struct NumericID {
  std::string digits;
  std::string rest;
};

// "007a" gives digits "7" and rest "a". "000" gives no digits at all and so sorts below "1".
NumericID numericID(const std::string &id) {
  std::size_t end = 0;
  while (end < id.size() && std::isdigit(static_cast<unsigned char>(id[end])))
    ++end;
  std::size_t first = id.find_first_not_of('0');
  first = std::min(first == npos ? end : first, end);
  return {id.substr(first, end - first), id.substr(end)};
}

// Without leading zeros the longer digit string is the larger number, so "9" comes before "10" and
// no value can overflow.
bool numericallyBefore(const std::string &a, const std::string &b) {
  const NumericID x = numericID(a), y = numericID(b);
  if (x.digits.size() != y.digits.size())
    return x.digits.size() < y.digits.size();
  if (x.digits != y.digits)
    return x.digits < y.digits;
  return x.rest < y.rest;
}

// An item without its leading zeros, one character kept.
std::string withoutLeadingZeros(const std::string &item) {
  const std::size_t first = item.find_first_not_of('0');
  if (first == npos)
    return item.empty() ? item : "0";
  return item.substr(first);
}

} // namespace

std::string Tally_ComposeLink(const SpecialLink &link) {
  const std::string visible = escaped(Tally_TrimBlanks(link.visible), "");
  switch (link.kind) {
  case 'P': return "%P%" + patternKey(link) + ";" + visible + "%%";
  case 'R': {
    const std::string id = escaped(link.key, ";");
    // The short form needs the trimmed visible text to equal the key. Tally_ReadLink gives that
    // one text back as both.
    if (link.key == Tally_TrimBlanks(link.visible))
      return "%R%" + id + "%%";
    return "%R%" + id + ";" + visible + "%%";
  }
  default:
    return std::string("%") + link.kind + "%" + escaped(Tally_TrimBlanks(link.key), ";") + ";" + visible +
           "%%";
  }
}

// *link is written only after the form checks, so on Plain or Malformed it keeps what it held.
SpecialLinkRead Tally_ReadLink(const std::string &text, SpecialLink *link) {
  if (text.empty() || (text.front() != '%' && text.back() != '%'))
    return SpecialLinkRead::Plain;
  const std::size_t n = text.size();
  if (n < 6 || !isLinkLetter(text[1]))
    return SpecialLinkRead::Malformed;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
  // A record jump to a short ID ("%R%5%%") is whole; the rest need a key,
  // ";" and a visible text.
  if ((n < 8 && kind != 'R') || text[2] != '%' || text[n - 2] != '%' || text[n - 1] != '%')
    return SpecialLinkRead::Malformed;
  const std::size_t semi = text.find(';');
  if (semi == npos && kind != 'R')
    return SpecialLinkRead::Malformed;
  std::string key, visible;
  // Three opening and two closing characters are cut off: "%R%5%%" has n 6, so the one character
  // at index 3 is both ID and visible text.
  if (semi == npos || semi > n - 3) {
    key = visible = text.substr(3, n - 5);
  } else {
    key = text.substr(3, semi - 3);
    visible = text.substr(semi + 1, n - semi - 3);
  }
  key = Tally_TrimBlanks(key);
  link->kind = kind;
  link->visible = Tally_LinkUnescape(Tally_TrimBlanks(visible));
  link->parameters.clear();
  if (kind != 'P') {
    link->key = Tally_LinkUnescape(key);
    return SpecialLinkRead::Link;
  }
  // The key is still escaped here, so an escaped colon in the name does not split it.
  const std::size_t colon = key.find(':');
  link->key = Tally_LinkUnescape(Tally_TrimBlanks(key.substr(0, colon)));
  if (colon != npos)
    link->parameters = parameterWords(Tally_TrimBlanks(key.substr(colon + 1)));
  return SpecialLinkRead::Link;
}

std::vector<std::string> Tally_LinkIDList(const std::vector<std::string> &ids, bool numeric,
                                          Tally_CollateKey collateKey) {
  assert(collateKey && "text IDs sort by the list's collating key");
  std::vector<std::string> items;
  for (const std::string &id : ids) {
    std::string item = Tally_TrimBlanks(id);
    if (!item.empty())
      items.push_back(std::move(item));
  }
  if (items.empty())
    return {"???"};
  if (!numeric) {
    Tally_SortByCollation(items, collateKey);
    return items;
  }
  // "7" and "007" compare equal and keep their given order. Both are then listed as "7", since
  // duplicates stay.
  std::stable_sort(items.begin(), items.end(), numericallyBefore);
  for (std::string &item : items)
    item = withoutLeadingZeros(item);
  return items;
}
