// The templates' fields, written into the program, and their registration.
#include "exchange/CollectionModels.h"

#include <strings.h>

#include "drovan/registration.h"

// Turns the constant table of built-in templates into CollectionModel objects that the language
// can use. getCollectionModel looks in a dictionary held in gDrovan_tallyhall and, on a miss,
// builds the model from its table row, adding the fields shared by the templates, and stores it
// there, so later requests get the same object. The two type IDs are filled in by phase1, and
// nothing can be built before that. The rest registers both classes and the two functions with the
// language.
std::int16_t gTally_CollectionModelFieldID = 0;
std::int16_t gTally_CollectionModelID = 0;

// The name pointer is kept as given; null becomes gQel_NullString, so name() has a string to
// return.
CollectionModelField::CollectionModelField(char *name, std::int32_t type, std::int32_t width)
    : m_Name(name ? name : gQel_NullString), m_Type(type), m_ListWidth(width) {}

// The name is copied because the table holds constant literals while the constructor takes, and
// keeps, a writable char pointer.
CollectionModelField *CollectionModelField::create(const char *name, std::int32_t type, std::int32_t width) {
  auto *f = Qel_CreateInstance<CollectionModelField>(gTally_CollectionModelFieldID, Qel_CopyString(name),
                                                     type, width);
  return f;
}

char *CollectionModelField::name(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("name", 1);
  return m_Name;
}
std::int32_t CollectionModelField::type(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("type", 1);
  return m_Type;
}
std::int32_t CollectionModelField::width(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("width", 1);
  return m_ListWidth;
}

CollectionModel::CollectionModel(char *name, cQelArray *fields)
    : m_Name(name ? name : gQel_NullString), m_Fields(fields) {}

// Unlike CollectionModelField::create, this does not copy the name, so the caller passes a string
// the model may keep, as getCollectionModel does.
CollectionModel *CollectionModel::create(char *name, cQelArray *fields) {
  auto *m = Qel_CreateInstance<CollectionModel>(gTally_CollectionModelID, name, fields);
  return m;
}

char *CollectionModel::name(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("name", 1);
  return m_Name;
}
// Hands out the array the model holds, not a copy. As getCollectionModel keeps its models, a
// change made to this array shows up for everyone who asks for the same template later.
cQelArray *CollectionModel::fields(std::int32_t dispatch) {
  TALLY_CALLUP_OBJECT(cQelArray, "fields", 1);
  return m_Fields;
}

namespace {

// One constant row of a template; getCollectionModel makes a new CollectionModelField from it.
struct FieldSpec {
  const char *name;
  eCollectionEntryType type;
  std::int32_t width;
};

constexpr auto kPhrase = kCollectionEntryTypePhraseText;
constexpr auto kShort = kCollectionEntryTypeShortText;
// Not shortened to kLong, which the registration tables below use for the language's integer type.
constexpr auto kLongText = kCollectionEntryTypeLongText;
constexpr auto kCurrency = kCollectionEntryTypeCurrency;
constexpr auto kDimension = kCollectionEntryTypeDimension;
constexpr auto kNumber = kCollectionEntryTypeNumber;
constexpr auto kDate = kCollectionEntryTypeDate;
constexpr auto kImage = kCollectionEntryTypeImage;

// Kept apart from kTail so that it can be left out: it goes between a template's own fields and
// kTail only when tailImage is set.
const FieldSpec kImageField{"Image", kImage, 18};
// What every template but "coins" ends with, after its "Image" field.
const FieldSpec kTail[] = {
    {"Location", kPhrase, 18}, {"Date Acquired", kDate, 12}, {"Acquired from", kShort, 18},
    {"Price", kCurrency, 8},   {"Value", kCurrency, 8},      {"Valuation Date", kDate, 12},
};

// An initializer_list does not own its elements. The nested braces of kTemplates give the lists
// the lifetime of that namespace-scope table; a Template whose list was copied from a temporary
// would be left pointing at dead rows.
struct Template {
  const char *name;
  std::initializer_list<FieldSpec> fields;
  bool tailImage; // "coins" has its own two image fields
};

// A row added here is enough to offer a new template, since both functions below walk the whole
// table. Its order is the order of getTemplateNames. Names must differ by more than case, because
// the lookup ignores case and stops at the first match. The rows leave out "ID #" and the common
// closing fields, which getCollectionModel adds.
const Template kTemplates[] = {
    {"generic", {{"Description", kLongText, 30}, {"Condition", kLongText, 30}}, true},
    {"art",
     {{"Artist", kShort, 18},
      {"Title", kShort, 30},
      {"Medium", kPhrase, 18},
      {"Date", kDate, 8},
      {"Height", kDimension, 7},
      {"Width", kDimension, 7},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30},
      {"Frame", kShort, 15}},
     true},
    {"autographs",
     {{"Person", kShort, 18},
      {"Name as Signed", kPhrase, 18},
      {"Date", kDate, 8},
      {"Document Type", kShort, 18},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30},
      {"Height", kDimension, 7},
      {"Width", kDimension, 7}},
     true},
    {"books",
     {{"Author", kShort, 18},
      {"Title", kShort, 40},
      {"Publisher", kPhrase, 40},
      {"Date", kDate, 8},
      {"Edition", kPhrase, 18},
      {"Cover Type", kPhrase, 18},
      {"ISBN", kPhrase, 18},
      {"Height", kDimension, 7},
      {"Width", kDimension, 7},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30}},
     true},
    {"coins",
     {{"Country", kPhrase, 18},
      {"Face Value", kPhrase, 18},
      {"Year", kDate, 8},
      {"Mint Marks", kShort, 18},
      {"Material", kPhrase, 10},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30},
      {"Front Image", kImage, 18},
      {"Back Image", kImage, 18}},
     false},
    {"maps",
     {{"Map-Maker", kShort, 18},
      {"Title", kLongText, 40},
      {"Date", kDate, 8},
      {"Region", kPhrase, 18},
      {"Height", kDimension, 7},
      {"Width", kDimension, 7},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30},
      {"Source", kLongText, 25},
      {"References", kLongText, 25}},
     true},
    {"natural specimens",
     {{"Common Name", kShort, 18},
      {"Latin Name", kShort, 25},
      {"Source Location", kShort, 18},
      {"Color", kPhrase, 12},
      {"Length", kDimension, 7},
      {"Width", kDimension, 7},
      {"Height", kDimension, 7},
      {"Weight", kNumber, 15},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30}},
     true},
    {"phonograph records",
     {{"Performer/Artist", kShort, 20},
      {"Album Title", kShort, 18},
      {"Record Company", kShort, 18},
      {"Year", kDate, 8},
      {"Description", kLongText, 30},
      {"Record Condition", kLongText, 30},
      {"Jacket Condition", kLongText, 30}},
     true},
    {"photographs",
     {{"Photographer", kShort, 18},
      {"Subject", kShort, 18},
      {"Date", kDate, 8},
      {"Color/B&W", kPhrase, 8},
      {"Paper Type", kPhrase, 12},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30},
      {"Height", kDimension, 7},
      {"Width", kDimension, 7},
      {"Front marks", kShort, 18},
      {"Back marks", kShort, 18}},
     true},
    {"stamps",
     {{"Country", kPhrase, 18},
      {"Denomination", kPhrase, 18},
      {"Color", kPhrase, 12},
      {"Issue Year", kDate, 8},
      {"Scott Number", kPhrase, 8},
      {"Perforation", kPhrase, 10},
      {"Mint/Used", kPhrase, 10},
      {"Description", kLongText, 30},
      {"Condition", kLongText, 30}},
     true},
    {"machines",
     {{"Type", kPhrase, 18},
      {"Description", kLongText, 30},
      {"Manufacturer", kPhrase, 18},
      {"Model Name", kPhrase, 12},
      {"Model Number", kNumber, 8},
      {"Serial Number", kNumber, 12},
      {"Year of Manufacture", kDate, 8},
      {"Working Order?", kPhrase, 7},
      {"Condition", kLongText, 30}},
     true},
};

} // namespace

cQelArray *getTemplateNames() {
  constexpr auto n = static_cast<std::int32_t>(std::size(kTemplates));
  // A new array with copied strings is made on every call, so a caller may change it without
  // touching the table.
  cQelArray *names = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    names->set(Qel_CopyString(kTemplates[i].name), i);
  return names;
}

CollectionModel *getCollectionModel(char *name) {
  // strcasecmp below must not be given null.
  if (!name)
    name = gQel_NullString;
  // A reference to the global pointer, so the dictionary created on the first call is stored there
  // and found by the next one.
  cQelDictionary *&models = gDrovan_tallyhall.CollectionModels;
  if (!models)
    models = Qel_Dictionary(0);
  // A hit returns the stored object itself, shared by all callers.
  if (models->entryExists(name))
    return static_cast<CollectionModel *>(models->lookup(name).payloadPointer());

  const Template *found = nullptr;
  for (const Template &t : kTemplates)
    if (strcasecmp(t.name, name) == 0) {
      found = &t;
      break;
    }
  // Returns before anything is stored, so an unknown name leaves no entry in the dictionary.
  if (!found)
    return nullptr;

  // Room for 20 fields. The longest templates, "books" and "photographs", need 19: 11 of their
  // own, "ID #", "Image" and the 6 of kTail. One with an image and more than 12 fields of its own
  // would pass this size.
  cQelArray *fields = Qel_Array(gTally_CollectionModelFieldID, 20);
  std::int32_t n = 0;
  // n is captured by reference: it is the next free index while fields are added and their count
  // afterwards.
  auto add = [&](const FieldSpec &f) {
    fields->set(static_cast<cQelObject *>(CollectionModelField::create(f.name, f.type, f.width)), n++);
  };
  // Comes before the template's own fields, so every built-in template has "ID #" at index 0.
  add({"ID #", kPhrase, 5});
  for (const FieldSpec &f : found->fields)
    add(f);
  if (found->tailImage)
    add(kImageField);
  // Added whatever tailImage says, so "coins" gets these fields too, directly after its "Back
  // Image".
  for (const FieldSpec &f : kTail)
    add(f);
  // Drops the unused slots and takes the last index rather than the count. For "generic" there are
  // 1 + 2 + 1 + 6 = 10 fields, so 9 is passed.
  fields->contract(n - 1, -1, -1);

  // The model takes the spelling that was asked for, not the table's: a model built for "Art" is
  // named "Art", though it comes from the row "art". The copy keeps it independent of the caller's
  // buffer.
  CollectionModel *model = CollectionModel::create(Qel_CopyString(name), fields);
  // Stored only once the model is complete, and under the requested name, which is the key the
  // check at the top uses.
  models->insert(name, Any(gTally_CollectionModelID, model));
  return model;
}

namespace {

// ---- Entries the language calls ----

CollectionModelField *ModelField_init(cQelObject *, char *name, std::int32_t type, std::int32_t width) {
  // Objects constructed by the language go through Qel_NewForLanguage, while create uses
  // Qel_CreateInstance with the type ID. The name is passed on uncopied, and the constructor deals
  // with null.
  return Qel_NewForLanguage<CollectionModelField>(name, type, width);
}

CollectionModel *Model_init(cQelObject *, char *name, cQelArray *fields) {
  return Qel_NewForLanguage<CollectionModel>(name, fields);
}

// ---- Tables ----

using namespace dvreg;
using F = CollectionModelField;
using M = CollectionModel;

// Types are given to the tables by name; one constant keeps the parameter, the field and the
// method result spelled alike.
const Type kEntryType = "eCollectionEntryType";

// The parm entries follow the order of ModelField_init's arguments after the object: name, type,
// width. Changing one means changing the other.
const cQelTypeReg kModelFieldTable[] = {
    beginClass("CollectionModelField"),
    constructor("CollectionModelField", entry(&ModelField_init), "Create a template field"),
    parm(kString, "name"),
    parm(kEntryType, "type"),
    parm(kLong, "width"),
    protectedField(kString, "m_Name", offsetOf(&F::m_Name)),
    protectedField(kEntryType, "m_Type", offsetOf(&F::m_Type)),
    protectedField(kLong, "m_ListWidth", offsetOf(&F::m_ListWidth)),
    virtualMethod(kString, "name", thunk<&F::name>(), "Return the field's name"),
    virtualMethod(kEntryType, "type", thunk<&F::type>(), "Return the field's data type"),
    virtualMethod(kLong, "width", thunk<&F::width>(), "Return the list width"),
    endClass("CollectionModels.h"),
    end(),
};

// The parameters follow Model_init in the same way, and the element type is given by the class
// name registered above.
const cQelTypeReg kModelTable[] = {
    beginClass("CollectionModel"),
    constructor("CollectionModel", entry(&Model_init), "Create a collection template"),
    parm(kString, "name"),
    parm(arrayOf("CollectionModelField"), "fields"),
    protectedField(kString, "m_Name", offsetOf(&M::m_Name)),
    protectedField(arrayOf("CollectionModelField"), "m_Fields", offsetOf(&M::m_Fields)),
    virtualMethod(kString, "name", thunk<&M::name>(), "Return the template's name"),
    virtualMethod(arrayOf("CollectionModelField"), "fields", thunk<&M::fields>(),
                  "Return the template's fields"),
    endClass("CollectionModels.h"),
    end(),
};

// The parm belongs to getCollectionModel, the entry before it; getTemplateNames takes none.
const cQelTypeReg kFunctionTable[] = {
    function(arrayOf(kString), "getTemplateNames", entry(&getTemplateNames),
             "Return the names of the built-in collection templates"),
    function("CollectionModel", "getCollectionModel", entry(&getCollectionModel),
             "Return a built-in collection template, NIL for an unknown name"),
    parm(kString, "name"),
    end(),
};

// Both IDs have to exist before phase2 describes the types, and before a model or field is created
// with them.
void phase1() {
  gTally_CollectionModelFieldID = Qel_FindOrAddObjectType("CollectionModelField", 1);
  gTally_CollectionModelID = Qel_FindOrAddObjectType("CollectionModel", 1);
}

// The sizes come from sizeof, so they follow the classes when members are added.
void phase2() {
  Qel_MakeID("CollectionModelField", gTally_CollectionModelFieldID, kQelTypeObject, sizeof(F),
             "Field of a collection template", 0, "");
  Qel_MakeID("CollectionModel", gTally_CollectionModelID, kQelTypeObject, sizeof(M), "Collection template", 0,
             "");
}

// The class tables go in before the function table, whose getCollectionModel entry names
// CollectionModel as its result.
void phase3() {
  Qel_TypeReg(kModelFieldTable);
  Qel_TypeReg(kModelTable);
  Qel_TypeReg(kFunctionTable);
}

// Initializing this constant is what submits the phases, in the order they must run.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
