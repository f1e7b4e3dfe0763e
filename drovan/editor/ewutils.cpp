// Line utilities of the edit engine.
#include "editor/ewutils.h"

#include "editor/ewmgmt.h"

#include <algorithm>
#include <cstring>

// Turns stored lines, where a tab fills each column it covers, into plain text with one tab per
// run, and converts tabs between widths. The append forms do the work on strings; the two buffer
// forms call them and copy the result out with a terminating NUL. Columns are counted from the
// start of the line, so a start inside a run still yields one tab for its rest.
void Qel_EWNormalizeAppend(const char *text, const char *styles, std::int32_t length, std::int32_t start,
                           std::int32_t limit, std::int16_t tabWidth, std::string &out,
                           std::string *outStyles) {
  std::int32_t end = limit < 0 ? length : std::min(length, start + limit);
  std::int32_t i = start;
  while (i < end) {
    char c = text[i];
    out.push_back(c);
    if (outStyles)
      outStyles->push_back(styles ? styles[i] : 0);
    // With width 8 and a run in columns 5 to 7, the tab at 5 is written and 6 and 7 are skipped;
    // column 8 is a stop and begins a new run.
    ++i;
    // One tab stands for its whole run; the run ends on a stop.
    if (c == '\t')
      while (i < end && i % tabWidth != 0 && text[i] == '\t')
        ++i;
  }
}

std::int16_t Qel_EWNormalizeText(_EWEditDoc *doc, const char *text, const char *styles, std::int16_t length,
                                 std::int16_t start, std::int16_t limit, char *out, char *outStyles) {
  std::string plain, plainStyles;
  Qel_EWNormalizeAppend(text, styles, length, start, limit, doc->tabWidth, plain,
                        outStyles ? &plainStyles : nullptr);
  std::memcpy(out, plain.data(), plain.size());
  out[plain.size()] = '\0';
  if (outStyles) {
    std::memcpy(outStyles, plainStyles.data(), plainStyles.size());
    outStyles[plainStyles.size()] = '\0';
  }
  return static_cast<std::int16_t>(plain.size());
}

void Qel_RetabifyAppend(const char *text, std::int32_t length, std::int16_t from, std::int16_t to,
                        std::string &out) {
  if (from == to) {
    out.append(text, static_cast<std::size_t>(length));
    return;
  }
  std::int32_t column = 0;
  std::int32_t i = 0;
  while (i < length) {
    if (text[i] != '\t') {
      out.push_back(text[i++]);
      ++column;
      continue;
    }
    // A tab and the tabs right after it span d columns in the old layout.
    std::int32_t d = from - column % from;
    for (++i; i < length && text[i] == '\t'; ++i)
      d += from;
    // From 8 to 4 with a tab at column 2: d = 6 and f = 2, so one tab reaches column 4 and the
    // rest of 4 gives another to column 8. From 4 to 8 at column 0, d = 4 is short of f = 8 and
    // becomes 4 spaces.
    std::int32_t f = to - column % to;
    if (d < f) {
      out.append(static_cast<std::size_t>(d), ' ');
    } else {
      out.push_back('\t');
      std::int32_t rest = d - f;
      out.append(static_cast<std::size_t>(rest / to), '\t');
      out.append(static_cast<std::size_t>(rest % to), ' ');
    }
    column += d;
  }
}

std::int16_t Qel_Retabify(const char *text, std::int16_t length, char *out, std::int16_t from,
                          std::int16_t to) {
  std::string converted;
  Qel_RetabifyAppend(text, length, from, to, converted);
  std::size_t n = std::min<std::size_t>(converted.size(), kEWMaxLine);
  std::memcpy(out, converted.data(), n);
  out[n] = '\0';
  return static_cast<std::int16_t>(n);
}

void Qel_EWMoveOverlapped(const char *source, char *destination, std::int32_t count) {
  if (count > 0)
    std::memmove(destination, source, static_cast<std::size_t>(count));
}
