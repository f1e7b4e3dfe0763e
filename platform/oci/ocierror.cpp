// Error records, the ORA numbers of SQLite's failures and their texts.
#include "oci/ociint.h"

#include <cstdio>
#include <cstring>

namespace oci {

namespace {

// One row of the table below. The code is kept positive, because messageText drops the sign before
// it looks a number up.
struct Message {
  std::int32_t code;
  const char *text;
};

// The numbers the classes and programs rely on, with Oracle's wording.
const Message kMessages[] = {
    {1, "unique constraint violated"},
    {54, "resource busy and acquire with NOWAIT specified"},
    {900, "invalid SQL statement"},
    {904, "invalid identifier"},
    {932, "inconsistent datatypes"},
    {933, "SQL command not properly ended"},
    {942, "table or view does not exist"},
    {955, "name is already used by an existing object"},
    {1002, "fetch out of sequence"},
    {1007, "variable not in select list"},
    {1008, "not all variables bound"},
    {1013, "user requested cancel of current operation"},
    {1024, "invalid datatype in OCI call"},
    {1034, "ORACLE not available"},
    {1036, "illegal variable name/number"},
    {1400, "cannot insert NULL"},
    {1403, "no data found"},
    {1405, "fetched column value is NULL"},
    {1406, "fetched column value was truncated"},
    {1722, "invalid number"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {1861, "literal does not match format string"},
    {2290, "check constraint violated"},
    {2291, "integrity constraint violated - parent key not found"},
    {3001, "unimplemented feature"},
    {3113, "end-of-file on communication channel"},
    {3114, "not connected to ORACLE"},
    {3123, "operation would block"},
    {1115, "IO error reading block from file"},
    {12154, "TNS:could not resolve the connect identifier specified"},
    {12899, "value too large for column"},
    {22275, "invalid LOB locator specified"},
    {24315, "illegal attribute type"},
    {24324, "service handle not initialized"},
    {24333, "zero iteration count"},
    {24334, "no descriptor for this position"},
    {24337, "statement handle not prepared"},
    {24338, "statement handle not executed"},
};

// Scans the table from the top and returns the first match, so the rows need no order (1115 stands
// after 3123) and a repeated code would never be reached. Null means the number has no text here.
const char *textOf(std::int32_t code) {
  for (const Message &m : kMessages)
    if (m.code == code)
      return m.text;
  return nullptr;
}

// A null text counts as not containing anything, which lets oraCodeFor be called without a
// message.
bool contains(const char *text, const char *part) { return text && std::strstr(text, part); }

} // namespace

// Returns the length written, without the terminator. Code 942, or -942, gives "ORA-00942: table
// or view does not exist" and 39.
std::int32_t messageText(std::int32_t code, char *buffer, std::uint32_t bufferSize) {
  if (!buffer || bufferSize == 0)
    return 0;
  if (code < 0)
    code = -code;
  const char *text = textOf(code);
  int n = text ? std::snprintf(buffer, bufferSize, "ORA-%05d: %s", code, text)
               : std::snprintf(buffer, bufferSize, "ORA-%05d: Message %d not found", code, code);
  if (n < 0)
    return 0;
  // snprintf reports the length it wanted, not what fitted: with a buffer of 10 the text above is
  // cut to 9 characters and the result is 9, not 39.
  return n < static_cast<int>(bufferSize) ? n : static_cast<std::int32_t>(bufferSize - 1);
}

void clearError(ErrorRecord &record) {
  record.code = 0;
  record.text.clear();
}

// Replaces the record's code and text. The detail is added to the string and not to the buffer, so
// its length is not bounded by 256. Code 24315 with a detail reads "ORA-24315: illegal attribute
// type (attribute not settable here)".
void setError(ErrorRecord &record, std::int32_t code, const char *detail) {
  char buffer[256];
  messageText(code, buffer, sizeof buffer);
  record.code = code;
  record.text = buffer;
  if (detail && *detail) {
    record.text += " (";
    record.text += detail;
    record.text += ")";
  }
}

// The low byte of an extended SQLite code is its primary code: SQLITE_CONSTRAINT_NOTNULL is 1299,
// and 1299 & 0xFF is 19, SQLITE_CONSTRAINT. The outer switch therefore groups by family, and the
// inner one needs the full code to tell the constraints apart.
std::int32_t oraCodeFor(int sqliteCode, const char *message) {
  switch (sqliteCode & 0xFF) {
  case SQLITE_CONSTRAINT:
    switch (sqliteCode) {
    case SQLITE_CONSTRAINT_NOTNULL: return 1400;
    case SQLITE_CONSTRAINT_CHECK: return 2290;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return 2291;
    default: return 1;
    }
  case SQLITE_BUSY:
  case SQLITE_LOCKED: return 54;
  case SQLITE_INTERRUPT: return 1013;
  case SQLITE_MISMATCH: return 932;
  case SQLITE_RANGE: return 1036;
  case SQLITE_CANTOPEN:
  case SQLITE_NOTADB: return 12154;
  case SQLITE_IOERR:
  case SQLITE_CORRUPT:
  case SQLITE_FULL:
  case SQLITE_READONLY: return 1115;
  default: break;
  }
  // SQLite reports these failures with the general SQLITE_ERROR, so only the message tells them
  // apart. What matches nothing becomes 900.
  if (contains(message, "no such table"))
    return 942;
  if (contains(message, "no such column"))
    return 904;
  if (contains(message, "already exists"))
    return 955;
  return 900;
}

// Returns kError even without an error handle, so callers can write "return fail(...)" in either
// case.
sword fail(Error *errhp, std::int32_t code, const char *detail) {
  if (errhp)
    setError(errhp->error, code, detail);
  return kError;
}

// Reads the connection's latest error, so it must run before another call on that connection
// replaces it. A null connection gives 900 without detail.
sword fail(Error *errhp, sqlite3 *db) {
  const char *message = db ? sqlite3_errmsg(db) : nullptr;
  return fail(errhp, oraCodeFor(db ? sqlite3_extended_errcode(db) : SQLITE_ERROR, message), message);
}

sword ErrorGet(const void *hndlp, std::uint32_t recordno, char *, std::int32_t *errcodep, char *bufp,
               std::uint32_t bufsiz, std::uint32_t htype) {
  const ErrorRecord *record = nullptr;
  if (htype == kHtypeError && isHandle(hndlp, kHtypeError))
    record = &static_cast<const Error *>(hndlp)->error;
  else if (htype == kHtypeEnv && isHandle(hndlp, kHtypeEnv))
    record = &static_cast<const Env *>(hndlp)->error;
  if (!record)
    return kInvalidHandle;
  // A handle holds one record at most. Asking for record 2 gives kNoData, which ends a caller's
  // loop over the records; errcodep is then left as it was.
  if (recordno != 1 || record->code == 0) {
    if (bufp && bufsiz)
      *bufp = '\0';
    return kNoData;
  }
  if (errcodep)
    *errcodep = record->code;
  // Cuts a long text to bufsiz - 1 characters and still terminates it. Reading does not clear the
  // record.
  if (bufp && bufsiz)
    std::snprintf(bufp, bufsiz, "%s", record->text.c_str());
  return kSuccess;
}

} // namespace oci
