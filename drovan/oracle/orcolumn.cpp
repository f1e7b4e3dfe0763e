// cQelOracleColumn: describe, buffers, fix-up after a fetch, values.
#include "oracle/orcolumn.h"

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/mem/memcs.h"
#include "corelang/object.h"
#include "corelang/prefs.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "oracle/orcall.h"
#include "oracle/orcursor.h"
#include "oracle/ordate.h"

#include <algorithm>
#include <cstring>

// Carries one select-list column from its description to language values. GetDescription records
// type and width, BufferLength turns them into a slot size, and SetDestination allocates the
// buffer and defines it to the cursor. After a fetch, FixBuffer terminates the data and reads LOB
// contents, then Get builds a row's value, which SetField can store in a struct. The order
// matters: string buffers need a known width, and LOB values are empty until FixBuffer has run.
// Define, fix-up and getters share the indicator, length and return-code arrays, indexed by row.
std::int16_t gQel_OracleTypesID = 0;

namespace {

// GetDescription returns this when a position yields no column, with its positive form 303 in the
// data area's rc.
constexpr std::int16_t kEndOfSelectList = -303;
constexpr int kNameBuffer = 256;

// A block of the collected memory that holds no pointers, zero-filled.
template <typename T = char>
T *block(std::size_t bytes) {
  // A request for zero bytes still gets one byte, so callers need no special case for an empty
  // size.
  return static_cast<T *>(Qel_MemCsAllocate(static_cast<unsigned>(std::max<std::size_t>(bytes, 1)), 1, 1));
}

// Long values start with a 4-byte length in native byte order. It is copied out with memcpy
// because a char buffer promises no alignment for an integer.
std::int32_t prefix(const char *p) {
  std::int32_t n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

void setPrefix(char *p, std::int32_t n) { std::memcpy(p, &n, sizeof n); }

// A negative length gives an empty array, and a null source leaves the elements uncopied, so
// callers can pass both for a column without data.
cQelArray *charArray(const char *bytes, std::int32_t n) {
  cQelArray *a = Qel_Array(kQelTypeChar, std::max(n, 0));
  if (n > 0 && bytes)
    std::memcpy(a->body(), bytes, static_cast<std::size_t>(n));
  return a;
}

} // namespace

bool Qel_OracleIsLong(std::int16_t t) { return t == oci::kExtLongVarchar || t == oci::kExtLongVarraw; }
bool Qel_OracleIsLob(std::int16_t t) { return t == oci::kExtClob || t == oci::kExtBlob; }

// ---- Construction ----

cQelOracleColumn::cQelOracleColumn(std::int16_t pos, cQelOracleCursor *owner, std::int16_t rows)
    : cQelDoubleList(0) {
  // Traced before the argument checks, so a rejected position or row count still shows in the
  // trace.
  Qel_OracleTrace("cdOracleColumn(%d, 0x%lx, %d), this = 0x%lx\n", pos, Qel_OracleAddress(owner), rows,
                  Qel_OracleAddress(this));
  if (pos <= 0)
    Qel_RuntimeError("Oracle column position must be greater than zero");
  if (rows <= 0)
    Qel_RuntimeError("Number of rows allocated for Oracle column must be greater than zero");
  position = pos;
  nrows = rows;
  cursor = owner;
  // One entry per row in each of these four arrays. The first three are handed to the define call;
  // lobLengths is filled by FixBuffer.
  indicators = block<std::int16_t>(sizeof(std::int16_t) * static_cast<std::size_t>(rows));
  returnLengths = block<std::uint16_t>(sizeof(std::uint16_t) * static_cast<std::size_t>(rows));
  returnCodes = block<std::uint16_t>(sizeof(std::uint16_t) * static_cast<std::size_t>(rows));
  lobLengths = block<std::int32_t>(sizeof(std::int32_t) * static_cast<std::size_t>(rows));
  // Marks the column as not yet described; BufferLength asserts on it when asked for a string
  // size.
  myDbSize = -1;
  // Usable name length, one less than the block so that the terminator fits.
  myCBufLen = kNameBuffer - 1;
  myCBuf = block(kNameBuffer);
}

// Sets the type ID as well, which the constructor body does not do.
cQelOracleColumn *cQelOracleColumn::create(std::int16_t pos, cQelOracleCursor *owner, std::int16_t rows) {
  auto *c = new cQelOracleColumn(pos, owner, rows);
  c->SetTypeID(kQelIDOracleColumn);
  return c;
}

// A column without a cursor counts as Oracle 7, so the Oracle 8 paths can use cursor->mLogon
// without testing the cursor.
bool cQelOracleColumn::ora8() const { return cursor && cursor->ora8(); }

// ---- Describing ----

std::int16_t cQelOracleColumn::GetDescription(QelOraDataArea *cda) {
  // Back to the initial length on each describe. The block itself is at least this large, since it
  // is replaced only by a longer one.
  myCBufLen = kNameBuffer - 1;
  if (!ora8()) {
    std::int32_t result = Qel_odescr(cda, position);
    if (result > kOraCallLimit)
      OCICallError("GetDescription", result);
    return cda->v2_rc;
  }
  oci::Error *errhp = cursor->mLogon->errhp;
  void *param = nullptr;
  std::int32_t actual = 0;
  std::int32_t result = Qel_OCIParamGet(cursor->mStmt, oci::kHtypeStmt, errhp, &param,
                                        static_cast<std::uint32_t>(position), &actual);
  // A result above the limit means the call could not be made and is raised. Any other nonzero
  // result is taken further down as the end of the select list.
  if (result > kOraCallLimit)
    OCICallError("GetDescription", result);
  Qel_OraStore(*cda, result, actual);
  cda->fc = 22;
  if (result != 0) {
    cda->v2_rc = kEndOfSelectList;
    cda->rc = 303;
    return kEndOfSelectList;
  }
  // Reads one attribute of the parameter and passes the status straight to the error check, so the
  // reads below need no checks of their own.
  auto attr = [&](void *value, std::uint32_t *size, std::uint32_t which) {
    std::int32_t rc = Qel_OCIAttrGet(param, oci::kDtypeParam, value, size, which, errhp);
    Qel_Oracle8Error(static_cast<std::int16_t>(rc), errhp);
  };
  std::uint16_t type = 0;
  attr(&type, nullptr, oci::kAttrDataType);
  myDbType = static_cast<std::int16_t>(type);
  const char *name = nullptr;
  std::uint32_t nameLength = 0;
  attr(&name, &nameLength, oci::kAttrName);
  // A name over 255 characters gets its own block: 300 characters allocate 301 bytes and set the
  // length to 300. Shorter names leave the length at 255, so myCBufLen is room, not the name's
  // length.
  if (static_cast<std::int32_t>(nameLength) > myCBufLen) {
    myCBuf = block(nameLength + 1);
    myCBufLen = static_cast<std::int32_t>(nameLength);
  }
  if (nameLength)
    std::memcpy(myCBuf, name, nameLength);
  // The name is copied by length, so the terminator must be added here; FindStructField and the
  // traces use it as a C string.
  myCBuf[nameLength] = '\0';
  // For other types precision and scale are not touched and keep their previous values.
  if (myDbType == 2 || myDbType == 3 || myDbType == 4) {
    attr(&myPrec, nullptr, oci::kAttrPrecision);
    attr(&myScale, nullptr, oci::kAttrScale);
  }
  std::uint8_t nullable = 0;
  attr(&nullable, nullptr, oci::kAttrIsNull);
  myNullOK = nullable;
  std::uint16_t size = 0;
  attr(&size, nullptr, oci::kAttrDataSize);
  myDbSize = size;
  // Display width: 18 for a row ID and 11 for a date, otherwise the database width.
  myDSize = myDbType == oci::kDbRowId ? 18 : myDbType == oci::kDbDate ? 11 : myDbSize;
  // Row IDs are fetched as strings, so the width must cover the text form. Raised to 18, it makes
  // BufferLength give 19 bytes with the terminator.
  if (myDbType == oci::kDbRowId && myDbSize < myDSize)
    myDbSize = myDSize;
  return cda->v2_rc;
}

// Numbers are fetched as 8-byte floats. Types without a case, row IDs among them, are fetched as
// strings.
std::int16_t cQelOracleColumn::SuggestExternalType() const {
  switch (myDbType) {
  case oci::kDbNumber: return oci::kExtFloat;
  case oci::kDbLong: return oci::kExtLongVarchar;
  case oci::kDbDate: return oci::kExtDate;
  case oci::kDbRaw: return oci::kExtRaw;
  case oci::kDbLongRaw: return oci::kExtLongVarraw;
  case oci::kDbClob: return oci::kExtClob;
  case oci::kDbBlob: return oci::kExtBlob;
  default: return oci::kExtString;
  }
}

// Bytes per row for a type. It is also the stride between rows in FixBuffer and GetValuePointer,
// so a change of myDbSize after SetDestination would shift where rows are looked for.
std::int32_t cQelOracleColumn::BufferLength(std::int16_t externalType) const {
  switch (externalType) {
  case oci::kExtFloat:
  case oci::kExtDate: return 8;
  case oci::kExtString:
    if (myDbSize < 0)
      Qel_Assert("orcolumn", 366);
    // Adds the terminator, with a minimum of 2: width 10 gives 11, widths 0 and 1 both give 2.
    return myDbSize > 1 ? myDbSize + 1 : 2;
  case oci::kExtRaw: return std::max(myDbSize, 0);
  case oci::kExtLongVarchar:
  case oci::kExtLongVarraw:
  case oci::kExtClob:
  case oci::kExtBlob: return gQel_OracleLongBufferDefaultSize;
  default: Qel_Assert("orcolumn", 385);
  }
}

// ---- Buffers ----

std::int32_t cQelOracleColumn::longLength(std::int32_t longMaxLength) const {
  // -1 asks for the default size. Either way the length is checked before it is used for an
  // allocation.
  std::int32_t length = longMaxLength == -1 ? BufferLength(myFType) : longMaxLength;
  Qel_CheckLongBufferLength(length);
  return length;
}

// Binds the current buffer to this position. The buffer must be set first, because its address
// goes to the database layer and later fetches write there.
std::int16_t cQelOracleColumn::define(QelOraDataArea *cda, std::int32_t size, const char *operation) {
  std::int32_t result;
  if (ora8()) {
    std::int32_t actual = 0;
    result = Qel_OCIDefineByPos(
        cursor->mStmt, &defineHandle, cursor->mLogon->errhp, static_cast<std::uint32_t>(position), buffer,
        size, static_cast<std::uint16_t>(myFType), indicators, returnLengths, returnCodes, &actual);
    if (result <= kOraCallLimit) {
      // A failed define is reported, not passed over.
      Qel_OraStore(*cda, result, actual);
      cda->fc = 8;
    }
  } else {
    result = Qel_odefin(cda, position, buffer, size, myFType);
  }
  if (result > kOraCallLimit)
    OCICallError(operation, result);
  // The outcome travels through the data area: the Oracle 8 branch stores its result there, so
  // both branches can answer from it.
  return cda->v2_rc;
}

std::int16_t cQelOracleColumn::SetDestination(QelOraDataArea *cda, std::int16_t externalType,
                                              std::int32_t longMaxLength) {
  // Must be set before define and longLength, which both read it.
  myFType = externalType;
  std::int32_t size;
  if (Qel_OracleIsLong(externalType)) {
    std::int32_t length = longLength(longMaxLength);
    // An existing buffer of the same length is reused; a different length, shorter or longer, gets
    // a new one.
    if (!buffer || length != longLen) {
      // Four bytes of prefix, the data and one terminator: a length of 100 allocates 105 bytes and
      // defines 104, keeping the last byte out of the fetch.
      buffer = block(static_cast<std::size_t>(length) + 5);
      bufferBytes = length + 5;
      longLen = length;
    }
    setPrefix(buffer, length);
    size = length + 4;
  } else if (Qel_OracleIsLob(externalType)) {
    if (!ora8())
      Qel_RuntimeError("OracleColumn::SetDestination: attempt to read LOB data with Oracle 7 interface");
    // Fetches deliver locators, not contents, so each row needs a descriptor. These are not
    // collected memory and are released by freeLobs.
    locators = block<oci::Lob *>(sizeof(oci::Lob *) * static_cast<std::size_t>(nrows));
    for (int row = 0; row < nrows; ++row)
      Qel_OCIDescriptorAlloc(cursor->mLogon->envhp, reinterpret_cast<void **>(&locators[row]),
                             oci::kDtypeLob);
    // The locator array itself is the defined buffer; the contents go to lobBuffer when FixBuffer
    // reads them.
    buffer = reinterpret_cast<char *>(locators);
    bufferBytes = static_cast<std::int32_t>(sizeof(oci::Lob *)) * nrows;
    ++cursor->mLobColumns;
    longLen = longMaxLength == -1 ? gQel_OracleLongBufferDefaultSize : longMaxLength;
    Qel_CheckLongBufferLength(longLen);
    // Each row has longLen bytes plus a terminator: 10 rows of 1000 take 10010 bytes.
    lobBuffer = block(static_cast<std::size_t>(nrows) * (static_cast<std::size_t>(longLen) + 1));
    size = 0;
  } else {
    size = BufferLength(externalType);
    buffer = block(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(size) + 1);
    bufferBytes = nrows * size + 1;
  }
  return define(cda, size, "SetDestination");
}

// Defines the column again with the type chosen by SetDestination, reusing its buffers where they
// are large enough.
std::int16_t cQelOracleColumn::ReSetDestination(QelOraDataArea *cda, std::int32_t longMaxLength) {
  if (!buffer)
    Qel_RuntimeError("cdOracleColumn::ReSetDestination called before cdOracleColumn::SetDestination");
  std::int32_t size;
  if (Qel_OracleIsLob(myFType)) {
    if (!locators)
      Qel_RuntimeError("cdOracleColumn::ReSetDestination on LOB column after previous CLOSE");
    buffer = reinterpret_cast<char *>(locators);
    size = 0;
  } else if (Qel_OracleIsLong(myFType)) {
    std::int32_t length = longLength(longMaxLength);
    // Grows but never shrinks: a shorter request keeps the larger block.
    if (longLen < length) {
      buffer = block(static_cast<std::size_t>(length) + 5);
      bufferBytes = length + 5;
      longLen = length;
    }
    setPrefix(buffer, longLen);
    size = length + 4;
  } else {
    size = BufferLength(myFType);
  }
  return define(cda, size, "ReSetDestination");
}

// Run after a fetch and before values are read. Returns 0, or the first failing LOB result, in
// which case the remaining rows are left unprocessed.
std::int32_t cQelOracleColumn::FixBuffer(std::int32_t *actual) {
  // Floats have a fixed size and raw values are read by length, so neither needs a terminator.
  if (myFType == oci::kExtFloat || myFType == oci::kExtRaw)
    return 0;
  std::int32_t result = 0;
  // Rows past the last fetched one hold no new data, and the arrays end at nrows, so the smaller
  // count is used. Without a cursor nothing is done.
  const std::int32_t rows = std::min<std::int32_t>(cursor ? cursor->mRowsInBuffer : 0, nrows);
  for (std::int32_t row = 0; row < rows; ++row) {
    char *data;
    std::int32_t length, capacity;
    if (Qel_OracleIsLong(myFType)) {
      data = buffer;
      length = prefix(buffer);
      capacity = longLen;
    } else if (Qel_OracleIsLob(myFType)) {
      data = lobBuffer + static_cast<std::ptrdiff_t>(row) * (longLen + 1);
      // A NULL LOB keeps both at zero, which passes the check below and writes no terminator. Its
      // locator is not read.
      length = capacity = 0;
      if (indicators[row] != -1) {
        oci::SvcCtx *svc = cursor->mLogon->svchp;
        oci::Error *err = cursor->mLogon->errhp;
        std::uint32_t amount = static_cast<std::uint32_t>(longLen);
        do {
          // The call overwrites the amount, so it must be reset before every retry, which happens
          // while Oracle error 3123 comes back.
          amount = static_cast<std::uint32_t>(longLen);
          result = Qel_OCILobRead(svc, err, locators[row], &amount, 1, data,
                                  static_cast<std::uint32_t>(longLen), actual);
        } while (result == -3123);
        if (result != 0)
          return result;
        // A full buffer may mean an exact fit or a cut value, so the total length decides. With
        // room for 1000, a total of 1000 is complete, while 2500 sets the indicator to -2 for
        // truncated.
        if (amount == static_cast<std::uint32_t>(longLen)) {
          std::uint32_t total = 0;
          do
            result = Qel_OCILobGetLength(svc, err, locators[row], &total, actual);
          while (result == -3123);
          if (result != 0)
            return result;
          if (total > amount)
            indicators[row] = -2;
        }
        lobLengths[row] = static_cast<std::int32_t>(amount);
        length = static_cast<std::int32_t>(amount);
        capacity = longLen;
      }
    } else {
      capacity = BufferLength(myFType);
      data = buffer + static_cast<std::ptrdiff_t>(row) * capacity;
      length = returnLengths[row];
    }
    // Checked before the write below, which would otherwise land outside this row's slot.
    if (length > capacity || length < 0)
      Qel_RuntimeError("Buffer overflow in cQelOracleColumn::FixBuffer");
    // A value that fills its capacity gets no terminator here; long and LOB slots have a spare
    // zero byte after it. Long data starts after the 4-byte prefix, hence the shift.
    if (length < capacity)
      data[length + (Qel_OracleIsLong(myFType) ? 4 : 0)] = '\0';
  }
  return result;
}

// ---- Row values ----

std::int16_t cQelOracleColumn::GetIndicator(std::int16_t row) {
  if (row < 0 || row >= nrows)
    Qel_Assert("orcolumn", 850);
  const std::int16_t indicator = indicators[row];
  // For long columns the return code decides: 1405 means NULL and 1406 truncated. An indicator of
  // -1 or -2 without such a code is reported as 0.
  if (Qel_OracleIsLong(myFType)) {
    if (returnCodes[row] == 1405)
      return -1;
    if (returnCodes[row] == 1406)
      return -2;
    if (indicator == -1 || indicator == -2)
      return 0;
  }
  return indicator;
}

std::uint16_t cQelOracleColumn::GetReturnCode(std::int16_t row) {
  if (row < 0 || row >= nrows)
    Qel_Assert("orcolumn", 835);
  return returnCodes[row];
}

std::uint16_t cQelOracleColumn::GetReturnLength(std::int16_t row) {
  if (row < 0 || row >= nrows)
    Qel_Assert("orcolumn", 842);
  return returnLengths[row];
}

// Start of the row's slot, or null for a NULL value. For a long column this is the length prefix,
// not the data.
char *cQelOracleColumn::GetValuePointer(std::int16_t row) {
  if (row < 0 || row >= nrows)
    Qel_Assert("orcolumn", 783);
  if (!buffer)
    Qel_Assert("orcolumn", 784);
  const std::uint16_t code = returnCodes[row];
  if (indicators[row] == -1 || code == 1405)
    return nullptr;
  // Truncation is accepted, as are codes 0 and 12161; another code goes to the error check before
  // the data is used.
  if (indicators[row] != -2 && code != 1406 && code != 12161 && code != 0)
    Qel_OracleCheck(static_cast<std::int16_t>(code));
  if (Qel_OracleIsLong(myFType))
    return buffer + static_cast<std::ptrdiff_t>(row) * longLen;
  if (Qel_OracleIsLob(myFType))
    return lobBuffer + static_cast<std::ptrdiff_t>(row) * (longLen + 1);
  return buffer + static_cast<std::ptrdiff_t>(row) * BufferLength(myFType);
}

// A NULL column gives an empty Any. Otherwise the value is built from the row's slot according to
// the external type.
Any cQelOracleColumn::Get(std::int16_t row) {
  const char *p = GetValuePointer(row);
  if (!p)
    return Any();
  switch (myFType) {
  case oci::kExtFloat: {
    double d;
    // Copied because the slot is plain char storage with no promised alignment.
    std::memcpy(&d, p, sizeof d);
    return Any(d);
  }
  // The limit leaves out the terminator: width 10 has an 11-byte slot and copies at most 10
  // characters.
  case oci::kExtString: return Any(static_cast<const char *>(Qel_NCopyString(p, BufferLength(myFType) - 1)));
  case oci::kExtClob: return Any(static_cast<const char *>(Qel_NCopyString(p, lobLengths[row])));
  case oci::kExtLongVarchar:
    // The length comes from the buffer, so it is clamped to the allocated size before the copy.
    return Any(static_cast<const char *>(Qel_NCopyString(p + 4, std::clamp(prefix(p), 0, longLen))));
  case oci::kExtDate:
    return Qel_OracleDateToAny(reinterpret_cast<const unsigned char *>(p), gQel_OracleDatesAsDateTimes != 0);
  case oci::kExtRaw:
    // A column of width 0 has no data bytes, so it gives an empty array whatever length was
    // returned.
    return Any(kQelCharArray1, charArray(myDbSize > 0 ? p : nullptr, myDbSize > 0 ? returnLengths[row] : 0));
  case oci::kExtLongVarraw: return Any(kQelCharArray1, charArray(p + 4, std::clamp(prefix(p), 0, longLen)));
  case oci::kExtBlob: return Any(kQelCharArray1, charArray(p, std::clamp(lobLengths[row], 0, longLen)));
  default: Qel_RuntimeError("Unknown Oracle type (%d) in cQelOracleColumn::Get", myFType);
  }
}

// Releases the descriptors, then drops the buffers. Afterwards GetValuePointer asserts and
// ReSetDestination raises an error until SetDestination runs again.
void cQelOracleColumn::freeLobs() {
  if (locators)
    for (int row = 0; row < nrows; ++row)
      if (locators[row])
        Qel_OCIDescriptorFree(locators[row], oci::kDtypeLob);
  locators = nullptr;
  buffer = nullptr;
  lobBuffer = nullptr;
}

// Reads a piece of a long or LOB value into the array, bypassing the row buffers. LONG columns
// need the Oracle 7 interface and LOBs Oracle 8; the wrong pairing is an error.
std::int32_t cQelOracleColumn::FetchLongOrLob(QelOraDataArea *cda, cQelArray *array, std::int32_t offset,
                                              std::int32_t count, std::int16_t row) {
  count = std::max(count, 0);
  // The buffer is kept between calls and replaced only when too small. The 5 extra bytes are the
  // long prefix and a spare one.
  if (fetchBufferSize < count + 5) {
    fetchBuffer = block(static_cast<std::size_t>(count) + 5);
    fetchBufferSize = count + 5;
  }
  std::int32_t result = 0;
  const char *data = fetchBuffer;
  std::int32_t length = 0;
  if (myDbType == oci::kDbLong || myDbType == oci::kDbLongRaw) {
    if (ora8())
      Qel_RuntimeError("Cannot use fetchLong on LONG or LONG RAW columns when using Oracle 8 mode");
    setPrefix(fetchBuffer, count);
    result = Qel_oflng(cda, position, fetchBuffer, myFType, offset);
    if (result > kOraCallLimit)
      OCICallError("fetchLong", result);
    data = fetchBuffer + 4;
    length = std::clamp(prefix(fetchBuffer), 0, count);
  } else {
    if (!ora8())
      Qel_RuntimeError("Cannot use fetchLong on CLOB or BLOB columns when using Oracle 7 mode");
    if (row < 0 || row >= nrows || !locators)
      Qel_Assert("orcolumn", 900);
    std::uint32_t amount = static_cast<std::uint32_t>(count);
    std::int32_t actual = 0;
    do {
      amount = static_cast<std::uint32_t>(count);
      // The caller's offset counts from 0 and the LOB call's from 1, so offset 0 reads from
      // position 1. A negative offset is treated as 0.
      result = Qel_OCILobRead(cursor->mLogon->svchp, cursor->mLogon->errhp, locators[row], &amount,
                              static_cast<std::uint32_t>(std::max(offset, 0)) + 1, fetchBuffer,
                              static_cast<std::uint32_t>(fetchBufferSize), &actual);
    } while (result == -3123);
    // The buffer may be larger than this request, left from an earlier one, so the length is
    // capped at count.
    length = static_cast<std::int32_t>(std::min<std::uint32_t>(amount, static_cast<std::uint32_t>(count)));
  }
  if (result == 0 && length > 0) {
    // The array ends with exactly the number of elements read. contract takes the last index to
    // keep: 10 elements and a length of 4 give contract(3).
    const std::int32_t have = array->nElements();
    if (have < length)
      array->adjustSize(length - have, 0, 0);
    else if (have > length)
      array->contract(length - 1, -1, -1);
    std::memcpy(array->body(), data, static_cast<std::size_t>(length));
  } else {
    // A failure or an empty piece leaves the array empty, so old contents are not mistaken for
    // data.
    array->contract(-1, -1, -1);
  }
  return result;
}

// Matches the column to a struct field of the same name. A missing field is no error; SetField
// then does nothing.
void cQelOracleColumn::FindStructField(cQelStructSym *structSym) {
  cQelFieldSym *field = structSym ? Qel_FieldSymLookup(structSym, myCBuf) : nullptr;
  // Cleared first, so that an offset found for an earlier struct is not used with this one.
  hasField = 0;
  if (!field)
    return;
  // SetField writes a whole Any into the field, which would overrun or corrupt a field of another
  // type.
  if (field->sym_datatype != kQelTypeAny)
    Qel_RuntimeError("Attempt to set Oracle column to store in a field %s not of type any", myCBuf);
  hasField = 1;
  fieldOffset = field->fsym_offset;
}

// Expects the address of a struct of the type last given to FindStructField, since the offset
// comes from there. A NULL column stores an empty Any.
void cQelOracleColumn::SetField(char *structAddress, std::int16_t row) {
  if (!hasField)
    return;
  Any value = Get(row);
  std::memcpy(structAddress + fieldOffset, &value, sizeof value);
}

// ---- Language methods ----

namespace {
void traceValue(const cQelOracleColumn *c, const char *name, long value) {
  Qel_OracleTrace("cdOracleColumn this = 0x%lx %s(), return %ld\n", Qel_OracleAddress(c), name, value);
}
} // namespace

// Still -1 if the column has not been described.
std::int32_t cQelOracleColumn::dbSize() {
  traceValue(this, "dbSize", myDbSize);
  return myDbSize;
}
std::int16_t cQelOracleColumn::dbType() {
  traceValue(this, "dbType", myDbType);
  return myDbType;
}
char *cQelOracleColumn::cbuf() {
  Qel_OracleTrace("cdOracleColumn this = 0x%lx cbuf(), return %s\n", Qel_OracleAddress(this), myCBuf);
  // Returns a copy, so the caller's string does not depend on the column's name buffer, which a
  // later describe rewrites.
  return Qel_CopyString(myCBuf);
}
// Room in the name buffer, not the name's length: a 5-character name still gives 255.
std::int32_t cQelOracleColumn::cbufLen() {
  traceValue(this, "cbufLen", myCBufLen);
  return myCBufLen;
}
std::int32_t cQelOracleColumn::dSize() {
  traceValue(this, "dSize", myDSize);
  return myDSize;
}
std::int16_t cQelOracleColumn::fType() {
  traceValue(this, "fType", myFType);
  return myFType;
}
std::int16_t cQelOracleColumn::prec() {
  traceValue(this, "prec", myPrec);
  return myPrec;
}
std::int16_t cQelOracleColumn::nullOK() {
  traceValue(this, "nullOK", myNullOK);
  return myNullOK;
}
std::int16_t cQelOracleColumn::scale() {
  traceValue(this, "scale", myScale);
  return myScale;
}
// Adds the trace line; the row check happens in GetValuePointer, reached through Get.
Any cQelOracleColumn::get(std::int16_t row) {
  Qel_OracleTrace("cdOracleColumn this = 0x%lx get(%d)\n", Qel_OracleAddress(this), row);
  return Get(row);
}
