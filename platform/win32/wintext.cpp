#include "wintext.h"

#include <cstdint>

namespace dvwin {
namespace {

// Code points of 0x80..0x9F; 0 where the code page leaves a byte undefined.
const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The character at *i, stepping past it; false for a byte that starts no
// well-formed character (one byte is stepped) or a character cut off at
// the end (the rest is stepped).
bool readUtf8(std::string_view text, size_t *i, uint32_t *cp) {
  unsigned char c = text[*i];
  int len;
  if (c < 0x80) {
    *cp = c, len = 1;
  } else if ((c & 0xE0) == 0xC0) {
    *cp = c & 0x1F, len = 2;
  } else if ((c & 0xF0) == 0xE0) {
    *cp = c & 0x0F, len = 3;
  } else if ((c & 0xF8) == 0xF0) {
    *cp = c & 0x07, len = 4;
  } else {
    ++*i;
    return false;
  }
  if (*i + len > text.size()) {
    *i = text.size();
    return false;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = text[*i + k];
    if ((cc & 0xC0) != 0x80) {
      ++*i;
      return false;
    }
    *cp = (*cp << 6) | (cc & 0x3F);
  }
  *i += len;
  return true;
}

char toCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return char(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp)
      return char(0x80 + i);
  return '?';
}

} // namespace

std::string cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    uint32_t cp = c;
    if (c >= 0x80 && c < 0xA0)
      cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
    appendUtf8(out, cp);
  }
  return out;
}

std::string utf8ToCp1252(std::string_view text, int *refused) {
  auto bad = [&](std::string &out) {
    if (refused)
      ++*refused;
    else
      out += '?';
  };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    if (!readUtf8(text, &i, &cp)) {
      bad(out);
      continue;
    }
    char c1252 = toCp1252(cp);
    if (c1252 == '?' && cp != '?')
      bad(out);
    else
      out += c1252;
  }
  return out;
}

std::string utf8ToXText(std::string_view text, bool *compound) {
  // STRING holds Latin-1's printing characters, tab and newline; compound
  // text starts in Latin-1 as well and takes the rest in UTF-8 segments.
  auto latin1 = [](uint32_t cp) {
    return cp == '\t' || cp == '\n' || (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF);
  };
  std::string out;
  bool inUtf8 = false;
  *compound = false;
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp;
    if (!readUtf8(text, &i, &cp))
      cp = 0xFFFD;
    if (latin1(cp) == inUtf8) {
      out += inUtf8 ? "\x1B%@" : "\x1B%G";
      inUtf8 = !inUtf8;
    }
    if (inUtf8) {
      appendUtf8(out, cp);
      *compound = true;
    } else {
      out += char(cp);
    }
  }
  if (inUtf8)
    out += "\x1B%@";
  return out;
}

} // namespace dvwin
