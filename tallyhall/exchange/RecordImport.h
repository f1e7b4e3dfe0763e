// RecordImport: adding the rows of a table to a collection. Row 0 of the
// table names the fields; the names are matched against the collection's
// field definitions ignoring case, every problem found becomes a classed
// warning of the report (A error, B severe, C moderate, D minor), and rows
// whose identifier is already present are skipped, overwrite the record
// (blanking or keeping the fields not imported) or are added, as the
// strategy says. The collection window's processImport asks the user with
// its dialogs between the two steps:
//
//   RecordImport imp(collection, table, "file", dropped);   // the plan
//   imp.report() / isFatal() / hasClash() / idName()
//   imp.importRows(strategy); imp.resultMessage()
#ifndef TALLYHALL_RECORDIMPORT_H
#define TALLYHALL_RECORDIMPORT_H

#include <cstdint>
#include <string>

#include "model/VornCollection.h"

class RecordImport : public cQelObject {
public:
  RecordImport(VornCollection *collection, cQelArray *table, char *source, std::int32_t dropped);

  virtual char *report(std::int32_t dispatch);
  virtual std::int32_t isFatal(std::int32_t dispatch);
  virtual std::int32_t hasClash(std::int32_t dispatch);
  virtual char *idName(std::int32_t dispatch);
  virtual std::int32_t importRows(std::int32_t dispatch, std::int32_t strategy);
  virtual std::int32_t overwritten(std::int32_t dispatch);
  virtual char *resultMessage(std::int32_t dispatch);

  VornCollection *m_Collection;
  cQelArray *m_Table;
  char *m_Source;
  char *m_Report;
  char *m_IDName;
  std::int32_t m_Fatal = 0;
  std::int32_t m_Clash = 0;
  std::int32_t m_Imported = 0;
  std::int32_t m_Overwritten = 0;
  // Edit index of each table column, -1 for a column not imported.
  cQelArray *m_ColumnPlan = nullptr;
  // 1 for a column whose spreadsheet date serials become dates.
  cQelArray *m_DateColumns = nullptr;
  std::int32_t m_IDColumn = -1;
  // The identifiers present before the import, with their record positions.
  cQelDictionary *m_Existing = nullptr;

private:
  void plan(std::int32_t dropped);
};

extern std::int16_t gTally_RecordImportID;

// A spreadsheet date serial as "d-Mon-yyyy" (40000 gives 6-Jul-2009); the
// text unchanged unless it is an integer above 2100 and below 100000.
std::string Tally_SerialToDate(const std::string &text);

// The report of a table whose reader dropped values past its last named
// column, as the import shows that warning on its own.
std::string Tally_DroppedValuesReport(std::int32_t columns);

#endif
