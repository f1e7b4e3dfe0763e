// The handles of the layer and what its parts share.
#ifndef OCI_OCIINT_H
#define OCI_OCIINT_H

#include "oci/oci.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace oci {

// Every handle starts with this; a pointer whose magic or type is wrong is
// an invalid handle, never followed further.
struct Handle {
  static constexpr std::uint32_t kMagic = 0x4F434948; // "OCIH"
  explicit Handle(HandleType t) : type(t) {}
  virtual ~Handle() { magic = 0; }
  std::uint32_t magic = kMagic;
  HandleType type;
  // The environment a handle or descriptor was allocated under; freeing the
  // environment frees what it still owns.
  const Env *owner = nullptr;
};

// One error record: the ORA number (0: none) and its text.
struct ErrorRecord {
  std::int32_t code = 0;
  std::string text;
};

struct Env : Handle {
  Env() : Handle(kHtypeEnv) {}
  ErrorRecord error;
  Server *server = nullptr; // the last server allocated under it
};

struct Error : Handle {
  Error() : Handle(kHtypeError) {}
  ErrorRecord error;
};

// The declared length of a text or raw column ("VARCHAR2(10)", "RAW(16)");
// 0 where none is declared.
struct ColumnLimit {
  std::string name;
  int length = 0;
  bool raw = false;
};

// A value longer than its column's declared length, found while a
// statement wrote it.
struct LengthViolation {
  bool found = false;
  std::string table;
  std::string column;
  std::size_t actual = 0;
  int maximum = 0;
};

// The server holds the database connection.
struct Server : Handle {
  Server() : Handle(kHtypeServer) {}
  Env *env = nullptr;
  sqlite3 *db = nullptr;
  bool nonBlocking = false;
  std::set<Stmt *> statements; // prepared on this connection
  // The columns of every table by "schema.table", as of the schema
  // versions read with them.
  std::map<std::string, std::vector<ColumnLimit>> limits;
  std::int64_t schemaVersions = -1;
  LengthViolation violation;
};

struct Session : Handle {
  Session() : Handle(kHtypeSession) {}
  std::string userName;
  bool begun = false;
};

struct SvcCtx : Handle {
  SvcCtx() : Handle(kHtypeSvcCtx) {}
  Server *server = nullptr;
  Session *session = nullptr;
};

struct Bind : Handle {
  Bind() : Handle(kHtypeBind) {}
  Stmt *stmt = nullptr;
  std::string name; // with its leading colon
  void *value = nullptr;
  std::int32_t valueSize = 0;
  std::uint16_t dty = 0;
  std::int16_t *ind = nullptr;
  std::uint16_t *alen = nullptr; // actual lengths per row, where given
  // A LOB bound for data at execute: its value is the data of the locator
  // that the output callback names.
  bool dataAtExec = false;
  void *outContext = nullptr;
  OutBindCallback out = nullptr;
};

struct Define : Handle {
  Define() : Handle(kHtypeDefine) {}
  std::uint32_t position = 0;
  void *value = nullptr;
  std::int32_t valueSize = 0;
  std::uint16_t dty = 0;
  std::int16_t *ind = nullptr;
  std::uint16_t *rlen = nullptr;
  std::uint16_t *rcode = nullptr;
};

// A describe parameter: one column of a select list.
struct Param : Handle {
  Param() : Handle(kDtypeParam) {}
  std::uint16_t dbType = kDbVarchar2;
  std::string name;
  std::int16_t precision = 0;
  std::int16_t scale = 0;
  std::uint8_t nullable = 1;
  std::uint16_t dataSize = 0;
};

// A LOB locator: here the value itself, taken when the row was fetched.
struct Lob : Handle {
  Lob() : Handle(kDtypeLob) {}
  std::string data;
};

struct Stmt : Handle {
  Stmt() : Handle(kHtypeStmt) {}
  Env *env = nullptr;
  Server *server = nullptr; // the connection it was last executed on
  sqlite3_stmt *st = nullptr;
  std::string text;
  StmtType stmtType = kStmtUnknown;
  std::uint16_t parseErrorOffset = 0;
  std::uint32_t rowCount = 0;
  bool executed = false; // a query is open for fetching
  bool done = false;     // the query has no more rows
  std::vector<Bind *> binds;
  std::vector<Define *> defines; // by position - 1; null where none
  std::vector<Param *> params;
  bool described = false;
};

// True when p points at a live handle of that type.
bool isHandle(const void *p, HandleType type);
// Makes a new handle known (and so valid) to isHandle.
Handle *registerAny(Handle *h);
template <typename T>
T *registerHandle(T *h) {
  registerAny(h);
  return h;
}

// Error records.
void setError(ErrorRecord &record, std::int32_t code, const char *detail);
void clearError(ErrorRecord &record);
// The ORA number for a SQLite result and message.
std::int32_t oraCodeFor(int sqliteCode, const char *message);
// Records the database's last error in errhp; returns kError.
sword fail(Error *errhp, sqlite3 *db);
sword fail(Error *errhp, std::int32_t code, const char *detail = nullptr);

// Declared lengths (ocilength.cpp): SQLite keeps values of any length,
// where Oracle refuses one longer than its column (ORA-12899). watchLengths
// starts watching a new connection; runWithinLengths steps a statement that
// writes rows so that a row too long undoes the statement and fails it.
void watchLengths(Server *server);
sword runWithinLengths(Stmt *s, Error *errhp, int *changes);
// The declared length of a text or raw column type, 0 for none.
int declaredLength(const char *declared, bool *raw);

// Statement parts shared by the handle code.
void stmtFinalize(Stmt *s);
StmtType stmtTypeOf(const char *text);

// Text through the codecs.
std::string toDatabase(const char *text, std::size_t length);
std::string fromDatabase(const char *text, std::size_t length);

// Oracle date bytes from a stored text; false when the text is no date.
bool dateFromText(const char *text, unsigned char out[7]);
// The stored text of Oracle date bytes; false when the bytes are no date.
bool dateToText(const unsigned char in[7], char *out, std::size_t size);

} // namespace oci

#endif
