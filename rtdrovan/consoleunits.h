// Console text compiled and run a unit at a time, as the grammar delimits
// units (corelang/lexunit.h): a unit runs once the text holds it whole, and
// after a compile error the whole unit that held it is passed over, so that
// no part of it runs and the next unit does. Text may come a line at a
// time, as at a terminal, so a unit may span lines there too.
#ifndef RTDROVAN_CONSOLEUNITS_H
#define RTDROVAN_CONSOLEUNITS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "corelang/lexunit.h"

class cQelException;

namespace rtdrovan {

class ConsoleUnits {
public:
  // Starts the lexer on console input; one reader at a time.
  ConsoleUnits();
  ~ConsoleUnits();
  ConsoleUnits(const ConsoleUnits &) = delete;
  ConsoleUnits &operator=(const ConsoleUnits &) = delete;

  // Adds text read from the input (the internal text). An empty line ends
  // a unit that might go on (an if whose else has not come), as a person
  // at a terminal ends it.
  void add(const std::string &text);
  // Compiles and runs every unit that the text holds whole. ended: the
  // input is over, so a unit that might go on is whole and an unfinished
  // one is compiled as it is.
  void run(bool ended);

  // Whether a unit failed to compile or raised, and the exception of the
  // last that did.
  bool failed() const { return failed_; }
  cQelException *raised() const { return raised_; }

private:
  QelUnitScan scan(QelUnitScanner &scanner, bool ended) const;
  void compile(std::size_t end);
  bool whole(QelUnitState state, bool ended) const;
  bool passOver(bool ended);
  void advance(std::size_t to);

  // The input read, less a front that add() drops now and then: the
  // scanners read it from the start of the line that holds next_, which no
  // drop passes.
  std::string text_;
  std::size_t next_ = 0;      // where the next unit starts
  std::size_t lineStart_ = 0; // the start of the line that holds next_
  int32_t line_ = 1;          // that line's number
  bool blankLine_ = false;    // the text added last is an empty line
  bool broken_ = false;       // the unit at next_ failed to compile
  std::size_t readTo_ = 0;    // how far the compiler read of it
  // The unit at next_, and the broken one passed over; each reads on as
  // lines come rather than from the unit's start again.
  QelUnitScanner scanner_{0, false};
  QelUnitScanner passer_{0, true};
  bool failed_ = false;
  cQelException *raised_ = nullptr;
};

} // namespace rtdrovan

#endif
