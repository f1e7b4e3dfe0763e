// Shift-and patterns that search as the core's Qel_StringLoc does.
#include "model/TextPattern.h"

#include "drovan/values.h"

namespace {

// Whether the core's search finds the one byte s at the one byte t, in the
// comparison mode now in effect.
bool coreMatches(unsigned char t, unsigned char s, bool ignoreCase) {
  const char text[2] = {static_cast<char>(t), 0}, search[2] = {static_cast<char>(s), 0};
  return Qel_StringLoc(text, search, 0, ignoreCase ? 1 : 0) == 0;
}

// With double-byte text on, the core's search keeps pairs whole: only it
// can search then.
bool doubleByteText() {
  char probe[3] = {'\x81', 'a', 0};
  return Qel_ToUpper(probe)[1] != 'A';
}

constexpr std::size_t kMaskBits = 64;

} // namespace

TextPatternMaker::TextPatternMaker(bool ignoreCase) : ignoreCase_(ignoreCase), bitwise_(!doubleByteText()) {}

TextPattern TextPatternMaker::make(const std::string &text) {
  TextPattern p;
  p.text = text;
  p.ignoreCase = ignoreCase_;
  p.bitwise = bitwise_ && !text.empty() && text.size() <= kMaskBits;
  for (std::size_t i = 0; p.bitwise && i < text.size(); ++i) {
    const auto s = static_cast<unsigned char>(text[i]);
    if (!asked_[s]) {
      asked_[s] = true;
      for (unsigned t = 1; t < 256; ++t)
        if (coreMatches(static_cast<unsigned char>(t), s, ignoreCase_))
          matches_[s][t / 64] |= std::uint64_t{1} << (t % 64);
    }
    for (unsigned t = 1; t < 256; ++t)
      if (matches_[s][t / 64] >> (t % 64) & 1)
        p.masks[t] |= std::uint64_t{1} << i;
  }
  return p;
}

// Bit i of the state is set while the text's first i + 1 bytes match the
// value that ends here.
bool TextPattern::foundIn(const char *value) const {
  if (!bitwise || !*value)
    return Qel_StringLoc(value, text.c_str(), 0, ignoreCase ? 1 : 0) >= 0;
  const std::uint64_t hit = std::uint64_t{1} << (text.size() - 1);
  std::uint64_t state = 0;
  for (const char *p = value; *p; ++p) {
    state = ((state << 1) | 1) & masks[static_cast<unsigned char>(*p)];
    if (state & hit)
      return true;
  }
  return false;
}
