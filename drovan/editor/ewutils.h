// Line utilities of the edit engine: the plain-text form of stored lines,
// tab-layout conversion, and laying plain text out as stored lines.
//
// Stored lines hold each tab as a run of tab characters that ends on a tab
// stop, so a stored column is a screen column; the plain form has one tab
// per run.
#ifndef DROVAN_EDITOR_EWUTILS_H
#define DROVAN_EDITOR_EWUTILS_H

#include <cstdint>
#include <string>

struct _EWEditDoc;

// Most characters a stored line holds; the cursor may stand after the last.
constexpr std::int16_t kEWMaxLine = 256;
// Mark column meaning "past the end of the line, its line break included".
constexpr std::int16_t kEWPastEnd = 257;

// Plain form of text[start, length), at most limit stored columns when the
// limit is not negative. out needs length - start + 1 bytes, outStyles the
// same when given. Both are NUL-terminated; returns the characters written.
// The length is explicit: a NUL byte is an ordinary character of a line.
std::int16_t Qel_EWNormalizeText(_EWEditDoc *doc, const char *text, const char *styles, std::int16_t length,
                                 std::int16_t start, std::int16_t limit, char *out, char *outStyles);
// The same, with the tab width given and the result appended to strings.
void Qel_EWNormalizeAppend(const char *text, const char *styles, std::int32_t length, std::int32_t start,
                           std::int32_t limit, std::int16_t tabWidth, std::string &out,
                           std::string *outStyles);

// Converts the tab layout of text[0, length) from tabs of width `from` to
// width `to`; the output stops at 256 characters and is NUL-terminated (out
// needs 257 bytes). Returns the output length.
std::int16_t Qel_Retabify(const char *text, std::int16_t length, char *out, std::int16_t from,
                          std::int16_t to);
// The same without a length limit.
void Qel_RetabifyAppend(const char *text, std::int32_t length, std::int16_t from, std::int16_t to,
                        std::string &out);

void Qel_EWMoveOverlapped(const char *source, char *destination, std::int32_t count);

// Lays plain text (no line ends) out as stored lines from column `column`:
// a tab becomes a run to the next stop, and a character or a run that would
// pass column 256 begins a new line. emit(text, styles, length, continued)
// receives each line; continued is true for every line but the last. A
// null styles gives every character `style`.
template <class Emit>
void Qel_EWLayOut(const char *text, const char *styles, std::int32_t length, std::int16_t tabWidth,
                  std::int32_t column, char style, Emit emit, char *lineText, char *lineStyles) {
  std::int32_t col = column;
  for (std::int32_t i = 0; i < length; ++i) {
    char c = text[i];
    char s = styles ? styles[i] : style;
    std::int32_t need = c == '\t' ? tabWidth - col % tabWidth : 1;
    if (col + need > kEWMaxLine) {
      emit(lineText, lineStyles, col, true);
      col = 0;
      need = c == '\t' ? tabWidth : 1;
    }
    for (std::int32_t k = 0; k < need; ++k) {
      lineText[col] = c;
      // Only the first tab of a run carries the tab's style.
      lineStyles[col] = k == 0 ? s : 0;
      ++col;
    }
  }
  emit(lineText, lineStyles, col, false);
}

#endif
