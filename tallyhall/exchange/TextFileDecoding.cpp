// Reading the encodings of other programs' text files into the system's
// code page.
#include "exchange/TextFileDecoding.h"

#include <cstddef>
#include <cstdio>

#include "drovan/system.h"

namespace {

// The length is passed in because some marks contain zero bytes, where a comparison of C strings
// would stop early.
bool startsWith(const std::string &bytes, const char *mark, std::size_t n) {
  return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
}

// Writes one to four bytes by the size of the code: U+20AC takes the three-byte branch and gives
// E2 82 AC. Nothing is checked here, so the caller must replace surrogates first.
void appendUtf8(std::string &out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 (after its mark) as UTF-8; a lone surrogate or odd byte is U+FFFD.
std::string utf16ToUtf8(const std::string &bytes, std::size_t from, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = from;
  for (; i + 1 < bytes.size(); i += 2) {
    unsigned u = static_cast<unsigned>(unit(i));
    // A high surrogate counts only when a whole second unit follows; i + 3 is that unit's last
    // byte.
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      unsigned low = static_cast<unsigned>(unit(i + 2));
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2, with the
        // loop's own, passes all four bytes.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Only the unpaired unit is replaced. The unit after it is read afresh in the next round, so
    // an ordinary character there is kept.
    appendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
  if (i < bytes.size())
    appendUtf8(out, 0xFFFD);
  return out;
}

// Strict UTF-8: no overlong forms, surrogates or codes past U+10FFFF.
bool isUtf8(const std::string &text, bool *wide) {
  *wide = false;
  // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then compare
  // as negative.
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *wide = true;
    std::size_t extra;
    unsigned code, least;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07, least = 0x10000;
    } else {
      // A continuation byte with no lead before it, or a byte from F8 up, cannot start a
      // character.
      return false;
    }
    // The sequence would run past the end of the text.
    if (i + extra >= n)
      return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    // least is the smallest code that needs this many bytes. C0 AF decodes to 0x2F, below 0x80,
    // and is refused as overlong.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
      return false;
    i += extra + 1;
  }
  return true;
}

// The number of the line (from 1) that holds the character at `at`.
int lineOf(const std::string &text, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    // A CR directly before an LF is not counted, because the LF will be, so CR LF makes one line.
    // Reading i + 1 stays within the text as long as `at` is a position in it.
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
      ++line;
  }
  return line;
}

// A refusal carries no text; callers tell it from success by the message not being empty.
TallyDecodedText refused(std::string why) { return {std::string(), std::move(why)}; }

} // namespace

TallyDecodedText Tally_DecodeTextFile(const std::string &bytes) {
  // UTF-32's little-endian mark begins with UTF-16's: look for it first.
  if (startsWith(bytes, "\xFF\xFE\0\0", 4) || startsWith(bytes, "\0\0\xFE\xFF", 4))
    return refused("The file is UTF-32 text, which cannot be read. Save it as UTF-8 text and try again.");
  std::string utf8;
  bool unicode = true;
  if (startsWith(bytes, "\xFF\xFE", 2)) {
    utf8 = utf16ToUtf8(bytes, 2, false);
  } else if (startsWith(bytes, "\xFE\xFF", 2)) {
    utf8 = utf16ToUtf8(bytes, 2, true);
  } else if (startsWith(bytes, "\xEF\xBB\xBF", 3)) {
    utf8 = bytes.substr(3);
  } else if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    // Exactly one zero among the first two bytes suggests UTF-16: the letter A is 41 00 or 00 41.
    // Two zeros do not match and are caught by the NUL search below.
    return refused("The file is UTF-16 text without a byte-order mark, which cannot be read. Save it as "
                   "UTF-8 text and try again.");
  } else {
    bool wide = false;
    // Pure ASCII is valid UTF-8 but not wide, and needs no conversion. Text that fails the test,
    // such as a lone E9 for an accented e, is taken to be in the system's code page already.
    unicode = isUtf8(bytes, &wide) && wide;
    utf8 = bytes;
  }
  // A NUL would end the value (and the conversion) early without a word.
  if (const std::size_t nul = utf8.find('\0'); nul != std::string::npos) {
    // Large enough for the whole sentence with the longest line number an int can print.
    char why[160];
    std::snprintf(why, sizeof why,
                  "Line %d of the file holds a NUL character (code 0). A text file to import must not "
                  "hold one.",
                  lineOf(utf8, nul));
    return refused(why);
  }
  if (!unicode)
    return {utf8, std::string()};
  return {qelrt::utf8ToCp1252(utf8.c_str()), std::string()};
}
