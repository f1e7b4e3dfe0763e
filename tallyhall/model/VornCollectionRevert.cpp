// VornCollection: revert (reopening the collection file in a new collection
// window), the clean-up of profiles, subsets and picklists that no longer
// fit the field definitions, list columns from a profile, and moving the
// collection to a new image directory. The clean-up relies on m_Fields being
// ordered by edit index.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/AppPreferences.h"
#include "base/CollectionManagerBase.h"
#include "base/DictionaryRange.h"
#include "base/TallyAlert.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "model/CollectionRunBackup.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"

namespace {

// Callers hand on the result after the std::string is gone (kept in sanitizeProfiles lives for one
// pass of the loop), so a pointer into the string itself would not do.
char *copy(const std::string &text) {
  return Qel_NCopyString(text.data(), static_cast<std::int32_t>(text.size()));
}

// Empty parts are kept: "3//5" gives "3", "" and "5", and an empty text gives one empty part, so
// the result has at least one element. The callers leave it to usablePosition to turn the empty
// parts away.
std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

// i counts from 0 and is not checked here; callers first hold it below both m_NFields and the
// extent of m_Fields. Profile positions count from 1, hence the n - 1 at those calls.
VornCollectionEntry *fieldAt(VornCollection *c, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(c->m_Fields->getPointer(i));
}

// The field position (1 to the number of fields, of a field that is not
// hidden) a part of a profile names once trimmed; 0 for anything else.
std::int32_t usablePosition(VornCollection *c, const std::string &part) {
  const std::string t = Tally_TrimBlanks(part);
  if (!c->m_Fields || !Qel_IsInteger(t.c_str()))
    return 0;
  const std::int32_t n = Qel_StringToLong(t.c_str());
  // The range tests must come before fieldAt, which would otherwise read outside the array. With
  // 12 fields, " 7 " gives 7 if that field is not hidden, while "0" and "13" give 0.
  if (n < 1 || n > c->m_NFields || n > c->m_Fields->extent(1) || fieldAt(c, n - 1)->m_Hidden)
    return 0;
  return n;
}

// strchr also finds the terminating null of its string, so relation is tested by itself to keep a
// zero character from passing. A null field stands for a condition that names no field.
bool allowedRelation(VornCollectionEntry *field, char relation) {
  if (!field)
    return std::strchr("=!EN", relation) && relation;
  switch (field->m_Type) {
  case kCollectionEntryTypeNumber:
  case kCollectionEntryTypeDate:
  case kCollectionEntryTypeCurrency:
  case kCollectionEntryTypeDimension: return relation && std::strchr("=<>-+", relation);
  default: return relation && std::strchr("=!EN-+", relation);
  }
}

// The picklist stored under key, or null.
CollectionPicklist *picklistOf(cQelDictionary *dict, const char *key) {
  // The type is checked before the cast, so an entry of another kind reads as absent. The result
  // is the object the dictionary holds, and sanitizePicklists writes its number into it.
  Any value = dict->lookup(key);
  if (value.isNil() || !value.isTagged() ||
      !Qel_IDIsKindOfID(Qel_AnyDynType(value), gTally_CollectionPicklistID))
    return nullptr;
  return static_cast<CollectionPicklist *>(value.payloadPointer());
}

// The path with every "/" as "\", as the image references are kept.
std::string backslashed(const char *path) {
  std::string s = path ? path : "";
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// Looks for "\" only, so the path must have gone through backslashed first. "D:\col\a.dat" gives
// "D:\col"; a bare name gives an empty string.
std::string folderOf(const std::string &path) {
  const auto at = path.rfind('\\');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

} // namespace

// Works from the global window and file name, not from this object's fields: the old window is
// closed, the backup is restored if a deep revert asks for it, and the file is read into a newly
// created collection.
void VornCollection::performRevert(std::int32_t dispatch, std::int32_t deepRevert) {
  TALLY_CALLUP_VOID("performRevert", 2, deepRevert);
  tallyhall_struct &g = gDrovan_tallyhall;
  if (g.CollectionWindow && !g.CollectionWindow->isDestroyed()) {
    // Thumbnails and image windows are cleaned up while the collection window still exists, since
    // the second call is made on that window. The pointer is cleared after destroy so that nothing
    // reaches the window through it.
    CleanUpThumbnails();
    char cleanUp[] = "cleanUpImageWindows";
    Qel_CallMethodByName(g.CollectionWindow, cleanUp, Qel_Array(kQelTypeAny, 0));
    g.CollectionWindow->destroy();
    g.CollectionOpen = 0;
    g.CollectionWindowOpen = 0;
    g.CollectionWindow = nullptr;
  }
  const std::string file = Tally_MountedPath(g.CollectionFile ? g.CollectionFile : "");
  const std::string backup = file + ".bak";
  // The backup is copied over the file (beside it, then renamed into
  // place), so that the file is never missing and a failed copy leaves it;
  // a backup that is a link is not taken. A copy refused or failed is said.
  if (deepRevert && !file.empty() && Qel_FileExists(backup.c_str(), 0) && !Tally_RestoreRunBackup(file)) {
    const std::string message =
        "The collection could not be reverted from " + backup + "; it is reopened as it was last saved.";
    Tally_StopAlert(nullptr, message.c_str());
  }
  VornCollection *c = create(0);
  cQelFileInfo *info = Qel_FileGetInfo(file.c_str());
  if (info && (info->attributes() & kQelFileReadOnly))
    c->setReadOnly(kTallyVirtual, 1);
  // On failure the old window is already closed and no other is opened in its place.
  if (!c->open(kTallyVirtual, copy(file), 0)) {
    Tally_StopAlert(nullptr, "Failed to open collection from backed-up file!");
    return;
  }
  // The control window opens the collection window as it does for Show
  // Collection: hidden until the collection is its own. Without a control
  // window the collection is read but not shown.
  auto *control = dynamic_cast<CollectionManagerBase *>(gQel_CurrentAppl);
  if (!control)
    return;
  control->openCollectionWindow(c);
  g.CollectionOpen = 1;
}

// Rewrites each profile with its usable positions, in their old order. With five fields of which
// the second is hidden, "1/ 2 /9/4" becomes "1/4".
void VornCollection::sanitizeProfiles(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("sanitizeProfiles", 1);
  if (!m_FieldProfiles)
    return;
  // Names are collected here and removed after the loop, so that no entry leaves the dictionary
  // while its names are being walked.
  std::vector<char *> drop;
  for (char *name : Tally_DictionaryKeys(m_FieldProfiles)) {
    std::string kept;
    for (const std::string &part : split(Qel_AnyToString(m_FieldProfiles->lookup(name), 0), '/')) {
      if (std::int32_t n = usablePosition(this, part))
        kept += (kept.empty() ? "" : "/") + std::to_string(n);
    }
    if (kept.empty())
      drop.push_back(name);
    else
      m_FieldProfiles->insert(name, Any(copy(kept)));
  }
  for (char *name : drop)
    m_FieldProfiles->remove(name);
}

// One condition that no longer fits removes the whole subset, not just that condition. A subset
// without conditions stays.
void VornCollection::sanitizeSubsets(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("sanitizeSubsets", 1);
  if (!m_NamedSubsets || m_NamedSubsets->size() == 0)
    return;
  std::vector<char *> drop;
  for (char *name : Tally_DictionaryKeys(m_NamedSubsets)) {
    cQelArray *conditions = subset(kTallyVirtual, name);
    const std::int32_t n = conditions ? conditions->extent(1) : 0;
    for (std::int32_t i = 0; i < n; ++i) {
      auto *condition = static_cast<CollectionStaticSubsetData *>(conditions->getPointer(i));
      if (!condition)
        continue;
      // Stays null when the condition names no field, and allowedRelation then applies its own set
      // of relations. A name that is given but not found drops the subset.
      VornCollectionEntry *field = nullptr;
      if (condition->myFieldName && *condition->myFieldName) {
        field = getField(kTallyVirtual, condition->myFieldName);
        if (!field) {
          drop.push_back(name);
          break;
        }
      }
      // A "<" kept from when the field was a number fails here once the field is text. The break
      // after each drop puts a name on the list once at most.
      if (!allowedRelation(field, condition->myRelation)) {
        drop.push_back(name);
        break;
      }
    }
  }
  for (char *name : drop)
    m_NamedSubsets->remove(name);
}

// Without conversion, only the fields' references are cleared where they no longer hold. With it,
// the picklists are keyed by number instead of name and the fields are changed to match.
void VornCollection::sanitizePicklists(std::int32_t dispatch, std::int32_t convertToNumbers) {
  TALLY_CALLUP_VOID("sanitizePicklists", 2, convertToNumbers);
  if (!convertToNumbers) {
    for (std::int32_t i = 0; m_Fields && i < m_NFields && i < m_Fields->extent(1); ++i) {
      VornCollectionEntry *f = fieldAt(this, i);
      // A field keeps its picklist only if it is phrase text and the picklist exists.
      if (f && f->m_Picklist && *f->m_Picklist &&
          (f->m_Type != kCollectionEntryTypePhraseText || !m_Picklists ||
           !m_Picklists->entryExists(f->m_Picklist)))
        f->setPicklist(kTallyVirtual, gQel_NullString);
    }
    return;
  }
  // With no picklists an empty dictionary stands in, so the same steps clear every field's
  // reference and leave an empty numbered dictionary.
  cQelDictionary *old = m_Picklists ? m_Picklists : Qel_Dictionary(0);
  // Numbered in the order of their names, case ignored.
  std::vector<char *> names = Tally_DictionaryKeys(old);
  std::stable_sort(names.begin(), names.end(),
                   [](char *a, char *b) { return Qel_CompareStrings(a, b, 1) < 0; });
  cQelDictionary *numbered = Qel_Dictionary(1);
  std::int32_t number = 0;
  for (char *name : names) {
    auto *list = picklistOf(old, name);
    if (!list)
      continue;
    // Counted only after the null check, so skipped entries leave no gap. "colors", "Animals" and
    // "size" become 2, 1 and 3.
    list->myNumber = ++number;
    numbered->insert(Qel_LongToString(number), Any(gTally_CollectionPicklistID, list));
  }
  for (std::int32_t i = 0; m_Fields && i < m_NFields && i < m_Fields->extent(1); ++i) {
    VornCollectionEntry *f = fieldAt(this, i);
    if (!f || !f->m_Picklist || !*f->m_Picklist)
      continue;
    // Fields still hold the old names, so the lookup goes to old; numbered knows only the numbers.
    // A phrase text field with "colors" then gets "2" in the example above.
    CollectionPicklist *list =
        f->m_Type == kCollectionEntryTypePhraseText ? picklistOf(old, f->m_Picklist) : nullptr;
    f->setPicklist(kTallyVirtual, list ? Qel_LongToString(list->myNumber) : gQel_NullString);
  }
  m_Picklists = numbered;
}

// Returns 1 when the columns were set, or 0 with the present columns untouched.
std::int32_t VornCollection::setAccordingToProfile(std::int32_t dispatch, char *profileName) {
  TALLY_CALLUP_LONG("setAccordingToProfile", 2, profileName);
  const std::vector<std::string> parts = split(fieldProfile(kTallyVirtual, profileName), '/');
  // Checked before anything is reset. A usable position also proves that m_Fields is not null,
  // which the loops below rely on.
  if (std::none_of(parts.begin(), parts.end(),
                   [&](const std::string &p) { return usablePosition(this, p) != 0; }))
    return 0;
  for (std::int32_t i = 0; i < m_NFields && i < m_Fields->extent(1); ++i)
    fieldAt(this, i)->setListIndex(kTallyVirtual, -1);
  // Columns follow the order in the profile, and unusable parts take no number: "4/99/2" with ten
  // fields puts field 4 in column 1 and field 2 in column 2.
  std::int32_t next = 1;
  for (const std::string &part : parts)
    if (std::int32_t n = usablePosition(this, part))
      fieldAt(this, n - 1)->setListIndex(kTallyVirtual, next++);
  return 1;
}

void VornCollection::updateImageData(std::int32_t dispatch, char *imageDir, cQelDictionary *imageData) {
  TALLY_CALLUP_VOID("updateImageData", 3, imageDir, imageData);
  std::string dir = backslashed(imageDir);
  const std::string file = backslashed(m_Filename);
  // An image directory beside the collection file is kept by its last name alone: "D:\col\images"
  // with "D:\col\a.dat" becomes "images". If dir has no "\", rfind gives npos, npos + 1 wraps to 0
  // and dir stays whole.
  if (Qel_CompareStrings(folderOf(dir).c_str(), folderOf(file).c_str(), 1) == 0)
    dir = dir.substr(dir.rfind('\\') + 1);
  setURLBasePath(kTallyVirtual, copy(dir));
  std::vector<VornCollectionEntry *> images;
  for (std::int32_t i = 0; m_Fields && i < m_NFields && i < m_Fields->extent(1); ++i) {
    VornCollectionEntry *f = fieldAt(this, i);
    // References in hidden image fields are left as they are.
    if (f && f->m_Type == kCollectionEntryTypeImage && !f->m_Hidden)
      images.push_back(f);
  }
  if (images.empty())
    return;
  for (std::int32_t r = 0; r < m_NRecords && r < m_Data->extent(1); ++r) {
    Any value = m_Data->getAny(r);
    if (value.isNil() || !value.isTagged())
      continue;
    auto *record = static_cast<cQelArray *>(value.payloadPointer());
    for (VornCollectionEntry *f : images) {
      const std::int32_t p = f->m_EditIndex + 1;
      if (f->m_EditIndex < 0 || f->m_EditIndex >= record->extent(1))
        continue;
      const char *old = record->getString(f->m_EditIndex);
      if (!old || !*old)
        continue;
      // Numbered and trimmed as the backup numbers and trims them, so that
      // the keys meet and the blanks around ";" do not pile up.
      std::vector<std::string> parts = Tally_ImageReferences(old);
      for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k] = Tally_TrimBlanks(parts[k]);
        // Web references are not looked up, but they still count in k, so the references after
        // them keep their numbers.
        if (parts[k].starts_with("http://"))
          continue;
        const auto cut = parts[k].find_last_of("/\\:");
        const std::string name = cut == std::string::npos ? parts[k] : parts[k].substr(cut + 1);
        // All three numbers count from 1. The second reference "img/a.jpg" of record index 4 in
        // edit index 2 gives "5_3_2_a.jpg".
        const std::string key =
            std::to_string(r + 1) + "_" + std::to_string(p) + "_" + std::to_string(k + 1) + "_" + name;
        Any found = imageData ? imageData->lookup(key.c_str()) : Any();
        // A reference without a string entry keeps its old path, trimmed; with a null imageData
        // that goes for every one.
        if (found.isTagged() && found.typeCode() == kQelTypeString && found.payload())
          parts[k] = backslashed(static_cast<char *>(found.payloadPointer()));
      }
      std::string joined;
      // The references are joined again in their old order, so "a.jpg;b.jpg" is stored as "a.jpg;
      // b.jpg" even when none was found.
      for (std::size_t k = 0; k < parts.size(); ++k)
        joined += (k ? "; " : "") + parts[k];
      record->set(copy(joined), f->m_EditIndex);
    }
  }
}
