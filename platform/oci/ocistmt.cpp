// Statements: prepare, describe, bind, define, execute, fetch; LOB reads.
#include "oci/ociint.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oci {

namespace {

// Takes a statement from text to rows. StmtPrepare compiles it through SQLite, BindByName and
// DefineByPos record where the caller's values and buffers lie, StmtExecute reads the bound values
// and steps the statement, and StmtFetch copies result columns into the defines. The recorded
// pointers are followed later, not when they are recorded, so the caller's memory has to last
// until then. Compiling and describing are also done on demand, by prepareOn and describe. Text
// passes through the codecs in both directions, and a LOB locator carries its whole value, so the
// LOB calls work on memory without the connection.
TextCodec gToDatabase = nullptr;
// Both codecs are shared by all connections of the process; while one is null, text passes that
// way unchanged.
TextCodec gFromDatabase = nullptr;

// Compares without regard to case, so a bind made as ":id" serves the placeholder ":ID". A null
// name matches nothing.
bool sameName(const std::string &a, const char *b) {
  if (!b || a.size() != std::strlen(b))
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string upper(const char *text) {
  std::string s = text ? text : "";
  for (char &c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The numbers inside the parentheses of a declared type ("NUMBER(8,2)").
void sizeOf(const std::string &decl, int *first, int *second) {
  *first = *second = -1;
  // Until a number is found both results stay -1, which callers read as "not given" and tell apart
  // from a declared 0.
  std::size_t open = decl.find('(');
  if (open == std::string::npos)
    return;
  const char *p = decl.c_str() + open + 1;
  char *end = nullptr;
  long a = std::strtol(p, &end, 10);
  if (end == p)
    return;
  *first = static_cast<int>(std::clamp(a, 0L, 65535L));
  // For "VARCHAR2(10 CHAR)" the scan stops at the C, so first is 10 and second stays -1; only a
  // comma after the blanks leads to a second number.
  while (*end == ' ')
    ++end;
  if (*end == ',') {
    long b = std::strtol(end + 1, &end, 10);
    *second = static_cast<int>(std::clamp(b, -84L, 127L));
  }
}

// Decides whether describe may put a column name in capitals: emp_id becomes EMP_ID, while an
// expression such as count(*) keeps its spelling.
bool isPlainIdentifier(const std::string &name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#')
      return false;
  return true;
}

// Sizes reported for a column whose declaration gives none, such as a bare VARCHAR2 or RAW.
constexpr std::uint16_t kDefaultTextSize = 4000;
constexpr std::uint16_t kDefaultRawSize = 2000;

// The internal type and size of a column from its declared type, as the
// SQLite column affinity rules read it.
void typeFromDeclaration(const char *declared, Param *p) {
  // The tests look for parts of words, so their order matters: "LONG RAW" contains both "RAW" and
  // "LONG", and must be tried before either. Whatever matches no test is treated as VARCHAR2 of
  // the default size.
  std::string d = upper(declared);
  int a, b;
  sizeOf(d, &a, &b);
  auto has = [&](const char *part) { return d.find(part) != std::string::npos; };
  if (has("LONG RAW")) {
    p->dbType = kDbLongRaw;
    p->dataSize = 0;
  } else if (has("CLOB")) {
    p->dbType = kDbClob;
    p->dataSize = 4000;
  } else if (has("BLOB")) {
    p->dbType = kDbBlob;
    p->dataSize = 4000;
  } else if (has("RAW")) {
    p->dbType = kDbRaw;
    p->dataSize = a >= 0 ? static_cast<std::uint16_t>(a) : kDefaultRawSize;
  } else if (has("LONG")) {
    p->dbType = kDbLong;
    p->dataSize = 0;
  } else if (has("DATE") || has("TIME")) {
    p->dbType = kDbDate;
    p->dataSize = 7;
  } else if (has("CHAR") || has("TEXT")) {
    // Only a declaration that begins with CHAR or NCHAR is fixed-length; VARCHAR2 also contains
    // CHAR but not at its start.
    p->dbType = d.rfind("CHAR", 0) == 0 || d.rfind("NCHAR", 0) == 0 ? kDbChar : kDbVarchar2;
    p->dataSize = a >= 0 ? static_cast<std::uint16_t>(a) : kDefaultTextSize;
  } else if (has("INT") || has("NUM") || has("DEC") || has("REAL") || has("FLOA") || has("DOUB")) {
    p->dbType = kDbNumber;
    p->dataSize = 22;
    p->precision = static_cast<std::int16_t>(std::max(a, 0));
    // NUMBER(8,2) gives precision 8 and scale 2, INTEGER gives scale 0, and NUMBER without
    // parentheses gives -127, Oracle's mark for a number with no fixed scale.
    p->scale = static_cast<std::int16_t>(b >= 0 ? b : (has("INT") ? 0 : -127));
  } else {
    p->dbType = kDbVarchar2;
    p->dataSize = kDefaultTextSize;
  }
}

} // namespace

// Without parentheses it returns before *raw is set, so the caller has to initialise that flag.
int declaredLength(const char *declared, bool *raw) {
  const std::string d = upper(declared);
  if (d.find('(') == std::string::npos)
    return 0;
  Param p;
  typeFromDeclaration(declared, &p);
  *raw = p.dbType == kDbRaw;
  // The declaration is searched again because typeFromDeclaration also reports unknown types as
  // VARCHAR2 with the default size. FOO(10) must therefore give 0, while VARCHAR2(10) gives 10 and
  // RAW(16) gives 16 with *raw set.
  const bool text = (p.dbType == kDbVarchar2 || p.dbType == kDbChar) &&
                    (d.find("CHAR") != std::string::npos || d.find("TEXT") != std::string::npos);
  return text || *raw ? p.dataSize : 0;
}

namespace {

// The type of a column without a declaration (an expression), from the
// value in a first row.
void typeFromValue(int sqliteType, Param *p) {
  // NULL falls under the default along with text, since a NULL in the first row says nothing about
  // the type.
  switch (sqliteType) {
  case SQLITE_INTEGER:
  case SQLITE_FLOAT:
    p->dbType = kDbNumber;
    p->dataSize = 22;
    p->scale = -127;
    break;
  case SQLITE_BLOB:
    p->dbType = kDbRaw;
    p->dataSize = kDefaultRawSize;
    break;
  default:
    p->dbType = kDbVarchar2;
    p->dataSize = kDefaultTextSize;
    break;
  }
}

sword bindRow(Stmt *s, Error *errhp, std::uint32_t row);

// Describes the select list. Columns without a declared type take the
// type of their value in a first row, when the statement can run.
void describe(Stmt *s) {
  // The work is done once per preparation; clearDescription lets it happen again.
  if (s->described || !s->st)
    return;
  const int n = sqlite3_column_count(s->st);
  bool needPeek = false;
  for (int i = 0; i < n; ++i) {
    auto *p = registerHandle(new Param);
    const char *name = sqlite3_column_name(s->st, i);
    p->name = fromDatabase(name ? name : "", name ? std::strlen(name) : 0);
    // Oracle keeps unquoted identifiers in capitals.
    if (isPlainIdentifier(p->name))
      p->name = upper(p->name.c_str());
    const char *declared = sqlite3_column_decltype(s->st, i);
    if (declared)
      typeFromDeclaration(declared, p);
    else
      needPeek = true;
    s->params.push_back(p);
  }
  if (needPeek) {
    int row = SQLITE_DONE;
    sqlite3_reset(s->st);
    // The peek needs bound values like a real run, so it uses row 0 of the binds. If one is
    // missing or cannot be bound, row stays SQLITE_DONE and the undeclared columns are described
    // as text; the error is not reported to the caller.
    if (bindRow(s, nullptr, 0) == kSuccess)
      row = sqlite3_step(s->st);
    for (int i = 0; i < n; ++i)
      if (!sqlite3_column_decltype(s->st, i))
        typeFromValue(row == SQLITE_ROW ? sqlite3_column_type(s->st, i) : SQLITE_TEXT, s->params[i]);
    // Puts the statement back before its first row, so that the row looked at here is still
    // delivered by the next fetch.
    sqlite3_reset(s->st);
  }
  s->described = true;
}

// Frees the Param handles that ParamGet gave out, so a pointer obtained from it is no longer valid
// once the statement is prepared again.
void clearDescription(Stmt *s) {
  for (Param *p : s->params)
    HandleFree(p, kDtypeParam);
  s->params.clear();
  s->described = false;
}

// These two groups decide the transaction handling in StmtExecute; a type in neither group opens
// no transaction and commits none.
bool isDdl(StmtType t) { return t == kStmtCreate || t == kStmtDrop || t == kStmtAlter; }
bool isDml(StmtType t) { return t == kStmtInsert || t == kStmtUpdate || t == kStmtDelete; }

sword prepareOn(Stmt *s, Server *server, Error *errhp) {
  // The old compiled statement and its description go first, whatever happens next. Binds, defines
  // and the text are left alone, which lets StmtExecute prepare the same statement again on
  // another connection.
  stmtFinalize(s);
  clearDescription(s);
  // A statement is listed with one server at a time, so a move takes it off the former server's
  // set before it joins the new one.
  if (s->server && s->server != server)
    s->server->statements.erase(s);
  s->server = server;
  if (!server || !server->db)
    return fail(errhp, 3114);
  server->statements.insert(s);
  const char *tail = nullptr;
  s->parseErrorOffset = 0;
  int rc = sqlite3_prepare_v2(server->db, s->text.c_str(), static_cast<int>(s->text.size()), &s->st, &tail);
  if (rc != SQLITE_OK) {
    // SQLite gives -1 when the error belongs to no place in the text; that is recorded as offset
    // 0.
    int offset = sqlite3_error_offset(server->db);
    s->parseErrorOffset = static_cast<std::uint16_t>(std::max(offset, 0));
    return fail(errhp, server->db);
  }
  // SQLite reports success with a null statement when the text holds only blanks or comments.
  if (!s->st)
    return fail(errhp, 900, "empty statement");
  // One statement per text: nothing may follow it but blanks and a semicolon.
  for (; tail && *tail; ++tail) {
    // "DELETE FROM t; " passes, while "DELETE FROM t; DROP TABLE t" fails with 933 and records the
    // offset of the D in DROP. The first statement is finalized as well, so that it cannot be
    // executed alone.
    if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) {
      s->parseErrorOffset = static_cast<std::uint16_t>(tail - s->text.c_str());
      stmtFinalize(s);
      return fail(errhp, 933, "more than one statement");
    }
  }
  return kSuccess;
}

// ---- Binding values at execute ----

Bind *findBind(Stmt *s, const char *name) {
  for (Bind *b : s->binds)
    if (sameName(b->name, name))
      return b;
  return nullptr;
}

// Copied byte by byte because the prefix lies in a caller's buffer that need not be aligned for a
// 32-bit integer.
std::int32_t lengthPrefix(const unsigned char *p) {
  std::int32_t n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

// Returns a SQLite result code, not an ORA number. SQLITE_TRANSIENT makes SQLite take its own
// copy, which is needed because the converted string ends with this function.
sword bindText(Stmt *s, int index, const char *text, std::size_t length) {
  std::string t = toDatabase(text, length);
  return sqlite3_bind_text(s->st, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// A LOB bound for data at execute sends the data of its locator, which the
// output callback names; an ORA number on failure, 0 on success.
std::int32_t bindLob(Stmt *s, int index, const Bind *b, std::uint32_t row) {
  void *buffer = nullptr;
  std::uint32_t *length = nullptr;
  std::uint8_t piece = kOnePiece;
  void *indicator = nullptr;
  std::uint16_t *code = nullptr;
  // The callback has to answer kContinue and leave a locator in buffer; the length, piece,
  // indicator and code it may set are not used, since the locator knows its own size.
  if (!b->out || b->out(b->outContext, const_cast<Bind *>(b), row, 0, &buffer, &length, &piece, &indicator,
                        &code) != kContinue)
    return 1008;
  if (!isHandle(buffer, kDtypeLob))
    return 22275;
  const std::string &data = static_cast<const Lob *>(buffer)->data;
  int rc = b->dty == kExtClob ? bindText(s, index, data.data(), data.size())
                              : sqlite3_bind_blob(s->st, index, data.data(), static_cast<int>(data.size()),
                                                  SQLITE_TRANSIENT);
  return rc == SQLITE_OK ? 0 : 1036;
}

// Binds one value; an ORA number on failure, 0 on success.
std::int32_t bindValue(Stmt *s, int index, const Bind *b, std::uint32_t row) {
  // NULL is tested first, so a null row needs neither a value pointer nor a call of the LOB
  // callback.
  if (b->ind && b->ind[row] == -1)
    return sqlite3_bind_null(s->st, index) == SQLITE_OK ? 0 : 1036;
  if (b->dataAtExec)
    return bindLob(s, index, b, row);
  if (!b->value)
    return 1008;
  // The caller's array is packed with a stride of valueSize bytes: with valueSize 20, row 3 starts
  // at byte 60.
  const auto *p = static_cast<const unsigned char *>(b->value) + static_cast<std::size_t>(row) * b->valueSize;
  int rc = SQLITE_OK;
  switch (b->dty) {
  case kExtInt: {
    std::int32_t v = 0;
    // Narrow integers are widened with their sign, so the single byte 0xFF is bound as -1.
    if (b->valueSize == 1)
      v = static_cast<signed char>(*p);
    else if (b->valueSize == 2) {
      std::int16_t h;
      std::memcpy(&h, p, sizeof h);
      v = h;
    } else
      std::memcpy(&v, p, sizeof v);
    rc = sqlite3_bind_int(s->st, index, v);
    break;
  }
  case kExtFloat: {
    double v;
    if (b->valueSize == 4) {
      float f;
      std::memcpy(&f, p, sizeof f);
      v = f;
    } else
      std::memcpy(&v, p, sizeof v);
    rc = sqlite3_bind_double(s->st, index, v);
    break;
  }
  case kExtString: {
    const char *text = reinterpret_cast<const char *>(p);
    // The search for the terminator stops at valueSize, so a value that fills its buffer needs
    // none. A size of 0 binds an empty string, not NULL.
    rc = bindText(s, index, text,
                  b->valueSize > 0 ? strnlen(text, static_cast<std::size_t>(b->valueSize)) : 0);
    break;
  }
  case kExtDate: {
    char text[32];
    if (!dateToText(p, text, sizeof text))
      return 1841;
    rc = sqlite3_bind_text(s->st, index, text, -1, SQLITE_TRANSIENT);
    break;
  }
  case kExtRaw: {
    // The actual length can only shorten the value: with valueSize 16, an alen of 40 still binds
    // 16 bytes.
    std::int32_t n = b->valueSize;
    if (b->alen)
      n = std::min<std::int32_t>(n, b->alen[row]);
    rc = sqlite3_bind_blob(s->st, index, p, std::max(n, 0), SQLITE_TRANSIENT);
    break;
  }
  case kExtLongVarchar:
  case kExtLongVarraw: {
    if (b->valueSize < 4)
      return 1024;
    // The first 4 bytes hold the length and the data follows. The clamp keeps the read inside the
    // buffer: with valueSize 104, a prefix of 200 gives 100 bytes and a negative one gives 0.
    std::int32_t n = std::clamp(lengthPrefix(p), 0, b->valueSize - 4);
    if (b->dty == kExtLongVarchar)
      rc = bindText(s, index, reinterpret_cast<const char *>(p + 4), static_cast<std::size_t>(n));
    else
      rc = sqlite3_bind_blob(s->st, index, p + 4, n, SQLITE_TRANSIENT);
    break;
  }
  default: return 1024;
  }
  return rc == SQLITE_OK ? 0 : 1036;
}

// Binds every placeholder of the statement from row `row` of its binds.
sword bindRow(Stmt *s, Error *errhp, std::uint32_t row) {
  // SQLite keeps bindings across a reset, so they are cleared to keep a value of the previous row
  // from surviving into this one.
  sqlite3_clear_bindings(s->st);
  const int n = sqlite3_bind_parameter_count(s->st);
  // SQLite numbers its parameters from 1. The loop follows the placeholders and not the binds, so
  // a bind that the text does not mention is ignored, while a placeholder without a bind fails
  // with 1008.
  for (int i = 1; i <= n; ++i) {
    const char *name = sqlite3_bind_parameter_name(s->st, i);
    const Bind *b = name ? findBind(s, name) : nullptr;
    if (!b)
      return fail(errhp, 1008, name ? name : "positional placeholders are not supported");
    if (std::int32_t code = bindValue(s, i, b, row))
      return fail(errhp, code, b->name.c_str());
  }
  return kSuccess;
}

// ---- Fetching values into defines ----

void putNull(Define *d, std::uint32_t row) {
  // A NULL shows only in these three arrays, each of them optional; the value buffer or locator
  // keeps what it held before.
  if (d->ind)
    d->ind[row] = -1;
  if (d->rlen)
    d->rlen[row] = 0;
  if (d->rcode)
    d->rcode[row] = 1405;
}

// The length is the number of bytes stored, not the full size of a value that was cut, and it is
// capped at 65535 to fit its 16-bit slot.
void putDone(Define *d, std::uint32_t row, std::size_t length, bool truncated) {
  if (d->ind)
    d->ind[row] = truncated ? -2 : 0;
  if (d->rlen)
    d->rlen[row] = static_cast<std::uint16_t>(std::min<std::size_t>(length, 65535));
  if (d->rcode)
    d->rcode[row] = truncated ? 1406 : 0;
}

// The column's bytes as the caller sees them: text converted, blobs as they are.
std::string bytesOf(sqlite3_stmt *st, int column, bool asText) {
  const void *data =
      asText ? static_cast<const void *>(sqlite3_column_text(st, column)) : sqlite3_column_blob(st, column);
  // The size is asked for after the text or blob call because that call may convert the value, and
  // the size must be that of the converted form.
  const int n = sqlite3_column_bytes(st, column);
  if (!data || n <= 0)
    return std::string();
  if (asText && sqlite3_column_type(st, column) != SQLITE_BLOB)
    return fromDatabase(static_cast<const char *>(data), static_cast<std::size_t>(n));
  return std::string(static_cast<const char *>(data), static_cast<std::size_t>(n));
}

bool numberOf(sqlite3_stmt *st, int column, double *out) {
  switch (sqlite3_column_type(st, column)) {
  case SQLITE_INTEGER:
  case SQLITE_FLOAT: *out = sqlite3_column_double(st, column); return true;
  case SQLITE_TEXT: {
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    char *end = nullptr;
    *out = std::strtod(text, &end);
    // The whole text has to be a number, with blanks allowed after it: "12.5 " gives 12.5, while
    // "12x" returns false and becomes ORA-01722 in fetchValue.
    while (end && std::isspace(static_cast<unsigned char>(*end)))
      ++end;
    return end != text && end && *end == '\0';
  }
  default: return false;
  }
}

// Writes one column of the current result row into row `row` of a define;
// an ORA number on failure, 0 on success. A value longer than the buffer
// sets *truncated; without an indicator to say so it is an error.
std::int32_t fetchValue(sqlite3_stmt *st, int column, Define *d, std::uint32_t row, bool *truncated) {
  if (d->dty == kExtClob || d->dty == kExtBlob) {
    // For LOBs the define's buffer is an array of locator pointers that the caller allocated, one
    // per row; the fetch fills the locators and creates none.
    void *cell = static_cast<Lob **>(d->value)[row];
    if (!isHandle(cell, kDtypeLob))
      return 22275; // invalid LOB locator
    if (sqlite3_column_type(st, column) == SQLITE_NULL) {
      putNull(d, row);
      return 0;
    }
    static_cast<Lob *>(cell)->data = bytesOf(st, column, d->dty == kExtClob);
    // No length is reported through the define; the caller learns it from LobGetLength.
    putDone(d, row, 0, false);
    return 0;
  }
  if (sqlite3_column_type(st, column) == SQLITE_NULL) {
    putNull(d, row);
    return 0;
  }
  auto *p = static_cast<unsigned char *>(d->value) + static_cast<std::size_t>(row) * d->valueSize;
  switch (d->dty) {
  case kExtFloat:
  case kExtInt: {
    double v;
    if (!numberOf(st, column, &v))
      return 1722;
    if (d->dty == kExtInt) {
      // Values outside the 32-bit range are held at its ends and fractions are dropped: 3000000000
      // becomes 2147483647 and 3.9 becomes 3.
      auto i = static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
      std::memcpy(p, &i, std::min<std::size_t>(sizeof i, static_cast<std::size_t>(d->valueSize)));
    } else
      std::memcpy(p, &v, std::min<std::size_t>(sizeof v, static_cast<std::size_t>(d->valueSize)));
    putDone(d, row, static_cast<std::size_t>(d->valueSize), false);
    return 0;
  }
  case kExtDate: {
    if (d->valueSize < 7)
      return 1024;
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    if (sqlite3_column_type(st, column) != SQLITE_TEXT || !dateFromText(text, p))
      return 1861;
    putDone(d, row, 7, false);
    return 0;
  }
  case kExtString:
  case kExtRaw:
  case kExtLongVarchar:
  case kExtLongVarraw: {
    const bool isText = d->dty == kExtString || d->dty == kExtLongVarchar;
    const bool isLong = d->dty == kExtLongVarchar || d->dty == kExtLongVarraw;
    // Room kept out of the data area: 4 bytes for the length prefix of the long types, 1 for the
    // terminator of a string, none for raw data. A buffer smaller than that is refused before the
    // subtraction below could wrap around.
    const std::size_t reserved = isLong ? 4 : (isText ? 1 : 0);
    if (d->valueSize < static_cast<std::int32_t>(reserved))
      return 1024;
    const std::size_t capacity = static_cast<std::size_t>(d->valueSize) - reserved;
    std::string bytes = bytesOf(st, column, isText);
    const std::size_t n = std::min(bytes.size(), capacity);
    unsigned char *data = isLong ? p + 4 : p;
    if (n)
      std::memcpy(data, bytes.data(), n);
    // A string always has its reserved byte, while long text is terminated only when space is
    // left. With valueSize 10 a 12-byte string stores 9 bytes and a terminator, and is marked as
    // cut.
    if (isText && (!isLong || n < capacity))
      data[n] = '\0';
    if (isLong) {
      auto length = static_cast<std::int32_t>(n);
      std::memcpy(p, &length, sizeof length);
    }
    if (n < bytes.size()) {
      *truncated = true;
      // Without an indicator array the caller could not tell which row was cut, so the fetch
      // fails; with one, the row is delivered and marked -2.
      if (!d->ind)
        return 1406;
    }
    putDone(d, row, n, n < bytes.size());
    return 0;
  }
  default: return 1024;
  }
}

// Columns past the last define and gaps between defines both give null, and StmtFetch skips them.
Define *defineAt(Stmt *s, int column) {
  return static_cast<std::size_t>(column) < s->defines.size() ? s->defines[column] : nullptr;
}

bool validStmt(const Stmt *s) { return isHandle(s, kHtypeStmt); }

} // namespace

// ---- Shared ----

void setTextCodec(TextCodec to, TextCodec from) {
  gToDatabase = to;
  gFromDatabase = from;
}

std::string toDatabase(const char *text, std::size_t length) {
  return gToDatabase ? gToDatabase(text, length) : std::string(text, length);
}

std::string fromDatabase(const char *text, std::size_t length) {
  return gFromDatabase ? gFromDatabase(text, length) : std::string(text, length);
}

// May be called again on a statement already finalized. It keeps the text, so a later StmtExecute
// finds st null and compiles again.
void stmtFinalize(Stmt *s) {
  if (s->st)
    sqlite3_finalize(s->st);
  s->st = nullptr;
  s->executed = false;
  s->done = false;
}

StmtType stmtTypeOf(const char *text) {
  const char *p = text ? text : "";
  // Opening parentheses are skipped so that "(SELECT ..." is still recognised as a query.
  while (std::isspace(static_cast<unsigned char>(*p)) || *p == '(')
    ++p;
  std::string word;
  while (std::isalpha(static_cast<unsigned char>(*p)))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
  static const struct {
    const char *word;
    StmtType type;
  } kWords[] = {{"SELECT", kStmtSelect},  {"WITH", kStmtSelect},   {"VALUES", kStmtSelect},
                {"UPDATE", kStmtUpdate},  {"DELETE", kStmtDelete}, {"INSERT", kStmtInsert},
                {"REPLACE", kStmtInsert}, {"CREATE", kStmtCreate}, {"DROP", kStmtDrop},
                {"ALTER", kStmtAlter},    {"BEGIN", kStmtBegin},   {"DECLARE", kStmtDeclare}};
  for (const auto &w : kWords)
    if (word == w.word)
      return w.type;
  return kStmtUnknown;
}

// ---- Statements ----

sword StmtPrepare(Stmt *stmtp, Error *errhp, const char *text, std::uint32_t textLen, std::uint32_t,
                  std::uint32_t) {
  if (!validStmt(stmtp) || !isHandle(errhp, kHtypeError))
    return kInvalidHandle;
  clearError(errhp->error);
  // Binds and defines belong to the old text; their handles are freed here, so the caller has to
  // bind and define again after each prepare.
  StmtDropBinds(stmtp);
  StmtDropDefines(stmtp);
  const char *t = text ? text : "";
  // A length of 0 means that the text ends at its terminator. The text is stored already
  // converted, so prepareOn can hand it to SQLite as it is.
  stmtp->text = toDatabase(t, textLen ? textLen : std::strlen(t));
  stmtp->stmtType = stmtTypeOf(stmtp->text.c_str());
  stmtp->rowCount = 0;
  Server *server = isHandle(stmtp->env, kHtypeEnv) ? stmtp->env->server : nullptr;
  // Without a server this fails with 3114, but the text and its type are already stored, so
  // StmtExecute can still compile it on the connection of its service context.
  return prepareOn(stmtp, isHandle(server, kHtypeServer) ? server : nullptr, errhp);
}

void StmtDropBinds(Stmt *stmtp) {
  if (!validStmt(stmtp))
    return;
  for (Bind *b : stmtp->binds)
    HandleFree(b, kHtypeBind);
  stmtp->binds.clear();
}

void StmtDropDefines(Stmt *stmtp) {
  if (!validStmt(stmtp))
    return;
  for (Define *d : stmtp->defines)
    if (d)
      HandleFree(d, kHtypeDefine);
  stmtp->defines.clear();
}

sword StmtExecute(SvcCtx *svchp, Stmt *stmtp, Error *errhp, std::uint32_t iters, std::uint32_t rowoff,
                  std::uint32_t mode) {
  if (!isHandle(svchp, kHtypeSvcCtx) || !validStmt(stmtp) || !isHandle(errhp, kHtypeError))
    return kInvalidHandle;
  clearError(errhp->error);
  Server *server = isHandle(svchp->server, kHtypeServer) ? svchp->server : nullptr;
  if (!server || !server->db || !svchp->session || !svchp->session->begun)
    return fail(errhp, 3114);
  if (stmtp->text.empty())
    return fail(errhp, 24337);
  // Compiles again when nothing is compiled or when the service context names another connection,
  // because a SQLite statement is tied to the connection that prepared it.
  if (!stmtp->st || stmtp->server != server) {
    if (sword rc = prepareOn(stmtp, server, errhp))
      return rc;
  }
  if (mode & kDescribeOnly) {
    describe(stmtp);
    return kSuccess;
  }
  sqlite3 *db = server->db;
  sqlite3_reset(stmtp->st);
  stmtp->executed = stmtp->done = false;
  stmtp->rowCount = 0;
  if (stmtp->stmtType == kStmtSelect) {
    if (sword rc = bindRow(stmtp, errhp, rowoff))
      return rc;
    stmtp->executed = true;
    // For a query iters is the number of rows to fetch at once into the defines; 0 only opens it
    // and leaves the rows to StmtFetch.
    return iters > 0 ? StmtFetch(stmtp, errhp, iters, kFetchNext, kDefault) : kSuccess;
  }
  if (iters == 0)
    return fail(errhp, 24333);
  // Oracle's transactions: DML opens one that lasts until commit or
  // rollback; DDL commits what was open and is committed at once.
  if (isDdl(stmtp->stmtType) && !sqlite3_get_autocommit(db)) {
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(errhp, db);
  }
  // With autocommit on no transaction is open, so the first DML starts one and later DML joins it.
  if (isDml(stmtp->stmtType) && sqlite3_get_autocommit(db)) {
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(errhp, db);
  }
  // A DELETE stores no new values, so it has no lengths to check and takes the plain path below.
  const bool writesRows = stmtp->stmtType == kStmtInsert || stmtp->stmtType == kStmtUpdate;
  for (std::uint32_t i = 0; i < iters; ++i) {
    // SQLite refuses new bindings on a statement that was stepped and not reset, so the reset has
    // to come before bindRow. With rowoff 2 and iters 3 the statement runs for bind rows 2, 3 and
    // 4. If one of them fails, the runs before it stay in the open transaction and the caller
    // decides whether to commit or roll back.
    sqlite3_reset(stmtp->st);
    if (sword rc = bindRow(stmtp, errhp, rowoff + i))
      return rc;
    if (writesRows) {
      int changes = 0;
      sword result = runWithinLengths(stmtp, errhp, &changes);
      stmtp->rowCount += static_cast<std::uint32_t>(changes);
      if (result != kSuccess)
        return result;
      continue;
    }
    int rc;
    // Rows that such a statement returns are stepped over and dropped; only reaching SQLITE_DONE
    // counts as success.
    while ((rc = sqlite3_step(stmtp->st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      sword result = fail(errhp, db);
      sqlite3_reset(stmtp->st);
      return result;
    }
    if (isDml(stmtp->stmtType))
      stmtp->rowCount += static_cast<std::uint32_t>(sqlite3_changes(db));
  }
  sqlite3_reset(stmtp->st);
  return kSuccess;
}

sword StmtFetch(Stmt *stmtp, Error *errhp, std::uint32_t nrows, std::uint16_t, std::uint32_t) {
  if (!validStmt(stmtp) || !isHandle(errhp, kHtypeError))
    return kInvalidHandle;
  clearError(errhp->error);
  if (nrows == 0) {
    // A fetch of no rows closes the query.
    if (stmtp->st)
      sqlite3_reset(stmtp->st);
    stmtp->executed = false;
    return kSuccess;
  }
  // A query is open only after StmtExecute. Closing it, a failed step or a value that cannot be
  // delivered ends that, and further fetches give 1002 until the next execute.
  if (!stmtp->executed || !stmtp->st)
    return fail(errhp, 1002);
  // Stepping a finished statement would make SQLite start it over and deliver the first rows
  // again, so the end is remembered.
  if (stmtp->done)
    return kNoData;
  sqlite3 *db = sqlite3_db_handle(stmtp->st);
  const int columns = sqlite3_column_count(stmtp->st);
  bool truncated = false;
  for (std::uint32_t row = 0; row < nrows; ++row) {
    int rc = sqlite3_step(stmtp->st);
    // The end can come in the middle of a batch: with 4 rows left and nrows 10, rows 0 to 3 are
    // filled, rowCount grows by 4 and the result is kNoData. The caller needs rowCount to know how
    // many rows are valid.
    if (rc == SQLITE_DONE) {
      stmtp->done = true;
      // kNoData takes precedence over kSuccessWithInfo, so here a cut value shows only in the
      // error handle and the column's own arrays.
      if (truncated)
        fail(errhp, 1406);
      return kNoData;
    }
    if (rc != SQLITE_ROW) {
      sword result = fail(errhp, db);
      sqlite3_reset(stmtp->st);
      stmtp->executed = false;
      return result;
    }
    for (int c = 0; c < columns; ++c) {
      Define *d = defineAt(stmtp, c);
      if (!d)
        continue;
      // Rows are numbered from 0 in each fetch, so every batch overwrites the defines from their
      // start.
      if (std::int32_t code = fetchValue(stmtp->st, c, d, row, &truncated)) {
        stmtp->executed = false;
        sqlite3_reset(stmtp->st);
        return fail(errhp, code, sqlite3_column_name(stmtp->st, c));
      }
    }
    // Counts over all fetches since the execute, and leaves out a row that failed part of the way
    // through.
    ++stmtp->rowCount;
  }
  // The rows are delivered; the error handle says that a value was cut to
  // its buffer, and the column's return code which.
  if (!truncated)
    return kSuccess;
  fail(errhp, 1406);
  return kSuccessWithInfo;
}

sword ParamGet(const void *hndlp, std::uint32_t htype, Error *errhp, void **parmdpp, std::uint32_t pos) {
  if (htype != kHtypeStmt || !validStmt(static_cast<const Stmt *>(hndlp)) || !parmdpp)
    return kInvalidHandle;
  auto *s = static_cast<Stmt *>(const_cast<void *>(hndlp));
  if (errhp)
    clearError(errhp->error);
  describe(s);
  // Positions start at 1. A statement that is not compiled has no parameters, so every position
  // fails. The Param handed out stays owned by the statement.
  if (pos < 1 || pos > s->params.size())
    return fail(errhp, 24334);
  *parmdpp = s->params[pos - 1];
  return kSuccess;
}

sword DefineByPos(Stmt *stmtp, Define **defnpp, Error *errhp, std::uint32_t position, void *valuep,
                  std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *rlenp,
                  std::uint16_t *rcodep, std::uint32_t) {
  if (!validStmt(stmtp) || !defnpp)
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  if (position < 1 || position > 1000)
    return fail(errhp, 1007, "position out of range");
  // Positions may be defined in any order; defining 3 first leaves null entries for 1 and 2.
  if (stmtp->defines.size() < position)
    stmtp->defines.resize(position, nullptr);
  // The reference is taken after the resize, which may move the elements. Defining a position
  // again updates the same handle, so a pointer the caller already holds stays usable.
  Define *&d = stmtp->defines[position - 1];
  if (!d)
    d = registerHandle(new Define);
  d->position = position;
  d->value = valuep;
  d->valueSize = valueSize;
  d->dty = dty;
  d->ind = static_cast<std::int16_t *>(indp);
  d->rlen = rlenp;
  d->rcode = rcodep;
  *defnpp = d;
  return kSuccess;
}

sword BindByName(Stmt *stmtp, Bind **bindpp, Error *errhp, const char *placeholder, std::int32_t placehLen,
                 void *valuep, std::int32_t valueSize, std::uint16_t dty, void *indp, std::uint16_t *alenp,
                 std::uint16_t *, std::uint32_t, std::uint32_t *, std::uint32_t mode) {
  if (!validStmt(stmtp) || !bindpp)
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  // A negative length means that the name ends at its terminator; a length of 0 gives an empty
  // name and fails with 1036.
  std::string name = placeholder
                         ? std::string(placeholder, placehLen >= 0 ? static_cast<std::size_t>(placehLen)
                                                                   : std::strlen(placeholder))
                         : std::string();
  if (name.empty())
    return fail(errhp, 1036);
  // Names are stored with the colon because SQLite reports its placeholders that way, and bindRow
  // compares the two.
  if (name[0] != ':')
    name.insert(0, 1, ':');
  const bool atExec = (mode & kDataAtExec) != 0;
  if (atExec && dty != kExtClob && dty != kExtBlob)
    return fail(errhp, 3001, "data at execute for other than LOBs");
  // Binding a name again reuses its handle and replaces the buffers, so the list holds one bind
  // per name.
  Bind *b = findBind(stmtp, name.c_str());
  if (!b) {
    b = registerHandle(new Bind);
    b->stmt = stmtp;
    b->name = name;
    stmtp->binds.push_back(b);
  }
  b->value = valuep;
  b->valueSize = valueSize;
  b->dty = dty;
  b->ind = static_cast<std::int16_t *>(indp);
  b->alen = alenp;
  b->dataAtExec = atExec;
  // A new bind forgets the callback of the former one, so BindDynamic has to be called after each
  // BindByName that asks for data at execute; otherwise bindLob fails with 1008.
  b->out = nullptr;
  b->outContext = nullptr;
  *bindpp = b;
  return kSuccess;
}

sword BindDynamic(Bind *bindp, Error *errhp, void *, InBindCallback, void *octxp, OutBindCallback ocbfp) {
  if (!isHandle(bindp, kHtypeBind))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  if (!bindp->dataAtExec)
    return fail(errhp, 3001, "dynamic binds other than LOBs");
  bindp->outContext = octxp;
  bindp->out = ocbfp;
  return kSuccess;
}

// ---- LOBs ----

sword LobGetLength(SvcCtx *, Error *errhp, Lob *locp, std::uint32_t *lenp) {
  // The length is in bytes for character LOBs too, counted after the codec has converted the text.
  if (!isHandle(locp, kDtypeLob) || !lenp)
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  *lenp = static_cast<std::uint32_t>(locp->data.size());
  return kSuccess;
}

sword LobRead(SvcCtx *, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset, void *bufp,
              std::uint32_t bufl) {
  if (!isHandle(locp, kDtypeLob) || !amtp || (!bufp && bufl))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  if (offset < 1)
    return fail(errhp, 22275, "offset below 1");
  const std::size_t from = offset - 1;
  std::size_t n = from < locp->data.size() ? locp->data.size() - from : 0;
  // An amount of 0 asks for as much as the buffer holds. With 10 bytes of data, offset 8 and a
  // buffer of 100, from is 7 and n is 3. An offset past the end reads 0 bytes and still succeeds.
  n = std::min<std::size_t>({n, bufl, *amtp ? *amtp : bufl});
  if (n)
    std::memcpy(bufp, locp->data.data() + from, n);
  *amtp = static_cast<std::uint32_t>(n);
  return kSuccess;
}

sword LobWrite(SvcCtx *, Error *errhp, Lob *locp, std::uint32_t *amtp, std::uint32_t offset, const void *bufp,
               std::uint32_t buflen) {
  if (!isHandle(locp, kDtypeLob) || !amtp || (!bufp && buflen))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  if (offset < 1)
    return fail(errhp, 22275, "offset below 1");
  const std::size_t n = std::min<std::size_t>(*amtp, buflen);
  // The value grows when needed but never shrinks, and bytes outside the written range are kept.
  // Writing 2 bytes at offset 6 into a 3-byte value makes it 7 bytes long, with zero bytes at
  // offsets 4 and 5. Only the locator changes; the database sees the data when the locator is
  // bound and the statement executed.
  if (locp->data.size() < offset - 1 + n)
    locp->data.resize(offset - 1 + n);
  if (n)
    locp->data.replace(offset - 1, n, static_cast<const char *>(bufp), n);
  return kSuccess;
}

} // namespace oci
