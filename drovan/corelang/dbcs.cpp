// Double-byte text over the Japanese code page (lead bytes 0x81-0x9F and
// 0xE0-0xFC, trail bytes 0x40-0x7E and 0x80-0xFC). Outside double-byte mode
// every function is its single-byte counterpart.
#include "corelang/dbcs.h"

#include "corelang/anydeps.h"

#include <cctype>
#include <cstring>
#include <strings.h>

// Handles 8-bit text as characters of one or two bytes. The string functions step from the start
// of the text with charBytes and compare whole characters, so a trail byte is not mistaken for a
// character of its own. The functions that take a position cannot rely on such a walk and look
// backwards to find out whether a byte starts a character. They share gQel_KanjiMode, which stays
// 0 until Qel_KanjiKanjiMode has seen a Japanese locale, so that call has to come before
// double-byte text is handled.
std::int16_t gQel_KanjiMode = 0;

namespace {

// Kept apart from the mode so that a negative answer is settled too: once decided, a later change
// of gQel_Locale has no effect.
bool gModeDecided = false;

inline unsigned char byteAt(const char *p) { return static_cast<unsigned char>(*p); }

bool leadValue(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool trailValue(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes of the character at p: 2 for a lead byte with a trail after it.
int charBytes(const char *p) {
  // Only a terminator is refused as second byte; the trail range is not checked. A lead byte at
  // the very end counts as one byte, which keeps the stepping loops from jumping over the
  // terminator.
  if (gQel_KanjiMode && leadValue(byteAt(p)) && p[1] != 0)
    return 2;
  return 1;
}

// Code of the character at p (lead * 256 + trail for a double-byte one).
unsigned charCode(const char *p, int bytes) {
  return bytes == 2 ? byteAt(p) * 256u + byteAt(p + 1) : byteAt(p);
}

// Only ASCII is folded. Double-byte codes and single bytes from 128 up compare as they are, and
// tolower never gets a value outside its range.
int foldAscii(unsigned c) { return c < 128 ? std::tolower(static_cast<int>(c)) : static_cast<int>(c); }

// Orders by character code, so a double-byte character sorts after any single byte, and the
// terminator, read as code 0, sorts first. The limit counts bytes of a and is tested only between
// characters: with limit 3 and two double-byte characters, the second starts at byte 2 and is
// still compared whole. A limit of -1 becomes the largest size_t, in effect no limit.
int compareChars(const char *a, const char *b, bool ignoreCase, std::size_t limit) {
  std::size_t used = 0;
  while (used < limit) {
    int na = *a ? charBytes(a) : 1, nb = *b ? charBytes(b) : 1;
    unsigned ca = *a ? charCode(a, na) : 0, cb = *b ? charCode(b, nb) : 0;
    if (ignoreCase) {
      ca = static_cast<unsigned>(foldAscii(ca));
      cb = static_cast<unsigned>(foldAscii(cb));
    }
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
    a += na;
    b += nb;
    used += static_cast<std::size_t>(na);
  }
  return 0;
}

// The set is walked by characters as well, so the trail byte of a double-byte member does not
// match a single-byte character of the same value.
bool inSet(const char *set, const char *p, int bytes) {
  for (const char *s = set; *s; s += charBytes(s)) {
    int n = charBytes(s);
    if (n == bytes && std::memcmp(s, p, static_cast<std::size_t>(n)) == 0)
      return true;
  }
  return false;
}

} // namespace

void Qel_KanjiKanjiMode() {
  if (gModeDecided)
    return;
  gModeDecided = true;
  const char *locale = gQel_Locale;
  if (locale && (locale[0] == 'j' || locale[0] == 'J') && (locale[1] == 'a' || locale[1] == 'A'))
    gQel_KanjiMode = 1;
}

// ---- String functions ------------------------------------------------------------

std::size_t kstrlen(const char *text) {
  if (!gQel_KanjiMode)
    return std::strlen(text);
  std::size_t n = 0;
  for (const char *p = text; *p; p += charBytes(p))
    ++n;
  return n;
}

char *kstrchr(const char *text, int c) {
  if (!gQel_KanjiMode)
    return const_cast<char *>(std::strchr(text, c));
  // The match is tested before the end, so searching for 0 finds the terminator, as strchr does.
  // In the bytes 0x83 0x5C a search for a backslash (0x5C) finds nothing, because the pair is read
  // as the one code 0x835C.
  for (const char *p = text;; p += charBytes(p)) {
    int n = charBytes(p);
    if (charCode(p, n) == static_cast<unsigned>(c & 0xFFFF))
      return const_cast<char *>(p);
    if (!*p)
      return nullptr;
  }
}

char *kstrrchr(const char *text, int c) {
  if (!gQel_KanjiMode)
    return const_cast<char *>(std::strrchr(text, c));
  const char *found = nullptr;
  // Goes forward and keeps the last match, since character boundaries are known only from the
  // start of the text.
  for (const char *p = text;; p += charBytes(p)) {
    int n = charBytes(p);
    if (charCode(p, n) == static_cast<unsigned>(c & 0xFFFF))
      found = p;
    if (!*p)
      return const_cast<char *>(found);
  }
}

char *kstrstr(const char *text, const char *search) {
  if (!gQel_KanjiMode)
    return const_cast<char *>(std::strstr(text, search));
  std::size_t length = std::strlen(search);
  for (const char *p = text;; p += charBytes(p)) {
    // Tried only at character starts. An empty search text matches at once, and strncmp stops at
    // the terminator, so a search text longer than the rest is harmless.
    if (std::strncmp(p, search, length) == 0)
      return const_cast<char *>(p);
    if (!*p)
      return nullptr;
  }
}

char *kstrpbrk(const char *text, const char *set) {
  if (!gQel_KanjiMode)
    return const_cast<char *>(std::strpbrk(text, set));
  for (const char *p = text; *p; p += charBytes(p))
    if (inSet(set, p, charBytes(p)))
      return const_cast<char *>(p);
  return nullptr;
}

char *kstrtok(char *text, const char *delimiters) {
  // The resume point is shared by all callers, so only one text can be split at a time; passing a
  // new text drops the old scan. For "a,,b" split at commas, the first call returns "a", the
  // second skips the remaining comma and returns "b", and the third returns null.
  static char *next = nullptr;
  char *p = text ? text : next;
  if (!p)
    return nullptr;
  while (*p && inSet(delimiters, p, charBytes(p)))
    p += charBytes(p);
  if (!*p) {
    next = nullptr;
    return nullptr;
  }
  char *token = p;
  while (*p && !inSet(delimiters, p, charBytes(p)))
    p += charBytes(p);
  if (*p) {
    int n = charBytes(p);
    // Clears both bytes of a double-byte delimiter, and the next call resumes after the whole
    // character.
    std::memset(p, 0, static_cast<std::size_t>(n));
    next = p + n;
  } else {
    next = nullptr;
  }
  return token;
}

int kstrcmp(const char *a, const char *b) {
  if (!gQel_KanjiMode)
    return std::strcmp(a, b);
  return compareChars(a, b, false, static_cast<std::size_t>(-1));
}

int kstrcasecmp(const char *a, const char *b) {
  if (!gQel_KanjiMode)
    return strcasecmp(a, b);
  return compareChars(a, b, true, static_cast<std::size_t>(-1));
}

int kstrncasecmp(const char *a, const char *b, std::size_t bytes) {
  if (!gQel_KanjiMode)
    return strncasecmp(a, b, bytes);
  return compareChars(a, b, true, bytes);
}

char *kstrupr(char *text) {
  // Needs no branch for the mode, as charBytes is 1 outside it. A trail byte may have the value of
  // a lowercase letter, such as 0x61; it is stepped over with its lead byte and keeps its value.
  for (char *p = text; *p; p += charBytes(p))
    if (charBytes(p) == 1 && byteAt(p) < 128)
      *p = static_cast<char>(std::toupper(byteAt(p)));
  return text;
}

// ---- Classification ----------------------------------------------------------------

int Qel_KanjiValidLeadByte(int byte) { return gQel_KanjiMode && leadValue(byte & 0xFF); }
int Qel_KanjiValidTrailByte(int byte) { return gQel_KanjiMode && trailValue(byte & 0xFF); }

int Qel_KanjiLeadByte(const char *text, std::int32_t position) {
  if (!gQel_KanjiMode || position < 0 || !leadValue(byteAt(text + position)))
    return 0;
  // The byte starts a character when the run of lead-byte values before it
  // has even length.
  std::int32_t run = 0;
  // The byte before the run is no lead value, so a character ends there and the run pairs up from
  // its first byte. In 0x41 0x83 0x83, position 1 has a run of 0 and starts a character, while
  // position 2 has a run of 1 and is a trail byte.
  for (std::int32_t p = position - 1; p >= 0 && leadValue(byteAt(text + p)); --p)
    ++run;
  return run % 2 == 0;
}

int Qel_KanjiTrailByte(const char *text, std::int32_t position) {
  if (!gQel_KanjiMode || position <= 0 || !trailValue(byteAt(text + position)))
    return 0;
  return Qel_KanjiLeadByte(text, position - 1);
}

int Qel_KanjiIsKanjiChar(std::uint16_t code) { return Qel_KanjiValidLeadByte(code >> 8); }

// ---- Measuring -------------------------------------------------------------------------

std::int32_t Qel_KanjiCharLen(const char *text) {
  return text ? static_cast<std::int32_t>(kstrlen(text)) : 0;
}

// Gives the bytes taken by the first count characters, or fewer if the text ends before: 2
// characters of 0x83 0x5C 0x41 take 3 bytes. Null text or a negative count gives 0.
std::int32_t Qel_KanjiByteLen(const char *text, std::int32_t count) {
  if (!text || count < 0)
    return 0;
  if (!gQel_KanjiMode)
    return static_cast<std::int32_t>(strnlen(text, static_cast<std::size_t>(count)));
  const char *p = text;
  for (std::int32_t n = 0; n < count && *p; ++n) {
    if (leadValue(byteAt(p))) {
      // Raised before the step, because moving on by 2 from here would pass the terminator.
      if (!p[1])
        Qel_RuntimeError("String ends in the middle of a double byte character in kanjiByteLen()");
      p += 2;
    } else {
      ++p;
    }
  }
  return static_cast<std::int32_t>(p - text);
}

// ---- Stepping ---------------------------------------------------------------------------

const char *Qel_KanjiNextChar(const char *p, unsigned char *first, unsigned char *second,
                              std::uint16_t *code) {
  unsigned char lead = byteAt(p);
  *first = lead;
  if (Qel_KanjiValidLeadByte(lead)) {
    // With gQel_ShortStringsOK set, a cut character is accepted: its second byte is 0 and the step
    // is a single byte, onto the terminator.
    if (!p[1] && !gQel_ShortStringsOK)
      Qel_RuntimeError("String ends in the middle of a multi-byte character");
    *second = byteAt(p + 1);
    *code = static_cast<std::uint16_t>(lead * 256 + *second);
    return p[1] ? p + 2 : p + 1;
  }
  *second = 0;
  *code = lead;
  // At the terminator this gives code 0 and a pointer past it, so the caller has to stop when it
  // sees code 0.
  return p + 1;
}

std::int32_t Qel_KanjiNextChar(const char *text, std::int32_t position, unsigned char *first,
                               unsigned char *second, std::uint16_t *code) {
  *first = byteAt(text + position);
  if (Qel_KanjiLeadByte(text, position)) {
    *second = byteAt(text + position + 1);
    *code = static_cast<std::uint16_t>(*first * 256 + *second);
    return position + 2;
  }
  *second = 0;
  *code = *first;
  return position + 1;
}

std::int32_t Qel_KanjiPrevChar(const char *text, std::int32_t position, unsigned char *first,
                               unsigned char *second, std::uint16_t *code) {
  // Here position is the last byte of the character to read, and the result is the last byte of
  // the one before it. In 0x41 0x83 0x5C, position 2 gives code 0x835C and returns 0; position 0
  // then gives 0x41 and returns -1, which ends the walk.
  if (Qel_KanjiTrailByte(text, position)) {
    *first = byteAt(text + position - 1);
    *second = byteAt(text + position);
    *code = static_cast<std::uint16_t>(*first * 256 + *second);
    return position - 2;
  }
  *first = byteAt(text + position);
  *second = 0;
  *code = *first;
  return position - 1;
}

std::int32_t Qel_KanjiKanjiChar(const char *) { return 0; }

std::int32_t Qel_KanjiEncode(std::int32_t, const char *, std::int32_t, char *output) {
  if (output)
    *output = 0;
  return 0;
}

// ---- Input methods -------------------------------------------------------------------

std::int32_t Qel_KanjiImmLoad() { return 0; }
void *Qel_KanjiImmGetContext(void *) { return nullptr; }
std::int32_t Qel_KanjiImmGetOpenStatus(void *) { return 0; }
std::int32_t Qel_KanjiImmReleaseContext(void *, void *) { return 0; }
std::int32_t Qel_KanjiImmGetCompositionFont(void *, void *) { return 0; }
std::int32_t Qel_KanjiImmSetCompositionFont(void *, void *) { return 0; }
std::int32_t Qel_KanjiImmSetCompositionWindow(void *, void *) { return 0; }
void Qel_KanjiImmUnload() {}
