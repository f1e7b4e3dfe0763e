// VornCollection: one collection held in memory: its name, currency and
// units, field definitions, records, default sort order, named field
// profiles, subsets and picklists, image directory, the rectangle of its
// collection window and the dirty and read-only flags. Every part of the
// application works on it through its virtual operations, each of which
// first offers the call to a language subclass that overrides it.
//
// A record is a string array indexed by edit index (element 0 is the
// record identifier); m_Data holds each one as an Any wrapping the array,
// and only its first m_NRecords elements are records. The setters store
// what they are given without copying, checking or marking the collection
// dirty; callers mark it dirty when a change is to be saved.
#ifndef TALLYHALL_VORNCOLLECTION_H
#define TALLYHALL_VORNCOLLECTION_H

#include <cstdint>

#include "base/tallyhall.h"
#include "model/VornCollectionEntry.h"

class cQelDateTime;
class cQelRectangle;
class VornCollection;
class XMLreader;

// Writes a backup of the collection into a new folder under baseDir and
// answers what came of it as a new string. Backups belong to backup/, an
// area above this one, which installs the writer when the library loads.
// Returns the previous one.
using TallyBackupWriter = char *(*)(VornCollection *collection, std::int32_t doImages, const char *baseDir);
TallyBackupWriter Tally_SetBackupWriter(TallyBackupWriter writer);

class VornCollection : public cQelObject {
public:
  explicit VornCollection(std::int32_t nInitFields);
  // A new collection of the native class, constructed as the language does.
  static VornCollection *create(std::int32_t nInitFields = 0);

  // ---- Reading the collection file ----
  virtual std::int32_t open(std::int32_t dispatch, char *filename, std::int32_t metadataOnly);
  virtual std::int32_t parseMetadata(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                     std::int32_t skipGlobals);
  virtual std::int32_t parseData(std::int32_t dispatch, XMLreader *xr, double versionNumber,
                                 std::int32_t nrecs);
  virtual void reportError(std::int32_t dispatch, XMLreader *xr, char *extraInfo);

  // ---- Setters ----
  virtual void setName(std::int32_t dispatch, char *name);
  virtual void setUpdateTime(std::int32_t dispatch, cQelDateTime *tm);
  virtual void setDictionary(std::int32_t dispatch, cQelDictionary *dict);
  virtual void setURLBasePath(std::int32_t dispatch, char *path);
  virtual void setFilename(std::int32_t dispatch, char *fname);
  virtual void setCurrency(std::int32_t dispatch, std::int32_t currency);
  virtual void setUnits(std::int32_t dispatch, std::int32_t units);
  virtual void setNFields(std::int32_t dispatch, std::int32_t n);
  virtual void setFields(std::int32_t dispatch, cQelArray *fields);
  virtual void setSortKey(std::int32_t dispatch, cQelArray *key);
  virtual void setFieldProfiles(std::int32_t dispatch, cQelDictionary *profDict);
  virtual void setOneFieldProfile(std::int32_t dispatch, char *profName, char *prof);
  virtual void deleteFieldProfile(std::int32_t dispatch, char *profName);
  virtual void setSubsets(std::int32_t dispatch, cQelDictionary *subsetDict);
  virtual void setPicklists(std::int32_t dispatch, cQelDictionary *picklistDict);
  virtual void setNRecords(std::int32_t dispatch, std::int32_t n);
  virtual void setIDsAreNumeric(std::int32_t dispatch, std::int32_t flag);
  virtual void setDirty(std::int32_t dispatch, std::int32_t flag);
  virtual void setReadOnly(std::int32_t dispatch, std::int32_t flag);
  virtual void addField(std::int32_t dispatch, VornCollectionEntry *mce);

  // ---- Saving, revert, clean-up and backup ----
  virtual std::int32_t saveAsXML(std::int32_t dispatch, char *filename, std::int32_t updateTime,
                                 std::int32_t metadataOnly, cQelArray *subsetElements);
  virtual void performRevert(std::int32_t dispatch, std::int32_t deepRevert);
  virtual char *doBackup(std::int32_t dispatch, std::int32_t doImages, char *baseDir);
  virtual void sanitizeProfiles(std::int32_t dispatch);
  virtual void sanitizeSubsets(std::int32_t dispatch);
  virtual void sanitizePicklists(std::int32_t dispatch, std::int32_t convertToNumbers);
  virtual std::int32_t setAccordingToProfile(std::int32_t dispatch, char *profileName);

  virtual void setSilentProcessing(std::int32_t dispatch, std::int32_t flag);
  virtual void setModelValues(std::int32_t dispatch, cQelDictionary *dict);
  virtual void setWarnOnCopyOverwrite(std::int32_t dispatch, std::int32_t flag);
  virtual void setHighlightCopiedFields(std::int32_t dispatch, std::int32_t flag);

  // ---- Getters ----
  virtual char *name(std::int32_t dispatch);
  virtual char *filename(std::int32_t dispatch);
  virtual std::int32_t currency(std::int32_t dispatch);
  virtual std::int32_t units(std::int32_t dispatch);
  virtual cQelDateTime *updateTime(std::int32_t dispatch);
  virtual cQelDictionary *fieldDictionary(std::int32_t dispatch);
  virtual char *URLBasePath(std::int32_t dispatch);
  virtual char *fullURLBasePath(std::int32_t dispatch);
  virtual cQelArray *fields(std::int32_t dispatch);
  virtual VornCollectionEntry *getField(std::int32_t dispatch, char *fieldName);
  virtual char *modifiedFieldName(std::int32_t dispatch, VornCollectionEntry *fld, std::int32_t forHtml);
  virtual std::int32_t nFields(std::int32_t dispatch);
  virtual cQelArray *sortKey(std::int32_t dispatch);
  virtual cQelDictionary *fieldProfiles(std::int32_t dispatch);
  virtual char *fieldProfile(std::int32_t dispatch, char *profileName);
  virtual cQelDictionary *subsets(std::int32_t dispatch);
  virtual cQelDictionary *picklists(std::int32_t dispatch);
  virtual CollectionPicklist *picklist(std::int32_t dispatch, char *key);
  virtual cQelArray *subset(std::int32_t dispatch, char *subsetName);
  virtual cQelArray *data(std::int32_t dispatch);
  virtual std::int32_t nRecords(std::int32_t dispatch);
  virtual std::int32_t idsAreNumeric(std::int32_t dispatch);
  virtual cQelRectangle *viewerSize(std::int32_t dispatch);
  virtual cQelRectangle *origViewerSize(std::int32_t dispatch);
  virtual std::int32_t isDirty(std::int32_t dispatch);
  virtual std::int32_t isReadOnly(std::int32_t dispatch);
  virtual std::int32_t hasImages(std::int32_t dispatch, cQelArray *oneRecord);
  virtual char *firstImage(std::int32_t dispatch, cQelArray *oneRecord);
  virtual cQelArray *allLocalImages(std::int32_t dispatch, cQelArray *oneRecord);
  virtual char *getErrorInformation(std::int32_t dispatch);
  virtual void updateImageData(std::int32_t dispatch, char *imageDir, cQelDictionary *imageData);
  virtual cQelDictionary *modelValues(std::int32_t dispatch);
  virtual std::int32_t warnOnCopyOverwrite(std::int32_t dispatch);
  virtual std::int32_t highlightCopiedFields(std::int32_t dispatch);

  char *m_Name;
  cQelDateTime *m_Updated = nullptr;
  char *m_Filename;
  std::int32_t m_Currency = kCollectionCurrencyUnknown;
  std::int32_t m_Units = kCollectionUnitsUnknown;
  char *m_URLBasePath;
  cQelArray *m_Fields = nullptr;
  cQelDictionary *m_FieldDictionary = nullptr;
  std::int32_t m_NFields = 0;
  cQelArray *m_SortKey = nullptr;
  cQelDictionary *m_FieldProfiles = nullptr;
  cQelDictionary *m_NamedSubsets = nullptr;
  cQelDictionary *m_Picklists = nullptr;
  cQelArray *m_Data = nullptr;
  std::int32_t m_NRecords = 0;
  std::int32_t m_IDsAreNumeric = 1;
  cQelRectangle *m_ViewerSize = nullptr;
  cQelRectangle *m_OrigViewerSize = nullptr;
  std::int32_t m_IsDirty = 0;
  std::int32_t m_IsReadOnly = 0;
  std::int32_t m_SilentProcessing = 0;
  char *m_ErrorInformation;
  cQelDictionary *m_ModelValues = nullptr;
  std::int32_t m_WarnOnCopyOverwrite = 1;
  std::int32_t m_HighlightCopiedFields = 0;

private:
  // The image fields that take part in the image queries, in m_Fields order.
  template <typename F>
  void forEachImageField(F &&visit);
};

#endif
