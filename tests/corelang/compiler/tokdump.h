// Test helper: the token stream of a source text, as text.
#ifndef DROVAN_TESTS_COMPILER_TOKDUMP_H
#define DROVAN_TESTS_COMPILER_TOKDUMP_H

#include <string>

#include "support/lexreset.h"

// How the text reaches the lexer.
enum class LexInput { String, Console };

// Lexes source and returns its tokens separated by blanks: a keyword or
// punctuation token as its own text or trace name, a name or constant as its
// kind with the token text in parentheses (DATATYPE with its type code).
// When a compile error ends the lexing, the result is "error: " and the
// message. The lexer is left clean for the next call.
std::string DumpTokens(const std::string &source, LexInput input = LexInput::String);

// Lexes source as the console reads through a unit that failed to compile:
// raw tokens, an error written "error" in their place and the reading going
// on after it.
std::string DumpTokensReadingOn(const std::string &source, LexInput input = LexInput::Console);

// The message of the compile error that lexing source raises, or "" when none.
std::string LexError(const std::string &source, LexInput input = LexInput::Console);

// Readable names for the table cases in test listings.
inline std::string Printable(const char *text) {
  std::string out;
  for (const char *p = text; *p && out.size() < 40; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 32 && c < 127 && c != '\\')
      out += static_cast<char>(c);
    else
      out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
  }
  return out;
}

#endif
