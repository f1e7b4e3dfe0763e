// The string library of the core.
//
// Results are sized before they are allocated (a counting pass where the
// size depends on the content), so each builds its string once.
#include "corelang/qelstring.h"

#include "corelang/array.h"
#include "corelang/dbcs.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/numtext.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

#include <cctype>
#include <cinttypes>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Builds, converts, compares, searches and cuts NUL-terminated strings, either one byte per
// character or, while gQel_KanjiMode is nonzero, with one-byte and two-byte characters mixed.
// Walks over double-byte text step by charSize, and byteOffset turns character positions into byte
// offsets. Results of known size come straight from newString or copyBytes; the others go through
// build, which runs one writer twice, first to count and then to write. An empty result is usually
// the shared gQel_NullString, so callers must not write into it. The code after a Qel_RuntimeError
// call relies on that call not returning.
std::int16_t gQel_ShortStringsOK = 1;
// When nonzero, Qel_CompareStrings and Qel_StringNCompare switch to compareSeven, and byteMatches
// lets an accented text byte match its plain letter. Qel_StringCompare ignores it.
std::int16_t gQel_7BitAscii = 0;
std::int16_t gQel_FastStrings = 0;
// Bit 2 makes Qel_AnyToString warn when it turns a pointer into text, provided its caller also
// passed a nonzero warn.
std::int16_t gQel_CheckObjToString = 0;

namespace {

using uchar = unsigned char;

constexpr const char *kShortMessage = "String ends in the middle of a multi-byte character";

// ---- Character classes ------------------------------------------------------

// The lead and trail bytes of the double-byte code page.
bool validLead(uchar b) { return Qel_KanjiValidLeadByte(b) != 0; }
bool validTrail(uchar b) { return Qel_KanjiValidTrailByte(b) != 0; }

bool kanji() { return gQel_KanjiMode != 0; }
bool isLead(uchar b) { return kanji() && validLead(b); }
// The cast to uchar drops sign extension: the 16-bit code 0x82A0 arrives as 0xFFFF82A0, and after
// the shift its low byte is still 0x82.
bool isDoubleCode(std::int32_t code) { return kanji() && validLead(static_cast<uchar>(code >> 8)); }

// Bytes of the character at p: 2 for a lead and trail byte, else 1 (a lead
// byte at the end of the text counts 1 once Qel_ShortString allowed it).
int charSize(const uchar *p) {
  if (!isLead(*p))
    return 1;
  // Without this test a walk would take the NUL for a trail byte and step over the end of the
  // text. The second byte is not otherwise checked, so a lead byte before any nonzero byte makes a
  // pair.
  if (p[1] == 0) {
    Qel_ShortString(0);
    return 1;
  }
  return 2;
}

// Case and accent maps indexed by byte value. A byte without an entry maps to itself, so a lookup
// needs no range check and the result can be compared directly.
struct Tables {
  uchar upper[256];
  uchar lower[256];
  uchar fold[256]; // seven-bit folding of accented letters
  Tables() {
    for (int c = 0; c < 256; ++c)
      upper[c] = lower[c] = fold[c] = static_cast<uchar>(c);
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = static_cast<uchar>(c - 32);
      lower[c - 32] = static_cast<uchar>(c);
    }
    // These letters sit 32 above their capitals, so 233 and 201 map to each other. Skipping 247
    // leaves both 247 and 215 mapped to themselves.
    for (int c = 224; c <= 254; ++c) {
      if (c == 247)
        continue;
      upper[c] = static_cast<uchar>(c - 32);
      lower[c - 32] = static_cast<uchar>(c);
    }
    // Case pairs that do not lie 32 apart, given as {lower, upper}.
    const int pairs[][2] = {{255, 159}, {154, 138}, {158, 142}, {156, 140}};
    for (const auto &p : pairs) {
      upper[p[0]] = static_cast<uchar>(p[1]);
      lower[p[1]] = static_cast<uchar>(p[0]);
    }
    struct Run {
      int first, last;
      char to;
    };
    // Ranges are inclusive and keep the case: 201 folds to 'E' and 233 to 'e'. Bytes in no range,
    // such as 198 and 223, stay above 127 and so equal no ASCII letter.
    const Run runs[] = {{138, 138, 'S'}, {142, 142, 'Z'}, {154, 154, 's'}, {158, 158, 'z'}, {159, 159, 'Y'},
                        {192, 197, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {209, 209, 'N'},
                        {210, 214, 'O'}, {216, 216, 'O'}, {217, 220, 'U'}, {221, 221, 'Y'}, {224, 229, 'a'},
                        {231, 231, 'c'}, {232, 235, 'e'}, {236, 239, 'i'}, {241, 241, 'n'}, {242, 246, 'o'},
                        {248, 248, 'o'}, {249, 252, 'u'}, {253, 253, 'y'}, {255, 255, 'y'}};
    for (const Run &r : runs)
      for (int c = r.first; c <= r.last; ++c)
        fold[c] = static_cast<uchar>(r.to);
  }
};
const Tables kTables;

// Fixed ranges keep the result independent of the C locale, which tolower would follow.
uchar asciiLower(uchar c) { return (c >= 'A' && c <= 'Z') ? static_cast<uchar>(c + 32) : c; }
uchar asciiUpper(uchar c) { return (c >= 'a' && c <= 'z') ? static_cast<uchar>(c - 32) : c; }
bool isSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A null becomes an empty text, so the walking loops can read the first byte without a test. The
// unsigned type also makes bytes above 127 usable as table indexes.
const uchar *bytes(const char *s) { return reinterpret_cast<const uchar *>(s ? s : ""); }

// ---- Allocation ---------------------------------------------------------------

// A new string with room for length bytes and the NUL (zero-filled).
char *newString(std::size_t length) {
  // The shared empty string has no room of its own, so a caller may write into the result only
  // when it asked for at least one byte.
  if (length == 0)
    return gQel_NullString;
  // The limit keeps length + 1 within unsigned: the largest accepted length, 0xFFFFFFFE, asks for
  // 0xFFFFFFFF bytes.
  if (length >= 0xFFFFFFFFu)
    Qel_RuntimeError("String too long (%zu bytes)", length);
  return Qel_MemStringAlloc(static_cast<unsigned>(length + 1));
}

// The source needs no NUL, because exactly length bytes are read and the terminator comes from the
// zero-filled allocation.
char *copyBytes(const char *text, std::size_t length) {
  char *s = newString(length);
  if (length)
    std::memcpy(s, text, length);
  return s;
}

// Counts in a first pass (no buffer) and writes in a second.
struct Out {
  // Null selects the counting pass; build sets it before the writing pass. n is then the size so
  // far in one pass and the write position in the other.
  char *p = nullptr;
  std::size_t n = 0;
  void put(char c) {
    if (p)
      p[n] = c;
    ++n;
  }
  void put(const char *s, std::size_t len) {
    if (p && len)
      std::memcpy(p + n, s, len);
    n += len;
  }
};

// The body runs twice and must emit the same bytes both times, since the buffer holds exactly what
// the first run counted. It must therefore keep its position in local variables and leave captured
// state unchanged. Errors raised by the body come up in the counting run, before anything is
// allocated.
template <typename Body>
char *build(Body body) {
  Out count;
  body(count);
  if (count.n == 0)
    return gQel_NullString;
  Out out;
  out.p = newString(count.n);
  body(out);
  return out.p;
}

// ---- Walking characters -------------------------------------------------------

std::int32_t charLength(const char *text) {
  if (!text)
    return 0;
  if (!kanji())
    return static_cast<std::int32_t>(std::strlen(text));
  std::int32_t n = 0;
  for (const uchar *p = bytes(text); *p; p += charSize(p))
    ++n;
  return n;
}

// Byte offset of character n (n >= 0), or -1 past the end.
std::int32_t byteOffset(const char *text, std::int32_t n) {
  const uchar *s = bytes(text);
  if (!kanji()) {
    // Looking at no more than n + 1 bytes keeps a small n cheap on a long text. The offset of the
    // NUL is still valid: for "abc", n = 3 gives 3 and n = 4 gives -1.
    std::size_t len = strnlen(text ? text : "", static_cast<std::size_t>(n) + 1);
    return len < static_cast<std::size_t>(n) ? -1 : n;
  }
  const uchar *p = s;
  // As in the single-byte branch, n equal to the character count yields the offset of the NUL; the
  // -1 comes when a further step would be needed.
  for (std::int32_t i = 0; i < n; ++i) {
    if (!*p)
      return -1;
    p += charSize(p);
  }
  return static_cast<std::int32_t>(p - s);
}

// Membership of characters in a set string (double-byte characters as pairs).
class CharSet {
public:
  // Only the pointer is kept, so the set text must outlive the object. One-byte members go into a
  // table for direct lookup, while two-byte members are just noted in pairs_ and looked up in the
  // text later.
  explicit CharSet(const char *set) : set_(bytes(set)) {
    std::memset(single_, 0, sizeof single_);
    for (const uchar *p = set_; *p;) {
      int size = charSize(p);
      if (size == 1)
        single_[*p] = true;
      else
        pairs_ = true;
      p += size;
    }
  }
  // size must be what charSize gives for c, since it decides whether c[1] is read.
  bool contains(const uchar *c, int size) const {
    if (size == 1)
      return single_[*c];
    if (!pairs_)
      return false;
    // The set is walked by whole characters, so the trail byte of one member and the lead byte of
    // the next cannot pass for a pair.
    for (const uchar *p = set_; *p;) {
      int s = charSize(p);
      if (s == 2 && p[0] == c[0] && p[1] == c[1])
        return true;
      p += s;
    }
    return false;
  }

private:
  const uchar *set_;
  bool single_[256];
  bool pairs_ = false;
};

// ---- Matching and comparing -----------------------------------------------------

// One single-byte text character against one of the search text.
bool byteMatches(uchar t, uchar s, bool ignoreCase) {
  if (t == s)
    return true;
  bool seven = gQel_7BitAscii != 0;
  // Accents are dropped from the text side only: a text byte 233 matches a search 'e', but a
  // search byte 233 does not match a text 'e'.
  if (!ignoreCase)
    return seven && s < 128 && t >= 128 && kTables.fold[t] == s;
  if (t < 128 && s < 128)
    return asciiLower(t) == asciiLower(s);
  // Without seven-bit matching, bytes above 127 match only when identical, even if case is
  // ignored.
  if (!seven)
    return false;
  // t is above 127 here, because two ASCII bytes were settled earlier. Text byte 201 folds to 'E'
  // and so matches a search 'e'.
  if (s < 128)
    return asciiLower(kTables.fold[t]) == asciiLower(s);
  if (t < 128)
    return false;
  // Two accented letters match across case but not across accents: 201 matches 233, while 232 and
  // 233 differ.
  return kTables.lower[t] == kTables.lower[s];
}

// Whether search (slen bytes) occurs at text.
bool matchesAt(const uchar *text, const uchar *search, std::size_t slen, bool ignoreCase) {
  // No length is needed for the text, because its NUL fails against the nonzero search bytes and
  // ends the loop. A search of length 0 matches at once.
  std::size_t i = 0;
  while (i < slen) {
    if (isLead(search[i]) && i + 1 < slen) {
      // Double-byte characters must be identical. text[i + 1] is read only after text[i] equalled
      // a nonzero lead byte, so the read goes no further than the NUL.
      if (text[i] != search[i] || text[i + 1] != search[i + 1])
        return false;
      i += 2;
      continue;
    }
    // Refusing a lead byte in the text stops a one-byte search character from matching half of a
    // double-byte one.
    if (!text[i] || isLead(text[i]) || !byteMatches(text[i], search[i], ignoreCase))
      return false;
    ++i;
  }
  return true;
}

// The search text's byte length; a lone lead byte at its end is checked.
std::size_t searchLength(const uchar *search) {
  std::size_t len = 0;
  while (search[len]) {
    // A step of two from here would jump over the NUL, so the length is returned at once, with the
    // lone byte counted.
    if (isLead(search[len]) && search[len + 1] == 0) {
      Qel_ShortString(0);
      return len + 1;
    }
    len += isLead(search[len]) ? 2 : 1;
  }
  return len;
}

// Accent-insensitive comparison of at most limit bytes.
std::int32_t compareSeven(const uchar *a, const uchar *b, std::size_t limit, bool ignoreCase) {
  // A limit of SIZE_MAX means no limit, as the loop also ends at a NUL. A text that ends first
  // sorts lower.
  for (std::size_t i = 0; i < limit; ++i) {
    uchar ca = a[i], cb = b[i];
    if (ca == cb) {
      if (ca == 0)
        return 0;
      continue;
    }
    if (ca == 0 || cb == 0)
      return ca == 0 ? -1 : 1;
    uchar ta = ca, tb = cb;
    // Just one of the two bytes is accented, so both are folded; ASCII bytes fold to themselves.
    // Byte 233 thus equals 'e'.
    if ((ca >= 128) != (cb >= 128)) {
      ta = kTables.fold[ca];
      tb = kTables.fold[cb];
      if (ignoreCase) {
        ta = asciiLower(ta);
        tb = asciiLower(tb);
      }
    } else if (ca >= 128) {
      // Between two accented bytes the accent counts. Bytes 232 and 233 each equal 'e' but differ
      // from each other, so equality under this comparison is not transitive.
      if (ignoreCase) {
        ta = kTables.lower[ca];
        tb = kTables.lower[cb];
      }
    } else if (ignoreCase) {
      ta = asciiLower(ca);
      tb = asciiLower(cb);
    }
    if (ta != tb)
      return ta < tb ? -1 : 1;
  }
  return 0;
}

// The ordinary comparison of at most limit bytes: unsigned bytes, ASCII
// letters folded with ignoreCase (never a trail byte in double-byte mode).
std::int32_t compareBytes(const uchar *a, const uchar *b, std::size_t limit, bool ignoreCase) {
  // A trail byte can have the value of an ASCII letter. Folding it would make two different
  // double-byte characters compare equal, so the loop tracks when it stands on one.
  bool trail = false;
  for (std::size_t i = 0; i < limit; ++i) {
    uchar ca = a[i], cb = b[i];
    if (ignoreCase && !trail) {
      ca = asciiLower(ca);
      cb = asciiLower(cb);
    }
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
    // Looking at a is enough, since the bytes that get this far are equal apart from ASCII case.
    // The !trail test keeps a trail byte in the lead range from being taken for a new lead byte.
    trail = !trail && isLead(a[i]);
  }
  return 0;
}

// ---- Array elements -------------------------------------------------------------

cQelArray *arrayOf(Any value) { return static_cast<cQelArray *>(value.payloadPointer()); }

// Copying through memcpy allows any alignment and avoids reading the storage through a pointer of
// another type.
std::uint32_t read32(const char *p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Element at flat index i of an array, as a value.
Any elementAt(cQelArray *array, std::int32_t i) {
  // i is not checked, so the caller keeps it below elementCount.
  short type = array->mElementType;
  const char *p = array->body() + static_cast<std::size_t>(i) * array->elementSize();
  switch (type) {
  case kQelTypeChar: return Any(*p);
  case kQelTypeShort: {
    short s;
    std::memcpy(&s, p, sizeof s);
    return Any(s);
  }
  case kQelTypeLong: return Any(static_cast<std::int32_t>(read32(p)));
  // The 32 bits of the float go into the payload as they are, without widening to double.
  case kQelTypeFloat: return Any::tagged(kQelTypeFloat, read32(p));
  case kQelTypeDouble:
  case kQelTypeAny: {
    std::uint64_t bits;
    std::memcpy(&bits, p, sizeof bits);
    return Any::fromBits(bits);
  }
  default:
    // Strings, enumerators and objects: 32-bit payloads.
    return Any::tagged(type, read32(p));
  }
}

std::int32_t elementCount(cQelArray *array) {
  // A null array or one without a body counts as empty, which lets the conversions and join accept
  // null. Otherwise the dimensions are multiplied, so 2 by 3 by 4 gives 24.
  if (!array || !array->body())
    return 0;
  std::int32_t n = array->mNext[0];
  if (array->mDimensionality >= 2)
    n *= array->mNext[1];
  if (array->mDimensionality >= 3)
    n *= array->mNext[2];
  return n;
}

// Checks that an array handed in by native code is one-dimensional of a type.
void requireArray(cQelArray *array, short type) {
  // A null array passes, because the conversions that call this turn it into the empty string.
  if (array && (array->mElementType != type || array->mDimensionality != 1))
    Qel_Assert("string", __LINE__);
}

// Joins the texts of the values, each array giving one piece per element.
char *join(const char *separator, cQelArray *args) {
  std::int32_t nargs = elementCount(args);
  std::int32_t pieces = 0;
  for (std::int32_t i = 0; i < nargs; ++i) {
    Any a = args->getAny(i);
    // An array adds one piece per element and an empty array adds none, so it leaves no stray
    // separator. The values 5 and {7, 8} make three pieces.
    pieces += Qel_TypeHasArrayBits(a.typeCode()) ? elementCount(arrayOf(a)) : 1;
  }
  if (pieces == 0)
    return gQel_NullString;
  // The texts are kept in a collected array so that they survive any
  // collection the later conversions run.
  cQelArray *texts = Qel_Array(kQelTypeString, pieces);
  std::int32_t k = 0;
  std::size_t total = 0;
  // Stores each text in the collected array as soon as it exists, before the next conversion can
  // allocate, and adds its length to the total.
  auto add = [&](Any value) {
    char *t = Qel_AnyToString(value, 1);
    texts->set(t, k++);
    total += std::strlen(t);
  };
  for (std::int32_t i = 0; i < nargs; ++i) {
    Any a = args->getAny(i);
    if (!Qel_TypeHasArrayBits(a.typeCode())) {
      add(a);
      continue;
    }
    cQelArray *array = arrayOf(a);
    std::int32_t n = elementCount(array);
    for (std::int32_t e = 0; e < n; ++e)
      add(elementAt(array, e));
  }
  std::size_t seplen = separator ? std::strlen(separator) : 0;
  // pieces is at least 1 here, so the subtraction cannot go below zero. Three one-byte pieces with
  // a one-byte separator need 3 + 2 = 5 bytes.
  total += seplen * static_cast<std::size_t>(pieces - 1);
  // If all pieces and separators are empty this is the shared empty string, and the loop below
  // then copies zero bytes.
  char *result = newString(total);
  char *w = result;
  for (std::int32_t i = 0; i < pieces; ++i) {
    if (i > 0 && seplen) {
      std::memcpy(w, separator, seplen);
      w += seplen;
    }
    const char *t = texts->getString(i);
    std::size_t len = std::strlen(t);
    std::memcpy(w, t, len);
    w += len;
  }
  return result;
}

// Text of a short or long array: element e is code, from a kind of array.
char *codesToString(cQelArray *array, bool isLong) {
  const char *kind = isLong ? "long" : "short";
  std::int32_t n = elementCount(array);
  auto code = [&](std::int32_t i) -> std::int32_t {
    if (!isLong)
      return reinterpret_cast<const short *>(array->body())[i];
    return static_cast<std::int32_t>(read32(array->body() + 4 * static_cast<std::size_t>(i)));
  };
  return build([&](Out &out) {
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t c = code(i);
      // A zero code ends the text, as a NUL would, even if more elements follow.
      if (c == 0)
        break;
      std::uint32_t u = static_cast<std::uint32_t>(c);
      // An upper half of 0xFFFF is accepted because a negative short widened to long has it:
      // 0xFFFF82A0 still stands for the pair 0x82, 0xA0.
      if (isLong && (u >> 16) != 0 && (u >> 16) != 0xFFFF)
        Qel_RuntimeError("Cannot convert long 0x%08x to a character", u);
      uchar high = static_cast<uchar>(u >> 8);
      uchar low = static_cast<uchar>(u);
      // A high byte of 0xFF is what sign extension leaves on a one-byte character stored as a
      // negative number: -23 is 0xFFFFFFE9 and gives the byte 0xE9.
      if (high == 0 || high == 0xFF) {
        out.put(static_cast<char>(low));
      } else if (kanji() && validLead(high)) {
        if (!validTrail(low))
          Qel_RuntimeError("Illegal trail byte (0x%02x) when converting %s array to string", low, kind);
        out.put(static_cast<char>(high));
        out.put(static_cast<char>(low));
      } else {
        Qel_RuntimeError("Illegal lead byte (0x%02x) when converting %s array to string", high, kind);
      }
    }
  });
}

// Characters of a text as codes in a new short or long array.
cQelArray *stringToCodes(const char *text, short type) {
  // Empty text gives a null array rather than one of length 0; codesToString turns that null back
  // into an empty string.
  if (!text || !*text)
    return nullptr;
  std::int32_t n = 0;
  for (const uchar *p = bytes(text); *p;) {
    int size = charSize(p);
    // A lone lead byte at the end is left out of the count, which has to agree with the break in
    // the filling loop.
    if (size == 2 || !isLead(*p))
      ++n;
    p += size;
  }
  cQelArray *array = Qel_Array(type, n);
  std::int32_t i = 0;
  for (const uchar *p = bytes(text); *p;) {
    int size = charSize(p);
    if (size == 1 && isLead(*p))
      break; // a lead byte at the end is dropped
    // The lead byte goes into the high half, so 0x82, 0xA0 becomes 0x82A0. Stored as a short that
    // is negative, which codesToString accepts.
    std::int32_t code = size == 2 ? (p[0] << 8) | p[1] : p[0];
    if (type == kQelTypeShort)
      array->getShort(i++) = static_cast<short>(code);
    else
      array->getLong(i++) = code;
    p += size;
  }
  return array;
}

char *formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
char *formatted(const char *format, ...) {
  // The formatted text must stay under 64 bytes, since vsnprintf returns the untruncated length
  // and copyBytes reads that many. The one caller writes a hexadecimal pointer, at most 18
  // characters.
  char buf[64];
  va_list args;
  va_start(args, format);
  int len = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return copyBytes(buf, static_cast<std::size_t>(len));
}

char *caseMapped(const char *str, const uchar *table) {
  if (!str || !*str)
    return gQel_NullString;
  std::size_t len = std::strlen(str);
  // Mapping replaces bytes one for one, so the result has the length of the input and needs no
  // counting pass.
  char *s = newString(len);
  const uchar *p = bytes(str);
  for (std::size_t i = 0; i < len;) {
    int size = charSize(p + i);
    // Both bytes are copied as they are, since a trail byte may look like a letter and mapping it
    // would give a different character.
    if (size == 2) {
      s[i] = static_cast<char>(p[i]);
      s[i + 1] = static_cast<char>(p[i + 1]);
    } else {
      s[i] = static_cast<char>(isLead(p[i]) ? p[i] : table[p[i]]);
    }
    i += static_cast<std::size_t>(size);
  }
  return s;
}

} // namespace

// ---- Services -----------------------------------------------------------------

std::int32_t Qel_ShortString(std::int32_t byte) {
  // The walkers pass 0 when they meet a lead byte with nothing after it; gQel_ShortStringsOK
  // decides whether that is tolerated or an error.
  if (byte == 0 && !gQel_ShortStringsOK)
    Qel_RuntimeError("%s", kShortMessage);
  return byte;
}

char *Qel_CopyString(const char *text) {
  // Null is an assertion failure here, while Qel_ExternalStringCopy accepts it and returns the
  // empty string.
  if (!text)
    Qel_Assert("string", __LINE__);
  if (text == gQel_NullString)
    return gQel_NullString;
  return copyBytes(text, std::strlen(text));
}

char *Qel_NCopyString(const char *text, std::int32_t n) {
  // n counts bytes, not characters, and a negative n counts as 0. The allocation is made even for
  // 0, so the caller gets a buffer of its own with n + 1 writable bytes rather than the shared
  // empty string.
  std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  char *s = Qel_MemStringAlloc(static_cast<unsigned>(size + 1));
  // Copying stops at the source's NUL, and the rest of the buffer keeps its zero fill.
  if (text)
    std::memcpy(s, text, strnlen(text, size));
  return s;
}

char *Qel_StringCat(const char *a, const char *b) {
  std::size_t la = a ? std::strlen(a) : 0;
  std::size_t lb = b ? std::strlen(b) : 0;
  char *s = newString(la + lb);
  if (la)
    std::memcpy(s, a, la);
  if (lb)
    std::memcpy(s + la, b, lb);
  return s;
}

std::int32_t Qel_StringCompare(const char *a, const char *b) {
  // The order is by unsigned byte value, so accented bytes sort after all ASCII ones.
  return compareBytes(bytes(a), bytes(b), SIZE_MAX, false);
}

std::int32_t Qel_StringLength(const char *str) { return charLength(str); }

char *Qel_FindNthChar(const char *text, std::int32_t n) {
  // Position 0 returns the text itself, even when it is null. Other results point into the
  // caller's text as well, and n equal to the length points at its NUL.
  if (n == 0)
    return const_cast<char *>(text);
  if (n < 0 || !text)
    return nullptr;
  std::int32_t offset = byteOffset(text, n);
  return offset < 0 ? nullptr : const_cast<char *>(text) + offset;
}

std::int32_t Qel_CharsToBytes(const char *text, std::int32_t n) {
  if (n < 0)
    return -1;
  return byteOffset(text, n);
}

std::int32_t Qel_AddStringOffset(const char *text, std::int32_t n) {
  if (n < 0)
    Qel_RuntimeError("Attempt to access negative offset (%" PRId32 ") into a string", n);
  const uchar *s = bytes(text);
  // The fast path reads the byte directly, but never beyond the NUL.
  std::int32_t offset = byteOffset(text, n);
  // byteOffset accepts the position of the NUL, so that case is refused separately: in "abc",
  // position 2 gives 'c' and position 3 is an error.
  if (offset < 0 || s[offset] == 0)
    Qel_RuntimeError("Attempt to access position (%" PRId32 ") past end of string", n);
  const uchar *p = s + offset;
  if (charSize(p) == 2)
    return (p[0] << 8) | p[1];
  return p[0];
}

std::int16_t Qel_TestFilenameExtension(const char *name, const char *extension, const char *secondExtension) {
  if (!name)
    return 0;
  std::int32_t length = charLength(name);
  for (const char *ext : {extension, secondExtension}) {
    if (!ext)
      continue;
    // The rightmost match has to end where the name ends, ignoring case. For ".txt", "a.txt.TXT"
    // matches at 5 and 5 + 4 is its length 9; "a.txt.bak" matches at 1 and fails. Both sides count
    // characters, so double-byte names work too.
    std::int32_t at = Qel_StringLocRight(name, ext, 1);
    if (at >= 0 && at + charLength(ext) == length)
      return 1;
  }
  return 0;
}

// ---- Conversions ---------------------------------------------------------------

// What printf's "%d" gives, without its parsing: the conversion of a
// number in a string expression is one of the language's commonest steps.
std::size_t Qel_FormatLong(char *buffer, std::int32_t value) {
  // The magnitude as unsigned, so that the most negative long has one.
  std::uint32_t n = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Ten digits hold the largest magnitude, 2147483648. They are produced from the lowest up and
  // copied out in reverse.
  char digits[10];
  std::size_t count = 0;
  // Testing after the first digit makes 0 come out as "0".
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  std::size_t length = 0;
  if (value < 0)
    buffer[length++] = '-';
  while (count)
    buffer[length++] = digits[--count];
  // No NUL is written, so callers must use the returned length. The buffer needs room for 11
  // characters, as in -2147483648.
  return length;
}

char *Qel_LongToString(std::int32_t value) {
  char buffer[kQelLongTextMax];
  return copyBytes(buffer, Qel_FormatLong(buffer, value));
}

char *Qel_DoubleToString(double value) {
  char buf[512];
  std::size_t len = Qel_fpcnvrt("%g", buf, sizeof buf, value);
  // A reported length that reaches the buffer size is cut to 511, so the copy stays inside buf.
  return copyBytes(buf, len < sizeof buf ? len : sizeof buf - 1);
}

char *Qel_PointerToString(const void *pointer) {
  // Null gives an empty string instead of a zero address.
  if (!pointer)
    return gQel_NullString;
  return formatted("0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pointer)));
}

char *Qel_ObjectToString(cQelObject *object) { return Qel_PointerToString(object); }

char *Qel_EnumToString(std::int32_t value, std::int16_t enumType) {
  // The check has to come first, because the symbol is cast to an enum symbol without any further
  // test.
  if (!Qel_IsEnumType(Qel_TypeIdentifier(enumType)))
    Qel_Assert("string", __LINE__);
  auto *symbol = static_cast<cQelEnumSym *>(gQel_ObjectSymbols[Qel_TypeIdentifier(enumType)]);
  // A value without an enumerator falls through to its decimal number.
  if (char *name = symbol->GetEnumerator(value))
    return Qel_CopyString(name);
  return Qel_LongToString(value);
}

char *Qel_EnumNameToString(std::int32_t value, const char *enumName) {
  return Qel_EnumToString(value, Qel_NameToID(enumName));
}

char *Qel_AnyToString(Any value, std::int32_t warn) {
  short type = value.typeCode();
  switch (type) {
  case kQelTypeUnknown: return gQel_NullString;
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong: return Qel_LongToString(value.payloadLong());
  case kQelTypeFloat:
  case kQelTypeDouble: return Qel_DoubleToString(Qel_AnyToDouble(value.getAny()));
  // The string's own pointer is returned, not a copy, so a caller that wants to change the text
  // must copy it first.
  case kQelTypeString: return value.payload() ? static_cast<char *>(value.payloadPointer()) : gQel_NullString;
  // Arrays of these three types become text made from their elements. Any other array reaches the
  // end and prints as a pointer.
  case kQelCharArray1: return Qel_CharArrayToString(arrayOf(value));
  case kQelShortArray1: return Qel_ShortArrayToString(arrayOf(value));
  case kQelLongArray1: return Qel_LongArrayToString(arrayOf(value));
  default: break;
  }
  // This comes before the empty-payload test so that an enumerator with value 0 still gives its
  // name. Array types are excluded because their payload is a pointer, not an enum value.
  if (!Qel_TypeHasArrayBits(type) && Qel_IsEnumType(Qel_TypeIdentifier(type)))
    return Qel_EnumToString(value.payloadLong(), type);
  if (!value.payload())
    return gQel_NullString;
  if (warn && (gQel_CheckObjToString & 2))
    Qel_RuntimeWarning("Converting pointer to string");
  return Qel_PointerToString(value.payloadPointer());
}

std::int32_t Qel_StringToLong(const char *text) {
  const char *t = text ? text : "";
  const char *p = t;
  while (isSpace(static_cast<uchar>(*p)))
    ++p;
  auto invalid = [t] { Qel_RuntimeError("Attempt to convert invalid text \"%.40s\" to a long", t); };
  // The decimal point follows the current C locale, so with a comma locale "2,5" takes the
  // floating-point path.
  char point = std::localeconv()->decimal_point[0];
  // Hexadecimal has to be recognized before the search for an exponent, or the E in 0x1E would
  // send the text down the floating-point path. A sign before 0x is not accepted here.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    const char *h = p + 2;
    std::uint64_t v = 0;
    const char *q = h;
    for (; std::isxdigit(static_cast<uchar>(*q)); ++q) {
      int d =
          std::isdigit(static_cast<uchar>(*q)) ? *q - '0' : (asciiLower(static_cast<uchar>(*q)) - 'a' + 10);
      v = v * 16 + static_cast<std::uint64_t>(d);
      if (v > 0xFFFFFFFFu)
        v = 0xFFFFFFFFu; // saturates like a 32-bit strtoul
    }
    // Rejects "0x" without digits and any text after them, trailing blanks included.
    if (q == h || *q)
      invalid();
    // The full 32-bit pattern is reinterpreted as signed, so 0xFFFFFFFF gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  if ((point && std::strchr(p, point)) || std::strpbrk(p, "eE")) {
    double d = Qel_StringToDouble(t);
    double whole = std::trunc(d);
    // Written as a negated range so that NaN, for which both comparisons are false, is caught too.
    // The bounds keep the conversion to 64 bits defined.
    if (!(whole > -9.2e18 && whole < 9.2e18))
      return INT32_MIN;
    // Truncates toward zero and keeps the low 32 bits: "2.9" gives 2, "1e3" gives 1000 and
    // "4294967297.0" gives 1. The integer path below saturates instead, so "4294967297" gives
    // 2147483647.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(whole)));
  }
  const char *q = p;
  bool negative = *q == '-';
  if (*q == '-' || *q == '+')
    ++q;
  // A leading zero selects octal: "010" gives 8, while "08" is an error because the 8 stops the
  // loop and is left over.
  int base = *q == '0' ? 8 : 10;
  const char *digits = q;
  std::int64_t v = 0;
  for (; *q >= '0' && *q < '0' + base; ++q) {
    v = v * base + (*q - '0');
    // Clamping inside the loop also keeps v from overflowing 64 bits on very long digit strings.
    // The cap is one above INT32_MAX, so that -2147483648 can still be formed.
    if (v > 0x80000000LL)
      v = 0x80000000LL; // saturates like a 32-bit strtol
  }
  // Empty text, a sign alone and leftover characters are all errors, not 0.
  if (q == digits || *q)
    invalid();
  v = negative ? -v : v;
  if (v > INT32_MAX)
    v = INT32_MAX;
  return static_cast<std::int32_t>(v);
}

double Qel_StringToDouble(const char *text) {
  const char *t = text ? text : "";
  const char *p = t;
  while (isSpace(static_cast<uchar>(*p)))
    ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    std::uint64_t v = 0;
    const char *q = p + 2;
    for (; std::isxdigit(static_cast<uchar>(*q)); ++q) {
      int d =
          std::isdigit(static_cast<uchar>(*q)) ? *q - '0' : (asciiLower(static_cast<uchar>(*q)) - 'a' + 10);
      // Excess high digits are dropped here, unlike in Qel_StringToLong: 0x100000001 gives 1.
      v = (v * 16 + static_cast<std::uint64_t>(d)) & 0xFFFFFFFFu;
    }
    if (q == p + 2 || *q)
      Qel_RuntimeError("Attempt to convert invalid text \"%.40s\" to a double", t);
    // Going through a signed long makes 0xFFFFFFFF come out as -1.0, in agreement with
    // Qel_StringToLong.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  char *end;
  double value = Qel_strtod(t, &end);
  // The whole text must be consumed, so trailing blanks are an error as well.
  if (end == t || *end)
    Qel_RuntimeError("Attempt to convert invalid text \"%.40s\" to a double", t);
  return value;
}

// Tests the numeric value, so "0" is false and text that is not a number raises the conversion
// error.
std::int32_t Qel_StringToBoolean(const char *text) { return Qel_StringToLong(text) != 0; }

// Tests just for non-empty text, so "0" counts as true here.
std::int32_t Qel_StringToLogical(const char *text) { return text && *text; }

char *Qel_CharArrayToString(cQelArray *array) {
  requireArray(array, kQelTypeChar);
  std::int32_t n = elementCount(array);
  if (n == 0)
    return gQel_NullString;
  const char *body = array->body();
  // The array may be filled to its last element without a NUL, so the scan is bounded by the
  // element count.
  return copyBytes(body, strnlen(body, static_cast<std::size_t>(n)));
}

char *Qel_ShortArrayToString(cQelArray *array) {
  requireArray(array, kQelTypeShort);
  return codesToString(array, false);
}

char *Qel_LongArrayToString(cQelArray *array) {
  requireArray(array, kQelTypeLong);
  return codesToString(array, true);
}

cQelArray *Qel_StringToCharArray(const char *text) {
  if (!text || !*text)
    return nullptr;
  std::size_t len = std::strlen(text);
  // The array has one element per byte and no terminator, which is why Qel_CharArrayToString
  // bounds its scan.
  cQelArray *array = Qel_Array(kQelTypeChar, static_cast<std::int32_t>(len));
  std::memcpy(array->body(), text, len);
  return array;
}

cQelArray *Qel_StringToShortArray(const char *text) { return stringToCodes(text, kQelTypeShort); }

cQelArray *Qel_StringToLongArray(const char *text) { return stringToCodes(text, kQelTypeLong); }

char *Qel_FormatForOutput(const char *text) {
  const uchar *s = bytes(text);
  return build([s](Out &out) {
    bool afterHex = false;
    for (const uchar *p = s; *p;) {
      uchar c = *p;
      // A hex escape in C takes in all hex digits that follow it. Closing and reopening the
      // literal ends it: byte 1 followed by 'a' is written as \x01""a.
      if (afterHex && std::isxdigit(c))
        out.put("\"\"", 2);
      afterHex = false;
      // Complete pairs pass through unescaped. A lone lead byte at the end falls through and is
      // judged as a single byte.
      if (isLead(c) && p[1]) {
        out.put(static_cast<char>(p[0]));
        out.put(static_cast<char>(p[1]));
        p += 2;
        continue;
      }
      const char *named = std::strchr("\a\b\t\n\v\f\r", c);
      if (c && named) {
        out.put('\\');
        // The letters stand in the same order as the control characters searched above, so the
        // position found indexes both strings; they must be changed together.
        out.put("abtnvfr"[named - "\a\b\t\n\v\f\r"]);
      } else if (c == '"' || c == '\'' || c == '?' || c == '\\') {
        out.put('\\');
        out.put(static_cast<char>(c));
      } else if (c < 32 || c > 126) {
        // Five bytes hold the backslash, the x, two digits and the NUL; put copies the first four.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out.put(hex, 4);
        afterHex = true;
      } else {
        out.put(static_cast<char>(c));
      }
      ++p;
    }
  });
}

char *Qel_Encode(const char *, std::int32_t, std::int32_t) { return gQel_NullString; }

// ---- Builtins ---------------------------------------------------------------------

char *Qel_RepeatChar(std::int16_t charToRepeat, std::int32_t nTimes) {
  // A zero character would end the string at its first byte, so it gives the empty string, as a
  // count below 1 does.
  if (nTimes <= 0 || charToRepeat == 0)
    return gQel_NullString;
  std::size_t n = static_cast<std::size_t>(nTimes);
  if (isDoubleCode(charToRepeat)) {
    char *s = newString(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      // The high byte goes first, as lead bytes do in the text. The unsigned cast keeps a negative
      // code from shifting in sign bits.
      s[2 * i] = static_cast<char>(static_cast<std::uint16_t>(charToRepeat) >> 8);
      s[2 * i + 1] = static_cast<char>(charToRepeat);
    }
    return s;
  }
  char *s = newString(n);
  std::memset(s, static_cast<char>(charToRepeat), n);
  return s;
}

char *Qel_C2S(std::int16_t character) {
  if (isDoubleCode(character)) {
    char *s = newString(2);
    s[0] = static_cast<char>(static_cast<std::uint16_t>(character) >> 8);
    s[1] = static_cast<char>(character);
    return s;
  }
  char c = static_cast<char>(character);
  // Code 0 gives the empty string. A code that is not double-byte keeps its low byte only.
  return copyBytes(&c, c ? 1 : 0);
}

namespace {

// Position of the first (or last) character of s1 that is in s2.
std::int32_t findAny(const char *s1, const char *s2, bool last) {
  if (!s1 || !*s1 || !s2 || !*s2)
    return -1;
  CharSet set(s2);
  std::int32_t found = -1;
  std::int32_t pos = 0;
  // pos counts characters, not bytes. Looking for the last match also runs forward, since
  // double-byte text cannot be split into characters from its end. In "a-b-c" with the set "-",
  // the results are 1 and 3.
  for (const uchar *p = bytes(s1); *p; ++pos) {
    int size = charSize(p);
    if (set.contains(p, size)) {
      found = pos;
      if (!last)
        return found;
    }
    p += size;
  }
  return found;
}

} // namespace

std::int32_t Qel_StringFind(const char *s1, const char *s2) { return findAny(s1, s2, false); }

std::int32_t Qel_StringFindRight(const char *s1, const char *s2) { return findAny(s1, s2, true); }

std::int32_t Qel_CompareStrings(const char *s1, const char *s2, std::int32_t ignoreCase) {
  if (gQel_7BitAscii)
    return compareSeven(bytes(s1), bytes(s2), SIZE_MAX, ignoreCase != 0);
  return compareBytes(bytes(s1), bytes(s2), SIZE_MAX, ignoreCase != 0);
}

std::int32_t Qel_StringNCompare(const char *s1, const char *s2, std::int32_t nchars,
                                std::int32_t ignoreCase) {
  // Checked before the conversion to size_t, which would turn a negative count into a huge limit.
  if (nchars < 0)
    Qel_RuntimeError("Character count cannot be < 0 in strncmp");
  std::size_t limit = static_cast<std::size_t>(nchars);
  if (kanji()) {
    // The limit has to be in bytes, so it is measured in s1, or in s2 when s1 has fewer than
    // nchars characters. If both are shorter, the longer byte length covers everything.
    std::int32_t n = byteOffset(s1, nchars);
    if (n < 0)
      n = byteOffset(s2, nchars);
    if (n < 0) {
      std::size_t l1 = s1 ? std::strlen(s1) : 0, l2 = s2 ? std::strlen(s2) : 0;
      limit = l1 > l2 ? l1 : l2;
    } else {
      limit = static_cast<std::size_t>(n);
    }
  }
  if (gQel_7BitAscii)
    return compareSeven(bytes(s1), bytes(s2), limit, ignoreCase != 0);
  return compareBytes(bytes(s1), bytes(s2), limit, ignoreCase != 0);
}

char *Qel_ExternalStringCopy(const char *str) {
  if (!str)
    return gQel_NullString;
  return Qel_CopyString(str);
}

char *Qel_ExternalStringNCopy(const char *str, std::int32_t nchars) {
  if (!str)
    return gQel_NullString;
  std::size_t len = std::strlen(str);
  // A negative count means the whole string. In double-byte text a count of at least len bytes
  // also covers every character, so no walk is needed.
  if (nchars < 0 || static_cast<std::size_t>(nchars) >= len)
    return copyBytes(str, len);
  std::size_t n = static_cast<std::size_t>(nchars);
  if (kanji()) {
    const uchar *s = bytes(str);
    const uchar *p = s;
    for (std::int32_t i = 0; i < nchars && *p; ++i)
      p += charSize(p);
    n = static_cast<std::size_t>(p - s);
  }
  return copyBytes(str, n);
}

char *Qel_StringExt(const char *str, std::int32_t pos, std::int32_t nchars) {
  if (!str)
    return gQel_NullString;
  if (pos < 0)
    Qel_RuntimeError("Second argument to _strext out of range (%" PRId32 ")\n", pos);
  std::int32_t length = charLength(str);
  if (pos > length)
    pos = length;
  std::int32_t start = pos, count = nchars;
  if (nchars < 0) {
    // A negative count takes the characters before pos: pos 5 with -3 gives start 2 and count 3,
    // while pos 2 with -3 gives start 0 and count 2. -nchars is evaluated only when from is not
    // negative, so INT32_MIN is not negated.
    std::int64_t from = static_cast<std::int64_t>(pos) + nchars;
    start = from < 0 ? 0 : static_cast<std::int32_t>(from);
    count = from < 0 ? pos : -nchars;
  }
  if (start >= length || count == 0)
    return gQel_NullString;
  // start is below length here, so byteOffset cannot return -1.
  const char *from = str + byteOffset(str, start);
  return Qel_ExternalStringNCopy(from, count);
}

std::int32_t Qel_StringLoc(const char *str, const char *searchstr, std::int32_t pos,
                           std::int32_t ignoreCase) {
  if (!str)
    return -1;
  if (pos < 0)
    Qel_RuntimeError("Third argument to strloc out of range (%" PRId32 ")\n", pos);
  std::int32_t offset = byteOffset(str, pos);
  // A start position at or past the end finds nothing, even for a null or empty search text.
  if (offset < 0 || str[offset] == 0)
    return -1;
  if (!searchstr)
    return pos;
  const uchar *search = bytes(searchstr);
  std::size_t slen = searchLength(search);
  const uchar *s = bytes(str);
  std::size_t remaining = std::strlen(str + offset);
  if (slen > remaining)
    return -1;
  // The last place where the search text still fits: with 5 bytes remaining and 2 to find, it is 3
  // past the start.
  const uchar *last = s + offset + (remaining - slen);
  for (const uchar *p = s + offset; p <= last; ++pos) {
    if (matchesAt(p, search, slen, ignoreCase != 0))
      return pos;
    // Moving by whole characters keeps a match from starting on a trail byte, and pos in step with
    // p.
    p += charSize(p);
  }
  return -1;
}

std::int32_t Qel_StringLocRight(const char *str, const char *searchstr, std::int32_t ignoreCase) {
  if (!str || !*str)
    return -1;
  std::int32_t length = charLength(str);
  // A null search text gives the position after the last character, where Qel_StringLoc gives its
  // start position.
  if (!searchstr)
    return length;
  const uchar *search = bytes(searchstr);
  std::size_t slen = searchLength(search);
  std::size_t len = std::strlen(str);
  if (slen > len)
    return -1;
  const uchar *s = bytes(str);
  if (!kanji()) {
    // The decrement in the condition makes i run from len - slen down to 0 without an unsigned
    // wraparound: 5 bytes and a 2-byte search start at 3. An empty search matches at once at len.
    for (std::size_t i = len - slen + 1; i-- > 0;)
      if (matchesAt(s + i, search, slen, ignoreCase != 0))
        return static_cast<std::int32_t>(i);
    return -1;
  }
  // Double-byte text: candidates only at character starts.
  std::int32_t found = -1, pos = 0;
  // Walks forward and keeps the latest match, so found ends up as the rightmost one.
  for (const uchar *p = s; static_cast<std::size_t>(p - s) + slen <= len; ++pos) {
    if (matchesAt(p, search, slen, ignoreCase != 0))
      found = pos;
    // Only an empty search text gets as far as the NUL; leaving here prevents a step beyond it.
    if (!*p)
      break;
    p += charSize(p);
  }
  return found;
}

char *Qel_ArrayCat(cQelArray *args) { return join(nullptr, args); }

char *Qel_ArrayCatSep(const char *separator, cQelArray *args) { return join(separator, args); }

char *Qel_ToUpper(const char *str) { return caseMapped(str, kTables.upper); }

char *Qel_ToLower(const char *str) { return caseMapped(str, kTables.lower); }

char *Qel_TrimString(const char *str, const char *whitespace, std::int32_t trimStart, std::int32_t trimEnd) {
  if (!str || !*str)
    return gQel_NullString;
  // No set to trim with gives the empty string, as an empty text does.
  if (!whitespace || !*whitespace)
    return gQel_NullString;
  CharSet set(whitespace);
  const uchar *s = bytes(str);
  const uchar *begin = s;
  if (trimStart) {
    while (*begin) {
      int size = charSize(begin);
      if (!set.contains(begin, size))
        break;
      begin += size;
    }
    // Everything was in the set, so there is nothing left to trim at the end.
    if (!*begin)
      return gQel_NullString;
  }
  const uchar *end = begin + std::strlen(reinterpret_cast<const char *>(begin));
  if (trimEnd) {
    // Walk forward so that a trailing double-byte character is seen whole.
    const uchar *keep = begin;
    for (const uchar *p = begin; *p;) {
      int size = charSize(p);
      p += size;
      // keep moves to just past each character outside the set, so it ends after the last one: "a
      // b  " trimmed of blanks keeps 3 bytes.
      if (!set.contains(p - size, size))
        keep = p;
    }
    end = keep;
  }
  // With nothing to trim, the argument itself is returned, so the result may share its storage.
  if (begin == s && *end == 0)
    return const_cast<char *>(str);
  return copyBytes(reinterpret_cast<const char *>(begin), static_cast<std::size_t>(end - begin));
}

char *Qel_cInitCap(const char *str, std::int32_t firstOnly, const char *whitespace) {
  if (!str || !*str)
    return gQel_NullString;
  CharSet set(whitespace);
  std::size_t len = std::strlen(str);
  // Changes are made in a copy, so the argument stays as it was. It is not empty here, so this is
  // not the shared empty string.
  char *result = copyBytes(str, len);
  uchar *r = reinterpret_cast<uchar *>(result);
  bool wordStart = true;
  for (std::size_t i = 0; i < len;) {
    int size = charSize(r + i);
    if (set.contains(r + i, size)) {
      wordStart = true;
    } else {
      // Only ASCII letters are raised, and the rest of a word is left alone: "hello wORLD" with a
      // blank as whitespace gives "Hello WORLD".
      if (wordStart && size == 1 && !isLead(r[i]))
        r[i] = asciiUpper(r[i]);
      // With firstOnly the work ends at the first character outside the set, whether or not it was
      // a letter that could be raised.
      if (wordStart && firstOnly)
        break;
      wordStart = false;
    }
    i += static_cast<std::size_t>(size);
  }
  return result;
}

char *Qel_ReplaceString(const char *str, const char *match, const char *replace, std::int32_t ignoreCase) {
  if (!match || !*match)
    Qel_RuntimeError("ReplaceString must not have empty match argument");
  const uchar *s = bytes(str);
  const uchar *m = bytes(match);
  std::size_t mlen = std::strlen(match);
  const char *rep = replace ? replace : "";
  std::size_t rlen = std::strlen(rep);
  auto matches = [&](const uchar *p) {
    // memcmp may read mlen bytes here because the caller first checks that so many remain.
    if (!ignoreCase)
      return std::memcmp(p, m, mlen) == 0;
    bool trail = false;
    for (std::size_t i = 0; i < mlen; ++i) {
      uchar a = p[i], b = m[i];
      if (!a)
        return false;
      // ASCII letters compare without case, while trail bytes and bytes above 127 must be
      // identical. gQel_7BitAscii plays no part here.
      if (trail || a >= 128 || b >= 128 ? a != b : asciiUpper(a) != asciiUpper(b))
        return false;
      trail = !trail && isLead(b);
    }
    return true;
  };
  std::size_t len = std::strlen(reinterpret_cast<const char *>(s));
  return build([&](Out &out) {
    std::size_t i = 0;
    while (i < len) {
      // Scanning resumes after the match, and the inserted text is not searched again: replacing
      // "aa" with "a" in "aaa" gives "aa".
      if (len - i >= mlen && matches(s + i)) {
        out.put(rep, rlen);
        i += mlen;
        continue;
      }
      // Stepping by whole characters prevents a match from starting at a trail byte.
      std::size_t size = static_cast<std::size_t>(charSize(s + i));
      out.put(reinterpret_cast<const char *>(s + i), size);
      i += size;
    }
  });
}

char *Qel_PrettyPrint(const char *str, std::int32_t width, std::int32_t errorPos, const char *errorString,
                      std::int32_t removeNewLines, std::int32_t removeLeadingWhiteSpace,
                      const char *separators) {
  const char *text = str ? str : "";
  const char *seps = separators ? separators : "";
  // Stands in for removed newlines: the first separator, or the second if the first is itself a
  // newline, or a blank if neither serves.
  char newlineBy = ' ';
  if (seps[0] && seps[0] != '\n')
    newlineBy = seps[0];
  else if (seps[0] == '\n' && seps[1])
    newlineBy = seps[1];
  if (errorPos >= 0 && errorString && *errorString)
    Qel_RuntimeWarning("Inserting an error string is no longer supported in cPrettyPrint");
  // A width of at least 2 guarantees that every cut moves forward and leaves a character once a
  // trailing blank is dropped.
  std::size_t w = width < 2 ? 2 : static_cast<std::size_t>(width);
  CharSet set(seps);
  // Positions count characters: in double-byte text, starts[i] is the byte
  // offset of character i (and starts[n] the length).
  const uchar *t = bytes(text);
  std::vector<std::size_t> starts;
  std::size_t n = std::strlen(text);
  if (kanji()) {
    for (std::size_t b = 0; t[b]; b += static_cast<std::size_t>(charSize(t + b)))
      starts.push_back(b);
    // The extra entry lets the size of the last character be taken as a difference. It also makes
    // starts non-empty even for empty text, so starts.empty() tells the two modes apart below.
    starts.push_back(n);
    n = starts.size() - 1;
  }
  auto byteOf = [&](std::size_t i) { return starts.empty() ? i : starts[i]; };
  auto wide = [&](std::size_t i) { return !starts.empty() && starts[i + 1] - starts[i] == 2; };
  // Applies the newline replacement before any test, so the line splitting sees the same
  // characters that copy writes.
  auto at = [&](std::size_t i) -> uchar {
    uchar c = t[byteOf(i)];
    return (removeNewLines && c == '\n') ? static_cast<uchar>(newlineBy) : c;
  };
  auto isSep = [&](std::size_t i) {
    if (wide(i))
      return set.contains(t + byteOf(i), 2);
    uchar c = at(i);
    return set.contains(&c, 1);
  };
  auto white = [&](std::size_t i) { return !wide(i) && isSpace(at(i)); };
  auto copy = [&](Out &out, std::size_t from, std::size_t to) {
    for (std::size_t b = byteOf(from), e = byteOf(to); b < e; ++b)
      out.put(static_cast<char>((removeNewLines && t[b] == '\n') ? newlineBy : t[b]));
  };
  return build([&](Out &out) {
    std::size_t lineStart = 0;
    while (lineStart < n) {
      // One line: up to a newline (none when newlines were replaced).
      std::size_t lineEnd = lineStart;
      while (lineEnd < n && (wide(lineEnd) || at(lineEnd) != '\n'))
        ++lineEnd;
      std::size_t rem = lineStart;
      // rem does not pass lineEnd, so the unsigned difference cannot wrap, and index rem + w used
      // below lies inside the line.
      while (lineEnd - rem > w) {
        std::size_t cut = 0; // characters of the piece
        // A white separator just past the width is taken into the piece and dropped when writing,
        // so the piece can fill the full width: "hello world" at width 5 splits into "hello" and
        // "world".
        if (white(rem + w) && isSep(rem + w))
          cut = w + 1;
        // Otherwise cuts after the last separator within the width, which stays at the end of the
        // piece: "ab,cdef" at width 5 gives "ab," and "cdef". A separator in the first position is
        // not considered.
        for (std::size_t j = rem + w - 1; !cut && j > rem; --j)
          if (isSep(j))
            cut = j - rem + 1;
        // Without any separator the piece is cut at exactly the width.
        if (!cut)
          cut = w;
        std::size_t pieceEnd = rem + cut;
        // At most one trailing white character is dropped from a piece; others before it are kept.
        copy(out, rem, white(pieceEnd - 1) ? pieceEnd - 1 : pieceEnd);
        out.put('\n');
        rem = pieceEnd;
        if (removeLeadingWhiteSpace)
          while (rem < lineEnd && white(rem))
            ++rem;
      }
      copy(out, rem, lineEnd);
      // Each line gets a newline, including a last one that had none in the text. Empty text
      // writes nothing at all.
      out.put('\n');
      lineStart = lineEnd < n ? lineEnd + 1 : n;
    }
  });
}

char *Qel_EscapeChars(const char *s1, const char *specialChars, std::int16_t escapeChar) {
  if (!s1 || !*s1)
    return gQel_NullString;
  if (!specialChars)
    return Qel_CopyString(s1);
  CharSet set(specialChars);
  char escape[2];
  std::size_t elen = 1;
  // A double-byte escape character is written as two bytes, high byte first.
  if (isDoubleCode(escapeChar)) {
    escape[0] = static_cast<char>(static_cast<std::uint16_t>(escapeChar) >> 8);
    escape[1] = static_cast<char>(escapeChar);
    elen = 2;
  } else {
    escape[0] = static_cast<char>(escapeChar);
  }
  const uchar *s = bytes(s1);
  return build([&](Out &out) {
    for (const uchar *p = s; *p;) {
      int size = charSize(p);
      // The escape character is itself escaped only if specialChars contains it. With "," special
      // and a backslash as escape, "a,b" becomes "a\,b".
      if (set.contains(p, size))
        out.put(escape, elen);
      out.put(reinterpret_cast<const char *>(p), static_cast<std::size_t>(size));
      p += size;
    }
  });
}
