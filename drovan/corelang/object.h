// cQelObject: the root of every native class the language can see.
//
// Allocation idiom. Every object lives in the collected memory and is never
// deleted by hand. Allocate with the class-level operator new, which takes a
// zero-filled block from Qel_MemObjectAlloc with the object mark:
//
//   cFoo *f = new cFoo(...);              // sizeof(cFoo), scanned
//   cFoo *f = new (extra) cFoo(...);      // sizeof(cFoo) + extra, scanned
//   cFoo *f = new (extra, 1) cFoo(...);   // the same, never scanned
//
// The second form serves language subclasses of a native class, whose
// instances are larger than the native class (see the constructor stack).
// Then stamp the class with SetTypeID or Qel_SetObjectID.
//
// The header has a 64-bit layout (virtual table pointer, count, type, flags):
// compute field offsets from the class, never from fixed byte counts.
#ifndef DROVAN_CORELANG_OBJECT_H
#define DROVAN_CORELANG_OBJECT_H

#include "corelang/any.h"
#include "corelang/qellimits.h"

#include <cstddef>
#include <cstdint>

class cQelArray;
class cQelProcSym;

// Automation types as the object's dispatch operations see them. The
// automation server supplies the parameter, variant and exception records.
using QelHRESULT = std::int32_t;
using QelDISPID = std::int32_t;
using QelLCID = std::uint32_t;
using QelOleChar = char16_t;
struct QelGUID {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
struct QelDispParams;
struct QelVariant;
struct QelExcepInfo;

constexpr QelHRESULT kQelS_OK = 0;
constexpr QelHRESULT kQelE_NOTIMPL = static_cast<QelHRESULT>(0x80004001u);
constexpr QelHRESULT kQelE_NOINTERFACE = static_cast<QelHRESULT>(0x80004002u);
constexpr QelHRESULT kQelE_INVALIDARG = static_cast<QelHRESULT>(0x80070057u);
constexpr QelHRESULT kQelE_OUTOFMEMORY = static_cast<QelHRESULT>(0x8007000Eu);
constexpr QelHRESULT kQelDISP_E_UNKNOWNINTERFACE = static_cast<QelHRESULT>(0x80020001u);
constexpr QelHRESULT kQelDISP_E_MEMBERNOTFOUND = static_cast<QelHRESULT>(0x80020003u);
constexpr QelHRESULT kQelDISP_E_UNKNOWNNAME = static_cast<QelHRESULT>(0x80020006u);
constexpr QelHRESULT kQelDISP_E_EXCEPTION = static_cast<QelHRESULT>(0x80020009u);
constexpr QelHRESULT kQelDISP_E_BADVARTYPE = static_cast<QelHRESULT>(0x80020008u);

extern const QelGUID kQelIID_NULL;
extern const QelGUID kQelIID_IUnknown;
extern const QelGUID kQelIID_IDispatch;

// The per-call-site cache of a compiled method's override lookup.
struct mVCLookup {
  cQelProcSym *found;   // procedure to call up, null when none
  short methodCode;     // method number in the shared name table
  short classID;        // type identifier the entry was resolved for
  std::int32_t version; // symbol-table version it is valid for
};

// One entry of the constructor stack: what a language "new" is creating.
struct _constructor_data {
  short typeID;
  std::int32_t size;
};

// The constructor stack: what each language "new" in progress is creating.
extern _constructor_data gQel_NewDataStack[kQelNewDataStackSize];

// Bit of the object flags set while a language constructor runs.
constexpr short kQelUnderConstruction = 1;

class cQelObject {
public:
  static void *operator new(std::size_t size);
  static void *operator new(std::size_t size, std::size_t extra);
  static void *operator new(std::size_t size, std::size_t extra, int atomic);
  // Objects are collected; an explicit delete is a program fault. The
  // placement forms only run when a constructor raises, and do nothing.
  static void operator delete(void *object) noexcept(false);
  static void operator delete(void *object, std::size_t extra) noexcept;
  static void operator delete(void *object, std::size_t extra, int atomic) noexcept;

  cQelObject() : mRefCount(0), mTypeID(kQelTypeInternal), mObjectFlags(0) {}

  static cQelObject *create();

  short typeID() const { return mTypeID; }
  short objectFlags() const { return mObjectFlags; }
  void objectFlagsSet(int bits, int on);
  int IsStruct() const;

  // Automation (the first seven operations keep the dispatch order).
  virtual QelHRESULT QueryInterface(const QelGUID &iid, void **object);
  virtual std::uint32_t AddRef();
  virtual std::uint32_t Release();
  virtual QelHRESULT GetTypeInfoCount(unsigned int *count);
  virtual QelHRESULT GetTypeInfo(unsigned int index, QelLCID lcid, void **typeInfo);
  virtual QelHRESULT GetIDsOfNames(const QelGUID &iid, QelOleChar **names, unsigned int count, QelLCID lcid,
                                   QelDISPID *ids);
  virtual QelHRESULT Invoke(QelDISPID id, const QelGUID &iid, QelLCID lcid, std::uint16_t flags,
                            QelDispParams *params, QelVariant *result, QelExcepInfo *excepInfo,
                            unsigned int *argErr);
  // Not collector hooks: the collector marks conservatively.
  virtual void Mark();
  virtual void Check();
  virtual cQelObject *Copy();
  virtual int CompareTo(cQelObject *other);
  virtual char *AsString();
  virtual double CompareDouble();
  virtual void CopyParts();
  virtual void SetTypeID(short id);
  virtual void ClearUpPointers();
  virtual char *asString();
  virtual Any callMethod(char *name, cQelArray *args);
  virtual int MLookup(const char *name, mVCLookup *cache);

  // Fields; the registration of myTypeID and myObjectFlags reads them.
  std::int32_t mRefCount;
  short mTypeID;
  short mObjectFlags;
};

// The initialiser idiom of native classes reached from a language "new":
// allocate the native size plus what the language class adds (the top entry
// of the constructor stack), construct, then stamp the language class.
template <typename T, typename... Args>
T *Qel_NewForLanguage(Args &&...args);

// Whether type identifier a is b or one of its descendants.
std::int16_t Qel_IDIsKindOfID(std::uint16_t a, std::uint16_t b);

// Initialiser of cObject.
cQelObject *Qel_cObjectInit();

short Qel_GetObjectID(const void *object);
short Qel_SetObjectID(void *object, short id);
cQelObject *Qel_CopyObject(cQelObject *object);
void Qel_InitStructFields(cQelObject *object, short id);

extern std::int16_t gQel_NewDataDepth;
[[noreturn]] void Qel_Assert(const char *source, std::int16_t line);

template <typename T, typename... Args>
T *Qel_NewForLanguage(Args &&...args) {
  if (gQel_NewDataDepth < 0 || gQel_NewDataDepth >= kQelNewDataStackSize)
    Qel_Assert("object", __LINE__);
  const _constructor_data &entry = gQel_NewDataStack[gQel_NewDataDepth];
  std::size_t extra = 0;
  if (entry.size > static_cast<std::int32_t>(sizeof(T)))
    extra = static_cast<std::size_t>(entry.size) - sizeof(T);
  T *object = new (extra) T(static_cast<Args &&>(args)...);
  object->SetTypeID(entry.typeID);
  return object;
}

#endif