// Where a unit of console input ends, told from the tokens the compiler
// reads. The console compiles and runs its input a unit at a time; after a
// compile error it reads on with the same lexer and passes over the rest of
// the unit that held the error, and at a terminal an empty line ends a unit
// that could still go on.
#ifndef DROVAN_CORELANG_UNITOUTLINE_H
#define DROVAN_CORELANG_UNITOUTLINE_H

#include <cstdint>
#include <memory>
#include <vector>

// A unit the outline has seen end: its tokens by their numbers in the
// order fed, first to end (one past the last), and the lines they are on;
// one that the end of the input cut short takes its line too.
struct QelOutlineUnit {
  std::uint64_t first;
  std::uint64_t end;
  std::int32_t firstLine;
  std::int32_t lastLine;
  bool unfinished; // the input ended inside it
};

// The grammar's outline over a stream of tokens: a unit is a top-level
// statement or definition, an if with all its else branches, a do with its
// while (...);, a for, while, switch or try with their bodies, a definition
// with its head and body. The tokens are those the parser receives, after
// the preprocessor (macros expanded, inactive branches dropped), so that
// the outline and the compiler read the same text. It needs no symbols: a
// "{" that does not follow "=" opens a body or a block, and braces balance
// in every unit that compiles. A ";" inside the parentheses of a head ends
// the statement there (a missing ")"), and a stray "}" ends a unit. A word
// that begins a statement (for, while, if, do, switch, try) where the one
// before lacks its ";" or a ")" begins a statement of the same unit, read
// whole; an else or a do's while goes with the head that waits for it.
class QelUnitOutline {
public:
  QelUnitOutline();
  ~QelUnitOutline();
  QelUnitOutline(QelUnitOutline &&) noexcept;
  QelUnitOutline &operator=(QelUnitOutline &&) noexcept;

  // Takes the next token (0 at the end of the input or of a unit that the
  // input ends) and the line it is on.
  void feed(std::int16_t token, std::int32_t line);
  // How many tokens were fed.
  std::uint64_t fed() const;
  // The units ended, in order.
  const std::vector<QelOutlineUnit> &ended() const;
  // No token of a unit has come yet.
  bool between() const;
  // The number of the first token of the unit being read.
  std::uint64_t unitStart() const;
  // The unit is whole, unless the next token goes on with it (an else, the
  // ";" after a class body, the body after a head broken at ";").
  bool open() const;

private:
  class Reader;
  std::unique_ptr<Reader> reader_;
};

#endif
