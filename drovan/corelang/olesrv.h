// The automation server: clients load workspaces and libraries, run main,
// create objects, call their methods and collect the results. Its calls
// arrive on the session bus (platform/automation); RUN and QUIT are only
// recorded by the call and carried out by the application's event step.
#ifndef DROVAN_CORELANG_OLESRV_H
#define DROVAN_CORELANG_OLESRV_H

#include "automation/automation.h"
#include "corelang/any.h"
#include "corelang/object.h"

#include <cstdint>
#include <string>
#include <vector>

class cQelArray;
class cQelException;

// The records of a dispatch call, on the bus's terms: the client's
// arguments in order, a result, and the exception information.
struct QelDispParams {
  std::vector<dvauto::Value> *args;
};
struct QelVariant : dvauto::Value {};
struct QelExcepInfo {
  std::uint16_t code;
  std::string source;      // UTF-8
  std::string description; // UTF-8
};

constexpr QelHRESULT kQelE_ACCESSDENIED = static_cast<QelHRESULT>(0x80070005u);
constexpr QelHRESULT kQelCO_E_ERRORINAPP = static_cast<QelHRESULT>(0x80004015u);
constexpr QelHRESULT kQelDISP_E_PARAMNOTFOUND = static_cast<QelHRESULT>(0x80020004u);
constexpr QelHRESULT kQelDISP_E_TYPEMISMATCH = static_cast<QelHRESULT>(0x80020005u);
constexpr QelHRESULT kQelDISP_E_OVERFLOW = static_cast<QelHRESULT>(0x8002000Au);
constexpr QelHRESULT kQelDISP_E_BADPARAMCOUNT = static_cast<QelHRESULT>(0x8002000Eu);

// The server's class identifier, before UserCLSIDOffset is added.
extern const QelGUID kQelAutomationCLSID;
extern std::int16_t gQel_runOleServer;

QelHRESULT Qel_OleStartServer();
QelHRESULT Qel_OleRevokeServer();
std::int32_t Qel_OleStopServer();

// The automation object's Invoke, by method name (without regard to case),
// as a client's call arrives.
dvauto::Reply Qel_OleInvoke(const std::string &method, std::vector<dvauto::Value> &args);

// The event step's part.
int Qel_OleRequestPending();
void Qel_OleRunPendingRequest();
void Qel_OleCompleteRunningRequest();

// After the run entry: serves clients until the server stops (QUIT).
void Qel_OleServe();

// The server reaches the windowing layers through corelang/upper.h.

// Conversions between the client's values and Any.
cQelArray *argsSet(QelDispParams *params, int first, unsigned int *argErr);
QelHRESULT ConvertReturnValue(Any value, QelVariant *result);
cQelArray *convertSafeArrayToQelArray(const dvauto::Value &array);
// False when an element cannot be converted.
bool convertQelArrayToSafeArray(cQelArray *array, dvauto::Value &out);
void Qel_OleFillExcepInfo(QelExcepInfo *info, cQelException *exception);

#endif
