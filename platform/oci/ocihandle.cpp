// Handles, attributes, the connection and its transaction.
#include "oci/ociint.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace oci {

namespace {

// Every live handle, so that a stale or foreign pointer is refused without
// being followed.
std::unordered_set<const void *> &liveHandles() {
  // Never destroyed: the shutdown below still reads it.
  static auto *handles = new std::unordered_set<const void *>;
  return *handles;
}

// Gives the pointer back in its own type, so EnvInit can register and store a new Env in one step.
template <typename T>
T *track(T *handle) {
  return registerHandle(handle);
}

// The address leaves the set before the memory goes, so isHandle refuses it from then on. The
// delete goes through the base class, so Handle needs a virtual destructor for the members of the
// derived types to be released.
void destroy(Handle *h) {
  liveHandles().erase(h);
  delete h;
}

// How long a statement waits for another connection's lock.
constexpr int kBusyTimeoutMs = 2000;

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK, so "off" means a
// transaction is open.
bool inTransaction(Server *s) { return s && s->db && !sqlite3_get_autocommit(s->db); }

// Shared by commit and rollback. Without an open transaction it succeeds without running the SQL,
// since SQLite itself reports an error for a COMMIT that has nothing to end.
sword endTransaction(Server *s, Error *errhp, const char *sql) {
  if (!s || !s->db)
    return fail(errhp, 3114);
  if (errhp)
    clearError(errhp->error);
  if (!inTransaction(s))
    return kSuccess;
  if (sqlite3_exec(s->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(errhp, s->db);
  return kSuccess;
}

// Used by detach, by a second attach and when the server handle is freed; on a server without a
// connection it changes nothing that matters. The statements stay alive as handles but lose their
// link, so a later freeStmt does not reach for a server that may be gone.
void closeServer(Server *s) {
  for (Stmt *st : s->statements) {
    stmtFinalize(st);
    st->server = nullptr;
  }
  s->statements.clear();
  if (s->db) {
    // Work never committed is not kept.
    if (inTransaction(s))
      sqlite3_exec(s->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(s->db);
    s->db = nullptr;
  }
}

// Binds, defines and params belong to the statement and go with it. The last two lists may hold
// null entries, hence the tests. The statement also leaves its server's set, or closeServer would
// later walk over a freed pointer.
void freeStmt(Stmt *s) {
  stmtFinalize(s);
  if (s->server)
    s->server->statements.erase(s);
  for (Bind *b : s->binds)
    destroy(b);
  for (Define *d : s->defines)
    if (d)
      destroy(d);
  for (Param *p : s->params)
    if (p)
      destroy(p);
  destroy(s);
}

// A size of 0 means the text ends at its terminator; any other size is taken as the exact length.
std::string textOf(const void *p, std::uint32_t size) {
  if (!p)
    return std::string();
  const char *s = static_cast<const char *>(p);
  return size ? std::string(s, size) : std::string(s);
}

} // namespace

// Outside the unnamed namespace, so other sources of the layer can register their handles too.
Handle *registerAny(Handle *h) {
  liveHandles().insert(h);
  return h;
}

// The set is searched first and the pointer followed only if found. The cast from void works only
// while Handle lies at the very start of each derived type, because the set holds Handle addresses
// and callers pass addresses of the derived types.
bool isHandle(const void *p, HandleType type) {
  if (!p || !liveHandles().count(p))
    return false;
  const Handle *h = static_cast<const Handle *>(p);
  return h->magic == Handle::kMagic && h->type == type;
}

// ---- Queries ----

int clientIs16Bit() { return 0; }
// A constant 1: code that runs here is already loaded. The forwarding version answers 0 when the
// module cannot be opened.
int interfacePresent() { return 1; }
int oci8Available() { return 1; }

// ---- Environment and handles ----

sword Initialize(std::uint32_t) { return kSuccess; }

sword EnvInit(Env **envhpp, std::uint32_t) {
  if (!envhpp)
    return kInvalidHandle;
  *envhpp = track(new Env);
  return kSuccess;
}

// The parent must be a live environment. It becomes the owner, which is how freeChildren later
// finds the handle.
sword HandleAlloc(const void *parenth, void **hndlpp, std::uint32_t htype) {
  if (!hndlpp || !isHandle(parenth, kHtypeEnv))
    return kInvalidHandle;
  Handle *h = nullptr;
  switch (htype) {
  case kHtypeError: h = new Error; break;
  case kHtypeServer: {
    auto *s = new Server;
    s->env = static_cast<Env *>(const_cast<void *>(parenth));
    // The environment points to the server allocated last; a second server takes the place of the
    // first.
    s->env->server = s;
    h = s;
    break;
  }
  case kHtypeSvcCtx: h = new SvcCtx; break;
  case kHtypeSession: h = new Session; break;
  case kHtypeStmt: {
    auto *s = new Stmt;
    s->env = static_cast<Env *>(const_cast<void *>(parenth));
    h = s;
    break;
  }
  default: return kInvalidHandle;
  }
  h->owner = static_cast<const Env *>(parenth);
  *hndlpp = track(h);
  return kSuccess;
}

namespace {

// Frees the handles an environment still owns, statements first, since
// they refer to the connection.
void freeChildren(const Env *env) {
  for (HandleType type : {kHtypeStmt, kDtypeLob, kHtypeSession, kHtypeSvcCtx, kHtypeServer, kHtypeError}) {
    // Collected first and freed afterwards, because HandleFree erases from the set and would
    // invalidate the iterator of a loop over it. Binds, defines and params are not in the type
    // list: freeStmt takes them along with their statement.
    std::vector<Handle *> owned;
    for (const void *p : liveHandles()) {
      auto *h = static_cast<Handle *>(const_cast<void *>(p));
      if (h->owner == env && h->type == type)
        owned.push_back(h);
    }
    for (Handle *h : owned)
      HandleFree(h, type);
  }
}

// At the end of the process every environment still open is freed with
// what it owns: connections close, and work never committed is undone.
struct Shutdown {
  ~Shutdown() {
    // The same two steps as in freeChildren: freeing an environment changes the set being read.
    std::vector<void *> envs;
    for (const void *p : liveHandles())
      if (static_cast<const Handle *>(p)->type == kHtypeEnv)
        envs.push_back(const_cast<void *>(p));
    for (void *env : envs)
      HandleFree(env, kHtypeEnv);
  }
} gShutdown;

} // namespace

sword HandleFree(void *hndlp, std::uint32_t htype) {
  if (!isHandle(hndlp, static_cast<HandleType>(htype)))
    return kInvalidHandle;
  switch (htype) {
  case kHtypeServer: {
    auto *s = static_cast<Server *>(hndlp);
    closeServer(s);
    // Cleared only if the environment still points to this server; a newer one may have taken its
    // place.
    if (isHandle(s->env, kHtypeEnv) && s->env->server == s)
      s->env->server = nullptr;
    break;
  }
  // freeStmt has already destroyed the handle, so this case returns instead of reaching the
  // destroy below, which would delete it twice.
  case kHtypeStmt: freeStmt(static_cast<Stmt *>(hndlp)); return kSuccess;
  case kHtypeEnv: freeChildren(static_cast<Env *>(hndlp)); break;
  default: break;
  }
  destroy(static_cast<Handle *>(hndlp));
  return kSuccess;
}

// LOB locators are the only descriptors allocated here. The environment owns them and frees those
// still left.
sword DescriptorAlloc(const void *parenth, void **descpp, std::uint32_t dtype) {
  if (!descpp || !isHandle(parenth, kHtypeEnv) || dtype != kDtypeLob)
    return kInvalidHandle;
  Lob *lob = track(new Lob);
  lob->owner = static_cast<const Env *>(parenth);
  *descpp = lob;
  return kSuccess;
}

sword DescriptorFree(void *descp, std::uint32_t dtype) {
  if (!isHandle(descp, static_cast<HandleType>(dtype)))
    return kInvalidHandle;
  if (dtype == kDtypeParam)
    return kSuccess; // owned by its statement
  destroy(static_cast<Handle *>(descp));
  return kSuccess;
}

sword AttrSet(void *hndlp, std::uint32_t htype, const void *attributep, std::uint32_t size,
              std::uint32_t attrtype, Error *errhp) {
  if (!isHandle(hndlp, static_cast<HandleType>(htype)))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  // Type and attribute are folded into one number, so one switch covers both: type 3 with
  // attribute 6 gives 306. Pairs stay distinct as long as attribute numbers are below 100.
  switch (htype * 100 + attrtype) {
  case kHtypeSvcCtx * 100 + kAttrServer:
    // The service context stores a plain pointer and does not own the server. A null is refused by
    // isHandle, so the link can be replaced but not removed this way.
    if (!isHandle(attributep, kHtypeServer))
      return kInvalidHandle;
    static_cast<SvcCtx *>(hndlp)->server = static_cast<Server *>(const_cast<void *>(attributep));
    return kSuccess;
  case kHtypeSvcCtx * 100 + kAttrSession:
    if (!isHandle(attributep, kHtypeSession))
      return kInvalidHandle;
    static_cast<SvcCtx *>(hndlp)->session = static_cast<Session *>(const_cast<void *>(attributep));
    return kSuccess;
  case kHtypeSession * 100 + kAttrUserName:
    static_cast<Session *>(hndlp)->userName = textOf(attributep, size);
    return kSuccess;
  case kHtypeSession * 100 + kAttrPassword:
    // SQLite has no passwords: accepted, never kept.
    return kSuccess;
  case kHtypeServer * 100 + kAttrNonBlockingMode: {
    auto *s = static_cast<Server *>(hndlp);
    // Each call flips the mode and the value passed is ignored, so a caller who wants a certain
    // mode reads it with AttrGet first.
    s->nonBlocking = !s->nonBlocking;
    return kSuccess;
  }
  case kDtypeLob * 100 + kAttrLobEmpty: static_cast<Lob *>(hndlp)->data.clear(); return kSuccess;
  default: return fail(errhp, 24315, "attribute not settable here");
  }
}

namespace {

// T is named at each call because it fixes how many bytes are written: put<std::uint16_t> writes
// two, whatever the type of the field. memcpy makes no demand on the alignment of the caller's
// variable.
template <typename T>
sword put(void *attributep, T value) {
  if (!attributep)
    return kInvalidHandle;
  std::memcpy(attributep, &value, sizeof value);
  return kSuccess;
}

sword stmtAttr(const Stmt *s, void *attributep, std::uint32_t attrtype, Error *errhp) {
  switch (attrtype) {
  case kAttrRowCount: return put<std::uint32_t>(attributep, s->rowCount);
  case kAttrStmtType: return put<std::uint16_t>(attributep, s->stmtType);
  case kAttrParseErrorOffset: return put<std::uint16_t>(attributep, s->parseErrorOffset);
  case kAttrSqlFnCode: {
    // Indexed by stmtType, which must stay within 0 to 9: type 1 gives 4, type 2 gives 5. A new
    // statement type needs an entry here.
    static const std::uint16_t codes[] = {0, 4, 5, 9, 3, 1, 8, 26, 0, 0};
    return put<std::uint16_t>(attributep, codes[s->stmtType]);
  }
  default: return fail(errhp, 24315, "attribute not readable here");
  }
}

sword paramAttr(const Param *p, void *attributep, std::uint32_t *sizep, std::uint32_t attrtype,
                Error *errhp) {
  switch (attrtype) {
  case kAttrDataType: return put<std::uint16_t>(attributep, p->dbType);
  case kAttrName:
    if (sizep)
      *sizep = static_cast<std::uint32_t>(p->name.size());
    // Hands out a pointer into the Param's own string, not a copy. It is valid only while the
    // Param lives and its name is unchanged; freeing the statement ends it.
    return put<const char *>(attributep, p->name.c_str());
  case kAttrPrecision: return put<std::int16_t>(attributep, p->precision);
  case kAttrScale: return put<std::int16_t>(attributep, p->scale);
  case kAttrIsNull: return put<std::uint8_t>(attributep, p->nullable);
  case kAttrDataSize: return put<std::uint16_t>(attributep, p->dataSize);
  default: return fail(errhp, 24315, "attribute not readable here");
  }
}

} // namespace

// The old error is cleared first, so after a failure the record describes this call. A null
// attributep gives kInvalidHandle and records nothing.
sword AttrGet(const void *hndlp, std::uint32_t htype, void *attributep, std::uint32_t *sizep,
              std::uint32_t attrtype, Error *errhp) {
  if (!isHandle(hndlp, static_cast<HandleType>(htype)))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  switch (htype) {
  case kHtypeStmt: return stmtAttr(static_cast<const Stmt *>(hndlp), attributep, attrtype, errhp);
  case kDtypeParam: return paramAttr(static_cast<const Param *>(hndlp), attributep, sizep, attrtype, errhp);
  case kHtypeServer:
    if (attrtype == kAttrNonBlockingMode)
      return put<std::uint8_t>(attributep, static_cast<const Server *>(hndlp)->nonBlocking ? 1 : 0);
    break;
  default: break;
  }
  return fail(errhp, 24315, "attribute not readable here");
}

// ---- Connection ----

sword ServerAttach(Server *srvhp, Error *errhp, const char *dblink, std::int32_t dblinkLen, std::uint32_t) {
  // Unlike most calls here, this one insists on a live error handle.
  if (!isHandle(srvhp, kHtypeServer) || !isHandle(errhp, kHtypeError))
    return kInvalidHandle;
  clearError(errhp->error);
  std::string path;
  if (dblink)
    path = toDatabase(dblink, dblinkLen >= 0 ? static_cast<std::size_t>(dblinkLen) : std::strlen(dblink));
  // SQLite takes an empty name as a request for a temporary database that vanishes on close, so
  // the connect would succeed and the data be lost.
  if (path.empty())
    return fail(errhp, 12154, "no database file named after the at sign");
  // An earlier connection is closed here and its uncommitted work rolled back. If the open below
  // fails, the server is left without a connection; only the empty name above leaves the old one
  // in place.
  closeServer(srvhp);
  sqlite3 *db = nullptr;
  // No URI names: the text is a file name and nothing else.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a connection object even when opening fails. It holds the message, so
    // the text is read before the close, and it must be closed all the same.
    sword result = fail(errhp, 12154, db ? sqlite3_errmsg(db) : "cannot open the database file");
    sqlite3_close_v2(db);
    return result;
  }
  // Results now carry the extended code, so a comparison with a primary code needs & 0xFF, as in
  // oraCodeFor. SQLITE_OK stays 0.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // SQLite opens any file and finds out only on first use that it is no
  // database: reading the schema now makes the connect fail instead.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sword result = fail(errhp, db);
    sqlite3_close_v2(db);
    return result;
  }
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  // Stored only after the checks have passed, so a non-null db means a file that could be read.
  srvhp->db = db;
  watchLengths(srvhp);
  return kSuccess;
}

// The handle itself stays valid and can be attached again.
sword ServerDetach(Server *srvhp, Error *errhp, std::uint32_t) {
  if (!isHandle(srvhp, kHtypeServer))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  closeServer(srvhp);
  return kSuccess;
}

sword SessionBegin(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t, std::uint32_t) {
  if (!isHandle(svchp, kHtypeSvcCtx) || !isHandle(usrhp, kHtypeSession))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  // The server must be attached and set on the service context with AttrSet before a session can
  // begin; otherwise the call fails with 24324.
  if (!svchp->server || !svchp->server->db)
    return fail(errhp, 24324);
  usrhp->begun = true;
  return kSuccess;
}

// Ends the session but leaves the connection open; closing it is ServerDetach's part.
sword SessionEnd(SvcCtx *svchp, Error *errhp, Session *usrhp, std::uint32_t) {
  if (!isHandle(svchp, kHtypeSvcCtx) || !isHandle(usrhp, kHtypeSession))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  usrhp->begun = false;
  // An open transaction ends with the session, undone.
  if (inTransaction(svchp->server))
    return endTransaction(svchp->server, errhp, "ROLLBACK");
  return kSuccess;
}

// A service context without a server is not refused here: endTransaction answers it with 3114.
sword TransCommit(SvcCtx *svchp, Error *errhp, std::uint32_t) {
  if (!isHandle(svchp, kHtypeSvcCtx))
    return kInvalidHandle;
  return endTransaction(svchp->server, errhp, "COMMIT");
}

sword TransRollback(SvcCtx *svchp, Error *errhp, std::uint32_t) {
  if (!isHandle(svchp, kHtypeSvcCtx))
    return kInvalidHandle;
  return endTransaction(svchp->server, errhp, "ROLLBACK");
}

sword Break(void *hndlp, Error *errhp) {
  if (!isHandle(hndlp, kHtypeServer))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  // The running statement then fails with SQLITE_INTERRUPT, which oraCodeFor turns into 1013.
  if (auto *s = static_cast<Server *>(hndlp); s->db)
    sqlite3_interrupt(s->db);
  return kSuccess;
}

// Only clears the error record: SQLite drops an interrupt by itself once the running statements
// have ended.
sword Reset(void *hndlp, Error *errhp) {
  if (!isHandle(hndlp, kHtypeServer))
    return kInvalidHandle;
  if (errhp)
    clearError(errhp->error);
  return kSuccess;
}

} // namespace oci
