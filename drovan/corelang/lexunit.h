// Where a unit of console text ends, as the grammar delimits units. The
// console compiles and runs its input a unit at a time, and after a compile
// error passes over the whole unit that held it; at a terminal it reads on
// while the unit is unfinished.
#ifndef DROVAN_CORELANG_LEXUNIT_H
#define DROVAN_CORELANG_LEXUNIT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// How the text from a unit's start ends.
enum class QelUnitState {
  kNone,       // white space and closed comments only
  kComplete,   // a unit ends at the end found
  kOpen,       // a unit is whole at the end found, but the text stops before
               // the token that says whether it goes on (an else, the ";"
               // after a class body, the body after a head broken at ";")
  kUnfinished, // the text stops inside a unit, a comment or an #ifdef group
};

struct QelUnitScan {
  std::size_t end; // one past the unit's last character (the text's size when none)
  QelUnitState state;
};

// Scans text from start, a place between units, for the end of the unit
// there. A unit is a directive line; the lines from an #ifdef or #ifndef to
// its #endif; or a top-level statement or definition: an if with all its
// else branches, a do with its while (...);, a for, while, switch or try
// with their bodies, a definition with its head and body, a head broken at
// ";" with the body after it. Strings, character constants and comments are
// read by the lexer's rules; with lineStrings a string constant not closed
// by the end of its line ends there, so that passing over a broken unit
// with a missing quote does not swallow the units after it.
//
// The text may grow between scans, as lines typed at a terminal do: a scan
// reads on from where the one before stopped, so that a unit is read once
// however many lines it takes, and tells what the text given so far holds.
// The reading unwinds (by an exception) where the text stops before it can
// tell: at a terminal, never in a scan given all the text.
class QelUnitScanner {
public:
  QelUnitScanner(std::size_t start, bool lineStrings);
  ~QelUnitScanner();
  QelUnitScanner(QelUnitScanner &&) noexcept;
  QelUnitScanner &operator=(QelUnitScanner &&) noexcept;

  // The unit in text, which begins with the text of the scans before. all:
  // the text is all there is, and the scan is the last.
  QelUnitScan scan(std::string_view text, bool all);

private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

// The unit at start in text, scanned at once.
QelUnitScan Qel_LexUnitScan(std::string_view text, std::size_t start, bool lineStrings);

// How many characters the unit scanners have read, counted again when read
// again: a console must read its text a bounded number of times.
std::uint64_t Qel_LexUnitCharsRead();

#endif
