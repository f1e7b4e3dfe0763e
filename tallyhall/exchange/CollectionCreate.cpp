// Creating collections from a template, a spreadsheet or a tab-delimited
// file, and the functions' registration.
#include "exchange/CollectionCreate.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "base/AppPreferences.h"
#include "base/TextTools.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "exchange/CollectionModels.h"
#include "exchange/ExcelSupport.h"
#include "exchange/FurtherChangeQueryDialog.h"
#include "exchange/ImportCollectionConfigurationDialog.h"
#include "exchange/ImportWarningDialog.h"
#include "exchange/RecordImport.h"
#include "exchange/TabDelimitedFile.h"
#include "forms/TallyDialog.h"
#include "model/CollectionUtils.h"
#include "model/VornCollection.h"
#include "system/CollectionLinks.h"
#include "system/MediaLaunch.h"

namespace {

// Creates collections from a template, or from a table whose row 0 holds the field names. A
// spreadsheet or tab-delimited file is first read into such a table; CreateCollectionFromArray
// then cleans the names, infers a type for each column and lets the configuration dialog decide.
// FinishCreatingCollectionFromArray asks for a file, saves the result, offers further changes,
// then lists and opens it. In every collection built here field 0 is the identifier, on which the
// sort key relies. The link tables, the collection list and the current file are shared through
// gDrovan_tallyhall.
constexpr std::int32_t kCoordsInches = 1, kCoordsCharacters = 4;
// Type tag for an Any that holds an array of strings: the records of a collection and the name and
// path pairs of CollectionList. It is cast to short where it is used.
constexpr std::int32_t kStringArray = kQelTypeString | 0x4000;
// 1 January 1950 as a spreadsheet day number.
constexpr std::int32_t kFirstSpreadsheetDate = 18264;

std::string cellText(cQelArray *data, std::int32_t row, std::int32_t column) {
  Any v = data->getAny(row, column);
  // A nil cell and one without a text form both read as empty, so callers need only test for an
  // empty string.
  if (v.isNil())
    return {};
  const char *s = Qel_AnyToString(v, 0);
  return s ? s : "";
}

// A null array or one that is not two-dimensional counts as 0 rows and 0 columns, so loops over it
// simply do not run.
std::int32_t rowsOf(cQelArray *data) { return data && data->dimensionality() == 2 ? data->extent(1) : 0; }
std::int32_t columnsOf(cQelArray *data) { return data && data->dimensionality() == 2 ? data->extent(2) : 0; }

// The first of name + "2" + close, name + "3" + close ... that is not a
// name of the dictionary.
std::string firstUnused(cQelDictionary *names, const std::string &name, const char *close) {
  // Counting starts at 2 because the plain name stands for the first. With "Price (" and ")" the
  // candidates are "Price (2)", "Price (3)" and so on; the loop ends because the dictionary is
  // finite.
  std::string candidate;
  for (std::int32_t k = 2;; ++k) {
    candidate = name + std::to_string(k) + close;
    if (!names->entryExists(candidate.c_str()))
      return candidate;
  }
}

// Whole days from 31 December 1899 to today.
std::int32_t daysToToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // std::tm counts years from 1900 and months from 0, hence the two corrections. Subtracting
  // calendar dates, not times, keeps the hour and daylight saving out of the result.
  sys_days today{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  return static_cast<std::int32_t>((today - sys_days{year{1899} / December / 31}).count());
}

// The Any gets its own string from Qel_CopyString, since the buffer of a temporary std::string
// would be gone after the call.
Any textAny(const std::string &text) { return Any(Qel_CopyString(text.c_str())); }

// Whether a kept (included) column already has the name.
bool includedHas(const std::vector<TallyImportColumn> &included, const char *name) {
  return std::any_of(included.begin(), included.end(),
                     [&](const TallyImportColumn &c) { return Tally_SameText(c.name, name); });
}

// Width passed to newField for an imported column. The identifier does not use this table: it gets
// 5.
std::int32_t listWidth(std::int32_t type) {
  switch (type) {
  case kCollectionEntryTypePhraseText: return 10;
  case kCollectionEntryTypeShortText:
  case kCollectionEntryTypeImage: return 18;
  case kCollectionEntryTypeLongText: return 30;
  case kCollectionEntryTypeCurrency:
  case kCollectionEntryTypeNumber:
  case kCollectionEntryTypeDate: return 8;
  case kCollectionEntryTypeDimension: return 7;
  default: return 15;
  }
}

// The key points at field index 0, so whoever builds a collection must add the identifier first.
cQelArray *ascendingOnIdentifier() {
  cQelArray *keys = Qel_Array(gTally_CollectionSortKeyID, 1);
  auto *key = Qel_CreateInstance<CollectionSortKey>(gTally_CollectionSortKeyID);
  key->myFieldEditIndex = 0;
  key->myAscending = 1;
  keys->set(static_cast<cQelObject *>(key), 0);
  return keys;
}

// Puts empty link tables in place of those of the collection open until now, so that its keys are
// not carried into the new one.
void freshGlobalTables() {
  gDrovan_tallyhall.ExtendedInformationTable = Qel_Dictionary(0);
  gDrovan_tallyhall.WebPatterns = Qel_Dictionary(0);
}

VornCollectionEntry *newField(const std::string &name, std::int32_t type, std::int32_t editIndex,
                              std::int32_t width, bool userDefined) {
  // The edit index counts from 0 and the two positions after it from 1: the first field gets 0, 1,
  // 1.
  return VornCollectionEntry::create(Qel_CopyString(name.c_str()), type, editIndex, editIndex + 1,
                                     editIndex + 1, width, userDefined ? 1 : 0);
}

// The columns and their include flags, types and names, as the
// configuration dialog receives them.
struct ColumnState {
  // 1 for a column to include, 0 for one whose heading is blank.
  cQelArray *flags;
  cQelArray *types;
  // Leads from a column's unique name to its index, counted from 0.
  cQelDictionary *names;
};

} // namespace

// ---- Template ----

VornCollection *CreateDefaultCollection(char *templateName) {
  CollectionModel *model = getCollectionModel(templateName);
  if (!model)
    Qel_UserAssert("CollectionCreate", __LINE__);
  cQelArray *fields = model->fields(kTallyVirtual);
  // A model without a field array gives a collection with no fields.
  std::int32_t n = fields ? fields->nElements() : 0;
  VornCollection *mc = VornCollection::create(n);
  mc->setCurrency(kTallyVirtual, kCollectionCurrencyDollars);
  mc->setUnits(kTallyVirtual, kCollectionUnitsCentimeters);
  for (std::int32_t i = 0; i < n; ++i) {
    auto *f = static_cast<CollectionModelField *>(fields->getPointer(i));
    // Only field 0, the identifier, is marked as not user-defined.
    mc->addField(kTallyVirtual, newField(f->name(kTallyVirtual), f->type(kTallyVirtual), i,
                                         f->width(kTallyVirtual), i != 0));
  }
  mc->setSortKey(kTallyVirtual, ascendingOnIdentifier());
  freshGlobalTables();
  return mc;
}

// ---- Columns and their types ----

bool Tally_PrepareImportColumns(cQelArray *data, cQelArray *flags, cQelDictionary *names) {
  // Rewrites row 0 of the table in place with trimmed, unique names. It must run before the types
  // are inferred, which reads the cleaned heading.
  bool any = false;
  for (std::int32_t c = 0, n = columnsOf(data); c < n; ++c) {
    std::string name = Tally_TrimBlanks(cellText(data, 0, c));
    flags->set(0, c);
    if (name.empty()) {
      // A column with a blank heading is left out by its flag but stays in the table, so the
      // indexes of the columns after it do not move.
      data->set(textAny(""), 0, c);
      continue;
    }
    // Three columns headed "Price" become "Price", "Price (2)" and "Price (3)". If a later heading
    // is itself "Price (2)", it becomes "Price (2) (2)".
    if (names->entryExists(name.c_str()))
      name = firstUnused(names, name + " (", ")");
    names->insert(name.c_str(), Any(static_cast<int>(c)));
    flags->set(1, c);
    data->set(textAny(name), 0, c);
    any = true;
  }
  // False when every heading is blank; the caller then refuses the table.
  return any;
}

// Sorts each non-blank value into integer, real or text, then decides from the mixture. A single
// text is enough to rule out a number type. Row 0 is skipped, being the heading.
std::int32_t Tally_InferColumnType(cQelArray *data, std::int32_t column, bool spreadsheet) {
  bool integers = false, reals = false, texts = false, lineBreak = false, allDates = true;
  // The bounds start crossed, so the first integer found sets both of them.
  std::int32_t low = INT32_MAX, high = INT32_MIN;
  std::size_t longest = 0;
  for (std::int32_t r = 1, n = rowsOf(data); r < n; ++r) {
    // Values are stored trimmed, so they are judged trimmed.
    std::string value = Tally_TrimBlanks(cellText(data, r, column));
    if (value.empty())
      continue;
    // Integers are tested first because only they feed low and high, which the check for
    // spreadsheet dates needs.
    if (Qel_IsInteger(value.c_str())) {
      integers = true;
      std::int32_t v = Qel_StringToLong(value.c_str());
      low = std::min(low, v);
      high = std::max(high, v);
      continue;
    }
    if (Qel_IsDouble(value.c_str())) {
      reals = true;
      continue;
    }
    texts = true;
    // Only texts count towards the length; the digits of a number in a mixed column do not.
    longest = std::max(longest, value.size());
    bool breaks = value.find('\n') != std::string::npos;
    lineBreak = lineBreak || breaks;
    // Once one text is no date, the rest need not be parsed.
    if (allDates)
      allDates = value.size() < 20 && !breaks && parseDate(value.c_str()) != 0;
  }
  // Numbers do not clear allDates, so "1999" beside a text that parses as a date still gives a
  // date column.
  if (texts) {
    if (allDates)
      return kCollectionEntryTypeDate;
    // Length is in bytes: up to 24 is a phrase, 25 to 60 short text, 61 or more long text. A line
    // break makes it long text at any length.
    if (lineBreak || longest > 60)
      return kCollectionEntryTypeLongText;
    return longest < 25 ? kCollectionEntryTypePhraseText : kCollectionEntryTypeShortText;
  }
  if (reals)
    return kCollectionEntryTypeNumber;
  // No value at all, so nothing speaks for a number; such a column takes the phrase type.
  if (!integers)
    return kCollectionEntryTypePhraseText;
  std::string name = cellText(data, 0, column);
  // Going through unsigned char matters: std::tolower is undefined for negative values, which
  // accented letters can have as plain char.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  bool dateLike = name.find("date") != std::string::npos || name.find("year") != std::string::npos;
  // Spreadsheets hold dates as day numbers, which look like integers, so both the heading and the
  // range must agree. A "Year" column with 1985 stays a number, since 1985 lies below 18264; a
  // "Date" column holding only 30000 becomes a date.
  if (spreadsheet && dateLike && low >= kFirstSpreadsheetDate && high <= daysToToday())
    return kCollectionEntryTypeDate;
  return kCollectionEntryTypeNumber;
}

// ---- Building the collection ----

std::string Tally_NewIdentifierName(const std::vector<TallyImportColumn> &included, cQelDictionary *names) {
  // The three fixed names are compared with the included columns only, so a name borne by an
  // excluded column is still free. The numbered ones, from "ID number(2)" on, are checked against
  // the dictionary.
  if (!includedHas(included, "ID #"))
    return "ID #";
  if (!includedHas(included, "ID num."))
    return "ID num.";
  if (!includedHas(included, "ID number"))
    return "ID number";
  return firstUnused(names, "ID number(", ")");
}

VornCollection *Tally_BuildImportedCollection(const TallyImportPlan &plan, cQelArray *data, bool spreadsheet,
                                              cQelDictionary *names) {
  std::vector<const TallyImportColumn *> others;
  // Stays null when no included column is the chosen identifier; a new identifier field is then
  // made up below.
  const TallyImportColumn *id = nullptr;
  for (const TallyImportColumn &c : plan.included) {
    if (c.column == plan.idColumn)
      id = &c;
    else
      others.push_back(&c);
  }
  // The extra one is the identifier, which exists whether or not a column supplies it.
  std::int32_t nFields = static_cast<std::int32_t>(others.size()) + 1;
  VornCollection *mc = VornCollection::create(nFields);
  mc->setName(kTallyVirtual, Qel_CopyString(Tally_TrimBlanks(plan.name).c_str()));
  mc->setCurrency(kTallyVirtual, kCollectionCurrencyDollars);
  mc->setUnits(kTallyVirtual, kCollectionUnitsCentimeters);
  std::string idName = id ? id->name : Tally_NewIdentifierName(plan.included, names);
  // The identifier is a phrase whatever type its column was given.
  mc->addField(kTallyVirtual, newField(idName, kCollectionEntryTypePhraseText, 0, 5, false));
  for (std::int32_t k = 1; k < nFields; ++k) {
    // Field k takes others[k - 1] because field 0 is the identifier. The record loop below uses
    // the same shift, which keeps values under their fields.
    const TallyImportColumn &c = *others[static_cast<std::size_t>(k - 1)];
    mc->addField(kTallyVirtual, newField(c.name, c.type, k, listWidth(c.type), true));
  }
  mc->setSortKey(kTallyVirtual, ascendingOnIdentifier());

  // Row 0 is the heading. The lower bound of 0 covers a table without rows, which would give -1.
  std::int32_t nRecords = std::max(rowsOf(data) - 1, 0);
  cQelArray *records = mc->data(kTallyVirtual);
  // The array is only ever enlarged. For 250 records and an extent of 100, expand gets 249, the
  // last index written below.
  if (nRecords > records->extent(1))
    records->expand(nRecords - 1, -1, -1);
  char number[16];
  for (std::int32_t r = 1; r <= nRecords; ++r) {
    cQelArray *record = Qel_Array(kQelTypeString, nFields);
    if (id) {
      record->set(Tally_TrimBlanks(cellText(data, r, id->column)).c_str(), 0);
    } else {
      // Numbers run from 1 in table order. Without numberRecords the identifier stays blank for
      // each record.
      std::snprintf(number, sizeof number, "%d", r);
      record->set(plan.numberRecords ? number : "", 0);
    }
    for (std::int32_t k = 1; k < nFields; ++k) {
      const TallyImportColumn &c = *others[static_cast<std::size_t>(k - 1)];
      std::string value = Tally_TrimBlanks(cellText(data, r, c.column));
      // Only spreadsheet dates pass through ConvertExcelDate; those of a tab-delimited file are
      // kept as written, apart from trimming.
      if (spreadsheet && c.type == kCollectionEntryTypeDate)
        value = ConvertExcelDate(textAny(value));
      record->set(value.c_str(), k);
    }
    // Table row r becomes record r - 1, as the heading takes up row 0.
    records->set(Any(static_cast<short>(kStringArray), record), r - 1);
  }
  // The count is set separately because the array may have more room than there are records.
  mc->setNRecords(kTallyVirtual, nRecords);
  return mc;
}

// ---- Reading the sources ----

void CreateCollectionFromSpreadsheet(CollectionManagerBase *w, char *filename) {
  // Paths keep "/" here: the workbook reader takes the system's form.
  auto *excel = Qel_CreateInstance<ExcelSupport>(gTally_ExcelSupportID);
  cQelArray *sheet =
      excel->readSheet(kTallyVirtual, Qel_CopyString(Tally_MountedPath(filename ? filename : "").c_str()));
  if (!sheet)
    return;
  std::int32_t rows = rowsOf(sheet), cols = columnsOf(sheet);
  // Every cell is turned into text, so that the steps after this treat a spreadsheet and a text
  // file alike.
  cQelArray *table = Qel_Array(kQelTypeAny, rows, cols);
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c)
      table->set(textAny(Tally_SheetCellText(sheet->getAny(r, c))), r, c);
  // The word "spreadsheet" is more than message text: CreateCollectionFromArray compares it to
  // decide whether day numbers may be dates. A null result ends the import without another
  // message.
  if (VornCollection *mc = CreateCollectionFromArray(w, table, const_cast<char *>("spreadsheet"), filename))
    FinishCreatingCollectionFromArray(w, mc);
}

namespace {

// Values the reader dropped are reported as the record import reports them;
// false when the user cancels.
bool droppedValuesAccepted(CollectionManagerBase *w, std::int32_t columns) {
  auto *warnings = Qel_CreateInstance<ImportWarningDialog>(Qel_FindOrAddObjectType("ImportWarningDialog", 1),
                                                           w, "Import Warnings", 2, 3.75, 47.31, 35.75, 0, 10,
                                                           kCoordsCharacters);
  warnings->placeText(kTallyVirtual, Qel_CopyString(Tally_DroppedValuesReport(columns).c_str()));
  // Starts as cancelled, so the import goes on only if the dialog has really said otherwise.
  std::int32_t cancelled = 1;
  Tally_RunModal(warnings, [&] { cancelled = warnings->didCancel(kTallyVirtual); });
  return !cancelled;
}

} // namespace

void CreateCollectionFromAsciiFile(CollectionManagerBase *w, char *filename) {
  auto *file = Qel_CreateInstance<TabDelimitedFile>(gTally_TabDelimitedFileID);
  // Starts as 1, the status for a file that cannot be opened, so a read broken off inside
  // Qel_Protect gives that message too.
  std::int32_t status = 1;
  Qel_Protect([&] { status = file->read(kTallyVirtual, filename); });
  if (status == 1)
    return Tally_StopAlert(w, Tally_Format("Unable to open file %s", filename ? filename : "").c_str());
  if (status == 3)
    return Tally_StopAlert(w, file->failure(kTallyVirtual));
  // Any other non-zero status ends up as a null table and shares the message about missing column
  // names.
  cQelArray *table = status == 0 ? file->table(kTallyVirtual) : nullptr;
  if (!table || columnsOf(table) == 0)
    return Tally_StopAlert(w, "File does not have column names in the first row.");
  // A single column often means that the separator was not a tab, so the user has to confirm it.
  if (columnsOf(table) == 1 &&
      !Tally_YesOrNo(
          w,
          "File has only one column name in the first row.\n\nThis file may not have tab-separated "
          "fields, or it only has one field.\n\nOK to continue with the creation of a new "
          "collection?",
          "OK (only 1 field)", "Cancel", true))
    return;
  // Asked before the configuration dialog, so that nobody configures an import only to turn it
  // down over lost values.
  if (file->dropped(kTallyVirtual) && !droppedValuesAccepted(w, columnsOf(table)))
    return;
  if (VornCollection *mc = CreateCollectionFromArray(w, table, const_cast<char *>("file"), filename))
    FinishCreatingCollectionFromArray(w, mc);
}

// ---- The configuration ----

VornCollection *CreateCollectionFromArray(cQelScreenWindow *parent, cQelArray *data, char *importType,
                                          char *filename) {
  std::string kind = importType ? importType : "";
  // A heading row alone passes this test and leads to a collection without records.
  if (rowsOf(data) == 0 || columnsOf(data) == 0) {
    Tally_StopAlert(parent, Tally_Format("The imported %s has no data!", kind).c_str());
    return nullptr;
  }
  std::int32_t cols = columnsOf(data);
  ColumnState state{Qel_Array(kQelTypeLong, cols), Qel_Array(kQelTypeLong, cols), Qel_Dictionary(0)};
  if (!Tally_PrepareImportColumns(data, state.flags, state.names)) {
    Tally_StopAlert(parent,
                    Tally_Format("The imported %s has blank data for all field names!", kind).c_str());
    return nullptr;
  }
  bool spreadsheet = kind == "spreadsheet";
  // Columns left out get the undefined type, which keeps the types array in step with the column
  // indexes.
  for (std::int32_t c = 0; c < cols; ++c)
    state.types->set(state.flags->getLong(c) ? Tally_InferColumnType(data, c, spreadsheet)
                                             : static_cast<std::int32_t>(kCollectionEntryTypeUndefined),
                     c);
  auto *d = ImportCollectionConfigurationDialog::create(parent);
  d->setUp(kTallyVirtual, data, state.flags, state.types, state.names, filename, importType);
  if (parent)
    d->centreOn(parent, true);
  // Stays null after a cancel, and the callers then stop quietly.
  VornCollection *mc = nullptr;
  d->runModal([&] {
    if (!d->didCancel(kTallyVirtual))
      mc = d->getCollection(kTallyVirtual);
  });
  return mc;
}

// ---- Choosing the file and listing the collection ----

std::string Tally_CollectionFileName(const std::string &collectionName) {
  std::string name;
  for (char ch : collectionName) {
    // Blanks, dots, slashes and other signs are dropped, so the result cannot name a folder:
    // "Coins & Medals (2)" gives "CoinsMedals2.xml".
    bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                ch == '-' || ch == '_' || Tally_IsAccentedLetter(ch);
    if (kept)
      name += ch;
  }
  // A name made up of dropped characters alone would otherwise leave just ".xml".
  return name.empty() ? "collection.xml" : name + ".xml";
}

std::string Tally_DialogFolder(const std::string &preferred) {
  const char *home = std::getenv("HOME");
  // With an error_code the filesystem calls report failure instead of throwing; an unreadable
  // folder merely counts as no folder.
  std::error_code ignored;
  // A folder on a portable drive opens where the drive is mounted: its
  // letter means nothing to the dialog, nor to what is done with its answer.
  for (const std::string &folder : {Tally_MountedPath(preferred), std::string(home ? home : "")})
    if (!folder.empty() && std::filesystem::is_directory(Tally_LocalPath(folder), ignored))
      return folder;
  // Reached when neither the preferred folder nor HOME is a directory; "." is the last resort.
  const std::string cwd = std::filesystem::current_path(ignored).string();
  return cwd.empty() ? "." : cwd;
}

void Tally_FirstFileDialogFolder() {
  if (gDrovan_tallyhall.SetFileDialogDirectory)
    return;
  // The first dialog of a run opens where the collection lies; later
  // ones where the user last went.
  const std::string file = Tally_MountedPath(
      Tally_SlashPath(gDrovan_tallyhall.CollectionFile ? gDrovan_tallyhall.CollectionFile : ""));
  const auto slash = file.rfind('/');
  // The slash is kept, so "/coins.xml" gives "/" and not an empty string. A path without a slash
  // gives an empty folder, and Tally_DialogFolder moves on to HOME.
  const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  cQelUserDialogWindow::cwSetFileDialogPath(Tally_DialogFolder(folder).c_str());
  // Set once per run; from then on the early return above leaves the dialog's folder alone.
  gDrovan_tallyhall.SetFileDialogDirectory = 1;
}

// Repeats until there is a path ending in .xml or the user confirms the cancel. An empty result
// therefore means a confirmed cancel.
std::string Tally_AskCollectionFile(cQelScreenWindow *parent, const std::string &proposed) {
  Tally_FirstFileDialogFolder();
  for (;;) {
    Any chosen = customPutFile(
        parent, const_cast<char *>("Specify file for collection"),
        const_cast<char *>("Collection File Definition"), const_cast<char *>(proposed.c_str()),
        const_cast<char *>("(XML files (*.xml)|*.xml"), 1, 1, kCoordsInches, 1, const_cast<char *>(".xml"));
    const char *text = chosen.isNil() ? nullptr : Qel_AnyToString(chosen, 0);
    std::string path = Tally_SlashPath(text ? text : "");
    if (path.empty()) {
      if (Tally_YesOrNo(parent, "Really cancel from creating the new collection?", "Yes, cancel",
                        "No; re-try to save the new collection", true))
        return {};
      continue;
    }
    // The length is tested first: for "a.b" the subtraction 3 - 4 would wrap round and substr
    // would throw.
    if (path.size() >= 4 && Tally_SameText(path.substr(path.size() - 4), ".xml"))
      return path;
    Tally_NoteAlert(parent, "Collection files must have filename extension of \".xml\".");
  }
}

void Tally_ListNewCollection(const std::string &name, const std::string &path) {
  tallyhall_struct &g = gDrovan_tallyhall;
  // Name and path are joined by a bar, as in "Coins|/data/coins.xml". The same value goes under
  // CM_COLLECTION and under a free list key.
  std::string value = name + "|" + path;
  Qel_SetStringPreference("CM_COLLECTION", value.c_str());
  Qel_SetStringPreference(Tally_FirstFreeCollectionKey().c_str(), value.c_str());
  // Comes after both preferences are set, so that one save covers them.
  SaveZOLMPreferences();
  if (!g.CollectionList)
    g.CollectionList = Qel_Array(kQelTypeAny, 0);
  cQelArray *pair = Qel_Array(kQelTypeString, 2);
  pair->set(name.c_str(), 0);
  pair->set(path.c_str(), 1);
  // Writing at index nElements appends the pair.
  g.CollectionList->set(Any(static_cast<short>(kStringArray), pair), g.CollectionList->nElements());
  // Not kept yet: the run's first save keeps the file as it was created
  // under ".bak", as it does for every collection, and not a file of the
  // same name left from before.
  if (!g.CollectionBackedUp)
    g.CollectionBackedUp = Qel_Dictionary(1);
  g.CollectionBackedUp->insert(Qel_CopyString(path.c_str()), Any::tagged(gQel_BooleanID, 0));
  g.CollectionFile = Qel_CopyString(path.c_str());
}

void FinishCreatingCollectionFromArray(CollectionManagerBase *w, VornCollection *mc) {
  std::string path = Tally_AskCollectionFile(w, Tally_CollectionFileName(mc->name(kTallyVirtual)));
  // Leaves before any shared state has changed, so a cancel keeps the current file and link tables
  // as they were.
  if (path.empty())
    return;
  tallyhall_struct &g = gDrovan_tallyhall;
  mc->setFilename(kTallyVirtual, Qel_CopyString(path.c_str()));
  g.CollectionFile = Qel_CopyString(path.c_str());
  freshGlobalTables();
  // A failed save ends here: the collection is neither listed nor opened.
  if (!mc->saveAsXML(kTallyVirtual, Qel_CopyString(Tally_MountedPath(path).c_str()), 1, 0, nullptr))
    return Tally_StopAlert(w, Tally_Format("The collection could not be saved to %s.", path).c_str());
  mc->setDirty(kTallyVirtual, 0);
  auto *query = FurtherChangeQueryDialog::create(w);
  Tally_CentreOn(query, w, true);
  std::int32_t cancelled = 1;
  Tally_RunModal(query, [&] { cancelled = query->didCancel(kTallyVirtual); });
  // Declining further changes does not undo the creation; listing and opening follow either way.
  if (!cancelled)
    w->modifyCollection(kTallyVirtual, mc, 0);
  // The name is asked of the collection again, after modifyCollection has had it, while the path
  // is still the one chosen above.
  Tally_ListNewCollection(mc->name(kTallyVirtual), path);
  // Takes no argument, so the listing and the current file must be set before this call.
  w->openNewCollection();
}

// ---- Registration ----

namespace {

using namespace dvreg;

// Each function is followed by its parameters in the order of the C++ signature; the two must be
// changed together. CollectionManagerBase appears here as "VornCollectionManager".
const cQelTypeReg kCreateTable[] = {
    function("VornCollection", "CreateDefaultCollection", entry(&CreateDefaultCollection),
             "Make a new collection from a template"),
    parm(kString, "template_name"),
    function(kVoid, "CreateCollectionFromSpreadsheet", entry(&CreateCollectionFromSpreadsheet),
             "Create a collection from a spreadsheet"),
    parm("VornCollectionManager", "w"),
    parm(kString, "filename"),
    function(kVoid, "CreateCollectionFromAsciiFile", entry(&CreateCollectionFromAsciiFile),
             "Create a collection from a tab-delimited file"),
    parm("VornCollectionManager", "w"),
    parm(kString, "filename"),
    function("VornCollection", "CreateCollectionFromArray", entry(&CreateCollectionFromArray),
             "Configure a collection from an imported table"),
    parm(kTallyIDScreenWindow, "parent"),
    parm(arrayOf(kAny, 2), "data"),
    parm(kString, "import_type"),
    parm(kString, "filename"),
    function(kVoid, "FinishCreatingCollectionFromArray", entry(&FinishCreatingCollectionFromArray),
             "Save, list and open a new collection"),
    parm("VornCollectionManager", "w"),
    parm("VornCollection", "mc"),
    end(),
};

// The first two phases are empty because only functions are registered here, with no type that
// needs an ID.
void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kCreateTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
