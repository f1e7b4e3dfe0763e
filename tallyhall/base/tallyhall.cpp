// Registration of tallyhall's header unit with the core: phase 1 checks the
// interface signature, registers the enumerations and obtains the record
// classes' identifiers; phase 2 declares the records; phase 3 registers
// their fields and constructors, sets up the global record and makes each
// of its members a global of the language. The application's classes and
// functions add their own phases from their modules.
#include "base/tallyhall.h"

#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan_signature.h"

// Makes the application's record classes, its enumerations and one global record known to the
// language. The tables pair each name with a C++ type, offset or address, and the three phase
// functions hand them to the core in order. Identifiers obtained in phase 1 are used by the
// declarations in phase 2 and by the global record's setup in phase 3. The single record
// gDrovan_tallyhall is reachable in two ways, as an object with fields and as separate globals,
// and both lead to the same storage.
std::int16_t gTally_CollectionSortStructID = 0;
std::int16_t gTally_CollectionSortKeyID = 0;
std::int16_t gTally_CollectionGridControlDataID = 0;
std::int16_t gTally_CollectionSubsetDataID = 0;
std::int16_t gTally_CollectionStaticSubsetDataID = 0;
std::int16_t gTally_CollectionPicklistID = 0;
std::int16_t gTally_ReportWizardDataID = 0;
std::int16_t gTally_HTMLWizardDataID = 0;

// Like the identifiers above, this is 0 until phase1 runs, so nothing that needs a type identifier
// may use it earlier. The tables below are built before that, which is why they refer to these
// classes by name.
std::int16_t gTally_tallyhall_structID = 0;

// The record itself, not a pointer to one. The tables keep addresses inside it, so it has to stay
// in this place for as long as the language uses them.
tallyhall_struct gDrovan_tallyhall;

// Both strings start at the core's shared null string instead of being left without a value. The
// row number and the record data aren't set here.
CollectionSortStruct::CollectionSortStruct()
    : myDefaultSortKey(gQel_NullString), mySortKey(gQel_NullString) {}

// myMatchString is the one string member of this class; the field, relation and temporary strings
// aren't set here.
CollectionSubsetData::CollectionSubsetData() : myMatchString(gQel_NullString) {}

// Two strings need a start value here, because the stored form names its field by text where
// CollectionSubsetData refers to a VornCollectionEntry.
CollectionStaticSubsetData::CollectionStaticSubsetData()
    : myFieldName(gQel_NullString), myMatchString(gQel_NullString) {}

CollectionPicklist::CollectionPicklist() : myName(gQel_NullString) {}

// These five are all the members that kReportWizardTable declares as plain strings. A string
// member added to the class belongs in this list too, so that it starts like the others.
ReportWizardData::ReportWizardData()
    : reportSubset(gQel_NullString), selectedFieldProfile(gQel_NullString), sortField(gQel_NullString),
      indexField1(gQel_NullString), indexField2(gQel_NullString) {}

// There are seven strings here against five in ReportWizardData: the output directory and a third
// index field come on top.
HTMLWizardData::HTMLWizardData()
    : outputDir(gQel_NullString), reportSubset(gQel_NullString), selectedFieldProfile(gQel_NullString),
      sortField(gQel_NullString), indexField1(gQel_NullString), indexField2(gQel_NullString),
      indexField3(gQel_NullString) {}

// Puts the record into its starting state by assigning over it, so the addresses held by the
// tables and by gRecordObject remain valid. It must run after phase1, which supplies the type
// identifier. A later call would discard whatever the members hold by then.
void Tally_InitGlobals() {
  // The whole record is replaced first; done after the lines below, this would overwrite the
  // values they set.
  gDrovan_tallyhall = tallyhall_struct();
  // The identifier marks this statically allocated object as a tallyhall_struct, as it isn't
  // created through the language's own allocation.
  gDrovan_tallyhall.SetTypeID(gTally_tallyhall_structID);
  gDrovan_tallyhall.CollectionFile = gQel_NullString;
  gDrovan_tallyhall.BaseDirectory = gQel_NullString;
  // Reports start at font size 10 until something changes this member.
  gDrovan_tallyhall.gReportFontSize = 10;
}

namespace {

// What the global gDrovan_tallyhall holds.
tallyhall_struct *gRecordObject = &gDrovan_tallyhall;

// ---- Entries the language calls ----

template <typename T>
T *construct(cQelObject *) {
  // The object passed in isn't used. Each record class gets its own instance of this template,
  // whose address the class's table gives to the language as the constructor. The new object comes
  // from the core's allocator for the language, not from a plain new.
  return Qel_NewForLanguage<T>();
}

// ---- Tables ----

using namespace dvreg;

// These shorten the type column of the tables; classes registered in this unit are given there by
// name instead.
const Type kDictionary = kTallyIDDictionary;
const Type kPoint = kTallyIDPoint;
const Type kScreenWindow = kTallyIDScreenWindow;
// The spreadsheet helper and the tab pages are declared by their own
// modules; the globals that hold them are typed as plain objects.
const Type kObject = kQelTypeObject;

// Describes one field of a record. The class and the member's C++ type are deduced from the member
// pointer, so a misspelt member doesn't compile.
template <typename T, typename M>
cQelTypeReg member(Type type, const char *name, M T::*m) {
  // The offset is computed from the member pointer, so reordering the class needs no change in the
  // tables. The declared type isn't compared with M, however: whoever changes a member's C++ type
  // must change its table line as well, or the language would read the bytes as the wrong type.
  return field(type, name, offsetOf(m));
}

// Shows the pattern of the class tables: beginClass, the constructor, the fields, endClass with
// the header's name, and end() to close the table, which is passed on without a count. The strings
// are the names that programs use, so renaming one changes the language's interface even if the
// C++ member keeps its name.
const cQelTypeReg kSortStructTable[] = {
    beginClass("CollectionSortStruct"),
    constructor("CollectionSortStruct", entry(&construct<CollectionSortStruct>),
                "Create a collection list row"),
    member(kLong, "myOrigDataRow", &CollectionSortStruct::myOrigDataRow),
    member(kString, "myDefaultSortKey", &CollectionSortStruct::myDefaultSortKey),
    member(kString, "mySortKey", &CollectionSortStruct::mySortKey),
    member(arrayOf(kString), "myRecordData", &CollectionSortStruct::myRecordData),
    endClass("tallyhall.hp"),
    end(),
};

// A sort order is described by objects of this class, each holding a field index and a direction.
// The class has no string members, so it needs no constructor of its own above.
const cQelTypeReg kSortKeyTable[] = {
    beginClass("CollectionSortKey"),
    constructor("CollectionSortKey", entry(&construct<CollectionSortKey>), "Create a sort key"),
    member(kLong, "myFieldEditIndex", &CollectionSortKey::myFieldEditIndex),
    member(kBoolean, "myAscending", &CollectionSortKey::myAscending),
    endClass("tallyhall.hp"),
    end(),
};

// Refers to VornCollection and CollectionSortStruct by name. Row objects in myEntryData are thus
// typed for the language as the class declared in the table before the previous one.
const cQelTypeReg kGridControlDataTable[] = {
    beginClass("CollectionGridControlData"),
    constructor("CollectionGridControlData", entry(&construct<CollectionGridControlData>),
                "Create the data of a collection list grid"),
    member("VornCollection", "myCollection", &CollectionGridControlData::myCollection),
    member(arrayOf(kLong), "myColumns", &CollectionGridControlData::myColumns),
    member(arrayOf("CollectionSortStruct"), "myEntryData", &CollectionGridControlData::myEntryData),
    endClass("tallyhall.hp"),
    end(),
};

// The working form of a condition: it points at the field object and carries an array of temporary
// match strings, neither of which is found in the stored form below.
const cQelTypeReg kSubsetDataTable[] = {
    beginClass("CollectionSubsetData"),
    constructor("CollectionSubsetData", entry(&construct<CollectionSubsetData>), "Create a subset condition"),
    member(kBoolean, "myPrecededByAND", &CollectionSubsetData::myPrecededByAND),
    member("VornCollectionEntry", "myField", &CollectionSubsetData::myField),
    member(kChar, "myRelation", &CollectionSubsetData::myRelation),
    member(kString, "myMatchString", &CollectionSubsetData::myMatchString),
    member(arrayOf(kString), "myTmpMatchStrings", &CollectionSubsetData::myTmpMatchStrings),
    endClass("tallyhall.hp"),
    end(),
};

// The stored form shares myPrecededByAND, myRelation and myMatchString with CollectionSubsetData,
// with the same types. Holding the field's name in place of an object, it has no reference to a
// collection's entries. A change to one of the shared members usually concerns both tables.
const cQelTypeReg kStaticSubsetDataTable[] = {
    beginClass("CollectionStaticSubsetData"),
    constructor("CollectionStaticSubsetData", entry(&construct<CollectionStaticSubsetData>),
                "Create a stored subset condition"),
    member(kBoolean, "myPrecededByAND", &CollectionStaticSubsetData::myPrecededByAND),
    member(kString, "myFieldName", &CollectionStaticSubsetData::myFieldName),
    member(kChar, "myRelation", &CollectionStaticSubsetData::myRelation),
    member(kString, "myMatchString", &CollectionStaticSubsetData::myMatchString),
    endClass("tallyhall.hp"),
    end(),
};

// The values are an array of strings inside the picklist object. The class is also the type of the
// global ClipboardPicklist, which names it in both global tables.
const cQelTypeReg kPicklistTable[] = {
    beginClass("CollectionPicklist"),
    constructor("CollectionPicklist", entry(&construct<CollectionPicklist>), "Create a picklist"),
    member(kLong, "myNumber", &CollectionPicklist::myNumber),
    member(kString, "myName", &CollectionPicklist::myName),
    member(kBoolean, "myStrict", &CollectionPicklist::myStrict),
    member(arrayOf(kString), "myValues", &CollectionPicklist::myValues),
    endClass("tallyhall.hp"),
    end(),
};

// Each of the two index fields is paired with a flag of its own, indexIncludesID1 with indexField1
// and indexIncludesID2 with indexField2, so an added index field would need both lines.
const cQelTypeReg kReportWizardTable[] = {
    beginClass("ReportWizardData"),
    constructor("ReportWizardData", entry(&construct<ReportWizardData>), "Create report wizard settings"),
    member(kString, "reportSubset", &ReportWizardData::reportSubset),
    member(kLong, "fontSize", &ReportWizardData::fontSize),
    member(arrayOf(kString), "selectedFields", &ReportWizardData::selectedFields),
    member(kString, "selectedFieldProfile", &ReportWizardData::selectedFieldProfile),
    member(kBoolean, "omitImageFieldLabels", &ReportWizardData::omitImageFieldLabels),
    member(kLong, "maxImageWidth", &ReportWizardData::maxImageWidth),
    member(kLong, "maxImageHeight", &ReportWizardData::maxImageHeight),
    member(kString, "sortField", &ReportWizardData::sortField),
    member(kBoolean, "sortAscending", &ReportWizardData::sortAscending),
    member(kString, "indexField1", &ReportWizardData::indexField1),
    member(kBoolean, "indexIncludesID1", &ReportWizardData::indexIncludesID1),
    member(kString, "indexField2", &ReportWizardData::indexField2),
    member(kBoolean, "indexIncludesID2", &ReportWizardData::indexIncludesID2),
    endClass("tallyhall.hp"),
    end(),
};

// Shares many names with ReportWizardData, but the two classes are unrelated and have separate
// offsets, so an object of one can't stand in for the other. This one has no font size and no
// flags beside its index fields.
const cQelTypeReg kHTMLWizardTable[] = {
    beginClass("HTMLWizardData"),
    constructor("HTMLWizardData", entry(&construct<HTMLWizardData>), "Create web-site wizard settings"),
    member(kString, "outputDir", &HTMLWizardData::outputDir),
    member(kString, "reportSubset", &HTMLWizardData::reportSubset),
    member(arrayOf(kString), "selectedFields", &HTMLWizardData::selectedFields),
    member(kString, "selectedFieldProfile", &HTMLWizardData::selectedFieldProfile),
    member(kLong, "maxImageWidth", &HTMLWizardData::maxImageWidth),
    member(kLong, "maxImageHeight", &HTMLWizardData::maxImageHeight),
    member(kString, "sortField", &HTMLWizardData::sortField),
    member(kBoolean, "sortAscending", &HTMLWizardData::sortAscending),
    member(kString, "indexField1", &HTMLWizardData::indexField1),
    member(kString, "indexField2", &HTMLWizardData::indexField2),
    member(kString, "indexField3", &HTMLWizardData::indexField3),
    endClass("tallyhall.hp"),
    end(),
};

// Builds the name from the member, so the name and the address can't disagree. TALLY_GLOBAL(kLong,
// gReportFontSize) becomes a global called "gDrovan_tallyhall.gReportFontSize" at the address of
// that member, with the same text as the last argument. As with member(), the type is taken on
// trust and has to match the declaration.
#define TALLY_GLOBAL(type, name)                                                                             \
  global(type, "gDrovan_tallyhall." #name, &gDrovan_tallyhall.name, "gDrovan_tallyhall." #name)

// The dotted names make the members globals in their own right. Every member listed here is also
// in kGlobalRecordTable with the same type, so an added, removed or retyped member has to be
// changed in both. A value written through one route is seen through the other, because both use
// the record's own storage.
const cQelTypeReg kGlobalTable[] = {
    TALLY_GLOBAL(arrayOf(kAny), MeasurementStandards),
    TALLY_GLOBAL(kPoint, HighlightRangeLow),
    TALLY_GLOBAL(kPoint, HighlightRangeHigh),
    TALLY_GLOBAL(kBoolean, SetFileDialogDirectory),
    TALLY_GLOBAL(kLong, PrintingPageNumber),
    TALLY_GLOBAL(kDictionary, ThumbnailImages),
    TALLY_GLOBAL(kLong, ThumbnailSize),
    TALLY_GLOBAL(kLong, ThumbnailSizeWidth),
    TALLY_GLOBAL(kLong, ThumbnailSizeHeight),
    TALLY_GLOBAL(kBoolean, NoImageThumbnails),
    TALLY_GLOBAL(kDictionary, ThumbnailImageSequenceNumbers),
    TALLY_GLOBAL(kLong, ThumbnailImageCurrentSequenceNumber),
    TALLY_GLOBAL(kLong, ImageViewerInitialWidth),
    TALLY_GLOBAL(kLong, ImageViewerInitialHeight),
    TALLY_GLOBAL(kString, CollectionFile),
    TALLY_GLOBAL(arrayOf(kAny), CollectionList),
    TALLY_GLOBAL(kBoolean, CollectionWindowOpen),
    TALLY_GLOBAL(kScreenWindow, CollectionWindow),
    TALLY_GLOBAL(kDictionary, CollectionBackedUp),
    TALLY_GLOBAL(arrayOf(kDouble), DataEntryDialogConfig),
    TALLY_GLOBAL(kBoolean, DataEntrySynchronize),
    TALLY_GLOBAL(arrayOf(kChar), AsciiConversionTable),
    TALLY_GLOBAL(kString, BaseDirectory),
    TALLY_GLOBAL(kBoolean, ReLoop),
    TALLY_GLOBAL(kDictionary, UpperCaseDict),
    TALLY_GLOBAL(kDouble, DefaultGridRowHeight),
    TALLY_GLOBAL(arrayOf(kChar), ReverseAlphaBuffer),
    TALLY_GLOBAL(kBoolean, OneWindowMode),
    TALLY_GLOBAL(kBoolean, LimitedItemDetailsMode),
    TALLY_GLOBAL(kDictionary, ExtendedInformationTable),
    TALLY_GLOBAL(kDictionary, WebPatterns),
    TALLY_GLOBAL(kDictionary, MediaSuffixes),
    TALLY_GLOBAL(kBoolean, g_NoFurtherWarningsOnHiding),
    TALLY_GLOBAL("CollectionPicklist", ClipboardPicklist),
    TALLY_GLOBAL(kDictionary, CollectionModels),
    TALLY_GLOBAL(arrayOf(kShort), SevenBitConversionTable),
    TALLY_GLOBAL("ReportWizardData", gReportWizardData),
    TALLY_GLOBAL(kBoolean, gHideImageFieldNames),
    TALLY_GLOBAL(kBoolean, gPrintFirstReportPageOnly),
    TALLY_GLOBAL(kLong, gReportEntryNumber),
    TALLY_GLOBAL(kLong, gReportFontSize),
    TALLY_GLOBAL("HTMLWizardData", gHTMLWizardData),
    TALLY_GLOBAL(kBoolean, gHTMLFirstReportPageOnly),
    TALLY_GLOBAL(kObject, workbooks),
    TALLY_GLOBAL(kObject, workbook),
    TALLY_GLOBAL(kBoolean, CollectionOpen),
    TALLY_GLOBAL(kObject, LastTabPages),
    end(),
};

#undef TALLY_GLOBAL

// The record as a class: programs read and write its members as fields.
const cQelTypeReg kGlobalRecordTable[] = {
    beginClass("tallyhall_struct"),
    member(arrayOf(kAny), "MeasurementStandards", &tallyhall_struct::MeasurementStandards),
    member(kPoint, "HighlightRangeLow", &tallyhall_struct::HighlightRangeLow),
    member(kPoint, "HighlightRangeHigh", &tallyhall_struct::HighlightRangeHigh),
    member(kBoolean, "SetFileDialogDirectory", &tallyhall_struct::SetFileDialogDirectory),
    member(kLong, "PrintingPageNumber", &tallyhall_struct::PrintingPageNumber),
    member(kDictionary, "ThumbnailImages", &tallyhall_struct::ThumbnailImages),
    member(kLong, "ThumbnailSize", &tallyhall_struct::ThumbnailSize),
    member(kLong, "ThumbnailSizeWidth", &tallyhall_struct::ThumbnailSizeWidth),
    member(kLong, "ThumbnailSizeHeight", &tallyhall_struct::ThumbnailSizeHeight),
    member(kBoolean, "NoImageThumbnails", &tallyhall_struct::NoImageThumbnails),
    member(kDictionary, "ThumbnailImageSequenceNumbers", &tallyhall_struct::ThumbnailImageSequenceNumbers),
    member(kLong, "ThumbnailImageCurrentSequenceNumber",
           &tallyhall_struct::ThumbnailImageCurrentSequenceNumber),
    member(kLong, "ImageViewerInitialWidth", &tallyhall_struct::ImageViewerInitialWidth),
    member(kLong, "ImageViewerInitialHeight", &tallyhall_struct::ImageViewerInitialHeight),
    member(kString, "CollectionFile", &tallyhall_struct::CollectionFile),
    member(arrayOf(kAny), "CollectionList", &tallyhall_struct::CollectionList),
    member(kBoolean, "CollectionWindowOpen", &tallyhall_struct::CollectionWindowOpen),
    member(kScreenWindow, "CollectionWindow", &tallyhall_struct::CollectionWindow),
    member(kDictionary, "CollectionBackedUp", &tallyhall_struct::CollectionBackedUp),
    member(arrayOf(kDouble), "DataEntryDialogConfig", &tallyhall_struct::DataEntryDialogConfig),
    member(kBoolean, "DataEntrySynchronize", &tallyhall_struct::DataEntrySynchronize),
    member(arrayOf(kChar), "AsciiConversionTable", &tallyhall_struct::AsciiConversionTable),
    member(kString, "BaseDirectory", &tallyhall_struct::BaseDirectory),
    member(kBoolean, "ReLoop", &tallyhall_struct::ReLoop),
    member(kDictionary, "UpperCaseDict", &tallyhall_struct::UpperCaseDict),
    member(kDouble, "DefaultGridRowHeight", &tallyhall_struct::DefaultGridRowHeight),
    member(arrayOf(kChar), "ReverseAlphaBuffer", &tallyhall_struct::ReverseAlphaBuffer),
    member(kBoolean, "OneWindowMode", &tallyhall_struct::OneWindowMode),
    member(kBoolean, "LimitedItemDetailsMode", &tallyhall_struct::LimitedItemDetailsMode),
    member(kDictionary, "ExtendedInformationTable", &tallyhall_struct::ExtendedInformationTable),
    member(kDictionary, "WebPatterns", &tallyhall_struct::WebPatterns),
    member(kDictionary, "MediaSuffixes", &tallyhall_struct::MediaSuffixes),
    member(kBoolean, "g_NoFurtherWarningsOnHiding", &tallyhall_struct::g_NoFurtherWarningsOnHiding),
    member("CollectionPicklist", "ClipboardPicklist", &tallyhall_struct::ClipboardPicklist),
    member(kDictionary, "CollectionModels", &tallyhall_struct::CollectionModels),
    member(arrayOf(kShort), "SevenBitConversionTable", &tallyhall_struct::SevenBitConversionTable),
    member("ReportWizardData", "gReportWizardData", &tallyhall_struct::gReportWizardData),
    member(kBoolean, "gHideImageFieldNames", &tallyhall_struct::gHideImageFieldNames),
    member(kBoolean, "gPrintFirstReportPageOnly", &tallyhall_struct::gPrintFirstReportPageOnly),
    member(kLong, "gReportEntryNumber", &tallyhall_struct::gReportEntryNumber),
    member(kLong, "gReportFontSize", &tallyhall_struct::gReportFontSize),
    member("HTMLWizardData", "gHTMLWizardData", &tallyhall_struct::gHTMLWizardData),
    member(kBoolean, "gHTMLFirstReportPageOnly", &tallyhall_struct::gHTMLFirstReportPageOnly),
    member(kObject, "workbooks", &tallyhall_struct::workbooks),
    member(kObject, "workbook", &tallyhall_struct::workbook),
    member(kBoolean, "CollectionOpen", &tallyhall_struct::CollectionOpen),
    member(kObject, "LastTabPages", &tallyhall_struct::LastTabPages),
    endClass("tallyhall.hp"),
    // The record itself, which a program may not replace; procedures see it
    // without declaring it, as the application's own code does.
    global("tallyhall_struct", "gDrovan_tallyhall", &gRecordObject, nullptr,
           kQelRegGlobalReadOnly | kQelRegGlobalProcVisible),
    end(),
};

// An enumeration line opens a group, and the enumerators after it belong to it until the next
// enumeration or enumEnd(), so an enumerator must be added within its own group. The values come
// from the C++ constants themselves; renumbering an enumeration therefore needs no change here,
// while a new constant stays unknown to the language until it gets a line.
const cQelEnumTypeReg kEnumTable[] = {
    enumeration("eTabDisplayStatus"),
    enumerator("kTabEnabled", kTabEnabled),
    enumerator("kTabHidden", kTabHidden),
    enumerator("kTabDisabled", kTabDisabled),
    enumeration("eTabShape"),
    enumerator("kTabChamfered", kTabChamfered),
    enumerator("kTabRounded", kTabRounded),
    enumerator("kTabSquared", kTabSquared),
    enumerator("kTabSlanted", kTabSlanted),
    enumeration("eTabOrientation"),
    enumerator("kOrientBottom", kOrientBottom),
    enumerator("kOrientTop", kOrientTop),
    enumerator("kOrientLeft", kOrientLeft),
    enumerator("kOrientRight", kOrientRight),
    enumeration("eTabColorElement"),
    enumerator("kActiveForeColor", kActiveForeColor),
    enumerator("kActiveBackColor", kActiveBackColor),
    enumerator("kDisabledForeColor", kDisabledForeColor),
    enumerator("kDefaultInactiveForeColor", kDefaultInactiveForeColor),
    enumerator("kDefaultInactiveBackColor", kDefaultInactiveBackColor),
    enumerator("kIndividualForeColor", kIndividualForeColor),
    enumerator("kIndividualBackColor", kIndividualBackColor),
    enumeration("eTabLabelAlign"),
    enumerator("kAlignLeft", kAlignLeft),
    enumerator("kAlignRight", kAlignRight),
    enumerator("kAlignCenter", kAlignCenter),
    enumeration("eTabCallOut"),
    enumerator("kCallOutTabChanged", kCallOutTabChanged),
    enumeration("eTxCallbackType"),
    enumerator("kTxCallbackTypeUndefined", kTxCallbackTypeUndefined),
    enumerator("kTxCallbackTypeRecordJump", kTxCallbackTypeRecordJump),
    enumerator("kTxCallbackTypeLocalImgThumbnail", kTxCallbackTypeLocalImgThumbnail),
    enumerator("kTxCallbackTypeLocalImgNoThumbnail", kTxCallbackTypeLocalImgNoThumbnail),
    enumerator("kTxCallbackTypeWebURL", kTxCallbackTypeWebURL),
    enumerator("kTxCallbackTypeExtendedInfo", kTxCallbackTypeExtendedInfo),
    enumerator("kTxCallbackTypeParameterizedURL", kTxCallbackTypeParameterizedURL),
    enumerator("kTxCallbackTypeMedia", kTxCallbackTypeMedia),
    enumeration("ExcelObjects"),
    enumerator("ExcelApplication", ExcelApplication),
    enumerator("ExcelSheet", ExcelSheet),
    enumerator("ExcelChart", ExcelChart),
    enumeration("eXMLElementType"),
    enumerator("kXMLElementData", kXMLElementData),
    enumerator("kXMLElementSubElements", kXMLElementSubElements),
    enumerator("kXMLElementEmpty", kXMLElementEmpty),
    enumerator("kXMLElementError", kXMLElementError),
    enumeration("eCollectionEntryType"),
    enumerator("kCollectionEntryTypePhraseText", kCollectionEntryTypePhraseText),
    enumerator("kCollectionEntryTypeShortText", kCollectionEntryTypeShortText),
    enumerator("kCollectionEntryTypeLongText", kCollectionEntryTypeLongText),
    enumerator("kCollectionEntryTypeCurrency", kCollectionEntryTypeCurrency),
    enumerator("kCollectionEntryTypeDimension", kCollectionEntryTypeDimension),
    enumerator("kCollectionEntryTypeNumber", kCollectionEntryTypeNumber),
    enumerator("kCollectionEntryTypeDate", kCollectionEntryTypeDate),
    enumerator("kCollectionEntryTypeImage", kCollectionEntryTypeImage),
    enumerator("kCollectionEntryTypeUndefined", kCollectionEntryTypeUndefined),
    enumeration("eCollectionCurrency"),
    enumerator("kCollectionCurrencyDollars", kCollectionCurrencyDollars),
    enumerator("kCollectionCurrencyEuros", kCollectionCurrencyEuros),
    enumerator("kCollectionCurrencyPounds", kCollectionCurrencyPounds),
    enumerator("kCollectionCurrencyUnknown", kCollectionCurrencyUnknown),
    enumeration("eCollectionUnits"),
    enumerator("kCollectionUnitsCentimeters", kCollectionUnitsCentimeters),
    enumerator("kCollectionUnitsInches", kCollectionUnitsInches),
    enumerator("kCollectionUnitsUnknown", kCollectionUnitsUnknown),
    enumEnd(),
};

// ---- Phases ----

void phase1() {
  // The check stands first so that the interface is compared before anything of this unit is
  // registered.
  Qel_CheckVersion(DROVAN_SIGNATURE);
  Qel_EnumTypeReg(kEnumTable);
  // The core finds or adds each class by its name, and the spelling must be the same here, in
  // phase2 and in the class's table. All the identifiers are obtained before any class is
  // declared, so the order of these lines carries no dependency between the classes.
  gTally_CollectionSortStructID = Qel_FindOrAddObjectType("CollectionSortStruct", 1);
  gTally_CollectionSortKeyID = Qel_FindOrAddObjectType("CollectionSortKey", 1);
  gTally_CollectionGridControlDataID = Qel_FindOrAddObjectType("CollectionGridControlData", 1);
  gTally_CollectionSubsetDataID = Qel_FindOrAddObjectType("CollectionSubsetData", 1);
  gTally_CollectionStaticSubsetDataID = Qel_FindOrAddObjectType("CollectionStaticSubsetData", 1);
  gTally_CollectionPicklistID = Qel_FindOrAddObjectType("CollectionPicklist", 1);
  gTally_ReportWizardDataID = Qel_FindOrAddObjectType("ReportWizardData", 1);
  gTally_HTMLWizardDataID = Qel_FindOrAddObjectType("HTMLWizardData", 1);
  gTally_tallyhall_structID = Qel_FindOrAddObjectType("tallyhall_struct", 1);
}

// Ties a name and an identifier to the size of T. The size follows the C++ class automatically,
// but nothing checks that the three belong together, so a copied line needs its template argument,
// name and identifier all changed.
template <typename T>
void declare(const char *name, std::int16_t id, const char *description) {
  Qel_MakeID(name, id, kQelTypeObject, sizeof(T), description, 0, "");
}

// Requires the identifiers from phase1; before it they are all 0 and the classes couldn't be told
// apart. A new record class needs a line here, an identifier in phase1 and a table registered in
// phase3.
void phase2() {
  declare<CollectionSortStruct>("CollectionSortStruct", gTally_CollectionSortStructID, "Collection list row");
  declare<CollectionSortKey>("CollectionSortKey", gTally_CollectionSortKeyID, "Key of a sort order");
  declare<CollectionGridControlData>("CollectionGridControlData", gTally_CollectionGridControlDataID,
                                     "Data of a collection list grid");
  declare<CollectionSubsetData>("CollectionSubsetData", gTally_CollectionSubsetDataID,
                                "Subset condition being evaluated");
  declare<CollectionStaticSubsetData>("CollectionStaticSubsetData", gTally_CollectionStaticSubsetDataID,
                                      "Stored subset condition");
  declare<CollectionPicklist>("CollectionPicklist", gTally_CollectionPicklistID, "Picklist of a collection");
  declare<ReportWizardData>("ReportWizardData", gTally_ReportWizardDataID, "Printed-report wizard settings");
  declare<HTMLWizardData>("HTMLWizardData", gTally_HTMLWizardDataID, "Web-site wizard settings");
  declare<tallyhall_struct>("tallyhall_struct", gTally_tallyhall_structID,
                            "Globals of the collection application");
}

void phase3() {
  // The record classes come before the global tables, whose entries use CollectionPicklist,
  // ReportWizardData and HTMLWizardData as types.
  Qel_TypeReg(kSortStructTable);
  Qel_TypeReg(kSortKeyTable);
  Qel_TypeReg(kGridControlDataTable);
  Qel_TypeReg(kSubsetDataTable);
  Qel_TypeReg(kStaticSubsetDataTable);
  Qel_TypeReg(kPicklistTable);
  Qel_TypeReg(kReportWizardTable);
  Qel_TypeReg(kHTMLWizardTable);
  // Runs before the record is registered as a memory root and before its globals are published, so
  // both find the starting values and the type identifier in place.
  Tally_InitGlobals();
  // What the members refer to stays alive as long as the library.
  Qel_MemRegisterRoot(&gDrovan_tallyhall, sizeof gDrovan_tallyhall);
  // From here on programs can reach the members by their dotted names; the addresses were fixed
  // when the table was built and don't depend on gRecordObject.
  Qel_TypeReg(kGlobalTable);
  // Adds the class view and the global gDrovan_tallyhall, which is given the address of
  // gRecordObject, a pointer to the record. That global is read-only because a replaced pointer
  // would part the object from the dotted globals, which would go on using the old storage. The
  // fields themselves stay writable.
  Qel_TypeReg(kGlobalRecordTable);
  // The name is the same one that endClass gives in the class tables, so the two have to be
  // changed together.
  qelrt::registerHeaderFile("tallyhall.hp");
}

// Initialising this constant registers the phases while the library's static objects are being set
// up, with no explicit call needed; its value isn't used. It stands last because objects in one
// source file are initialised in order of definition, so the tables above are complete before the
// core gets the functions that use them.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
