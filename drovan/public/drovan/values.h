// Values of the language for compiled libraries: the dynamic value Any and
// its conversions, type codes, strings in the collected memory (never freed
// by hand), the root class cQelObject, Qel_CreateInstance, and the global
// record gQel.
#ifndef DROVAN_PUBLIC_VALUES_H
#define DROVAN_PUBLIC_VALUES_H

#include <cstddef>
#include <cstdint>
#include <cstring>

class cQelObject;
class cQelProcSym;
class cQelArray;
class cQelSym;

// ---- Limits -------------------------------------------------------------------------------

// The tables by type identifier (type names, class and struct symbols) have
// this many entries: built-in classes take 30-159, compiled libraries' from
// 160 up, source classes count down from 999, enumerations up from 1000.
constexpr short kQelTypeTableSize = 1300;
// The constructor stack: language "new"s in progress, one inside another.
constexpr int kQelNewDataStackSize = 10;

// ---- Any ----------------------------------------------------------------------------------
//
// An Any is 8 bytes. When its top 16 bits are 0xFFFF it is tagged: bytes 0-3
// hold a 32-bit payload and bytes 4-5 a signed 16-bit type code. Any other bit
// pattern is an IEEE double (type 14). A tagged value reads as a negative
// quiet NaN, so it travels through floating-point registers unchanged.
//
// Pointer payloads (strings, objects, procedures) are addresses in the low
// region below 4 GiB; every place that makes one checks that with
// lowmem::toLow32. Text from anywhere else is copied into collected memory
// before it is stored.

// Type codes: 14-bit identifier plus two dimension bits.
constexpr short kQelTypeUnknown = 1; // NIL
constexpr short kQelTypeVoid = 2;
constexpr short kQelTypeChar = 10;
constexpr short kQelTypeShort = 11;
constexpr short kQelTypeLong = 12;
constexpr short kQelTypeFloat = 13;
constexpr short kQelTypeDouble = 14;
constexpr short kQelTypeAny = 15;
constexpr short kQelTypeInternal = 18; // objects without a language class
constexpr short kQelTypeString = 21;
constexpr short kQelTypeArrayBody = 22;
constexpr short kQelTypeProc = 23;
constexpr short kQelTypeObject = 30; // cObject
constexpr short kQelTypeDateTime = 56;
constexpr short kQelTypeArray = 111; // cArray

constexpr int kQelIDMask = 0x3FFF;
constexpr int kQelArrayBitsMask = 0xC000;
constexpr int kQelArrayShift = 14;

constexpr short kQelCharArray1 = 0x400A;
constexpr short kQelShortArray1 = 0x400B;
constexpr short kQelLongArray1 = 0x400C;

inline int Qel_TypeIdentifier(short code) { return code & kQelIDMask; }
inline int Qel_TypeDimensions(short code) {
  return (static_cast<unsigned short>(code) & kQelArrayBitsMask) >> kQelArrayShift;
}
inline bool Qel_TypeHasArrayBits(short code) { return (code & kQelArrayBitsMask) != 0; }
inline short Qel_MakeArrayCode(int element, int dims) {
  return static_cast<short>((element & kQelIDMask) | (dims << kQelArrayShift));
}

class Any {
public:
  static constexpr std::uint16_t kTagMarker = 0xFFFF;

  Any() { setTagged(kQelTypeUnknown, 0); }
  Any(char c) {
    setTagged(kQelTypeChar,
              static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))));
  }
  Any(signed char c) : Any(static_cast<char>(c)) {}
  Any(short s) { setTagged(kQelTypeShort, static_cast<std::uint32_t>(static_cast<std::int32_t>(s))); }
  Any(int l) { setTagged(kQelTypeLong, static_cast<std::uint32_t>(l)); }
  Any(long l) { setTagged(kQelTypeLong, static_cast<std::uint32_t>(l)); }
  Any(unsigned int l) { setTagged(kQelTypeLong, l); }
  Any(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    setTagged(kQelTypeFloat, bits);
  }
  Any(double d) { std::memcpy(&mBits, &d, sizeof mBits); }
  // A string from outside the low region is copied into collected memory.
  Any(const char *text);
  Any(cQelProcSym *proc);
  Any(short type, cQelObject *object);
  Any(short type, int value) { setTagged(type, static_cast<std::uint32_t>(value)); }
  Any(short type, long value) { setTagged(type, static_cast<std::uint32_t>(value)); }
  Any(const char *className, short arrayBits, cQelObject *object);

  // Raw access to the layout.
  static Any fromBits(std::uint64_t bits) {
    Any a;
    a.mBits = bits;
    return a;
  }
  static Any fromDouble(double d) { return Any(d); }
  static Any tagged(short type, std::uint32_t payload) {
    Any a;
    a.setTagged(type, payload);
    return a;
  }
  std::uint64_t bits() const { return mBits; }
  bool isTagged() const { return (mBits >> 48) == kTagMarker; }
  // Type code as stored: bytes 4-5 when tagged, else 14.
  short typeCode() const {
    return isTagged() ? static_cast<short>(static_cast<std::uint16_t>(mBits >> 32)) : kQelTypeDouble;
  }
  std::uint32_t payload() const { return static_cast<std::uint32_t>(mBits); }
  std::int32_t payloadLong() const { return static_cast<std::int32_t>(payload()); }
  void *payloadPointer() const { return reinterpret_cast<void *>(static_cast<std::uintptr_t>(payload())); }
  void setTagged(short type, std::uint32_t payload) {
    mBits = (static_cast<std::uint64_t>(kTagMarker) << 48) |
            (static_cast<std::uint64_t>(static_cast<std::uint16_t>(type)) << 32) | payload;
  }
  void setPayload(std::uint32_t payload) { mBits = (mBits & 0xFFFFFFFF00000000ull) | payload; }
  bool isNil() const { return isTagged() && typeCode() == kQelTypeUnknown && payload() == 0; }

  double getAny() const {
    double d;
    std::memcpy(&d, &mBits, sizeof d);
    return d;
  }
  int typeID(int flag) const;
  std::int32_t getLong() const;
  double getDouble() const;
  double asDouble() const;
  char *getString() const;
  char *getPointer(short type) const;
  Any execute(short argCount, ...) const;

  inline char *toString() const;
  inline std::int32_t toLogical() const;
  inline std::int32_t toLong() const;
  inline double toDouble() const;
  inline bool isEqual(Any other) const;
  inline bool isNotEqual(Any other) const;
  inline bool isGreater(Any other) const;
  inline bool isLess(Any other) const;
  inline double divideBy(double divisor);

private:
  std::uint64_t mBits;
};

static_assert(sizeof(Any) == 8, "Any must stay 8 bytes");

// The bits of an Any carried as a double result.
inline double Qel_AnyBits(Any a) { return a.getAny(); }
inline Any Qel_AnyFromDouble(double d) { return Any(d); }

// Conversions out of an Any; the double argument carries the value's bytes.
std::int32_t Qel_AnyToLogical(double value);
std::int32_t Qel_AnyToLong(double value);
double Qel_AnyToDouble(double value);
// warn: report an object converted to text (see gQel_CheckObjToString).
char *Qel_AnyToString(Any value, std::int32_t warn);
// An enumerator as an Any of its enumeration's type.
Any Qel_EnumToAnyVar(std::int32_t value, std::int32_t type);
// Order of two values (negative, 0, positive); equalityOnly: 0 or not.
short Qel_CompareAnys(double a, double b, short equalityOnly);
// The type a value holds, as the language's typeof sees it.
short Qel_AnyDynType(Any value);
// Whether a type identifier is a class.
bool Qel_IsClassType(int id);

inline char *Any::toString() const { return Qel_AnyToString(*this, 1); }
inline std::int32_t Any::toLogical() const { return Qel_AnyToLogical(getAny()); }
inline std::int32_t Any::toLong() const { return Qel_AnyToLong(getAny()); }
inline double Any::toDouble() const { return Qel_AnyToDouble(getAny()); }
inline bool Any::isEqual(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 1) == 0; }
inline bool Any::isNotEqual(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 1) != 0; }
inline bool Any::isGreater(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 0) > 0; }
inline bool Any::isLess(Any other) const { return Qel_CompareAnys(getAny(), other.getAny(), 0) < 0; }
inline double Any::divideBy(double divisor) {
  double result = Qel_AnyToDouble(getAny()) / divisor;
  *this = Any(result);
  return result;
}

// ---- cQelObject ---------------------------------------------------------------------------
//
// The root of every native class the language can see. Every object lives
// in the collected memory and is never deleted by hand. Allocate with the
// class-level operator new, which takes a zero-filled block from the
// collected memory with the object mark:
//
//   cFoo *f = new cFoo(...);              // sizeof(cFoo), scanned
//   cFoo *f = new (extra) cFoo(...);      // sizeof(cFoo) + extra, scanned
//   cFoo *f = new (extra, 1) cFoo(...);   // the same, never scanned
//
// The second form serves language subclasses of a native class, whose
// instances are larger than the native class (see the constructor stack).
// Then stamp the class with SetTypeID.
//
// The header has a 64-bit layout (virtual table pointer, count, type, flags):
// compute field offsets from the class, never from fixed byte counts.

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

// The per-call-site cache of a compiled method's override lookup.
struct mVCLookup {
  cQelProcSym *found;   // procedure to call up, null when none
  short methodCode;     // method number in the shared name table
  short classID;        // type identifier the entry was resolved for
  std::int32_t version; // symbol-table version it is valid for
};

// The destructor is not virtual, on purpose: the collector frees an
// unreachable object without running any destructor, and a delete is a
// program fault, so no destructor ever runs through a base pointer. A
// virtual one would only add vtable slots that nothing calls.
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

// Whether type identifier a is b or one of its descendants.
std::int16_t Qel_IDIsKindOfID(std::uint16_t a, std::uint16_t b);

// An internal check that failed: a fatal error naming the source and line.
[[noreturn]] void Qel_Assert(const char *source, std::int16_t line);

// One entry of the constructor stack: what a language "new" is creating.
struct _constructor_data {
  short typeID;
  std::int32_t size;
};

// The constructor stack: what each language "new" in progress is creating,
// and the index of its top entry.
extern _constructor_data gQel_NewDataStack[kQelNewDataStackSize];
extern std::int16_t gQel_NewDataDepth;

// The initialiser idiom of native classes reached from a language "new":
// allocate the native size plus what the language class adds (the top entry
// of the constructor stack), construct, then stamp the language class.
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

// The one way compiled code makes an instance of a registered class outside
// that class's own initialiser (a menu command, a timer, another object's
// construction): as a language "new" of class typeID does, it allocates the
// class's instance size, runs T's construction, stamps the class, gives the
// fields the language adds their starting values (NIL, the empty string)
// and leaves the object constructed. T is the native class of typeID or its
// nearest native base. Qel_NewForLanguage reads whatever "new" is in
// progress and belongs only in the initialiser registered as a class's
// constructor.
template <typename T, typename... Args>
T *Qel_CreateInstance(short typeID, Args &&...args);

// The constructor-stack record of one Qel_CreateInstance: pushed when made,
// the depth before it restored when gone (also when construction raises).
class cQelCreateRecord {
public:
  cQelCreateRecord(short typeID, std::size_t nativeSize);
  ~cQelCreateRecord();
  cQelCreateRecord(const cQelCreateRecord &) = delete;
  cQelCreateRecord &operator=(const cQelCreateRecord &) = delete;
  void finish(cQelObject *object) const;

private:
  short mTypeID;
  std::int16_t mDepth;
};

template <typename T, typename... Args>
T *Qel_CreateInstance(short typeID, Args &&...args) {
  cQelCreateRecord record(typeID, sizeof(T));
  T *object = Qel_NewForLanguage<T>(static_cast<Args &&>(args)...);
  record.finish(object);
  return object;
}

// Whether a class is the other or one of its descendants, and a class's name.
std::int32_t Qel_IsKindOf(std::int32_t structType, std::int32_t possibleAncestorType);
char *Qel_TypeName(std::int32_t structType);

// ---- The global record ----------------------------------------------------------------------

// The one record of process state that the language, the native code and the
// compiled libraries share. The twelve pointer fields together with the
// pointer word before them and the one after them form one collector root.
class qelGlobals : public cQelObject {
public:
  qelGlobals();
  qelGlobals(const qelGlobals &other) = default;
  qelGlobals &operator=(const qelGlobals &other) = default;

  // Returns gQel; an assertion when it is missing.
  static qelGlobals *getBase();

  // ---- root block: 14 pointer words ----
  void *RootFirst = nullptr; // closes the root block below
  cQelObject *CppProcSyms = nullptr;
  cQelObject *DefaultCharStyle = nullptr;
  cQelObject *DefaultParaStyle = nullptr;
  cQelObject *EnumSyms = nullptr;
  cQelObject *GlobalSyms = nullptr;
  cQelObject *Preferences = nullptr;
  cQelObject *Printer = nullptr;
  cQelObject *Screen = nullptr;
  cQelObject *StructSyms = nullptr;
  cQelObject *UserApplication = nullptr;
  cQelArray *UserArguments = nullptr;
  cQelObject *UserProcSyms = nullptr;
  void *RootLast = nullptr; // closes the root block above

  int32_t UserCLSIDOffset = 0;
  int16_t ConditionResult = 0;
  int32_t CopyToClipboardUnsafe = 0;
  int32_t DestroyUserWindows = 1;
  int16_t LogConsoleOutput = 0;
  int16_t MemCollectMessages = 1;
  int16_t MemSoloAllocMessages = 1;
  int16_t MemCollectPostCheck = 1;
  int16_t MemCollectPreCheck = 1;
  int16_t MemParanoia = 1;
  int32_t Nargs = 0;
  int32_t ProductVersionNumber = 201;
  int16_t ProfilerOn = 0;
  int32_t ShowConsole = 1;
  int32_t TraceAll = 0;
  int32_t TraceCalls = 0;
  int16_t TraceEvents = 0;
  int32_t TraceNone = 0;
  int16_t TraceOracleCalls = 0;
  int16_t TracePrinterCalls = 0;
  int16_t UseDefaultMessage = 1;
  int16_t UseOracle8OCI = 1;
  int16_t WindowsEnabled = 1;
  // 1 for a dynamically bound native call, 0 for a statically bound one.
  int16_t VirtualDispatch = 1;

  // Start and length of the root block.
  void *RootBlockStart() { return &RootFirst; }
  static constexpr unsigned kRootBlockBytes = 14 * sizeof(void *);
};

// Never null while the library is loaded.
extern qelGlobals *gQel;

// For a method entry of a native class: true when the call is statically
// bound (the native class's own operation runs), false when it goes through
// the virtual table. The dispatch word is 1 again afterwards either way.
inline bool Qel_StaticallyBound() {
  if (gQel->VirtualDispatch)
    return false;
  gQel->VirtualDispatch = 1;
  return true;
}

// The shared empty collected string; never modified.
extern char *gQel_NullString;
// Type identifier of the built-in enumeration cBoolean.
extern int16_t gQel_BooleanID;
// Whether a run-time error is reported and offered to the debugger where
// it is raised (0 for an error the caller expects and traps itself).
extern int16_t gQel_TrapSystemErrors;
// Home directory and preferences directory (non-collected copies).
extern char *gQel_QELHome;
extern char *gQel_VTRHome;

// ---- Strings ------------------------------------------------------------------------------
//
// Strings are NUL-terminated Windows-1252 byte strings in the collected
// memory; NIL (null) stands for a missing string and gQel_NullString for the
// empty one. Unless said otherwise, a function returns a new collected
// string (the shared empty string for an empty result) and takes NIL as
// empty. In double-byte mode positions, lengths and counts count
// characters, a lead and trail byte being one character.

// Collected copy; the shared empty string is returned as itself. Not null.
char *Qel_CopyString(const char *text);
// At most n bytes of text in a new string of n + 1 bytes.
char *Qel_NCopyString(const char *text, std::int32_t n);
// A new collected copy of length bytes of text, NUL-terminated.
char *Qel_NewString(const char *text, std::size_t length);
char *Qel_ExternalStringCopy(const char *str);
char *Qel_StringCat(const char *a, const char *b);
std::int32_t Qel_StringLength(const char *str);
std::int32_t Qel_StringCompare(const char *a, const char *b);
std::int32_t Qel_CompareStrings(const char *s1, const char *s2, std::int32_t ignoreCase);
std::int32_t Qel_StringLoc(const char *str, const char *searchstr, std::int32_t pos, std::int32_t ignoreCase);
char *Qel_ToUpper(const char *str);
char *Qel_ToLower(const char *str);
// Returns str itself when nothing was trimmed.
char *Qel_TrimString(const char *str, const char *whitespace, std::int32_t trimStart, std::int32_t trimEnd);
char *Qel_ReplaceString(const char *str, const char *match, const char *replace, std::int32_t ignoreCase);
char *Qel_LongToString(std::int32_t value);
char *Qel_DoubleToString(double value);
std::int32_t Qel_StringToLong(const char *text);
double Qel_StringToDouble(const char *text);

// The language's sprintf: the arguments are the variable tail of the call,
// a one-dimensional array of Any (null for none); conversions are those of
// C's printf plus positions "%N$". A new collected string.
char *Qel_sprintf(const char *format, cQelArray *args);

// Text that reads as a number: a whole number in C's notation (0x
// hexadecimal, leading 0 octal), leading white space allowed, nothing after
// it; a floating-point number with a point or an exponent, nothing after it.
// 1 or 0.
std::int32_t Qel_IsInteger(const char *str);
std::int32_t Qel_IsDouble(const char *str);

#endif
