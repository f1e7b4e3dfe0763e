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
  for (std::size_t i = from; i + 1 < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) == 'a' &&
        std::tolower(static_cast<unsigned char>(s[i + 1])) == 'e')
      return i;
  return std::string::npos;
}

// "ae" at i becomes the ligature: a capital one for a capital 'A'.
std::string ligatureAt(const std::string &s, std::size_t i) {
  return s.substr(0, i) + (s[i] == 'A' ? '\xC6' : '\xE6') + s.substr(i + 2);
}

bool isTextType(std::int32_t type) {
  return type == kCollectionEntryTypePhraseText || type == kCollectionEntryTypeShortText ||
         type == kCollectionEntryTypeLongText;
}

bool isSearchedType(std::int32_t type) { return isTextType(type) || type == kCollectionEntryTypeImage; }

// Types whose values compare as numbers.
bool isNumericType(std::int32_t type) {
  return type == kCollectionEntryTypeNumber || type == kCollectionEntryTypeCurrency ||
         type == kCollectionEntryTypeDimension;
}

// The value of a field in a record, text fields cleaned for comparison.
const char *fieldValue(cQelArray *record, VornCollectionEntry *field) {
  const std::int32_t at = field->editIndex(kTallyVirtual);
  const char *value = record && at >= 0 && at < record->nElements() ? record->getString(at) : nullptr;
  if (!value)
    return "";
  if (isTextType(field->type(kTallyVirtual)) && *value)
    return cleanUpString(value, 1, 1);
  return value;
}

bool isExact(char relation) { return relation == 'E' || relation == 'N'; }

bool anyAlternativeFound(const char *value, cQelArray *alternatives, char relation) {
  for (std::int32_t i = 0; alternatives && i < alternatives->nElements(); ++i) {
    const char *alt = alternatives->getString(i);
    if (isExact(relation) ? Qel_CompareStrings(value, alt, 1) == 0 : Qel_StringLoc(value, alt, 0, 1) >= 0)
      return true;
  }
  return false;
}

bool isNumberText(const char *s) { return Qel_IsInteger(s) || Qel_IsDouble(s); }

bool compareNumbers(const CollectionSubsetData *c, const char *value) {
  if (!isNumberText(c->myMatchString))
    return false;
  const double match = Qel_StringToDouble(c->myMatchString);
  double number = 0;
  if (!Tally_ReadNumber(value, &number))
    return false;
  switch (c->myRelation) {
  case '<': return number < match;
  case '=': return number == match;
  case '>': return number > match;
  default: return true;
  }
}

bool compareDates(const CollectionSubsetData *c, const char *value) {
  const std::int32_t match = parseDate(c->myMatchString), date = parseDate(value);
  if (match < 1 || date < 1)
    return false;
  // A bare year stands for the whole year.
  std::int32_t upper = 0;
  if (Qel_IsInteger(c->myMatchString)) {
    const double year = Qel_StringToDouble(c->myMatchString);
    if (year >= 1000 && year < 2100)
      upper = (static_cast<std::int32_t>(year) + 1) * 10000;
  }
  switch (c->myRelation) {
  case '<': return date < match;
  case '=': return upper ? date >= match && date < upper : date == match;
  case '>': return upper ? date >= upper : date > match;
  default: return true;
  }
}

bool anyFieldCondition(const CollectionSubsetData *c, cQelArray *record, cQelArray *fields,
                       std::int32_t nFields) {
  const char r = c->myRelation;
  if (r != '=' && r != 'E' && r != '!' && r != 'N')
    return true;
  bool found = false;
  for (std::int32_t i = 0; i < nFields && !found; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (!f || f->hidden(kTallyVirtual) || !isSearchedType(f->type(kTallyVirtual)))
      continue;
    found = anyAlternativeFound(fieldValue(record, f), c->myTmpMatchStrings, r);
  }
  return r == '=' || r == 'E' ? found : !found;
}

bool conditionPasses(const CollectionSubsetData *c, cQelArray *record, cQelArray *fields,
                     std::int32_t nFields) {
  if (!c->myField)
    return anyFieldCondition(c, record, fields, nFields);
  const char *value = fieldValue(record, c->myField);
  const std::int32_t type = c->myField->type(kTallyVirtual);
  switch (c->myRelation) {
  case '-': return *value == 0;
  case '+': return *value != 0;
  default: break;
  }
  if (isSearchedType(type)) {
    switch (c->myRelation) {
    case '=':
    case 'E': return anyAlternativeFound(value, c->myTmpMatchStrings, c->myRelation);
    case '!':
    case 'N': return !anyAlternativeFound(value, c->myTmpMatchStrings, c->myRelation);
    default: return true;
    }
  }
  if (isNumericType(type))
    return compareNumbers(c, value);
  if (type == kCollectionEntryTypeDate)
    return compareDates(c, value);
  return false;
}

cQelArray *toArray(const std::vector<std::string> &strings) {
  cQelArray *a = Qel_Array(kQelTypeString, static_cast<std::int32_t>(strings.size()));
  for (std::size_t i = 0; i < strings.size(); ++i)
    a->set(strings[i].c_str(), static_cast<std::int32_t>(i));
  return a;
}

} // namespace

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
  const std::size_t next = findAe(second, first + 1);
  if (next == std::string::npos)
    return alternatives;
  alternatives.push_back(ligatureAt(second, next));
  // The same occurrence in the original text sits one place further on.
  alternatives.push_back(ligatureAt(m, next + 1));
  return alternatives;
}

void Tally_PrepareSubset(cQelArray *conditions) {
  for (std::int32_t i = 0; conditions && i < conditions->nElements(); ++i) {
    auto *c = static_cast<CollectionSubsetData *>(conditions->getPointer(i));
    if (!c)
      continue;
    if (c->myField && !isSearchedType(c->myField->type(kTallyVirtual))) {
      c->myTmpMatchStrings = nullptr;
      continue;
    }
    c->myTmpMatchStrings = toArray(Tally_MatchAlternatives(c->myMatchString, c->myRelation));
  }
}

bool Tally_RecordPassesSubset(cQelArray *conditions, cQelArray *record, cQelArray *fields,
                              std::int32_t nFields) {
  bool running = true;
  for (std::int32_t i = 0; conditions && i < conditions->nElements(); ++i) {
    auto *c = static_cast<CollectionSubsetData *>(conditions->getPointer(i));
    if (!c)
      continue;
    if (!c->myPrecededByAND) {
      if (running)
        return true;
      running = true;
    }
    if (running && !conditionPasses(c, record, fields, nFields))
      running = false;
  }
  return running;
}

bool Tally_ReadNumber(const char *value, double *number) {
  const char *v = value ? value : "";
  if (isNumberText(v)) {
    *number = Qel_StringToDouble(v);
    return true;
  }
  const char *lastPoint = std::strrchr(v, '.');
  std::string taken;
  for (const char *p = v; *p; ++p) {
    const bool digit = std::isdigit(static_cast<unsigned char>(*p)) != 0;
    const bool minus = *p == '-' && taken.empty() && std::isdigit(static_cast<unsigned char>(p[1]));
    if (digit || minus || p == lastPoint)
      taken += *p;
  }
  if (taken.empty() || taken == "." || taken == "-")
    return false;
  *number = Qel_StringToDouble(taken.c_str());
  return true;
}
