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
#include "drovan/registration.h"
#include "oracle/orcolumn.h"
#include "oracle/orcursor.h"
#include "oracle/orlogon.h"

#include <cstddef>

namespace {

using Logon = cQelOracleLogon;
using Cursor = cQelOracleCursor;
using Column = cQelOracleColumn;
using I16 = std::int16_t;
using I32 = std::int32_t;

// ---- cdOracleColumn ----

Column *columnInit(cQelObject *, I16 position, I16 nrows) {
  // A column built by the language has no cursor behind it, so the native constructor gets a null
  // cursor between the two language arguments. Code that reaches for a column's cursor must allow
  // for that null. The receiver argument is ignored because the object is created here.
  return Qel_NewForLanguage<Column>(position, static_cast<cQelOracleCursor *>(nullptr), nrows);
}
// The wrappers are free functions with the receiver as first argument, so that entry() can take
// their address for the tables below. DVREG_CALL needs the class alias, self and the method name
// to make its choice. A wrapper's parameters must agree in number, order and width with the parm
// entries that follow its method entry, so change both together.
I32 Column_dbSize(Column *self) { return DVREG_CALL(Column, self, dbSize); }
// The short result is not registered directly; the table uses Column_dbTypeEntry, which widens it.
I16 Column_dbType(Column *self) { return DVREG_CALL(Column, self, dbType); }
char *Column_cbuf(Column *self) { return DVREG_CALL(Column, self, cbuf); }
I32 Column_cbufLen(Column *self) { return DVREG_CALL(Column, self, cbufLen); }
I32 Column_dSize(Column *self) { return DVREG_CALL(Column, self, dSize); }
I16 Column_fType(Column *self) { return DVREG_CALL(Column, self, fType); }
// The row comes from the parameter rownumber, which defaults to zero, so a call without arguments
// reads row 0. The result is an Any because the value's type depends on the column.
Any Column_get(Column *self, I16 row) { return DVREG_CALL(Column, self, get, row); }
I16 Column_prec(Column *self) { return DVREG_CALL(Column, self, prec); }
I16 Column_scale(Column *self) { return DVREG_CALL(Column, self, scale); }

// cBoolean results travel as long.
I32 Column_nullOKEntry(Column *self) { return DVREG_CALL(Column, self, nullOK); }
// The table declares dbType and fType as returning the enumeration cdOracleTypes, and these two
// entries hand the code back as a 32-bit value to match. The widening keeps the number, so a code
// of 96 stays 96. Registering the short versions under the enumeration would leave the result's
// width different from the declared one.
I32 Column_dbTypeEntry(Column *self) { return Column_dbType(self); }
I32 Column_fTypeEntry(Column *self) { return Column_fType(self); }

// ---- cdOracleLogon ----

Logon *logonInit(cQelObject *) { return Qel_NewForLanguage<Logon>(); }
// The flag forceOra7 is a language cBoolean and so arrives as a 32-bit integer, like the boolean
// parameters of the cursor wrappers. It defaults to false in the table.
I16 Logon_connect(Logon *self, const char *userPassword, I32 forceOra7) {
  return DVREG_CALL(Logon, self, connect, userPassword, forceOra7);
}
// The notifier in ornotify.cpp calls Disconnect on the native object and does not come through
// this wrapper. A step added here would therefore be missed when a logon is closed at the end of a
// run.
I16 Logon_disconnect(Logon *self) { return DVREG_CALL(Logon, self, disconnect); }
I16 Logon_commit(Logon *self) { return DVREG_CALL(Logon, self, commit); }
I16 Logon_rollback(Logon *self) { return DVREG_CALL(Logon, self, rollback); }
I16 Logon_rc(Logon *self) { return DVREG_CALL(Logon, self, rc); }
I16 Logon_csrarc(Logon *self) { return DVREG_CALL(Logon, self, csrarc); }
char *Logon_oracleErrorHmsg(Logon *self, I16 errcode) {
  return DVREG_CALL(Logon, self, oracleErrorHmsg, errcode);
}
// Returning the call's void result is legal C++ and keeps this wrapper in the same form as those
// that return a value.
void Logon_errorCheck(Logon *self, I16 errcode) { return DVREG_CALL(Logon, self, errorCheck, errcode); }
I16 Logon_asyncBreak(Logon *self) { return DVREG_CALL(Logon, self, asyncBreak); }
I32 Logon_nonBlockingMode(Logon *self) { return DVREG_CALL(Logon, self, nonBlockingMode); }
// The setter is registered under its own name beside the getter nonBlockingMode. Its parameter
// onoff has no default, so the caller has to state the mode, and the result is a short code and
// not the former setting.
I16 Logon_nonBlockingModeSet(Logon *self, I32 onoff) {
  return DVREG_CALL(Logon, self, nonBlockingModeSet, onoff);
}

// ---- cdOracleCursor ----

Cursor *cursorInit(cQelObject *) { return Qel_NewForLanguage<Cursor>(); }
// The table types the argument as a cdOracleLogon and gives it no default, so a call has to name
// the logon.
I16 Cursor_open(Cursor *self, Logon *logon) { return DVREG_CALL(Cursor, self, open, logon); }
// As with the logon, the end-of-run notifier calls Close on the native cursor directly and
// bypasses this wrapper.
I16 Cursor_close(Cursor *self) { return DVREG_CALL(Cursor, self, close); }
I16 Cursor_sql(Cursor *self, const char *text) { return DVREG_CALL(Cursor, self, sql, text); }
// A call that gives only a name and a value arrives here with maxlength 300 and both flags 0. For
// a string value that length is the whole buffer with its terminator, so the default admits 299
// characters; longer text needs an explicit maxlength.
I16 Cursor_bindVariable(Cursor *self, const char *name, Any value, I32 maxlength, I32 isLong, I32 isLob) {
  return DVREG_CALL(Cursor, self, bindVariable, name, value, maxlength, isLong, isLob);
}
// The order here is curlen, isLong, isRaw, isNull, nrows, isLob, with nrows between the flags. The
// integers from curlen onwards share one C++ type, so swapping two of them would still compile;
// check the order against the parm entries after any edit.
I16 Cursor_bindVariable2(Cursor *self, const char *name, cQelArray *value, I32 curlen, I32 isLong, I32 isRaw,
                         I32 isNull, I32 nrows, I32 isLob) {
  return DVREG_CALL(Cursor, self, bindVariable2, name, value, curlen, isLong, isRaw, isNull, nrows, isLob);
}
Any Cursor_getBoundVariable(Cursor *self, const char *name) {
  return DVREG_CALL(Cursor, self, getBoundVariable, name);
}
// The row count is a short here but a long in exec, and the table's defaults follow that: a short
// "1" here and a long "1" there. The default longMaxLength is -1, which is passed on unchanged.
I16 Cursor_setupColumns(Cursor *self, I16 nrows, I32 longMaxLength) {
  return DVREG_CALL(Cursor, self, setupColumns, nrows, longMaxLength);
}
// There is no row count in this call, unlike setupColumns; the caller can give only a new
// longMaxLength, again with -1 as default.
I16 Cursor_reSetupColumns(Cursor *self, I32 longMaxLength) {
  return DVREG_CALL(Cursor, self, reSetupColumns, longMaxLength);
}
I16 Cursor_exec(Cursor *self, I32 nrows) { return DVREG_CALL(Cursor, self, exec, nrows); }
I16 Cursor_fetch(Cursor *self) { return DVREG_CALL(Cursor, self, fetch); }
I16 Cursor_cancel(Cursor *self) { return DVREG_CALL(Cursor, self, cancel); }
// A call with just the array arrives with spos 0, numchars 10000 and colIndex -1. The bytes go to
// the caller's char array, and the short result is a code, not the data.
I16 Cursor_fetchLong(Cursor *self, cQelArray *res, I32 spos, I32 numchars, I16 colIndex) {
  return DVREG_CALL(Cursor, self, fetchLong, res, spos, numchars, colIndex);
}
cQelArray *Cursor_getArray(Cursor *self) { return DVREG_CALL(Cursor, self, getArray); }
// Unlike getArray, this takes an array from the caller, and the argument has no default. Both are
// registered as returning an array of Any, since the columns of one row can differ in type.
cQelArray *Cursor_fillArray(Cursor *self, cQelArray *res) { return DVREG_CALL(Cursor, self, fillArray, res); }
void Cursor_setStructID(Cursor *self, I16 id) { return DVREG_CALL(Cursor, self, setStructID, id); }
// The struct goes in and comes back as an Any, so one entry serves structs of different types
// without a registration for each of them.
Any Cursor_fillStruct(Cursor *self, Any value) { return DVREG_CALL(Cursor, self, fillStruct, value); }
Column *Cursor_findColumn(Cursor *self, const char *name) {
  return DVREG_CALL(Cursor, self, findColumn, name);
}
// Lookup by number has a name of its own beside findColumn. The registered description calls the
// index one-based, whereas the row number of a column's get defaults to zero, so the two must not
// be mixed up.
Column *Cursor_findColumnN(Cursor *self, I16 number) { return DVREG_CALL(Cursor, self, findColumnN, number); }
I16 Cursor_actualFields(Cursor *self) { return DVREG_CALL(Cursor, self, actualFields); }
cQelArray *Cursor_getColumnNames(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnNames); }
cQelArray *Cursor_getColumnTypes(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnTypes); }
cQelArray *Cursor_getColumnChars(Cursor *self) { return DVREG_CALL(Cursor, self, getColumnChars); }
// The flags are passed in the order shortOutput, excludeNulls, both false by default.
cQelArray *Cursor_getIndicators(Cursor *self, I32 shortOutput, I32 excludeNulls) {
  return DVREG_CALL(Cursor, self, getIndicators, shortOutput, excludeNulls);
}
cQelArray *Cursor_getColumnReturnCodes(Cursor *self) {
  return DVREG_CALL(Cursor, self, getColumnReturnCodes);
}
cQelArray *Cursor_getColumnReturnLengths(Cursor *self) {
  return DVREG_CALL(Cursor, self, getColumnReturnLengths);
}
// The result is registered as an array of cdOracleTypes, which is why the enumeration has to exist
// before the cursor's table is built.
cQelArray *Cursor_getOracleTypes(Cursor *self, I32 longsAndLobs) {
  return DVREG_CALL(Cursor, self, getOracleTypes, longsAndLobs);
}
void Cursor_makeHeaderFile(Cursor *self, const char *structName, const char *fileName) {
  return DVREG_CALL(Cursor, self, makeHeaderFile, structName, fileName);
}
I16 Cursor_rc(Cursor *self) { return DVREG_CALL(Cursor, self, rc); }
// In the table, the fields beside these two methods read different storage: myRc is the cursor's
// own mRc, while myCsrrc is v2_rc inside the data area. Keep rc and csrrc apart in the same way.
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

// ---- Registration ----

// The class symbol of a built-in class, sized for its native class so that
// fields (its own and a language subclass's) fit.
void sizeNativeClass(std::int16_t id, std::size_t size, const char *source, std::int16_t line) {
  // The class symbol has to exist already, because this function only looks it up and sets its
  // size. The ID is cast to the unsigned form that the lookup takes.
  cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(id));
  // A missing symbol means that the class was not declared before its members were finished. The
  // assertion carries the caller's source name and line, so it points to the class and not to this
  // helper.
  if (!cls)
    Qel_Assert(source, line);
  // The size is kept in 16 bits, so a native class must stay below 32768 bytes. The callers set it
  // before they register their fields, whose offsets lie within this size.
  cls->ssym_fieldbytes = static_cast<std::int16_t>(size);
}

// A field within the native structure at offset area of the class.
constexpr std::int16_t within(std::int16_t area, std::size_t offset) {
  // Adds the place of the embedded structure to the place of the member in it: with the area at
  // 100 and a member at 12, the field is at 112. The sum must fit in 16 bits.
  return static_cast<std::int16_t>(area + static_cast<std::int16_t>(offset));
}

} // namespace

// Has to run before Qel_FinishOracleCursorSyms, which asserts that the enumeration entered here
// exists. Within this function the enumeration also comes first, since dbType and fType name it as
// their result type.
void Qel_FinishOracleColumnSyms() {
  using namespace dvreg;
  // The values are given one by one because they have gaps, for example from 5 to 8 and from 24 to
  // 96. Language programs compare the results of dbType and fType with these names, so a changed
  // number would break those comparisons.
  const cQelEnumTypeReg types[] = {
      enumeration("cdOracleTypes", "Oracle datatypes", 7),
      enumerator("cdOracleVarchar2", 1),
      enumerator("cdOracleNumber", 2),
      enumerator("cdOracleInt", 3),
      enumerator("cdOracleFloat", 4),
      enumerator("cdOracleNTS", 5),
      enumerator("cdOracleLong", 8),
      enumerator("cdOracleRowID", 11),
      enumerator("cdOracleDate", 12),
      enumerator("cdOracleRaw", 23),
      enumerator("cdOracleLongRaw", 24),
      enumerator("cdOracleChar", 96),
      enumerator("cdOracleMLSLabel", 106),
      enumerator("cdOracleCLOB", 112),
      enumerator("cdOracleBLOB", 113),
      enumEnd(),
  };
  Qel_EnumTypeReg(types);
  // The ID can be looked up only after the registration above has entered the name. It is kept in
  // a global so that other code can refer to the enumeration without searching by name.
  gQel_OracleTypesID = Qel_EnumSymToID("cdOracleTypes", 0);

  sizeNativeClass(kQelIDOracleColumn, sizeof(Column), "orcolumn", 1);
  // The entries are read in order: parm entries belong to the constructor or method before them,
  // so a new method must not be put between a method and its parameters. The fields are read-only
  // views of the native members, and each type given must match the width of the member at that
  // offset. Nullability appears twice, as the short field myNullOK and as the boolean method
  // nullOK.
  const cQelTypeReg table[] = {
      beginClass("cdOracleColumn"),
      readOnlyField(kLong, "myDbSize", offsetOf(&Column::myDbSize)),
      readOnlyField(kShort, "myDbType", offsetOf(&Column::myDbType)),
      readOnlyField(kLong, "myCBufLen", offsetOf(&Column::myCBufLen)),
      readOnlyField(kString, "myCBuf", offsetOf(&Column::myCBuf)),
      readOnlyField(kLong, "myDSize", offsetOf(&Column::myDSize)),
      readOnlyField(kShort, "myFType", offsetOf(&Column::myFType)),
      readOnlyField(kShort, "myPrec", offsetOf(&Column::myPrec)),
      readOnlyField(kShort, "myScale", offsetOf(&Column::myScale)),
      readOnlyField(kShort, "myNullOK", offsetOf(&Column::myNullOK)),
      constructor("cdOracleColumn", entry(&columnInit),
                  "Create and initialize an OracleColumn with field position offset"),
      parm(kShort, "position"),
      parm(kShort, "nrows", {kQelTypeShort, "1"}),
      method(kLong, "dbSize", entry(&Column_dbSize), "Return max Data Dictionary field size"),
      method("cdOracleTypes", "dbType", entry(&Column_dbTypeEntry),
             "Return internal datatype in Data Dictionary"),
      method(kString, "cbuf", entry(&Column_cbuf), "Return name of column"),
      method(kLong, "cbufLen", entry(&Column_cbufLen), "Return length of column name"),
      method(kLong, "dSize", entry(&Column_dSize), "Return maximum field size"),
      method("cdOracleTypes", "fType", entry(&Column_fTypeEntry), "Return type code for external conversion"),
      method(kShort, "prec", entry(&Column_prec), "Return precision"),
      method(kShort, "scale", entry(&Column_scale), "Return scale"),
      method(kBoolean, "nullOK", entry(&Column_nullOKEntry), "Return whether column can contain nulls"),
      method(kAny, "get", entry(&Column_get), "Return the value from specified row of an OracleColumn"),
      parm(kShort, "rownumber", kShortZero),
      end(),
  };
  Qel_TypeReg(table);
}

void Qel_FinishOracleCursorSyms() {
  // getOracleTypes is declared below as returning an array of this enumeration, so stop here if
  // the column symbols have not been finished yet.
  if (!Qel_EnumSymLookup("cdOracleTypes"))
    Qel_Assert("orcursor", 2596);
  sizeNativeClass(kQelIDOracleCursor, sizeof(Cursor), "orcursor", 1);
  using namespace dvreg;
  // The native data area is a structure embedded in the cursor. The fields myCsrrc to myCsrose are
  // places inside it, so the language sees what the last database call left there without any
  // copying.
  const std::int16_t area = offsetOf(&Cursor::cda);
  // findColumn and findColumnN return objects of a class and not a basic type, so their result
  // type is made from the class ID.
  const Type kColumn{static_cast<std::uint16_t>(kQelIDOracleColumn)};
  // A default is a type code with the value as text, and its type has to match the parameter's.
  // That is why setupColumns spells out a short "1" for its row count and does not use kOne.
  const Default kOne{kQelTypeLong, "1"}, kMinusOne{kQelTypeLong, "-1"};
  // The names and members cross over in two places: myCsrrc reads v2_rc, while myCsrarc reads the
  // member called rc. Also, myNActualFields reads mNumColumns. Defaults are given for trailing
  // parameters, so a new parameter without one belongs before those that have them, in the wrapper
  // as well as here.
  const cQelTypeReg table[] = {
      beginClass("cdOracleCursor"),
      readOnlyField(kShort, "myCsrrc", within(area, offsetof(QelOraDataArea, v2_rc))),
      readOnlyField(kShort, "myCsrft", within(area, offsetof(QelOraDataArea, ft))),
      readOnlyField(kLong, "myCsrrpc", within(area, offsetof(QelOraDataArea, rpc))),
      readOnlyField(kShort, "myCsrpeo", within(area, offsetof(QelOraDataArea, peo))),
      readOnlyField(kChar, "myCsrfc", within(area, offsetof(QelOraDataArea, fc))),
      readOnlyField(kShort, "myCsrarc", within(area, offsetof(QelOraDataArea, rc))),
      readOnlyField(kChar, "myCsrwrn", within(area, offsetof(QelOraDataArea, wrn))),
      readOnlyField(kChar, "myCsrflg", within(area, offsetof(QelOraDataArea, flg))),
      readOnlyField(kLong, "myCsrcn", within(area, offsetof(QelOraDataArea, cn))),
      readOnlyField(kLong, "myCsrose", within(area, offsetof(QelOraDataArea, ose))),
      readOnlyField(kShort, "myRc", offsetOf(&Cursor::mRc)),
      readOnlyField(kShort, "myNActualFields", offsetOf(&Cursor::mNumColumns)),
      readOnlyField(kQelIDDoubleList, "myHeader", offsetOf(&Cursor::mColumns)),
      readOnlyField(kQelIDDictionary, "myVars", offsetOf(&Cursor::mVariables)),
      constructor("cdOracleCursor", entry(&cursorInit), "Create OracleCursor object, without opening cursor"),
      method(kShort, "open", entry(&Cursor_open), "Open Oracle's cursor"),
      parm(kQelIDOracleLogon, "logonID"),
      method(kShort, "close", entry(&Cursor_close), "Close Oracle's cursor"),
      method(kShort, "sql", entry(&Cursor_sql), "Set SQL statement into cursor"),
      parm(kString, "sequel_statement"),
      method(kShort, "bindVariable", entry(&Cursor_bindVariable), "Bind named variable in SQL query"),
      parm(kString, "variable"),
      parm(kAny, "value"),
      parm(kLong, "maxlength", {kQelTypeLong, "300"}),
      parm(kBoolean, "isOracleLong", kBooleanFalse),
      parm(kBoolean, "isOracleLOB", kBooleanFalse),
      method(kShort, "bindVariable2", entry(&Cursor_bindVariable2),
             "Alternate way of binding named variable in SQL query"),
      parm(kString, "variable"),
      parm(arrayOf(kChar), "value"),
      parm(kLong, "curlen", kLongZero),
      parm(kBoolean, "isLong", kBooleanFalse),
      parm(kBoolean, "isRaw", kBooleanFalse),
      parm(kBoolean, "isNull", kBooleanFalse),
      parm(kLong, "nrows", kOne),
      parm(kBoolean, "isLOB", kBooleanFalse),
      method(kAny, "getBoundVariable", entry(&Cursor_getBoundVariable),
             "Return value of bound variable in SQL query"),
      parm(kString, "variable"),
      method(kShort, "setupColumns", entry(&Cursor_setupColumns),
             "Prepare OracleColumns for retrieving data"),
      parm(kShort, "nrows", {kQelTypeShort, "1"}),
      parm(kLong, "longMaxLength", kMinusOne),
      method(kShort, "reSetupColumns", entry(&Cursor_reSetupColumns),
             "Re-establish Oracle buffers after resetting SQl"),
      parm(kLong, "longMaxLength", kMinusOne),
      method(kShort, "exec", entry(&Cursor_exec), "Execute the cursor's SQL statement"),
      parm(kLong, "nrows", kOne),
      method(kShort, "fetch", entry(&Cursor_fetch), "Retrieve next row of data into OracleColumns"),
      method(kShort, "cancel", entry(&Cursor_cancel), "Cancel current fetch"),
      method(kShort, "fetchLong", entry(&Cursor_fetchLong), "Read portion of a LONG or LONG RAW column"),
      parm(arrayOf(kChar), "res"),
      parm(kLong, "spos", kLongZero),
      parm(kLong, "numchars", {kQelTypeLong, "10000"}),
      parm(kShort, "col_index", {kQelTypeShort, "-1"}),
      method(arrayOf(kAny), "getArray", entry(&Cursor_getArray),
             "Return an any array containing the data from a row"),
      method(arrayOf(kAny), "fillArray", entry(&Cursor_fillArray),
             "Fill in an existing any array with the data from a row"),
      parm(arrayOf(kAny), "res"),
      method(kVoid, "setStructID", entry(&Cursor_setStructID),
             "Store the identifier of a struct for use in GetStruct"),
      parm(kShort, "structid"),
      method(kAny, "fillStruct", entry(&Cursor_fillStruct), "Fill in a struct with the data from a row"),
      parm(kAny, "anyStruct"),
      method(kColumn, "findColumn", entry(&Cursor_findColumn), "Return the OracleColumn with a given name"),
      parm(kString, "columnName"),
      method(kColumn, "findColumnN", entry(&Cursor_findColumnN),
             "Return the OracleColumn using a one-based index"),
      parm(kShort, "columnNumber"),
      method(kShort, "actualFields", entry(&Cursor_actualFields), "Return number of Oracle fields"),
      method(arrayOf(kString), "getColumnNames", entry(&Cursor_getColumnNames),
             "Return an array containing the Oracle column names"),
      method(arrayOf(kLong), "getColumnTypes", entry(&Cursor_getColumnTypes),
             "Return an array containing the Drovan type codes"),
      method(arrayOf(kLong), "getColumnChars", entry(&Cursor_getColumnChars),
             "Return an array containing the sizes of the column data items"),
      method(arrayOf(kLong), "getIndicators", entry(&Cursor_getIndicators),
             "Return an any array containing the indicator variables for the current row"),
      parm(kBoolean, "shortOutput", kBooleanFalse),
      parm(kBoolean, "excludeNulls", kBooleanFalse),
      method(arrayOf(kLong), "getColumnReturnCodes", entry(&Cursor_getColumnReturnCodes),
             "Return an any array containing the column return codes for the current row"),
      method(arrayOf(kLong), "getColumnReturnLengths", entry(&Cursor_getColumnReturnLengths),
             "Return an any array containing the column return lengths for the current row"),
      method(arrayOf("cdOracleTypes"), "getOracleTypes", entry(&Cursor_getOracleTypes),
             "Return Oracle's idea of column types"),
      parm(kBoolean, "longsAndLobs", kBooleanFalse),
      method(kVoid, "makeHeaderFile", entry(&Cursor_makeHeaderFile),
             "Create a model header file for a struct based on an Oracle table"),
      parm(kString, "structname"),
      parm(kString, "filename"),
      method(kShort, "rc", entry(&Cursor_rc), "Return Oracle return code"),
      method(kShort, "csrrc", entry(&Cursor_csrrc), "Return V2 return code"),
      method(kShort, "csrft", entry(&Cursor_csrft), "Return SQL function code"),
      method(kLong, "csrrpc", entry(&Cursor_csrrpc), "Return rows-processed count"),
      method(kShort, "csrpeo", entry(&Cursor_csrpeo), "Return error position"),
      method(kChar, "csrfc", entry(&Cursor_csrfc), "Return OCI function code"),
      method(kShort, "csrarc", entry(&Cursor_csrarc), "Return actual return code"),
      method(kChar, "csrwrn", entry(&Cursor_csrwrn), "Return warning flags"),
      method(kChar, "csrflg", entry(&Cursor_csrflg), "Return error flags"),
      method(kLong, "csrcn", entry(&Cursor_csrcn), "Return cursor number"),
      method(kLong, "csrose", entry(&Cursor_csrose), "Return OSD error code"),
      end(),
  };
  Qel_TypeReg(table);
}

// This table makes no use of cdOracleTypes, so unlike the cursor's function it needs no check that
// the column symbols came first.
void Qel_FinishOracleLogonSyms() {
  sizeNativeClass(kQelIDOracleLogon, sizeof(Logon), "orlogon", 1);
  using namespace dvreg;
  const Default kMinusOne{kQelTypeLong, "-1"};
  // Here myCsrrc reads the logon's own mRc, whereas the cursor's field of that name reads its data
  // area; only myCsrarc comes from the embedded lda. The staticMethod entries are class functions
  // without a receiver, so they point straight at the Qel_Oracle functions and need no dispatching
  // wrapper. In the two LONG copy functions a characterCount left out arrives as -1, and the
  // offsets as 0.
  const cQelTypeReg table[] = {
      beginClass("cdOracleLogon"),
      readOnlyField(kShort, "myCsrrc", offsetOf(&Logon::mRc)),
      readOnlyField(kShort, "myCsrarc", within(offsetOf(&Logon::lda), offsetof(QelOraDataArea, rc))),
      constructor("cdOracleLogon", entry(&logonInit), "Create an Oracle logon object"),
      method(kShort, "connect", entry(&Logon_connect), "Connect to Oracle database"),
      parm(kString, "userpassword"),
      parm(kBoolean, "forceOra7", kBooleanFalse),
      method(kShort, "disconnect", entry(&Logon_disconnect), "Disconnect from Oracle database"),
      method(kShort, "commit", entry(&Logon_commit), "Commit transaction on this connection"),
      method(kShort, "rollback", entry(&Logon_rollback), "Rollback transaction on this connection"),
      method(kShort, "rc", entry(&Logon_rc), "Return Oracle return code"),
      method(kShort, "csrarc", entry(&Logon_csrarc), "Return actual return code"),
      method(kString, "oracleErrorHmsg", entry(&Logon_oracleErrorHmsg),
             "Translate Oracle return code into a string for LDA"),
      parm(kShort, "errcode"),
      method(kVoid, "errorCheck", entry(&Logon_errorCheck),
             "Check Oracle return code and generate a runtime error if an error occurred"),
      parm(kShort, "errcode"),
      method(kShort, "asyncBreak", entry(&Logon_asyncBreak), "Interrupt currently executing function"),
      method(kBoolean, "nonBlockingMode", entry(&Logon_nonBlockingMode),
             "Return current setting of non-blocking mode"),
      method(kShort, "nonBlockingModeSet", entry(&Logon_nonBlockingModeSet),
             "Set or clear non-blocking mode"),
      parm(kBoolean, "onoff"),
      staticMethod(kVoid, "cdOracleCheck", entry(&Qel_OracleCheckFn),
                   "Call a checking procedure on the return errorcode"),
      parm(kShort, "errcode"),
      staticMethod(kString, "cdOracleErrorMsg", entry(&Qel_OracleErrorMsg),
                   "Translate Oracle return code into a string"),
      parm(kShort, "errcode"),
      staticMethod(kBoolean, "cdOracleInterfacePresent", entry(&Qel_OracleInterfacePresent),
                   "Return whether Oracle interface is available"),
      staticMethod(kBoolean, "cdOracle16Bit", entry(&Qel_Oracle16BitFn),
                   "Return whether 16 bit Oracle is being used"),
      staticMethod(kBoolean, "cdOracle8Present", entry(&Qel_Oracle8Present),
                   "Return whether Oracle 8 functionality is available on client"),
      staticMethod(kBoolean, "cdOracleLongFromString", entry(&Qel_OracleLongFromString),
                   "Copy data from a string to bindArray in Oracle long format"),
      parm(arrayOf(kChar), "bindArray"),
      parm(kString, "str"),
      parm(kLong, "arrayOffset", kLongZero),
      parm(kLong, "stringOffset", kLongZero),
      parm(kLong, "characterCount", kMinusOne),
      staticMethod(kString, "cdOracleLongToString", entry(&Qel_OracleLongToString),
                   "Copy data from a bindArray in Oracle long format to a string"),
      parm(arrayOf(kChar), "bindArray"),
      parm(kLong, "arrayOffset", kLongZero),
      parm(kLong, "characterCount", kMinusOne),
      end(),
  };
  Qel_TypeReg(table);
}
