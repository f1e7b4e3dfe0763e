// cQelOracleColumn (cdOracleColumn, type 71): one select-list column of a
// cursor, with the buffers an array fetch fills (up to 50 rows), and the
// enumeration cdOracleTypes.
#ifndef DROVAN_ORACLE_ORCOLUMN_H
#define DROVAN_ORACLE_ORCOLUMN_H

#include "corelang/any.h"
#include "corelang/dbllist.h"
#include "oci/oci.h"

#include <cstdint>

// Describes one select-list position of a cursor and holds the row buffers a fetch fills for it.
// The cursor takes a new column through a fixed order: GetDescription, SuggestExternalType, then
// SetDestination, which gets the chosen type. After a block of rows arrives the cursor calls
// FixBuffer, and values, indicators, lengths and return codes are then read by zero-based row
// number. Two free functions tell LONG and LOB external types apart from the rest.
class cQelArray;
class cQelOracleCursor;
class cQelStructSym;
struct QelOraDataArea;

// The identifier of cdOracleTypes, set when the column class registers.
extern std::int16_t gQel_OracleTypesID;

class cQelOracleColumn : public cQelDoubleList {
public:
  cQelOracleColumn(std::int16_t position, cQelOracleCursor *cursor, std::int16_t nrows);
  static cQelOracleColumn *create(std::int16_t position, cQelOracleCursor *cursor, std::int16_t nrows);

  // Language methods, in slot order.
  virtual std::int32_t dbSize();
  virtual std::int16_t dbType();
  virtual char *cbuf();
  virtual std::int32_t cbufLen();
  virtual std::int32_t dSize();
  virtual std::int16_t fType();
  virtual Any get(std::int16_t row);
  virtual std::int16_t prec();
  virtual std::int16_t nullOK();
  virtual std::int16_t scale();

  // Working operations.
  std::int16_t GetDescription(QelOraDataArea *cda);
  // The cursor asks this only after GetDescription has returned 0, and refuses more than one row
  // per fetch when the answer is a LONG type.
  std::int16_t SuggestExternalType() const;
  std::int32_t BufferLength(std::int16_t externalType) const;
  std::int16_t SetDestination(QelOraDataArea *cda, std::int16_t externalType, std::int32_t longMaxLength);
  std::int16_t ReSetDestination(QelOraDataArea *cda, std::int32_t longMaxLength);
  // Zero means the fetched rows can be used; another value becomes the cursor's return code, and
  // *actual goes to cda.rc.
  std::int32_t FixBuffer(std::int32_t *actual);
  char *GetValuePointer(std::int16_t row);
  std::uint16_t GetReturnCode(std::int16_t row);
  std::uint16_t GetReturnLength(std::int16_t row);
  std::int16_t GetIndicator(std::int16_t row);
  Any Get(std::int16_t row);
  void freeLobs();
  // The cursor lowers its count of LOB columns by one for each column that answers true here, just
  // before calling freeLobs.
  bool holdsLocators() const { return locators != nullptr; }
  std::int32_t FetchLongOrLob(QelOraDataArea *cda, cQelArray *array, std::int32_t offset, std::int32_t count,
                              std::int16_t row);
  void FindStructField(cQelStructSym *structSym);
  void SetField(char *structAddress, std::int16_t row);

  std::int16_t position;
  std::int16_t myDbType;
  std::int16_t nrows;
  std::int16_t myPrec;
  std::int16_t myScale;
  std::int16_t myNullOK;
  std::int32_t myDbSize;
  char *myCBuf;
  std::int32_t myCBufLen;
  std::int32_t myDSize;
  char *buffer;
  char *fetchBuffer;
  std::int16_t myFType;
  std::int16_t *indicators;
  std::uint16_t *returnLengths;
  std::uint16_t *returnCodes;
  std::int16_t hasField;
  std::int16_t fieldOffset;
  std::int32_t longLen;
  std::int32_t fetchBufferSize;
  oci::Lob **locators;
  char *lobBuffer;
  std::int32_t *lobLengths;
  oci::Define *defineHandle;
  cQelOracleCursor *cursor;
  // Bytes of `buffer`, so that no row reaches past it.
  std::int32_t bufferBytes;

private:
  bool ora8() const;
  std::int16_t define(QelOraDataArea *cda, std::int32_t size, const char *operation);
  std::int32_t longLength(std::int32_t longMaxLength) const;
};

bool Qel_OracleIsLong(std::int16_t externalType);
bool Qel_OracleIsLob(std::int16_t externalType);

#endif
