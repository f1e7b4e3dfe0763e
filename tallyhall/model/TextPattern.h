// The core's substring search (Qel_StringLoc from the start) of one search
// text, made once and run over many values without collected memory. For
// each byte of the text, the value bytes it matches are asked of the core
// (in the comparison mode in effect when the pattern is made: ignore-case
// or not, 7-bit or not), so a scan finds what the core would find. A text
// of at most 64 bytes is scanned with shift-and; a longer one, and every
// text while double-byte text is on (whose pairs only the core keeps
// whole), is left to the core.
#ifndef TALLYHALL_TEXTPATTERN_H
#define TALLYHALL_TEXTPATTERN_H

#include <array>
#include <cstdint>
#include <string>

struct TextPattern {
  std::string text;
  bool ignoreCase = true;
  bool bitwise = false; // masks[t] has bit i when byte t matches byte i of text
  std::array<std::uint64_t, 256> masks{};

  // Whether the core's search finds text in value.
  bool foundIn(const char *value) const;
};

// Makes the patterns of one search, asking the core about each distinct
// byte once.
class TextPatternMaker {
public:
  explicit TextPatternMaker(bool ignoreCase);
  TextPattern make(const std::string &text);

private:
  bool ignoreCase_;
  bool bitwise_;
  bool asked_[256] = {};
  std::array<std::uint64_t, 4> matches_[256] = {};
};

#endif
