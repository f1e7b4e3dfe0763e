// Trimming of single-byte text: the one helper of the core, the run-time
// library and the compiled libraries for the blanks around a command, a
// preference value, a line of a project or a field. Header-only and standard
// C++ alone, so that a file a unit test compiles without the core may use it.
#ifndef DROVAN_TEXTTRIM_H
#define DROVAN_TEXTTRIM_H

#include <string>
#include <string_view>

// The part of the text without the characters of `blanks` at either end;
// the blanks inside stay.
inline std::string_view Qel_TrimView(std::string_view text, std::string_view blanks = " \t") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The same as a string of its own.
inline std::string Qel_TrimBlanks(std::string_view text, std::string_view blanks = " \t") {
  return std::string(Qel_TrimView(text, blanks));
}

#endif
