// The automation server (olesrv.h). Objects handed to clients are known by
// their addresses; every one of them is held in the automation object
// list, a collector root, and only those are taken back from clients.
#include "corelang/olesrv.h"
#include "corelang/builtins.h"
#include "corelang/compiler.h"
#include "corelang/langchk.h"
#include "corelang/members.h"
#include "corelang/objsyms.h"
#include "corelang/prefs.h"
#include "corelang/symsupp.h"
#include "corelang/wsnotify.h"

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/dbllist.h"
#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/languser.h"
#include "corelang/lex.h"
#include "corelang/libload.h"
#include "corelang/mem/memcs.h"
#include "corelang/misc.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/symbol.h"
#include "corelang/upper.h"
#include "corelang/workspace.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <utility>

// Answers named calls that clients make over the bus. Qel_OleStartServer registers Qel_OleInvoke
// as the handler; it finds the method in a table, checks the argument count and the request state,
// and either replies at once or, for RUN and QUIT, records the request in gRequest. Qel_OleServe
// later takes a recorded request up, outside the client's call. Arguments pass through toAny and
// argsSet into language values, and results go through gStoredValue and ConvertReturnValue back to
// the client. Language code called for a client runs under serverProtect, so that a failure
// becomes a reply.
const QelGUID kQelAutomationCLSID = {
    0x32260300, 0x502B, 0x11CF, {0xA0, 0x09, 0x02, 0x60, 0x8C, 0xD9, 0xD1, 0x6A}};
int16_t gQel_runOleServer = 0;

namespace {

using dvauto::Value;

// ---- The automation object list ----

constexpr short kApplicationClassID = 138;

// One object handed to clients.
class cQelObjList : public cQelDoubleList {
public:
  cQelObjList(short isHeader, cQelObject *object) : cQelDoubleList(isHeader), ol_object(object) {}
  // Null in the header entry, which findListed skips by starting at the entry after it.
  cQelObject *ol_object;
};

cQelObjList *gObjList = nullptr; // header; a collector root
Any gStoredValue;                // the request's result value; a root too

// Creates the list on first use and registers both roots in the same step. Anything that stores
// into gStoredValue therefore relies on this having run, which is why Qel_OleStartServer calls it
// before the bus can deliver a request.
cQelObjList *objectList() {
  if (!gObjList) {
    gObjList = new cQelObjList(1, nullptr);
    // The core's own roots: no unloaded code space takes them along.
    Qel_MemRegisterCoreRoot(&gObjList, sizeof gObjList);
    Qel_MemRegisterCoreRoot(&gStoredValue, sizeof gStoredValue);
  }
  return gObjList;
}

// A linear search that compares addresses and never follows the candidate pointer, so a number
// made up by a client can be looked up without reading the memory it names. Null is never found.
cQelObjList *findListed(cQelObject *object) {
  if (!object)
    return nullptr;
  // Makes sure the header exists, since the loop below starts from gObjList directly.
  objectList();
  for (cQelDoubleList *e = gObjList->GetNext(); e && e != gObjList; e = e->GetNext())
    if (static_cast<cQelObjList *>(e)->ol_object == object)
      return static_cast<cQelObjList *>(e);
  return nullptr;
}

// Handing out the same object twice gives the same handle and leaves one entry, so a single
// REMOVEOBJ is enough to drop it.
std::uint32_t handOut(cQelObject *object) {
  if (!findListed(object))
    objectList()->InsertAfter(new cQelObjList(0, object));
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));
}

// The object a client names, when this server handed it out; else null.
cQelObject *objectOfHandle(std::uint32_t handle) {
  auto *object = reinterpret_cast<cQelObject *>(static_cast<std::uintptr_t>(handle));
  return findListed(object) ? object : nullptr;
}

// ---- Requests ----

enum : int16_t { kIdle = 0, kPending = 1, kRunning = 2 };

// The state goes from idle to pending in record, to running in Qel_OleRunPendingRequest, and back
// to idle when the work returns or when Qel_OleCompleteRunningRequest finds that main has its own
// event loop.
struct Request {
  int16_t state = kIdle;
  QelHRESULT result = kQelS_OK;
  QelDISPID dispid = 0;
  // A reference, so that every result assigned here lands in the registered root and an object in
  // it stays reachable between calls.
  Any &value = gStoredValue;
} gRequest;

// Numbered in sequence from 1 (RUN is 3, QUIT is 12), which leaves 0 for a request never made.
// Inserting a name in the middle renumbers those after it.
enum : QelDISPID {
  kLoadWorkspace = 1,
  kIsLoaded,
  kRun,
  kDrovanHome,
  kDrovanRaise,
  kCreateObj,
  kRemoveObj,
  kObjMethod,
  kRunMethod,
  kIsReady,
  kGetReturn,
  kQuit
};

constexpr std::size_t kAnyCount = ~std::size_t{0};

struct OleMethod {
  const char *name;
  QelDISPID dispid;
  std::size_t maxArgs; // the client's arguments; kAnyCount: a call's own
};

// A new method needs an identifier above, a row here and a case in Qel_OleInvoke; with no case it
// is answered as member not found. The count is an upper limit only: missing arguments are noticed
// by textArg and objectArg when they are read.
constexpr OleMethod gQel_OleMethodTable[] = {
    {"LOADWORKSPACE", kLoadWorkspace, 2},
    {"ISLOADED", kIsLoaded, 1},
    {"RUN", kRun, 0},
    {"DROVANHOME", kDrovanHome, 0},
    {"DROVANRAISE", kDrovanRaise, 0},
    {"CREATEOBJ", kCreateObj, kAnyCount},
    {"REMOVEOBJ", kRemoveObj, 1},
    {"OBJMETHOD", kObjMethod, kAnyCount},
    {"RUNMETHOD", kRunMethod, kAnyCount},
    {"ISREADY", kIsReady, 0},
    {"GETRETURN", kGetReturn, 0},
    {"QUIT", kQuit, 0},
};

const OleMethod *methodOf(const std::string &name) {
  for (const OleMethod &m : gQel_OleMethodTable)
    if (strcasecmp(m.name, name.c_str()) == 0)
      return &m;
  return nullptr;
}

dvauto::Server gServer;
// Lets QUIT revoke the server early and Qel_OleStopServer ask again later without a second revoke;
// a successful start clears it.
bool gRevoked = false;

// ---- Conversions ----

std::string toUtf8(const char *text) { return text ? qelrt::cp1252ToUtf8(text) : std::string(); }

// A value from a client as an Any; false when it has no Any.
bool toAny(const Value &v, Any &out) {
  switch (v.kind) {
  case Value::Empty: out = Any(); return true;
  case Value::Short: out = Any(static_cast<short>(v.number)); return true;
  case Value::Long:
  case Value::Bool: out = Any(static_cast<std::int32_t>(v.number)); return true;
  case Value::Byte: out = Any(static_cast<char>(v.number)); return true;
  case Value::Double: out = Any(v.real); return true;
  case Value::Text: out = Any(qelrt::utf8ToCp1252(v.text.c_str()).c_str()); return true;
  // A handle is taken only if it is still listed, so an object given up through REMOVEOBJ is
  // refused as an argument afterwards.
  case Value::Object:
    if (cQelObject *object = objectOfHandle(v.object)) {
      out = Any(kQelTypeObject, object);
      return true;
    }
    return false; // not one of ours
  // Converts each item through toAny again, so one item without a language value makes the whole
  // array fail.
  case Value::Array:
    if (cQelArray *array = convertSafeArrayToQelArray(v)) {
      out = Any(Qel_MakeArrayCode(kQelTypeAny, array->mDimensionality), array);
      return true;
    }
    return false;
  case Value::Unsupported: break;
  }
  return false;
}

bool isObjectType(int id) { return id == kQelTypeObject || Qel_IsClassType(id); }

// A value of the given type (an element type, or the value's own) for a
// client; false when it has none.
bool toValue(Any a, Value &out, bool arraysAllowed) {
  short code = a.typeCode();
  int id = Qel_TypeIdentifier(code);
  out = Value();
  // Arrays are settled before the switch, which looks at the identifier alone. Both callers here
  // pass false: ConvertReturnValue handles an outer array itself, and an array inside an array is
  // refused. A null array succeeds and gives an empty value.
  if (Qel_TypeHasArrayBits(code)) {
    if (!arraysAllowed)
      return false;
    auto *array = static_cast<cQelArray *>(a.payloadPointer());
    return !array || convertQelArrayToSafeArray(array, out);
  }
  if (Qel_IsEnumType(id)) {
    out.kind = Value::Long;
    out.number = a.payloadLong();
    return true;
  }
  switch (id) {
  // No value is still a success: a call without a result reaches the client as an empty value, not
  // as an error.
  case 0:
  case kQelTypeUnknown:
  case kQelTypeVoid: return true;
  // Characters travel as small numbers, not as text.
  case kQelTypeChar:
  case kQelTypeShort:
    out.kind = Value::Short;
    out.number = static_cast<short>(a.toLong());
    return true;
  case kQelTypeLong:
    out.kind = Value::Long;
    out.number = a.payloadLong();
    return true;
  case kQelTypeFloat:
  case kQelTypeDouble:
    out.kind = Value::Double;
    out.real = a.toDouble();
    return true;
  case kQelTypeString:
  case kQelTypeArrayBody:
    out.kind = Value::Text;
    out.text = toUtf8(static_cast<char *>(a.payloadPointer()));
    return true;
  default: break;
  }
  if (!isObjectType(id))
    return false;
  // Converting an object also lists it, so each object returned to a client is held until
  // REMOVEOBJ. A null object succeeds with an empty value.
  if (auto *object = static_cast<cQelObject *>(a.payloadPointer())) {
    out.kind = Value::Object;
    out.object = handOut(object);
  }
  return true;
}

// ---- Calls ----

dvauto::Reply failure(QelHRESULT hresult, std::string description = {}) {
  dvauto::Reply r;
  r.hresult = hresult;
  r.description = std::move(description);
  return r;
}

dvauto::Reply exceptionReply(cQelException *e) {
  QelExcepInfo info{};
  Qel_OleFillExcepInfo(&info, e);
  dvauto::Reply r = failure(kQelDISP_E_EXCEPTION, info.description);
  r.exception = true;
  r.code = info.code;
  r.source = info.source;
  return r;
}

// Runs body under a trap. A failure inside a language procedure leaves
// the interpreter in that procedure's frame: the server goes back to
// running none, so that its next failure is reported as one outside any.
template <typename F>
cQelException *serverProtect(F &&body) {
  Context saved;
  Qel_ContextSave(&saved);
  cQelException *e = Qel_Protect(std::forward<F>(body));
  if (e)
    Qel_ContextRestore(&saved);
  return e;
}

// The stored result for the client, as GETRETURN gives it.
dvauto::Reply storedResult() {
  // Leaves the stored value in place, so GETRETURN can be asked repeatedly and gives the same
  // result until another call replaces it.
  QelVariant v;
  QelHRESULT hr = ConvertReturnValue(gRequest.value, &v);
  if (hr < 0)
    return failure(hr);
  dvauto::Reply r;
  r.value = v;
  return r;
}

// Argument position n as text (DispGetParam's failures).
QelHRESULT textArg(std::vector<Value> &args, std::size_t n, std::string &out) {
  // Writes out only on success, and tells a missing argument from one of the wrong kind. The text
  // changes from the bus's UTF-8 to the code page 1252 the language uses.
  if (n >= args.size())
    return kQelDISP_E_PARAMNOTFOUND;
  if (args[n].kind != Value::Text)
    return kQelDISP_E_TYPEMISMATCH;
  out = qelrt::utf8ToCp1252(args[n].text.c_str());
  return kQelS_OK;
}

// Argument position n as one of the objects this server handed out.
QelHRESULT objectArg(std::vector<Value> &args, std::size_t n, cQelObject *&out) {
  if (n >= args.size())
    return kQelDISP_E_PARAMNOTFOUND;
  // A value that is no object and a handle that is not listed end in the same type mismatch.
  out = args[n].kind == Value::Object ? objectOfHandle(args[n].object) : nullptr;
  return out ? kQelS_OK : kQelDISP_E_TYPEMISMATCH;
}

bool endsWith(const std::string &path, const char *extension, const char *second) {
  return Qel_TestFilenameExtension(path.c_str(), extension, second) != 0;
}

// Keeps the path as given when no full form can be made. Loading and ISLOADED both pass through
// here, so that the same relative path leads to the same name.
std::string fullPath(const std::string &path) {
  char *full = Qel_EnvFullPathName(path.c_str());
  return full ? full : path;
}

// The extension chooses between a library and a workspace; anything else is refused with a
// message. The reply is empty on success, and the reason gathered in why is sent only when ok
// stays false.
dvauto::Reply loadWorkspace(std::vector<Value> &args) {
  std::string path;
  if (QelHRESULT hr = textArg(args, 0, path); hr < 0)
    return failure(hr);
  path = fullPath(path);
  bool notice = args.size() > 1 && args[1].kind != Value::Empty && args[1].number != 0;
  if (notice)
    qelrt::statusBox(1, 0, "Loading %s...", path.c_str());
  bool ok = false;
  std::string why;
  // A failing restore must not end the process as it would during
  // start-up: the client is told and the server goes on.
  gQel_InitialLoadComplete = 1;
  if (endsWith(path, ".dll", ".so")) {
    // Starts at 0 because a failure raised inside the body skips the assignment, and must then
    // read as not loaded.
    int16_t status = 0;
    if (cQelException *e = serverProtect([&] { status = Qel_LoadLibrary(path.c_str()); })) {
      why = toUtf8(e->GetText());
    }
    if (status != 1) {
      std::string text = "Error loading library: " + path;
      qelrt::showError(text.c_str());
      // The text of a raised error says more than the general message, so it is kept when there is
      // one.
      if (why.empty())
        why = toUtf8(text.c_str());
    }
    ok = status != 0;
  } else if (endsWith(path, ".dvw", ".dxw")) {
    int16_t status = 0;
    if (cQelException *e = serverProtect([&] { status = Qel_RestoreWorkspace(path.c_str(), 0); })) {
      // This return bypasses the common closing of the status box further down, so the box has to
      // be taken away here.
      if (notice)
        qelrt::statusBox(0, 0, "%s", "");
      return exceptionReply(e);
    }
    ok = status != 0;
    if (!ok)
      why = toUtf8(gQel_RestoreError ? gQel_RestoreError : ("Can't load workspace " + path).c_str());
  } else {
    std::string text = "Not a workspace or dll: " + path;
    qelrt::showError(text.c_str());
    why = toUtf8(text.c_str());
  }
  if (notice)
    qelrt::statusBox(0, 0, "%s", "");
  if (!ok)
    return failure(kQelCO_E_ERRORINAPP, why);
  gQel_InitialLoadComplete = 1;
  return {};
}

dvauto::Reply isLoaded(std::vector<Value> &args) {
  std::string path;
  if (QelHRESULT hr = textArg(args, 0, path); hr < 0)
    return failure(hr);
  path = fullPath(path);
  dvauto::Reply r;
  r.value.kind = Value::Bool;
  // Code spaces are numbered from 1 up to and including the maximum. Free or unnamed entries are
  // passed over, and a path that matches none is answered with false rather than an error.
  for (int32_t n = 1; n <= kQelMaxLoadedCodeSpaces; ++n) {
    CodeSpace *cs = Qel_CodeSpaceEntry(n);
    if (cs && cs->name && strcasecmp(cs->name, path.c_str()) == 0)
      r.value.number = 1;
  }
  return r;
}

// CREATEOBJ, OBJMETHOD and RUNMETHOD: body runs under a trap and gives the
// stored result.
template <typename F>
dvauto::Reply trapped(F body) {
  // Filled only if body completes, so after a failure the earlier stored result is untouched and
  // GETRETURN still gives it.
  Any value;
  if (cQelException *e = serverProtect([&] { value = body(); })) {
    gRequest.result = kQelCO_E_ERRORINAPP;
    return exceptionReply(e);
  }
  gRequest.value = value;
  return storedResult();
}

// Converts the arguments from position first on; the position reported for a bad one counts from
// the client's own first argument, as 0. For RUNMETHOD with a name, 5 and an unsupported value,
// first is 1 and the message names argument 2.
dvauto::Reply callArgs(std::vector<Value> &args, int first, cQelArray *&array) {
  QelDispParams params{&args};
  unsigned int argErr = 0;
  array = argsSet(&params, first, &argErr);
  if (!array)
    return failure(kQelDISP_E_BADVARTYPE, "argument " + std::to_string(argErr) + " has no value here");
  return {};
}

// A number a client passes for an integer parameter must fit it: the
// call's conversion would turn 1e300 silently into -2147483648. The
// arguments from args[first] go to the parameters from the proc's
// parameter firstParam on.
dvauto::Reply checkIntegerArgs(cQelProcSym *proc, int firstParam, const std::vector<Value> &args,
                               std::size_t first) {
  // An unknown method or constructor passes unchecked here, and is left to the call itself to deal
  // with.
  if (!proc)
    return {};
  // The last parameter of a procedure with variable arguments has no fixed type to check against,
  // so the check ends before it.
  int fixed = proc->psym_nparams - ((proc->psym_flags & kQelProcVarArgs) ? 1 : 0);
  for (std::size_t i = first; i < args.size(); ++i) {
    // For OBJMETHOD with object, name, x and y, first is 2 and firstParam is 2, so x at position 2
    // is checked against parameter 2 and y against parameter 3.
    int param = firstParam + static_cast<int>(i - first);
    if (param > fixed || param > QEL_MAX_PARAMS)
      break;
    auto type = static_cast<short>(proc->psym_ptypes[param]);
    bool integer = type == kQelTypeChar || type == kQelTypeShort || type == kQelTypeLong ||
                   (!Qel_TypeHasArrayBits(type) && Qel_IsEnumType(Qel_TypeIdentifier(type)));
    double d = args[i].real;
    // The limits are those of a 32-bit integer after the fraction is cut off: 2147483647.9 passes
    // and 2147483648.0 does not. The negated form also refuses NaN, for which both comparisons are
    // false.
    if (integer && args[i].kind == Value::Double && !(d > -2147483649.0 && d < 2147483648.0))
      return failure(kQelDISP_E_OVERFLOW, "argument " + std::to_string(i) + " is out of range for " +
                                              toUtf8(proc->sym_name) + "'s parameter");
  }
  return {};
}

cQelProcSym *methodNamed(cQelObject *object, const std::string &name) {
  // A null object gets 0, below the class identifiers, and so has no method to check; callMethod
  // reports it later under its trap.
  int16_t cls = object ? Qel_GetObjectID(object) : 0;
  if (cls < kQelTypeObject)
    return nullptr;
  auto *sym = static_cast<cQelStructSym *>(gQel_ObjectSymbols[cls]);
  return sym ? Qel_MethodLookup(sym, name.c_str()) : nullptr;
}

// Climbs to the nearest class with a constructor of its own, since a class without one is checked
// against what its superclass takes. An unknown class name gives null.
cQelProcSym *constructorOf(const std::string &className) {
  auto *cls = static_cast<cQelStructSym *>(Qel_StructSymLookup(className.c_str()));
  for (cQelStructSym *c = cls; c; c = c->ssym_super)
    if (Qel_ClassConstructor(c))
      return Qel_ClassConstructor(c);
  return nullptr;
}

dvauto::Reply createObj(std::vector<Value> &args) {
  std::string name;
  if (QelHRESULT hr = textArg(args, 0, name); hr < 0)
    return failure(hr);
  // Must come before callArgs, because the range is tested on the client's numbers as they
  // arrived.
  if (dvauto::Reply r = checkIntegerArgs(constructorOf(name), 2, args, 1); r.hresult < 0)
    return r;
  cQelArray *array = nullptr;
  if (dvauto::Reply r = callArgs(args, 1, array); r.hresult < 0)
    return r;
  Any type(name.c_str());
  return trapped([&] {
    cQelObject *object = Qel_CreateRuntimeObject(type, array);
    if (!object)
      Qel_RuntimeError("Can't create an object of class %s", name.c_str());
    // storedResult will hand the same object out again when it builds the reply; the search in
    // handOut keeps that to one entry.
    handOut(object);
    return Any(kQelTypeObject, object);
  });
}

dvauto::Reply removeObj(std::vector<Value> &args) {
  cQelObject *object = nullptr;
  if (QelHRESULT hr = objectArg(args, 0, object); hr < 0)
    return failure(hr, "not an object of this server");
  if (Qel_IsKindOf(object->typeID(), kApplicationClassID))
    Qel_NotifyWorkspaceList(3);
  // Only the list entry goes, not the object itself. From here on the handle is refused, and the
  // object lives on only while something else refers to it.
  if (cQelObjList *e = findListed(object))
    e->Unlink();
  return {};
}

// nameAt is where the method name stands: 1 for OBJMETHOD, after the object, and 0 for RUNMETHOD.
// The method's own arguments follow it.
dvauto::Reply callMethod(cQelObject *object, std::vector<Value> &args, std::size_t nameAt) {
  std::string name;
  if (QelHRESULT hr = textArg(args, nameAt, name); hr < 0)
    return failure(hr);
  // Parameter 1 of a method is its object.
  if (dvauto::Reply r = checkIntegerArgs(methodNamed(object, name), 2, args, nameAt + 1); r.hresult < 0)
    return r;
  cQelArray *array = nullptr;
  if (dvauto::Reply r = callArgs(args, static_cast<int>(nameAt + 1), array); r.hresult < 0)
    return r;
  return trapped([&] {
    // Raised inside the trap, so that a RUNMETHOD without an application becomes an exception
    // reply.
    if (!object)
      Qel_RuntimeError("No current application for %s", name.c_str());
    return Qel_CallMethodByName(object, Qel_LowString(name.c_str()), array);
  });
}

// Only notes the request, so the client has its reply before main runs or the process exits. Until
// the state is idle again, every method but ISREADY is refused.
dvauto::Reply record(QelDISPID dispid) {
  if (dispid == kQuit)
    Qel_OleRevokeServer();
  gRequest.state = kPending;
  gRequest.dispid = dispid;
  gRequest.result = kQelS_OK;
  return {};
}

} // namespace

dvauto::Reply Qel_OleInvoke(const std::string &method, std::vector<Value> &args) {
  const OleMethod *m = methodOf(method);
  if (!m)
    return failure(kQelDISP_E_UNKNOWNNAME, "no method " + method);
  // Arguments a method does not take are refused, not ignored.
  if (m->maxArgs != kAnyCount && args.size() > m->maxArgs)
    return failure(kQelDISP_E_BADPARAMCOUNT,
                   std::string(m->name) + " takes at most " + std::to_string(m->maxArgs) + " arguments");
  QelDISPID dispid = m->dispid;
  // Answered ahead of the busy test below, or a client could not poll for the end of its RUN.
  if (dispid == kIsReady) {
    dvauto::Reply r;
    r.value.kind = Value::Bool;
    r.value.number = gRequest.state == kIdle;
    return r;
  }
  if (gRequest.state != kIdle)
    return failure(kQelE_ACCESSDENIED, "a request is still running");
  switch (dispid) {
  case kLoadWorkspace: return loadWorkspace(args);
  case kIsLoaded: return isLoaded(args);
  case kRun:
    // Told now, not only in an alert after the client was told it runs.
    if (!Qel_UserProcSymLookup("main") && !Qel_CppProcSymLookup("main"))
      return failure(kQelCO_E_ERRORINAPP, "Can't run: no main() routine defined");
    return record(dispid);
  case kQuit: return record(dispid);
  case kDrovanHome: {
    dvauto::Reply r;
    r.value.kind = Value::Text;
    r.value.text = toUtf8(gQel_QELHome);
    return r;
  }
  case kDrovanRaise: Qel_Upper().raiseApplicationWindows(); return {};
  case kCreateObj: return createObj(args);
  case kRemoveObj: return removeObj(args);
  case kObjMethod: {
    cQelObject *object = nullptr;
    if (QelHRESULT hr = objectArg(args, 0, object); hr < 0)
      return failure(hr, "not an object of this server");
    return callMethod(object, args, 1);
  }
  case kRunMethod: return callMethod(Qel_Upper().currentApplication(), args, 0);
  case kGetReturn: return storedResult();
  default: return failure(kQelDISP_E_MEMBERNOTFOUND);
  }
}

namespace {

// ---- RUN ----

std::string gRunText;

void runMain() {
  gQel_CompletedRestore = 0;
  if (!Qel_UserProcSymLookup("main") && !Qel_CppProcSymLookup("main")) {
    qelrt::showError("Can't run: no main() routine defined");
    return;
  }
  // Kept in a variable that outlives this function because the lexer's console pointers refer into
  // its buffer; it must not be changed while they are in use.
  gRunText = "main();\n";
  Qel_LexInit(1, stdin, nullptr);
  gQel_ConsoleInput = gRunText.data();
  gQel_CurrentConsolePos = gRunText.data();
  gQel_LexLineNumber = 0;
  gQel_LexCharNumber = 0;
  void *cursor = Qel_Upper().getCursor();
  Qel_Upper().setCursor(gQel_WatchCursor);
  cQelException *failure = nullptr;
  int16_t status = 0;
  if (gQel_DoLexTest)
    Qel_LexTest();
  else
    status = Qel_ExecuteSource(&failure);
  Qel_LexEndConsoleText();
  qelrt::consoleFlush();
  Qel_Upper().setCursor(cursor);
  // Under a development session control returns to the server. A standalone program ends here,
  // with exit code 0 on success, the error's text if one was caught, and 1 otherwise.
  if (!gQel_StandaloneApp)
    return;
  if (status == 0)
    Qel_Exit(0);
  else if (failure)
    Qel_Fatal("Uncaught error: %s\n%s\n", failure->GetText() ? failure->GetText() : "",
              failure->GetContext() ? failure->GetContext() : "");
  else
    Qel_Exit(1);
}

// Serves the calls waiting on the bus, from the window system's timer.
bool serveWaiting() { return gServer.serve(0); }

} // namespace

// ---- Conversions ----

cQelArray *argsSet(QelDispParams *params, int first, unsigned int *argErr) {
  // Null means that an argument could not be converted; no arguments at all give an empty array,
  // so callers can treat null as failure. argErr may be null.
  std::vector<Value> &args = *params->args;
  int count = static_cast<int>(args.size()) - first;
  cQelArray *array = Qel_Array(kQelTypeAny, count < 0 ? 0 : count);
  for (int i = 0; i < count; ++i) {
    Any value;
    if (!toAny(args[static_cast<std::size_t>(first + i)], value)) {
      if (argErr)
        *argErr = static_cast<unsigned int>(first + i);
      return nullptr;
    }
    array->set(value, i);
  }
  return array;
}

QelHRESULT ConvertReturnValue(Any value, QelVariant *result) {
  *result = QelVariant();
  if (Qel_TypeHasArrayBits(value.typeCode())) {
    auto *array = static_cast<cQelArray *>(value.payloadPointer());
    return !array || convertQelArrayToSafeArray(array, *result) ? kQelS_OK : kQelE_OUTOFMEMORY;
  }
  return toValue(value, *result, false) ? kQelS_OK : kQelDISP_E_BADVARTYPE;
}

// Takes one to three dimensions with the items in row order, the last subscript moving fastest:
// with extents 2 and 3, item 4 goes to (1, 1). Too few items give null. Subscripts of dimensions
// the array lacks are passed as -1.
cQelArray *convertSafeArrayToQelArray(const Value &in) {
  std::size_t dims = in.dims.size();
  if (in.kind != Value::Array || dims < 1 || dims > 3)
    return nullptr;
  int32_t n[3] = {0, 0, 0};
  for (std::size_t d = 0; d < dims; ++d)
    n[d] = in.dims[d];
  cQelArray *array = Qel_Array(kQelTypeAny, static_cast<short>(dims), n[0], n[1], n[2]);
  std::size_t next = 0;
  for (int32_t i = 0; i < n[0]; ++i)
    for (int32_t j = 0; j < (dims > 1 ? n[1] : 1); ++j)
      for (int32_t k = 0; k < (dims > 2 ? n[2] : 1); ++k) {
        Any value;
        if (next >= in.items.size() || !toAny(in.items[next++], value))
          return nullptr;
        array->set(value, i, dims > 1 ? j : -1, dims > 2 ? k : -1);
      }
  return array;
}

bool convertQelArrayToSafeArray(cQelArray *array, Value &out) {
  out = Value();
  if (!array)
    return true;
  short dims = array->mDimensionality;
  out.kind = Value::Array;
  // Extents of 1 let the loops over missing dimensions run once, so the same three loops serve
  // every shape.
  int32_t n[3] = {1, 1, 1};
  for (short d = 0; d < dims; ++d) {
    n[d] = array->extent(d + 1);
    out.dims.push_back(n[d]);
  }
  for (int32_t i = 0; i < n[0]; ++i)
    for (int32_t j = 0; j < n[1]; ++j)
      for (int32_t k = 0; k < n[2]; ++k) {
        char *at = array->GetElementAddress(i, dims > 1 ? j : -1, dims > 2 ? k : -1);
        Any element(Qel_RuntimeAny(at, array->mElementType));
        Value v;
        if (!toValue(element, v, false)) {
          // Clears what was gathered so far, so a caller never sees part of an array.
          out = Value();
          return false;
        }
        out.items.push_back(std::move(v));
      }
  return true;
}

void Qel_OleFillExcepInfo(QelExcepInfo *info, cQelException *e) {
  if (!info)
    return;
  *info = QelExcepInfo{};
  if (!e)
    return;
  // Major 5 and minor 12 give 5012. The field has 16 bits, so 65535 is the largest code that keeps
  // its full value.
  info->code = static_cast<std::uint16_t>(e->GetMajor() * 1000 + e->GetMinor());
  info->source = toUtf8(e->GetContext());
  info->description = toUtf8(e->GetText());
}

// Calls a method directly and leaves gRequest alone, so GETRETURN does not see this result. object
// and params must not be null; result, excepInfo and argErr may be.
QelHRESULT Qel_OleInvokeMethod(cQelObject *object, const char *name, QelDispParams *params,
                               QelVariant *result, QelExcepInfo *excepInfo, unsigned int *argErr) {
  QelVariant local;
  if (!result)
    result = &local;
  *result = QelVariant();
  cQelArray *array = argsSet(params, 0, argErr);
  if (!array)
    return kQelDISP_E_BADVARTYPE;
  Any value;
  if (cQelException *e = serverProtect([&] { value = object->callMethod(Qel_LowString(name), array); })) {
    if (excepInfo)
      Qel_OleFillExcepInfo(excepInfo, e);
    return kQelDISP_E_EXCEPTION;
  }
  return ConvertReturnValue(value, result);
}

// ---- The server ----

QelHRESULT Qel_OleStartServer() {
  QelGUID id = kQelAutomationCLSID;
  // Shifts the identifier by the user's offset, so that servers with different offsets take
  // different bus names.
  id.data1 += static_cast<std::uint32_t>(gQel->UserCLSIDOffset);
  objectList();
  int r = gServer.start(dvauto::busName(id.data1, id.data2, id.data3, id.data4), Qel_OleInvoke);
  if (r < 0) {
    // As a Win32 error code in an HRESULT.
    auto hr = static_cast<QelHRESULT>(0x80070000u | static_cast<std::uint32_t>(-r & 0xFFFF));
    char text[64];
    std::snprintf(text, sizeof text, "OLE not initialized. Error = %lx",
                  static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    qelrt::showError(text);
    return hr;
  }
  gRevoked = false;
  Qel_Upper().pollAutomation(serveWaiting);
  return kQelS_OK;
}

QelHRESULT Qel_OleRevokeServer() {
  if (gRevoked)
    return kQelS_OK;
  gServer.revoke();
  gRevoked = true;
  return kQelS_OK;
}

// No client keeps a reference to anything on the bus, so stopping never
// has to refuse (nor raise, which would find no trap at exit).
int32_t Qel_OleStopServer() {
  // The timer's callback goes first, so that it cannot serve a server that is being stopped.
  Qel_Upper().pollAutomation(nullptr);
  Qel_OleRevokeServer();
  gServer.stop();
  return 0;
}

int Qel_OleRequestPending() { return gRequest.state == kPending; }

void Qel_OleRunPendingRequest() {
  if (gRequest.state != kPending)
    return;
  // Set before the work starts, because main may enter its own event loop and not return for a
  // long time; Qel_OleCompleteRunningRequest recognises that case by this state.
  gRequest.state = kRunning;
  QelHRESULT result = kQelS_OK;
  switch (gRequest.dispid) {
  case kRun: runMain(); break;
  case kQuit: Qel_Exit(0); break;
  default: result = kQelDISP_E_MEMBERNOTFOUND; break;
  }
  gRequest.result = result;
  gRequest.state = kIdle;
}

void Qel_OleCompleteRunningRequest() {
  if (gRequest.state != kRunning)
    return;
  // main entered its own event loop: the client may go on.
  gRequest.state = kIdle;
  cQelObject *app = Qel_Upper().currentApplication();
  // Makes the application the result of RUN, so that GETRETURN gives the client an object to use
  // with OBJMETHOD.
  gRequest.value = app ? Any(kQelTypeObject, app) : Any();
}

void Qel_OleServe() {
  while (gServer.connected()) {
    // With an application window the event step does the work (its idle
    // time serves the bus); without one the bus is all there is.
    if (Qel_Upper().applicationEventStep())
      continue;
    if (!gServer.serve(-1))
      break;
    // serve has returned by now, so a RUN or QUIT recorded during it is carried out here and not
    // inside the client's call.
    if (Qel_OleRequestPending())
      Qel_OleRunPendingRequest();
    else
      Qel_OleCompleteRunningRequest();
  }
}
