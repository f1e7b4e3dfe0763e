// TextTools: trimming and letter-case-blind comparison of the application's
// single-byte text. Header-only (the trim is the core's public one), so that
// any file, also one a unit test compiles without the library, may use it.
#ifndef TALLYHALL_TEXTTOOLS_H
#define TALLYHALL_TEXTTOOLS_H

#include "drovan/texttrim.h"
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The part of the text without the characters of `blanks` at either end.
inline std::string_view Tally_TrimView(std::string_view text, std::string_view blanks = " \t") {
  return Qel_TrimView(text, blanks);
}

// The same as a string of its own.
inline std::string Tally_TrimBlanks(std::string_view text, std::string_view blanks = " \t") {
  return std::string(Tally_TrimView(text, blanks));
}

// The same for a C string; null reads as empty.
inline std::string Tally_TrimBlanks(const char *text, std::string_view blanks = " \t") {
  return Tally_TrimBlanks(std::string_view(text ? text : ""), blanks);
}

inline std::string Tally_TrimBlanks(const std::string &text, std::string_view blanks = " \t") {
  return Tally_TrimBlanks(std::string_view(text), blanks);
}

inline char Tally_LowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

inline std::string Tally_Lower(std::string text) {
  for (char &c : text)
    c = Tally_LowerChar(c);
  return text;
}

inline bool Tally_EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Tally_LowerChar(a[i]) != Tally_LowerChar(b[i]))
      return false;
  return true;
}

inline bool Tally_StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Tally_EqualNoCase(text.substr(0, prefix.size()), prefix);
}

inline bool Tally_EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && Tally_EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The letters of Windows-1252 beyond ASCII ("\xD6sterreich", "Zo\xEB"),
// which names of files and folders keep: they take them as UTF-8.
inline bool Tally_IsAccentedLetter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  constexpr std::string_view kBelowC0 = "\x8A\x8C\x8E\x9A\x9C\x9E\x9F";
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || kBelowC0.find(ch) != std::string_view::npos;
}

// Sorts texts by a collating key (the list's: accented letters beside their
// plain ones, case ignored); texts with the same key fall in a fixed order,
// letter case ignored first.
template <typename Key>
void Tally_SortByCollation(std::vector<std::string> &texts, Key key) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(texts.size());
  for (std::string &t : texts)
    keyed.emplace_back(key(t), std::move(t));
  std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
    if (a.first != b.first)
      return a.first < b.first;
    const int c = strcasecmp(a.second.c_str(), b.second.c_str());
    return c != 0 ? c < 0 : a.second < b.second;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i)
    texts[i] = std::move(keyed[i].second);
}

#endif
