// Console input compiled and run a unit at a time. The compiler reads the
// input with its own lexer, a line at a time as the lines come (typed at a
// terminal, or all of a program's text at once), and runs each top-level
// statement once it is whole. The units are told from the tokens the
// compiler reads (corelang/unitoutline.h): after a compile error the same
// lexer reads on through the rest of the unit that held it, which is passed
// over, so that no part of it runs and the next unit does. At a terminal an
// empty line ends a unit that could still go on (an if whose else has not
// come).
#ifndef RTDROVAN_CONSOLEUNITS_H
#define RTDROVAN_CONSOLEUNITS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "corelang/lex.h"
#include "corelang/unitoutline.h"

class cQelException;

namespace rtdrovan {

class ConsoleUnits {
public:
  // Gives the next piece of the input (in the internal text), false at its
  // end: a line as it is typed, or a whole text.
  using Source = std::function<bool(std::string &)>;

  // Starts the lexer on the console input; one reader at a time.
  explicit ConsoleUnits(Source source);
  ~ConsoleUnits();
  ConsoleUnits(const ConsoleUnits &) = delete;
  ConsoleUnits &operator=(const ConsoleUnits &) = delete;

  // Compiles and runs every unit of the input, to its end.
  void run();

  // Whether a unit failed to compile or raised, and the exception of the
  // last that did.
  bool failed() const { return failed_; }
  cQelException *raised() const { return raised_; }

private:
  static QelConsoleMore more();
  static void tap(int token, std::uint32_t call);
  QelConsoleMore moreText();
  void token(int token, std::uint32_t call);
  void feed(int16_t token, std::int32_t at);
  void passOver();
  bool brokenUnit(std::uint64_t errorToken, QelOutlineUnit &unit) const;
  void report(const QelOutlineUnit &unit) const;
  std::int32_t line();
  void countLines(std::size_t to);

  Source source_;
  // The piece of the input the lexer reads, and the line its character at
  // counted_ is on.
  std::string text_;
  std::size_t counted_ = 0;
  std::int32_t line_ = 1;
  bool inputEnded_ = false; // the source has no more
  bool endRead_ = false;    // the lexer read an end of input, of a unit or of all
  // The outline of the units the compiler reads, anew at each call of the
  // parser; whether its last token came from an included file.
  QelUnitOutline outline_;
  std::uint32_t call_ = 0;
  bool included_ = false;
  // The number of the first token of the #include file read last in this
  // call.
  static constexpr std::uint64_t kNoInclude = ~std::uint64_t{0};
  std::uint64_t includeStart_ = kNoInclude;
  // The last token the compiler read, its line and its value.
  int lastToken_ = -1;
  std::int32_t lastTokenLine_ = 0;
  YYSTYPE lastTokenValue_{};
  bool failed_ = false;
  cQelException *raised_ = nullptr;
  // The reader this one stands in for while it reads: readers nest.
  ConsoleUnits *outer_ = nullptr;
};

} // namespace rtdrovan

#endif
