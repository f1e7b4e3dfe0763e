// cQelOracleCursor (cdOracleCursor, type 69): one SQL statement on a logon,
// its bound variables and its select-list columns. Rows come from array
// fetches of up to 50 rows and are served one by one from the columns'
// buffers.
#ifndef DROVAN_ORACLE_ORCURSOR_H
#define DROVAN_ORACLE_ORCURSOR_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "oracle/orlogon.h"

#include <cstdint>

// Keeps what one SQL statement needs between calls: its logon, a data area of its own, an OCI 8
// statement handle, the columns, the bound variables and the counters for buffered rows. The
// language reaches it through the lower-case virtual methods, while the capitalised working
// operations are plain C++ members. The logon pointer doubles as the open flag, and the choice
// between OCI 8 and Oracle 7 is read from the logon at each question, so the cursor stores no mode
// that could get out of step with it.
class cQelArray;
class cQelDictionary;
class cQelDoubleList;
class cQelOracleColumn;
class cQelOracleVariable;

class cQelOracleCursor : public cQelObject {
public:
  cQelOracleCursor();
  static cQelOracleCursor *create();
  void CopyParts() override;

  // Language methods, in slot order.
  virtual std::int16_t actualFields();
  virtual std::int16_t bindVariable(const char *name, Any value, std::int32_t maxlength, std::int32_t isLong,
                                    std::int32_t isLob);
  virtual std::int16_t bindVariable2(const char *name, cQelArray *value, std::int32_t curlen,
                                     std::int32_t isLong, std::int32_t isRaw, std::int32_t isNull,
                                     std::int32_t nrows, std::int32_t isLob);
  virtual std::int16_t cancel();
  virtual std::int16_t close();
  virtual std::int16_t csrarc();
  virtual std::int32_t csrcn();
  virtual char csrfc();
  virtual char csrflg();
  virtual std::int16_t csrft();
  virtual std::int32_t csrose();
  virtual std::int16_t csrpeo();
  virtual std::int16_t csrrc();
  virtual std::int32_t csrrpc();
  virtual char csrwrn();
  virtual std::int16_t exec(std::int32_t nrows);
  virtual std::int16_t fetch();
  virtual std::int16_t fetchLong(cQelArray *res, std::int32_t spos, std::int32_t numchars,
                                 std::int16_t colIndex);
  virtual cQelArray *fillArray(cQelArray *res);
  virtual Any fillStruct(Any anyStruct);
  virtual cQelOracleColumn *findColumn(const char *name);
  virtual cQelOracleColumn *findColumnN(std::int16_t number);
  virtual cQelArray *getArray();
  virtual cQelArray *getColumnChars();
  virtual cQelArray *getColumnNames();
  virtual cQelArray *getColumnTypes();
  virtual cQelArray *getIndicators(std::int32_t shortOutput, std::int32_t excludeNulls);
  virtual cQelArray *getColumnReturnCodes();
  virtual cQelArray *getColumnReturnLengths();
  virtual void makeHeaderFile(const char *structName, const char *fileName);
  virtual std::int16_t open(cQelOracleLogon *logon);
  virtual std::int16_t rc();
  virtual std::int16_t reSetupColumns(std::int32_t longMaxLength);
  virtual void setStructID(std::int16_t id);
  virtual std::int16_t setupColumns(std::int16_t nrows, std::int32_t longMaxLength);
  virtual std::int16_t sql(const char *text);
  virtual Any getBoundVariable(const char *name);
  // The virtual methods above are listed in slot order, so a new one belongs after this one; put
  // higher up, it would shift the slots of those below it.
  virtual cQelArray *getOracleTypes(std::int32_t longsAndLobs);

  // Working operations.
  std::int16_t Open(cQelOracleLogon *logon);
  std::int16_t Close();
  std::int16_t SQL(const char *text);
  std::int16_t SetupColumns(std::int16_t nrows, std::int32_t longMaxLength);
  std::int16_t ReSetupColumns(std::int32_t longMaxLength);
  std::int16_t Exec(std::int32_t iterations);
  std::int16_t Fetch();
  std::int16_t Cancel();
  std::int16_t Csrpeo();
  std::uint16_t GetCurrentReturnCode();
  cQelOracleColumn *FindLongOrLobColumn(std::int16_t position);
  void freeLobs();
  std::int32_t writeLobs(std::int32_t *actual, bool beforeExecute = false);
  // The answer follows the logon's present mode: UseOra7Lda() or Disconnect() on the logon turns
  // it false for the cursors on that logon at once. Without a logon it is false too, and the null
  // pointer is not followed.
  bool ora8() const { return mLogon && mLogon->mModeOra8; }
  // For the end-of-run close of a cursor opened inside a procedure.
  bool IsOpen() const { return mLogon != nullptr; }

  // Laid out like the logon's lda but separate from it, so a code stored here leaves the logon's
  // own codes alone.
  QelOraDataArea cda;
  std::int16_t mRc;
  std::int16_t mNumColumns;
  std::int16_t mRowsPerFetch;
  std::int16_t mRowsInBuffer;
  std::int16_t mCurrentRow;
  std::int16_t mStructID;
  cQelDoubleList *mColumns;
  cQelDictionary *mVariables;
  // Null means closed. Not null doesn't prove a live connection: the logon's Disconnect() leaves
  // its cursors' pointers as they are.
  cQelOracleLogon *mLogon;
  std::uint32_t mPreviousRowCount;
  oci::Stmt *mStmt;
  std::int16_t mLobColumns;
  std::int16_t mLobVariables;

private:
  void requireOpen(const char *operation) const;
  void dropVariables();
  void dropColumns();
  cQelOracleVariable *variable(const char *name);
  std::int16_t bindArrays();
  // Neither this template nor eachVariable has its body in the header, so a source file that calls
  // them must also see their definitions.
  template <typename F>
  void eachColumn(F &&f);
  // Calls f for each bound variable while it answers true.
  template <typename F>
  void eachVariable(F &&f);
  cQelArray *columnList(int kind, const char *internalError);
};

#endif
