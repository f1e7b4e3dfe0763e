// cQelOracleLogon: connect, disconnect, transactions, messages.
#include "oracle/orlogon.h"

#include "corelang/array.h"
#include "corelang/autoclose.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "oracle/orcall.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Opens and closes a database connection, ends transactions and turns return codes into messages.
// The operations branch on mModeOra8: the OCI 8 side works on the handles and stores its result in
// lda, the other side hands lda to the Oracle 7 call, and mRc is as a rule read back from lda.
// Results above kOraCallLimit go to OCICallError. Connected OCI 8 logons are also listed in a
// table with copies of their handles, so the sweep at a later connect can close one that was
// collected. Connect has to come first, as it initialises OCI and makes the handles.
constexpr std::size_t kPartSize = 256;
constexpr std::int16_t kNotInitialized = -1034;
const char kNotInitializedText[] = "Attempt to use Oracle when Oracle not initialized";

// Shared by all logons: the first Connect initialises OCI and sets the text codec, and later ones
// skip both.
bool gInitialized = false;
std::uint32_t gNextSerial = 1;

// Connected logons, by address. The table is outside the collected memory,
// so it does not keep them alive; a logon that is no longer there (or whose
// address now holds another object) was collected while connected.
struct LiveLogon {
  // May point at memory that was collected or reused, so it must pass stillThere() before anything
  // is read through it.
  cQelOracleLogon *logon;
  std::uint32_t serial;
  // The handles are copied here because the sweep needs them when the logon that held them no
  // longer exists.
  oci::Env *envhp;
  oci::Error *errhp;
  oci::SvcCtx *svchp;
  oci::Server *srvhp;
  oci::Session *usrhp;
};
// The table is built on first use, so it doesn't depend on the order in which static objects of
// different files are constructed.
std::vector<LiveLogon> &liveLogons() {
  static std::vector<LiveLogon> table;
  return table;
}

// Address and serial must both match. An entry left by an earlier object at the same address stays
// for the sweep, which still has that object's session to end. A logon without an entry changes
// nothing.
void forget(const cQelOracleLogon *logon) {
  auto &t = liveLogons();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].logon == logon && t[i].serial == logon->mSerial) {
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// The order of the tests matters: first that the address is a memory block at all, then that it
// holds a logon, and only then are the logon's own fields read. The serial tells a new logon at
// the old address from the one that was listed.
bool stillThere(const LiveLogon &e) {
  if (!Qel_IsMemoryBlock(e.logon))
    return false;
  const cQelOracleLogon *l = e.logon;
  return Qel_IDIsKindOfID(static_cast<std::uint16_t>(l->typeID()), kQelIDOracleLogon) &&
         l->mSerial == e.serial && l->envhp == e.envhp && l->mConnected;
}

// Null handles are skipped, so a half-built set can be passed. The environment goes last because
// the other handles were allocated from it.
void freeHandles(oci::Env *env, oci::Error *err, oci::SvcCtx *svc, oci::Server *srv, oci::Session *usr) {
  if (usr)
    oci::HandleFree(usr, oci::kHtypeSession);
  if (srv)
    oci::HandleFree(srv, oci::kHtypeServer);
  if (svc)
    oci::HandleFree(svc, oci::kHtypeSvcCtx);
  if (err)
    oci::HandleFree(err, oci::kHtypeError);
  if (env)
    oci::HandleFree(env, oci::kHtypeEnv);
}

// The program's text is code page 1252 and the database's is UTF-8; these two are handed to the
// call layer as its codec.
std::string toDatabase(const char *text, std::size_t length) { return qelrt::cp1252ToUtf8(text, length); }
std::string fromDatabase(const char *text, std::size_t length) {
  return qelrt::utf8ToCp1252(std::string(text, length).c_str());
}

void trace(const cQelOracleLogon *self, const char *what) {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx %s\n", Qel_OracleAddress(self), what);
}

char *copy(const char *text) { return Qel_CopyString(text ? text : ""); }

// Copies one part of the connect string into its bounded field.
void putPart(char *field, const char *start, std::size_t length, const char *what) {
  // The longest part is 255 characters, which leaves the last byte for the NUL; 256 raises the
  // error before anything is copied.
  if (length >= kPartSize)
    Qel_RuntimeError("The %s in the Oracle connect string is longer than %d characters", what,
                     static_cast<int>(kPartSize - 1));
  std::memcpy(field, start, length);
  field[length] = '\0';
}

} // namespace

void Qel_OracleSweepLogons() {
  auto &t = liveLogons();
  // The index moves on only past an entry that stays. After an erase the next entry has slid into
  // the same position.
  for (std::size_t i = 0; i < t.size();) {
    if (stillThere(t[i])) {
      ++i;
      continue;
    }
    // Copied out first, since the erase overwrites or destroys the element while its handles are
    // still needed below.
    LiveLogon e = t[i];
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
    // Whatever it left open is undone with the session.
    oci::SessionEnd(e.svchp, e.errhp, e.usrhp, oci::kDefault);
    oci::ServerDetach(e.srvhp, e.errhp, oci::kDefault);
    freeHandles(e.envhp, e.errhp, e.svchp, e.srvhp, e.usrhp);
  }
}

int Qel_OracleLiveLogons() { return static_cast<int>(liveLogons().size()); }

// ---- Construction ----

cQelOracleLogon::cQelOracleLogon() {
  // Each new object takes the next number, connected or not, so an object built later at the same
  // address doesn't pass for this one.
  mSerial = gNextSerial++;
  Qel_OracleTrace("cdOracleLogon this = 0x%lx\n", Qel_OracleAddress(this));
}

cQelOracleLogon *cQelOracleLogon::create() {
  auto *l = new cQelOracleLogon();
  l->SetTypeID(kQelIDOracleLogon);
  return l;
}

// ---- Connecting ----

void cQelOracleLogon::releaseHandles() {
  // The table entry goes before the handles do, so the sweep can't find an entry whose handles
  // were freed here. The nulls set afterwards make a second call harmless.
  forget(this);
  freeHandles(envhp, errhp, svchp, srvhp, usrhp);
  envhp = nullptr;
  errhp = nullptr;
  svchp = nullptr;
  srvhp = nullptr;
  usrhp = nullptr;
}

std::int16_t cQelOracleLogon::Connect(const char *userPassword, std::int32_t forceOra7) {
  const char *s = userPassword ? userPassword : "";
  char masked[kPartSize * 3 + 8];
  // The trace gets the masked string; the plain one holds the password.
  Qel_OracleMaskPassword(s, masked, sizeof masked);
  Qel_OracleTrace("cdOracleLogon this = 0x%lx connect(%s)\n", Qel_OracleAddress(this), masked);
  mNonBlocking = 0;
  Qel_OracleSweepLogons();
  if (!gInitialized) {
    // kOraInitializeQuiet is the one value above kOraCallLimit that is let through here.
    std::int32_t rc = Qel_OCIInitialize(0);
    if (rc > kOraCallLimit && rc != kOraInitializeQuiet)
      OCICallError("OCIInitialize", rc);
    oci::setTextCodec(&toDatabase, &fromDatabase);
    gInitialized = true;
  }
  // A logon connected before lets go of its connection first.
  if (mConnected)
    Disconnect();
  // After an OCI 8 Disconnect the handles are already null and this does nothing.
  releaseHandles();
  // OCI 8 needs all three: the layer offers it, the preference asks for it and the caller doesn't
  // force Oracle 7.
  if (Qel_ora8AvailableQuery() && gQel->UseOracle8OCI && !forceOra7)
    return connectOci8(s);
  mModeOra8 = 0;
  std::int32_t result = Qel_orlon(&lda, hda, s, -1);
  if (result > kOraCallLimit)
    OCICallError("Connect", result);
  if (result == 0) {
    mConnected = 1;
    if (!Qel_AtTopLevel())
      Qel_AddAutoClose(this);
  }
  // The data area's code wins; the call's own result counts only when that is 0. With v2_rc 0 and
  // a result of -1017, mRc becomes -1017.
  mRc = lda.v2_rc ? lda.v2_rc : static_cast<std::int16_t>(result);
  return mRc;
}

std::int16_t cQelOracleLogon::connectOci8(const char *s) {
  // user/password@database: the database after the first at sign, the
  // password between the first slash and the at sign.
  const char *at = std::strchr(s, '@');
  // The slash is looked for only before the at sign, so one in the database part does no harm:
  // "app/pw@db" gives app, pw and db, while "app@host/x" gives user app, an empty password and
  // database host/x. With no at sign the database is empty.
  const char *end = at ? at : s + std::strlen(s);
  const char *slash = static_cast<const char *>(std::memchr(s, '/', static_cast<std::size_t>(end - s)));
  const char *userEnd = slash ? slash : end;
  std::string password = slash ? std::string(slash + 1, end) : std::string();
  putPart(userName, s, static_cast<std::size_t>(userEnd - s), "user name");
  putPart(database, at ? at + 1 : end, at ? std::strlen(at + 1) : 0, "database");
  if (password.size() >= kPartSize)
    Qel_RuntimeError("The password in the Oracle connect string is longer than %d characters",
                     static_cast<int>(kPartSize - 1));

  std::int32_t rc = Qel_OCIEnvInit(&envhp, oci::kDefault);
  if (rc > kOraCallLimit)
    OCICallError("OCIEnvInit", rc);
  // No error handle exists yet, so the message is read from the environment handle, and that must
  // happen before releaseHandles() frees it.
  if (rc != 0) {
    char text[512] = "";
    std::int32_t code = 0;
    Qel_OCIErrorGet(envhp, 1, &code, text, sizeof text, oci::kHtypeEnv);
    releaseHandles();
    Qel_RuntimeError("OCIEnvInit error: %d\n%s\n", code, text);
  }
  struct {
    void **handle;
    std::uint32_t type;
  } const kHandles[] = {{reinterpret_cast<void **>(&errhp), oci::kHtypeError},
                        {reinterpret_cast<void **>(&srvhp), oci::kHtypeServer},
                        {reinterpret_cast<void **>(&svchp), oci::kHtypeSvcCtx},
                        {reinterpret_cast<void **>(&usrhp), oci::kHtypeSession}};
  // The number in the message is the place in the table, counted from 1: error, server, service
  // context, session. Handles not yet allocated are still null, so releaseHandles() copes with a
  // stop halfway.
  for (int i = 0; i < 4; ++i) {
    rc = Qel_OCIHandleAlloc(envhp, kHandles[i].handle, kHandles[i].type);
    if (rc != 0) {
      releaseHandles();
      Qel_RuntimeError("Connect:OCIHandleAlloc:%d error: %d", i + 1, rc);
    }
  }
  std::int32_t actual = 0;
  rc = Qel_OCIServerAttach(srvhp, errhp, database, static_cast<std::int32_t>(std::strlen(database)), &actual);
  if (rc > kOraCallLimit) {
    releaseHandles();
    OCICallError("Qel_OCIServerAttach", rc);
  }
  if (rc == 0) {
    // On failure the handles are released before the error is raised; n tells which of the calls
    // failed.
    auto set = [&](void *h, std::uint32_t type, const void *value, std::uint32_t size, std::uint32_t attr,
                   int n) {
      if (std::int32_t r = Qel_OCIAttrSet(h, type, value, size, attr, errhp)) {
        releaseHandles();
        Qel_RuntimeError("Connect:OCIAttrSet:%d error: %d\n", n, r);
      }
    };
    set(svchp, oci::kHtypeSvcCtx, srvhp, 0, oci::kAttrServer, 1);
    set(usrhp, oci::kHtypeSession, userName, static_cast<std::uint32_t>(std::strlen(userName)),
        oci::kAttrUserName, 2);
    set(usrhp, oci::kHtypeSession, password.c_str(), static_cast<std::uint32_t>(password.size()),
        oci::kAttrPassword, 3);
    // The server must be in the service context and the name and password in the session before
    // this call, hence the three settings above it.
    rc = Qel_OCISessionBegin(svchp, errhp, usrhp, &actual);
    if (rc == 0) {
      mModeOra8 = 1;
      mConnected = 1;
      set(svchp, oci::kHtypeSvcCtx, usrhp, 0, oci::kAttrSession, 4);
    }
  }
  // The password goes no further than the session.
  std::fill(password.begin(), password.end(), '\0');
  // Reached after a failed attach as well, so its code also ends up in mRc. A result of -1017 with
  // actual code 1017 gives v2_rc -1017 and rc 1017.
  Qel_OraStore(lda, rc, actual);
  mRc = lda.v2_rc;
  if (mConnected) {
    // Listed only once connected. A connect that failed frees its handles below and leaves nothing
    // for the sweep.
    liveLogons().push_back({this, mSerial, envhp, errhp, svchp, srvhp, usrhp});
    if (!Qel_AtTopLevel())
      Qel_AddAutoClose(this);
  } else {
    releaseHandles();
  }
  return mRc;
}

std::int16_t cQelOracleLogon::Disconnect() {
  trace(this, "disconnect()");
  Qel_RemoveAutoClose(this);
  if (!mConnected)
    return 0;
  // Cleared before the calls, so if one of them raises an error the logon already counts as
  // disconnected and a second Disconnect() returns 0.
  mConnected = 0;
  std::int32_t result = 0;
  if (mModeOra8) {
    mModeOra8 = 0;
    std::int32_t actual = 0;
    result = Qel_OCISessionEnd(svchp, errhp, usrhp, &actual);
    // The server is detached only if ending the session gave no negative code; otherwise that
    // first code is the one that is stored.
    if (result >= 0 && result <= kOraCallLimit)
      result = Qel_OCIServerDetach(srvhp, errhp, &actual);
    if (result <= kOraCallLimit)
      Qel_OraStore(lda, result, actual);
    // Done before the check for a failed call below, so the handles are released even when that
    // raises an error.
    releaseHandles();
  } else {
    result = Qel_ologof(&lda);
  }
  if (result > kOraCallLimit)
    OCICallError("Disconnect", result);
  mRc = lda.v2_rc;
  return mRc;
}

std::int16_t cQelOracleLogon::checkConnection(std::int16_t code) {
  if (code != -3113)
    return 1;
  mConnected = 0;
  return 0;
}

std::int16_t cQelOracleLogon::endTransaction(bool commit) {
  trace(this, commit ? "commit()" : "rollback()");
  std::int32_t result;
  if (mModeOra8) {
    std::int32_t actual = 0;
    result = commit ? Qel_OCITransCommit(svchp, errhp, &actual) : Qel_OCITransRollback(svchp, errhp, &actual);
    // A result above the limit is not an Oracle code, and v2_rc would keep only its low 16 bits,
    // so it is not stored.
    if (result <= kOraCallLimit)
      Qel_OraStore(lda, result, actual);
  } else {
    result = commit ? Qel_ocom(&lda) : Qel_orol(&lda);
  }
  if (result > kOraCallLimit)
    OCICallError(commit ? "Commit" : "Rollback", result);
  mRc = lda.v2_rc;
  return mRc;
}

std::int16_t cQelOracleLogon::Commit() { return endTransaction(true); }
std::int16_t cQelOracleLogon::Rollback() { return endTransaction(false); }

std::int16_t cQelOracleLogon::UseOra8Ctx() {
  // A logon already in this mode answers 0 without a call and keeps its mRc. Otherwise the mode
  // changes only on a result that isn't negative.
  if (mModeOra8)
    return 0;
  std::int32_t result = Qel_OCILdaToSvcCtx(&svchp, errhp, &lda);
  if (result > kOraCallLimit)
    OCICallError("UseOra8Ctx", result);
  mRc = static_cast<std::int16_t>(result);
  if (result >= 0)
    mModeOra8 = 1;
  return mRc;
}

std::int16_t cQelOracleLogon::UseOra7Lda() {
  if (!mModeOra8)
    return 0;
  // Only the way of calling changes: the logon stays connected and keeps its handles, which
  // UseOra8Ctx() needs for the way back.
  std::int32_t result = Qel_OCISvcCtxToLda(svchp, errhp, &lda);
  if (result > kOraCallLimit)
    OCICallError("UseOra7Lda", result);
  mRc = static_cast<std::int16_t>(result);
  if (result >= 0)
    mModeOra8 = 0;
  return mRc;
}

// ---- Language methods ----

std::int16_t cQelOracleLogon::commit() { return Commit(); }
std::int16_t cQelOracleLogon::connect(const char *userPassword, std::int32_t forceOra7) {
  return Connect(userPassword, forceOra7);
}
std::int16_t cQelOracleLogon::disconnect() { return Disconnect(); }
std::int16_t cQelOracleLogon::rollback() { return Rollback(); }
std::int16_t cQelOracleLogon::modeOra8() { return mModeOra8; }

std::int16_t cQelOracleLogon::rc() {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx rc(), returns %d\n", Qel_OracleAddress(this), mRc);
  return mRc;
}

std::int16_t cQelOracleLogon::csrarc() {
  // The unsigned code is returned as a signed one: 1017 stays 1017, but 40000 would come out as
  // -25536.
  auto value = static_cast<std::int16_t>(lda.rc);
  Qel_OracleTrace("cdOracleLogon this = 0x%lx csarc(), returns %d\n", Qel_OracleAddress(this), value);
  return value;
}

char *cQelOracleLogon::oracleErrorHmsg(std::int16_t errcode) {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx oracleErrorHmsg(%d)\n", Qel_OracleAddress(this), errcode);
  if (!gQel_OraclePresent)
    return copy("");
  if (errcode == kNotInitialized)
    return copy(kNotInitializedText);
  char buffer[1000] = "";
  std::int32_t length = 0;
  if (mModeOra8) {
    std::int32_t code = 0;
    Qel_OCIErrorGet(errhp, 1, &code, buffer, sizeof buffer, oci::kHtypeError);
    // The error record fits if its code equals errcode with either sign, as 942 does for -942, or
    // if it is -1.
    if (code == -1 || code == errcode || code == -errcode)
      length = static_cast<std::int32_t>(std::strlen(buffer));
    else
      // The record is for another error: the text of this one comes from
      // the message table, which needs no connection.
      length = Qel_oerhms(&lda, static_cast<std::uint16_t>(errcode), buffer, sizeof buffer);
  } else {
    length = Qel_oerhms(&lda, static_cast<std::uint16_t>(errcode), buffer, sizeof buffer);
  }
  // A length of zero, a negative one or one above the call limit means no text was found, and the
  // answer is an empty string.
  return copy(length > 0 && length <= kOraCallLimit ? buffer : "");
}

void cQelOracleLogon::errorCheck(std::int16_t errcode) {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx errorCheck(%d)\n", Qel_OracleAddress(this), errcode);
  // Positive and negative codes both raise. The message goes in as an argument to "%s", since a
  // percent sign in it must not be read as a format.
  if (errcode != 0)
    Qel_RuntimeError("%s", oracleErrorHmsg(errcode));
}

std::int16_t cQelOracleLogon::nonBlockingModeSet(std::int32_t onoff) {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx nonBlockingModeSet(%d)\n", Qel_OracleAddress(this), onoff);
  // Reduced to 0 or 1 so that it can be compared with what nonBlockingMode() answers.
  const std::int32_t wanted = onoff ? 1 : 0;
  std::int32_t result;
  if (mModeOra8) {
    // In OCI, setting this attribute toggles the mode whatever value is passed. A call made when
    // the mode is already right would switch it away, so that case only clears the codes.
    if (nonBlockingMode() == wanted) {
      lda.v2_rc = 0;
      lda.rc = 0;
      result = 0;
    } else {
      std::uint8_t value = static_cast<std::uint8_t>(wanted);
      result = Qel_OCIAttrSet(srvhp, oci::kHtypeServer, &value, 1, oci::kAttrNonBlockingMode, errhp);
      if (result <= kOraCallLimit) {
        lda.v2_rc = static_cast<std::int16_t>(result);
        lda.rc = static_cast<std::uint16_t>(-result);
      }
      // Reads the mode back, because a result of 0 alone doesn't show which way the toggle went.
      if (result == 0 && nonBlockingMode() != wanted)
        Qel_RuntimeError("Cannot toggle Oracle non-blocking mode!");
    }
  } else {
    result = wanted ? Qel_onbset(&lda) : Qel_onbclr(&lda);
  }
  if (result > kOraCallLimit)
    OCICallError("nonBlockingModeSet", result);
  mRc = lda.v2_rc;
  if (mRc == 0)
    mNonBlocking = static_cast<std::int16_t>(wanted);
  return mRc;
}

std::int32_t cQelOracleLogon::nonBlockingMode() {
  Qel_OracleTrace("cdOracleLogon this = 0x%lx nonBlockingMode()", Qel_OracleAddress(this));
  std::int32_t answer = 0;
  if (mModeOra8) {
    std::uint8_t value = 0;
    std::int32_t result =
        Qel_OCIAttrGet(srvhp, oci::kHtypeServer, &value, nullptr, oci::kAttrNonBlockingMode, errhp);
    // A failed query answers 0, the same as blocking mode; only mRc tells the two apart.
    if (result != 0) {
      lda.rc = static_cast<std::uint16_t>(-result);
      lda.v2_rc = static_cast<std::int16_t>(result);
      mRc = lda.v2_rc;
      if (result > kOraCallLimit)
        OCICallError("nonBlockingMode", result);
    } else {
      answer = value;
    }
  } else {
    std::int32_t result = Qel_onbtst(&lda);
    if (result > kOraCallLimit)
      OCICallError("nonBlockingMode", result);
    mRc = lda.v2_rc;
    answer = mRc == 0 ? 1 : 0;
  }
  Qel_OracleTrace(", returns %d\n", answer);
  return answer;
}

std::int16_t cQelOracleLogon::asyncBreak() {
  trace(this, "asyncBreak()");
  std::int32_t result;
  if (mModeOra8) {
    std::int32_t actual = 0;
    result = Qel_OCIBreak(srvhp, errhp, &actual);
    if (result > kOraCallLimit)
      OCICallError("asyncBreak:OCIBreak", result);
    Qel_OraStore(lda, result, actual);
    // The reset has its own variable, so lda and mRc keep the outcome of the break itself.
    std::int32_t ignored = 0;
    Qel_OCIReset(srvhp, errhp, &ignored);
  } else {
    result = Qel_obreak(&lda);
    if (result > kOraCallLimit)
      OCICallError("asyncBreak", result);
  }
  mRc = lda.v2_rc;
  return mRc;
}

// ---- Class functions ----

void Qel_OracleCheckFn(std::int16_t errcode) { Qel_OracleCheck(errcode); }

// Needs no logon, unlike oracleErrorHmsg(), and so takes the text from the message call alone,
// without looking at an error record.
char *Qel_OracleErrorMsg(std::int16_t errcode) {
  if (!gQel_OraclePresent)
    return copy("");
  if (errcode == kNotInitialized)
    return copy(kNotInitializedText);
  char buffer[152] = "";
  return copy(Qel_oermsg(static_cast<std::uint16_t>(errcode), buffer, sizeof buffer) == 0 ? buffer : "");
}

// Without Oracle the answer is 0 and the call layer isn't asked.
std::int32_t Qel_OracleInterfacePresent() { return gQel_OraclePresent ? Qel_oraInterfaceQuery() : 0; }
std::int32_t Qel_Oracle16BitFn() { return Qel_ora16BitQuery(); }

// The preferences ask it too (the long-column length limit).
int32_t Qel_Oracle16Bit() { return Qel_ora16BitQuery(); }
std::int32_t Qel_ora8Present() { return Qel_ora8AvailableQuery(); }
std::int32_t Qel_Oracle8Present() { return Qel_OracleInterfacePresent() ? Qel_ora8AvailableQuery() : 0; }

// The LONG bind format: a 32-bit length, then the characters.
std::int32_t Qel_OracleLongFromString(cQelArray *bindArray, char *str, std::int32_t arrayOffset,
                                      std::int32_t stringOffset, std::int32_t characterCount) {
  if (!bindArray)
    Qel_RuntimeError("NIL bindArray argument in cdOracleLongFromString");
  // Offsets count from the first character, so 4 is added to step over the length.
  std::int32_t result = bindArray->copyFromString(str, arrayOffset + 4, stringOffset, characterCount);
  const std::int32_t size = bindArray->nElements();
  if (size >= 4 && bindArray->body()) {
    // The length is counted up to the first NUL or the end of the array, not taken from
    // characterCount, so text can be written in pieces. In a zero-filled array, "abc" at offset 0
    // gives 3, and "def" at offset 3 then gives 6.
    auto length =
        static_cast<std::int32_t>(strnlen(bindArray->body() + 4, static_cast<std::size_t>(size - 4)));
    std::memcpy(bindArray->body(), &length, sizeof length);
  }
  return result;
}

char *Qel_OracleLongToString(cQelArray *bindArray, std::int32_t arrayOffset, std::int32_t characterCount) {
  if (!bindArray)
    Qel_RuntimeError("NIL bindArray argument in cdOracleLongToString");
  // Takes the same offsets as the writing function; the stored length is not consulted here.
  return bindArray->copyToString(arrayOffset + 4, characterCount);
}
