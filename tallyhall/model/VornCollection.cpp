// VornCollection: construction, the accessors, dirty tracking, the image
// directory as a full path, field names with units, the image queries, and
// its registration with the core. Reading, saving, revert, clean-up and
// backup live in modules of their own.
#include "model/VornCollection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/AppPreferences.h"
#include "drovan/dates.h"
#include "drovan/ports.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/windows.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"

// Keeps one collection in memory, with its field definitions, records, named dictionaries and
// settings, and registers it with the core as a class. The constructor builds the containers and
// fills image sizes still unset in the global record from the preferences; afterwards most setters
// replace a whole member, while addField and the single-profile methods edit one in place. The
// image queries share one path: a walk over the fields picks the visible image fields, the
// record's value is split at semicolons, and trimmed parts are tested against the full image
// directory. Field array, field count and field dictionary are separate members that callers must
// keep in step. Creating an instance uses the class ID, which the first registration phase sets.
std::int16_t gTally_VornCollectionID = 0;

namespace {

// Turns a local std::string into a char * that a method can return; returning text.data() itself
// would leave the caller with a pointer into a destroyed string.
char *copy(const std::string &text) {
  return Qel_NCopyString(text.data(), static_cast<std::int32_t>(text.size()));
}

// Constructing a std::string from a null pointer is undefined, so null member and record strings
// pass through here and become empty.
std::string text(const char *s) { return s ? s : ""; }

// The object an Any holds when it is of class id (or derived); else null.
cQelObject *objectOf(Any value, std::int16_t id) {
  // The value has to be present and tagged before its dynamic type is asked for on the next line.
  if (value.isNil() || !value.isTagged())
    return nullptr;
  short type = Qel_AnyDynType(value);
  // Three ways to fail: a type below the object range, an array (even an array of the wanted
  // class), or an object of an unrelated class. An array let through here would be cast to a
  // single object by the callers.
  if (type < kQelTypeObject || Qel_TypeHasArrayBits(type) || !Qel_IDIsKindOfID(type, id))
    return nullptr;
  // The cast checks nothing itself. It and the callers' further casts to the wanted class hold
  // only because of the type test above.
  return static_cast<cQelObject *>(value.payloadPointer());
}

// A preference that is set and reads as a number, truncated toward zero.
bool numericPreference(const char *name, std::int32_t &value) {
  // An unset preference returns false and leaves value as it was, so the caller's starting value
  // stays.
  Any pref = Qel_GetUserPreference(name);
  if (pref.isNil())
    return false;
  const char *s = Qel_AnyToString(pref, 0);
  // Whole numbers are converted directly; only text that is not an integer goes on to the
  // floating-point reading below.
  if (Qel_IsInteger(s)) {
    value = Qel_StringToLong(s);
    return true;
  }
  if (!Qel_IsDouble(s))
    return false;
  // Truncation drops the fraction in both directions: "149.9" gives 149 and "-2.5" gives -2.
  value = static_cast<std::int32_t>(std::trunc(Qel_StringToDouble(s)));
  return true;
}

// The preference's value when it lies from low to high; else fallback.
std::int32_t boundedPreference(const char *name, std::int32_t fallback, std::int32_t low, double high) {
  std::int32_t value = 0;
  // Both limits are allowed values. A number outside them is not moved to the nearest limit but
  // dropped for the fallback: a ZOLM_THUMBNAIL_SIZE of 2000 gives 150, not 1000.
  if (numericPreference(name, value) && value >= low && value <= high)
    return value;
  return fallback;
}

// The screen's size in pixels; unbounded without a screen.
double screenExtent(bool width) {
  // The cast gives null both when no screen is set and when the object is of another class, and
  // the caller then gets an upper limit so large that it does not restrict a real pixel size.
  auto *screen = dynamic_cast<cQelDevice *>(gQel->Screen);
  if (!screen)
    return 1e9;
  return width ? screen->Width() : screen->Height();
}

// The image-size settings of the global record: whether thumbnails are
// shown on every construction, the sizes once per run.
void initImageSettings() {
  tallyhall_struct &g = gDrovan_tallyhall;
  // Read without a test for an earlier value, so a changed preference takes effect with the next
  // collection constructed.
  g.NoImageThumbnails = Qel_AnyToLogical(Qel_AnyBits(Qel_GetUserPreference("ZOLM_NO_IMAGE_THUMBNAILS")));
  // Zero marks a size not yet chosen. The lowest accepted value is 10 and the default 150, so
  // after this step the size is no longer zero and later constructions leave it alone.
  if (g.ThumbnailSize == 0)
    g.ThumbnailSize = boundedPreference("ZOLM_THUMBNAIL_SIZE", 150, 10, 1000);
  // Must come after ThumbnailSize is settled, as that is the fallback for width and height: with
  // ZOLM_THUMBNAIL_SIZE at 200 and no width preference, the width becomes 200.
  if (g.ThumbnailSizeWidth == 0)
    g.ThumbnailSizeWidth = boundedPreference("ZOLM_THUMBNAIL_SIZE_WIDTH", g.ThumbnailSize, 10, 1000);
  if (g.ThumbnailSizeHeight == 0)
    g.ThumbnailSizeHeight = boundedPreference("ZOLM_THUMBNAIL_SIZE_HEIGHT", g.ThumbnailSize, 10, 1000);
  // The screen limits only what the preference may ask for; the default of 600 is taken without
  // being compared with the screen.
  if (g.ImageViewerInitialWidth == 0)
    g.ImageViewerInitialWidth = boundedPreference("ZOLM_IMAGE_VIEWER_WIDTH", 600, 200, screenExtent(true));
  if (g.ImageViewerInitialHeight == 0)
    g.ImageViewerInitialHeight = boundedPreference("ZOLM_IMAGE_VIEWER_HEIGHT", 450, 200, screenExtent(false));
}

// The parts of an image field's value between the ";".
std::vector<std::string> splitParts(const std::string &value) {
  // The result holds at least one part: "a.jpg;b.jpg" gives two, "a.jpg;" gives "a.jpg" and an
  // empty part, and an empty value gives one empty part. Blanks around a part are kept, so callers
  // trim.
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto at = value.find(';', start);
    // Without a further semicolon the count is npos, which makes substr take the rest. For "a;bc"
    // the first pass takes one byte from 0, the second takes "bc" from 2.
    parts.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos)
      return parts;
    start = at + 1;
  }
}

bool isLocalImage(const std::string &part, char *basePath) {
  // isLocalImageFile is handed a writable pointer, so it gets a private copy and the caller's
  // const string cannot be changed through it.
  std::string p = part;
  return isLocalImageFile(p.data(), basePath) != 0;
}

} // namespace

VornCollection::VornCollection(std::int32_t nInitFields)
    : m_Name(Qel_CopyString("Collection")), m_Filename(gQel_NullString), m_URLBasePath(gQel_NullString),
      m_ErrorInformation(gQel_NullString) {
  // nInitFields only sizes the array; the field count is not raised to it. With zero, neither
  // array nor dictionary is made here, and addField makes both when the first field arrives.
  if (nInitFields > 0) {
    m_Fields = Qel_Array(gTally_VornCollectionEntryID, nInitFields);
    m_FieldDictionary = Qel_Dictionary(0);
  }
  m_NamedSubsets = Qel_Dictionary(0);
  m_Data = Qel_Array(kQelTypeAny, 100);
  m_Data->overExpandSet(50);
  m_Data->expandFlagsSet(1, 0, 0);
  m_ViewerSize = cQelRectangle::create(2, 5, 60, 35);
  CleanUpThumbnails();
  // A new collection counts as changed. Going through setDirty instead of writing the member also
  // tells an open collection window when the flag differs from the member's starting value.
  setDirty(kTallyVirtual, 1);
  initImageSettings();
}

VornCollection *VornCollection::create(std::int32_t nInitFields) {
  // The class ID goes to the core together with the constructor argument, so phase1 below must
  // have run before the first call.
  auto *c = Qel_CreateInstance<VornCollection>(gTally_VornCollectionID, nInitFields);
  return c;
}

// ---- Setters ----

void VornCollection::setName(std::int32_t dispatch, char *name) {
  // The macro line comes first in these methods, before any member is touched. It takes the
  // method's name as the class table registers it and a count one higher than the arguments listed
  // after it: 2 for one argument, 3 for the two of setOneFieldProfile.
  TALLY_CALLUP_VOID("setName", 2, name);
  m_Name = name;
}

void VornCollection::setUpdateTime(std::int32_t dispatch, cQelDateTime *tm) {
  TALLY_CALLUP_VOID("setUpdateTime", 2, tm);
  // A null time is replaced by one created from an empty argument array, so updateTime does not
  // hand back the null that was passed in.
  m_Updated = tm ? tm : cQelDateTime::create(Qel_Array(kQelTypeAny, 0));
}

void VornCollection::setDictionary(std::int32_t dispatch, cQelDictionary *dict) {
  TALLY_CALLUP_VOID("setDictionary", 2, dict);
  // Only lookup by name changes here. getField reads this dictionary, while the image queries walk
  // m_Fields, so a new dictionary should describe the same fields as the array.
  m_FieldDictionary = dict;
}

void VornCollection::setURLBasePath(std::int32_t dispatch, char *path) {
  TALLY_CALLUP_VOID("setURLBasePath", 2, path);
  // Stored as given and not resolved. fullURLBasePath works out the full path on each call, so a
  // later setFilename can change its answer without this being set again.
  m_URLBasePath = path;
}

void VornCollection::setFilename(std::int32_t dispatch, char *fname) {
  TALLY_CALLUP_VOID("setFilename", 2, fname);
  m_Filename = fname;
}

void VornCollection::setCurrency(std::int32_t dispatch, std::int32_t currency) {
  TALLY_CALLUP_VOID("setCurrency", 2, currency);
  m_Currency = currency;
}

void VornCollection::setUnits(std::int32_t dispatch, std::int32_t units) {
  TALLY_CALLUP_VOID("setUnits", 2, units);
  m_Units = units;
}

void VornCollection::setNFields(std::int32_t dispatch, std::int32_t n) {
  TALLY_CALLUP_VOID("setNFields", 2, n);
  // The count is also the index at which addField stores its next entry, so a wrong value makes it
  // overwrite a field or leave a gap. The array itself is not resized.
  m_NFields = n;
}

void VornCollection::setFields(std::int32_t dispatch, cQelArray *fields) {
  TALLY_CALLUP_VOID("setFields", 2, fields);
  // Neither the count nor the dictionary is derived from the new array; setNFields and
  // setDictionary set those separately.
  m_Fields = fields;
}

void VornCollection::setSortKey(std::int32_t dispatch, cQelArray *key) {
  TALLY_CALLUP_VOID("setSortKey", 2, key);
  m_SortKey = key;
}

void VornCollection::setFieldProfiles(std::int32_t dispatch, cQelDictionary *profDict) {
  TALLY_CALLUP_VOID("setFieldProfiles", 2, profDict);
  m_FieldProfiles = profDict;
}

void VornCollection::setOneFieldProfile(std::int32_t dispatch, char *profName, char *prof) {
  TALLY_CALLUP_VOID("setOneFieldProfile", 3, profName, prof);
  // The dictionary is made on first use, so a profile can be stored in a collection that has none
  // yet.
  if (!m_FieldProfiles)
    m_FieldProfiles = Qel_Dictionary(0);
  // A null profile is stored as the empty string. fieldProfile then answers the same for it as for
  // an absent name; only the dictionary itself still shows that the entry exists.
  m_FieldProfiles->insert(profName, Any(static_cast<const char *>(prof ? prof : gQel_NullString)));
}

void VornCollection::deleteFieldProfile(std::int32_t dispatch, char *profName) {
  TALLY_CALLUP_VOID("deleteFieldProfile", 2, profName);
  // Without a dictionary there is nothing to remove, and none is created for it.
  if (m_FieldProfiles)
    m_FieldProfiles->remove(profName);
}

void VornCollection::setSubsets(std::int32_t dispatch, cQelDictionary *subsetDict) {
  TALLY_CALLUP_VOID("setSubsets", 2, subsetDict);
  m_NamedSubsets = subsetDict;
}

void VornCollection::setPicklists(std::int32_t dispatch, cQelDictionary *picklistDict) {
  TALLY_CALLUP_VOID("setPicklists", 2, picklistDict);
  m_Picklists = picklistDict;
}

void VornCollection::setNRecords(std::int32_t dispatch, std::int32_t n) {
  TALLY_CALLUP_VOID("setNRecords", 2, n);
  m_NRecords = n;
}

void VornCollection::setIDsAreNumeric(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setIDsAreNumeric", 2, flag);
  m_IDsAreNumeric = flag;
}

void VornCollection::setDirty(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setDirty", 2, flag);
  // Repeated calls with the same flag end here, so a run of edits notifies the window once, not at
  // each edit. The numbers are compared as they are, not as true or false.
  if (flag == m_IsDirty)
    return;
  // Stored before the window is called, so that code run by the notification already sees the new
  // state through isDirty.
  m_IsDirty = flag;
  cQelScreenWindow *window = gDrovan_tallyhall.CollectionWindow;
  // The new flag stays in force even when there is no window to tell. A window already destroyed
  // must not be called.
  if (!window || window->isDestroyed())
    return;
  char method[] = "notifyDirtyStateChanged";
  // The method is called by its name with an empty argument list, so this code needs no window
  // class beyond cQelScreenWindow. Renaming the window's method would not show up as a compile
  // error here.
  Qel_CallMethodByName(window, method, Qel_Array(kQelTypeAny, 0));
}

void VornCollection::setReadOnly(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setReadOnly", 2, flag);
  m_IsReadOnly = flag;
}

void VornCollection::addField(std::int32_t dispatch, VornCollectionEntry *mce) {
  TALLY_CALLUP_VOID("addField", 2, mce);
  // Without a field array, all three members start afresh: a dictionary set earlier is replaced
  // and an old count goes back to zero, so that array, dictionary and count agree.
  if (!m_Fields) {
    m_Fields = Qel_Array(gTally_VornCollectionEntryID, 1);
    m_FieldDictionary = Qel_Dictionary(0);
    m_NFields = 0;
  }
  // The entry goes to the position given by the count, not by the array's length: with a count of
  // 3 it lands at index 3 and the count becomes 4.
  m_Fields->set(static_cast<cQelObject *>(mce), m_NFields);
  ++m_NFields;
  // A null entry still takes a slot and is counted; it is only left out of the dictionary, having
  // no name to serve as key. The value is tagged with the entry class ID, which getField tests.
  // The key is the name at this moment, so a later rename does not move it.
  if (mce)
    m_FieldDictionary->insert(mce->name(kTallyVirtual), Any(gTally_VornCollectionEntryID, mce));
}

void VornCollection::setSilentProcessing(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setSilentProcessing", 2, flag);
  m_SilentProcessing = flag;
}

void VornCollection::setModelValues(std::int32_t dispatch, cQelDictionary *dict) {
  TALLY_CALLUP_VOID("setModelValues", 2, dict);
  m_ModelValues = dict;
}

void VornCollection::setWarnOnCopyOverwrite(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setWarnOnCopyOverwrite", 2, flag);
  m_WarnOnCopyOverwrite = flag;
}

void VornCollection::setHighlightCopiedFields(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("setHighlightCopiedFields", 2, flag);
  m_HighlightCopiedFields = flag;
}

// ---- Getters ----

char *VornCollection::name(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("name", 1);
  return m_Name;
}

char *VornCollection::filename(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("filename", 1);
  return m_Filename;
}

std::int32_t VornCollection::currency(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("currency", 1);
  return m_Currency;
}

std::int32_t VornCollection::units(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("units", 1);
  return m_Units;
}

cQelDateTime *VornCollection::updateTime(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDateTime, "updateTime", 1);
  return m_Updated;
}

cQelDictionary *VornCollection::fieldDictionary(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDictionary, "fieldDictionary", 1);
  return m_FieldDictionary;
}

char *VornCollection::URLBasePath(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("URLBasePath", 1);
  return m_URLBasePath;
}

// The image directory as a full path: absolute paths and web addresses as
// they are, a path from the root of the drive on the collection file's
// drive, anything else relative to the collection file's folder.
char *VornCollection::fullURLBasePath(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("fullURLBasePath", 1);
  std::string p = text(m_URLBasePath);
  std::string file = text(m_Filename);
  // These forms need no folder or drive added, for example "D:\pics" with its colon at the second
  // character. The stored pointer itself is returned, not a copy.
  if (p.empty() || p.rfind("http://", 0) == 0 || (p.size() >= 3 && p[1] == ':'))
    return m_URLBasePath;
  if (p[0] == '/' || p[0] == '\\') {
    // A collection file named without a drive letter lies in the one tree
    // of this system, whose root is the root of the path; one below the
    // portable drive's mount point lies on that drive.
    file = Tally_DrivePath(file);
    if (file.size() < 2 || file[1] != ':')
      return m_URLBasePath;
    // Only the drive letter is taken from the collection file. If its path is "E:\data\a.xml", the
    // directory "\pics" becomes "E:\pics", whatever folder the file lies in.
    return copy(std::string(1, file[0]) + ":" + p);
  }
  // Either kind of slash may end the folder part, so the last of both is looked for.
  auto slash = file.find_last_of("\\/");
  // A file name without a folder, or an empty one, gives nothing to resolve against, and the
  // relative path comes back as stored.
  if (slash == std::string::npos)
    return m_URLBasePath;
  // The slash is kept by the + 1. For "C:\data\a.xml" it is at index 7, so eight characters
  // "C:\data\" are taken, and "pics" gives "C:\data\pics".
  return copy(file.substr(0, slash + 1) + p);
}

cQelArray *VornCollection::fields(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "fields", 1);
  return m_Fields;
}

VornCollectionEntry *VornCollection::getField(std::int32_t dispatch, char *fieldName) {
  TALLY_CALLUP_OBJECT(VornCollectionEntry, "getField", 2, fieldName);
  // There may be no dictionary until one is set or a first field is added, so a missing one reads
  // as an unknown field.
  if (!m_FieldDictionary)
    return nullptr;
  // objectOf turns a nil value or one of another class into null, which is what makes the cast to
  // an entry valid.
  return static_cast<VornCollectionEntry *>(
      objectOf(m_FieldDictionary->lookup(fieldName), gTally_VornCollectionEntryID));
}

// The field's name as reports and the web site show it, with the unit of
// a dimension or currency field added.
char *VornCollection::modifiedFieldName(std::int32_t dispatch, VornCollectionEntry *fld,
                                        std::int32_t forHtml) {
  TALLY_CALLUP_STRING("modifiedFieldName", 3, fld, forHtml);
  // A null field yields the empty string, not null, so the result can be joined into text
  // directly.
  if (!fld)
    return gQel_NullString;
  char *fieldName = fld->name(kTallyVirtual);
  std::string name = text(fieldName);
  std::int32_t type = fld->type(kTallyVirtual);
  // Fields of other types get their own name pointer back, without a new string being made.
  if (type != kCollectionEntryTypeDimension && type != kCollectionEntryTypeCurrency)
    return fieldName;
  // A name that already carries a unit keeps it.
  auto open = name.find('(');
  // The "(" must not come first and the ")" must end the name: "Height (ft)" is kept, while
  // "(Height)" still gets a unit. Since a "(" was found, the name is not empty and size() - 1
  // cannot wrap round to npos.
  if (open != std::string::npos && open != 0 && name.rfind(')') == name.size() - 1)
    return fieldName;
  std::string suffix;
  if (type == kCollectionEntryTypeDimension) {
    if (m_Units == kCollectionUnitsInches)
      suffix = " (in.)";
    else if (m_Units == kCollectionUnitsCentimeters)
      suffix = " (cm.)";
  } else if (m_Currency == kCollectionCurrencyDollars) {
    suffix = " ($)";
  } else if (m_Currency == kCollectionCurrencyEuros) {
    // HTML gets the named entity. Plain text gets the single byte 0x80, which is the euro sign in
    // Windows-1252.
    suffix = forHtml ? " (&euro;)" : " (\x80)";
  } else if (m_Currency == kCollectionCurrencyPounds) {
    // The byte 0xA3 is the pound sign in Latin-1 and Windows-1252; forHtml makes no difference
    // here.
    suffix = " (\xA3)";
  }
  // A unit or currency setting that matches none of the cases above adds nothing, and the plain
  // name is returned.
  if (suffix.empty())
    return fieldName;
  // With inches set, a dimension field "Width" becomes "Width (in.)". This is for display: the
  // field dictionary is keyed by the plain name, so the result is no key for getField.
  return copy(name + suffix);
}

std::int32_t VornCollection::nFields(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("nFields", 1);
  return m_NFields;
}

cQelArray *VornCollection::sortKey(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "sortKey", 1);
  return m_SortKey;
}

cQelDictionary *VornCollection::fieldProfiles(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDictionary, "fieldProfiles", 1);
  return m_FieldProfiles;
}

char *VornCollection::fieldProfile(std::int32_t dispatch, char *profileName) {
  TALLY_CALLUP_STRING("fieldProfile", 2, profileName);
  // Existence is tested first, so an absent profile gives the empty string and no missing value
  // reaches the conversion below.
  if (!m_FieldProfiles || !m_FieldProfiles->entryExists(profileName))
    return gQel_NullString;
  return Qel_AnyToString(m_FieldProfiles->lookup(profileName), 0);
}

cQelDictionary *VornCollection::subsets(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDictionary, "subsets", 1);
  return m_NamedSubsets;
}

cQelDictionary *VornCollection::picklists(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDictionary, "picklists", 1);
  return m_Picklists;
}

CollectionPicklist *VornCollection::picklist(std::int32_t dispatch, char *key) {
  TALLY_CALLUP_OBJECT(CollectionPicklist, "picklist", 2, key);
  // A null or empty key means no picklist and is answered before any lookup.
  if (!key || !*key || !m_Picklists)
    return nullptr;
  return static_cast<CollectionPicklist *>(objectOf(m_Picklists->lookup(key), gTally_CollectionPicklistID));
}

cQelArray *VornCollection::subset(std::int32_t dispatch, char *subsetName) {
  TALLY_CALLUP_OBJECT(cQelArray, "subset", 2, subsetName);
  if (!m_NamedSubsets)
    return nullptr;
  Any value = m_NamedSubsets->lookup(subsetName);
  // Subsets are stored as arrays, which objectOf refuses, so the test is made here. It shows only
  // that the value is some array; the element type is not checked, and callers rely on what was
  // stored.
  if (value.isNil() || !value.isTagged() || !Qel_TypeHasArrayBits(Qel_AnyDynType(value)))
    return nullptr;
  return static_cast<cQelArray *>(value.payloadPointer());
}

cQelArray *VornCollection::data(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "data", 1);
  return m_Data;
}

std::int32_t VornCollection::nRecords(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("nRecords", 1);
  // The number set by setNRecords, not derived from m_Data, which is created with a size of 100
  // before there is any record.
  return m_NRecords;
}

std::int32_t VornCollection::idsAreNumeric(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("idsAreNumeric", 1);
  return m_IDsAreNumeric;
}

cQelRectangle *VornCollection::viewerSize(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "viewerSize", 1);
  return m_ViewerSize;
}

cQelRectangle *VornCollection::origViewerSize(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelRectangle, "origViewerSize", 1);
  return m_OrigViewerSize;
}

std::int32_t VornCollection::isDirty(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isDirty", 1);
  return m_IsDirty;
}

std::int32_t VornCollection::isReadOnly(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isReadOnly", 1);
  return m_IsReadOnly;
}

char *VornCollection::getErrorInformation(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("getErrorInformation", 1);
  return m_ErrorInformation;
}

cQelDictionary *VornCollection::modelValues(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelDictionary, "modelValues", 1);
  return m_ModelValues;
}

std::int32_t VornCollection::warnOnCopyOverwrite(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("warnOnCopyOverwrite", 1);
  return m_WarnOnCopyOverwrite;
}

std::int32_t VornCollection::highlightCopiedFields(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("highlightCopiedFields", 1);
  return m_HighlightCopiedFields;
}

// ---- Image queries ----

template <typename F>
void VornCollection::forEachImageField(F &&visit) {
  if (!m_Fields)
    return;
  // Count and array are set independently, so the smaller of the two keeps the index valid for
  // both.
  std::int32_t n = std::min(m_NFields, m_Fields->nElements());
  for (std::int32_t i = 0; i < n; ++i) {
    // The slot can be null, as addField counts null entries too.
    auto *fld = static_cast<VornCollectionEntry *>(m_Fields->getPointer(i));
    // Hidden fields are passed over, so an image held only in a hidden field is seen by none of
    // the three queries below. The visitor has no way to stop the walk.
    if (fld && fld->isClickableURL(kTallyVirtual) && !fld->hidden(kTallyVirtual))
      visit(fld);
  }
}

namespace {

// The record's value of the field; empty when the record has no such
// element.
std::string valueOf(cQelArray *record, VornCollectionEntry *fld) {
  // The index into the record comes from the field itself and is not its position in m_Fields. A
  // field without a valid index, or a record shorter than the index, reads as empty.
  std::int32_t index = fld->editIndex(kTallyVirtual);
  if (!record || index < 0 || index >= record->nElements())
    return std::string();
  return text(record->getString(index));
}

} // namespace

std::int32_t VornCollection::hasImages(std::int32_t dispatch, cQelArray *oneRecord) {
  TALLY_CALLUP_LONG("hasImages", 2, oneRecord);
  // The directory is the same for all fields, so it is resolved once before the walk.
  char *base = fullURLBasePath(kTallyVirtual);
  bool found = false;
  // As the walk cannot be ended early, the flag makes the visitor skip the remaining fields once
  // an image is found.
  forEachImageField([&](VornCollectionEntry *fld) {
    if (found)
      return;
    for (const std::string &part : splitParts(valueOf(oneRecord, fld)))
      if (isLocalImage(Tally_TrimBlanks(part), base)) {
        found = true;
        // Leaves only the visitor for this field, not hasImages.
        return;
      }
  });
  return found;
}

char *VornCollection::firstImage(std::int32_t dispatch, cQelArray *oneRecord) {
  TALLY_CALLUP_STRING("firstImage", 2, oneRecord);
  char *base = fullURLBasePath(kTallyVirtual);
  // A separate flag marks whether there is a result yet, so that no detail index, zero included,
  // has to stand for "none".
  bool haveBest = false;
  std::int32_t best = 0;
  std::string result;
  // A later field with the same detail index wins, as the details show it
  // last.
  forEachImageField([&](VornCollectionEntry *fld) {
    std::string value = valueOf(oneRecord, fld);
    std::int32_t detail = fld->detailIndex(kTallyVirtual);
    // A higher index than the best is skipped, an equal one is not. If three fields with indexes
    // 3, 1 and 1 each hold a local image, the first is taken, the second replaces it, and the
    // third replaces that.
    if (value.empty() || (haveBest && detail > best))
      return;
    for (const std::string &part : splitParts(value)) {
      std::string image = Tally_TrimBlanks(part);
      if (!isLocalImage(image, base))
        continue;
      result = image;
      // The index is recorded only together with an image found, so a field whose parts are not
      // local images does not block a field with a higher index.
      best = detail;
      haveBest = true;
      return;
    }
  });
  // Without any local image this is an empty string, unlike allLocalImages, which returns null.
  return copy(result);
}

cQelArray *VornCollection::allLocalImages(std::int32_t dispatch, cQelArray *oneRecord) {
  TALLY_CALLUP_OBJECT(cQelArray, "allLocalImages", 2, oneRecord);
  std::vector<VornCollectionEntry *> imageFields;
  // The fields are gathered before any value is read, because their order has to be settled by the
  // sort first.
  forEachImageField([&](VornCollectionEntry *fld) { imageFields.push_back(fld); });
  // Fields with equal detail indexes stay in collection order because the sort is stable.
  // firstImage lets the later of two such fields win, so its answer can differ from the first
  // element here.
  std::stable_sort(imageFields.begin(), imageFields.end(),
                   [](VornCollectionEntry *a, VornCollectionEntry *b) {
                     return a->detailIndex(kTallyVirtual) < b->detailIndex(kTallyVirtual);
                   });
  char *base = fullURLBasePath(kTallyVirtual);
  std::vector<std::string> images;
  for (VornCollectionEntry *fld : imageFields)
    for (const std::string &part : splitParts(Tally_TrimBlanks(valueOf(oneRecord, fld)))) {
      // Trimming each part lets "a.jpg; b.jpg" name two files without a leading blank in the
      // second.
      std::string image = Tally_TrimBlanks(part);
      if (isLocalImage(image, base))
        images.push_back(image);
    }
  // No images gives null and not an empty array, so callers must test the result before asking for
  // its length.
  if (images.empty())
    return nullptr;
  // Sized to the exact number found. An image named twice appears twice, as duplicates are not
  // removed.
  cQelArray *result = Qel_Array(kQelTypeString, static_cast<std::int32_t>(images.size()));
  // The strings are copied one by one, since the vector that holds them is gone once the method
  // returns.
  for (std::size_t i = 0; i < images.size(); ++i)
    result->set(static_cast<const char *>(copy(images[i])), static_cast<std::int32_t>(i));
  return result;
}

// ---- Registration ----

namespace {

using C = VornCollection;

// The constructor as the core calls it; the object argument is not used. The table gives
// n_init_fields a default of zero, so a call without it makes no field array.
C *Collection_init(cQelObject *, std::int32_t nInitFields) { return Qel_NewForLanguage<C>(nInitFields); }

using namespace dvreg;

// These types are given by name because the classes belong to other modules. They must stay above
// the table, since objects at namespace scope in one source file are initialized in the order they
// are defined.
const Type kEntry = "VornCollectionEntry";
const Type kEntryArray = arrayOf("VornCollectionEntry");
const Type kSortKeyArray = arrayOf("CollectionSortKey");
const Type kSubsetArray = arrayOf("CollectionStaticSubsetData");
const Type kCurrency = "eCollectionCurrency";
const Type kUnits = "eCollectionUnits";
const Type kDictionary = kTallyIDDictionary;
const Type kDateTime = kTallyIDDateTime;
const Type kRectangle = kTallyIDRectangle;
// The reader of collection files, declared by its own module in phase 2.
const Type kReader = "XMLreader";

// The parm lines belong to the method or constructor line before them and follow the order of its
// C++ arguments, with dispatch left out. A changed signature needs its parm lines changed too, and
// a new method needs the same name here as in its callup line. Field offsets are taken from the
// class by offsetOf, so moving a member needs no edit here.
const cQelTypeReg kCollectionTable[] = {
    beginClass("VornCollection"),
    constructor("VornCollection", entry(&Collection_init), "Create an empty collection"),
    parm(kLong, "n_init_fields", kLongZero),
    protectedField(kString, "m_Name", offsetOf(&C::m_Name)),
    protectedField(kDateTime, "m_Updated", offsetOf(&C::m_Updated)),
    protectedField(kString, "m_Filename", offsetOf(&C::m_Filename)),
    protectedField(kCurrency, "m_Currency", offsetOf(&C::m_Currency)),
    protectedField(kUnits, "m_Units", offsetOf(&C::m_Units)),
    protectedField(kString, "m_URLBasePath", offsetOf(&C::m_URLBasePath)),
    protectedField(kEntryArray, "m_Fields", offsetOf(&C::m_Fields)),
    protectedField(kDictionary, "m_FieldDictionary", offsetOf(&C::m_FieldDictionary)),
    protectedField(kLong, "m_NFields", offsetOf(&C::m_NFields)),
    protectedField(kSortKeyArray, "m_SortKey", offsetOf(&C::m_SortKey)),
    protectedField(kDictionary, "m_FieldProfiles", offsetOf(&C::m_FieldProfiles)),
    protectedField(kDictionary, "m_NamedSubsets", offsetOf(&C::m_NamedSubsets)),
    protectedField(kDictionary, "m_Picklists", offsetOf(&C::m_Picklists)),
    protectedField(arrayOf(kAny), "m_Data", offsetOf(&C::m_Data)),
    protectedField(kLong, "m_NRecords", offsetOf(&C::m_NRecords)),
    protectedField(kBoolean, "m_IDsAreNumeric", offsetOf(&C::m_IDsAreNumeric)),
    protectedField(kRectangle, "m_ViewerSize", offsetOf(&C::m_ViewerSize)),
    protectedField(kRectangle, "m_OrigViewerSize", offsetOf(&C::m_OrigViewerSize)),
    protectedField(kBoolean, "m_IsDirty", offsetOf(&C::m_IsDirty)),
    protectedField(kBoolean, "m_IsReadOnly", offsetOf(&C::m_IsReadOnly)),
    protectedField(kBoolean, "m_SilentProcessing", offsetOf(&C::m_SilentProcessing)),
    protectedField(kString, "m_ErrorInformation", offsetOf(&C::m_ErrorInformation)),
    protectedField(kDictionary, "m_ModelValues", offsetOf(&C::m_ModelValues)),
    protectedField(kBoolean, "m_WarnOnCopyOverwrite", offsetOf(&C::m_WarnOnCopyOverwrite)),
    protectedField(kBoolean, "m_HighlightCopiedFields", offsetOf(&C::m_HighlightCopiedFields)),
    virtualMethod(kBoolean, "open", thunk<&C::open>(), "Read a collection file"),
    parm(kString, "filename"),
    parm(kBoolean, "metadata_only", kFalse),
    virtualMethod(kBoolean, "parseMetadata", thunk<&C::parseMetadata>(), "Read the METADATA element"),
    parm(kReader, "xr"),
    parm(kDouble, "version_number"),
    parm(kBoolean, "skip_globals"),
    virtualMethod(kBoolean, "parseData", thunk<&C::parseData>(), "Read the DATA element"),
    parm(kReader, "xr"),
    parm(kDouble, "version_number"),
    parm(kLong, "nrecs", {kQelTypeLong, "-1"}),
    virtualMethod(kVoid, "reportError", thunk<&C::reportError>(), "Record and show a read error"),
    parm(kReader, "xr"),
    parm(kString, "extra_info", {kQelTypeString, ""}),
    virtualMethod(kVoid, "setName", thunk<&C::setName>(), "Set the collection's name"),
    parm(kString, "name"),
    virtualMethod(kVoid, "setUpdateTime", thunk<&C::setUpdateTime>(), "Set the time of the last save"),
    parm(kDateTime, "tm"),
    virtualMethod(kVoid, "setDictionary", thunk<&C::setDictionary>(), "Set the field dictionary"),
    parm(kDictionary, "dict"),
    virtualMethod(kVoid, "setURLBasePath", thunk<&C::setURLBasePath>(), "Set the image directory"),
    parm(kString, "path"),
    virtualMethod(kVoid, "setFilename", thunk<&C::setFilename>(), "Set the collection file's path"),
    parm(kString, "fname"),
    virtualMethod(kVoid, "setCurrency", thunk<&C::setCurrency>(), "Set the currency"),
    parm(kCurrency, "currency"),
    virtualMethod(kVoid, "setUnits", thunk<&C::setUnits>(), "Set the dimension units"),
    parm(kUnits, "units"),
    virtualMethod(kVoid, "setNFields", thunk<&C::setNFields>(), "Set the number of fields"),
    parm(kLong, "n"),
    virtualMethod(kVoid, "setFields", thunk<&C::setFields>(), "Set the field definitions"),
    parm(kEntryArray, "fields"),
    virtualMethod(kVoid, "setSortKey", thunk<&C::setSortKey>(), "Set the default sort order"),
    parm(kSortKeyArray, "key"),
    virtualMethod(kVoid, "setFieldProfiles", thunk<&C::setFieldProfiles>(), "Set the field profiles"),
    parm(kDictionary, "prof_dict"),
    virtualMethod(kVoid, "setOneFieldProfile", thunk<&C::setOneFieldProfile>(), "Store one field profile"),
    parm(kString, "prof_name"),
    parm(kString, "prof"),
    virtualMethod(kVoid, "deleteFieldProfile", thunk<&C::deleteFieldProfile>(), "Remove a field profile"),
    parm(kString, "prof_name"),
    virtualMethod(kVoid, "setSubsets", thunk<&C::setSubsets>(), "Set the named subsets"),
    parm(kDictionary, "subset_dict"),
    virtualMethod(kVoid, "setPicklists", thunk<&C::setPicklists>(), "Set the picklists"),
    parm(kDictionary, "picklist_dict"),
    virtualMethod(kVoid, "setNRecords", thunk<&C::setNRecords>(), "Set the number of records"),
    parm(kLong, "n"),
    virtualMethod(kVoid, "setIDsAreNumeric", thunk<&C::setIDsAreNumeric>(),
                  "Set whether every identifier begins with a digit"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setDirty", thunk<&C::setDirty>(), "Mark the collection changed or saved"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setReadOnly", thunk<&C::setReadOnly>(), "Mark the collection read-only"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "addField", thunk<&C::addField>(), "Add a field definition"),
    parm(kEntry, "mce"),
    virtualMethod(kBoolean, "saveAsXML", thunk<&C::saveAsXML>(), "Write the collection file"),
    parm(kString, "filename"),
    parm(kBoolean, "update_time", kTrue),
    parm(kBoolean, "metadata_only", kFalse),
    parm(arrayOf(kBoolean), "subsetElements", kNil),
    virtualMethod(kVoid, "performRevert", thunk<&C::performRevert>(), "Revert the collection to its file"),
    parm(kBoolean, "deep_revert"),
    virtualMethod(kString, "doBackup", thunk<&C::doBackup>(), "Back up the collection"),
    parm(kBoolean, "doImages"),
    parm(kString, "baseDir"),
    virtualMethod(kVoid, "sanitizeProfiles", thunk<&C::sanitizeProfiles>(), "Clean up the field profiles"),
    virtualMethod(kVoid, "sanitizeSubsets", thunk<&C::sanitizeSubsets>(), "Clean up the named subsets"),
    virtualMethod(kVoid, "sanitizePicklists", thunk<&C::sanitizePicklists>(), "Clean up the picklists"),
    parm(kBoolean, "convert_to_numbers", kFalse),
    virtualMethod(kBoolean, "setAccordingToProfile", thunk<&C::setAccordingToProfile>(),
                  "Select the fields of a profile"),
    parm(kString, "profile_name"),
    virtualMethod(kVoid, "setSilentProcessing", thunk<&C::setSilentProcessing>(),
                  "Record read errors without showing them"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setModelValues", thunk<&C::setModelValues>(), "Set the model record's values"),
    parm(kDictionary, "dict"),
    virtualMethod(kVoid, "setWarnOnCopyOverwrite", thunk<&C::setWarnOnCopyOverwrite>(),
                  "Set whether copying over a value warns"),
    parm(kBoolean, "flag"),
    virtualMethod(kVoid, "setHighlightCopiedFields", thunk<&C::setHighlightCopiedFields>(),
                  "Set whether copied fields are marked"),
    parm(kBoolean, "flag"),
    virtualMethod(kString, "name", thunk<&C::name>(), "Return the collection's name"),
    virtualMethod(kString, "filename", thunk<&C::filename>(), "Return the collection file's path"),
    virtualMethod(kCurrency, "currency", thunk<&C::currency>(), "Return the currency"),
    virtualMethod(kUnits, "units", thunk<&C::units>(), "Return the dimension units"),
    virtualMethod(kDateTime, "updateTime", thunk<&C::updateTime>(), "Return the time of the last save"),
    virtualMethod(kDictionary, "fieldDictionary", thunk<&C::fieldDictionary>(),
                  "Return the field dictionary"),
    virtualMethod(kString, "URLBasePath", thunk<&C::URLBasePath>(), "Return the image directory as stored"),
    virtualMethod(kString, "fullURLBasePath", thunk<&C::fullURLBasePath>(),
                  "Return the image directory as a full path"),
    virtualMethod(kEntryArray, "fields", thunk<&C::fields>(), "Return the field definitions"),
    virtualMethod(kEntry, "getField", thunk<&C::getField>(), "Return the field of a name"),
    parm(kString, "field_name"),
    virtualMethod(kString, "modifiedFieldName", thunk<&C::modifiedFieldName>(),
                  "Return the field's name with its unit"),
    parm(kEntry, "fld"),
    parm(kBoolean, "for_html", kFalse),
    virtualMethod(kLong, "nFields", thunk<&C::nFields>(), "Return the number of fields"),
    virtualMethod(kSortKeyArray, "sortKey", thunk<&C::sortKey>(), "Return the default sort order"),
    virtualMethod(kDictionary, "fieldProfiles", thunk<&C::fieldProfiles>(), "Return the field profiles"),
    virtualMethod(kString, "fieldProfile", thunk<&C::fieldProfile>(), "Return one field profile"),
    parm(kString, "profile_name"),
    virtualMethod(kDictionary, "subsets", thunk<&C::subsets>(), "Return the named subsets"),
    virtualMethod(kDictionary, "picklists", thunk<&C::picklists>(), "Return the picklists"),
    virtualMethod("CollectionPicklist", "picklist", thunk<&C::picklist>(), "Return the picklist of a key"),
    parm(kString, "key"),
    virtualMethod(kSubsetArray, "subset", thunk<&C::subset>(), "Return the conditions of a subset"),
    parm(kString, "subset_name"),
    virtualMethod(arrayOf(kAny), "data", thunk<&C::data>(), "Return the records"),
    virtualMethod(kLong, "nRecords", thunk<&C::nRecords>(), "Return the number of records"),
    virtualMethod(kBoolean, "idsAreNumeric", thunk<&C::idsAreNumeric>(),
                  "Test whether every identifier begins with a digit"),
    virtualMethod(kRectangle, "viewerSize", thunk<&C::viewerSize>(),
                  "Return the collection window's rectangle"),
    virtualMethod(kRectangle, "origViewerSize", thunk<&C::origViewerSize>(), "Return the rectangle as read"),
    virtualMethod(kBoolean, "isDirty", thunk<&C::isDirty>(), "Test for unsaved changes"),
    virtualMethod(kBoolean, "isReadOnly", thunk<&C::isReadOnly>(),
                  "Test whether the collection is read-only"),
    virtualMethod(kBoolean, "hasImages", thunk<&C::hasImages>(), "Test whether a record has a local image"),
    parm(arrayOf(kString), "one_record"),
    virtualMethod(kString, "firstImage", thunk<&C::firstImage>(), "Return a record's first local image"),
    parm(arrayOf(kString), "one_record"),
    virtualMethod(arrayOf(kString), "allLocalImages", thunk<&C::allLocalImages>(),
                  "Return a record's local images"),
    parm(arrayOf(kString), "one_record"),
    virtualMethod(kString, "getErrorInformation", thunk<&C::getErrorInformation>(),
                  "Return the message of the last failed read"),
    virtualMethod(kVoid, "updateImageData", thunk<&C::updateImageData>(), "Rewrite image references"),
    parm(kString, "imageDir"),
    parm(kDictionary, "imageData"),
    virtualMethod(kDictionary, "modelValues", thunk<&C::modelValues>(), "Return the model record's values"),
    virtualMethod(kBoolean, "warnOnCopyOverwrite", thunk<&C::warnOnCopyOverwrite>(),
                  "Test whether copying over a value warns"),
    virtualMethod(kBoolean, "highlightCopiedFields", thunk<&C::highlightCopiedFields>(),
                  "Test whether copied fields are marked"),
    endClass("VornCollection.h"),
    end(),
};

// Only the ID is obtained in this phase, so that later phases can use it whatever order the
// modules run in.
void phase1() { gTally_VornCollectionID = Qel_FindOrAddObjectType("VornCollection", 1); }

void phase2() {
  // Gives the ID its base class and instance size. As the size is taken with sizeof, added members
  // are counted without an edit here.
  Qel_MakeID("VornCollection", gTally_VornCollectionID, kQelTypeObject, sizeof(C),
             "Collection held in memory", 0, "");
}

// Runs last because the table names types that other modules declare, such as the reader, which is
// not declared until phase 2.
void phase3() { Qel_TypeReg(kCollectionTable); }

// The variable exists for its initializer, which registers the three phases when the program's
// static objects are set up; its value is not read here. It stands below the table that phase3
// hands over, so the table is initialized first.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
