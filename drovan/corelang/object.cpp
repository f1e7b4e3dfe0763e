// cQelObject: allocation, identity, the copy protocol, text form, dynamic
// calls and the cached override lookup.
#include "corelang/object.h"

#include "corelang/anydeps.h"
#include "corelang/array.h"

#include <cstdio>
#include <cstring>
#include <exception>

const QelGUID kQelIID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const QelGUID kQelIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const QelGUID kQelIID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

bool sameGuid(const QelGUID &a, const QelGUID &b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

// Identifiers a copy accepts: registered classes and source classes.
bool copyableID(short id) {
  return id >= 1 && id <= 999 && (id < gQel_NextObjID || id > gQel_NextStructID);
}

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

void cQelObject::operator delete(void *) noexcept(false) {
  // Also reached when a constructor raises inside a new-expression; the
  // block is then simply left to the collector.
  if (std::uncaught_exceptions() > 0)
    return;
  Qel_Assert("object", __LINE__);
}

void cQelObject::operator delete(void *, std::size_t) noexcept {}
void cQelObject::operator delete(void *, std::size_t, int) noexcept {}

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
    AddRef();
    return kQelS_OK;
  }
  *object = nullptr;
  return kQelE_NOINTERFACE;
}

std::uint32_t cQelObject::AddRef() { return static_cast<std::uint32_t>(++mRefCount); }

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

// Method names and dispatch identifiers come from the class's method lists,
// which the symbol tables own; until a class chain has methods nothing is
// found.
QelHRESULT cQelObject::GetIDsOfNames(const QelGUID &iid, QelOleChar **names, unsigned int count,
                                     QelLCID, QelDISPID *ids) {
  if (!sameGuid(iid, kQelIID_NULL))
    return kQelDISP_E_UNKNOWNINTERFACE;
  for (unsigned int n = 0; n < count; ++n)
    ids[n] = -1;
  (void)names;
  return kQelDISP_E_UNKNOWNNAME;
}

QelHRESULT cQelObject::Invoke(QelDISPID, const QelGUID &iid, QelLCID, std::uint16_t flags,
                              QelDispParams *, QelVariant *, QelExcepInfo *, unsigned int *) {
  if (flags & ~0xF)
    return kQelE_INVALIDARG;
  if (!sameGuid(iid, kQelIID_NULL))
    return kQelDISP_E_UNKNOWNINTERFACE;
  return kQelDISP_E_MEMBERNOTFOUND;
}

// ---- Collector hooks that are not --------------------------------------------

void cQelObject::Mark() { Qel_Assert("object", __LINE__); }
void cQelObject::Check() { Qel_Assert("object", __LINE__); }

// ---- Copy protocol -----------------------------------------------------------

cQelObject *cQelObject::Copy() {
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
  char buffer[160];
  int n = std::snprintf(buffer, sizeof buffer, "<Object:%.140s>", name ? name : "");
  return Qel_NewString(buffer, static_cast<std::size_t>(n));
}

char *cQelObject::asString() { return AsString(); }

void cQelObject::SetTypeID(short id) { mTypeID = id; }

// ---- Dynamic calls -------------------------------------------------------------

Any cQelObject::callMethod(char *name, cQelArray *args) {
  return Qel_CallMethodByName(this, name, args);
}

int cQelObject::MLookup(const char *name, mVCLookup *cache) {
  if (cache->version != gQel_SymtabVersion) {
    cache->methodCode = 0;
    cache->classID = 0;
    cache->version = gQel_SymtabVersion;
  }
  if (cache->methodCode == 0) {
    cache->methodCode = Qel_MethodCodeLookup(mTypeID, name);
    if (cache->methodCode == 0)
      Qel_Assert("object", __LINE__);
  }
  if (mTypeID != cache->classID) {
    cache->found = Qel_FindMethodFromType(cache->methodCode, mTypeID, 0);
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
  if (!object || id == kQelTypeString || id == kQelTypeArrayBody || id < 0 ||
      Qel_TypeIdentifier(id) >= kQelTypeTableSize || id <= 16)
    Qel_Assert("object", __LINE__);
  static_cast<cQelObject *>(object)->SetTypeID(id);
  return id;
}

// Fields that source classes add start as NIL (Any) and the shared empty
// string (string). The field lists belong to the symbol tables; here only the
// class symbol is required, and the zeros of the fresh block stand for the
// rest until those lists can be walked.
void Qel_InitStructFields(cQelObject *object, short id) {
  if (!object || !Qel_IsClassType(id))
    Qel_Assert("object", __LINE__);
}
