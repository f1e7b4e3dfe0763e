// Declared lengths. SQLite keeps a value of any length in any column; the
// server this layer stands for refuses one longer than its column's
// declared length ("VARCHAR2(10)") with ORA-12899 and leaves the
// statement's other rows unwritten. A preupdate hook measures every row a
// statement writes; a row too long undoes the statement through a
// savepoint.

// The hook's declarations depend on the option the library is built with.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "oci/ociint.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace oci {

namespace {

std::string upperIfPlain(const std::string &name) {
  std::string out = name;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#')
      return out;
  for (char &c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Characters of UTF-8 text: the bytes that start one.
std::size_t characters(const unsigned char *text, int bytes) {
  std::size_t n = 0;
  for (int i = 0; i < bytes; ++i)
    if ((text[i] & 0xC0) != 0x80)
      ++n;
  return n;
}

bool sameValue(sqlite3_value *a, sqlite3_value *b) {
  if (!a || !b || sqlite3_value_type(a) != sqlite3_value_type(b))
    return false;
  const int n = sqlite3_value_bytes(a);
  return n == sqlite3_value_bytes(b) && std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), n) == 0;
}

// The length of a value as its column counts it: characters of text, bytes
// of raw data; numbers and NULL are not measured.
std::size_t lengthOf(sqlite3_value *v, bool raw) {
  const int type = sqlite3_value_type(v);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB)
    return 0;
  if (type == SQLITE_BLOB || raw)
    return static_cast<std::size_t>(sqlite3_value_bytes(v));
  const unsigned char *text = sqlite3_value_text(v);
  return characters(text, sqlite3_value_bytes(v));
}

void checkRow(void *context, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64,
              sqlite3_int64) {
  auto *server = static_cast<Server *>(context);
  if ((op != SQLITE_INSERT && op != SQLITE_UPDATE) || server->violation.found)
    return;
  auto found = server->limits.find(std::string(schema) + "." + table);
  if (found == server->limits.end())
    return;
  const std::vector<ColumnLimit> &columns = found->second;
  const int count = sqlite3_preupdate_count(db);
  for (int i = 0; i < count && static_cast<std::size_t>(i) < columns.size(); ++i) {
    const ColumnLimit &column = columns[static_cast<std::size_t>(i)];
    sqlite3_value *value = nullptr;
    if (column.length <= 0 || sqlite3_preupdate_new(db, i, &value) != SQLITE_OK || !value)
      continue;
    // A row updated keeps what it held before in the columns not set.
    sqlite3_value *old = nullptr;
    if (op == SQLITE_UPDATE && sqlite3_preupdate_old(db, i, &old) == SQLITE_OK && sameValue(old, value))
      continue;
    const std::size_t length = lengthOf(value, column.raw);
    if (length <= static_cast<std::size_t>(column.length))
      continue;
    LengthViolation &v = server->violation;
    v.found = true;
    v.table = upperIfPlain(fromDatabase(table, std::strlen(table)));
    v.column = upperIfPlain(fromDatabase(column.name.data(), column.name.size()));
    v.actual = length;
    v.maximum = column.length;
    return;
  }
}

std::int64_t schemaVersions(sqlite3 *db) {
  std::int64_t versions = 0;
  for (const char *sql : {"PRAGMA main.schema_version", "PRAGMA temp.schema_version"}) {
    sqlite3_stmt *st = nullptr;
    std::int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (v < 0)
      return -1;
    versions = versions * 4294967296LL + (v & 0xFFFFFFFF);
  }
  return versions;
}

// Reads the declared lengths again when the schema has changed.
void refreshLimits(Server *server) {
  const std::int64_t versions = schemaVersions(server->db);
  if (versions >= 0 && versions == server->schemaVersions)
    return;
  server->limits.clear();
  server->schemaVersions = versions;
  for (const char *schema : {"main", "temp"}) {
    const std::string sql = std::string("SELECT m.name, p.name, p.type FROM ") + schema +
                            ".sqlite_master AS m, pragma_table_info(m.name, '" + schema +
                            "') AS p WHERE m.type = 'table' ORDER BY m.name, p.cid";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(server->db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char *table = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
      const char *name = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
      const char *type = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
      ColumnLimit column;
      column.name = name ? name : "";
      column.length = type ? declaredLength(type, &column.raw) : 0;
      server->limits[std::string(schema) + "." + (table ? table : "")].push_back(column);
    }
    sqlite3_finalize(st);
  }
}

sword failLength(Error *errhp, const LengthViolation &v) {
  if (!errhp)
    return kError;
  char text[512];
  std::snprintf(text, sizeof text,
                "ORA-12899: value too large for column \"%s\".\"%s\" (actual: %zu, maximum: %d)",
                v.table.c_str(), v.column.c_str(), v.actual, v.maximum);
  errhp->error.code = 12899;
  errhp->error.text = text;
  return kError;
}

void undo(sqlite3 *db) {
  sqlite3_exec(db, "ROLLBACK TO oci_lengths", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "RELEASE oci_lengths", nullptr, nullptr, nullptr);
}

} // namespace

void watchLengths(Server *server) {
  server->limits.clear();
  server->schemaVersions = -1;
  sqlite3_preupdate_hook(server->db, &checkRow, server);
}

sword runWithinLengths(Stmt *s, Error *errhp, int *changes) {
  sqlite3 *db = s->server->db;
  refreshLimits(s->server);
  s->server->violation = LengthViolation();
  if (sqlite3_exec(db, "SAVEPOINT oci_lengths", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(errhp, db);
  int rc;
  while ((rc = sqlite3_step(s->st)) == SQLITE_ROW) {
  }
  *changes = sqlite3_changes(db);
  if (rc != SQLITE_DONE) {
    sword result = fail(errhp, db);
    sqlite3_reset(s->st);
    undo(db);
    return result;
  }
  if (s->server->violation.found) {
    sqlite3_reset(s->st);
    undo(db);
    *changes = 0;
    return failLength(errhp, s->server->violation);
  }
  sqlite3_exec(db, "RELEASE oci_lengths", nullptr, nullptr, nullptr);
  return kSuccess;
}

} // namespace oci
