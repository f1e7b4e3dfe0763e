// VornCollection: saving the collection file, whole, metadata only or a
// subset of the records. The writer puts the file in place only when all
// of it was written, so a failed save leaves the previous file; every
// failure (the file cannot be made, a write fails, the collection is read
// only) answers false. Only a save to the collection's own file marks it
// saved.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/DictionaryRange.h"
#include "base/TallyAlert.h"
#include "drovan/dates.h"
#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/ports.h"
#include "drovan/windows.h"
#include "model/SameFile.h"
#include "model/VornCollection.h"
#include "model/XMLwriter.h"

namespace {

char *copy(const std::string &text) {
  return Qel_NCopyString(text.data(), static_cast<std::int32_t>(text.size()));
}

std::string text(const char *s) { return s ? s : ""; }

const char *const kTypeWords[] = {"phrase",    "stext",  "ltext", "currency",
                                  "dimension", "number", "date",  "image"};

// The attribute list the writer takes, built a pair at a time.
class Attributes {
public:
  Attributes() : array_(Qel_Array(kQelTypeString, 8, 2)) {}
  Attributes &add(const char *name, const std::string &value) {
    array_->set(Qel_CopyString(name), n_, 0);
    array_->set(copy(value), n_, 1);
    ++n_;
    return *this;
  }
  // Ends the list where it stands.
  cQelArray *list() {
    if (n_ < array_->extent(1))
      array_->set(gQel_NullString, n_, 0);
    return array_;
  }
  Attributes &clear() {
    n_ = 0;
    return *this;
  }

private:
  cQelArray *array_;
  std::int32_t n_ = 0;
};

bool hasEntries(cQelDictionary *dict) { return dict && dict->size() > 0; }

template <typename T>
T *objectIn(Any value) {
  if (value.isNil() || !value.isTagged() || !value.payload())
    return nullptr;
  return static_cast<T *>(value.payloadPointer());
}

std::string twoDecimals(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

VornCollectionEntry *fieldAt(cQelArray *fields, std::int32_t i) {
  return static_cast<VornCollectionEntry *>(fields->getPointer(i));
}

// Whether a save to filename writes the collection's own file: the same
// path, or another that leads to the same file. Only such a save marks the
// collection saved.
bool isOwnFile(const char *collectionFile, const char *filename) {
  if (!collectionFile || !*collectionFile)
    return true;
  return Qel_LocalSystemPath(collectionFile) == Qel_LocalSystemPath(filename) ||
         Tally_IsSameFileOnDisk(collectionFile, text(filename));
}

// Whether a partial save to filename would land on the collection's own
// file; letter case is ignored too, to err on the side of the file.
bool mayBeOwnFile(const char *collectionFile, const char *filename) {
  return collectionFile && *collectionFile &&
         (isOwnFile(collectionFile, filename) || Tally_IsSameFile(collectionFile, text(filename)));
}

// The centred position of the progress box over the collection window, in
// characters, or (1, 1) inches on the screen.
void openProgress() {
  cQelScreenWindow *w = gDrovan_tallyhall.CollectionWindow;
  if (w && !w->isDestroyed() && w->myVisible) {
    cQelUserDialogWindow::cwProgressDialog(w, "Saving Collection ...", 1, 0, "",
                                           w->uXPos() + (w->width() - 15) / 2, w->uYPos() + w->height() / 2,
                                           4);
    return;
  }
  cQelUserDialogWindow::cwProgressDialog(nullptr, "Saving Collection ...", 1, 0, "", 1, 1, 1);
}

class CollectionWriter {
public:
  CollectionWriter(VornCollection *c, XMLwriter *w) : c_(c), w_(w) {}

  void metadata(bool updateTime, bool metadataOnly) {
    tallyhall_struct &g = gDrovan_tallyhall;
    w_->push(kTallyVirtual, tag("COLLECTION"), nullptr, 0);
    const bool extended = hasEntries(g.ExtendedInformationTable) || hasEntries(g.WebPatterns);
    element("VERSION", extended ? "1.3" : "1.2");
    element("NAME", text(c_->m_Name));
    cQelDateTime *when = updateTime || !c_->m_Updated ? cQelDateTime::create(nullptr) : c_->m_Updated;
    char format[] = "dd-MON-yyyy hh24:mi:ss";
    element("UPDATED", text(when->toString(format)));
    w_->push(kTallyVirtual, tag("METADATA"), nullptr, 0);
    element("CURRENCY", c_->m_Currency == kCollectionCurrencyEuros    ? "EUROS"
                        : c_->m_Currency == kCollectionCurrencyPounds ? "POUNDS"
                                                                      : "DOLLARS");
    element("UNITS", c_->m_Units == kCollectionUnitsInches ? "INCHES" : "CENTIMETERS");
    if (c_->m_URLBasePath && *c_->m_URLBasePath && !metadataOnly)
      element("IMAGE_DIRECTORY", c_->m_URLBasePath);
    sortKey();
    cQelRectangle *r = c_->m_ViewerSize;
    attrs_.clear()
        .add("x", twoDecimals(r->X()))
        .add("y", twoDecimals(r->Y()))
        .add("width", twoDecimals(r->Width()))
        .add("height", twoDecimals(r->Height()));
    w_->push_pop(kTallyVirtual, tag("VIEWER_SIZE"), gQel_NullString, attrs_.list());
    preferences();
    namedTexts("EXTENDED_INFO", "INFO", g.ExtendedInformationTable);
    namedTexts("WEB_PATTERNS", "PATTERN", g.WebPatterns);
    fields();
    w_->pop(kTallyVirtual, tag("METADATA"), 1);
  }

  void data(bool metadataOnly, cQelArray *subsetElements) {
    if (metadataOnly) {
      w_->push(kTallyVirtual, tag("DATA"), attrs_.clear().add("n_records", "0").list(), 0);
      w_->pop(kTallyVirtual, tag("DATA"), 1);
      return;
    }
    const std::int32_t total = c_->m_NRecords;
    auto chosen = [&](std::int32_t i) {
      return !subsetElements || (i < subsetElements->extent(1) && subsetElements->getLong(i));
    };
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < total; ++i)
      n += chosen(i);
    w_->push(kTallyVirtual, tag("DATA"), attrs_.clear().add("n_records", std::to_string(n)).list(), 0);
    const bool progress = gQel->WindowsEnabled != 0;
    if (progress)
      openProgress();
    std::int32_t shown = 0;
    char record[] = "RECORD";
    char field[] = "FIELD";
    // One attribute list for every value: its name, then the field's.
    cQelArray *fieldAttrs = Qel_Array(kQelTypeString, 1, 2);
    fieldAttrs->set(Qel_CopyString("fname"), 0, 0);
    for (std::int32_t i = 0; i < total && i < c_->m_Data->extent(1); ++i) {
      if (!chosen(i))
        continue;
      w_->push(kTallyVirtual, record, nullptr, 0);
      const auto p = static_cast<std::int32_t>(i * 100.0 / total + 0.5);
      if (progress && p > shown) {
        cQelUserDialogWindow::cwUpdateProgressPercent(p);
        shown = p;
      }
      auto *values = objectIn<cQelArray>(c_->m_Data->getAny(i));
      // Every value is written, a hidden field's too: hiding a field
      // leaves it out of what is shown, not out of the file.
      for (std::int32_t j = 0; values && j < c_->m_NFields && j < values->extent(1); ++j) {
        char *value = values->getString(j);
        if (!value || !*value)
          continue;
        char *name = fieldAt(c_->m_Fields, j)->m_Name;
        fieldAttrs->set(name ? name : gQel_NullString, 0, 1);
        w_->push_pop(kTallyVirtual, field, value, fieldAttrs);
      }
      w_->pop(kTallyVirtual, record, 1);
    }
    if (progress)
      cQelUserDialogWindow::cwEndProgressDialog(0);
    w_->pop(kTallyVirtual, tag("DATA"), 1);
  }

  void end() { w_->pop(kTallyVirtual, tag("COLLECTION"), 1); }

private:
  // A tag as the writer takes it (its text is not changed).
  static char *tag(const char *name) { return const_cast<char *>(name); }

  void element(const char *name, const std::string &value, cQelArray *attrs = nullptr) {
    w_->push_pop(kTallyVirtual, tag(name), copy(value), attrs);
  }

  // The field is found by its edit index: the list need not be in edit
  // order yet (fields added out of order).
  bool hiddenAtEditIndex(std::int32_t e) const {
    for (std::int32_t i = 0; i < c_->m_NFields; ++i) {
      VornCollectionEntry *f = fieldAt(c_->m_Fields, i);
      if (f && f->m_EditIndex == e)
        return f->m_Hidden != 0;
    }
    return false;
  }

  void sortKey() {
    cQelArray *keys = c_->m_SortKey;
    std::string words;
    for (std::int32_t i = 0; keys && i < keys->extent(1); ++i) {
      auto *key = static_cast<CollectionSortKey *>(keys->getPointer(i));
      if (!key)
        continue;
      const std::int32_t e = key->myFieldEditIndex;
      if (hiddenAtEditIndex(e))
        continue;
      words += (words.empty() ? "" : " ") + std::to_string(e + 1) + "/" + (key->myAscending ? "A" : "D");
    }
    if (!words.empty())
      element("SORT_KEY", words);
  }

  void preferences() {
    w_->push(kTallyVirtual, tag("PREFERENCES"), nullptr, 0);
    for (char *name : Tally_DictionaryKeys(c_->m_FieldProfiles))
      element("FIELD_PROFILE", text(Qel_AnyToString(c_->m_FieldProfiles->lookup(name), 0)),
              attrs_.clear().add("name", name).list());
    for (char *name : Tally_DictionaryKeys(c_->m_NamedSubsets)) {
      w_->push(kTallyVirtual, tag("SUBSET"), attrs_.clear().add("name", name).list(), 0);
      auto *conditions = objectIn<cQelArray>(c_->m_NamedSubsets->lookup(name));
      for (std::int32_t i = 0; conditions && i < conditions->extent(1); ++i) {
        auto *condition = static_cast<CollectionStaticSubsetData *>(conditions->getPointer(i));
        if (!condition)
          continue;
        const std::string relation = condition->myRelation ? std::string(1, condition->myRelation) : "";
        attrs_.clear()
            .add("boolean", condition->myPrecededByAND ? "AND" : "OR")
            .add("fname", text(condition->myFieldName))
            .add("relation", relation);
        element("CONDITION", text(condition->myMatchString), attrs_.list());
      }
      w_->pop(kTallyVirtual, tag("SUBSET"), 1);
    }
    for (char *key : Tally_DictionaryKeys(c_->m_Picklists)) {
      auto *list = objectIn<CollectionPicklist>(c_->m_Picklists->lookup(key));
      if (!list)
        continue;
      cQelArray *values = list->myValues;
      const std::int32_t n = values ? values->extent(1) : 0;
      attrs_.clear().add("name", text(list->myName)).add("count", std::to_string(n));
      if (list->myStrict)
        attrs_.add("strict", "TRUE");
      w_->push(kTallyVirtual, tag("PICKLIST"), attrs_.list(), 0);
      for (std::int32_t i = 0; i < n; ++i)
        element("PICKLIST_VALUE", text(values->getString(i)));
      w_->pop(kTallyVirtual, tag("PICKLIST"), 1);
    }
    w_->pop(kTallyVirtual, tag("PREFERENCES"), 1);
  }

  void namedTexts(const char *container, const char *child, cQelDictionary *table) {
    if (!hasEntries(table))
      return;
    w_->push(kTallyVirtual, tag(container), nullptr, 0);
    for (char *key : Tally_DictionaryKeys(table))
      element(child, text(Qel_AnyToString(table->lookup(key), 0)), attrs_.clear().add("name", key).list());
    w_->pop(kTallyVirtual, tag(container), 1);
  }

  void fields() {
    // The collection's own array is put in edit order.
    std::vector<VornCollectionEntry *> v;
    for (std::int32_t i = 0; c_->m_Fields && i < c_->m_NFields && i < c_->m_Fields->extent(1); ++i)
      v.push_back(fieldAt(c_->m_Fields, i));
    std::stable_sort(v.begin(), v.end(), [](auto *a, auto *b) { return a->m_EditIndex < b->m_EditIndex; });
    for (std::size_t i = 0; i < v.size(); ++i)
      c_->m_Fields->set(v[i], static_cast<std::int32_t>(i));
    for (VornCollectionEntry *f : v) {
      const std::int32_t type = f->m_Type >= 1 && f->m_Type <= 7 ? f->m_Type : 0;
      attrs_.clear()
          .add("type", kTypeWords[type])
          .add("editpos", std::to_string(f->m_EditIndex + 1))
          .add("detailpos", std::to_string(f->m_DetailIndex))
          .add("listpos", std::to_string(f->m_ListIndex))
          .add("width", std::to_string(f->m_ListWidth));
      if (f->m_Hidden)
        attrs_.add("hidden", "TRUE");
      if (f->m_UserDefined)
        attrs_.add("userfield", "TRUE");
      if (f->m_Picklist && *f->m_Picklist && c_->m_Picklists)
        if (auto *list = objectIn<CollectionPicklist>(c_->m_Picklists->lookup(f->m_Picklist)))
          attrs_.add("picklist", text(list->myName));
      element("FIELD", text(f->m_Name), attrs_.list());
    }
  }

  VornCollection *c_;
  XMLwriter *w_;
  Attributes attrs_;
};

} // namespace

std::int32_t VornCollection::saveAsXML(std::int32_t dispatch, char *filename, std::int32_t updateTime,
                                       std::int32_t metadataOnly, cQelArray *subsetElements) {
  TALLY_CALLUP_LONG("saveAsXML", 5, filename, updateTime, metadataOnly, subsetElements);
  // A read-only collection is never written, and saying so is the caller's.
  if (m_IsReadOnly)
    return 0;
  // A template or a subset written over the collection's own file would
  // leave it without the records the collection still holds.
  const bool partial = metadataOnly || subsetElements;
  if (partial && mayBeOwnFile(m_Filename, filename)) {
    Tally_StopAlert(nullptr, kOverwriteCollectionFile);
    return 0;
  }
  XMLwriter *writer = XMLwriter::create(filename);
  if (Qel_Protect([&] { writer->open(kTallyVirtual); })) {
    std::string message = "Can't open " + text(filename) + " for writing.";
    Tally_StopAlert(nullptr, message.c_str());
    return 0;
  }
  cQelException *failure = Qel_Protect([&] {
    CollectionWriter out(this, writer);
    out.metadata(updateTime != 0, metadataOnly != 0);
    out.data(metadataOnly != 0, subsetElements);
    out.end();
    writer->close(kTallyVirtual);
  });
  if (failure) {
    writer->abandon();
    if (gQel->WindowsEnabled && !metadataOnly)
      cQelUserDialogWindow::cwEndProgressDialog(0);
    std::string message = "Failed to save collection file (" + text(filename) + ").";
    if (failure->GetText() && *failure->GetText())
      message += std::string("\n") + failure->GetText();
    Tally_StopAlert(nullptr, message.c_str());
    return 0;
  }
  if (!partial && isOwnFile(m_Filename, filename))
    setDirty(kTallyVirtual, 0);
  return 1;
}
