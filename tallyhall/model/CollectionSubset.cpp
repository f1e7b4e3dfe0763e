// Subset conditions: alternatives, and the evaluation of one record.
#include "model/CollectionSubset.h"

#include <cctype>
#include <cstring>

#include "base/AppPreferences.h"
#include "base/tallyhall.h"
#include "drovan/arrays.h"
#include "drovan/values.h"
#include "model/CollectionUtils.h"
#include "model/VornCollectionEntry.h"

namespace {

// The first "ae" at or after `from`, ignoring case.
std::size_t findAe(const std::string &s, std::size_t from) {
  // Written as i + 1 < size because size() - 1 would wrap around on an empty string.
  for (std::size_t i = from; i + 1 < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) == 'a' &&
        std::tolower(static_cast<unsigned char>(s[i + 1])) == 'e')
      return i;
  return std::string::npos;
}

// "ae" at i becomes the ligature: a capital one for a capital 'A'.
std::string ligatureAt(const std::string &s, std::size_t i) {
  // Two bytes become one, so every place behind i moves down by one in the result.
  return s.substr(0, i) + (s[i] == 'A' ? '\xC6' : '\xE6') + s.substr(i + 2);
}

bool isTextType(std::int32_t type) {
  return type == kCollectionEntryTypePhraseText || type == kCollectionEntryTypeShortText ||
         type == kCollectionEntryTypeLongText;
}

// Fields of these types are compared as text; the others are compared by parsed value or only
// tested for being empty.
bool isSearchedType(std::int32_t type) { return isTextType(type) || type == kCollectionEntryTypeImage; }

// Types whose values compare as numbers.
bool isNumericType(std::int32_t type) {
  return type == kCollectionEntryTypeNumber || type == kCollectionEntryTypeCurrency ||
         type == kCollectionEntryTypeDimension;
}

// 'E' and 'N' compare the whole value, while '=' and '!' look for the text inside it.
bool isExact(char relation) { return relation == 'E' || relation == 'N'; }

bool isNumberText(const char *s) { return Tally_IsNumberText(s); }

cQelArray *toArray(const std::vector<std::string> &strings) {
  cQelArray *a = Qel_Array(kQelTypeString, static_cast<std::int32_t>(strings.size()));
  for (std::size_t i = 0; i < strings.size(); ++i)
    a->set(strings[i].c_str(), static_cast<std::int32_t>(i));
  return a;
}

} // namespace

// Builds the texts of which one match is enough. An exact relation with bars gives a list of
// choices; everything else, including an exact text without a bar, gives the text and its ligature
// spellings.
std::vector<std::string> Tally_MatchAlternatives(const char *match, char relation) {
  const std::string m = match ? match : "";
  if (isExact(relation) && m.find('|') != std::string::npos) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t bar; (bar = m.find('|', start)) != std::string::npos; start = bar + 1)
      pieces.push_back(Tally_TrimBlanks(m.substr(start, bar - start)));
    pieces.push_back(Tally_TrimBlanks(m.substr(start)));
    std::vector<std::string> kept;
    for (const std::string &p : pieces)
      if (!p.empty())
        kept.push_back(p);
    // A text of nothing but bars and blanks is kept as it is, so the result is never empty; with
    // an empty list 'E' could never pass and 'N' always would.
    if (kept.empty())
      kept.push_back(m);
    return kept;
  }
  std::vector<std::string> alternatives{m};
  const std::size_t first = findAe(m, 0);
  if (first == std::string::npos)
    return alternatives;
  const std::string second = ligatureAt(m, first);
  alternatives.push_back(second);
  // Only the first two places are varied, which gives at most four spellings: "aexae" yields
  // "aexae", "æxae", "æxæ" and "aexæ". Here next is 2 in the shortened text and 3 in the original.
  const std::size_t next = findAe(second, first + 1);
  if (next == std::string::npos)
    return alternatives;
  alternatives.push_back(ligatureAt(second, next));
  // The same occurrence in the original text sits one place further on.
  alternatives.push_back(ligatureAt(m, next + 1));
  return alternatives;
}

// Must run before a SubsetEvaluator is built from the conditions, since the evaluator takes its
// alternatives from myTmpMatchStrings. It has to run again after a match string or relation
// changes.
void Tally_PrepareSubset(cQelArray *conditions) {
  for (std::int32_t i = 0; conditions && i < conditions->nElements(); ++i) {
    auto *c = static_cast<CollectionSubsetData *>(conditions->getPointer(i));
    if (!c)
      continue;
    // Numbers, dates and other unsearched types do not use alternatives, so strings left from an
    // earlier field are dropped. A condition without a field applies to any field and does get
    // them.
    if (c->myField && !isSearchedType(c->myField->type(kTallyVirtual))) {
      c->myTmpMatchStrings = nullptr;
      continue;
    }
    c->myTmpMatchStrings = toArray(Tally_MatchAlternatives(c->myMatchString, c->myRelation));
  }
}

// Sets up a new evaluator, patterns included, on each call; to test many records, build one
// SubsetEvaluator and call passes on it.
bool Tally_RecordPassesSubset(cQelArray *conditions, cQelArray *record, cQelArray *fields,
                              std::int32_t nFields) {
  return SubsetEvaluator(conditions, fields, nFields).passes(record);
}

// Tries the text as a plain number first and otherwise picks the digits out of it. On false,
// number is left unset.
bool Tally_ReadNumber(const char *value, double *number) {
  const char *v = value ? value : "";
  if (isNumberText(v)) {
    *number = Qel_StringToDouble(v);
    return true;
  }
  // Only the last point counts as the decimal point, and other marks are dropped: "about 1,234.50
  // m" is read as 1234.50.
  const char *lastPoint = std::strrchr(v, '.');
  std::string taken;
  for (const char *p = v; *p; ++p) {
    const bool digit = std::isdigit(static_cast<unsigned char>(*p)) != 0;
    // A minus counts only straight before a digit and before anything has been taken; p[1] is at
    // worst the terminating null.
    const bool minus = *p == '-' && taken.empty() && std::isdigit(static_cast<unsigned char>(p[1]));
    if (digit || minus || p == lastPoint)
      taken += *p;
  }
  // A text such as "n.a." leaves just its last point and holds no number.
  if (taken.empty() || taken == "." || taken == "-")
    return false;
  *number = Qel_StringToDouble(taken.c_str());
  return true;
}

// ---- SubsetEvaluator --------------------------------------------------------------------

namespace {

// The accented letters of a match string as the values it is matched in
// are folded (cleanUpString), so that "Café" finds the folded "Cafe".
std::string foldedLetters(std::string text) {
  // One byte is replaced by one byte, and plain ASCII stays untouched.
  for (char &c : text)
    if (static_cast<unsigned char>(c) >= 128)
      c = static_cast<char>(SevenBitConvert(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

// Reads the conditions and fields once, so that passes has only the record left to read. Later
// changes to a condition or field are not seen by an evaluator already built.
SubsetEvaluator::SubsetEvaluator(cQelArray *conditions, cQelArray *fields, std::int32_t nFields) {
  // The core's ignore-case search, each byte's matches asked of it once.
  TextPatternMaker pattern(true);
  for (std::int32_t i = 0; conditions && i < conditions->nElements(); ++i) {
    auto *data = static_cast<CollectionSubsetData *>(conditions->getPointer(i));
    if (!data)
      continue;
    Condition c;
    c.and_ = data->myPrecededByAND != 0;
    c.relation = data->myRelation;
    c.anyField = !data->myField;
    if (data->myField) {
      c.at = data->myField->editIndex(kTallyVirtual);
      c.type = data->myField->type(kTallyVirtual);
    }
    cQelArray *alternatives = data->myTmpMatchStrings;
    for (std::int32_t a = 0; alternatives && a < alternatives->nElements(); ++a) {
      const char *text = alternatives->getString(a);
      const std::string alt = text ? text : "";
      // The three lists run in parallel: exact serves 'E' and 'N', raw the contains tests on
      // values left as they are, such as images, and folded those on cleaned text.
      c.alternatives.exact.push_back(alt);
      c.alternatives.raw.push_back(pattern.make(alt));
      c.alternatives.folded.push_back(pattern.make(foldedLetters(alt)));
    }
    const char *match = data->myMatchString ? data->myMatchString : "";
    c.matchIsNumber = isNumberText(match);
    c.matchNumber = c.matchIsNumber ? Qel_StringToDouble(match) : 0;
    if (c.type == kCollectionEntryTypeDate && !c.anyField) {
      c.matchDate = parseDate(match);
      // A bare year stands for the whole year.
      if (Qel_IsInteger(match)) {
        const double year = Qel_StringToDouble(match);
        // yearEnd is the first value past the year: "1995" gives 19960000. Other integers get no
        // year range and compare as a single date.
        if (year >= 1000 && year < 2100)
          c.yearEnd = (static_cast<std::int32_t>(year) + 1) * 10000;
      }
    }
    conditions_.push_back(std::move(c));
  }
  for (std::int32_t i = 0; i < nFields; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    // Hidden fields are left out of any-field conditions, yet a condition that names one directly
    // still reads it.
    if (!f || f->hidden(kTallyVirtual) || !isSearchedType(f->type(kTallyVirtual)))
      continue;
    searched_.push_back({f->editIndex(kTallyVirtual), isTextType(f->type(kTallyVirtual))});
  }
}

// A missing record, place or value reads as empty text. Cleaned text is returned out of clean_, so
// the pointer holds only until the next call that cleans a value.
const char *SubsetEvaluator::valueOf(cQelArray *record, std::int32_t at, bool text) {
  const char *value = record && at >= 0 && at < record->nElements() ? record->getString(at) : nullptr;
  if (!value)
    return "";
  if (!text || !*value)
    return value;
  Tally_CleanUpInto(value, true, true, clean_);
  return clean_.c_str();
}

namespace {

// A contains test: an empty value holds nothing, an empty text is in
// every other value.
bool contains(const TextPattern &p, const char *value) {
  if (!*value)
    return false;
  // With an empty match text, '=' therefore passes filled values and '!' passes empty ones.
  return p.text.empty() || p.foundIn(value);
}

} // namespace

// Answers only whether some alternative matches; the caller negates it for '!' and 'N'. The text
// flag must be the one given to valueOf, so that folded patterns meet cleaned values.
bool SubsetEvaluator::found(const Alternatives &a, char relation, const char *value, bool text) const {
  if (isExact(relation)) {
    for (const std::string &alt : a.exact)
      if (Qel_CompareStrings(value, alt.c_str(), 1) == 0)
        return true;
    return false;
  }
  for (const TextPattern &p : text ? a.folded : a.raw)
    if (contains(p, value))
      return true;
  return false;
}

bool SubsetEvaluator::conditionPasses(const Condition &c, cQelArray *record) {
  const char r = c.relation;
  if (c.anyField) {
    // Other relations make no sense across fields here and do not limit the result.
    if (r != '=' && r != 'E' && r != '!' && r != 'N')
      return true;
    bool any = false;
    // Each value is tested before the next valueOf call can overwrite clean_, and the loop ends at
    // the first hit.
    for (std::size_t i = 0; i < searched_.size() && !any; ++i)
      any = found(c.alternatives, r, valueOf(record, searched_[i].at, searched_[i].text), searched_[i].text);
    // The negative relations demand that no searched field matches, not merely that one of them
    // differs.
    return r == '=' || r == 'E' ? any : !any;
  }
  const bool text = isTextType(c.type);
  const char *value = valueOf(record, c.at, text);
  // Empty and filled are tested before the type matters, so these two relations work for every
  // type.
  switch (r) {
  case '-': return *value == 0;
  case '+': return *value != 0;
  default: break;
  }
  if (isSearchedType(c.type)) {
    switch (r) {
    case '=':
    case 'E': return found(c.alternatives, r, value, text);
    case '!':
    case 'N': return !found(c.alternatives, r, value, text);
    default: return true;
    }
  }
  if (isNumericType(c.type)) {
    double number = 0;
    // If either side is no number the condition fails, whatever the relation.
    if (!c.matchIsNumber || !Tally_ReadNumber(value, &number))
      return false;
    switch (r) {
    case '<': return number < c.matchNumber;
    case '=': return number == c.matchNumber;
    case '>': return number > c.matchNumber;
    default: return true;
    }
  }
  if (c.type != kCollectionEntryTypeDate)
    return false;
  const std::int32_t date = parseDate(value);
  // Values below 1 stand for a date that could not be read, and they fail the condition too.
  if (c.matchDate < 1 || date < 1)
    return false;
  switch (r) {
  case '<': return date < c.matchDate;
  // For a bare year the end is exclusive: with "1995", '=' accepts dates below 19960000 and '>'
  // starts there, so no date within 1995 counts as later.
  case '=': return c.yearEnd ? date >= c.matchDate && date < c.yearEnd : date == c.matchDate;
  case '>': return c.yearEnd ? date >= c.yearEnd : date > c.matchDate;
  default: return true;
  }
}

// AND binds tighter than OR: "A or B and C" passes when A holds, or when B and C both do. running
// tells whether the current AND group still holds. It starts true, so the first condition must
// carry and_, or every record would pass at once; without conditions every record passes.
bool SubsetEvaluator::passes(cQelArray *record) {
  bool running = true;
  for (const Condition &c : conditions_) {
    if (!c.and_) {
      if (running)
        return true;
      running = true;
    }
    // Once a group has failed, its remaining conditions are skipped until an OR opens the next
    // group.
    if (running && !conditionPasses(c, record))
      running = false;
  }
  return running;
}
