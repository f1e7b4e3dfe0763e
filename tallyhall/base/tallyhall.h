// tallyhall: the collection-management application, a compiled library of
// the language over latticore and zolmutil. This header unit declares what
// its parts share: the small record classes, the enumerations, the type
// identifiers the core gives the application's classes, and the global
// record gDrovan_tallyhall that holds every application-level global.
#ifndef TALLYHALL_TALLYHALL_H
#define TALLYHALL_TALLYHALL_H

#include <cstdint>

#include "drovan/arrays.h"
#include "drovan/callup.h"
#include "drovan/values.h"

class cQelPoint;
class cQelScreenWindow;
class ExcelHelper;
class tabPages;
class VornCollection;
class VornCollectionEntry;

// ---- Enumerations ----

enum eTabDisplayStatus : std::int32_t { kTabEnabled = 1, kTabHidden = 2, kTabDisabled = 3 };
enum eTabShape : std::int32_t { kTabChamfered = 1, kTabRounded = 2, kTabSquared = 3, kTabSlanted = 4 };
enum eTabOrientation : std::int32_t { kOrientBottom = 1, kOrientTop = 2, kOrientLeft = 3, kOrientRight = 4 };
enum eTabColorElement : std::int32_t {
  kActiveForeColor = 0,
  kActiveBackColor = 1,
  kDisabledForeColor = 2,
  kDefaultInactiveForeColor = 3,
  kDefaultInactiveBackColor = 4,
  kIndividualForeColor = 5,
  kIndividualBackColor = 6,
};
enum eTabLabelAlign : std::int32_t { kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3 };
enum eTabCallOut : std::int32_t { kCallOutTabChanged = 1 };
enum eTxCallbackType : std::int32_t {
  kTxCallbackTypeUndefined = 0,
  kTxCallbackTypeRecordJump = 1,
  kTxCallbackTypeLocalImgThumbnail = 2,
  kTxCallbackTypeLocalImgNoThumbnail = 3,
  kTxCallbackTypeWebURL = 4,
  kTxCallbackTypeExtendedInfo = 5,
  kTxCallbackTypeParameterizedURL = 6,
  kTxCallbackTypeMedia = 7,
};
enum ExcelObjects : std::int32_t { ExcelApplication = 0, ExcelSheet = 1, ExcelChart = 2 };
enum eXMLElementType : std::int32_t {
  kXMLElementData = 0,
  kXMLElementSubElements = 1,
  kXMLElementEmpty = 2,
  kXMLElementError = 3,
};
enum eCollectionEntryType : std::int32_t {
  kCollectionEntryTypePhraseText = 0,
  kCollectionEntryTypeShortText = 1,
  kCollectionEntryTypeLongText = 2,
  kCollectionEntryTypeCurrency = 3,
  kCollectionEntryTypeDimension = 4,
  kCollectionEntryTypeNumber = 5,
  kCollectionEntryTypeDate = 6,
  kCollectionEntryTypeImage = 7,
  kCollectionEntryTypeUndefined = 8,
};
enum eCollectionCurrency : std::int32_t {
  kCollectionCurrencyDollars = 0,
  kCollectionCurrencyEuros = 1,
  kCollectionCurrencyPounds = 2,
  kCollectionCurrencyUnknown = 3,
};
enum eCollectionUnits : std::int32_t {
  kCollectionUnitsCentimeters = 0,
  kCollectionUnitsInches = 1,
  kCollectionUnitsUnknown = 2,
};

// ---- Type identifiers (0 before the library registers) ----

extern std::int16_t gTally_CollectionSortStructID;
extern std::int16_t gTally_CollectionSortKeyID;
extern std::int16_t gTally_CollectionGridControlDataID;
extern std::int16_t gTally_CollectionSubsetDataID;
extern std::int16_t gTally_CollectionStaticSubsetDataID;
extern std::int16_t gTally_CollectionPicklistID;
extern std::int16_t gTally_ReportWizardDataID;
extern std::int16_t gTally_HTMLWizardDataID;
extern std::int16_t gTally_VornCollectionEntryID;
extern std::int16_t gTally_VornCollectionID;

// Identifiers of the core's classes the application names in its tables.
inline constexpr std::int16_t kTallyIDDictionary = 39;
inline constexpr std::int16_t kTallyIDDateTime = 56;
inline constexpr std::int16_t kTallyIDScreenWindow = 117;
inline constexpr std::int16_t kTallyIDRectangle = 139;
inline constexpr std::int16_t kTallyIDPoint = 140;
inline constexpr std::int16_t kTallyIDImage = 159;

// ---- Call-ups ----

// The calls the application's own code makes go through the virtual slot
// with the flag set, so that overrides take part.
inline constexpr std::int32_t kTallyVirtual = 1;

// The first statement of a compiled method that a language subclass may
// override: forwards to the override and answers its result. `nargs`
// counts the object; `dispatch` is the method's flag parameter.
#define TALLY_CALLUP_(call, name, nargs, ...)                                                                \
  static mVCLookup tallyCache_;                                                                              \
  if (cQelUserProcSym *tallyOver_ = Qel_LanguageMethodOf(dispatch, this, name, &tallyCache_))                \
  return call(this, tallyOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_LONG(name, nargs, ...)                                                                  \
  TALLY_CALLUP_(Qel_LongCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_DOUBLE(name, nargs, ...)                                                                \
  TALLY_CALLUP_(Qel_DoubleCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_STRING(name, nargs, ...)                                                                \
  TALLY_CALLUP_(Qel_StringCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_ANY(name, nargs, ...)                                                                   \
  TALLY_CALLUP_(Qel_AnyCallUp, name, nargs __VA_OPT__(, ) __VA_ARGS__)
#define TALLY_CALLUP_OBJECT(T, name, nargs, ...)                                                             \
  static mVCLookup tallyCache_;                                                                              \
  if (cQelUserProcSym *tallyOver_ = Qel_LanguageMethodOf(dispatch, this, name, &tallyCache_))                \
  return static_cast<T *>(Qel_ObjectCallUp(this, tallyOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__))
#define TALLY_CALLUP_VOID(name, nargs, ...)                                                                  \
  static mVCLookup tallyCache_;                                                                              \
  if (cQelUserProcSym *tallyOver_ = Qel_LanguageMethodOf(dispatch, this, name, &tallyCache_)) {              \
    Qel_VoidCallUp(this, tallyOver_, nullptr, nargs __VA_OPT__(, ) __VA_ARGS__);                             \
    return;                                                                                                  \
  }

// ---- Records ----
// Public fields only; strings start as the shared empty string, everything
// else as 0, false or none.

// One displayed row of the collection list.
class CollectionSortStruct : public cQelObject {
public:
  CollectionSortStruct();
  std::int32_t myOrigDataRow = 0;
  char *myDefaultSortKey;
  char *mySortKey;
  cQelArray *myRecordData = nullptr;
};

// One key of a sort order.
class CollectionSortKey : public cQelObject {
public:
  std::int32_t myFieldEditIndex = 0;
  std::int32_t myAscending = 0;
};

// What the list grid is given.
class CollectionGridControlData : public cQelObject {
public:
  VornCollection *myCollection = nullptr;
  cQelArray *myColumns = nullptr;
  cQelArray *myEntryData = nullptr;
};

// One subset condition while it is evaluated.
class CollectionSubsetData : public cQelObject {
public:
  CollectionSubsetData();
  std::int32_t myPrecededByAND = 0;
  VornCollectionEntry *myField = nullptr;
  char myRelation = 0;
  char *myMatchString;
  cQelArray *myTmpMatchStrings = nullptr;
};

// One condition of a named subset as stored.
class CollectionStaticSubsetData : public cQelObject {
public:
  CollectionStaticSubsetData();
  std::int32_t myPrecededByAND = 0;
  char *myFieldName;
  char myRelation = 0;
  char *myMatchString;
};

// One picklist of a collection.
class CollectionPicklist : public cQelObject {
public:
  CollectionPicklist();
  std::int32_t myNumber = 0;
  char *myName;
  std::int32_t myStrict = 0;
  cQelArray *myValues = nullptr;
};

// The printed-report wizard's settings.
class ReportWizardData : public cQelObject {
public:
  ReportWizardData();
  char *reportSubset;
  std::int32_t fontSize = 0;
  cQelArray *selectedFields = nullptr;
  char *selectedFieldProfile;
  std::int32_t omitImageFieldLabels = 0;
  std::int32_t maxImageWidth = 0;
  std::int32_t maxImageHeight = 0;
  char *sortField;
  std::int32_t sortAscending = 0;
  char *indexField1;
  std::int32_t indexIncludesID1 = 0;
  char *indexField2;
  std::int32_t indexIncludesID2 = 0;
};

// The web-site wizard's settings.
class HTMLWizardData : public cQelObject {
public:
  HTMLWizardData();
  char *outputDir;
  char *reportSubset;
  cQelArray *selectedFields = nullptr;
  char *selectedFieldProfile;
  std::int32_t maxImageWidth = 0;
  std::int32_t maxImageHeight = 0;
  char *sortField;
  std::int32_t sortAscending = 0;
  char *indexField1;
  char *indexField2;
  char *indexField3;
};

// ---- The global record ----
// Each member is a global of the language named "gDrovan_tallyhall." and
// the member's name; the record is a root of the collected memory. It is
// also an object of the class tallyhall_struct, so that programs reach the
// members as the fields of the global gDrovan_tallyhall.
extern std::int16_t gTally_tallyhall_structID;

class tallyhall_struct : public cQelObject {
public:
  cQelArray *MeasurementStandards;
  cQelPoint *HighlightRangeLow;
  cQelPoint *HighlightRangeHigh;
  std::int32_t SetFileDialogDirectory;
  std::int32_t PrintingPageNumber;
  cQelDictionary *ThumbnailImages;
  std::int32_t ThumbnailSize;
  std::int32_t ThumbnailSizeWidth;
  std::int32_t ThumbnailSizeHeight;
  std::int32_t NoImageThumbnails;
  cQelDictionary *ThumbnailImageSequenceNumbers;
  std::int32_t ThumbnailImageCurrentSequenceNumber;
  std::int32_t ImageViewerInitialWidth;
  std::int32_t ImageViewerInitialHeight;
  char *CollectionFile;
  cQelArray *CollectionList;
  std::int32_t CollectionWindowOpen;
  cQelScreenWindow *CollectionWindow;
  cQelDictionary *CollectionBackedUp;
  cQelArray *DataEntryDialogConfig;
  std::int32_t DataEntrySynchronize;
  cQelArray *AsciiConversionTable;
  char *BaseDirectory;
  std::int32_t ReLoop;
  cQelDictionary *UpperCaseDict;
  double DefaultGridRowHeight;
  cQelArray *ReverseAlphaBuffer;
  std::int32_t OneWindowMode;
  std::int32_t LimitedItemDetailsMode;
  cQelDictionary *ExtendedInformationTable;
  cQelDictionary *WebPatterns;
  cQelDictionary *MediaSuffixes;
  std::int32_t g_NoFurtherWarningsOnHiding;
  CollectionPicklist *ClipboardPicklist;
  cQelDictionary *CollectionModels;
  cQelArray *SevenBitConversionTable;
  ReportWizardData *gReportWizardData;
  std::int32_t gHideImageFieldNames;
  std::int32_t gPrintFirstReportPageOnly;
  std::int32_t gReportEntryNumber;
  std::int32_t gReportFontSize;
  HTMLWizardData *gHTMLWizardData;
  std::int32_t gHTMLFirstReportPageOnly;
  ExcelHelper *workbooks;
  ExcelHelper *workbook;
  std::int32_t CollectionOpen;
  tabPages *LastTabPages;
};

extern tallyhall_struct gDrovan_tallyhall;

// Sets every member to its value at library start.
void Tally_InitGlobals();

#endif
