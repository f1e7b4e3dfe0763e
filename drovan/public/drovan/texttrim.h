// Trimming of the core's single-byte text: the one helper of the core and
// the run-time library for the blanks around a command, a preference value
// or a line of a project. Header-only and standard C++ alone.
#ifndef DROVAN_CORELANG_TEXTTRIM_H
#define DROVAN_CORELANG_TEXTTRIM_H

#include <string>
#include <string_view>

// The text without the characters of `blanks` at either end; the blanks
// inside stay.
inline std::string Qel_TrimBlanks(std::string_view text, std::string_view blanks = " \t") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

#endif
