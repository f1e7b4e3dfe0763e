// cQelOracleLogon (cdOracleLogon, type 70): one connection to a database.
//
// It connects through the OCI 8 calls of the call layer (orcall.h) and
// keeps their handles; the Oracle 7 way (forceOra7) reaches calls that the
// SQLite layer does not offer, and is reported as such. The class also
// holds the class functions that turn return codes into messages and the
// LONG bind-buffer helpers.
#ifndef DROVAN_ORACLE_ORLOGON_H
#define DROVAN_ORACLE_ORLOGON_H

#include "corelang/object.h"
#include "oci/oci.h"

#include <cstddef>
#include <cstdint>

class cQelArray;

constexpr short kQelIDOracleCursor = 69;
constexpr short kQelIDOracleLogon = 70;
constexpr short kQelIDOracleColumn = 71;

// The Oracle 7 data area of a logon or cursor (64 bytes); the parts the
// classes and programs read.
struct QelOraDataArea {
  std::int16_t v2_rc;   // 0: the returned code
  std::uint16_t ft;     // 2: SQL function code
  std::uint32_t rpc;    // 4: rows processed
  std::uint16_t peo;    // 8: parse error offset
  std::uint8_t fc;      // 10: OCI function code
  std::uint8_t spare1;  // 11
  std::uint16_t rc;     // 12: the actual (V7) return code
  std::uint8_t wrn;     // 14: warning flags
  std::uint8_t flg;     // 15: error flags
  std::int32_t cn;      // 16: cursor number
  std::uint8_t rid[12]; // 20
  std::int32_t ose;     // 32: operating-system error code
  std::uint8_t spare2[28];
};
static_assert(sizeof(QelOraDataArea) == 64, "the data area keeps its 64 bytes");
static_assert(offsetof(QelOraDataArea, rc) == 12 && offsetof(QelOraDataArea, ose) == 32, "Oracle 7 layout");

// Stores a mapped result: its low 16 bits as v2_rc, the actual code's as rc.
inline void Qel_OraStore(QelOraDataArea &area, std::int32_t result, std::int32_t actual) {
  area.v2_rc = static_cast<std::int16_t>(result);
  area.rc = static_cast<std::uint16_t>(actual);
}

class cQelOracleLogon : public cQelObject {
public:
  cQelOracleLogon();
  static cQelOracleLogon *create();

  // Language methods, in slot order.
  virtual std::int16_t commit();
  virtual std::int16_t connect(const char *userPassword, std::int32_t forceOra7);
  virtual std::int16_t disconnect();
  virtual std::int16_t rc();
  virtual std::int16_t csrarc();
  virtual std::int16_t rollback();
  virtual char *oracleErrorHmsg(std::int16_t errcode);
  virtual void errorCheck(std::int16_t errcode);
  virtual std::int16_t nonBlockingModeSet(std::int32_t onoff);
  virtual std::int32_t nonBlockingMode();
  virtual std::int16_t asyncBreak();
  virtual std::int16_t modeOra8();

  // Working operations.
  virtual std::int16_t Connect(const char *userPassword, std::int32_t forceOra7);
  virtual std::int16_t Disconnect();
  virtual std::int16_t Commit();
  virtual std::int16_t Rollback();
  std::int16_t checkConnection(std::int16_t code);
  // For the end-of-run close of a logon connected inside a procedure.
  bool IsOpen() const { return mConnected != 0; }
  std::int16_t Close() { return Disconnect(); }
  std::int16_t UseOra8Ctx();
  std::int16_t UseOra7Lda();

  QelOraDataArea lda;
  unsigned char hda[256];
  std::int16_t mRc;
  std::int16_t mConnected;
  oci::Env *envhp;
  oci::Error *errhp;
  oci::SvcCtx *svchp;
  oci::Server *srvhp;
  oci::Session *usrhp;
  // The parts of the connect string; the password is never kept.
  char userName[256];
  char database[256];
  std::int16_t mModeOra8;
  std::int16_t mNonBlocking;
  // Tells this logon from a later object at the same address.
  std::uint32_t mSerial;

private:
  std::int16_t connectOci8(const char *userPassword);
  std::int16_t endTransaction(bool commit);
  void releaseHandles();
};

// Class functions of cdOracleLogon.
void Qel_OracleCheckFn(std::int16_t errcode);
char *Qel_OracleErrorMsg(std::int16_t errcode);
std::int32_t Qel_OracleInterfacePresent();
std::int32_t Qel_Oracle16BitFn();
// Whether the Oracle layer uses the 16-bit interface (never, here).
std::int32_t Qel_Oracle16Bit();
std::int32_t Qel_ora8Present();
std::int32_t Qel_Oracle8Present();
std::int32_t Qel_OracleLongFromString(cQelArray *bindArray, char *str, std::int32_t arrayOffset,
                                      std::int32_t stringOffset, std::int32_t characterCount);
char *Qel_OracleLongToString(cQelArray *bindArray, std::int32_t arrayOffset, std::int32_t characterCount);

// Disconnects the logons that were collected while connected. The logon
// runs it before each connect; tests may run it after a collection.
void Qel_OracleSweepLogons();
// Logons connected and not yet disconnected nor swept.
int Qel_OracleLiveLogons();

#endif
