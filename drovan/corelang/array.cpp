// cQelArray: creation, element access with automatic expansion, resizing,
// sorting, conversion, string copies and the interpreter's element steps.
#include "corelang/array.h"
#include "corelang/anyvarg.h"
#include "corelang/upper.h"

#include "corelang/anydeps.h"
#include "corelang/dbcs.h"
#include "corelang/langcpp.h"
#include "corelang/objsyms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <type_traits>
#include <vector>

#include "drovan/registration.h"
#include "lowmem/lowregion.h"

namespace {

// Shared text for a refused size, whether it comes from resize, Qel_ExpandArray, adjustSize,
// contract, the copy methods or the byte count in bodyBytes.
constexpr char kIllegalResize[] = "Illegal array dimensions specified for re-sizing array";

// Pointers are kept in elements and interpreter slots as 32-bit words. This makes the word from a
// pointer, and fromLow below turns it back.
std::uint32_t low(const void *pointer) { return lowmem::toLow32(pointer); }

template <typename T>
T *fromLow(std::uint32_t value) {
  return lowmem::fromLow32<T>(value);
}

// Copies through memcpy because the address is a plain char pointer into a body or a stack slot,
// so no alignment or type is assumed for it.
std::uint32_t readWord(const char *address) {
  std::uint32_t v;
  std::memcpy(&v, address, sizeof v);
  return v;
}

void writeWord(char *address, std::uint32_t v) { std::memcpy(address, &v, sizeof v); }

// The minimum lets the caller choose where the range of codes starts: sorting and conversion pass
// kQelTypeObject, while CopyParts passes kQelTypeString.
bool isObjectClass(short type, short minimum) { return type >= minimum && Qel_IsClassType(type); }

// Gives an empty text instead of null for a code without a name, because the result goes straight
// into a %s of an error message.
const char *typeName(short code) {
  const char *name = Qel_SymNameString(code);
  return name ? name : "";
}

// Extent as a factor of the layout: unused dimensions count 1.
std::int32_t factor(const cQelArray *a, int dimension) {
  return a->mDimensionality >= dimension ? a->mNext[dimension - 1] : 1;
}

// The cases need no break, since Qel_RuntimeError does not return. The message shows just as many
// subscripts as the array has dimensions.
[[noreturn]] void outOfBounds(const cQelArray *a, std::int32_t i, std::int32_t j, std::int32_t k) {
  switch (a->mDimensionality) {
  case 1: Qel_RuntimeError("Array-reference [%d] out of bounds; array dimensions [%d]", i, a->mNext[0]);
  case 2:
    Qel_RuntimeError("Array-reference [%d,%d] out of bounds; array dimensions [%d,%d]", i, j, a->mNext[0],
                     a->mNext[1]);
  default:
    Qel_RuntimeError("Array-reference [%d,%d,%d] out of bounds; array dimensions [%d,%d,%d]", i, j, k,
                     a->mNext[0], a->mNext[1], a->mNext[2]);
  }
}

void requireCharArray(const cQelArray *a, const char *message) {
  if (a->mElementType != kQelTypeChar || a->mDimensionality != 1)
    Qel_RuntimeError("%s", message);
}

} // namespace

// ---- Creation ----------------------------------------------------------------

short Qel_ArrayElementSize(short type) {
  // Gives the bytes one element takes in a body. Pointers and enumerations take 4, because a
  // pointer is stored as its 32-bit word. A result of 0 means the code cannot be an element type,
  // and Qel_Array stops on it.
  switch (type) {
  case kQelTypeChar: return 1;
  case kQelTypeShort: return 2;
  case kQelTypeLong:
  case kQelTypeFloat: return 4;
  case kQelTypeDouble:
  case kQelTypeAny: return 8;
  default: break;
  }
  if (type >= 17 && Qel_IsValidTypeCode(type))
    return 4; // strings, internal objects, enumerations, classes
  return 0;
}

// The extents and body start out as those of an empty array, because Array_Realize returns without
// touching them when the element count is zero.
cQelArray::cQelArray(short elementType, short dimensionality, std::int32_t n1, std::int32_t n2,
                     std::int32_t n3, short elementSize)
    : mElementType(elementType), mElementSize(elementSize), mDimensionality(dimensionality), mOverExpand(0),
      mFlags(0), mNext{0, 0, 0}, mBody(nullptr) {
  cQelArray::Array_Realize(n1, n2, n3);
}

// A wrong type code or dimensionality, or a non-zero extent for an unused dimension, is an error
// of the calling code and asserts, while a negative extent of a used dimension is a runtime error
// with its own message. Zero extents are allowed, but one of them makes the whole array empty:
// asking for 3 by 0 gives extents 0 and 0, not 3 and 0.
cQelArray *Qel_Array(short type, short dimensionality, std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  if (type < kQelTypeChar || !Qel_IsValidTypeCode(type) || Qel_TypeHasArrayBits(type) || dimensionality < 1 ||
      dimensionality > 3)
    Qel_Assert("array", __LINE__);
  if (n1 < 0)
    Qel_RuntimeError("Illegal first dimension [%d] for array creation", n1);
  if (dimensionality >= 2 && n2 < 0)
    Qel_RuntimeError("Illegal second dimension [%d] for array creation", n2);
  if (dimensionality == 3 && n3 < 0)
    Qel_RuntimeError("Illegal third dimension [%d] for array creation", n3);
  if ((dimensionality < 2 && n2 != 0) || (dimensionality < 3 && n3 != 0))
    Qel_Assert("array", __LINE__);
  short size = Qel_ArrayElementSize(type);
  if (size == 0)
    Qel_Fatal("Unknown ID code %d found in Array alloc", type);
  cQelArray *array = new cQelArray(type, dimensionality, n1, n2, n3, size);
  // Set here, after construction. Qel_ArrayConvert asserts that the object it is given carries
  // this ID.
  array->SetTypeID(kQelTypeArray);
  return array;
}

cQelArray *Qel_Array(short type, std::int32_t n1) { return Qel_Array(type, 1, n1, 0, 0); }
cQelArray *Qel_Array(short type, std::int32_t n1, std::int32_t n2) { return Qel_Array(type, 2, n1, n2, 0); }
cQelArray *Qel_Array(short type, std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  return Qel_Array(type, 3, n1, n2, n3);
}

// Makes an array of the larger of n and count elements and fills the first count of them from the
// arguments. With n 10 and count 3, elements 3 to 9 keep their fresh value. The arguments must
// match the element type after the usual promotions, since nothing here can check them.
cQelArray *Qel_InitArray(short type, std::int32_t n, std::int32_t count, ...) {
  cQelArray *array = Qel_Array(type, std::max(n, count));
  // Enumerators arrive as longs.
  short valueType = Qel_IsEnumType(type) ? kQelTypeLong : type;
  va_list ap;
  va_start(ap, count);
  for (std::int32_t i = 0; i < count; ++i) {
    char *e = array->mBody + static_cast<std::ptrdiff_t>(i) * array->mElementSize;
    switch (valueType) {
    // A char or short passed through "..." arrives as an int, and a float as a double, so those
    // are the types read before narrowing to the element.
    case kQelTypeChar: *e = static_cast<char>(va_arg(ap, int)); break;
    case kQelTypeShort: {
      short s = static_cast<short>(va_arg(ap, int));
      std::memcpy(e, &s, sizeof s);
      break;
    }
    // Read as an int, so the caller must pass a 32-bit value for a long or enumeration element.
    case kQelTypeLong: writeWord(e, static_cast<std::uint32_t>(va_arg(ap, int))); break;
    case kQelTypeFloat: {
      float f = static_cast<float>(va_arg(ap, double));
      std::memcpy(e, &f, sizeof f);
      break;
    }
    case kQelTypeDouble: {
      double d = va_arg(ap, double);
      std::memcpy(e, &d, sizeof d);
      break;
    }
    case kQelTypeAny: {
      Any a = QEL_VA_ARG_ANY(ap);
      std::memcpy(e, &a, sizeof a);
      break;
    }
    default: {
      void *p = va_arg(ap, void *);
      // A string argument first goes through Qel_LowString, because the element has room only for
      // a 32-bit word. Other pointers are stored as they come.
      if (type == kQelTypeString)
        p = Qel_LowString(static_cast<const char *>(p));
      writeWord(e, low(p));
      break;
    }
    }
  }
  va_end(ap);
  return array;
}

cQelArray *Qel_StringsToArray(char **strings) {
  // The list ends at its first null pointer. A null list counts as empty and gives an array
  // without a body.
  std::int32_t n = 0;
  while (strings && strings[n])
    ++n;
  cQelArray *array = Qel_Array(kQelTypeString, n);
  for (std::int32_t i = 0; i < n; ++i)
    array->set(Qel_NewString(strings[i], std::strlen(strings[i])), i);
  return array;
}

// ---- Body and fresh elements -----------------------------------------------

void cQelArray::fillFresh(char *body, std::int32_t from, std::int32_t count) {
  // Both from and count are in elements, not bytes, and a count of 0 does nothing. Only strings
  // and Anys are written; elements of other types stay as the memory layer delivered them, so a
  // new element type with its own fresh value must be added here.
  if (mElementType == kQelTypeString) {
    // A fresh string element points to the shared gQel_NullString instead of being null.
    std::uint32_t empty = low(gQel_NullString);
    for (std::int32_t n = from; n < from + count; ++n)
      writeWord(body + static_cast<std::ptrdiff_t>(n) * 4, empty);
  } else if (mElementType == kQelTypeAny) {
    Any nil;
    for (std::int32_t n = from; n < from + count; ++n)
      std::memcpy(body + static_cast<std::ptrdiff_t>(n) * 8, &nil, sizeof nil);
  }
}

namespace {

// Byte size of a body, refused when it cannot be addressed.
unsigned bodyBytes(std::int64_t count, short elementSize) {
  // The 64-bit product catches sizes that would wrap in 32 bits: 600,000,000 longs need
  // 2,400,000,000 bytes, which is over 2,147,483,647 and is refused. Below that limit a byte
  // offset fits the 32-bit result of GetElementOffset.
  std::int64_t bytes = count * elementSize;
  if (count < 0 || bytes > 0x7FFFFFFF)
    Qel_RuntimeError("%s", kIllegalResize);
  return static_cast<unsigned>(bytes);
}

} // namespace

void cQelArray::Array_Realize(std::int32_t n1, std::int32_t n2, std::int32_t n3) {
  // Gives an empty array its first body. The extents and the body pointer are stored last,
  // together, once the body is allocated and filled.
  std::int64_t count = n1;
  if (mDimensionality >= 2)
    count *= n2;
  if (mDimensionality == 3)
    count *= n3;
  // With no elements the array stays as it was, without a body and with zero extents.
  if (count <= 0)
    return;
  unsigned bytes = bodyBytes(count, mElementSize);
  char *body = static_cast<char *>(Qel_MemArrayAlloc(bytes, mElementType));
  fillFresh(body, 0, static_cast<std::int32_t>(count));
  mNext[0] = n1;
  // An unused extent is stored as 0, not 1. Qel_ExpandArray needs this: the marker -1 of an unused
  // subscript is below 0 and so counts as fitting. Code that multiplies extents must use factor()
  // or test the dimensionality.
  mNext[1] = mDimensionality >= 2 ? n2 : 0;
  mNext[2] = mDimensionality == 3 ? n3 : 0;
  mBody = body;
}

// ---- Queries -------------------------------------------------------------------

short cQelArray::GetArrayType() { return mElementType; }
std::int32_t cQelArray::GetArraySize() { return nElements() * mElementSize; }
short cQelArray::GetArrayDimensionality() { return mDimensionality; }

// Each pointer may be null when the caller does not want that extent. Unused dimensions report 0.
short cQelArray::GetArrayAllocs(std::int32_t *n1, std::int32_t *n2, std::int32_t *n3) {
  if (n1)
    *n1 = mNext[0];
  if (n2)
    *n2 = mNext[1];
  if (n3)
    *n3 = mNext[2];
  return mDimensionality;
}

// Gives a byte offset with the last subscript running fastest. In a 3 by 4 array of longs, [1,2]
// is element 1 * 4 + 2 = 6, at byte 24. Only subscripts of used dimensions are checked or counted,
// so callers may pass -1 for the others. On an empty array the first check fails, which keeps
// GetElementAddress from adding to a null body.
std::int32_t cQelArray::GetElementOffset(std::int32_t i, std::int32_t j, std::int32_t k) {
  std::int32_t s[3] = {i, j, k};
  for (int d = 0; d < mDimensionality; ++d)
    if (s[d] < 0 || s[d] >= mNext[d])
      outOfBounds(this, i, j, k);
  std::int64_t n = i;
  if (mDimensionality >= 2)
    n = n * mNext[1] + j;
  if (mDimensionality == 3)
    n = n * mNext[2] + k;
  return static_cast<std::int32_t>(n * mElementSize);
}

char *cQelArray::GetElementAddress(std::int32_t i, std::int32_t j, std::int32_t k) {
  return mBody + GetElementOffset(i, j, k);
}

short cQelArray::dimensionality() { return mDimensionality; }

cQelArray *cQelArray::dimensions() {
  // This is the overload taking a type and one extent, so it makes a one-dimensional array of
  // three longs, not a three-dimensional one. Unused dimensions show as 0.
  cQelArray *result = Qel_Array(kQelTypeLong, 3);
  for (int d = 0; d < 3; ++d)
    result->getLong(d) = mNext[d];
  return result;
}

std::int32_t cQelArray::nElements() {
  std::int32_t n = mNext[0];
  if (mDimensionality >= 2)
    n *= mNext[1];
  if (mDimensionality == 3)
    n *= mNext[2];
  return n;
}

// Goes by the body and not the extents. The two agree as long as whoever drops the body also
// zeroes the extents, as resize does.
std::int32_t cQelArray::isEmpty() { return mBody == nullptr; }

// The dimension counts from 1. Asking for a dimension the array does not use is no error as long
// as it is at most 3: its extent is 0, so the answer is -1, the same as for an empty array.
std::int32_t cQelArray::top(short dimension) {
  if (dimension < 1 || dimension > 3)
    Qel_RuntimeError("invalid dimension argument to Array::Top (%d)", dimension);
  return mNext[dimension - 1] - 1;
}
std::int32_t cQelArray::top1() { return mNext[0] - 1; }
std::int32_t cQelArray::top2() { return mNext[1] - 1; }
std::int32_t cQelArray::top3() { return mNext[2] - 1; }

std::int32_t cQelArray::overExpand() { return mOverExpand; }

void cQelArray::overExpandSet(std::int32_t percentage) {
  // Limited to what the short field can hold; a negative percentage becomes 0, which switches
  // over-expansion off. The value has an effect only in Qel_ExpandArray, for automatic growth of a
  // dimension whose flag is set.
  mOverExpand = static_cast<short>(std::clamp<std::int32_t>(percentage, 0, 32767));
}

cQelArray *cQelArray::expandFlags() {
  // Falls back to long while gQel_BooleanID holds no usable type code. The flags are written with
  // getLong, so the element type chosen must be four bytes wide.
  short boolean = gQel_BooleanID >= kQelTypeChar ? gQel_BooleanID : kQelTypeLong;
  cQelArray *result = Qel_Array(boolean, 3);
  result->getLong(0) = (mFlags & kQelArrayExpand1) != 0;
  result->getLong(1) = mDimensionality >= 2 && (mFlags & kQelArrayExpand2) != 0;
  result->getLong(2) = mDimensionality == 3 && (mFlags & kQelArrayExpand3) != 0;
  return result;
}

void cQelArray::expandFlagsSet(std::int32_t flag1, std::int32_t flag2, std::int32_t flag3) {
  // Clears the three expansion bits first, so a flag passed as 0 switches its dimension off, and
  // leaves the other bits of mFlags alone. A flag for a dimension the array does not have is
  // dropped silently.
  int bits = mFlags & ~(kQelArrayExpand1 | kQelArrayExpand2 | kQelArrayExpand3);
  if (flag1)
    bits |= kQelArrayExpand1;
  if (flag2 && mDimensionality >= 2)
    bits |= kQelArrayExpand2;
  if (flag3 && mDimensionality == 3)
    bits |= kQelArrayExpand3;
  mFlags = static_cast<short>(bits);
}

// Works on the raw bits without the dimensionality check of expandFlagsSet.
void cQelArray::flagSet(std::int32_t bits) { mFlags = static_cast<short>(mFlags | bits); }
void cQelArray::flagClear(std::int32_t bits) { mFlags = static_cast<short>(mFlags & ~bits); }
std::int32_t cQelArray::flags() { return mFlags; }

// ---- Resizing ------------------------------------------------------------------

void cQelArray::resize(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Works only on an array that already has a body. Qel_ExpandArray and adjustSize therefore test
  // mBody first and take another path for an empty array.
  if (!mBody)
    Qel_Assert("array", __LINE__);
  // Zero has two meanings here. If all extents are 0 the array is emptied; in two or three
  // dimensions a single 0 keeps that extent, so resize(5, 0, 0) turns 3 by 4 into 5 by 4. With one
  // dimension there is nothing else to keep, so 0 empties it.
  bool empty = false;
  switch (mDimensionality) {
  case 1:
    if (a == 0)
      empty = true;
    else if (a < 1 || b != 0 || c != 0)
      Qel_RuntimeError("%s", kIllegalResize);
    // Unused extents become 1 for the computation, so one set of products serves all three
    // dimensionalities. They are turned back to 0 when stored at the end.
    b = c = 1;
    break;
  case 2:
    if (a == 0 && b == 0) {
      empty = true;
      break;
    }
    a = a ? a : mNext[0];
    b = b ? b : mNext[1];
    if (a < 1 || b < 1 || c != 0)
      Qel_RuntimeError("%s", kIllegalResize);
    c = 1;
    break;
  default:
    if (a == 0 && b == 0 && c == 0) {
      empty = true;
      break;
    }
    a = a ? a : mNext[0];
    b = b ? b : mNext[1];
    c = c ? c : mNext[2];
    if (a < 1 || b < 1 || c < 1)
      Qel_RuntimeError("%s", kIllegalResize);
    break;
  }
  if (empty) {
    // The extents and the body must change together: bounds checks look only at the extents, and
    // isEmpty only at the body.
    mNext[0] = mNext[1] = mNext[2] = 0;
    mBody = nullptr;
    return;
  }
  // The old extents are held in the same form, with 1 for unused dimensions, so that they can be
  // compared with the new ones. An unchanged shape returns before any memory is requested.
  std::int32_t o1 = mNext[0], o2 = factor(this, 2), o3 = factor(this, 3);
  if (a == o1 && b == o2 && c == o3)
    return;
  unsigned bytes = bodyBytes(static_cast<std::int64_t>(a) * b * c, mElementSize);
  char *old = mBody;
  auto *body = static_cast<char *>(Qel_MemArrayRealloc(this, bytes, mElementType));
  if (body == old)
    return; // grown in place; the memory layer set the extent
  // Copy the overlap in the largest contiguous runs the two layouts share;
  // every other cell is fresh.
  const std::size_t size = static_cast<std::size_t>(mElementSize);
  const std::int32_t keepI = std::min(a, o1), keepJ = std::min(b, o2), keepK = std::min(c, o3);
  // Only the first extent differs, so old and new elements have the same positions and one copy is
  // enough. From 3 by 4 to 5 by 4, 12 elements are copied and 8 are fresh from element 12. When
  // shrinking, the fresh count is 0.
  if (b == o2 && c == o3) {
    std::int32_t kept = keepI * b * c;
    std::memcpy(body, old, kept * size);
    fillFresh(body, kept, a * b * c - kept);
  } else {
    for (std::int32_t i = 0; i < a; ++i) {
      // This first subscript did not exist before, so its whole block is fresh.
      if (i >= keepI) {
        fillFresh(body, i * b * c, b * c);
        continue;
      }
      // With an equal third extent, which includes all two-dimensional arrays, a block is copied
      // in one run. From 2 by 3 to 2 by 5, row 1 copies 3 elements from old position 3 to new
      // position 5 and then fills 2 fresh ones from position 8.
      if (c == o3) {
        std::memcpy(body + static_cast<std::size_t>(i * b * c) * size,
                    old + static_cast<std::size_t>(i * o2 * o3) * size, keepJ * c * size);
        fillFresh(body, i * b * c + keepJ * c, (b - keepJ) * c);
        continue;
      }
      // The third extent changed, so only runs along k are contiguous in both layouts. From 2 by 2
      // by 3 to 2 by 2 by 5, the run for [1,0] goes from old element 6 to new element 10: 3 are
      // copied, and elements 13 and 14 are fresh.
      for (std::int32_t j = 0; j < b; ++j) {
        std::int32_t to = (i * b + j) * c;
        // A second subscript beyond the old extent keeps nothing, and its whole run is filled as
        // fresh.
        std::int32_t kept = j < keepJ ? keepK : 0;
        if (kept)
          std::memcpy(body + to * size, old + static_cast<std::size_t>((i * o2 + j) * o3) * size,
                      kept * size);
        fillFresh(body, to + kept, c - kept);
      }
    }
  }
  mBody = body;
  mNext[0] = a;
  mNext[1] = mDimensionality >= 2 ? b : 0;
  mNext[2] = mDimensionality == 3 ? c : 0;
}

// Makes room for the given subscripts and does nothing if they fit already. Subscripts are the
// largest index wanted, not extents, and -1 stands for one not given. The automatic argument tells
// growth caused by an assignment or element reference from an explicit expand call; only the
// former may over-expand.
void Qel_ExpandArray(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k, short automatic) {
  std::int32_t *n = array->mNext;
  if (i < n[0] && j < n[1] && k < n[2])
    return;
  short dims = array->mDimensionality;
  // A subscript for a dimension the array lacks is an error, though 0 would name an existing
  // element for a getter.
  if ((j >= 0 && dims == 1) || (k >= 0 && dims < 3))
    Qel_RuntimeError("%s", kIllegalResize);
  // No extent can exceed the largest long.
  if (i == INT32_MAX || j == INT32_MAX || k == INT32_MAX)
    Qel_RuntimeError("%s", kIllegalResize);
  if (!array->mBody) {
    // An empty array has no old extents to fall back on, so every used dimension needs a real
    // subscript.
    if (i < 0)
      Qel_RuntimeError("Illegal first subscript [%d] for expanding empty array", i);
    if (dims >= 2 && j < 0)
      Qel_RuntimeError("Illegal second subscript [%d] for expanding empty array", j);
    if (dims == 3 && k < 0)
      Qel_RuntimeError("Illegal third subscript [%d] for expanding empty array", k);
    // An extent is its largest subscript plus one, so the marker -1 becomes 0 for an unused
    // dimension. Over-expansion is not applied to the first body.
    array->Array_Realize(i + 1, j + 1, k + 1);
    return;
  }
  std::int32_t s[3] = {i, j, k};
  // A dimension that already fits is left at 0, which tells resize to keep it. Subscripts [5,2] on
  // a 3 by 4 array give 6, 0, 0 and so a 6 by 4 array. A negative subscript also counts as fitting
  // here; rejecting it is left to the bounds check of the element access.
  std::int32_t grow[3] = {0, 0, 0};
  bool any = false;
  for (int d = 0; d < dims; ++d) {
    if (s[d] < n[d])
      continue;
    std::int32_t extent = s[d] + 1;
    int p = array->mOverExpand;
    // Over-expansion needs an automatic call, a positive percentage and the flag of this
    // dimension, which is tested as bit d. With extent 100 and 50 percent, subscript 100 gives 100
    // * 1.5 + 0.5, cut to 150, instead of 101. This leaves room for later appends without another
    // resize.
    if (automatic && p > 0 && (array->mFlags & (1 << d))) {
      double over = n[d] * (p / 100.0 + 1) + 0.5;
      // Capped before the conversion, because a double outside the range of the integer type has
      // no defined result.
      if (over > 0x7FFFFFFF)
        over = 0x7FFFFFFF;
      // For small arrays the percentage may add less than is needed. Extent 1 with 10 percent
      // gives 1.6, cut to 1, so the requested extent of 2 wins.
      extent = std::max(extent, static_cast<std::int32_t>(over));
    }
    grow[d] = extent;
    any = true;
  }
  if (any)
    array->resize(grow[0], grow[1], grow[2]);
}

void cQelArray::adjustSize(std::int32_t delta1, std::int32_t delta2, std::int32_t delta3) {
  if ((delta2 != 0 && mDimensionality == 1) || (delta3 != 0 && mDimensionality < 3))
    Qel_RuntimeError("%s", kIllegalResize);
  // The sums are tested in 64 bits before the 32-bit additions below are made.
  auto fits = [](std::int64_t v) { return v >= INT32_MIN && v < INT32_MAX; };
  if (!fits(std::int64_t{mNext[0]} + delta1) || !fits(std::int64_t{mNext[1]} + delta2) ||
      !fits(std::int64_t{mNext[2]} + delta3))
    Qel_RuntimeError("%s", kIllegalResize);
  // With a body the deltas are added to the extents; a one-dimensional array of 5 with delta -5
  // ends up empty. Without a body the deltas are themselves the new extents, and Qel_ExpandArray
  // wants largest subscripts, hence the minus one. Deltas of 0 then become -1 and change nothing.
  if (mBody)
    resize(mNext[0] + delta1, mNext[1] + delta2, mNext[2] + delta3);
  else
    Qel_ExpandArray(this, delta1 - 1, delta2 - 1, delta3 - 1, 0);
}

void cQelArray::contract(std::int32_t a, std::int32_t b, std::int32_t c) {
  // The arguments are the largest subscripts to keep. Nothing happens unless at least one lies
  // below its extent, so contracting to a larger size is no error and never grows the array.
  std::int32_t s[3] = {a, b, c};
  bool shrinks = false;
  for (int d = 0; d < mDimensionality; ++d)
    shrinks = shrinks || s[d] < mNext[d];
  if (!shrinks)
    return;
  if ((b >= 0 && mDimensionality == 1) || (c >= 0 && mDimensionality < 3))
    Qel_RuntimeError("%s", kIllegalResize);
  if (!mBody)
    return;
  // All three at -1 means that no subscript is to remain, which empties the array.
  if (a == -1 && b == -1 && c == -1) {
    resize(0, 0, 0);
    return;
  }
  std::int32_t to[3] = {0, 0, 0};
  // On a 6 by 4 array, contract(2, -1, -1) gives 3, 0, 0, and resize keeps the second extent, for
  // 3 by 4. In one dimension 0 would empty the array, so an extent to be kept is passed as its
  // current value. A subscript below -1 becomes a negative extent, which resize refuses.
  for (int d = 0; d < mDimensionality; ++d)
    to[d] = (s[d] < mNext[d] && s[d] != -1) ? s[d] + 1 : (mDimensionality == 1 ? mNext[d] : 0);
  resize(to[0], to[1], to[2]);
}

// Passes automatic as 0, so the array grows to exactly the size asked for, whatever its
// over-expansion percentage.
void cQelArray::expand(std::int32_t a, std::int32_t b, std::int32_t c) { Qel_ExpandArray(this, a, b, c, 0); }

// Changes the dimensionality in place and returns the same array. No element moves: a dimension of
// extent 1 does not alter the layout, so it can be dropped or added freely. A 6 by 1 array can
// become one of 6 elements, while 3 by 2 to one dimension is refused.
cQelArray *Qel_ArrayChangeDimensionality(cQelArray *array, int d) {
  if (array->mDimensionality == d)
    return array;
  if (d < 1 || d > 3)
    Qel_RuntimeError("Illegal array dimension %d", d);
  if (d < array->mDimensionality) {
    if ((d < 3 && array->mNext[2] > 1) || (d == 1 && array->mNext[1] > 1))
      Qel_RuntimeError("Illegal attempt to change array dimensions");
    // Dropped extents go back to 0, the value kept for unused dimensions.
    array->mNext[2] = 0;
    if (d == 1)
      array->mNext[1] = 0;
  } else {
    if (d >= 2 && array->mNext[1] == 0)
      array->mNext[1] = 1;
    if (d == 3 && array->mNext[2] == 0)
      array->mNext[2] = 1;
  }
  array->mDimensionality = static_cast<short>(d);
  return array;
}

// Reports the first subscript at or past its extent and returns normally if there is none.
// Negative subscripts are not tested.
void Qel_ArrayAccessError(cQelArray *array, std::int32_t i, std::int32_t j, std::int32_t k) {
  std::int32_t s[3] = {i, j, k};
  for (int d = 0; d < array->mDimensionality; ++d)
    if (s[d] >= array->mNext[d])
      outOfBounds(array, i, j, k);
}

// ---- Element access --------------------------------------------------------------

// Address for a getter with one, two or three subscripts. Each given
// subscript must lie in 0 to its extent less one; a subscript beyond the
// array's dimensionality must be 0 (or -1, the unused marker).
char *cQelArray::element(std::int32_t i, std::int32_t j, std::int32_t k, int subscripts) {
  std::int32_t s[3] = {i, j, k};
  std::int64_t n = 0;
  for (int d = 0; d < subscripts; ++d) {
    std::int32_t extent = mNext[d];
    std::int32_t sub = s[d];
    if (d >= mDimensionality) {
      if (sub != 0 && sub != -1)
        outOfBounds(this, i, j, k);
      continue;
    }
    if (sub < 0 || sub >= extent)
      outOfBounds(this, i, j, k);
    // Builds the position one dimension at a time, each step scaling by the next extent. Only the
    // subscripts given take part: a single subscript 2 on a 3 by 4 array addresses element 2 of
    // the body, which is [0,2], not row 2.
    n = n * extent + sub;
  }
  return mBody + n * mElementSize;
}

char *cQelArray::elementForSet(std::int32_t i, std::int32_t j, std::int32_t k, int subscripts) {
  std::int32_t s[3] = {i, j, k};
  // Three subscripts test the used dimensions; fewer test each one given, so
  // a second subscript on a one-dimensional array is an illegal resize.
  int tested = subscripts == 3 ? mDimensionality : subscripts;
  for (int d = 0; d < tested; ++d) {
    if (s[d] >= mNext[d]) {
      // One call grows every dimension that needs it, so the loop can stop. Subscripts that were
      // not given are passed as -1, because a 0 there would be an illegal second or third
      // subscript on an array without that dimension.
      Qel_ExpandArray(this, i, subscripts >= 2 ? j : -1, subscripts >= 3 ? k : -1, 1);
      break;
    }
  }
  // The address is taken only after the expansion, which may have moved the body. This call also
  // rejects negative subscripts, which do not trigger any growth.
  return element(i, j, k, subscripts);
}

namespace {

// Relies on -1 as the marker for a subscript that was not given. A third subscript counts as
// three, whatever the second is.
int subscriptCount(std::int32_t j, std::int32_t k) { return k != -1 ? 3 : j != -1 ? 2 : 1; }

} // namespace

// The getters check bounds but never expand. They return a reference into the body, so it must not
// be used after a call that may resize the array, including a set on a subscript beyond the end.
#define QEL_ARRAY_GETTERS(Name, Type)                                                                        \
  Type &cQelArray::Name(std::int32_t i) { return *reinterpret_cast<Type *>(element(i, 0, 0, 1)); }           \
  Type &cQelArray::Name(std::int32_t i, std::int32_t j) {                                                    \
    return *reinterpret_cast<Type *>(element(i, j, 0, 2));                                                   \
  }                                                                                                          \
  Type &cQelArray::Name(std::int32_t i, std::int32_t j, std::int32_t k) {                                    \
    return *reinterpret_cast<Type *>(element(i, j, k, 3));                                                   \
  }

QEL_ARRAY_GETTERS(getChar, char)
QEL_ARRAY_GETTERS(getShort, short)
QEL_ARRAY_GETTERS(getLong, std::int32_t)
QEL_ARRAY_GETTERS(getFloat, float)
QEL_ARRAY_GETTERS(getDouble, double)
QEL_ARRAY_GETTERS(getAny, Any)
#undef QEL_ARRAY_GETTERS

char *cQelArray::getString(std::int32_t i) { return fromLow<char>(readWord(element(i, 0, 0, 1))); }
char *cQelArray::getString(std::int32_t i, std::int32_t j) {
  return fromLow<char>(readWord(element(i, j, 0, 2)));
}
char *cQelArray::getString(std::int32_t i, std::int32_t j, std::int32_t k) {
  return fromLow<char>(readWord(element(i, j, k, 3)));
}
cQelObject *cQelArray::getPointer(std::int32_t i) {
  return fromLow<cQelObject>(readWord(element(i, 0, 0, 1)));
}
cQelObject *cQelArray::getPointer(std::int32_t i, std::int32_t j) {
  return fromLow<cQelObject>(readWord(element(i, j, 0, 2)));
}
cQelObject *cQelArray::getPointer(std::int32_t i, std::int32_t j, std::int32_t k) {
  return fromLow<cQelObject>(readWord(element(i, j, k, 3)));
}

// The setters expand the array when a subscript lies beyond it. The reference returned is to the
// stored element, after the conversion to its stored type, and lasts only until the next resize.
// Both int and long values are stored as 32-bit elements.
#define QEL_ARRAY_SETTER(Type, Stored)                                                                       \
  Stored &cQelArray::set(Type value, std::int32_t i, std::int32_t j, std::int32_t k) {                       \
    auto *e = reinterpret_cast<Stored *>(elementForSet(i, j, k, subscriptCount(j, k)));                      \
    *e = static_cast<Stored>(value);                                                                         \
    return *e;                                                                                               \
  }

QEL_ARRAY_SETTER(char, char)
QEL_ARRAY_SETTER(short, short)
QEL_ARRAY_SETTER(int, std::int32_t)
QEL_ARRAY_SETTER(long, std::int32_t)
QEL_ARRAY_SETTER(float, float)
QEL_ARRAY_SETTER(double, double)
QEL_ARRAY_SETTER(Any, Any)
#undef QEL_ARRAY_SETTER

char *cQelArray::set(const char *value, std::int32_t i, std::int32_t j, std::int32_t k) {
  // The value goes through Qel_LowString to get an address that fits the 32-bit element. The
  // address actually stored is returned and may differ from the one passed in.
  char *stored = Qel_LowString(value);
  writeWord(elementForSet(i, j, k, subscriptCount(j, k)), low(stored));
  return stored;
}

// Stores the address of the object itself; no copy is made.
cQelObject *cQelArray::set(cQelObject *value, std::int32_t i, std::int32_t j, std::int32_t k) {
  writeWord(elementForSet(i, j, k, subscriptCount(j, k)), low(value));
  return value;
}

// ---- Sorting ---------------------------------------------------------------------

namespace {

enum class KeyKind { Long, Double, String, DateTime, AnyValues };

// Kind of an Any value for sorting: char, short and enumerations count long.
short anyKind(Any v) {
  short c = v.typeCode();
  if (c == kQelTypeChar || c == kQelTypeShort || Qel_IsEnumType(c))
    return kQelTypeLong;
  return c;
}

// Marks Any keys of which some are long and some double. They are all read and compared as
// doubles.
constexpr short kMixedNumbers = -1;

// Only one member is filled for a given sort, chosen by the key kind; compareKeys must look at the
// same one that readKey wrote.
struct SortKey {
  std::int32_t l = 0;
  double d = 0;
  const char *s = nullptr;
};

// Describes how to find and read one key, the same for all units of a sort. fieldOffset counts
// only when viaField is set, and anyCommon only for AnyValues.
struct KeyReader {
  KeyKind kind;
  short valueType; // declared type of the key value
  short anyCommon; // common kind for Any keys
  std::int32_t fieldOffset;
  bool viaField;
};

[[noreturn]] void nilElements() { Qel_RuntimeError("Attempt to sort array with NIL array elements"); }

// Address of the key value of unit `u`'s first element.
const char *keyAddress(const cQelArray *a, const KeyReader &r, std::int32_t u, std::size_t unitBytes) {
  // A unit is everything that shares one first subscript, so in a 10 by 3 array the element at
  // [u,0] decides where row u goes. When sorting by field that element is a pointer to an object,
  // and the key lies inside the object; a null pointer is an error.
  const char *e = a->mBody + u * unitBytes;
  if (!r.viaField)
    return e;
  auto *object = fromLow<char>(readWord(e));
  if (!object)
    nilElements();
  return object + r.fieldOffset;
}

double dateTimeOf(std::uint32_t pointer) {
  if (!pointer)
    nilElements();
  return Qel_Upper().dateTimeValue(fromLow<cQelObject>(pointer));
}

SortKey readKey(const char *p, const KeyReader &r) {
  SortKey k;
  switch (r.kind) {
  case KeyKind::Long:
    // Chars are compared as signed values, so a byte of 0xFF sorts before 0 whatever the
    // signedness of plain char.
    if (r.valueType == kQelTypeChar)
      k.l = static_cast<signed char>(*p);
    else if (r.valueType == kQelTypeShort) {
      short s;
      std::memcpy(&s, p, sizeof s);
      k.l = s;
    } else {
      k.l = static_cast<std::int32_t>(readWord(p));
    }
    break;
  case KeyKind::Double:
    if (r.valueType == kQelTypeFloat) {
      float f;
      std::memcpy(&f, p, sizeof f);
      k.d = f;
    } else {
      std::memcpy(&k.d, p, sizeof k.d);
    }
    break;
  case KeyKind::String: k.s = fromLow<char>(readWord(p)); break;
  case KeyKind::DateTime: k.d = dateTimeOf(readWord(p)); break;
  case KeyKind::AnyValues: {
    Any v;
    std::memcpy(&v, p, sizeof v);
    // The common kind found by commonAnyKind decides how the value is read. The last branch takes
    // floats, doubles and the long and double mixture, all as doubles.
    if (r.anyCommon == kQelTypeString)
      k.s = static_cast<const char *>(v.payloadPointer());
    else if (r.anyCommon == kQelTypeDateTime)
      k.d = dateTimeOf(v.payload());
    else if (r.anyCommon == kQelTypeLong)
      k.l = v.payloadLong();
    else
      k.d = Qel_AnyToDouble(v.getAny());
    break;
  }
  }
  return k;
}

int compareKeys(const SortKey &a, const SortKey &b, const KeyReader &r, bool ignoreCase) {
  bool longs = r.kind == KeyKind::Long || (r.kind == KeyKind::AnyValues && r.anyCommon == kQelTypeLong);
  bool strings = r.kind == KeyKind::String || (r.kind == KeyKind::AnyValues && r.anyCommon == kQelTypeString);
  if (longs)
    return a.l < b.l ? -1 : a.l > b.l ? 1 : 0;
  if (strings) {
    // A null string sorts before all others, and two nulls are equal, so neither comparison
    // function receives a null.
    if (!a.s || !b.s)
      return !a.s && !b.s ? 0 : (!a.s ? -1 : 1);
    int c = ignoreCase ? kstrcasecmp(a.s, b.s) : kstrcmp(a.s, b.s);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // The sign of the difference decides. If either value is a NaN, both tests fail and the result
  // is -1 in both directions, so callers need a sort that can stand an inconsistent order.
  double diff = a.d - b.d;
  if (diff > 0)
    return 1;
  if (diff == 0)
    return 0;
  return -1; // less, or a NaN difference
}

// The common kind of the Any keys of every unit.
short commonAnyKind(const cQelArray *a, const KeyReader &r, std::size_t unitBytes, bool field) {
  // Folds the kinds of all keys into one. Long, double, long becomes long, then mixed, and stays
  // mixed. Floats are accepted only among themselves; a float beside a long or double is an error,
  // as is any other mixture.
  short common = 0;
  for (std::int32_t u = 0; u < a->mNext[0]; ++u) {
    Any v;
    std::memcpy(&v, keyAddress(a, r, u, unitBytes), sizeof v);
    short kind = anyKind(v);
    if (u == 0 || kind == common)
      common = u == 0 ? kind : common;
    else if ((common == kQelTypeLong || common == kQelTypeDouble || common == kMixedNumbers) &&
             (kind == kQelTypeLong || kind == kQelTypeDouble))
      common = kMixedNumbers;
    else if (field)
      Qel_RuntimeError("Field of type Any contains varying datatypes in the array;\nsorting not allowed");
    else
      Qel_RuntimeError("Array of Any contains varying datatypes; sorting not allowed");
  }
  // Keys that all share one kind can still be of a kind without an order, which is refused here.
  if (common == kQelTypeLong || common == kQelTypeFloat || common == kQelTypeDouble ||
      common == kMixedNumbers || common == kQelTypeString || common == kQelTypeDateTime)
    return common;
  Qel_RuntimeError("Sorting by Anys of type %s not supported", typeName(common));
}

// Chooses the key kind from the declared type and refuses types without an order. fieldOffset and
// anyCommon are left 0 for sort to fill in.
KeyReader keyReaderFor(short type, bool field) {
  KeyReader r{KeyKind::Long, type, 0, 0, field};
  if (type == kQelTypeChar || type == kQelTypeShort || type == kQelTypeLong || Qel_IsEnumType(type))
    r.kind = KeyKind::Long;
  else if (type == kQelTypeFloat || type == kQelTypeDouble)
    r.kind = KeyKind::Double;
  else if (type == kQelTypeString)
    r.kind = KeyKind::String;
  else if (type == kQelTypeDateTime)
    r.kind = KeyKind::DateTime;
  else if (type == kQelTypeAny)
    r.kind = KeyKind::AnyValues;
  else
    Qel_RuntimeError("Sorting by %s type not supported", typeName(type));
  return r;
}

// Unit u takes the unit that stood at order[u], one cycle of the permutation
// at a time, so that only one unit is held aside; order is used up.
void permuteUnits(char *body, std::vector<std::int32_t> &order, std::size_t unitBytes) {
  // With units A, B, C and order 2, 0, 1: A is held, C goes to place 0, B to place 2, and then the
  // source is the start itself, so A goes to place 1, giving C, A, B. Each place is set to -1 once
  // filled, which keeps later starts from walking the same cycle again.
  std::vector<char> held(unitBytes);
  const auto units = static_cast<std::int32_t>(order.size());
  for (std::int32_t start = 0; start < units; ++start) {
    if (order[start] < 0 || order[start] == start)
      continue;
    std::memcpy(held.data(), body + start * unitBytes, unitBytes);
    std::int32_t j = start;
    for (;;) {
      std::int32_t from = order[j];
      order[j] = -1;
      if (from == start) {
        std::memcpy(body + j * unitBytes, held.data(), unitBytes);
        break;
      }
      std::memcpy(body + j * unitBytes, body + from * unitBytes, unitBytes);
      j = from;
    }
  }
}

template <typename T>
void stableSortValues(char *body, std::int32_t units, bool ascending) {
  T *first = reinterpret_cast<T *>(body);
  if constexpr (std::is_integral_v<T>) {
    // Descending order has its own strict comparison. Negating the ascending one would treat equal
    // values as out of order, and they would no longer keep their places.
    if (ascending)
      std::stable_sort(first, first + units, [](T a, T b) { return a < b; });
    else
      std::stable_sort(first, first + units, [](T a, T b) { return a > b; });
  } else {
    // The comparison of compareKeys: a NaN difference counts as less.
    auto less = [](T a, T b) { return !(static_cast<double>(a) - static_cast<double>(b) >= 0); };
    if (ascending)
      std::stable_sort(first, first + units, less);
    else
      std::stable_sort(first, first + units,
                       [](T a, T b) { return static_cast<double>(a) - static_cast<double>(b) > 0; });
  }
}

// An array of plain longs, floats or doubles, each unit one value that is
// its own key, is sorted as values: the same comparisons, so the same order,
// without the key and order vectors or a copy of the body.
bool sortValuesInPlace(cQelArray &a, const KeyReader &r, std::size_t unitBytes, bool ascending) {
  // Returns false, with nothing changed, when the general way must be used. Arrays of two or three
  // dimensions qualify only if their other extents are 1, since otherwise a whole row has to move
  // with its key. Chars, shorts and enumerations also take the general way.
  if (r.viaField || unitBytes != static_cast<std::size_t>(a.mElementSize))
    return false;
  const std::int32_t units = a.mNext[0];
  if (r.kind == KeyKind::Long && r.valueType == kQelTypeLong && unitBytes == 4) {
    stableSortValues<std::int32_t>(a.mBody, units, ascending);
    return true;
  }
  if (r.kind == KeyKind::Double && r.valueType == kQelTypeDouble && unitBytes == 8) {
    stableSortValues<double>(a.mBody, units, ascending);
    return true;
  }
  if (r.kind == KeyKind::Double && r.valueType == kQelTypeFloat && unitBytes == 4) {
    stableSortValues<float>(a.mBody, units, ascending);
    return true;
  }
  return false;
}

} // namespace

void cQelArray::sort(std::int32_t ascending, char *field, std::int32_t ignoreCase) {
  // Fewer than two units are already sorted. This comes before the checks, so a wrong field name
  // goes unreported on such an array.
  if (mNext[0] <= 1)
    return;
  KeyReader reader{};
  // A null or empty field name means that the elements themselves are the keys.
  if (field && *field) {
    if (!isObjectClass(mElementType, kQelTypeObject))
      Qel_RuntimeError("Sort by field only applies to arrays of structures or objects");
    cQelStructSym *cls = Qel_FindStructSymFromStructType(static_cast<std::uint16_t>(mElementType));
    if (!cls)
      Qel_Assert("array", __LINE__);
    cQelFieldSym *fieldSym = Qel_FieldSymLookup(cls, field);
    if (!fieldSym)
      Qel_RuntimeError("Field %.40s not a field of object-type %s", field, typeName(mElementType));
    reader = keyReaderFor(static_cast<short>(fieldSym->sym_datatype), true);
    reader.fieldOffset = fieldSym->fsym_offset;
  } else {
    // Objects have no order of their own, so a field is required. Date-times are the exception, as
    // readKey can get a number from them.
    if (isObjectClass(mElementType, kQelTypeObject) && mElementType != kQelTypeDateTime)
      Qel_RuntimeError("Field name must be specified when sorting array of complex types");
    reader = keyReaderFor(mElementType, false);
  }
  const std::int32_t units = mNext[0];
  // In a 10 by 3 array of doubles a unit is 24 bytes. Rows are moved whole and their inner order
  // is not changed.
  const std::size_t unitBytes = static_cast<std::size_t>(factor(this, 2)) * factor(this, 3) * mElementSize;
  // Must come before any key is read, because both readKey and compareKeys choose their branch by
  // anyCommon.
  if (reader.kind == KeyKind::AnyValues)
    reader.anyCommon = commonAnyKind(this, reader, unitBytes, reader.viaField);

  if (sortValuesInPlace(*this, reader, unitBytes, ascending != 0))
    return;

  // All keys are read before anything moves, so an error on a null element leaves the array in its
  // old order. It also means each key is fetched once and not at every comparison.
  std::vector<SortKey> keys(units);
  for (std::int32_t u = 0; u < units; ++u)
    keys[u] = readKey(keyAddress(this, reader, u, unitBytes), reader);
  std::vector<std::int32_t> order(units);
  for (std::int32_t u = 0; u < units; ++u)
    order[u] = u;
  // A merge sort never leaves the range even when NaN keys make the order
  // inconsistent.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    // Both directions use a strict comparison, so units with equal keys keep their order in
    // descending sorts too.
    int c = compareKeys(keys[x], keys[y], reader, ignoreCase != 0);
    return ascending ? c < 0 : c > 0;
  });
  keys = {};
  permuteUnits(mBody, order, unitBytes);
}

// ---- Conversion ------------------------------------------------------------------------

namespace {

[[noreturn]] void convertError(const cQelArray *a, short wanted) {
  Qel_RuntimeError("Attempt to convert type %s to %s",
                   typeName(Qel_MakeArrayCode(a->mElementType, a->mDimensionality)), typeName(wanted));
}

bool longLike(short type) { return type == kQelTypeLong || Qel_IsEnumType(type); }

char *cloneBody(const cQelArray *a) {
  // Copies the element bytes only: strings and objects in the elements are then shared by both
  // bodies. An empty array gives null. The cast is needed because nElements is not declared const.
  std::int64_t bytes = static_cast<std::int64_t>(const_cast<cQelArray *>(a)->nElements()) * a->mElementSize;
  if (!a->mBody || bytes <= 0)
    return nullptr;
  auto *body = static_cast<char *>(Qel_MemArrayAlloc(static_cast<unsigned>(bytes), a->mElementType));
  std::memcpy(body, a->mBody, static_cast<std::size_t>(bytes));
  return body;
}

// Stores one value, already wrapped in an Any, as element type t. Chars and shorts go through a
// long and are then cut to size. Whatever no branch recognises is treated as a class at the end,
// so the caller must first make sure that t is storable.
void storeConverted(char *e, short t, Any v) {
  switch (t) {
  case kQelTypeChar: *e = static_cast<char>(Qel_AnyToLong(v.getAny())); return;
  case kQelTypeShort: {
    short s = static_cast<short>(Qel_AnyToLong(v.getAny()));
    std::memcpy(e, &s, sizeof s);
    return;
  }
  case kQelTypeFloat: {
    float f = static_cast<float>(Qel_AnyToDouble(v.getAny()));
    std::memcpy(e, &f, sizeof f);
    return;
  }
  case kQelTypeDouble: {
    double d = Qel_AnyToDouble(v.getAny());
    std::memcpy(e, &d, sizeof d);
    return;
  }
  case kQelTypeAny: std::memcpy(e, &v, sizeof v); return;
  case kQelTypeString: writeWord(e, low(Qel_AnyToString(v, 1))); return;
  default: break;
  }
  if (longLike(t)) {
    writeWord(e, static_cast<std::uint32_t>(Qel_AnyToLong(v.getAny())));
    return;
  }
  // A class: null stays null; an object must be a kind of t.
  std::uint32_t p = v.payload();
  // The object's own type is tested, not the declared element type. This is what lets an array of
  // a base class be converted to a derived one as long as its objects really are of that kind.
  if (p) {
    short own = Qel_GetObjectID(v.payloadPointer());
    if (!Qel_IDIsKindOfID(own, t))
      Qel_RuntimeError("Attempt to convert incompatible array element %s to %s", typeName(own), typeName(t));
  }
  writeWord(e, p);
}

} // namespace

// The wanted code describes an array, from which the element type and number of dimensions are
// taken; the dimensions must match. If the element type is already right the argument itself is
// returned, so a caller cannot count on getting a new array.
cQelArray *Qel_ArrayConvert(cQelArray *array, short wanted) {
  if (!array)
    return nullptr;
  if (Qel_GetObjectID(array) != kQelTypeArray)
    Qel_Assert("array", __LINE__);
  short f = array->mElementType;
  short t = static_cast<short>(Qel_TypeIdentifier(wanted));
  if (array->mDimensionality != Qel_TypeDimensions(wanted))
    convertError(array, wanted);
  if (f == t)
    return array;
  // Longs and enumerations have the same bits, and an object of a derived class is also one of its
  // base, so no element needs converting. Only the element type of the clone changes.
  if ((longLike(f) && longLike(t)) || Qel_IDIsKindOfID(f, t)) {
    auto *copy = static_cast<cQelArray *>(Qel_MemObjectClone(array));
    copy->mElementType = t;
    // The converted array needs a body of its own, since it may later receive objects of the base
    // class that do not belong in the original.
    if (isObjectClass(f, kQelTypeObject))
      copy->mBody = cloneBody(array);
    return copy;
  }
  auto validElement = [](short x) {
    return x >= kQelTypeChar && x != kQelTypeProc && Qel_IsValidTypeCode(x);
  };
  if (!validElement(f) || !validElement(t))
    convertError(array, wanted);
  bool classF = isObjectClass(f, kQelTypeObject), classT = isObjectClass(t, kQelTypeObject);
  // Conversion to a base class was handled above, so between two classes only base to derived is
  // left, with each object checked in storeConverted. Two plain types may be converted, for
  // instance double to long, but a class and a plain type only when one side is Any.
  if (classF && classT) {
    if (!Qel_IDIsKindOfID(t, f))
      convertError(array, wanted);
  } else if (!(!classF && !classT) && f != kQelTypeAny && t != kQelTypeAny) {
    convertError(array, wanted);
  }
  // This list must match the branches of storeConverted; a type accepted here without a branch
  // there would be stored as an object pointer.
  bool storable = t == kQelTypeChar || t == kQelTypeShort || t == kQelTypeFloat || t == kQelTypeDouble ||
                  t == kQelTypeAny || t == kQelTypeString || longLike(t) || Qel_IsClassType(t);
  if (!storable)
    convertError(array, wanted);
  cQelArray *result =
      Qel_Array(t, array->mDimensionality, array->mNext[0], array->mDimensionality >= 2 ? array->mNext[1] : 0,
                array->mDimensionality == 3 ? array->mNext[2] : 0);
  // An empty source gives an empty result, and the loop does not run.
  std::int32_t n = array->nElements();
  for (std::int32_t e = 0; e < n; ++e) {
    Any v(Qel_RuntimeAny(array->mBody + e * array->mElementSize, f));
    storeConverted(result->mBody + e * result->mElementSize, t, v);
  }
  return result;
}

// ---- String copies ------------------------------------------------------------------------

std::int32_t cQelArray::copyFromString(char *text, std::int32_t arrayOffset, std::int32_t stringOffset,
                                       std::int32_t characterCount) {
  requireCharArray(this, "Array must be of type char[*]");
  // A null string counts as an empty one. The string offset and count are in characters, which may
  // take two bytes, while the array offset is in elements of one byte.
  const char *source = text ? text : "";
  // An offset equal to the length is allowed. It leaves nothing to copy, and only the terminating
  // zero is written.
  if (stringOffset < 0 || stringOffset > Qel_KanjiCharLen(source))
    Qel_RuntimeError("copyFromString error:  stringOffset %d is off the end of the string", stringOffset);
  const char *from = source + Qel_KanjiByteLen(source, stringOffset);
  std::int32_t length;
  // A negative count takes the rest of the string. Otherwise the count is checked against the
  // characters left before it is turned into bytes.
  if (characterCount < 0) {
    length = static_cast<std::int32_t>(std::strlen(from));
  } else {
    if (Qel_KanjiCharLen(from) < characterCount)
      Qel_RuntimeError("copyFromString error:  more characters requested %d than there are in the string",
                       characterCount);
    length = Qel_KanjiByteLen(from, characterCount);
  }
  // The terminating zero lands at arrayOffset + length: never before the body.
  if (arrayOffset < 0)
    outOfBounds(this, arrayOffset, 0, 0);
  if (std::int64_t{arrayOffset} + length >= INT32_MAX)
    Qel_RuntimeError("%s", kIllegalResize);
  char *before = mBody;
  // The terminating zero needs an element too, hence the equality. Five bytes at offset 0 of a
  // 5-element array make it grow to 6. Growth is to the exact size, without over-expansion.
  if (arrayOffset + length >= mNext[0])
    Qel_ExpandArray(this, arrayOffset + length, -1, -1, 0);
  if (length > 0)
    std::memmove(mBody + arrayOffset, from, static_cast<std::size_t>(length));
  mBody[arrayOffset + length] = 0;
  // Tells whether the body was replaced while making room, so that a caller holding an address
  // into it can know. It is false when no bytes were copied.
  return length > 0 && mBody != before;
}

char *cQelArray::copyToString(std::int32_t arrayOffset, std::int32_t characterCount) {
  requireCharArray(this, "Array must be of type char[*]");
  // An empty array fails here for any offset, even with a count of 0.
  if (arrayOffset < 0 || arrayOffset >= mNext[0])
    Qel_RuntimeError("copyToString error: array is of size %d but array offset specified is %d", mNext[0],
                     arrayOffset);
  if (characterCount < -1)
    Qel_RuntimeError("copyToString error: bad character count %d", characterCount);
  if (characterCount == 0)
    return gQel_NullString;
  const char *from = mBody + arrayOffset;
  // Counts at or beyond the elements left, like the count of -1, simply take all of them, so the
  // read never passes the end of the body.
  std::int32_t available = mNext[0] - arrayOffset;
  std::int32_t bytes = available;
  if (characterCount != -1 && characterCount < available) {
    bytes = characterCount;
    if (gQel_KanjiMode) {
      // Characters to bytes within the array, which need not end in a zero.
      std::int32_t b = 0;
      // Two characters, the first a lead byte with its trail byte and the second a single byte,
      // give 3 bytes. A lead byte that is the last element counts as one byte, which keeps b
      // within the elements available.
      for (std::int32_t n = 0; n < characterCount && b < available; ++n)
        b += (Qel_KanjiValidLeadByte(static_cast<unsigned char>(from[b])) && b + 1 < available) ? 2 : 1;
      bytes = b;
    }
  }
  // The string ends at the first zero byte, if there is one in the range. If that leaves nothing,
  // the shared gQel_NullString is returned and no new string is made.
  std::size_t length = strnlen(from, static_cast<std::size_t>(bytes));
  if (length == 0)
    return gQel_NullString;
  return Qel_NewString(from, length);
}

std::int32_t cQelArray::copyFromArray(cQelArray *source, std::int32_t srcOffset, std::int32_t dstOffset,
                                      std::int32_t count) {
  requireCharArray(this, "Array must be of type char[*] in copyFromArray");
  const char *tooMany = "More bytes requested than exist in the source array in copyFromArray";
  // An offset equal to the extent is allowed and leaves nothing to copy. A null or empty source is
  // an error even if no bytes are asked for.
  if (!source || !source->mBody || srcOffset < 0 || srcOffset > source->mNext[0])
    Qel_RuntimeError("%s", tooMany);
  // A negative count means everything from srcOffset to the end of the source.
  if (count < 0)
    count = source->mNext[0] - srcOffset;
  if (source->mNext[0] - srcOffset < count)
    Qel_RuntimeError("%s", tooMany);
  if (count <= 0)
    return 0;
  if (dstOffset < 0)
    outOfBounds(this, dstOffset, 0, 0);
  if (std::int64_t{dstOffset} + count >= INT32_MAX)
    Qel_RuntimeError("%s", kIllegalResize);
  char *before = mBody;
  // Grows by exactly what is missing: an array of 4 receiving 5 bytes at offset 3 needs 8, so the
  // delta is 4. An empty array has extent 0, so the delta is then the full size.
  if (!mBody || mNext[0] < dstOffset + count)
    adjustSize(dstOffset + count - mNext[0], 0, 0);
  // The source may be this same array. Its body pointer is read after the resize, and memmove
  // allows the two ranges to overlap.
  std::memmove(mBody + dstOffset, source->mBody + srcOffset, static_cast<std::size_t>(count));
  return mBody != before;
}

// ---- Copies ---------------------------------------------------------------------------

void cQelArray::CopyParts() {
  // On entry mBody still points to the body to be copied. It must be replaced by a clone first, as
  // the loops below overwrite elements with copies, which would otherwise land in the original.
  mBody = cloneBody(this);
  std::int32_t n = mBody ? nElements() : 0;
  if (isObjectClass(mElementType, kQelTypeString)) {
    for (std::int32_t e = 0; e < n; ++e) {
      char *slot = mBody + e * 4;
      cQelObject *copy = Qel_CopyObject(fromLow<cQelObject>(readWord(slot)));
      writeWord(slot, low(copy));
    }
  } else if (mElementType == kQelTypeAny) {
    for (std::int32_t e = 0; e < n; ++e) {
      Any v;
      std::memcpy(&v, mBody + e * 8, sizeof v);
      short c = v.typeCode();
      // Only Anys holding a non-null array or object need a copy of their own; numbers were copied
      // with the body. The payload alone is replaced, and the Any is then written back.
      if (!(Qel_TypeHasArrayBits(c) || isObjectClass(c, kQelTypeString)) || !v.payload())
        continue;
      v.setPayload(low(Qel_CopyObject(static_cast<cQelObject *>(v.payloadPointer()))));
      std::memcpy(mBody + e * 8, &v, sizeof v);
    }
  }
  cQelObject::CopyParts();
}

Any cQelArray::makeCopy() {
  // Unlike CopyParts, this gives the copy its own body but leaves the strings and objects in it
  // shared with the original.
  auto *copy = static_cast<cQelArray *>(Qel_MemObjectClone(this));
  copy->mBody = cloneBody(this);
  return Any(mTypeID, static_cast<cQelObject *>(copy));
}

// ---- Interpreter steps ---------------------------------------------------------------

namespace {

// Bytes in one slot of the interpreter stack. Pointers, subscripts and markers use the first four
// bytes of their slot.
constexpr std::ptrdiff_t kSlot = 8;

std::int32_t slotLong(const char *slot) { return static_cast<std::int32_t>(readWord(slot)); }

// The reference whose marker lies at `marker`: subscripts below it, the
// array slot below them. Returns the array slot.
char *readReference(char *marker, std::int32_t *s) {
  // The marker is the negated number of subscripts, -1 to -3. For -2 the subscripts lie 16 and 8
  // bytes below the marker and the array pointer 24 below it.
  std::int32_t kind = slotLong(marker);
  if (kind > -1 || kind < -3)
    Qel_Assert("array", __LINE__);
  int n = -kind;
  // Subscripts not present stay -1, which is what Qel_ExpandArray expects for them.
  s[0] = s[1] = s[2] = -1;
  for (int d = 0; d < n; ++d)
    s[d] = slotLong(marker - (n - d) * kSlot);
  return marker - (n + 1) * kSlot;
}

cQelArray *referencedArray(const char *arraySlot) {
  auto *array = fromLow<cQelArray>(readWord(arraySlot));
  if (!array)
    Qel_RuntimeError("Attempt to reference element of an unallocated array");
  return array;
}

// Replaces the array pointer in arraySlot by the element's address.
void resolveInPlace(char *arraySlot, const std::int32_t *s, int expand) {
  cQelArray *array = referencedArray(arraySlot);
  // Expansion must come before the address is taken, since it may move the body. The address left
  // in the slot is good only until the array is resized again.
  if (expand)
    Qel_ExpandArray(array, s[0], s[1], s[2], 1);
  writeWord(arraySlot, low(array->GetElementAddress(s[0], s[1], s[2])));
}

} // namespace

// Replaces a reference on top of the stack by the address of its element. For [i,j] the four slots
// of array, two subscripts and marker shrink to one.
void Qel_ExecArrayElementAddress(int expand) {
  std::int32_t s[3];
  char *arraySlot = readReference(gQel_SP, s);
  gQel_SP = arraySlot;
  resolveInPlace(arraySlot, s, expand);
}

// The same for a reference that lies under one more value. That value is saved first and put back
// directly above the address, because the slots in between are dropped.
void Qel_ExecArrayElementAddressUnder(int expand) {
  char top[kSlot];
  std::memcpy(top, gQel_SP, kSlot);
  std::int32_t s[3];
  char *arraySlot = readReference(gQel_SP - kSlot, s);
  resolveInPlace(arraySlot, s, expand);
  gQel_SP = arraySlot + kSlot;
  std::memcpy(gQel_SP, top, kSlot);
}

// Finds the element under the top value and leaves the stack as it is. The array is never
// expanded, so a subscript outside it is an error.
char *Qel_ExecPeekArrayElement() {
  std::int32_t s[3];
  char *arraySlot = readReference(gQel_SP - kSlot, s);
  return referencedArray(arraySlot)->GetElementAddress(s[0], s[1], s[2]);
}

// Removes the subscripts and marker from under the top value, leaving the array pointer with that
// value above it. The array itself is not looked at, so a null pointer is no error here.
void Qel_ExecDropArrayIndices() {
  char top[kSlot];
  std::memcpy(top, gQel_SP, kSlot);
  std::int32_t s[3];
  char *arraySlot = readReference(gQel_SP - kSlot, s);
  gQel_SP = arraySlot + kSlot;
  std::memcpy(gQel_SP, top, kSlot);
}

void Qel_ArrayFillFromSlots(cQelArray *array, const char *firstSlot, std::int32_t count) {
  // The count may be less than the number of elements, and the rest then keep their values. Each
  // element takes the first bytes of its slot, as many as its size, so a slot must hold its value
  // from its start in the element type.
  if (count > array->nElements())
    Qel_Assert("array", __LINE__);
  for (std::int32_t e = 0; e < count; ++e)
    std::memcpy(array->mBody + e * array->mElementSize, firstSlot + e * kSlot,
                static_cast<std::size_t>(array->mElementSize));
}

// ---- The language class cArray ------------------------------------------------------
//
// Every method entry sets the dispatch word back to 1 and calls through the
// virtual table. Shorts, longs and Booleans arrive as 32-bit integers.

namespace {

cQelArray *dispatched(cQelArray *self) {
  gQel->VirtualDispatch = 1;
  return self;
}

void cArray_adjustSize(cQelArray *a, std::int32_t d1, std::int32_t d2, std::int32_t d3) {
  dispatched(a)->adjustSize(d1, d2, d3);
}
void cArray_contract(cQelArray *a, std::int32_t t1, std::int32_t t2, std::int32_t t3) {
  dispatched(a)->contract(t1, t2, t3);
}
std::int32_t cArray_dimensionality(cQelArray *a) { return dispatched(a)->dimensionality(); }
cQelArray *cArray_dimensions(cQelArray *a) { return dispatched(a)->dimensions(); }
Any cArray_makeCopy(cQelArray *a) { return dispatched(a)->makeCopy(); }
std::int32_t cArray_copyFromArray(cQelArray *a, cQelArray *src, std::int32_t srcOffset,
                                  std::int32_t dstOffset, std::int32_t count) {
  return dispatched(a)->copyFromArray(src, srcOffset, dstOffset, count);
}
std::int32_t cArray_copyFromString(cQelArray *a, char *str, std::int32_t arrayOffset,
                                   std::int32_t stringOffset, std::int32_t count) {
  return dispatched(a)->copyFromString(str, arrayOffset, stringOffset, count);
}
char *cArray_copyToString(cQelArray *a, std::int32_t arrayOffset, std::int32_t count) {
  return dispatched(a)->copyToString(arrayOffset, count);
}
void cArray_expand(cQelArray *a, std::int32_t t1, std::int32_t t2, std::int32_t t3) {
  dispatched(a)->expand(t1, t2, t3);
}
cQelArray *cArray_expandFlags(cQelArray *a) { return dispatched(a)->expandFlags(); }
void cArray_expandFlagsSet(cQelArray *a, std::int32_t f1, std::int32_t f2, std::int32_t f3) {
  dispatched(a)->expandFlagsSet(f1, f2, f3);
}
std::int32_t cArray_isEmpty(cQelArray *a) { return dispatched(a)->isEmpty(); }
std::int32_t cArray_nElements(cQelArray *a) { return dispatched(a)->nElements(); }
std::int32_t cArray_overExpand(cQelArray *a) { return dispatched(a)->overExpand(); }
void cArray_overExpandSet(cQelArray *a, std::int32_t p) { dispatched(a)->overExpandSet(p); }
void cArray_sort(cQelArray *a, std::int32_t ascending, char *field, std::int32_t ignoreCase) {
  dispatched(a)->sort(ascending, field, ignoreCase);
}
std::int32_t cArray_top(cQelArray *a, std::int32_t dimension) {
  return dispatched(a)->top(static_cast<short>(dimension));
}
std::int32_t cArray_top1(cQelArray *a) { return dispatched(a)->top1(); }
std::int32_t cArray_top2(cQelArray *a) { return dispatched(a)->top2(); }
std::int32_t cArray_top3(cQelArray *a) { return dispatched(a)->top3(); }

// The extents myNext1..3, one long each.
std::int16_t extentOffset(int index) {
  // The extents lie one after another in mNext, so index 2 is 8 bytes past the first.
  return static_cast<std::int16_t>(dvreg::offsetOf(&cQelArray::mNext) + index * sizeof(std::int32_t));
}

// cArray is declared with the core's classes; this table adds its members.
// It has no endClass: the class names no header of its own.
using namespace dvreg;
// Parameters follow the method they belong to, in the order its entry function takes them. The
// defaults carry meaning for the methods: -1 is the subscript not given in contract and expand and
// the whole rest in the copy methods, while 0 means no change in adjustSize. A change on either
// side needs the same change on the other.
const cQelTypeReg kArrayTable[] = {
    beginClass("cArray"),
    readOnlyField(kLong, "myNext1", extentOffset(0)),
    readOnlyField(kLong, "myNext2", extentOffset(1)),
    readOnlyField(kLong, "myNext3", extentOffset(2)),
    method(kVoid, "adjustSize", entry(&cArray_adjustSize),
           "Adjust array dimensions by relative delta amounts"),
    parm(kLong, "delta1"),
    parm(kLong, "delta2", longDefault<0>()),
    parm(kLong, "delta3", longDefault<0>()),
    method(kVoid, "contract", entry(&cArray_contract),
           "Contract an array, if possible, to contain arguments as largest subscripts"),
    parm(kLong, "newTop1"),
    parm(kLong, "newTop2", longDefault<-1>()),
    parm(kLong, "newTop3", longDefault<-1>()),
    method(kShort, "dimensionality", entry(&cArray_dimensionality),
           "Return the number of dimensions in an array"),
    method(arrayOf(kLong), "dimensions", entry(&cArray_dimensions),
           "Return a three-entry array (0,1,2) containing the dimensions of an array"),
    method(kAny, "copy", entry(&cArray_makeCopy), "Return copy of array"),
    externalName("makeCopy"),
    method(kBoolean, "copyFromArray", entry(&cArray_copyFromArray),
           "Copy data from a char [*] into an existing char [*]"),
    parm(arrayOf(kChar), "src"),
    parm(kLong, "srcOffset", longDefault<0>()),
    parm(kLong, "dstOffset", longDefault<0>()),
    parm(kLong, "count", longDefault<-1>()),
    method(kBoolean, "copyFromString", entry(&cArray_copyFromString),
           "Copy data from a string into an existing char [*]"),
    parm(kString, "str"),
    parm(kLong, "arrayOffset", longDefault<0>()),
    parm(kLong, "stringOffset", longDefault<0>()),
    parm(kLong, "characterCount", longDefault<-1>()),
    method(kString, "copyToString", entry(&cArray_copyToString), "Copy data from an array to a new string"),
    parm(kLong, "arrayOffset", longDefault<0>()),
    parm(kLong, "characterCount", longDefault<-1>()),
    method(kVoid, "expand", entry(&cArray_expand),
           "Expand an array, if necessary, to accommodate arguments as subscripts"),
    parm(kLong, "newTop1"),
    parm(kLong, "newTop2", longDefault<-1>()),
    parm(kLong, "newTop3", longDefault<-1>()),
    method(arrayOf(kBoolean), "expandFlags", entry(&cArray_expandFlags), "Return array over-expansion flags"),
    method(kVoid, "expandFlagsSet", entry(&cArray_expandFlagsSet), "Set array over-expansion flags"),
    parm(kBoolean, "expandFlag1"),
    parm(kBoolean, "expandFlag2", kBooleanFalse),
    parm(kBoolean, "expandFlag3", kBooleanFalse),
    method(kBoolean, "isEmpty", entry(&cArray_isEmpty),
           "Test whether an array has zero space allocated for elements"),
    method(kLong, "nElements", entry(&cArray_nElements),
           "Return the total number of elements allocated in an array"),
    method(kLong, "overExpand", entry(&cArray_overExpand), "Return the array's over-expansion percentage"),
    method(kVoid, "overExpandSet", entry(&cArray_overExpandSet), "Set the array's over-expansion percentage"),
    parm(kLong, "percentage"),
    method(kVoid, "sort", entry(&cArray_sort), "Sort an array of structs by the indicated field"),
    parm(kBoolean, "ascending", kBooleanTrue),
    parm(kString, "field", kEmptyString),
    parm(kBoolean, "ignoreCase", kBooleanFalse),
    method(kLong, "top", entry(&cArray_top),
           "Return the largest subscript allowed in the specified dimension of an array"),
    parm(kShort, "dimension", {kQelTypeShort, "1"}),
    method(kLong, "top1", entry(&cArray_top1),
           "Return the largest subscript allowed in the first dimension of an array"),
    method(kLong, "top2", entry(&cArray_top2),
           "Return the largest subscript allowed in the second dimension of an array"),
    method(kLong, "top3", entry(&cArray_top3),
           "Return the largest subscript allowed in the third dimension of an array"),
    end(),
};

} // namespace

void Qel_FinishArraySyms() {
  // The class must already be known when its members are added, so this has to run after the
  // core's classes are declared.
  QEL_ASSERT(Qel_FindStructSymFromStructType(kQelTypeArray), "array", __LINE__);
  Qel_TypeReg(kArrayTable);
}
