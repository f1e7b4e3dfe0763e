// cQelOracleVariable: the value of one named placeholder (":name") of a
// cursor's statement. The database reads the value buffer at each
// execute; the variable owns it (bindVariable) or pins the program's own
// char array (bindVariable2), so the buffer lives as long as the binding.
#ifndef DROVAN_ORACLE_ORVAR_H
#define DROVAN_ORACLE_ORVAR_H

#include "corelang/any.h"
#include "corelang/dbllist.h"
#include "oci/oci.h"

#include <cstdint>

class cQelArray;
class cQelOracleCursor;
struct QelOraDataArea;

class cQelOracleVariable : public cQelDoubleList {
public:
  cQelOracleVariable(const char *name, std::int16_t nrows, cQelOracleCursor *cursor);

  std::int16_t Bind(QelOraDataArea *cda, std::int16_t type, std::int32_t maxlength, std::int32_t isLong,
                    std::int32_t isLob);
  std::int16_t Bind2(QelOraDataArea *cda, cQelArray *array, std::int32_t curlen, std::int32_t isLong,
                     std::int32_t isRaw, std::int32_t isNull, std::int32_t isLob);
  std::int16_t bindLOB(QelOraDataArea *cda);
  void Set(std::int16_t row, Any value, bool isNull);
  char *GetVariablePointer(std::int16_t row);
  Any boundValue();
  std::int32_t writeLob(std::int32_t *actual);
  // Before an execute: the locator holds the variable's data alone, since
  // the database reads it there while the statement runs.
  std::int32_t fillLocator(std::int32_t *actual);
  // Before an execute: follows a pinned array that moved or shrank.
  std::int16_t Refresh(QelOraDataArea *cda);
  bool holdsLocator() const { return locator != nullptr; }
  void freeLocator();

  char *name;
  std::int16_t nrows;
  char *buffer;
  std::int32_t len;
  std::int16_t extType;
  std::int16_t *indicators;
  std::int16_t langType;
  cQelOracleCursor *cursor;
  oci::Bind *bindHandle;
  oci::Lob *locator;
  std::uint32_t returnLength;
  std::uint16_t returnCode;
  // The program's array of a bindVariable2 binding, kept alive here.
  cQelArray *array;
  // Bytes given to the database per row, and the length of each RAW row.
  std::int32_t boundSize;
  std::uint16_t *lengths;

private:
  std::int16_t bindBuffer(QelOraDataArea *cda, std::int32_t size, const char *operation);
};

#endif
