// The automation client object over the core's automation handles, and its
// registration.
#include "exchange/cOle2.h"

#include <vector>

#include "drovan/errors.h"
#include "drovan/ole.h"
#include "drovan/registration.h"
#include "drovan/system.h"

// Wraps numeric automation handles in objects that form a tree, so that releasing one also
// releases what was obtained through it. A root gets its handle from createPID; createDispatch
// calls a member, stores the resulting handle in a child and lists that child as a kid. Calls to
// methods and properties pass their arguments through argumentsOf and hand back plain values. A
// handle of 0 marks an object that is unbound, either not yet created or already released.
std::int16_t gTally_cOle2ID = 0;

namespace {

// The call's arguments: a cOle2 among them stands for its object.
std::vector<QelOleArg> argumentsOf(cQelArray *args) {
  std::vector<QelOleArg> out;
  if (!args)
    return out;
  // Converting to an array of Any lets the loop read each element the same way, whatever element
  // type the caller's array had.
  cQelArray *values = Qel_ArrayConvert(args, Qel_MakeArrayCode(kQelTypeAny, args->dimensionality()));
  for (std::int32_t i = 0; i < values->extent(1); ++i) {
    QelOleArg arg;
    arg.value = values->getAny(i);
    // The cast below holds only for a cOle2 or a class derived from it, so nil, plain values and
    // arrays are ruled out before the kind is tested.
    short type = Qel_AnyDynType(arg.value);
    if (!arg.value.isNil() && type >= kQelTypeObject && !Qel_TypeHasArrayBits(type) &&
        Qel_IDIsKindOfID(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(gTally_cOle2ID))) {
      auto *o = static_cast<cOle2 *>(arg.value.payloadPointer());
      // The message counts from 1: an unbound object at i = 2 is reported as argument 3.
      if (!o->m_Handle)
        Qel_RuntimeError("Automation argument %d has no object", static_cast<int>(i + 1));
      arg.object = o->m_Handle;
    }
    out.push_back(arg);
  }
  return out;
}

} // namespace

// A null name becomes the shared null string, which printLevel can print. The parent is only
// remembered here; the object joins its kids through createDispatch or addKid.
cOle2::cOle2(cOle2 *parent, char *name) : m_Parent(parent), m_Name(name ? name : gQel_NullString) {}

std::int32_t cOle2::createPID(std::int32_t dispatch, char *progID) {
  TALLY_CALLUP_LONG("createPID", 2, progID);
  m_Handle = Qel_OleCreate(progID);
  return m_Handle != 0;
}

// Succeeds only if the member yields an object; a plain value is dropped and 0 returned. The child
// takes over the handle. It should have been constructed with this object as its parent, since
// release detaches it from m_Parent.
std::int32_t cOle2::createDispatch(std::int32_t dispatch, char *name, std::int32_t propFlag, cOle2 *child,
                                   cQelArray *args) {
  TALLY_CALLUP_LONG("createDispatch", 5, name, propFlag, child, args);
  if (!m_Handle || !child)
    return 0;
  std::int32_t handle = 0;
  Qel_OleInvoke(m_Handle, name, propFlag ? kQelOleGet : kQelOleMethod, argumentsOf(args), &handle);
  if (!handle)
    return 0;
  child->m_Handle = handle;
  addKid(kTallyVirtual, child);
  return 1;
}

Any cOle2::invokeMethod(std::int32_t dispatch, char *name, cQelArray *args) {
  TALLY_CALLUP_ANY("invokeMethod", 3, name, args);
  std::int32_t handle = 0;
  Any result = Qel_OleInvoke(m_Handle, name, kQelOleMethod, argumentsOf(args), &handle);
  // An object nobody asked to keep is not kept.
  if (handle)
    Qel_OleRelease(handle);
  return result;
}

void cOle2::propertySet(std::int32_t dispatch, char *name, Any value) {
  TALLY_CALLUP_VOID("propertySet", 3, name, value);
  std::int32_t handle = 0;
  QelOleArg arg;
  arg.value = value;
  Qel_OleInvoke(m_Handle, name, kQelOlePut, {arg}, &handle);
}

// To keep an object that a property yields, use createDispatch with propFlag set: the handle
// received here is released before the value is returned.
Any cOle2::property(std::int32_t dispatch, char *name, cQelArray *args) {
  TALLY_CALLUP_ANY("property", 3, name, args);
  std::int32_t handle = 0;
  Any result = Qel_OleInvoke(m_Handle, name, kQelOleGet, argumentsOf(args), &handle);
  if (handle)
    Qel_OleRelease(handle);
  return result;
}

// The handle still belongs to this object and is no longer valid after release.
std::int32_t cOle2::dispatch(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("dispatch", 1);
  return m_Handle;
}

// Goes depth first: kids, then the entry in the parent's list, then the object's own handle. With
// kids A, B and C, C leaves from index 2 and the list shrinks to A and B, so index 1 is still B.
void cOle2::release(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("release", 1);
  if (m_Kids) {
    // Kids detach themselves as they go: release from the end.
    for (std::int32_t i = m_Kids->extent(1) - 1; i >= 0; --i)
      if (auto *kid = static_cast<cOle2 *>(m_Kids->getPointer(i)))
        kid->release(kTallyVirtual);
    m_Kids = nullptr;
  }
  if (m_Parent)
    m_Parent->detachKid(kTallyVirtual, this);
  if (m_Handle)
    Qel_OleRelease(m_Handle);
  // Zero keeps a second release from giving the same handle back twice.
  m_Handle = 0;
}

void cOle2::addKid(std::int32_t dispatch, cOle2 *kid) {
  TALLY_CALLUP_VOID("addKid", 2, kid);
  if (!kid)
    return;
  // The array is made with the first kid, so null means there are none. It is allowed to expand
  // because kids are appended by writing past its end.
  if (!m_Kids) {
    m_Kids = Qel_Array(gTally_cOle2ID, 0);
    m_Kids->expandFlagsSet(1, 0, 0);
  }
  // Indices start at 0, so the extent is the next free place: with two kids the third goes to
  // index 2.
  m_Kids->set(static_cast<cQelObject *>(kid), m_Kids->extent(1));
}

// Removes the first entry for this kid and keeps the others in order; a kid that is not listed
// changes nothing.
void cOle2::detachKid(std::int32_t dispatch, cOle2 *kid) {
  TALLY_CALLUP_VOID("detachKid", 2, kid);
  if (!m_Kids)
    return;
  std::int32_t n = m_Kids->extent(1);
  for (std::int32_t i = 0; i < n; ++i) {
    if (m_Kids->getPointer(i) != kid)
      continue;
    for (std::int32_t j = i; j + 1 < n; ++j)
      m_Kids->set(m_Kids->getPointer(j + 1), j);
    // The argument is the new last index, not a count: of three kids, two remain at indices 0 and
    // 1, and n - 2 is 1.
    m_Kids->contract(n - 2, -1, -1);
    return;
  }
}

// Recurses one level per generation. The width argument pads an empty string to two spaces per
// level, so depth 2 is indented by four.
void cOle2::printLevel(int depth) {
  qelrt::consolePrintf("%*s%s%s\n", depth * 2, "", m_Name, m_Handle ? "" : " (released)");
  if (!m_Kids)
    return;
  for (std::int32_t i = 0; i < m_Kids->extent(1); ++i)
    if (auto *kid = static_cast<cOle2 *>(m_Kids->getPointer(i)))
      kid->printLevel(depth + 1);
}

void cOle2::printTree(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("printTree", 1);
  printLevel(0);
}

void cOle2::useMethodCache(std::int32_t dispatch, std::int32_t flag) {
  TALLY_CALLUP_VOID("useMethodCache", 2, flag);
  // Members are found by name on every call; the flag is kept for callers
  // that read it back.
  m_UseMethodCache = flag;
}

// The zero test comes first, so an unbound object is answered without asking the core.
std::int32_t cOle2::isValidPID(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("isValidPID", 1);
  return m_Handle != 0 && Qel_OleIsValid(m_Handle);
}

void cOle2Init() { Qel_OleInit(); }
void cOle2UnInit() { Qel_OleUnInit(); }

namespace {

cOle2 *Ole2_init(cQelObject *, cOle2 *parent, char *name) { return Qel_NewForLanguage<cOle2>(parent, name); }

using namespace dvreg;
using O = cOle2;

const cQelTypeReg kOle2Table[] = {
    beginClass("cOle2"),
    constructor("cOle2", entry(&Ole2_init), "Create an automation client object"),
    parm("cOle2", "parent"),
    parm(kString, "name"),
    protectedField("cOle2", "m_Parent", offsetOf(&O::m_Parent)),
    protectedField(kString, "m_Name", offsetOf(&O::m_Name)),
    protectedField(arrayOf("cOle2"), "m_Kids", offsetOf(&O::m_Kids)),
    protectedField(kLong, "m_Handle", offsetOf(&O::m_Handle)),
    protectedField(kBoolean, "m_UseMethodCache", offsetOf(&O::m_UseMethodCache)),
    virtualMethod(kBoolean, "createPID", thunk<&O::createPID>(), "Create the object of a program identifier"),
    parm(kString, "prog_id"),
    virtualMethod(kBoolean, "createDispatch", thunk<&O::createDispatch>(),
                  "Bind a child to a member's object"),
    parm(kString, "name"),
    parm(kBoolean, "prop_flag"),
    parm("cOle2", "child"),
    parm(arrayOf(kAny), "args", kNil),
    virtualMethod(kAny, "invokeMethod", thunk<&O::invokeMethod>(), "Call a method"),
    parm(kString, "name"),
    parm(arrayOf(kAny), "args", kNil),
    virtualMethod(kVoid, "propertySet", thunk<&O::propertySet>(), "Set a property"),
    parm(kString, "name"),
    parm(kAny, "value"),
    virtualMethod(kAny, "property", thunk<&O::property>(), "Read a property"),
    parm(kString, "name"),
    parm(arrayOf(kAny), "args", kNil),
    virtualMethod(kLong, "dispatch", thunk<&O::dispatch>(), "Return the object's handle"),
    virtualMethod(kVoid, "release", thunk<&O::release>(), "Release the object and its kids"),
    virtualMethod(kVoid, "addKid", thunk<&O::addKid>(), "Keep an object obtained through this one"),
    parm("cOle2", "kid"),
    virtualMethod(kVoid, "detachKid", thunk<&O::detachKid>(), "Forget a kid"),
    parm("cOle2", "kid"),
    virtualMethod(kVoid, "printTree", thunk<&O::printTree>(), "Print the object and its kids"),
    virtualMethod(kVoid, "useMethodCache", thunk<&O::useMethodCache>(), "Switch the method cache"),
    parm(kBoolean, "flag"),
    virtualMethod(kBoolean, "isValidPID", thunk<&O::isValidPID>(), "Test whether the object is bound"),
    endClass("cOle2.h"),
    end(),
};

const cQelTypeReg kFunctionTable[] = {
    function(kVoid, "cOle2Init", entry(&cOle2Init), "Begin a session with automation objects"),
    function(kVoid, "cOle2UnInit", entry(&cOle2UnInit), "End the session with automation objects"),
    end(),
};

} // namespace

// Registered in order by the spreadsheet helper's module, whose classes
// derive from cOle2 and must be declared after it.
void Tally_Ole2Phase1() { gTally_cOle2ID = Qel_FindOrAddObjectType("cOle2", 1); }

// Needs the ID from phase 1, which argumentsOf also uses to recognise cOle2 arguments.
void Tally_Ole2Phase2() {
  Qel_MakeID("cOle2", gTally_cOle2ID, kQelTypeObject, sizeof(O), "Automation client object", 0, "");
}

// Runs last, when the class has its ID, and adds the class and then the two session functions.
void Tally_Ole2Phase3() {
  Qel_TypeReg(kOle2Table);
  Qel_TypeReg(kFunctionTable);
}
