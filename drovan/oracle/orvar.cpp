// cQelOracleVariable: binding a placeholder and setting its value.
#include "oracle/orvar.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "oracle/orcall.h"
#include "oracle/orcolumn.h"
#include "oracle/orcursor.h"
#include "oracle/ordate.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int16_t kCharArray = kQelCharArray1; // 16394
// Bounds the maxlength of string and RAW binds in Bind. LONG buffers are checked by
// Qel_CheckLongBufferLength instead.
constexpr std::int32_t kMaxLength = 32767;
constexpr std::int16_t kVariableID = kQelTypeInternal; // 18

// A request for zero bytes is raised to one, so callers ask for a real block even when there is no
// data.
char *block(std::size_t bytes) {
  return static_cast<char *>(Qel_MemCsAllocate(static_cast<unsigned>(std::max<std::size_t>(bytes, 1)), 1, 1));
}

// These three are one group because they are all bound as a 4-byte integer, whatever their width
// in the language.
bool integerType(std::int16_t t) { return t == kQelTypeChar || t == kQelTypeShort || t == kQelTypeLong; }
bool floatingType(std::int16_t t) { return t == kQelTypeFloat || t == kQelTypeDouble; }
bool dateType(std::int16_t t) { return t == 33 || t == kQelTypeDateTime; }

// Gives the bytes of one row's slot, which must agree with what Set copies. A float takes 8
// because it is stored as a double. The 300 is for strings and char arrays; Bind replaces it with
// maxlength for a string, and for a RAW when maxlength is positive.
std::int32_t typeSize(std::int16_t langType) {
  if (integerType(langType))
    return 4;
  if (floatingType(langType))
    return 8;
  if (dateType(langType))
    return kOraDateBytes;
  return 300;
}

// Picks the database's external type from the language type and the two flags. When both flags are
// set, isLong wins. A char array with no flag becomes RAW, with isLong a LONG RAW and with isLob a
// BLOB. Numbers and dates refuse either flag, and other types end in a runtime error, so there is
// no return after it.
std::int16_t externalTypeFor(std::int16_t type, bool isLong, bool isLob) {
  auto refusedWithFlags = [&](std::int16_t plain) {
    if (isLong || isLob)
      Qel_RuntimeError("Data for a LONG or LOB bind must be string or char array");
    return plain;
  };
  if (integerType(type))
    return refusedWithFlags(oci::kExtInt);
  if (floatingType(type))
    return refusedWithFlags(oci::kExtFloat);
  if (dateType(type))
    return refusedWithFlags(oci::kExtDate);
  if (type == kQelTypeString)
    return isLong ? oci::kExtLongVarchar : isLob ? oci::kExtClob : oci::kExtString;
  if (type == kCharArray)
    return isLong ? oci::kExtLongVarraw : isLob ? oci::kExtBlob : oci::kExtRaw;
  Qel_RuntimeError("Cannot bind Any variable of type %s",
                   Qel_SymNameString(static_cast<std::uint16_t>(type)));
}

// LONG values start with a 4-byte length followed by the data. Copying with memcpy avoids any
// demand on the alignment of the buffer.
void setPrefix(char *p, std::int32_t n) { std::memcpy(p, &n, sizeof n); }
std::int32_t prefix(const char *p) {
  std::int32_t n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

[[noreturn]] void overflow() { Qel_RuntimeError("Bind variable buffer overflow"); }

} // namespace

// The name is copied, so the caller's string need not last, and a null name becomes an empty one.
// A row count below 1 is raised to 1. The cursor is kept as a plain pointer and used at later
// binds, so it must outlive the variable. The value buffer is not made here; that waits for the
// bind.
cQelOracleVariable::cQelOracleVariable(const char *variableName, std::int16_t rows, cQelOracleCursor *owner)
    : cQelDoubleList(0) {
  name = Qel_CopyString(variableName ? variableName : "");
  nrows = std::max<std::int16_t>(rows, 1);
  cursor = owner;
  langType = kQelTypeUnknown;
  indicators =
      reinterpret_cast<std::int16_t *>(block(sizeof(std::int16_t) * static_cast<std::size_t>(nrows)));
  lengths = reinterpret_cast<std::uint16_t *>(block(sizeof(std::uint16_t) * static_cast<std::size_t>(nrows)));
  SetTypeID(kVariableID);
}

// Binds the current buffer through the Oracle 8 or the older call. A result above kOraCallLimit is
// a failure of the call itself and goes to OCICallError; a lower one is an Oracle code, returned
// through the data area. The size is remembered in boundSize, so that Bind2 and Refresh can tell
// whether a new bind is needed.
std::int16_t cQelOracleVariable::bindBuffer(QelOraDataArea *cda, std::int32_t size, const char *operation) {
  std::int32_t result;
  boundSize = size;
  if (cursor->ora8()) {
    if (nrows != 1)
      Qel_RuntimeError("Oracle 8 Bind call with nrows != 1 not implemented yet");
    std::int32_t actual = 0;
    // RAW values are sent with their own length, not the whole buffer.
    std::uint16_t *alen = extType == oci::kExtRaw ? lengths : nullptr;
    // OCI keeps the addresses of the buffer, indicators and lengths and reads them at execute. Set
    // can therefore change the value without a new bind, but the blocks must stay in place until
    // then.
    result = Qel_OCIBindByName(cursor->mStmt, &bindHandle, cursor->mLogon->errhp, name,
                               static_cast<std::int32_t>(std::strlen(name)), buffer, size,
                               static_cast<std::uint16_t>(extType), indicators, alen, oci::kDefault, &actual);
    if (result <= kOraCallLimit)
      Qel_OraStore(*cda, result, actual);
  } else {
    // A LONG passes -1 as its size, since its length stands in the buffer's first four bytes.
    result = Qel_obndrv(cda, name, buffer, Qel_OracleIsLong(extType) ? -1 : size, extType);
  }
  if (result > kOraCallLimit)
    OCICallError(operation, result);
  return cda->v2_rc;
}

// Fixes both type codes first, then takes one of three ways: LOBs have no buffer yet and go to
// bindLOB, LONGs get a buffer with a length prefix, and the rest get fixed slots. The value itself
// is stored later by Set.
std::int16_t cQelOracleVariable::Bind(QelOraDataArea *cda, std::int16_t type, std::int32_t maxlength,
                                      std::int32_t isLong, std::int32_t isLob) {
  langType = type;
  extType = externalTypeFor(type, isLong != 0, isLob != 0);
  if (Qel_OracleIsLob(extType))
    return bindLOB(cda);
  std::int32_t size;
  if (Qel_OracleIsLong(extType)) {
    const std::int32_t length = maxlength > 0 ? maxlength : gQel_OracleLongBufferDefaultSize;
    Qel_CheckLongBufferLength(length);
    // A repeated bind with the same length keeps the bound buffer and only resets its prefix, so
    // the database is not called again.
    if (buffer && len == length) {
      setPrefix(buffer, length);
      return 0;
    }
    // One row of length 1000 takes 1005 bytes: 4 for the prefix, 1000 for the data and 1 for the
    // terminator that Set copies along with the text.
    size = nrows * (length + 1) + 4;
    buffer = block(static_cast<std::size_t>(size));
    setPrefix(buffer, length);
    len = length;
    return bindBuffer(cda, size, "Bind");
  }
  size = typeSize(type);
  if (extType == oci::kExtRaw && maxlength > 0) {
    if (maxlength > kMaxLength)
      Qel_RuntimeError("Maximum length specified for RAW column (%d) exceeds the max", maxlength);
    size = maxlength;
  }
  if (extType == oci::kExtString) {
    // The length counts the terminator, as Set demands that the text be shorter than it: with
    // maxlength 10, nine characters fit.
    if (maxlength < 1 || maxlength > kMaxLength)
      Qel_RuntimeError("Maximum length for non-Long/non-Long Raw columns must be > 0 and <= %d", kMaxLength);
    size = maxlength;
  }
  len = size;
  buffer = block(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(len));
  return bindBuffer(cda, size, "Bind");
}

std::int16_t cQelOracleVariable::bindLOB(QelOraDataArea *cda) {
  oci::Error *errhp = cursor->mLogon->errhp;
  // The locator is made once and reused by later binds, so the cursor's count rises once for it.
  if (!locator) {
    Qel_OCIDescriptorAlloc(cursor->mLogon->envhp, reinterpret_cast<void **>(&locator), oci::kDtypeLob);
    ++cursor->mLobVariables;
    const std::uint32_t empty = 0;
    Qel_OCIAttrSet(locator, oci::kDtypeLob, &empty, sizeof empty, oci::kAttrLobEmpty, errhp);
  }
  std::int32_t actual = 0;
  // No buffer or size is given, because the bind is marked data-at-execute and the callbacks below
  // supply the pieces.
  std::int32_t result = Qel_OCIBindByName(
      cursor->mStmt, &bindHandle, errhp, name, static_cast<std::int32_t>(std::strlen(name)), nullptr, 0,
      static_cast<std::uint16_t>(extType), indicators, nullptr, oci::kDataAtExec, &actual);
  if (result > kOraCallLimit)
    OCICallError("Bind", result);
  Qel_OraStore(*cda, result, actual);
  cda->fc = 28;
  if (result == 0) {
    // No input value; the locator comes back as the output value.
    auto in = [](void *, oci::Bind *, std::uint32_t, std::uint32_t, void **bufp, std::uint32_t *alenp,
                 std::uint8_t *piecep, void **indp) -> oci::sword {
      // Static, because the database follows the pointer after the callback has returned.
      static std::int16_t nullIndicator = -1;
      *bufp = nullptr;
      *alenp = 0;
      *piecep = oci::kOnePiece;
      *indp = &nullIndicator;
      return oci::kContinue;
    };
    auto out = [](void *ctx, oci::Bind *, std::uint32_t, std::uint32_t, void **bufp, std::uint32_t **alenpp,
                  std::uint8_t *piecep, void **indpp, std::uint16_t **rcodepp) -> oci::sword {
      auto *v = static_cast<cQelOracleVariable *>(ctx);
      static std::int16_t zero = 0;
      // The length and return code live in the variable, since OCI gets their addresses and uses
      // them after this callback ends.
      v->returnLength = 86;
      *bufp = v->locator;
      *alenpp = &v->returnLength;
      *piecep = oci::kOnePiece;
      *indpp = &zero;
      *rcodepp = &v->returnCode;
      return oci::kContinue;
    };
    // The variable itself is the callbacks' context, so it must stay at this address while the
    // statement can still execute. The lambdas capture nothing, which is what lets them pass as
    // plain function pointers.
    std::int32_t rc = Qel_OCIBindDynamic(bindHandle, errhp, this, in, out, &actual);
    Qel_Oracle8Error(static_cast<std::int16_t>(rc), errhp);
  }
  return cda->v2_rc;
}

char *cQelOracleVariable::GetVariablePointer(std::int16_t row) {
  // Rows count from zero, so with nrows 3 the rows 0 to 2 are accepted. There must also be a
  // buffer.
  if (row < 0 || row >= nrows || !buffer)
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleVariable::GetVariablePointer");
  return buffer + static_cast<std::ptrdiff_t>(row) * typeSize(langType);
}

void cQelOracleVariable::Set(std::int16_t row, Any value, bool isNull) {
  if (row < 0 || row >= nrows)
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleVariable::GetVariablePointer");
  // A null sets only the indicator. The old bytes stay in the buffer, and the value's type is not
  // checked.
  if (isNull) {
    indicators[row] = -1;
    return;
  }
  indicators[row] = 0;
  const std::int16_t type = value.typeCode();
  if (Qel_OracleIsLob(extType)) {
    if (row > 0)
      Qel_RuntimeError("nrows > 1 not implemented for LOB data types");
    const char *bytes = nullptr;
    std::int32_t size = 0;
    if (type == kQelTypeString) {
      bytes = static_cast<const char *>(value.payloadPointer());
      // The terminator is counted here, so "abc" gives 4; writeLob takes it off again for a CLOB.
      size = static_cast<std::int32_t>(std::strlen(bytes)) + 1;
    } else if (type == kCharArray) {
      auto *a = static_cast<cQelArray *>(value.payloadPointer());
      bytes = a->body();
      size = a->nElements();
    }
    if (size > 0) {
      if (!buffer || len < size)
        buffer = block(static_cast<std::size_t>(size));
      len = size;
      std::memcpy(buffer, bytes, static_cast<std::size_t>(size));
    }
    return;
  }
  // The value must suit the buffer the bind gave the database.
  const bool fits =
      (integerType(type) && extType == oci::kExtInt) || (floatingType(type) && extType == oci::kExtFloat) ||
      (type == kQelTypeString && (extType == oci::kExtString || extType == oci::kExtLongVarchar)) ||
      (dateType(type) && extType == oci::kExtDate) ||
      (type == kCharArray && (extType == oci::kExtRaw || extType == oci::kExtLongVarraw));
  // Values are not converted between groups: an integer for a placeholder bound as a float is
  // refused and needs a new bind. Within a group the width is free, so a short suits a buffer
  // bound for a long.
  if (type == kQelTypeString && !fits)
    Qel_RuntimeError("Illegal variable type (%d) in cQelOracleVariable::Set", extType);
  if (!fits)
    Qel_RuntimeError("Cannot convert Any variable of type %s",
                     Qel_SymNameString(static_cast<std::uint16_t>(type)));
  char *p = GetVariablePointer(row);
  if (integerType(type)) {
    std::int32_t v = Qel_AnyToLong(value.getAny());
    std::memcpy(p, &v, sizeof v);
  } else if (floatingType(type)) {
    double v = Qel_AnyToDouble(value.getAny());
    std::memcpy(p, &v, sizeof v);
  } else if (type == kQelTypeString && extType == oci::kExtLongVarchar) {
    const char *text = static_cast<const char *>(value.payloadPointer());
    const auto n = static_cast<std::int32_t>(std::strlen(text));
    // Text of exactly len characters is allowed here, as the LONG buffer has an extra byte for the
    // terminator. The plain string below has none, hence its stricter test.
    if (n > len)
      overflow();
    setPrefix(buffer, n);
    std::memcpy(buffer + 4, text, static_cast<std::size_t>(n) + 1);
  } else if (type == kQelTypeString) {
    const char *text = Qel_AnyToString(value, 0);
    const auto n = static_cast<std::int32_t>(std::strlen(text));
    if (n >= len)
      overflow();
    std::memcpy(p, text, static_cast<std::size_t>(n) + 1);
  } else if (dateType(type)) {
    Qel_OracleDateFromAny(value, reinterpret_cast<unsigned char *>(p));
  } else {
    auto *a = static_cast<cQelArray *>(value.payloadPointer());
    const std::int32_t n = a ? a->nElements() : 0;
    if (n > len)
      Qel_RuntimeError(
          "Oracle raw or long raw bind variable buffer size mismatch - you must rebind and reparse");
    if (extType == oci::kExtRaw) {
      if (n)
        std::memcpy(p, a->body(), static_cast<std::size_t>(n));
      // The database reads this length at execute, so a shorter RAW value can follow a longer one
      // without a new bind.
      lengths[row] = static_cast<std::uint16_t>(n);
    } else {
      if (n)
        std::memcpy(buffer + 4, a->body(), static_cast<std::size_t>(n));
      setPrefix(buffer, n);
    }
  }
}

// Binds the caller's own char array without copying it, unlike Bind, which allocates a buffer. For
// LONG data the caller leaves the first four bytes free, and the length is written into them here.
std::int16_t cQelOracleVariable::Bind2(QelOraDataArea *cda, cQelArray *a, std::int32_t curlen,
                                       std::int32_t isLong, std::int32_t isRaw, std::int32_t isNull,
                                       std::int32_t isLob) {
  const std::int32_t size = a && a->body() ? a->nElements() : 0;
  if (size == 0)
    Qel_RuntimeError("bindVariable2 -  array not allocated");
  if (isRaw && size < curlen)
    Qel_RuntimeError("bindVariable2 - array for raw data is %d bytes, needs to be at least %d bytes", size,
                     curlen);
  const char *body = a->body();
  // A text length of zero means that it is measured. In a 10-byte array "abc" gives 4 with its
  // terminator, while 10 bytes without a terminator give 10. LONG text is measured from byte 4 and
  // without the terminator.
  if (!isRaw && curlen == 0) {
    if (isLong)
      curlen =
          size > 4 ? static_cast<std::int32_t>(strnlen(body + 4, static_cast<std::size_t>(size - 4))) : 0;
    else
      curlen = std::min(static_cast<std::int32_t>(strnlen(body, static_cast<std::size_t>(size))) + 1, size);
  }
  if (isLong && curlen > size - 4)
    Qel_RuntimeError("bindVariable2 - array for long data is %d bytes, needs to be at least %d bytes", size,
                     curlen + 4);
  if (!isLong && curlen > size)
    Qel_RuntimeError("bindVariable2 - array for text data is %d bytes, needs to be at least %d bytes", size,
                     curlen);
  if (curlen == 0)
    curlen = size;
  if (isLong)
    setPrefix(a->body(), curlen);
  extType = isRaw ? (isLong  ? oci::kExtLongVarraw
                     : isLob ? oci::kExtBlob
                             : oci::kExtRaw)
                  : (isLong  ? oci::kExtLongVarchar
                     : isLob ? oci::kExtClob
                             : oci::kExtString);
  // The array stays alive while it is bound; its storage is followed at
  // each execute (Refresh).
  array = a;
  if (Qel_OracleIsLob(extType)) {
    std::int16_t rc = bindLOB(cda);
    buffer = a->body();
    len = curlen;
    indicators[0] = isNull ? -1 : 0;
    return rc;
  }
  // A LONG value is sent with its length word in front.
  const std::int32_t bound = isLong ? curlen + 4 : curlen;
  if (extType == oci::kExtRaw)
    lengths[0] = static_cast<std::uint16_t>(std::min(curlen, 65535));
  std::int16_t rc = cda->v2_rc;
  // A new bind is made only when the array's storage has moved or the bound size has changed.
  // Otherwise the database already reads this storage, and the result is the code left in the data
  // area.
  if (a->body() != buffer || bound != boundSize) {
    buffer = a->body();
    len = curlen;
    rc = bindBuffer(cda, bound, "Bind");
    cda->fc = 28;
  }
  if (rc == 0)
    indicators[0] = isNull ? -1 : 0;
  return rc;
}

// Follows a caller's array that was reallocated after Bind2. Variables set up by Bind have no
// array, and LOBs are written from their buffer separately, so both return 0 at once.
std::int16_t cQelOracleVariable::Refresh(QelOraDataArea *cda) {
  if (!array || Qel_OracleIsLob(extType))
    return 0;
  if (!array->body() || array->nElements() == 0)
    Qel_RuntimeError("bindVariable2 -  array not allocated");
  const std::int32_t size = array->nElements();
  if (array->body() == buffer && boundSize <= size)
    return 0;
  buffer = array->body();
  // The size never grows here: 100 bytes bound and an array cut to 60 gives 60, while a larger
  // array still binds 100.
  return bindBuffer(cda, std::min(boundSize, size), "Bind");
}

// Reads back the first row only, according to the language type, not the external one. A null
// comes back as an empty Any.
Any cQelOracleVariable::boundValue() {
  if (indicators[0] == -1)
    return Any();
  const char *p = buffer;
  if (!p)
    Qel_RuntimeError("Drovan/Oracle internal error in cQelOracleVariable::GetVariablePointer");
  switch (langType) {
  case kQelTypeChar: return Any(p[0]);
  case kQelTypeShort: {
    std::int16_t v;
    // The slot holds a 4-byte integer, and on a little-endian machine its first two bytes are the
    // low half, which is the short's value.
    std::memcpy(&v, p, sizeof v);
    return Any(v);
  }
  case kQelTypeLong: {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return Any(v);
  }
  case kQelTypeFloat:
  case kQelTypeDouble: {
    double v;
    std::memcpy(&v, p, sizeof v);
    // Both types are stored as a double, so a float is narrowed on the way out.
    return langType == kQelTypeFloat ? Any(static_cast<float>(v)) : Any(v);
  }
  case kQelTypeString:
    if (extType == oci::kExtString)
      return Any(static_cast<const char *>(Qel_NCopyString(p, len)));
    // Clamping the stored length to between 0 and len keeps the copy inside the data part of the
    // buffer.
    return Any(static_cast<const char *>(Qel_NCopyString(p + 4, std::clamp(prefix(p), 0, len))));
  case kCharArray: {
    const std::int32_t n = extType == oci::kExtRaw ? len : std::clamp(prefix(p), 0, len);
    cQelArray *a = Qel_Array(kQelTypeChar, n);
    if (n)
      std::memcpy(a->body(), extType == oci::kExtRaw ? p : p + 4, static_cast<std::size_t>(n));
    return Any(kQelCharArray1, a);
  }
  default:
    if (dateType(langType))
      return Qel_OracleDateToAny(reinterpret_cast<const unsigned char *>(p),
                                 gQel_OracleDatesAsDateTimes != 0);
    Qel_RuntimeError("Unexpected type %d for bound variable", langType);
  }
}

std::int32_t cQelOracleVariable::writeLob(std::int32_t *actual) {
  if (indicators[0] == -1)
    return 0;
  // A CLOB is written without its terminator: "abc" has len 4, and 3 characters are sent. A BLOB
  // sends all its bytes.
  std::uint32_t amount = static_cast<std::uint32_t>(extType == oci::kExtClob ? len - 1 : len);
  std::int32_t result;
  // The call is repeated with the same arguments for as long as it answers -3123; any other
  // result, error or not, goes to the caller.
  do
    result = Qel_OCILobWrite(cursor->mLogon->svchp, cursor->mLogon->errhp, locator, &amount, 1, buffer,
                             static_cast<std::uint32_t>(len), actual);
  while (result == -3123);
  return result;
}

// The locator is emptied before the write, so a null value, for which writeLob does nothing,
// leaves it empty and not with its former content.
std::int32_t cQelOracleVariable::fillLocator(std::int32_t *actual) {
  const std::uint32_t empty = 0;
  Qel_OCIAttrSet(locator, oci::kDtypeLob, &empty, sizeof empty, oci::kAttrLobEmpty, cursor->mLogon->errhp);
  return writeLob(actual);
}

void cQelOracleVariable::freeLocator() {
  if (locator)
    Qel_OCIDescriptorFree(locator, oci::kDtypeLob);
  // Clearing the pointer makes a second call harmless and lets bindLOB allocate a new locator.
  locator = nullptr;
}
