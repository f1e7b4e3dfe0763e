// VornCollection: reading a collection file. open drives the line reader
// over the file; parseMetadata and parseData read the two sections; every
// failure after the file was found ends in reportError, which records the
// message (with the line where reading stopped) and shows it unless the
// collection processes silently. A failed read leaves the object partly
// filled for the caller to drop.
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/TallyAlert.h"
#include "drovan/dates.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/windows.h"
#include "model/SaveLeftovers.h"
#include "model/VornCollection.h"
#include "model/XMLreader.h"
#include "system/CollectionLinks.h"

namespace {

constexpr double kCurrentVersion = 1.3;

char *copy(const std::string &text) {
  return Qel_NCopyString(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

bool same(const char *a, const char *b) { return std::strcmp(a ? a : "", b) == 0; }
bool sameIgnoringCase(const char *a, const char *b) { return Qel_CompareStrings(a ? a : "", b, 1) == 0; }

void stopAlert(const std::string &message) { Tally_StopAlert(nullptr, message.c_str()); }

// The attribute rows the reader left in attrs.
std::int32_t attributeCount(cQelArray *attrs) { return attrs->dimensionality() == 2 ? attrs->extent(1) : 0; }
const char *attributeName(cQelArray *attrs, std::int32_t i) { return attrs->getString(i, 0); }
char *attributeValue(cQelArray *attrs, std::int32_t i) {
  char *v = attrs->getString(i, 1);
  return v ? v : gQel_NullString;
}

// The one attribute an element must have, named name in any case.
bool onlyAttribute(cQelArray *attrs, const char *name) {
  return attributeCount(attrs) == 1 && sameIgnoringCase(attributeName(attrs, 0), name);
}

// A count a file announces is only a hint: no more items can follow than
// the file has room for (each takes at least a short tag), so a damaged
// count never sizes an array beyond what the file could fill.
std::int32_t hintWithin(VornCollection *c, std::int32_t count) {
  constexpr std::int64_t kLeastItemBytes = 8;
  struct stat st;
  const char *file = c->m_Filename ? c->m_Filename : "";
  const std::int64_t bytes = ::stat(Qel_LocalSystemPath(file).c_str(), &st) == 0 ? st.st_size : 0;
  const std::int64_t most = std::max<std::int64_t>(bytes, 0) / kLeastItemBytes + 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, most));
}

// A growing array of objects of one class, in the collected memory.
void storeAt(cQelArray *array, std::int32_t i, cQelObject *object) {
  if (i >= array->extent(1))
    array->expand(std::max(i, array->extent(1) * 3 / 2), -1, -1);
  array->set(object, i);
}

// Orders the first n elements of a field array by key.
template <typename Key>
void orderFields(cQelArray *fields, std::int32_t n, Key key) {
  std::vector<VornCollectionEntry *> v;
  for (std::int32_t i = 0; i < n; ++i)
    v.push_back(static_cast<VornCollectionEntry *>(fields->getPointer(i)));
  std::stable_sort(v.begin(), v.end(), [&](auto *a, auto *b) { return key(a) < key(b); });
  for (std::int32_t i = 0; i < n; ++i)
    fields->set(v[static_cast<std::size_t>(i)], i);
}

std::int32_t typeFromWord(const char *word) {
  static const char *const kWords[] = {"phrase",    "stext",  "ltext", "currency",
                                       "dimension", "number", "date",  "image"};
  for (std::int32_t t = 0; t < 8; ++t)
    if (same(word, kWords[t]))
      return t;
  return kCollectionEntryTypeUndefined;
}

// What a visit of a child answers: the read failed (and was reported),
// goes on, or ends here.
enum Next : int { kFailed = 0, kGoOn = 1, kDone = 2 };

// Reads the children of parent, giving each child's name and type to visit.
// False when visit failed (it has reported why) or the reader met an
// error, which is reported here with the line where it stopped.
template <typename Visit>
bool eachChild(VornCollection *c, XMLreader *xr, char *parent, cQelArray *attrs, Visit visit) {
  for (;;) {
    char *name = xr->getNextElementName(kTallyVirtual, parent, attrs);
    if (!*name) {
      if (!xr->hadError(kTallyVirtual))
        return true;
      c->reportError(kTallyVirtual, xr, Qel_CopyString(xr->damage()));
      return false;
    }
    const std::int32_t type = xr->getCurrentElementType(kTallyVirtual, name);
    if (type == kXMLElementError) {
      c->reportError(kTallyVirtual, xr, Qel_CopyString(xr->damage()));
      return false;
    }
    const int next = visit(name, type);
    if (next != kGoOn)
      return next == kDone;
  }
}

bool fail(VornCollection *c, XMLreader *xr, const std::string &text) {
  c->reportError(kTallyVirtual, xr, copy(text));
  return false;
}

// A position and its index differ by one in the file's 32 bits, as its
// writers count: the smallest position's index wraps round to the
// largest, out of range as the position is, where plain arithmetic would
// pass the integers' end.
std::int32_t plus32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

cQelArray *newAttributes() { return Qel_Array(kQelTypeString, 1, 2); }

// Read as the core reads a date-time text, so that any form it knows (a
// date alone, "05-Mar-2010") is taken, not only the one this writer uses.
cQelDateTime *updateTimeFromText(char *text) {
  cQelArray *args = Qel_Array(kQelTypeAny, 1);
  args->set(Any(text), 0);
  return cQelDateTime::create(args);
}

} // namespace

std::int32_t VornCollection::open(std::int32_t dispatch, char *filename, std::int32_t metadataOnly) {
  TALLY_CALLUP_LONG("open", 3, filename, metadataOnly);
  CleanUpThumbnails();
  if (!metadataOnly) {
    gDrovan_tallyhall.ExtendedInformationTable = Qel_Dictionary(0);
    gDrovan_tallyhall.WebPatterns = Qel_Dictionary(0);
  }
  if (!filename || !Qel_FileExists(filename, 0)) {
    stopAlert(format("Collection file (%s) not found.", filename ? filename : ""));
    return 0;
  }
  m_Filename = Qel_CopyString(filename);
  // A save killed in an earlier run left its temporary beside the file.
  if (!metadataOnly)
    Tally_RemoveSaveLeftovers(Qel_LocalSystemPath(filename));
  XMLreader *xr = XMLreader::create(filename);
  // Whatever raises inside the read (memory for a damaged file, an
  // error of a language override) fails the read like any other fault
  // of the file, with the line where it stopped.
  std::int32_t result = 0;
  auto read = [&]() -> std::int32_t {
    char *root = xr->open(kTallyVirtual);
    if (!*root)
      return fail(this, xr, xr->damage());
    if (!same(root, "COLLECTION"))
      return fail(this, xr, format("[Expected root tag of <%s>; found <%s>.]", "COLLECTION", root));
    cQelArray *attrs = newAttributes();
    double version = 0;
    bool ok = eachChild(this, xr, root, attrs, [&](char *name, std::int32_t type) -> int {
      if (same(name, "VERSION")) {
        if (type != kXMLElementData)
          return fail(this, xr, "[Error parsing the Collection version number.]");
        char *text = xr->getCurrentElementValue(kTallyVirtual, name);
        if (Qel_IsDouble(text)) {
          version = Qel_StringToDouble(text);
          if (version > kCurrentVersion)
            return fail(this, xr,
                        format("[Collection file is version %.1f; current version is %.1f.]", version,
                               kCurrentVersion));
        }
        return true;
      }
      if (same(name, "NAME")) {
        if (type == kXMLElementSubElements)
          return fail(this, xr, "[Error parsing the Collection name.]");
        m_Name = type == kXMLElementEmpty ? Qel_CopyString("Collection")
                                          : xr->getCurrentElementValue(kTallyVirtual, name);
        return true;
      }
      if (same(name, "UPDATED")) {
        if (type != kXMLElementData)
          return fail(this, xr, "[Error parsing the Collection update time.]");
        char *text = xr->getCurrentElementValue(kTallyVirtual, name);
        // A time the date-time class cannot read fails the read, not the program.
        cQelDateTime *updated = nullptr;
        if (Qel_Protect([&] { updated = updateTimeFromText(text); }))
          return fail(this, xr, "[Error parsing the Collection update time.]");
        m_Updated = updated;
        return true;
      }
      if (same(name, "METADATA"))
        return parseMetadata(kTallyVirtual, xr, version, metadataOnly) != 0;
      if (!same(name, "DATA"))
        return true;
      std::int32_t n = -1;
      if (onlyAttribute(attrs, "n_records") && same(attributeName(attrs, 0), "n_records") &&
          Qel_IsInteger(attributeValue(attrs, 0)))
        n = Qel_StringToLong(attributeValue(attrs, 0));
      if (metadataOnly) {
        if (n != -1)
          setNRecords(kTallyVirtual, n);
        return kDone;
      }
      if (type == kXMLElementEmpty)
        return true;
      return parseData(kTallyVirtual, xr, version, n) != 0;
    });
    if (!ok)
      return 0;
    // What follows the root's end would be dropped by the next save.
    if (!metadataOnly && !xr->onlyBlanksFollow())
      return fail(this, xr, *xr->damage() ? xr->damage() : "[Content after the end of <COLLECTION>.]");
    if (!m_Name || !*m_Name)
      return fail(this, xr, format("[Collection file missing <%s> tag.]", "NAME"));
    if (!m_Fields || m_Fields->extent(1) == 0)
      return fail(this, xr, "[Collection file missing metadata.]");
    if (m_Currency == kCollectionCurrencyUnknown)
      return fail(this, xr, "[Missing or invalid currency definition.]");
    if (m_Units == kCollectionUnitsUnknown)
      return fail(this, xr, "[Missing or invalid units definition.]");
    xr->close(kTallyVirtual);
    setDirty(kTallyVirtual, 0);
    return 1;
  };
  cQelException *raised = Qel_Protect([&] { result = read(); });
  if (!raised)
    return result;
  if (gQel->WindowsEnabled)
    cQelUserDialogWindow::cwEndProgressDialog(0);
  // The user's abort is not a fault of the file.
  if (gQel_Abort)
    Qel_Throw(raised, 0);
  const char *why = raised->GetText();
  return fail(this, xr, why && *why ? format("[%s]", why) : std::string());
}

// ---- METADATA ----

namespace {

// An attribute value that reads as a whole or decimal number.
bool isNumber(const char *s) { return Qel_IsInteger(s) || Qel_IsDouble(s); }

// VIEWER_SIZE: four values in order, each at least 0, the size at least 5;
// anything else leaves the rectangle as it is.
void readViewerSize(VornCollection *c, cQelArray *attrs) {
  if (attributeCount(attrs) != 4)
    return;
  double v[4];
  for (std::int32_t i = 0; i < 4; ++i) {
    const char *text = attributeValue(attrs, i);
    if (!isNumber(text))
      return;
    v[i] = Qel_StringToDouble(text);
    if (v[i] < 0 || (i >= 2 && v[i] < 5))
      return;
  }
  c->m_ViewerSize->MoveTo(v[0], v[1]);
  c->m_ViewerSize->SetSize(v[2], v[3]);
  c->m_OrigViewerSize = cQelRectangle::create(v[0], v[1], v[2], v[3]);
}

// INFO or PATTERN elements of EXTENDED_INFO or WEB_PATTERNS, stored in
// table unless skip.
int readNamedTexts(VornCollection *c, XMLreader *xr, char *parent, const char *child, cQelDictionary *&table,
                   bool skip) {
  cQelArray *attrs = newAttributes();
  return eachChild(c, xr, parent, attrs, [&](char *name, std::int32_t type) -> int {
    if (!same(name, child))
      return fail(c, xr, format("[Got <%s> tag rather than <name> tag for a <%s> tag.]", name, child));
    if (type != kXMLElementData)
      return fail(c, xr, format("[Got sub-elements rather than data for a <%s> tag.]", child));
    if (!onlyAttribute(attrs, "name"))
      return fail(c, xr, format("[Missing '%s' attribute on <%s> tag.]", "name", child));
    char *key = attributeValue(attrs, 0);
    char *text = xr->getCurrentElementValue(kTallyVirtual, name);
    if (skip)
      return kGoOn;
    if (!table)
      table = Qel_Dictionary(0);
    table->insert(key, Any(text));
    return kGoOn;
  });
}

int readSubset(VornCollection *c, XMLreader *xr, char *parent, cQelArray *parentAttrs, std::int32_t type) {
  if (type != kXMLElementSubElements)
    return fail(c, xr, format("[Did not get sub-elements for a <%s> tag.]", "SUBSET"));
  if (!onlyAttribute(parentAttrs, "name"))
    return fail(c, xr, format("[Missing '%s' attribute on <%s> tag.]", "name", "SUBSET"));
  char *subsetName = attributeValue(parentAttrs, 0);
  cQelArray *conditions = Qel_Array(gTally_CollectionStaticSubsetDataID, 4);
  std::int32_t n = 0;
  cQelArray *attrs = newAttributes();
  bool ok = eachChild(c, xr, parent, attrs, [&](char *name, std::int32_t childType) -> int {
    if (!same(name, "CONDITION"))
      return fail(c, xr, format("[Expected <%s> tag; got %s.]", "CONDITION", name));
    if (childType == kXMLElementSubElements)
      return fail(c, xr, format("[Got sub-elements rather than data for a <%s> tag.]", "CONDITION"));
    auto *condition = Qel_CreateInstance<CollectionStaticSubsetData>(gTally_CollectionStaticSubsetDataID);
    for (std::int32_t i = 0; i < attributeCount(attrs); ++i) {
      const char *attr = attributeName(attrs, i);
      char *value = attributeValue(attrs, i);
      if (same(attr, "boolean"))
        condition->myPrecededByAND = sameIgnoringCase(value, "AND");
      else if (same(attr, "fname"))
        condition->myFieldName = value;
      else if (same(attr, "relation") && *value)
        condition->myRelation = value[0];
    }
    if (childType == kXMLElementData)
      condition->myMatchString = xr->getCurrentElementValue(kTallyVirtual, name);
    storeAt(conditions, n++, condition);
    return kGoOn;
  });
  if (!ok)
    return kFailed;
  conditions->contract(n - 1, -1, -1);
  if (!c->m_NamedSubsets)
    c->m_NamedSubsets = Qel_Dictionary(0);
  c->m_NamedSubsets->insert(subsetName, Any(gTally_CollectionStaticSubsetDataID | 0x4000, conditions));
  return kGoOn;
}

int readPicklist(VornCollection *c, XMLreader *xr, char *parent, cQelArray *parentAttrs, std::int32_t type) {
  if (!c->m_Picklists)
    c->m_Picklists = Qel_Dictionary(0);
  const std::int32_t nAttrs = attributeCount(parentAttrs);
  if (nAttrs < 2 || nAttrs > 3 || !sameIgnoringCase(attributeName(parentAttrs, 0), "name") ||
      !sameIgnoringCase(attributeName(parentAttrs, 1), "count"))
    return fail(c, xr, format("[Missing '%s' or %s attribute on <%s> tag.]", "name", "count", "PICKLIST"));
  if (!Qel_IsInteger(attributeValue(parentAttrs, 1)))
    return fail(c, xr, format("[Non-integer '%s' attribute on <%s> tag.]", "count", "PICKLIST"));
  std::int32_t count = Qel_StringToLong(attributeValue(parentAttrs, 1));
  if (count < 0)
    count = 20;
  bool strict = false;
  if (nAttrs == 3) {
    if (!same(attributeName(parentAttrs, 2), "strict"))
      return fail(
          c, xr,
          format("[Unexpected attribute '%s' on <%s> tag.]", attributeName(parentAttrs, 2), "PICKLIST"));
    strict = sameIgnoringCase(attributeValue(parentAttrs, 2), "TRUE");
  }
  char *listName = attributeValue(parentAttrs, 0);
  // The count is only a hint: the values are those present.
  cQelArray *values = Qel_Array(kQelTypeString, std::max(hintWithin(c, count), 1));
  std::int32_t n = 0;
  if (type != kXMLElementEmpty) {
    if (type != kXMLElementSubElements)
      return fail(c, xr, format("[Did not get sub-elements for a <%s> tag.]", "PICKLIST"));
    cQelArray *attrs = newAttributes();
    bool ok = eachChild(c, xr, parent, attrs, [&](char *name, std::int32_t childType) -> int {
      if (!same(name, "PICKLIST_VALUE"))
        return fail(c, xr, format("[Expected <%s> tag; got %s.]", "PICKLIST_VALUE", name));
      if (childType == kXMLElementSubElements)
        return fail(c, xr, format("[Got sub-elements rather than data for a <%s> tag.]", "PICKLIST_VALUE"));
      if (childType != kXMLElementData)
        return kGoOn;
      if (n >= values->extent(1))
        values->expand(n * 3 / 2 + 1, -1, -1);
      values->set(xr->getCurrentElementValue(kTallyVirtual, name), n++);
      return kGoOn;
    });
    if (!ok)
      return kFailed;
  }
  values->contract(n - 1, -1, -1);
  auto *picklist = Qel_CreateInstance<CollectionPicklist>(gTally_CollectionPicklistID);
  picklist->myName = listName;
  picklist->myStrict = strict ? 1 : 0;
  picklist->myValues = values;
  c->m_Picklists->insert(listName, Any(gTally_CollectionPicklistID, picklist));
  return kGoOn;
}

int readPreferences(VornCollection *c, XMLreader *xr, char *parent) {
  cQelArray *attrs = newAttributes();
  return eachChild(c, xr, parent, attrs, [&](char *name, std::int32_t type) -> int {
    if (same(name, "FIELD_PROFILE")) {
      if (type != kXMLElementData)
        return fail(c, xr, format("[Got sub-elements rather than data for a <%s> tag.]", "FIELD_PROFILE"));
      if (!onlyAttribute(attrs, "name"))
        return fail(c, xr, format("[Missing '%s' attribute on <%s> tag.]", "name", "FIELD_PROFILE"));
      char *profileName = attributeValue(attrs, 0);
      if (!c->m_FieldProfiles)
        c->m_FieldProfiles = Qel_Dictionary(0);
      c->m_FieldProfiles->insert(profileName, Any(xr->getCurrentElementValue(kTallyVirtual, name)));
      return kGoOn;
    }
    if (same(name, "SUBSET"))
      return readSubset(c, xr, name, attrs, type);
    if (same(name, "PICKLIST"))
      return readPicklist(c, xr, name, attrs, type);
    return kGoOn;
  });
}

// A FIELD definition of the metadata, stored at the next position.
int readFieldDefinition(VornCollection *c, XMLreader *xr, char *tag, cQelArray *attrs) {
  char *name = xr->getCurrentElementValue(kTallyVirtual, tag);
  if (xr->hadError(kTallyVirtual))
    return fail(c, xr, "");
  if (c->m_FieldDictionary->entryExists(name))
    return fail(c, xr, format("[Duplicate metadata for field %s.]", name));
  std::int32_t edit = -1, detail = -1, list = -1, width = 100, type = kCollectionEntryTypeUndefined;
  bool userDefined = true, hidden = false;
  char *picklist = gQel_NullString;
  for (std::int32_t i = 0; i < attributeCount(attrs); ++i) {
    const char *attr = attributeName(attrs, i);
    char *value = attributeValue(attrs, i);
    const bool integer = Qel_IsInteger(value) != 0;
    if (same(attr, "type")) {
      type = typeFromWord(value);
    } else if (same(attr, "editpos")) {
      if (integer)
        edit = Qel_StringToLong(value);
      edit = plus32(edit, -1);
      if (edit == 0)
        userDefined = false;
    } else if (same(attr, "detailpos") && integer) {
      detail = Qel_StringToLong(value);
    } else if (same(attr, "listpos") && integer) {
      list = Qel_StringToLong(value);
    } else if (same(attr, "width") && integer) {
      // A width the list cannot show (a file edited by hand, or by another
      // program) is brought into range, never handed to the list.
      width = std::min(Qel_StringToLong(value), kTallyMostListWidth);
    } else if (same(attr, "userfield")) {
      userDefined = userDefined || sameIgnoringCase(value, "TRUE");
    } else if (same(attr, "hidden")) {
      // Applied, so that a hidden field reads back hidden; the identifier
      // field cannot be hidden.
      hidden = sameIgnoringCase(value, "TRUE");
    } else if (same(attr, "picklist")) {
      picklist = value;
    }
  }
  // The list shows a width below 1 as the name's length: read so, so that
  // showing it is no change of the collection.
  if (width < 1)
    width = static_cast<std::int32_t>(std::clamp<std::size_t>(std::strlen(name), 1, kTallyMostListWidth));
  if (type == kCollectionEntryTypeUndefined)
    return fail(c, xr, format("[No data type defined in metadata for field %s.]", name));
  if (edit == -1)
    return fail(c, xr, format("[No index ('editpos') defined in metadata for field %s.]", name));
  if (edit == 0)
    type = kCollectionEntryTypePhraseText;
  auto *field = VornCollectionEntry::create(name, type, edit, detail, list, width, userDefined ? 1 : 0);
  field->setHidden(kTallyVirtual, hidden && edit != 0 ? 1 : 0);
  if (*picklist)
    field->setPicklist(kTallyVirtual, picklist);
  storeAt(c->m_Fields, c->m_NFields, field);
  c->m_FieldDictionary->insert(name, Any(gTally_VornCollectionEntryID, field));
  ++c->m_NFields;
  return kGoOn;
}

VornCollectionEntry *fieldAt(cQelArray *fields, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(fields->getPointer(i));
}

// The position n (1 to the number of fields) a text names, of a field that
// is not hidden; 0 for anything else.
std::int32_t usablePosition(VornCollection *c, const std::string &text) {
  std::string t = text;
  if (!Qel_IsInteger(t.c_str()))
    return 0;
  const std::int32_t n = Qel_StringToLong(t.c_str());
  if (n < 1 || n > c->m_NFields || fieldAt(c->m_Fields, n - 1)->m_Hidden)
    return 0;
  return n;
}

void readSortKey(VornCollection *c, const std::string &text) {
  cQelArray *keys = Qel_Array(gTally_CollectionSortKeyID, 0);
  std::int32_t n = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    for (char &ch : word)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::size_t slash = word.find('/');
    if (slash == std::string::npos || slash + 1 >= word.size())
      continue;
    const std::int32_t position = usablePosition(c, word.substr(0, slash));
    const char direction = word[slash + 1];
    if (!position || (direction != 'A' && direction != 'D'))
      continue;
    auto *key = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
    key->myFieldEditIndex = position - 1;
    key->myAscending = direction == 'A';
    storeAt(keys, n++, key);
  }
  // The key holds its keys and no empty places, which those who copy it
  // (the printed report, the web site) would take for keys.
  if (keys->nElements() > n)
    keys->adjustSize(n - keys->nElements(), 0, 0);
  c->m_SortKey = keys;
}

} // namespace

std::int32_t VornCollection::parseMetadata(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                           std::int32_t skipGlobals) {
  TALLY_CALLUP_LONG("parseMetadata", 4, xr, versionNumber, skipGlobals);
  m_Fields = Qel_Array(gTally_VornCollectionEntryID, 50);
  m_FieldDictionary = Qel_Dictionary(0);
  m_NFields = 0;
  std::string sortText;
  cQelArray *attrs = newAttributes();
  char metadata[] = "METADATA";
  bool ok = eachChild(this, xr, metadata, attrs, [&](char *name, std::int32_t type) -> int {
    if (same(name, "VIEWER_SIZE")) {
      if (type == kXMLElementData)
        xr->getCurrentElementValue(kTallyVirtual, name);
      readViewerSize(this, attrs);
      return kGoOn;
    }
    if (same(name, "PREFERENCES"))
      return type == kXMLElementEmpty ? kGoOn : readPreferences(this, xr, name);
    if (same(name, "EXTENDED_INFO"))
      return type == kXMLElementEmpty
                 ? kGoOn
                 : readNamedTexts(this, xr, name, "INFO", gDrovan_tallyhall.ExtendedInformationTable,
                                  skipGlobals);
    if (same(name, "WEB_PATTERNS"))
      return type == kXMLElementEmpty
                 ? kGoOn
                 : readNamedTexts(this, xr, name, "PATTERN", gDrovan_tallyhall.WebPatterns, skipGlobals);
    if (type != kXMLElementData)
      return fail(this, xr, "[Error parsing the Collection metadata.]");
    if (same(name, "FIELD"))
      return readFieldDefinition(this, xr, name, attrs);
    if (!same(name, "CURRENCY") && !same(name, "UNITS") && !same(name, "SORT_KEY") &&
        !same(name, "IMAGE_DIRECTORY"))
      return kGoOn;
    char *text = xr->getCurrentElementValue(kTallyVirtual, name);
    if (same(name, "CURRENCY")) {
      static const char *const kCurrencies[] = {"DOLLARS", "EUROS", "POUNDS"};
      for (std::int32_t i = 0; i < 3; ++i)
        if (sameIgnoringCase(text, kCurrencies[i]))
          m_Currency = i;
    } else if (same(name, "UNITS")) {
      if (sameIgnoringCase(text, "CENTIMETERS"))
        m_Units = kCollectionUnitsCentimeters;
      else if (sameIgnoringCase(text, "INCHES"))
        m_Units = kCollectionUnitsInches;
    } else if (same(name, "SORT_KEY")) {
      sortText = text;
    } else {
      m_URLBasePath = text;
    }
    return kGoOn;
  });
  if (!ok)
    return 0;
  m_Fields->contract(m_NFields - 1, -1, -1);
  orderFields(m_Fields, m_NFields, [](VornCollectionEntry *f) { return f->m_EditIndex; });
  for (std::int32_t i = 0; i < m_NFields; ++i) {
    VornCollectionEntry *f = fieldAt(m_Fields, i);
    const std::int32_t e = f->m_EditIndex;
    if (e < 0 || e >= m_NFields)
      return fail(
          this, xr,
          format("[Out-of-range entry index (%d) in metadata for field %s.]", plus32(e, 1), f->m_Name));
    if (e != i)
      return fail(this, xr,
                  format("[Nonsequential numbers for field entry indexes (expected %d, got %d) in metadata.]",
                         i + 1, e + 1));
  }
  // Details: fields without a place come first, in edit order; the shown
  // ones are then numbered 1, 2, 3 ...
  for (std::int32_t i = 0; i < m_NFields; ++i) {
    VornCollectionEntry *f = fieldAt(m_Fields, i);
    if (!f->m_Hidden && f->m_DetailIndex <= 0)
      f->m_DetailIndex = f->m_EditIndex - 1000;
  }
  orderFields(m_Fields, m_NFields, [](VornCollectionEntry *f) { return f->m_DetailIndex; });
  for (std::int32_t i = 0, next = 1; i < m_NFields; ++i) {
    VornCollectionEntry *f = fieldAt(m_Fields, i);
    if (!f->m_Hidden)
      f->m_DetailIndex = next++;
  }
  orderFields(m_Fields, m_NFields, [](VornCollectionEntry *f) { return f->m_EditIndex; });
  readSortKey(this, sortText);
  sanitizeProfiles(kTallyVirtual);
  sanitizeSubsets(kTallyVirtual);
  sanitizePicklists(kTallyVirtual, 1);
  return 1;
}

// ---- DATA ----

std::int32_t VornCollection::parseData(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                       std::int32_t nrecs) {
  TALLY_CALLUP_LONG("parseData", 4, xr, versionNumber, nrecs);
  if (hintWithin(this, nrecs) > m_Data->extent(1))
    m_Data->expand(hintWithin(this, nrecs) - 1, -1, -1);
  const bool progress = nrecs >= 1 && gQel->WindowsEnabled;
  if (progress)
    cQelUserDialogWindow::cwProgressDialog(nullptr, "Reading Collection ...", 1, 0, "", 1, 1, 1);
  std::int32_t shown = 0;
  // A record's fields mostly come in the order of the record before: the
  // name at each place is first compared with the one there, and only
  // another name is looked up in the dictionary.
  std::vector<std::pair<std::string, VornCollectionEntry *>> lastOrder;
  auto fieldNamed = [&](const char *name, std::size_t at) {
    if (at < lastOrder.size() && lastOrder[at].first == name)
      return lastOrder[at].second;
    const Any found = m_FieldDictionary->lookup(name);
    auto *field = found.isNil() ? nullptr : static_cast<VornCollectionEntry *>(found.payloadPointer());
    if (at >= lastOrder.size())
      lastOrder.resize(at + 1);
    lastOrder[at] = {name, field};
    return field;
  };
  cQelArray *attrs = newAttributes();
  char data[] = "DATA";
  bool ok = eachChild(this, xr, data, attrs, [&](char *name, std::int32_t type) -> int {
    if (!same(name, "RECORD"))
      return fail(this, xr, format("[Expected <%s> tag; got <%s>.", "RECORD", name));
    // An empty record is kept, so that the records read are the records
    // written and counted.
    cQelArray *record = Qel_Array(kQelTypeString, std::max(m_NFields, 1));
    std::size_t place = 0;
    if (type == kXMLElementSubElements) {
      bool read = eachChild(this, xr, name, attrs, [&](char *fieldTag, std::int32_t fieldType) -> int {
        if (!same(fieldTag, "FIELD"))
          return fail(this, xr, format("[Expected <%s> tag; got <%s>.]", "FIELD", fieldTag));
        if (fieldType == kXMLElementEmpty)
          return kGoOn;
        if (fieldType == kXMLElementSubElements)
          return fail(this, xr, format("[Got sub-elements rather than data for a <%s> tag.]", "FIELD"));
        if (!onlyAttribute(attrs, "fname"))
          return fail(this, xr, format("[Missing '%s' attribute on <%s> tag.]", "fname", "FIELD"));
        VornCollectionEntry *field = fieldNamed(attributeValue(attrs, 0), place++);
        // An unknown field's text is left unread: the reader then meets it
        // where the next child should be and the read fails.
        if (!field)
          return kGoOn;
        char *value = xr->getCurrentElementValue(kTallyVirtual, fieldTag);
        const std::int32_t edit = field->m_EditIndex;
        if (edit == 0 && m_IDsAreNumeric && *value && !(value[0] >= '0' && value[0] <= '9'))
          m_IDsAreNumeric = 0;
        if (edit >= 0 && edit < record->extent(1))
          record->set(value, edit);
        return kGoOn;
      });
      if (!read)
        return kFailed;
    }
    if (m_NRecords >= m_Data->extent(1))
      m_Data->expand(std::max(m_NRecords, m_Data->extent(1) * 3 / 2), -1, -1);
    m_Data->set(Any(static_cast<short>(kQelTypeString | 0x4000), record), m_NRecords);
    ++m_NRecords;
    if (progress) {
      const auto p = static_cast<std::int32_t>(m_NRecords * 100.0 / nrecs + 0.5);
      if (p > shown) {
        cQelUserDialogWindow::cwUpdateProgressPercent(p);
        shown = p;
      }
    }
    return kGoOn;
  });
  if (progress)
    cQelUserDialogWindow::cwEndProgressDialog(0);
  if (!ok)
    return 0;
  m_Data->contract(m_NRecords - 1, -1, -1);
  return 1;
}

void VornCollection::reportError(std::int32_t dispatch, XMLreader *xr, char *extraInfo) {
  TALLY_CALLUP_VOID("reportError", 3, xr, extraInfo);
  const std::int32_t line = xr ? xr->getLastLineRead(kTallyVirtual) : 0;
  std::string message = line > 0
                            ? format("Parsing error at line %d of collection file (%s).", line, m_Filename)
                            : format("Failed to open collection file (%s).", m_Filename);
  if (extraInfo && *extraInfo)
    message += std::string("\n") + extraInfo;
  m_ErrorInformation = copy(message);
  if (!m_SilentProcessing)
    stopAlert(message);
  if (xr)
    xr->close(kTallyVirtual);
}
