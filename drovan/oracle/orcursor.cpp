// cQelOracleCursor: open, SQL text, columns, execute, array fetch, rows.
#include "oracle/orcursor.h"

#include "corelang/array.h"
#include "corelang/autoclose.h"
#include "corelang/datatype.h"
#include "corelang/dbllist.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "oracle/orcall.h"
#include "oracle/orcolumn.h"
#include "oracle/orvar.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Carries a SQL statement from open to close and hands out its rows one at a time from blocks of
// up to 50. Open must come first, SQL discards the variables bound so far, and SetupColumns has to
// precede Fetch. Two Oracle call interfaces are served, chosen by the mode of the logon, and both
// report through cda, from which mRc is mostly taken. Columns sit in a list and bound variables in
// a dictionary by name, and the counts of columns, LOBs and buffered rows must stay in step with
// them.
constexpr std::int16_t kMaxRowsPerFetch = 50;
constexpr std::int16_t kSelectFunctionCode = 4;
// ORA-01406: fetched column value was truncated.
constexpr std::uint16_t kOraTruncated = 1406;

unsigned long self(const cQelOracleCursor *c) { return Qel_OracleAddress(c); }

void trace(const cQelOracleCursor *c, const char *what) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx %s\n", self(c), what);
}

// The SQL function code of a statement type.
std::uint16_t functionCodeOf(std::uint16_t stmtType) {
  // SQL stores this code in cda.ft and Exec compares it with kSelectFunctionCode, so the select
  // case must stay equal to that constant. Statement types without a case here, and a type that
  // could not be read, give 0 and so run as non-queries.
  switch (stmtType) {
  case oci::kStmtSelect: return 4;
  case oci::kStmtUpdate: return 5;
  case oci::kStmtDelete: return 9;
  case oci::kStmtInsert: return 3;
  case oci::kStmtCreate: return 1;
  case oci::kStmtDrop: return 8;
  case oci::kStmtAlter: return 26;
  default: return 0;
  }
}

// Whether a value of the row was cut to its column's buffer. A text or raw
// column's buffer holds its declared size, so such a value is longer than
// the column says; LONG and LOB columns take what fits by design and are
// read on in pieces.
bool truncatedRow(cQelDoubleList *columns, std::int16_t row) {
  // A null list has no cut values and gives false. The walk starts at GetNext because the header
  // itself is not a column.
  for (cQelDoubleList *e = columns ? columns->GetNext() : nullptr; e; e = e->GetNext()) {
    auto *column = static_cast<cQelOracleColumn *>(e);
    // The type tests come first, so a return code of 1406 counts for a string column but is passed
    // over for a CLOB column.
    if (!Qel_OracleIsLong(column->myFType) && !Qel_OracleIsLob(column->myFType) &&
        column->GetReturnCode(row) == kOraTruncated)
      return true;
  }
  return false;
}

// A name that can stand in the generated source as it is.
bool isIdentifier(const char *s) {
  // The casts to unsigned char are needed because isalpha and isalnum are undefined for negative
  // char values. Null and empty strings fail here: the terminating zero is neither a letter nor an
  // underscore.
  if (!s || !(std::isalpha(static_cast<unsigned char>(*s)) || *s == '_'))
    return false;
  for (++s; *s; ++s)
    if (!std::isalnum(static_cast<unsigned char>(*s)) && *s != '_')
      return false;
  return true;
}

cQelArray *longArray(std::int32_t n) { return Qel_Array(kQelTypeLong, n); }

} // namespace

// ---- Construction ----

cQelOracleCursor::cQelOracleCursor() {
  mColumns = Qel_DoubleListHeader();
  mVariables = Qel_Dictionary(1);
  Qel_OracleTrace("cdOracleCursor this = 0x%lx\n", self(this));
}

cQelOracleCursor *cQelOracleCursor::create() {
  auto *c = new cQelOracleCursor();
  c->SetTypeID(kQelIDOracleCursor);
  return c;
}

void cQelOracleCursor::CopyParts() {
  mColumns = mColumns->CopyList();
  mVariables = static_cast<cQelDictionary *>(Qel_CopyObject(mVariables));
  cQelObject::CopyParts();
}

template <typename F>
void cQelOracleCursor::eachColumn(F &&f) {
  // The callback cannot end this walk, so callers that search keep a found pointer and ignore the
  // columns after the match.
  for (cQelDoubleList *e = mColumns->GetNext(); e; e = e->GetNext())
    f(static_cast<cQelOracleColumn *>(e));
}

template <typename F>
void cQelOracleCursor::eachVariable(F &&f) {
  cQelTreeIterator *iterator = mVariables->iter();
  // The callback returns true to go on and false to stop. Without an iterator no variable is
  // visited, and entries with a null payload are skipped, so the callback may use its pointer
  // unchecked.
  for (cQelObjectTree *node = iterator ? mVariables->GetFirstEntry(iterator) : nullptr; node;
       node = mVariables->GetNextEntry(iterator))
    if (auto *v = static_cast<cQelOracleVariable *>(node->ot_value.payloadPointer()))
      if (!f(v))
        return;
}

void cQelOracleCursor::requireOpen(const char *operation) const {
  // mLogon doubles as the open flag: Open sets it as one of its last steps and Close clears it on
  // each of its paths.
  if (!mLogon)
    Qel_RuntimeError("Oracle cursor not open in %s", operation);
}

void cQelOracleCursor::dropVariables() {
  // The locators of the variables dropped go with them.
  eachVariable([&](cQelOracleVariable *v) {
    // The counter goes down with each locator freed, since Exec, Close and SetupColumns use it to
    // decide whether there is LOB work to do.
    if (v->holdsLocator()) {
      v->freeLocator();
      --mLobVariables;
    }
    return true;
  });
  mVariables = Qel_Dictionary(1);
  // The database lets go of the old buffers before they can go.
  oci::StmtDropBinds(mStmt);
}

void cQelOracleCursor::dropColumns() {
  // Only the list and the statement's defines are replaced; mNumColumns is left alone, so the
  // caller has to reset it.
  mColumns = Qel_DoubleListHeader();
  oci::StmtDropDefines(mStmt);
}

cQelOracleVariable *cQelOracleCursor::variable(const char *name) {
  // Null, empty and unknown names all give a null pointer, which bindVariable takes as a new
  // variable and getBoundVariable as an error.
  if (!name || !*name || !mVariables->EntryExists(name))
    return nullptr;
  Any v = mVariables->Lookup(name);
  return static_cast<cQelOracleVariable *>(v.payloadPointer());
}

// ---- Open and close ----

std::int16_t cQelOracleCursor::Open(cQelOracleLogon *logon) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx open(0x%lx)\n", self(this), Qel_OracleAddress(logon));
  if (!logon)
    Qel_RuntimeError("NIL Oracle logon passed to cdOracleCursor::open");
  if (mLogon)
    Qel_RuntimeError("Cursor already open");
  // In this mode opening makes no database call, because the statement handle is only allocated
  // once SQL has a text. The cda fields are filled in by hand so that the accessors report a
  // successful open.
  if (logon->mModeOra8 && Qel_ora8AvailableQuery()) {
    cda.fc = 14;
    cda.rc = 0;
    cda.v2_rc = 0;
  } else {
    std::int32_t result = Qel_oopen(&cda, &logon->lda);
    if (result > kOraCallLimit)
      OCICallError("Open", result);
  }
  mRc = cda.v2_rc;
  mRowsInBuffer = 0;
  mCurrentRow = 0;
  // Set after the open call has been checked, since requireOpen treats a non-null mLogon as an
  // open cursor.
  mLogon = logon;
  // Inside a running function the cursor is registered for automatic closing; Close takes it off
  // that list again before doing anything else.
  if (!Qel_AtTopLevel())
    Qel_AddAutoClose(this);
  return cda.v2_rc;
}

std::int16_t cQelOracleCursor::Close() {
  trace(this, "close()");
  Qel_RemoveAutoClose(this);
  // With the connection gone, no call goes to the server: only the local statement handle is
  // freed, and the close counts as successful. A second Close also ends up here, finds mStmt null
  // and returns 0.
  if (!mLogon || !mLogon->mConnected) {
    mLogon = nullptr;
    if (mStmt)
      oci::HandleFree(mStmt, oci::kHtypeStmt);
    mStmt = nullptr;
    return 0;
  }
  // Locators go first, while mLogon and the statement handle are still in place.
  if (mLobColumns + mLobVariables > 0)
    freeLobs();
  if (mLogon->mModeOra8) {
    cda.fc = 16;
    if (mStmt)
      Qel_OCIHandleFree(mStmt, oci::kHtypeStmt);
    mStmt = nullptr;
    cda.v2_rc = 0;
    cda.rc = 0;
    mLogon = nullptr;
  } else {
    // Cleared before the call, so the cursor counts as closed even when the database reports an
    // error for the close.
    mLogon = nullptr;
    std::int32_t result = Qel_oclose(&cda);
    if (result > kOraCallLimit)
      OCICallError("Close", result);
  }
  mRc = cda.v2_rc;
  return mRc;
}

// ---- Statement ----

std::int16_t cQelOracleCursor::SQL(const char *text) {
  const char *sql = text ? text : "";
  Qel_OracleTrace("cdOracleCursor this = 0x%lx sql(%s)", self(this), sql);
  requireOpen("sql");
  // Binds belong to the previous statement, so they are dropped while its handle still exists.
  // Variables must therefore be bound again after each new text.
  dropVariables();
  std::int32_t result;
  if (ora8() && Qel_ora8AvailableQuery()) {
    cda.fc = 26;
    cda.ft = 0;
    // Each text gets a fresh statement handle. The pointer is nulled after the free so that a
    // failing allocation cannot leave the old handle to be freed a second time.
    if (mStmt)
      Qel_OCIHandleFree(mStmt, oci::kHtypeStmt);
    mStmt = nullptr;
    result = Qel_OCIHandleAlloc(mLogon->envhp, reinterpret_cast<void **>(&mStmt), oci::kHtypeStmt);
    if (result < 0) {
      // An allocation failure is reported on the environment handle, not on the error handle. The
      // buffer starts empty so that the message is still a valid string if no text comes back.
      char buffer[512] = "";
      std::int32_t code = 0;
      Qel_OCIErrorGet(mLogon->envhp, 1, &code, buffer, sizeof buffer, oci::kHtypeEnv);
      Qel_RuntimeError("%s\n", buffer);
    }
    result = Qel_OCIStmtPrepare(mStmt, mLogon->errhp, sql, static_cast<std::uint32_t>(std::strlen(sql)));
    // Results up to kOraCallLimit are kept in cda, with the sign turned for the accompanying code:
    // a result of -942 would go in with 942. Larger ones are passed to OCICallError below, a split
    // that the other database calls in this class also make.
    if (result <= kOraCallLimit)
      Qel_OraStore(cda, result, -result);
    // Zero is the fallback if the attribute cannot be read. The type is looked up already here
    // because Exec needs cda.ft before the statement has run.
    std::uint16_t type = 0;
    if (Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &type, nullptr, oci::kAttrStmtType, mLogon->errhp) == 0)
      cda.ft = functionCodeOf(type);
    if (result != 0) {
      // The offset of a parse error is kept in cda.peo, where csrpeo finds it.
      std::uint16_t offset = 0;
      Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &offset, nullptr, oci::kAttrParseErrorOffset, mLogon->errhp);
      cda.peo = offset;
    }
  } else {
    result = Qel_osql3(&cda, sql);
  }
  if (result > kOraCallLimit)
    OCICallError("SQL", result);
  mRc = cda.v2_rc;
  Qel_OracleTrace(", returns %d\n", mRc);
  return cda.v2_rc;
}

// ---- Columns ----

std::int16_t cQelOracleCursor::SetupColumns(std::int16_t nrows, std::int32_t longMaxLength) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx setupColumns(%d, %d)\n", self(this), nrows, longMaxLength);
  requireOpen("setupColumns");
  // A non-zero mRowsPerFetch means that columns were set up before. Only then are LOBs freed,
  // variables dropped and counters cleared, so variables bound before the first setup survive it,
  // while those bound before a repeated setup must be bound again.
  if (mRowsPerFetch) {
    // The locators are reached through the columns and variables, so they have to be freed before
    // either collection is replaced.
    if (mLobColumns + mLobVariables > 0)
      freeLobs();
    dropVariables();
    mNumColumns = mRowsPerFetch = mRowsInBuffer = mCurrentRow = 0;
    mPreviousRowCount = 0;
  }
  // The old columns' buffers are no longer the database's to fill.
  dropColumns();
  if (nrows < 1 || nrows > kMaxRowsPerFetch)
    Qel_RuntimeError("Number of rows in setupColumns must be between at least 1 and at most 50");
  mRowsPerFetch = nrows;
  if (ora8()) {
    // A describe-only execute makes the select list known without running the query. A call that
    // answers -3123 is repeated until some other result arrives.
    std::int32_t actual = 0;
    std::int32_t result;
    do
      result = Qel_OCIStmtExecute(mLogon->svchp, mStmt, mLogon->errhp, 0, 0, oci::kDescribeOnly, &actual);
    while (result == -3123);
    // A failed describe is returned to the caller through mRc instead of being raised, and the
    // cursor is left without columns.
    if (result != 0) {
      if (result > kOraCallLimit)
        OCICallError("SQL", result);
      Qel_OraStore(cda, result, actual);
      mRc = cda.v2_rc;
      return mRc;
    }
  }
  // The number of columns is not known beforehand: positions are tried from 1 until GetDescription
  // answers -303. With three columns, positions 1 to 3 join the list, and the column made for
  // position 4 is left out of it and of mNumColumns.
  for (std::int16_t position = 1;; ++position) {
    cQelOracleColumn *column = cQelOracleColumn::create(position, this, nrows);
    std::int16_t result = column->GetDescription(&cda);
    if (result == -303)
      return 0;
    if (result != 0)
      Qel_OracleError(result);
    const std::int16_t externalType = column->SuggestExternalType();
    // Checked before the column is counted or given a buffer, so a LONG column in a multi-row
    // setup is never defined.
    if (Qel_OracleIsLong(externalType) && nrows > 1)
      Qel_RuntimeError(
          "Number of rows in SetupColumns must be 1 when there is a column of type LONG or LONG RAW");
    // The count rises together with the list. Later walks compare the two and stop with an
    // internal error when they differ.
    ++mNumColumns;
    mColumns->InsertBefore(column);
    Qel_OracleCheck(column->SetDestination(&cda, externalType, longMaxLength));
  }
}

std::int16_t cQelOracleCursor::ReSetupColumns(std::int32_t longMaxLength) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx reSetupColumns(%d)\n", self(this), longMaxLength);
  requireOpen("reSetupColumns");
  std::int16_t count = 0;
  eachColumn([&](cQelOracleColumn *c) {
    ++count;
    // The existing columns get new destinations for the changed maximum length; they are neither
    // described again nor replaced, so position, name and database type need no new lookup.
    Qel_OracleCheck(c->ReSetDestination(&cda, longMaxLength));
  });
  if (count != mNumColumns)
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleCursor::ReSetupColumns");
  return 0;
}

// ---- Execute and fetch ----

std::int16_t cQelOracleCursor::bindArrays() {
  std::int16_t result = 0;
  // The assignment inside the test both records the result and ends the walk at the first variable
  // that cannot be refreshed, so Exec returns that variable's code.
  eachVariable([&](cQelOracleVariable *v) { return (result = v->Refresh(&cda)) == 0; });
  return result;
}

std::int16_t cQelOracleCursor::Exec(std::int32_t iterations) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx exec(%d)", self(this), iterations);
  if (iterations != 1 && !gQel_OracleArraysOK)
    Qel_RuntimeError("Oracle exec call with nrows != 1 not implemented yet");
  requireOpen("exec");
  // Each run of the statement reads its own row of every bound variable.
  eachVariable([&](cQelOracleVariable *v) {
    // A variable made by bindVariable has one row, so exec(10) with such a variable stops here.
    // For ten runs it has to be bound through bindVariable2 with at least ten rows.
    if (v->nrows < iterations)
      Qel_RuntimeError("Oracle exec of %d rows with bind variable \"%s\" of %d rows", iterations, v->name,
                       v->nrows);
    return true;
  });
  // Rows of an earlier run are not rows of this one.
  mRowsInBuffer = mCurrentRow = 0;
  mPreviousRowCount = 0;
  std::int32_t result;
  if (ora8()) {
    cda.fc = 4;
    cda.rpc = 0;
    if (std::int16_t rc = bindArrays()) {
      mRc = rc;
      return rc;
    }
    // A query runs with a count of 0, which executes it without fetching, so that Fetch delivers
    // the rows from the first one on. Other statements run once per iteration.
    const std::uint32_t count = cda.ft == kSelectFunctionCode ? 0 : static_cast<std::uint32_t>(iterations);
    std::int32_t actual = 0;
    // The database reads LOB variables from their locators while the
    // statement runs, so their data goes there first.
    if (mLobVariables > 0) {
      // This pass calls fillLocator on each LOB variable. A failure ends Exec before the statement
      // has run, with its code in mRc.
      if (std::int32_t lobResult = writeLobs(&actual, true)) {
        Qel_OraStore(cda, lobResult, actual);
        mRc = cda.v2_rc;
        return mRc;
      }
    }
    result = Qel_OCIStmtExecute(mLogon->svchp, mStmt, mLogon->errhp, count, 0, oci::kDefault, &actual);
    if (result <= kOraCallLimit) {
      Qel_OraStore(cda, result, actual);
      // Cleared first so that the offset of an earlier failure does not outlive a successful run.
      cda.peo = 0;
      if (result != 0) {
        std::uint16_t offset = 0;
        Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &offset, nullptr, oci::kAttrParseErrorOffset, mLogon->errhp);
        cda.peo = offset;
      } else {
        // Both values start at zero, so an attribute that cannot be read reports no rows and no
        // function code rather than stale ones.
        std::uint32_t rows = 0;
        std::uint16_t code = 0;
        Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &rows, nullptr, oci::kAttrRowCount, mLogon->errhp);
        Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &code, nullptr, oci::kAttrSqlFnCode, mLogon->errhp);
        cda.rpc = rows;
        cda.ft = code;
        // After a successful run the LOB variables are visited again, this time with writeLob. The
        // outcome replaces that of the execute in cda, so Exec returns a LOB failure even though
        // the statement itself ran.
        if (mLobVariables > 0) {
          std::int32_t lobResult = writeLobs(&actual);
          Qel_OraStore(cda, lobResult, actual);
        }
      }
    }
  } else {
    result = iterations == 1 ? Qel_oexec(&cda) : Qel_oexn(&cda, iterations, 0);
  }
  if (result > kOraCallLimit)
    OCICallError("Exec", result);
  mRc = cda.v2_rc;
  // The logon sees the final code of each run that gets this far, so that it can notice a lost
  // connection.
  mLogon->checkConnection(mRc);
  Qel_OracleTrace(", returns %d\n", cda.v2_rc);
  return cda.v2_rc;
}

std::int16_t cQelOracleCursor::Fetch() {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx fetch()", self(this));
  // While rows remain in the buffer, a fetch only moves the row index. With 20 buffered rows,
  // indexes 1 to 19 are reached this way, and the call after that goes on to the cases below.
  if (mCurrentRow < mRowsInBuffer - 1) {
    ++mCurrentRow;
    // The buffer is used up and the last stored result was 4, so 4 is returned again without
    // asking the database.
    mRc = 0;
  } else if (cda.v2_rc == 4) {
    mRc = 4;
  } else {
    requireOpen("fetch");
    if (!mRowsPerFetch)
      Qel_RuntimeError("Oracle fetch before setupColumns");
    // The row count is cumulative, so the value before the call is the base for counting new rows.
    // After a fetch that answered -3123 the earlier base is kept, because that fetch is still to
    // be finished.
    if (mRc != -3123)
      mPreviousRowCount = cda.rpc;
    std::int32_t result;
    if (ora8()) {
      std::int32_t actual = 0;
      result = Qel_OCIStmtFetch(mStmt, mLogon->errhp, static_cast<std::uint32_t>(mRowsPerFetch), &actual);
      if (result <= kOraCallLimit) {
        Qel_OraStore(cda, result, actual);
        // Starting from the present count means that a failed attribute read looks like no new
        // rows.
        std::uint32_t rows = cda.rpc;
        Qel_OCIAttrGet(mStmt, oci::kHtypeStmt, &rows, nullptr, oci::kAttrRowCount, mLogon->errhp);
        cda.rpc = rows;
      }
    } else {
      result = Qel_ofen(&cda, mRowsPerFetch);
    }
    if (result > kOraCallLimit)
      OCICallError("Fetch", result);
    if (result != 0 && result != 4) {
      mRc = static_cast<std::int16_t>(result);
    } else {
      // New rows are the growth of the cumulative count, capped at the buffer size. With 50 rows
      // per fetch and counts of 50, 100 and 120, the third block holds 120 - 100 = 20 rows. A
      // result of 4 with new rows still gives 0 here, so that these rows are served before the end
      // is reported.
      if (cda.rpc > 0 && cda.rpc > mPreviousRowCount) {
        mRowsInBuffer = static_cast<std::int16_t>(
            std::min<std::uint32_t>(cda.rpc - mPreviousRowCount, static_cast<std::uint32_t>(mRowsPerFetch)));
        mCurrentRow = 0;
        mRc = 0;
      } else {
        mRowsInBuffer = 0;
        mRc = cda.v2_rc;
      }
      mPreviousRowCount = cda.rpc;
      if (mRowsInBuffer > 0) {
        // FixBuffer runs once per block, before a row of it is read. The first column that fails
        // ends the loop, and its codes replace those of the fetch in cda and mRc.
        for (cQelDoubleList *e = mColumns->GetNext(); e; e = e->GetNext()) {
          std::int32_t actual = 0;
          std::int32_t fix = static_cast<cQelOracleColumn *>(e)->FixBuffer(&actual);
          if (fix != 0) {
            cda.v2_rc = static_cast<std::int16_t>(fix);
            cda.rc = static_cast<std::uint16_t>(actual);
            mRc = cda.v2_rc;
            break;
          }
        }
      }
    }
  }
  // A row whose value was cut is delivered, but not as a plain success.
  if (mRc == 0 && mRowsInBuffer > 0 && truncatedRow(mColumns, mCurrentRow))
    mRc = -static_cast<std::int16_t>(kOraTruncated);
  Qel_OracleTrace(", returns %d\n", mRc);
  return mRc;
}

std::int16_t cQelOracleCursor::Cancel() {
  trace(this, "cancel()");
  requireOpen("cancel");
  std::int32_t result;
  if (ora8()) {
    std::int32_t actual = 0;
    // Fetching zero rows is how this interface cancels an open query.
    result = Qel_OCIStmtFetch(mStmt, mLogon->errhp, 0, &actual);
    if (result <= kOraCallLimit)
      Qel_OraStore(cda, result, actual);
  } else {
    result = Qel_ocan(&cda);
  }
  if (result > kOraCallLimit)
    OCICallError("Cancel", result);
  // Buffered rows of the cancelled query are not served afterwards.
  mPreviousRowCount = 0;
  mRowsInBuffer = mCurrentRow = 0;
  mRc = cda.v2_rc;
  return mRc;
}

std::int16_t cQelOracleCursor::Csrpeo() {
  trace(this, "csrpeo()");
  return static_cast<std::int16_t>(cda.peo);
}

std::uint16_t cQelOracleCursor::GetCurrentReturnCode() {
  // Only the first column is asked, and a cursor without columns gives 0.
  cQelDoubleList *first = mColumns->GetNext();
  return first ? static_cast<cQelOracleColumn *>(first)->GetReturnCode(mCurrentRow) : 0;
}

// ---- LOBs ----

void cQelOracleCursor::freeLobs() {
  if (mLobColumns > 0 && !mColumns->GetNext())
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleCursor::freeLobs");
  // mLobColumns ends the walk as soon as the last column holding locators has been freed, so the
  // columns after it are not visited.
  for (cQelDoubleList *e = mColumns->GetNext(); e && mLobColumns > 0; e = e->GetNext()) {
    auto *c = static_cast<cQelOracleColumn *>(e);
    if (c->holdsLocators()) {
      --mLobColumns;
      c->freeLobs();
    }
  }
  eachVariable([&](cQelOracleVariable *v) {
    if (v->holdsLocator()) {
      --mLobVariables;
      v->freeLocator();
    }
    return mLobVariables > 0;
  });
}

std::int32_t cQelOracleCursor::writeLobs(std::int32_t *actual, bool beforeExecute) {
  std::int32_t result = 0;
  eachVariable([&](cQelOracleVariable *v) {
    // Variables without a locator leave the result at 0 and are passed over. The first failure
    // ends the walk, so later LOB variables stay unwritten.
    if (v->holdsLocator())
      result = beforeExecute ? v->fillLocator(actual) : v->writeLob(actual);
    return result == 0;
  });
  return result;
}

// ---- Finding columns ----

cQelOracleColumn *cQelOracleCursor::findColumn(const char *name) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx findColumn(%s)\n", self(this), name ? name : "");
  const char *wanted = name ? name : "";
  cQelOracleColumn *found = nullptr;
  eachColumn([&](cQelOracleColumn *c) {
    // The comparison is exact, case included: "id" does not find a column named "ID". When two
    // columns share a name, the earlier one wins, and a null name is looked up as an empty string.
    if (!found && std::strcmp(c->myCBuf, wanted) == 0)
      found = c;
  });
  return found;
}

cQelOracleColumn *cQelOracleCursor::findColumnN(std::int16_t number) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx findColumnN(%d)\n", self(this), number);
  std::int16_t at = 0;
  cQelOracleColumn *found = nullptr;
  eachColumn([&](cQelOracleColumn *c) {
    // Numbers start at 1, so 0, negative numbers and numbers past the last column all give a null
    // pointer.
    if (++at == number)
      found = c;
  });
  return found;
}

cQelOracleColumn *cQelOracleCursor::FindLongOrLobColumn(std::int16_t position) {
  auto longOrLob = [](cQelOracleColumn *c) {
    return Qel_OracleIsLong(c->myFType) || Qel_OracleIsLob(c->myFType);
  };
  std::int16_t at = 0;
  cQelOracleColumn *found = nullptr;
  eachColumn([&](cQelOracleColumn *c) {
    ++at;
    if (found)
      return;
    // A position of 0 or less asks for the first LONG or LOB column; a positive one must itself be
    // such a column. For a number, a CLOB and a BLOB, position 0 gives the CLOB, 3 the BLOB and 1
    // nothing.
    if (position <= 0 ? longOrLob(c) : (at == position && longOrLob(c)))
      found = c;
  });
  return found;
}

// ---- Rows as values ----

cQelArray *cQelOracleCursor::getArray() {
  trace(this, "getArray()");
  cQelArray *a = Qel_Array(kQelTypeAny, mNumColumns);
  std::int32_t i = 0;
  eachColumn([&](cQelOracleColumn *c) {
    // The array was sized from mNumColumns, so a longer list is caught here before it writes past
    // the end, and a shorter one by the check after the walk.
    if (i >= mNumColumns)
      Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleCursor::GetArray");
    a->set(c->Get(mCurrentRow), i++);
  });
  if (i != mNumColumns)
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleCursor::GetArray");
  return a;
}

cQelArray *cQelOracleCursor::fillArray(cQelArray *res) {
  trace(this, "fillArray()");
  if (!res)
    Qel_RuntimeError("Array passed to Oracle fillArray is NIL");
  if (res->GetArrayDimensionality() != 1)
    Qel_RuntimeError("Array passed to Oracle fillArray does not have 1 dimension (%hd)",
                     res->GetArrayDimensionality());
  // A larger array is accepted, and the elements beyond the last column keep their old values.
  if (res->nElements() < mNumColumns)
    Qel_RuntimeError("Array passed to Oracle fillArray has fewer elements (%hd) than there are columns (%hd)",
                     static_cast<short>(res->nElements()), mNumColumns);
  if (res->GetArrayType() != kQelTypeAny)
    Qel_RuntimeError("Array passed to Oracle fillArray is not an any array");
  std::int32_t i = 0;
  eachColumn([&](cQelOracleColumn *c) {
    if (i >= mNumColumns)
      Qel_RuntimeError("Internal error in cQelOracleCursor::FillArray");
    res->set(c->Get(mCurrentRow), i++);
  });
  return res;
}

void cQelOracleCursor::setStructID(std::int16_t id) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx setStructID(%d)\n", self(this), id);
  // The range is tested before the lookup, so ids of 16 or less and ids beyond the type table are
  // refused without a search.
  cQelStructSym *sym = id > 16 && id < kQelTypeTableSize
                           ? Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id))
                           : nullptr;
  if (!sym || sym->typeID() != kQelStructSymID)
    Qel_RuntimeError(
        "Attempt to set the struct of an Oracle cursor to something other than an object or a struct");
  // Remembered for the type check in fillStruct. The field matching that follows covers the
  // columns in the list at this moment, so set the struct after setupColumns.
  mStructID = id;
  eachColumn([&](cQelOracleColumn *c) { c->FindStructField(sym); });
}

Any cQelOracleCursor::fillStruct(Any anyStruct) {
  trace(this, "fillStruct()");
  if (!mStructID)
    Qel_RuntimeError("Attempt to fill an Oracle struct before setting the struct ID");
  const short type = anyStruct.typeCode();
  // The value may be of the registered struct type or of one derived from it, but neither an array
  // nor a null pointer, because SetField writes straight through the address.
  if (Qel_TypeHasArrayBits(type) || !anyStruct.payloadPointer() ||
      !Qel_IDIsKindOfID(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(mStructID)))
    Qel_RuntimeError("Struct type specified in fillStruct not descendent of type in setStructID");
  auto *address = static_cast<char *>(anyStruct.payloadPointer());
  eachColumn([&](cQelOracleColumn *c) { c->SetField(address, mCurrentRow); });
  return anyStruct;
}

// The per-column lists: 0 names, 1 types, 2 display sizes, 3 return codes,
// 4 return lengths.
cQelArray *cQelOracleCursor::columnList(int kind, const char *internalError) {
  cQelArray *a = kind == 0 ? Qel_Array(kQelTypeString, mNumColumns) : longArray(mNumColumns);
  std::int32_t i = 0;
  eachColumn([&](cQelOracleColumn *c) {
    if (i >= mNumColumns)
      Qel_RuntimeError("%s", internalError);
    switch (kind) {
    case 0: a->set(static_cast<const char *>(Qel_CopyString(c->myCBuf)), i); break;
    case 1: {
      std::int32_t code;
      // The type reported follows the external type the column is fetched as, not its database
      // type, so LONG and CLOB columns both count as strings, and raw, LONG RAW and BLOB columns
      // as char arrays.
      switch (c->myFType) {
      case oci::kExtFloat: code = kQelTypeDouble; break;
      case oci::kExtString:
      case oci::kExtLongVarchar:
      case oci::kExtClob: code = kQelTypeString; break;
      case oci::kExtDate: code = gQel_OracleDatesAsDateTimes ? kQelTypeDateTime : 33; break;
      case oci::kExtRaw:
      case oci::kExtLongVarraw:
      case oci::kExtBlob: code = kQelCharArray1; break;
      default:
        Qel_RuntimeError("Unexpected column type (%d) in cQelOracleCursor::GetColumnTypes", c->myFType);
      }
      a->set(static_cast<int>(code), i);
      break;
    }
    case 2: a->set(static_cast<int>(c->myDSize), i); break;
    case 3: a->set(static_cast<int>(c->GetReturnCode(mCurrentRow)), i); break;
    default: a->set(static_cast<int>(c->GetReturnLength(mCurrentRow)), i); break;
    }
    ++i;
  });
  if (i != mNumColumns)
    Qel_RuntimeError("%s", internalError);
  return a;
}

cQelArray *cQelOracleCursor::getColumnNames() {
  trace(this, "getColumnNames()");
  return columnList(0, "Drovan/Oracle internal error in cQelOracleCursor::GetColumnNames");
}
cQelArray *cQelOracleCursor::getColumnTypes() {
  trace(this, "getColumnTypes()");
  return columnList(1, "Drovan/Oracle internal error in cQelOracleCursor::GetColumnTypes");
}
cQelArray *cQelOracleCursor::getColumnChars() {
  trace(this, "getColumnChars()");
  return columnList(2, "Internal error in cQelOracleCursor::GetSomething");
}
cQelArray *cQelOracleCursor::getColumnReturnCodes() {
  trace(this, "getColumnReturnCodes()");
  return columnList(3, "Internal error in cQelOracleCursor::GetSomething");
}
cQelArray *cQelOracleCursor::getColumnReturnLengths() {
  trace(this, "getColumnReturnLengths()");
  return columnList(4, "Internal error in cQelOracleCursor::GetSomething");
}

cQelArray *cQelOracleCursor::getIndicators(std::int32_t shortOutput, std::int32_t excludeNulls) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx getIndicators(%d, %d)\n", self(this), shortOutput,
                  excludeNulls);
  cQelArray *a = longArray(mNumColumns);
  std::int32_t i = 0;
  bool any = false;
  eachColumn([&](cQelOracleColumn *c) {
    if (i >= mNumColumns)
      Qel_RuntimeError("Internal error in cQelOracleCursor::GetSomething");
    const std::int16_t indicator = c->GetIndicator(mCurrentRow);
    // Minus one marks a NULL. For indicators 0, -1, 0, a short output with nulls excluded is an
    // empty array, while without the exclusion all three are returned.
    if (indicator != 0 && !(excludeNulls && indicator == -1))
      any = true;
    a->set(static_cast<int>(indicator), i++);
  });
  if (shortOutput && !any)
    return longArray(0);
  return a;
}

cQelArray *cQelOracleCursor::getOracleTypes(std::int32_t longsAndLobs) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx getOracleTypes(%d)\n", self(this), longsAndLobs);
  cQelArray *a = Qel_Array(gQel_OracleTypesID, mNumColumns);
  std::int32_t i = 0;
  bool longOrLob = false;
  eachColumn([&](cQelOracleColumn *c) {
    if (i >= mNumColumns)
      Qel_RuntimeError("Internal error in cQelOracleCursor::GetSomething");
    const std::int16_t t = c->myDbType;
    longOrLob =
        longOrLob || t == oci::kDbLong || t == oci::kDbLongRaw || t == oci::kDbClob || t == oci::kDbBlob;
    a->getLong(i++) = t;
  });
  // With the flag set, an empty array means that no column is a LONG or LOB. If at least one is,
  // the types of all columns are returned, not just those.
  if (longsAndLobs && !longOrLob)
    return Qel_Array(gQel_OracleTypesID, 0);
  return a;
}

std::int16_t cQelOracleCursor::fetchLong(cQelArray *res, std::int32_t spos, std::int32_t numchars,
                                         std::int16_t colIndex) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx fetchLong(0x%lx, %d, %d, %d)\n", self(this),
                  Qel_OracleAddress(res), spos, numchars, colIndex);
  if (!res)
    Qel_RuntimeError("Array passed to Oracle fetchLong cannot be NIL");
  if (res->GetArrayType() != kQelTypeChar)
    Qel_RuntimeError("Array passed to Oracle fetchLong must be of type char");
  if (res->GetArrayDimensionality() > 1)
    Qel_RuntimeError("Array passed to Oracle fetchLong must be 1 dimensional");
  cQelOracleColumn *column = FindLongOrLobColumn(colIndex);
  if (!column)
    Qel_RuntimeError("Could not find LONG/LONGRAW or LOB column in fetchLong (%d)", colIndex);
  // The piece is taken from the row last delivered by Fetch. The column's own result is returned,
  // while mRc follows cda and may therefore differ from it.
  std::int32_t result = column->FetchLongOrLob(&cda, res, spos, numchars, mCurrentRow);
  mRc = cda.v2_rc;
  return static_cast<std::int16_t>(result);
}

void cQelOracleCursor::makeHeaderFile(const char *structName, const char *fileName) {
  const char *name = structName ? structName : "";
  const char *file = fileName ? fileName : "";
  Qel_OracleTrace("cdOracleCursor this = 0x%lx makeHeaderFile(%s, %s)\n", self(this), name, file);
  // The file is source: every name written must be a plain identifier.
  if (!isIdentifier(name))
    Qel_RuntimeError("Struct name \"%s\" for an Oracle header file is not an identifier", name);
  std::int32_t count = 0;
  // All names are checked before the file is opened, so a refused one such as COUNT(*) leaves an
  // existing file untouched.
  eachColumn([&](cQelOracleColumn *c) {
    ++count;
    if (!isIdentifier(c->myCBuf))
      Qel_RuntimeError("Oracle column name \"%s\" cannot be a struct field name", c->myCBuf);
  });
  if (count != mNumColumns)
    Qel_RuntimeError("Internal error in cQelOracleCursor::MakeHeaderFile");
  std::string path = qelrt::cp1252ToUtf8(file);
  // Opening for writing empties an existing file. The pointer owns the stream and closes it when
  // the function is left.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> out(std::fopen(path.c_str(), "w"), &std::fclose);
  if (!out)
    Qel_RuntimeError("Cannot open Oracle header file %s for writing", file);
  std::fprintf(out.get(), "/* %s */\n\n", "Automatically generated Oracle database header file");
  std::fprintf(out.get(), "struct %s\n\t{\n", name);
  eachColumn([&](cQelOracleColumn *c) { std::fprintf(out.get(), "\tany\t%s;\n", c->myCBuf); });
  std::fprintf(out.get(), "\t};\n");
  // Flushed explicitly because the result of the closing fclose is not looked at, and a full disk
  // would otherwise go unnoticed.
  if (std::fflush(out.get()) != 0)
    Qel_RuntimeError("Cannot write Oracle header file %s", file);
}

// ---- Binding ----

std::int16_t cQelOracleCursor::bindVariable(const char *name, Any value, std::int32_t maxlength,
                                            std::int32_t isLong, std::int32_t isLob) {
  std::int16_t type = value.typeCode();
  bool isNull = false;
  // For example, binding the type constant of a string type continues with that type and with
  // isNull set, and the value itself no longer matters except as a placeholder for Set.
  if (type == gQel_ClassTypeID) {
    // A type constant stands for a NULL of the type it names.
    type = static_cast<std::int16_t>(value.payloadLong());
    isNull = true;
  }
  Qel_OracleTrace("cdOracleCursor this = 0x%lx bindVariable(%s, %s (type = %d), %d, %d, %d)\n", self(this),
                  name ? name : "", isNull ? "Null" : "Non-null", type, maxlength, isLong, isLob);
  if (isLong && isLob)
    Qel_RuntimeError("BindVariable: variable cannot be both a LONG and a LOB");
  requireOpen("bindVariable");
  if (isLob && !ora8())
    Qel_RuntimeError("BindVariable: LOB features not available in Oracle 7 mode");
  const char *key = name ? name : "";
  cQelOracleVariable *v = variable(key);
  std::int16_t result = 0;
  if (!v) {
    // Entered only once bound, so that a refused bind leaves no half-made variable.
    v = new cQelOracleVariable(key, 1, this);
    result = v->Bind(&cda, type, maxlength, isLong, isLob);
    mVariables->Insert(key, Any(static_cast<short>(kQelTypeInternal), v));
  } else if (type == v->langType) {
    const bool wasLong = Qel_OracleIsLong(v->extType), wasLob = Qel_OracleIsLob(v->extType);
    const char *form =
        "Cannot rebind variable \"%s\" to different variable type - old type was %s, new type = %d";
    // LONG and LOB status is fixed by the first bind. Switching it either way is refused, even
    // when the language type is the same.
    if (isLong && !wasLong)
      Qel_RuntimeError(form, key, "not LONG or LONG RAW", type);
    if (!isLong && wasLong)
      Qel_RuntimeError(form, key, "LONG or LONG RAW", type);
    if (isLob && !wasLob)
      Qel_RuntimeError(form, key, "not CLOB or BLOB", type);
    if (!isLob && wasLob)
      Qel_RuntimeError(form, key, "CLOB or BLOB", type);
    // Only a LONG is bound anew with the given maximum length; for other known variables of the
    // same type, Set below is enough.
    if (wasLong)
      result = v->Bind(&cda, type, maxlength, isLong, isLob);
  } else {
    // Integer types form one group and floating types another, and a change of type is allowed
    // only within a group: short to long passes, long to double is refused.
    auto group = [](std::int16_t t) {
      return t == kQelTypeChar || t == kQelTypeShort || t == kQelTypeLong ? 1
             : t == kQelTypeFloat || t == kQelTypeDouble                  ? 2
                                                                          : 0;
    };
    if (group(type) != group(v->langType))
      Qel_RuntimeError(
          "Cannot rebind variable \"%s\" to different variable type - old type = %d, new type = %d", key,
          v->langType, type);
  }
  // Row 0 is the only row a variable created here has. It is filled after the binding, for new and
  // known variables alike.
  v->Set(0, value, isNull);
  mRc = result;
  return result;
}

std::int16_t cQelOracleCursor::bindVariable2(const char *name, cQelArray *value, std::int32_t curlen,
                                             std::int32_t isLong, std::int32_t isRaw, std::int32_t isNull,
                                             std::int32_t nrows, std::int32_t isLob) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx bindVariable2(%s, 0x%lx, %d, %d, %d, %d, %d, %d)\n",
                  self(this), name ? name : "", Qel_OracleAddress(value), curlen, isLong, isRaw, isNull,
                  nrows, isLob);
  if (isLong && isLob)
    Qel_RuntimeError("bindVariable2: variable cannot be both a LONG and a LOB");
  requireOpen("bindVariable2");
  if (isLob && !ora8())
    Qel_RuntimeError("bindVariable2: LOB features not available in Oracle 7 mode");
  if (nrows != 1 && !gQel_OracleArraysOK)
    Qel_RuntimeError("Oracle bindVariable2 call with nrows != 1 not implemented yet");
  const char *key = name ? name : "";
  cQelOracleVariable *v = variable(key);
  const bool known = v != nullptr;
  if (!known)
    v = new cQelOracleVariable(key, static_cast<std::int16_t>(nrows), this);
  mRc = v->Bind2(&cda, value, curlen, isLong, isRaw, isNull, isLob);
  // As in bindVariable, a new variable is entered in the dictionary only after its bind call has
  // returned.
  if (!known)
    mVariables->Insert(key, Any(static_cast<short>(kQelTypeInternal), v));
  return mRc;
}

Any cQelOracleCursor::getBoundVariable(const char *name) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx getBoundVariable(%s)\n", self(this), name ? name : "");
  cQelOracleVariable *v = variable(name);
  if (!v)
    Qel_RuntimeError("Bad argument to getBoundVariable:  %s", name ? name : "");
  return v->boundValue();
}

// ---- Language methods ----

std::int16_t cQelOracleCursor::actualFields() {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx actualFields(), returns %d\n", self(this), mNumColumns);
  return mNumColumns;
}
// The lower-case methods down to sql forward their arguments unchanged; the work and the checks
// are in the capitalized ones.
std::int16_t cQelOracleCursor::cancel() { return Cancel(); }
std::int16_t cQelOracleCursor::close() { return Close(); }
std::int16_t cQelOracleCursor::exec(std::int32_t nrows) { return Exec(nrows); }
std::int16_t cQelOracleCursor::fetch() { return Fetch(); }
std::int16_t cQelOracleCursor::open(cQelOracleLogon *logon) { return Open(logon); }
std::int16_t cQelOracleCursor::reSetupColumns(std::int32_t longMaxLength) {
  return ReSetupColumns(longMaxLength);
}
std::int16_t cQelOracleCursor::setupColumns(std::int16_t nrows, std::int32_t longMaxLength) {
  return SetupColumns(nrows, longMaxLength);
}
std::int16_t cQelOracleCursor::sql(const char *text) { return SQL(text); }
std::int16_t cQelOracleCursor::csrpeo() { return static_cast<std::int16_t>(cda.peo); }

namespace {
// Lets an accessor trace and return its value in one expression. The value is cast to int for the
// %d in the format, so char and short results print as numbers.
template <typename T>
T traced(const cQelOracleCursor *c, const char *name, T value) {
  Qel_OracleTrace("cdOracleCursor this = 0x%lx %s(), returns %d\n", self(c), name, static_cast<int>(value));
  return value;
}
} // namespace

// This is the cursor's own answer and can differ from csrrc: a row with a cut value makes it
// -1406, while cda.v2_rc keeps what the fetch stored.
std::int16_t cQelOracleCursor::rc() { return traced(this, "rc", mRc); }
std::int16_t cQelOracleCursor::csrrc() { return traced(this, "csrrc", cda.v2_rc); }
std::int16_t cQelOracleCursor::csrft() { return traced(this, "csrft", static_cast<std::int16_t>(cda.ft)); }
std::int32_t cQelOracleCursor::csrrpc() { return traced(this, "csrrpc", static_cast<std::int32_t>(cda.rpc)); }
char cQelOracleCursor::csrfc() { return traced(this, "csrfc", static_cast<char>(cda.fc)); }
std::int16_t cQelOracleCursor::csrarc() { return traced(this, "csrarc", static_cast<std::int16_t>(cda.rc)); }
char cQelOracleCursor::csrwrn() { return traced(this, "csrwrn", static_cast<char>(cda.wrn)); }
char cQelOracleCursor::csrflg() { return traced(this, "csrflg", static_cast<char>(cda.flg)); }
std::int32_t cQelOracleCursor::csrcn() {
  // Going through an unsigned 16-bit type keeps the result from 0 to 65535, so a stored -1 is
  // reported as 65535. The same holds for csrose.
  return traced(this, "csrcn", static_cast<std::int32_t>(static_cast<std::uint16_t>(cda.cn)));
}
std::int32_t cQelOracleCursor::csrose() {
  return traced(this, "csrose", static_cast<std::int32_t>(static_cast<std::uint16_t>(cda.ose)));
}
