// The language classes cdOracleColumn, cdOracleCursor and cdOracleLogon,
// with the enumeration cdOracleTypes: their fields, constructors, methods
// and class functions. Each method entry follows the dispatch word: the
// class's own operation when the call is statically bound, else the
// virtual one.
#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/dbllist.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/typewords.h"
#include "drovan/registration.h"
#include "oracle/orcolumn.h"
#include "oracle/orcursor.h"
#include "oracle/orlogon.h"

#include <cstddef>

namespace {

using namespace qeltype;
constexpr std::uint16_t kArray1 = 0x4000;
constexpr std::uint16_t kCharArray = static_cast<std::uint16_t>(kQelCharArray1);
constexpr std::uint16_t kLongArray = static_cast<std::uint16_t>(kQelLongArray1);

std::uint16_t booleanType() { return static_cast<std::uint16_t>(gQel_BooleanID); }
Any boolean(std::int32_t value) { return Qel_EnumToAnyVar(value, booleanType()); }
Any shortValue(short value) { return Any(value); }
Any longValue(int value) { return Any(value); }

template <typename F>
void *entry(F *f) {
  return reinterpret_cast<void *>(f);
}

using dvreg::receiver;

// The class symbol of a built-in class, sized for its native class so that
// fields (its own and a language subclass's) fit.
cQelStructSym *nativeClass(std::int16_t id, std::size_t size, const char *source, std::int16_t line) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  if (!cls)
    Qel_Assert(source, line);
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
  return cls;
}

// One member under construction: parameters go on in order.
class Member {
public:
  explicit Member(cQelCppProcSym *proc) : mProc(proc) {}
  Member &parm(std::uint16_t type, const char *name) {
    Qel_AddCppParm(mProc, type, name);
    return *this;
  }
  Member &parm(std::uint16_t type, const char *name, Any defaultValue) {
    Qel_AddCppParmWithDefault(mProc, type, defaultValue, name);
    return *this;
  }

private:
  cQelCppProcSym *mProc;
};

Member method(cQelStructSym *cls, const char *name, std::uint16_t type, void *address,
              const char *description) {
  cQelCppProcSym *proc = Qel_AddCppMethod(cls, name, type, address);
  proc->AddDoc(description, 0);
  return Member(proc);
}

Member initialiser(cQelStructSym *cls, void *address, const char *description) {
  cQelCppProcSym *proc = Qel_AddCppInitMethod(cls, address);
  proc->AddDoc(description, 0);
  return Member(proc);
}

Member classFunction(cQelStructSym *cls, const char *name, std::uint16_t type, void *address,
                     const char *description) {
  cQelCppProcSym *proc = Qel_AddCppFunction(name, type, address);
  Qel_AddCppStaticMethodSym(proc, cls);
  proc->AddDoc(description, 0);
  return Member(proc);
}

void field(cQelStructSym *cls, const char *name, std::uint16_t type, std::size_t offset) {
  Qel_AddCppField(cls, name, type, static_cast<std::int16_t>(offset), 1);
}

using dvreg::offsetOf;

using Logon = cQelOracleLogon;
using Cursor = cQelOracleCursor;
using Column = cQelOracleColumn;
using I16 = std::int16_t;
using I32 = std::int32_t;

// ---- cdOracleColumn ----

Column *columnInit(cQelObject *, I16 position, I16 nrows) {
  return Qel_NewForLanguage<Column>(position, static_cast<cQelOracleCursor *>(nullptr), nrows);
}
I32 Column_dbSize(Column *self) { return DVREG_CALL(Column, self, dbSize); }
I16 Column_dbType(Column *self) { return DVREG_CALL(Column, self, dbType); }
char *Column_cbuf(Column *self) { return DVREG_CALL(Column, self, cbuf); }
I32 Column_cbufLen(Column *self) { return DVREG_CALL(Column, self, cbufLen); }
I32 Column_dSize(Column *self) { return DVREG_CALL(Column, self, dSize); }
I16 Column_fType(Column *self) { return DVREG_CALL(Column, self, fType); }
Any Column_get(Column *self, I16 row) { return DVREG_CALL(Column, self, get, row); }
I16 Column_prec(Column *self) { return DVREG_CALL(Column, self, prec); }
I16 Column_scale(Column *self) { return DVREG_CALL(Column, self, scale); }

// cBoolean results travel as long.
I32 Column_nullOKEntry(Column *self) { return DVREG_CALL(Column, self, nullOK); }
I32 Column_dbTypeEntry(Column *self) { return Column_dbType(self); }
I32 Column_fTypeEntry(Column *self) { return Column_fType(self); }

// ---- cdOracleLogon ----

Logon *logonInit(cQelObject *) { return Qel_NewForLanguage<Logon>(); }
I16 Logon_connect(Logon *self, const char *userPassword, I32 forceOra7) {
  return DVREG_CALL(Logon, self, connect, userPassword, forceOra7);
}
I16 Logon_disconnect(Logon *self) { return DVREG_CALL(Logon, self, disconnect); }
I16 Logon_commit(Logon *self) { return DVREG_CALL(Logon, self, commit); }
I16 Logon_rollback(Logon *self) { return DVREG_CALL(Logon, self, rollback); }
I16 Logon_rc(Logon *self) { return DVREG_CALL(Logon, self, rc); }
I16 Logon_csrarc(Logon *self) { return DVREG_CALL(Logon, self, csrarc); }
char *Logon_oracleErrorHmsg(Logon *self, I16 errcode) {
  return DVREG_CALL(Logon, self, oracleErrorHmsg, errcode);
}
void Logon_errorCheck(Logon *self, I16 errcode) { return DVREG_CALL(Logon, self, errorCheck, errcode); }
I16 Logon_asyncBreak(Logon *self) { return DVREG_CALL(Logon, self, asyncBreak); }
I32 Logon_nonBlockingMode(Logon *self) { return DVREG_CALL(Logon, self, nonBlockingMode); }
I16 Logon_nonBlockingModeSet(Logon *self, I32 onoff) {
  return DVREG_CALL(Logon, self, nonBlockingModeSet, onoff);
}

// ---- cdOracleCursor ----

Cursor *cursorInit(cQelObject *) { return Qel_NewForLanguage<Cursor>(); }
I16 Cursor_open(Cursor *self, Logon *logon) { return DVREG_CALL(Cursor, self, open, logon); }
I16 Cursor_close(Cursor *self) { return DVREG_CALL(Cursor, self, close); }
I16 Cursor_sql(Cursor *self, const char *text) { return DVREG_CALL(Cursor, self, sql, text); }
I16 Cursor_bindVariable(Cursor *self, const char *name, Any value, I32 maxlength, I32 isLong, I32 isLob) {
  return DVREG_CALL(Cursor, self, bindVariable, name, value, maxlength, isLong, isLob);
}
I16 Cursor_bindVariable2(Cursor *self, const char *name, cQelArray *value, I32 curlen, I32 isLong, I32 isRaw,
                         I32 isNull, I32 nrows, I32 isLob) {
  return DVREG_CALL(Cursor, self, bindVariable2, name, value, curlen, isLong, isRaw, isNull, nrows, isLob);
}
Any Cursor_getBoundVariable(Cursor *self, const char *name) {
  return DVREG_CALL(Cursor, self, getBoundVariable, name);
}
I16 Cursor_setupColumns(Cursor *self, I16 nrows, I32 longMaxLength) {
  return DVREG_CALL(Cursor, self, setupColumns, nrows, longMaxLength);
}
I16 Cursor_reSetupColumns(Cursor *self, I32 longMaxLength) {
  return DVREG_CALL(Cursor, self, reSetupColumns, longMaxLength);
}
I16 Cursor_exec(Cursor *self, I32 nrows) { return DVREG_CALL(Cursor, self, exec, nrows); }
I16 Cursor_fetch(Cursor *self) { return DVREG_CALL(Cursor, self, fetch); }
I16 Cursor_cancel(Cursor *self) { return DVREG_CALL(Cursor, self, cancel); }
I16 Cursor_fetchLong(Cursor *self, cQelArray *res, I32 spos, I32 numchars, I16 colIndex) {
  return DVREG_CALL(Cursor, self, fetchLong, res, spos, numchars, colIndex);
}
cQelArray *Cursor_getArray(Cursor *self) { return DVREG_CALL(Cursor, self, getArray); }
cQelArray *Cursor_fillArray(Cursor *self, cQelArray *res) { return DVREG_CALL(Cursor, self, fillArray, res); }
void Cursor_setStructID(Cursor *self, I16 id) { return DVREG_CALL(Cursor, self, setStructID, id); }
Any Cursor_fillStruct(Cursor *self, Any value) { return DVREG_CALL(Cursor, self, fillStruct, value); }
Column *Cursor_findColumn(Cursor *self, const char *name) {
  return DVREG_CALL(Cursor, self, findColumn, name);
}
Column *Cursor_findColumnN(Cursor *self, I16 number) { return DVREG_CALL(Cursor, self, findColumnN, number); }
I16 Cursor_actualFields(Cursor *self) { return DVREG_CALL(Cursor, self, actualFields); }
cQelArray *Cursor_getColumnNames(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnNames); }
cQelArray *Cursor_getColumnTypes(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnTypes); }
cQelArray *Cursor_getColumnChars(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnChars); }
cQelArray *Cursor_getIndicators(Cursor *self, I32 shortOutput, I32 excludeNulls) {
  return DVREG_CALL(Cursor, self, getIndicators, shortOutput, excludeNulls);
}
cQelArray *Cursor_getColumnReturnCodes(Cursor *self) {
  return DVREG_CALL(Cursor, self, getColumnReturnCodes);
}
cQelArray *Cursor_getColumnReturnLengths(Cursor *self) {
  return DVREG_CALL(Cursor, self, getColumnReturnLengths);
}
cQelArray *Cursor_getOracleTypes(Cursor *self, I32 longsAndLobs) {
  return DVREG_CALL(Cursor, self, getOracleTypes, longsAndLobs);
}
void Cursor_makeHeaderFile(Cursor *self, const char *structName, const char *fileName) {
  return DVREG_CALL(Cursor, self, makeHeaderFile, structName, fileName);
}
I16 Cursor_rc(Cursor *self) { return DVREG_CALL(Cursor, self, rc); }
I16 Cursor_csrrc(Cursor *self) { return DVREG_CALL(Cursor, self, csrrc); }
I16 Cursor_csrft(Cursor *self) { return DVREG_CALL(Cursor, self, csrft); }
I32 Cursor_csrrpc(Cursor *self) { return DVREG_CALL(Cursor, self, csrrpc); }
I16 Cursor_csrpeo(Cursor *self) { return DVREG_CALL(Cursor, self, csrpeo); }
char Cursor_csrfc(Cursor *self) { return DVREG_CALL(Cursor, self, csrfc); }
I16 Cursor_csrarc(Cursor *self) { return DVREG_CALL(Cursor, self, csrarc); }
char Cursor_csrwrn(Cursor *self) { return DVREG_CALL(Cursor, self, csrwrn); }
char Cursor_csrflg(Cursor *self) { return DVREG_CALL(Cursor, self, csrflg); }
I32 Cursor_csrcn(Cursor *self) { return DVREG_CALL(Cursor, self, csrcn); }
I32 Cursor_csrose(Cursor *self) { return DVREG_CALL(Cursor, self, csrose); }

} // namespace

// ---- Registration ----

void Qel_FinishOracleColumnSyms() {
  const std::int16_t typesID = Qel_SymAllocateEnumID();
  cQelEnumSym *types = Qel_AddCppEnum("cdOracleTypes", typesID);
  types->AddDoc("Oracle datatypes", 7);
  static const struct {
    const char *name;
    std::int32_t value;
  } kTypes[] = {{"cdOracleVarchar2", 1}, {"cdOracleNumber", 2}, {"cdOracleInt", 3},
                {"cdOracleFloat", 4},    {"cdOracleNTS", 5},    {"cdOracleLong", 8},
                {"cdOracleRowID", 11},   {"cdOracleDate", 12},  {"cdOracleRaw", 23},
                {"cdOracleLongRaw", 24}, {"cdOracleChar", 96},  {"cdOracleMLSLabel", 106},
                {"cdOracleCLOB", 112},   {"cdOracleBLOB", 113}};
  for (const auto &t : kTypes)
    Qel_AddCppEnumerator(types, t.name, t.value);
  gQel_OracleTypesID = typesID;
  const auto T = static_cast<std::uint16_t>(typesID);

  cQelStructSym *cls = nativeClass(kQelIDOracleColumn, sizeof(Column), "orcolumn", 1);
  field(cls, "myDbSize", kLong, offsetOf(&Column::myDbSize));
  field(cls, "myDbType", kShort, offsetOf(&Column::myDbType));
  field(cls, "myCBufLen", kLong, offsetOf(&Column::myCBufLen));
  field(cls, "myCBuf", kString, offsetOf(&Column::myCBuf));
  field(cls, "myDSize", kLong, offsetOf(&Column::myDSize));
  field(cls, "myFType", kShort, offsetOf(&Column::myFType));
  field(cls, "myPrec", kShort, offsetOf(&Column::myPrec));
  field(cls, "myScale", kShort, offsetOf(&Column::myScale));
  field(cls, "myNullOK", kShort, offsetOf(&Column::myNullOK));
  initialiser(cls, entry(&columnInit), "Create and initialize an OracleColumn with field position offset")
      .parm(kShort, "position")
      .parm(kShort, "nrows", shortValue(1));
  method(cls, "dbSize", kLong, entry(&Column_dbSize), "Return max Data Dictionary field size");
  method(cls, "dbType", T, entry(&Column_dbTypeEntry), "Return internal datatype in Data Dictionary");
  method(cls, "cbuf", kString, entry(&Column_cbuf), "Return name of column");
  method(cls, "cbufLen", kLong, entry(&Column_cbufLen), "Return length of column name");
  method(cls, "dSize", kLong, entry(&Column_dSize), "Return maximum field size");
  method(cls, "fType", T, entry(&Column_fTypeEntry), "Return type code for external conversion");
  method(cls, "prec", kShort, entry(&Column_prec), "Return precision");
  method(cls, "scale", kShort, entry(&Column_scale), "Return scale");
  method(cls, "nullOK", booleanType(), entry(&Column_nullOKEntry), "Return whether column can contain nulls");
  method(cls, "get", kAnyT, entry(&Column_get), "Return the value from specified row of an OracleColumn")
      .parm(kShort, "rownumber", shortValue(0));
}

void Qel_FinishOracleCursorSyms() {
  cQelSym *types = Qel_EnumSymLookup("cdOracleTypes");
  if (!types)
    Qel_Assert("orcursor", 2596);
  const auto typesArray = static_cast<std::uint16_t>(kArray1 | gQel_OracleTypesID);
  const std::uint16_t B = booleanType();
  const auto C = static_cast<std::uint16_t>(kQelIDOracleColumn);

  cQelStructSym *cls = nativeClass(kQelIDOracleCursor, sizeof(Cursor), "orcursor", 1);
  const std::size_t area = offsetOf(&Cursor::cda);
  field(cls, "myCsrrc", kShort, area + offsetof(QelOraDataArea, v2_rc));
  field(cls, "myCsrft", kShort, area + offsetof(QelOraDataArea, ft));
  field(cls, "myCsrrpc", kLong, area + offsetof(QelOraDataArea, rpc));
  field(cls, "myCsrpeo", kShort, area + offsetof(QelOraDataArea, peo));
  field(cls, "myCsrfc", kChar, area + offsetof(QelOraDataArea, fc));
  field(cls, "myCsrarc", kShort, area + offsetof(QelOraDataArea, rc));
  field(cls, "myCsrwrn", kChar, area + offsetof(QelOraDataArea, wrn));
  field(cls, "myCsrflg", kChar, area + offsetof(QelOraDataArea, flg));
  field(cls, "myCsrcn", kLong, area + offsetof(QelOraDataArea, cn));
  field(cls, "myCsrose", kLong, area + offsetof(QelOraDataArea, ose));
  field(cls, "myRc", kShort, offsetOf(&Cursor::mRc));
  field(cls, "myNActualFields", kShort, offsetOf(&Cursor::mNumColumns));
  field(cls, "myHeader", kQelIDDoubleList, offsetOf(&Cursor::mColumns));
  field(cls, "myVars", kQelIDDictionary, offsetOf(&Cursor::mVariables));

  initialiser(cls, entry(&cursorInit), "Create OracleCursor object, without opening cursor");
  method(cls, "open", kShort, entry(&Cursor_open), "Open Oracle's cursor").parm(kQelIDOracleLogon, "logonID");
  method(cls, "close", kShort, entry(&Cursor_close), "Close Oracle's cursor");
  method(cls, "sql", kShort, entry(&Cursor_sql), "Set SQL statement into cursor")
      .parm(kString, "sequel_statement");
  method(cls, "bindVariable", kShort, entry(&Cursor_bindVariable), "Bind named variable in SQL query")
      .parm(kString, "variable")
      .parm(kAnyT, "value")
      .parm(kLong, "maxlength", longValue(300))
      .parm(B, "isOracleLong", boolean(0))
      .parm(B, "isOracleLOB", boolean(0));
  method(cls, "bindVariable2", kShort, entry(&Cursor_bindVariable2),
         "Alternate way of binding named variable in SQL query")
      .parm(kString, "variable")
      .parm(kCharArray, "value")
      .parm(kLong, "curlen", longValue(0))
      .parm(B, "isLong", boolean(0))
      .parm(B, "isRaw", boolean(0))
      .parm(B, "isNull", boolean(0))
      .parm(kLong, "nrows", longValue(1))
      .parm(B, "isLOB", boolean(0));
  method(cls, "getBoundVariable", kAnyT, entry(&Cursor_getBoundVariable),
         "Return value of bound variable in SQL query")
      .parm(kString, "variable");
  method(cls, "setupColumns", kShort, entry(&Cursor_setupColumns),
         "Prepare OracleColumns for retrieving data")
      .parm(kShort, "nrows", shortValue(1))
      .parm(kLong, "longMaxLength", longValue(-1));
  method(cls, "reSetupColumns", kShort, entry(&Cursor_reSetupColumns),
         "Re-establish Oracle buffers after resetting SQl")
      .parm(kLong, "longMaxLength", longValue(-1));
  method(cls, "exec", kShort, entry(&Cursor_exec), "Execute the cursor's SQL statement")
      .parm(kLong, "nrows", longValue(1));
  method(cls, "fetch", kShort, entry(&Cursor_fetch), "Retrieve next row of data into OracleColumns");
  method(cls, "cancel", kShort, entry(&Cursor_cancel), "Cancel current fetch");
  method(cls, "fetchLong", kShort, entry(&Cursor_fetchLong), "Read portion of a LONG or LONG RAW column")
      .parm(kCharArray, "res")
      .parm(kLong, "spos", longValue(0))
      .parm(kLong, "numchars", longValue(10000))
      .parm(kShort, "col_index", shortValue(-1));
  method(cls, "getArray", kArray1 | kAnyT, entry(&Cursor_getArray),
         "Return an any array containing the data from a row");
  method(cls, "fillArray", kArray1 | kAnyT, entry(&Cursor_fillArray),
         "Fill in an existing any array with the data from a row")
      .parm(kArray1 | kAnyT, "res");
  method(cls, "setStructID", kVoid, entry(&Cursor_setStructID),
         "Store the identifier of a struct for use in GetStruct")
      .parm(kShort, "structid");
  method(cls, "fillStruct", kAnyT, entry(&Cursor_fillStruct), "Fill in a struct with the data from a row")
      .parm(kAnyT, "anyStruct");
  method(cls, "findColumn", C, entry(&Cursor_findColumn), "Return the OracleColumn with a given name")
      .parm(kString, "columnName");
  method(cls, "findColumnN", C, entry(&Cursor_findColumnN), "Return the OracleColumn using a one-based index")
      .parm(kShort, "columnNumber");
  method(cls, "actualFields", kShort, entry(&Cursor_actualFields), "Return number of Oracle fields");
  method(cls, "getColumnNames", kArray1 | kString, entry(&Cursor_getColumnNames),
         "Return an array containing the Oracle column names");
  method(cls, "getColumnTypes", kLongArray, entry(&Cursor_getColumnTypes),
         "Return an array containing the Drovan type codes");
  method(cls, "getColumnChars", kLongArray, entry(&Cursor_getColumnChars),
         "Return an array containing the sizes of the column data items");
  method(cls, "getIndicators", kLongArray, entry(&Cursor_getIndicators),
         "Return an any array containing the indicator variables for the current row")
      .parm(B, "shortOutput", boolean(0))
      .parm(B, "excludeNulls", boolean(0));
  method(cls, "getColumnReturnCodes", kLongArray, entry(&Cursor_getColumnReturnCodes),
         "Return an any array containing the column return codes for the current row");
  method(cls, "getColumnReturnLengths", kLongArray, entry(&Cursor_getColumnReturnLengths),
         "Return an any array containing the column return lengths for the current row");
  method(cls, "getOracleTypes", typesArray, entry(&Cursor_getOracleTypes),
         "Return Oracle's idea of column types")
      .parm(B, "longsAndLobs", boolean(0));
  method(cls, "makeHeaderFile", kVoid, entry(&Cursor_makeHeaderFile),
         "Create a model header file for a struct based on an Oracle table")
      .parm(kString, "structname")
      .parm(kString, "filename");
  method(cls, "rc", kShort, entry(&Cursor_rc), "Return Oracle return code");
  method(cls, "csrrc", kShort, entry(&Cursor_csrrc), "Return V2 return code");
  method(cls, "csrft", kShort, entry(&Cursor_csrft), "Return SQL function code");
  method(cls, "csrrpc", kLong, entry(&Cursor_csrrpc), "Return rows-processed count");
  method(cls, "csrpeo", kShort, entry(&Cursor_csrpeo), "Return error position");
  method(cls, "csrfc", kChar, entry(&Cursor_csrfc), "Return OCI function code");
  method(cls, "csrarc", kShort, entry(&Cursor_csrarc), "Return actual return code");
  method(cls, "csrwrn", kChar, entry(&Cursor_csrwrn), "Return warning flags");
  method(cls, "csrflg", kChar, entry(&Cursor_csrflg), "Return error flags");
  method(cls, "csrcn", kLong, entry(&Cursor_csrcn), "Return cursor number");
  method(cls, "csrose", kLong, entry(&Cursor_csrose), "Return OSD error code");
}

void Qel_FinishOracleLogonSyms() {
  const std::uint16_t B = booleanType();
  cQelStructSym *cls = nativeClass(kQelIDOracleLogon, sizeof(Logon), "orlogon", 1);
  field(cls, "myCsrrc", kShort, offsetOf(&Logon::mRc));
  field(cls, "myCsrarc", kShort, offsetOf(&Logon::lda) + offsetof(QelOraDataArea, rc));
  initialiser(cls, entry(&logonInit), "Create an Oracle logon object");
  method(cls, "connect", kShort, entry(&Logon_connect), "Connect to Oracle database")
      .parm(kString, "userpassword")
      .parm(B, "forceOra7", boolean(0));
  method(cls, "disconnect", kShort, entry(&Logon_disconnect), "Disconnect from Oracle database");
  method(cls, "commit", kShort, entry(&Logon_commit), "Commit transaction on this connection");
  method(cls, "rollback", kShort, entry(&Logon_rollback), "Rollback transaction on this connection");
  method(cls, "rc", kShort, entry(&Logon_rc), "Return Oracle return code");
  method(cls, "csrarc", kShort, entry(&Logon_csrarc), "Return actual return code");
  method(cls, "oracleErrorHmsg", kString, entry(&Logon_oracleErrorHmsg),
         "Translate Oracle return code into a string for LDA")
      .parm(kShort, "errcode");
  method(cls, "errorCheck", kVoid, entry(&Logon_errorCheck),
         "Check Oracle return code and generate a runtime error if an error occurred")
      .parm(kShort, "errcode");
  method(cls, "asyncBreak", kShort, entry(&Logon_asyncBreak), "Interrupt currently executing function");
  method(cls, "nonBlockingMode", B, entry(&Logon_nonBlockingMode),
         "Return current setting of non-blocking mode");
  method(cls, "nonBlockingModeSet", kShort, entry(&Logon_nonBlockingModeSet),
         "Set or clear non-blocking mode")
      .parm(B, "onoff");
  classFunction(cls, "cdOracleCheck", kVoid, entry(&Qel_OracleCheckFn),
                "Call a checking procedure on the return errorcode")
      .parm(kShort, "errcode");
  classFunction(cls, "cdOracleErrorMsg", kString, entry(&Qel_OracleErrorMsg),
                "Translate Oracle return code into a string")
      .parm(kShort, "errcode");
  classFunction(cls, "cdOracleInterfacePresent", B, entry(&Qel_OracleInterfacePresent),
                "Return whether Oracle interface is available");
  classFunction(cls, "cdOracle16Bit", B, entry(&Qel_Oracle16BitFn),
                "Return whether 16 bit Oracle is being used");
  classFunction(cls, "cdOracle8Present", B, entry(&Qel_Oracle8Present),
                "Return whether Oracle 8 functionality is available on client");
  classFunction(cls, "cdOracleLongFromString", B, entry(&Qel_OracleLongFromString),
                "Copy data from a string to bindArray in Oracle long format")
      .parm(kCharArray, "bindArray")
      .parm(kString, "str")
      .parm(kLong, "arrayOffset", longValue(0))
      .parm(kLong, "stringOffset", longValue(0))
      .parm(kLong, "characterCount", longValue(-1));
  classFunction(cls, "cdOracleLongToString", kString, entry(&Qel_OracleLongToString),
                "Copy data from a bindArray in Oracle long format to a string")
      .parm(kCharArray, "bindArray")
      .parm(kLong, "arrayOffset", longValue(0))
      .parm(kLong, "characterCount", longValue(-1));
}
