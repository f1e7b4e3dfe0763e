// The record import: the plan and its report, then the rows written with
// the strategy chosen; and the class's registration.
#include "exchange/RecordImport.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/TextTools.h"
#include "drovan/registration.h"

// Imports a table, whose row 0 holds column names, into the records of a collection in two steps.
// Construction runs plan, which matches columns to fields, gathers warnings into one report and
// notes which identifiers already exist, without changing the collection. The caller can then look
// at report, isFatal and hasClash, pick a strategy and call importRows, which follows the stored
// column plan; resultMessage words the outcome from its counters. The identifier lookup holds
// record positions taken during planning, so records must not be moved or removed between the two
// steps.
std::int16_t gTally_RecordImportID = 0;

namespace {

// Orders names without regard to case, so maps built on it treat "Year" and "YEAR" as one key and
// keep the spelling inserted first. Column and field names are matched through this ordering, and
// the maps used together must share it.
struct NoCase {
  bool operator()(const std::string &a, const std::string &b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};
using NameSet = std::map<std::string, int, NoCase>;

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The first pass writes nothing and only measures the length. It uses up the argument list,
  // which is why the list is started again for the second pass.
  int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(static_cast<size_t>(n), '\0');
  va_start(args, fmt);
  // The size passed is one more than the string's length to leave room for the terminating zero,
  // which lands on the string's own terminator.
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

// "\n    " and each name.
std::string listed(const std::vector<std::string> &names) {
  std::string out;
  for (const std::string &n : names)
    out += "\n    " + n;
  return out;
}
// Names come out in the map's case-independent alphabetical order, not in column or field order.
std::string listed(const NameSet &names) {
  std::vector<std::string> v;
  for (const auto &[name, unused] : names)
    v.push_back(name);
  return listed(v);
}

// Indexed by a warning's letter minus 'A', from the gravest class to the mildest. The order here
// is therefore also the order of the report.
const char *const kHeadings[] = {
    "ERROR. IMPORT CANNOT BE PERFORMED:\n\n",
    "SEVERE WARNING!!! CHECK CAREFULLY BEFORE PROCEEDING:\n\n",
    "MODERATE WARNING. CHECK BEFORE PROCEEDING:\n\n",
    "MINOR WARNING. NOTE BEFORE PROCEEDING:\n\n",
};

// One finding of the plan: its class as a letter from 'A' to 'D', and the text without its
// heading, which is added when the report is put together.
struct Warning {
  char letter;
  std::string message;
};

// Gives a nil cell and a cell of blanks the same result, an empty string. Names and identifiers
// are both read through here, so stray blanks around them do not prevent a match.
std::string cellText(cQelArray *table, std::int32_t row, std::int32_t col) {
  Any v = table->getAny(row, col);
  return v.isNil() ? std::string() : Tally_TrimBlanks(Qel_AnyToString(v, 0));
}

// Answers null for missing data, a position past the end, a nil entry or one that is not an array,
// so callers test a single result. A negative position is not caught and must not be passed.
cQelArray *recordAt(cQelArray *data, std::int32_t i) {
  if (!data || i >= data->extent(1))
    return nullptr;
  Any v = data->getAny(i);
  if (v.isNil() || !Qel_TypeHasArrayBits(Qel_AnyDynType(v)))
    return nullptr;
  return static_cast<cQelArray *>(v.payloadPointer());
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
void civilFromDays(long z, int &y, int &m, int &d) {
  // Moves the origin to 1 March of year 0. Counting years from March puts the leap day at the very
  // end of a year, so month lengths follow one fixed pattern.
  z += 719468;
  // An era is 400 years, or 146097 days. Subtracting 146096 first makes the division round down
  // for negative values, which keeps the day within the era at 0 or above.
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // The terms take out the leap days so that dividing by 365 gives the year within the era. For
  // day 19431 after 1970-01-01, z is 738899, the era 5, the day of the era 8414, the year 23 and
  // the day of that year 14.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March and 11 is February. Day 14 of the year gives month 0 and the 15th, so the
  // example ends as 15 March 2023. January and February belong to the next calendar year, hence
  // the 1 added to the year below.
  long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::string droppedValues(std::int32_t cols) {
  return format("The first (field-name) row of the file defines %d fields.  Some of\n"
                "the data rows in the file contain more than %d fields.  The excess\n"
                "fields in these rows will be ignored.",
                cols, cols);
}

} // namespace

// Gives the same text as the plan's own warning about surplus values, under the minor heading, for
// a caller that has only the column count and no RecordImport.
std::string Tally_DroppedValuesReport(std::int32_t columns) { return kHeadings[3] + droppedValues(columns); }

// Rewrites a spreadsheet day number as a date and hands back everything else untouched, so text
// that is already a date passes through. "45000" becomes "15-Mar-2023".
std::string Tally_SerialToDate(const std::string &text) {
  // Only plain digits count, so signs, decimals and separators leave the text as it is. The limit
  // of six characters also keeps the conversion to a number from overflowing.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return text;
  long n = std::stol(text);
  // Numbers up to 2100 stay as they are, so a cell holding just a year, such as 1964, is not
  // turned into a date. The values converted run from 2101, 1-Oct-1905, to 99999, 13-Oct-2173.
  if (n <= 2100 || n >= 100000)
    return text;
  // Serial 0 is 30-Dec-1899, 25569 days before 1970-01-01.
  int y, m, d;
  civilFromDays(n - 25569, y, m, d);
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return format("%d-%s-%04d", d, kMonths[m - 1], y);
}

RecordImport::RecordImport(VornCollection *collection, cQelArray *table, char *source, std::int32_t dropped)
    : m_Collection(collection), m_Table(table), m_Source(source ? source : gQel_NullString),
      m_Report(gQel_NullString), m_IDName(gQel_NullString) {
  // Checked before plan runs, because plan reads both extents of the table and the fields of the
  // collection without testing them again.
  if (!m_Collection || !m_Table || m_Table->dimensionality() != 2)
    Qel_RuntimeError("RecordImport needs a collection and a two-dimensional table");
  plan(dropped);
}

// Works out everything importRows needs and words every warning. The warnings are collected in the
// order they are found and sorted by class only at the end, so a new check can be added at any
// point before the report is built.
void RecordImport::plan(std::int32_t dropped) {
  VornCollection *coll = m_Collection;
  const std::string source = m_Source;
  const std::int32_t cols = m_Table->extent(2);
  const std::int32_t rows = m_Table->extent(1);
  std::vector<Warning> warnings;

  if (dropped)
    warnings.push_back({'D', droppedValues(cols)});

  // Column names: the first column of a name is the one imported.
  NameSet columnOf, duplicates;
  int blanks = 0;
  // The test on rows keeps row 0 from being read in a table without rows. Such a table yields no
  // names, so no field matches and the import ends up fatal.
  for (std::int32_t c = 0; c < cols && rows > 0; ++c) {
    std::string name = cellText(m_Table, 0, c);
    if (name.empty())
      ++blanks;
    else if (columnOf.count(name))
      duplicates[name] = 0;
    else
      columnOf[name] = c;
  }
  if (blanks)
    warnings.push_back({'B', format("%d fields (columns) have missing/blank names in the first row of the\n"
                                    "%s; data in the corresponding columns will be skipped on import.",
                                    blanks, source.c_str())});
  if (!duplicates.empty())
    warnings.push_back({'B', format("There are duplicate field (column) names in the %s; one or more\n"
                                    "of the columns with the same field name will be skipped on import.\n"
                                    "The duplicate names are:",
                                    source.c_str()) +
                                 listed(duplicates)});

  // Fields, in field-list order.
  std::map<std::string, VornCollectionEntry *, NoCase> matched;
  NameSet hiddenMatches, missing;
  std::vector<std::string> visibleFields, unmatchedFields;
  VornCollectionEntry *idField = nullptr;
  cQelArray *fields = coll->fields(kTallyVirtual);
  std::int32_t nFields = coll->nFields(kTallyVirtual);
  for (std::int32_t i = 0; i < nFields && fields; ++i) {
    auto *f = static_cast<VornCollectionEntry *>(fields->getPointer(i));
    if (!f)
      continue;
    std::string name = f->name(kTallyVirtual);
    bool hidden = f->hidden(kTallyVirtual) != 0;
    if (!hidden)
      visibleFields.push_back(name);
    // A column that names a hidden field is reported but not matched, so it gets no place in the
    // column plan. A visible field without a column is noted twice: once sorted for its own
    // warning, once in field order for the list under unmatched columns.
    if (columnOf.count(name)) {
      if (hidden)
        hiddenMatches[name] = 0;
      else
        matched[name] = f;
    } else if (!hidden) {
      missing[name] = 0;
      unmatchedFields.push_back(name);
    }
  }
  if (!hiddenMatches.empty())
    warnings.push_back(
        {'C', format("There are one or more field names in the imported data which correspond\n"
                     "to hidden fields in the collection database. Data in these columns\n"
                     "will NOT be imported. The hidden field name%s:",
                     hiddenMatches.size() == 1 ? " is" : "s are") +
                  listed(hiddenMatches)});
  if (!missing.empty())
    warnings.push_back(
        {'D', format("One or more of the fields in the collection database are not present in\n"
                     "the import data. These fields will contain blank (empty) data in each\n"
                     "imported record.  (If a subsequent warning indicates that you are\n"
                     "importing records with identical ID # values to existing records, you\n"
                     "will have the choice of leaving unchanged the values in fields which are\n"
                     "not present in the import data.) Not present in the import data\n%s:",
                     missing.size() == 1 ? "is the following field" : "are the following fields") +
                  listed(missing)});

  // The number of visible fields that have a column. It decides below between a fatal report and a
  // usable plan.
  const auto k = static_cast<std::int32_t>(matched.size());
  NameSet unmatchedNames;
  for (const auto &[name, col] : columnOf)
    if (!matched.count(name))
      unmatchedNames[name] = col;
  if (!unmatchedNames.empty())
    warnings.push_back(
        {'B', format("One or more of the field/column names in the imported %s does not\n"
                     "match any database field name. Data in these columns will NOT be\n"
                     "imported. If these fields correspond to fields in the database, then\n"
                     "you should edit the row 1 column labels in the %s to be imported\n"
                     "so that the field name matches the corresponding database field name.\n"
                     "The non-matching field name%s:",
                     source.c_str(), source.c_str(), unmatchedNames.size() == 1 ? " is" : "s are") +
                  listed(unmatchedNames) +
                  format("\nThe following list shows the database fields that are not yet\n"
                         "matched by an import field name. Check this list to see if any of\n"
                         "these field names correspond to one of the import field names listed\n"
                         "above. If so, then edit the row 1 column labels in the import %s\n"
                         "so that the field name matches the corresponding field name in the\n"
                         "database. The unmatched database field names are:",
                         source.c_str()) +
                  listed(unmatchedFields)});

  // The column plan, and the identifier's column.
  m_ColumnPlan = Qel_Array(kQelTypeLong, cols);
  // Both arrays have one entry per table column. The plan holds the edit index of the field a
  // column fills, or -1 for a column to skip; 0 is a valid index, so the -1 has to be written in
  // explicitly.
  m_DateColumns = Qel_Array(kQelTypeLong, cols);
  for (std::int32_t c = 0; c < cols; ++c)
    m_ColumnPlan->set(-1, c);
  for (const auto &[name, f] : matched) {
    std::int32_t c = columnOf[name];
    m_ColumnPlan->set(f->editIndex(kTallyVirtual), c);
    // Only a spreadsheet delivers dates as day numbers, so only then are the columns of date
    // fields marked. The comparison is exact: another wording of the source switches the
    // conversion off.
    if (source == "spreadsheet" && f->type(kTallyVirtual) == kCollectionEntryTypeDate)
      m_DateColumns->set(1, c);
    // The identifier is found only among matched fields. If it is hidden or has no column, idField
    // stays null and no clash can be detected.
    if (f->isIDNumber(kTallyVirtual)) {
      idField = f;
      m_IDColumn = c;
    }
  }
  if (idField)
    m_IDName = idField->name(kTallyVirtual);

  // With nothing matched the other warnings are pointless, so they give way to the one error,
  // which lists the visible field names for the user to compare.
  if (k == 0) {
    warnings.clear();
    warnings.push_back(
        {'A', format("None of the field/column names in the imported %s match field names in the\n"
                     "collection database. Please verify that the first row of the %s to\n"
                     "be imported contains field names which match (case-independent) the field\n"
                     "names in the collection database.  The field names in the database are:",
                     source.c_str(), source.c_str()) +
                  listed(visibleFields)});
    m_Fatal = 1;
  } else {
    // Points out a very sparse import into a collection with many fields. With 3 matched fields
    // out of 12 it reports 9 left blank; with 4 matched, or only 8 defined, it stays quiet.
    if (k < 4 && nFields > 8)
      warnings.push_back(
          {'D', format("There are only %d fields in the records that will be imported into the\n"
                       "database. The database has %d fields defined. The %d fields that aren't\n"
                       "found in the imported data records will have blank values in the database.",
                       k, nFields, nFields - k)});
    if (idField) {
      // The identifiers present before the import, trimmed as the values
      // they are compared with; the first record with one keeps it.
      cQelDictionary *existing = Qel_Dictionary(0);
      cQelArray *data = coll->data(kTallyVirtual);
      std::int32_t n = coll->nRecords(kTallyVirtual);
      for (std::int32_t i = 0; i < n; ++i) {
        cQelArray *rec = recordAt(data, i);
        if (!rec || rec->extent(1) < 1)
          continue;
        // Cell 0 of a record is read as its identifier. Empty identifiers are left out, so rows
        // without one are not taken for a match with records that also lack one.
        std::string id = Tally_TrimBlanks(rec->getString(0));
        if (!id.empty() && !existing->entryExists(id.c_str()))
          existing->insert(id.c_str(), Any(i));
      }
      m_Existing = existing;
      // Starts at 1 because row 0 holds the names, and stops at the first clash, since only
      // whether there is one matters here.
      for (std::int32_t r = 1; r < rows && !m_Clash; ++r)
        if (existing->entryExists(cellText(m_Table, r, m_IDColumn).c_str()))
          m_Clash = 1;
      if (m_Clash) {
        const char *id = m_IDName;
        warnings.push_back(
            {'D', format("Some records to be imported have '%s' values that match those of\n"
                         "existing records in the collection database. If you proceed with the\n"
                         "import, you will be given a chance to specify whether records with\n"
                         "duplicate '%s' values should be skipped, should overwrite existing\n"
                         "records, or should be added as new records (which will result in\n"
                         "multiple records having the same '%s' value).",
                         id, id, id)});
      }
    }
  }

  std::string text;
  // One pass per class puts the gravest warnings first while keeping the order of discovery inside
  // a class. Each warning gets its own heading, and blocks are separated by a blank line. Without
  // warnings the report stays empty.
  for (int cls = 0; cls < 4; ++cls)
    for (const Warning &w : warnings) {
      if (w.letter != 'A' + cls)
        continue;
      if (!text.empty())
        text += "\n\n";
      text += kHeadings[cls] + w.message;
    }
  m_Report = Qel_CopyString(text.c_str());
}

char *RecordImport::report(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("report", 1);
  return m_Report;
}
std::int32_t RecordImport::isFatal(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isFatal", 1);
  return m_Fatal;
}
std::int32_t RecordImport::hasClash(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("hasClash", 1);
  return m_Clash;
}
char *RecordImport::idName(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("idName", 1);
  return m_IDName;
}
std::int32_t RecordImport::overwritten(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("overwritten", 1);
  return m_Overwritten;
}

// Strategy 1 skips rows whose identifier already exists, 2 replaces the whole existing record, 3
// overwrites just the fields present in the table, and 4 adds every row as a new record. A fatal
// plan or another number returns 0 with nothing written. The counters are added to, not reset, so
// a second call would return the sum.
std::int32_t RecordImport::importRows(std::int32_t dispatch, std::int32_t strategy) {
  TALLY_CALLUP_LONG("importRows", 2, strategy);
  if (m_Fatal || strategy < 1 || strategy > 4)
    return 0;
  VornCollection *coll = m_Collection;
  const std::int32_t cols = m_Table->extent(2);
  const std::int32_t rows = m_Table->extent(1);
  const std::int32_t nFields = coll->nFields(kTallyVirtual);
  // When false, every row is added as new. That is so for strategy 4, and for strategies 1 to 3
  // when the plan found no identifier column to compare.
  const bool lookup = strategy <= 3 && m_IDColumn >= 0 && m_Existing;
  cQelArray *data = coll->data(kTallyVirtual);

  // A spreadsheet's dates arrive as day numbers, for a record overwritten
  // as for a new one: a workbook exported and imported back keeps them.
  auto writeRow = [&](cQelArray *rec, std::int32_t r) {
    for (std::int32_t c = 0; c < cols; ++c) {
      std::int32_t field = m_ColumnPlan->getLong(c);
      if (field < 0)
        continue;
      // An empty cell is written too, so even under strategy 3 a blank in the table clears the
      // field it belongs to.
      std::string value = cellText(m_Table, r, c);
      if (m_DateColumns->getLong(c))
        value = Tally_SerialToDate(value);
      rec->set(value.c_str(), field);
    }
  };

  for (std::int32_t r = 1; r < rows; ++r) {
    if (lookup) {
      std::string id = cellText(m_Table, r, m_IDColumn);
      if (m_Existing->entryExists(id.c_str())) {
        if (strategy == 1)
          continue;
        cQelArray *rec = recordAt(data, m_Existing->lookup(id.c_str()).toLong());
        // If the position found no longer yields a record, control drops out of the lookup and the
        // row is added as a new record instead of being lost.
        if (rec) {
          // Strategy 2 empties all cells first, including those of fields the table does not have.
          // The identifier is restored by writeRow, since its column is part of the plan.
          if (strategy == 2)
            for (std::int32_t i = 0; i < rec->extent(1); ++i)
              rec->set("", i);
          writeRow(rec, r);
          ++m_Imported;
          ++m_Overwritten;
          continue;
        }
      }
    }
    // A new record always gets a fresh array: a position past the last
    // record may still hold the array of a deleted one.
    std::int32_t n = coll->nRecords(kTallyVirtual);
    coll->setNRecords(kTallyVirtual, n + 1);
    cQelArray *rec = Qel_Array(kQelTypeString, nFields);
    // Fields without a column would otherwise be left unset; writeRow fills only the planned ones.
    for (std::int32_t i = 0; i < nFields; ++i)
      rec->set("", i);
    data->set(Any(Qel_MakeArrayCode(kQelTypeString, 1), static_cast<cQelObject *>(rec)), n);
    writeRow(rec, r);
    ++m_Imported;
  }
  // A run that skipped every row leaves the collection unmarked, as nothing in it has changed.
  if (m_Imported > 0)
    coll->setDirty(kTallyVirtual, 1);
  return m_Imported;
}

// Meant to be called after importRows, whose counters it reads. Overwritten records are part of
// the imported total: 12 imported with 3 overwritten means 9 new ones.
char *RecordImport::resultMessage(std::int32_t dispatch) {
  TALLY_CALLUP_STRING("resultMessage", 1);
  std::string text;
  if (m_Imported == 0)
    text = format("No records imported (probably due to skipping of records with matching '%s' values).",
                  m_IDName);
  else {
    text = format("%d records successfully imported.", m_Imported);
    if (m_Overwritten)
      text += format("\n(Including %d records overwriting existing records.)", m_Overwritten);
  }
  return Qel_CopyString(text.c_str());
}

namespace {

// The arguments after the first must keep the order of the four parm rows under the constructor in
// the table below.
RecordImport *Import_init(cQelObject *, VornCollection *coll, cQelArray *table, char *source,
                          std::int32_t dropped) {
  return Qel_NewForLanguage<RecordImport>(coll, table, source, dropped);
}

using namespace dvreg;
using R = RecordImport;

const cQelTypeReg kImportTable[] = {
    beginClass("RecordImport"),
    constructor("RecordImport", entry(&Import_init), "Plan the import of a table into a collection"),
    parm("VornCollection", "collection"),
    parm(arrayOf(kAny, 2), "table"),
    parm(kString, "source"),
    parm(kBoolean, "dropped"),
    protectedField("VornCollection", "m_Collection", offsetOf(&R::m_Collection)),
    protectedField(arrayOf(kAny, 2), "m_Table", offsetOf(&R::m_Table)),
    protectedField(kString, "m_Source", offsetOf(&R::m_Source)),
    protectedField(kString, "m_Report", offsetOf(&R::m_Report)),
    protectedField(kString, "m_IDName", offsetOf(&R::m_IDName)),
    protectedField(kLong, "m_Fatal", offsetOf(&R::m_Fatal)),
    protectedField(kLong, "m_Clash", offsetOf(&R::m_Clash)),
    protectedField(kLong, "m_Imported", offsetOf(&R::m_Imported)),
    protectedField(kLong, "m_Overwritten", offsetOf(&R::m_Overwritten)),
    protectedField(arrayOf(kLong), "m_ColumnPlan", offsetOf(&R::m_ColumnPlan)),
    protectedField(arrayOf(kLong), "m_DateColumns", offsetOf(&R::m_DateColumns)),
    protectedField(kLong, "m_IDColumn", offsetOf(&R::m_IDColumn)),
    protectedField(kTallyIDDictionary, "m_Existing", offsetOf(&R::m_Existing)),
    virtualMethod(kString, "report", thunk<&R::report>(), "Return the warning report, empty for none"),
    virtualMethod(kBoolean, "isFatal", thunk<&R::isFatal>(), "Test whether the import cannot be done"),
    virtualMethod(kBoolean, "hasClash", thunk<&R::hasClash>(), "Test whether identifiers clash"),
    virtualMethod(kString, "idName", thunk<&R::idName>(), "Return the identifier field's name"),
    virtualMethod(kLong, "importRows", thunk<&R::importRows>(), "Import the rows with a strategy"),
    parm(kLong, "strategy"),
    virtualMethod(kLong, "overwritten", thunk<&R::overwritten>(), "Return the records overwritten"),
    virtualMethod(kString, "resultMessage", thunk<&R::resultMessage>(), "Return the closing message"),
    endClass("RecordImport.h"),
    end(),
};

// Has to run before phase2, which attaches the size and description of the class to the ID fetched
// here.
void phase1() { gTally_RecordImportID = Qel_FindOrAddObjectType("RecordImport", 1); }

void phase2() {
  Qel_MakeID("RecordImport", gTally_RecordImportID, kQelTypeObject, sizeof(R), "Import of records", 0, "");
}

void phase3() { Qel_TypeReg(kImportTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
