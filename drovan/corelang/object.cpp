// cQelObject: allocation, identity, the copy protocol, text form, dynamic
// calls and the cached override lookup.
#include "corelang/object.h"

#include "corelang/anydeps.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/langcpp.h"
#include "corelang/members.h"
#include "corelang/objsyms.h"
#include "corelang/symbol.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <strings.h>

#include "drovan/registration.h"
#include "drovan/values.h"
#include "lowmem/lowregion.h"

// Gives the root object its behaviour: collected allocation, an automation interface, copying, a
// text form and the set-up of new instances. In the automation path GetIDsOfNames uses
// findDispatchID to pack a method's place into an integer, and Invoke uses methodOfDispatchID to
// unpack it and then calls the method by name. In construction, a cQelCreateRecord pushes type and
// size on a shared stack, and its finish fills the fields of source classes. Class lookups read
// gQel_ObjectSymbols, so the class symbols have to be declared first.
const QelGUID kQelIID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const QelGUID kQelIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const QelGUID kQelIID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

bool sameGuid(const QelGUID &a, const QelGUID &b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

// Identifiers a copy accepts: registered classes and source classes.
bool copyableID(short id) { return id >= 1 && id <= 999 && (id < gQel_NextObjID || id > gQel_NextStructID); }

} // namespace

// ---- Allocation ------------------------------------------------------------

void *cQelObject::operator new(std::size_t size) {
  return Qel_MemObjectAlloc(static_cast<unsigned>(size), 1, 0);
}

void *cQelObject::operator new(std::size_t size, std::size_t extra) {
  return Qel_MemObjectAlloc(static_cast<unsigned>(size + extra), 1, 0);
}

void *cQelObject::operator new(std::size_t size, std::size_t extra, int atomic) {
  return Qel_MemObjectAlloc(static_cast<unsigned>(size + extra), 1, atomic != 0);
}

// A deallocation function is noexcept unless it says otherwise. Without noexcept(false), an error
// raised from the assertion below would end the process instead of reaching a handler.
void cQelObject::operator delete(void *) noexcept(false) {
  // Also reached when a constructor raises inside a new-expression; the
  // block is then simply left to the collector.
  if (std::uncaught_exceptions() > 0)
    return;
  Qel_Assert("object", __LINE__);
}

void cQelObject::operator delete(void *, std::size_t) noexcept {}
void cQelObject::operator delete(void *, std::size_t, int) noexcept {}

cQelObject *Qel_cObjectInit() { return Qel_NewForLanguage<cQelObject>(); }

cQelObject *cQelObject::create() {
  cQelObject *object = new cQelObject();
  object->SetTypeID(kQelTypeObject);
  return object;
}

void cQelObject::objectFlagsSet(int bits, int on) {
  if (on)
    mObjectFlags = static_cast<short>(mObjectFlags | bits);
  else
    mObjectFlags = static_cast<short>(mObjectFlags & ~bits);
}

int cQelObject::IsStruct() const {
  short id = mTypeID;
  return Qel_IsClassType(id) && id > gQel_NextStructID && id < kQelFirstEnumID;
}

// ---- Automation ------------------------------------------------------------

QelHRESULT cQelObject::QueryInterface(const QelGUID &iid, void **object) {
  if (sameGuid(iid, kQelIID_IUnknown) || sameGuid(iid, kQelIID_IDispatch)) {
    *object = this;
    // Both interfaces are answered with the same pointer. COM wants a reference counted for each
    // pointer handed out, so that the caller's later Release balances it.
    AddRef();
    return kQelS_OK;
  }
  *object = nullptr;
  return kQelE_NOINTERFACE;
}

std::uint32_t cQelObject::AddRef() { return static_cast<std::uint32_t>(++mRefCount); }

// The count frees nothing: reaching zero only changes the number returned, as storage belongs to
// the collector. A Release at zero leaves the count where it is.
std::uint32_t cQelObject::Release() {
  if (mRefCount == 0)
    return 0;
  return static_cast<std::uint32_t>(--mRefCount);
}

QelHRESULT cQelObject::GetTypeInfoCount(unsigned int *count) {
  *count = 0;
  return kQelS_OK;
}

QelHRESULT cQelObject::GetTypeInfo(unsigned int, QelLCID, void **) { return kQelE_NOTIMPL; }

namespace {

cQelStructSym *classOf(short id) {
  return Qel_IsClassType(id) ? static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]) : nullptr;
}

// Dispatch identifier of a method: its class's depth above the object's own
// class in the upper half, its 1-based place in that class's list below.
QelDISPID findDispatchID(short typeID, const char *name, bool ignoreCase) {
  int depth = 0;
  // The walk starts at the object's own class, so an override is found before the method it
  // replaces. The third method of the direct superclass has depth 1 and position 3, which gives
  // 0x10003, or 65539.
  for (cQelStructSym *cls = classOf(typeID); cls; cls = cls->ssym_super, ++depth) {
    int position = 1;
    for (cQelSym *m = Qel_ClassMethods(cls); m; m = m->sym_next, ++position) {
      const char *mName = m->sym_name ? m->sym_name : "";
      if ((ignoreCase ? strcasecmp(mName, name) : std::strcmp(mName, name)) == 0)
        return (depth << 16) | position;
    }
  }
  return -1;
}

cQelProcSym *methodOfDispatchID(short typeID, QelDISPID id) {
  if (id <= 0)
    return nullptr;
  // Undoes the packing of findDispatchID: 65539 gives depth 1 and position 3. Walking off the end
  // of the class chain or of the method list yields null, which Invoke reports as a missing
  // member.
  int depth = id >> 16, position = id & 0xFFFF;
  cQelStructSym *cls = classOf(typeID);
  for (int d = 0; cls && d < depth; ++d)
    cls = cls->ssym_super;
  if (!cls)
    return nullptr;
  cQelSym *m = Qel_ClassMethods(cls);
  for (int p = 1; m && p < position; ++p)
    m = m->sym_next;
  return static_cast<cQelProcSym *>(m);
}

// A wide name as single-byte text; characters outside Latin-1 become '?'.
char *narrowName(const QelOleChar *wide) {
  std::size_t n = 0;
  while (wide[n])
    ++n;
  char *text = Qel_MemStringAlloc(static_cast<unsigned>(n + 1));
  if (!text)
    return nullptr;
  for (std::size_t i = 0; i < n; ++i)
    text[i] = wide[i] < 256 ? static_cast<char>(wide[i]) : '?';
  text[n] = 0;
  return text;
}

} // namespace

QelHRESULT cQelObject::GetIDsOfNames(const QelGUID &iid, QelOleChar **names, unsigned int count, QelLCID,
                                     QelDISPID *ids) {
  if (!sameGuid(iid, kQelIID_NULL))
    return kQelDISP_E_UNKNOWNINTERFACE;
  if (count == 0)
    return kQelDISP_E_UNKNOWNNAME;
  char *name = narrowName(names[0]);
  if (!name)
    return kQelE_OUTOFMEMORY;
  // An exact match anywhere in the class chain wins over one that differs in case, even if the
  // latter sits in a nearer class. The second pass runs only when the first found nothing.
  QelDISPID id = findDispatchID(mTypeID, name, false);
  if (id == -1)
    id = findDispatchID(mTypeID, name, true);
  ids[0] = id;
  if (id == -1)
    return kQelDISP_E_UNKNOWNNAME;
  if (count > 1) {
    // In this interface the names after the first stand for arguments, and none are resolved here.
    // The call reports an unknown name although ids[0] already holds the method found.
    for (unsigned int n = 1; n < count; ++n)
      ids[n] = -1;
    return kQelDISP_E_UNKNOWNNAME;
  }
  return kQelS_OK;
}

QelHRESULT cQelObject::Invoke(QelDISPID id, const QelGUID &iid, QelLCID, std::uint16_t flags,
                              QelDispParams *params, QelVariant *result, QelExcepInfo *excepInfo,
                              unsigned int *argErr) {
  // Only the low four bits are accepted. Which of them are set makes no difference afterwards: a
  // method is called in each case.
  if (flags & ~0xF)
    return kQelE_INVALIDARG;
  if (!sameGuid(iid, kQelIID_NULL))
    return kQelDISP_E_UNKNOWNINTERFACE;
  // The identifier is resolved against this object's class and its depth is counted from there, so
  // it is meant for objects of the class it was obtained from. A base one step up from a class is
  // two steps up from that class's direct subclass.
  cQelProcSym *method = methodOfDispatchID(mTypeID, id);
  if (!method)
    return kQelDISP_E_MEMBERNOTFOUND;
  return Qel_OleInvokeMethod(this, method->sym_name, params, result, excepInfo, argErr);
}

// ---- Collector hooks that are not --------------------------------------------

void cQelObject::Mark() { Qel_Assert("object", __LINE__); }
void cQelObject::Check() { Qel_Assert("object", __LINE__); }

// ---- Copy protocol -----------------------------------------------------------

cQelObject *cQelObject::Copy() {
  // The identifier is checked before the clone is made. Both hooks then run on the clone, not on
  // the source, with ClearUpPointers ahead of CopyParts; in this class the first does nothing and
  // the second only checks the identifier.
  if (!copyableID(mTypeID))
    Qel_Fatal("Argument to cQelObject::Copy has bad objectid %d", mTypeID);
  cQelObject *clone = Qel_MemObjectClone(this);
  clone->ClearUpPointers();
  clone->CopyParts();
  return clone;
}

void cQelObject::CopyParts() {
  if (!copyableID(mTypeID))
    Qel_Fatal("Argument to cQelObject::CopyParts has bad objectid %d", mTypeID);
}

void cQelObject::ClearUpPointers() {}

cQelObject *Qel_CopyObject(cQelObject *object) { return object ? object->Copy() : nullptr; }

// ---- Comparison and text -------------------------------------------------------

int cQelObject::CompareTo(cQelObject *) {
  Qel_AbstractMethod(this, "cQelObject::CompareTo");
  return 1;
}

double cQelObject::CompareDouble() { return 0.0; }

char *cQelObject::AsString() {
  const char *name = Qel_SymNameString(mTypeID);
  // The name is cut at 140 characters, so the text has at most 8 + 140 + 1 = 149 characters and
  // fits with its NUL. That is why n can be passed on as the real length.
  char buffer[160];
  int n = std::snprintf(buffer, sizeof buffer, "<Object:%.140s>", name ? name : "");
  return Qel_NewString(buffer, static_cast<std::size_t>(n));
}

char *cQelObject::asString() { return AsString(); }

void cQelObject::SetTypeID(short id) { mTypeID = id; }

// ---- Dynamic calls -------------------------------------------------------------

Any cQelObject::callMethod(char *name, cQelArray *args) { return Qel_CallMethodByName(this, name, args); }

int cQelObject::MLookup(const char *name, mVCLookup *cache) {
  // A new symbol table version makes both cached answers stale. Clearing methodCode and classID
  // forces the two lookups below to run again.
  if (cache->version != gQel_SymtabVersion) {
    cache->methodCode = 0;
    cache->classID = 0;
    cache->version = gQel_SymtabVersion;
  }
  // The method code goes with the name and is kept across classes; 0 means it is still to be
  // looked up. A name the class does not know trips the assertion and is not reported as a false
  // result.
  if (cache->methodCode == 0) {
    cQelStructSym *cls = classOf(mTypeID);
    cQelProcSym *method = cls ? Qel_MethodLookup(cls, name) : nullptr;
    if (!method)
      Qel_Assert("object", __LINE__);
    cache->methodCode = method->psym_methodcode;
  }
  // The method found depends on the receiver's class, so it is searched again whenever that
  // differs from the last one. A cache shared by two alternating classes searches on each call.
  if (mTypeID != cache->classID) {
    cache->found = Qel_FindMethod(cache->methodCode, this, 0);
    cache->classID = mTypeID;
  }
  return cache->found != nullptr;
}

// ---- Checked identifiers ---------------------------------------------------------

short Qel_GetObjectID(const void *object) {
  if (!object)
    Qel_Assert("object", __LINE__);
  short id = static_cast<const cQelObject *>(object)->mTypeID;
  if (id < 0 || Qel_TypeIdentifier(id) >= kQelTypeTableSize || id < 17)
    Qel_Assert("object", __LINE__);
  return id;
}

short Qel_SetObjectID(void *object, short id) {
  // String and array body have identifiers above 16, namely 21 and 22 in the basic type table. The
  // lower bound does not catch them, so they are refused by name.
  if (!object || id == kQelTypeString || id == kQelTypeArrayBody || id < 0 ||
      Qel_TypeIdentifier(id) >= kQelTypeTableSize || id <= 16)
    Qel_Assert("object", __LINE__);
  static_cast<cQelObject *>(object)->SetTypeID(id);
  return id;
}

// Fields that source classes add start as NIL (Any) and the shared empty
// string (string); the walk stops at the first built-in or library class,
// whose constructor sets its own fields. Other fields keep their zeros.
void Qel_InitStructFields(cQelObject *object, short id) {
  cQelStructSym *cls = classOf(id);
  if (!object || !cls)
    Qel_Assert("object", __LINE__);
  char *base = reinterpret_cast<char *>(object);
  const auto nativeEnd = gQel_NextObjID; // classes below it have native constructors
  for (; cls; cls = cls->ssym_super) {
    short classID = cls->dsym_type;
    if (classID >= kQelTypeObject && classID < nativeEnd)
      break;
    for (cQelSym *f = Qel_ClassFields(cls); f; f = f->sym_next) {
      auto type = f->sym_datatype;
      if (type != kQelTypeAny && type != kQelTypeString)
        continue;
      char *field = base + static_cast<cQelFieldSym *>(f)->fsym_offset;
      if (type == kQelTypeAny) {
        Any nil;
        std::memcpy(field, &nil, sizeof nil);
      } else {
        // A string field holds a 32-bit low-memory address, not a native pointer. Copying a 64-bit
        // pointer here would write past the field.
        std::uint32_t empty = lowmem::toLow32(gQel_NullString);
        std::memcpy(field, &empty, sizeof empty);
      }
    }
  }
}

// ---- Instances made by native code ----------------------------------------

cQelCreateRecord::cQelCreateRecord(short typeID, std::size_t nativeSize)
    : mTypeID(typeID), mDepth(gQel_NewDataDepth) {
  cQelStructSym *cls = classOf(typeID);
  if (!cls || !Qel_IsClassSym(typeID))
    Qel_RuntimeError("Non-object type (%d) passed to Qel_CreateInstance", typeID);
  if (gQel_NewDataDepth >= kQelNewDataStackSize - 1)
    Qel_RuntimeError("Constructor stack depth overflow");
  // A language subclass is larger than its native base; the native class
  // itself is allocated at its native size.
  std::int32_t size = Qel_IsSourceClass(typeID) ? cls->ssym_fieldbytes : 0;
  if (size != 0 && static_cast<std::size_t>(size) < nativeSize)
    Qel_RuntimeError("Class '%s' is smaller than the native class made for it", cls->sym_name);
  // The push comes after all the checks. When a constructor raises, the destructor of that object
  // does not run, so a push made before a failing check would not be undone.
  ++gQel_NewDataDepth;
  gQel_NewDataStack[gQel_NewDataDepth] = {typeID, size};
}

// Puts back the depth saved on entry instead of subtracting one, so any records still above it are
// dropped too.
cQelCreateRecord::~cQelCreateRecord() { gQel_NewDataDepth = mDepth; }

void cQelCreateRecord::finish(cQelObject *object) const {
  // The fields are filled while the object still counts as under construction; the flag is cleared
  // last. Classes that are not source classes skip the fill.
  if (Qel_IsSourceClass(mTypeID))
    Qel_InitStructFields(object, mTypeID);
  object->objectFlagsSet(kQelUnderConstruction, 0);
}

// ---- The language class cObject -----------------------------------------------------
//
// Method entries follow the dispatch protocol: a dynamically bound call goes
// through the virtual table (so overrides apply); a statically bound one
// resets the dispatch word and runs cQelObject's own operation.

namespace {

char *cObject_asString(cQelObject *self) {
  return Qel_StaticallyBound() ? self->cQelObject::asString() : self->asString();
}

Any cObject_callMethod(cQelObject *self, char *name, cQelArray *args) {
  return Qel_StaticallyBound() ? self->cQelObject::callMethod(name, args) : self->callMethod(name, args);
}

std::int32_t cObject_objectFlags(cQelObject *self) {
  // Both kinds of binding run the same operation, so the answer is ignored. The call is made to
  // reset the dispatch word.
  Qel_StaticallyBound();
  return self->objectFlags();
}

// cObject is declared with the core's classes; this table adds its members.
// It has no endClass: the root class names no header of its own.
using namespace dvreg;
const cQelTypeReg kObjectTable[] = {
    beginClass("cObject"),
    constructor("cObject", entry(&Qel_cObjectInit), "Initialize base object"),
    readOnlyField(kShort, "myTypeID", offsetOf(&cQelObject::mTypeID)),
    readOnlyField(kShort, "myObjectFlags", offsetOf(&cQelObject::mObjectFlags)),
    method(kString, "asString", entry(&cObject_asString), "Return a string representation of an object"),
    varargs(method(kAny, "callMethod", entry(&cObject_callMethod), "Call an object's method by name")),
    parm(kString, "methodName"),
    method(kShort, "objectFlags", entry(&cObject_objectFlags), "Return object flags"),
    end(),
};

} // namespace

void Qel_FinishObjectClassSyms() {
  // The class must already have been declared from its row in gQel_BuiltinClasses, because this
  // table only adds members to it.
  QEL_ASSERT(Qel_FindStructSymFromStructType(kQelTypeObject), "object", __LINE__);
  Qel_TypeReg(kObjectTable);
}
