// The parser's driver state: the two stacks, their growth, the look-ahead
// carried from one call to the next, and the syntax-error callback.
#ifndef DROVAN_CORELANG_PARSER_H
#define DROVAN_CORELANG_PARSER_H

#include "corelang/tokens.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

class cQelCompiler;

// Capacity of the stacks in entries: starts at 1000, grows by 510 whenever a
// push would exceed it, and is never lowered, so later calls start with the
// grown size.
extern int32_t gQel_YYStackSize;
inline constexpr int32_t kQelYYStackGrowth = 510;
// Beyond this depth the parse is refused rather than growing without end.
inline constexpr int32_t kQelYYStackLimit = 100000;
// The stacks of the call under way (null between calls) and their capacity.
extern void *gQel_YYStateStack;
extern YYSTYPE *gQel_YYValueStack;
extern int32_t gQel_YYStackCapacity;

// The collector's root for the value stack: the whole capacity while a parse
// is under way, (0, 0) otherwise.
void Qel_ParserValueStackRoot(uintptr_t &start, uint32_t &length);

// Raises the compile error of a syntax error; the parser's own text is not
// used. Does not return.
[[noreturn]] void Qel_SyntaxError(const char *text);

// Runs the generated driver once (cQelCompiler::yyparse wraps it).
int Qel_ParserRun(cQelCompiler *self);
// The token the driver holds as look-ahead (-2 none, 0 end of input).
int Qel_ParserLookahead();
// The value of that look-ahead token.
YYSTYPE Qel_ParserLookaheadValue();
void Qel_ParserClearLookahead();
// The next token for the driver: a token carried over from the previous call
// first, then the compiler's yylex.
int Qel_ParserNextToken(cQelCompiler *self);
// Drops a carried-over token; the compile entries call it when they start on
// new input, so that a token of old input never reaches a new parse.
void Qel_ParserDropCarriedToken();
// Whether a token is being carried over to the next call.
bool Qel_ParserHasCarriedToken();
// Carries token, with its value, over to the next call on the current
// input, as if the call before had read it as look-ahead (the console gives
// back the token that followed a unit it passed over).
void Qel_ParserCarryToken(int token, const YYSTYPE &value);
// Sees every token the driver receives, from the lexer or carried over, and
// the number of the call of yyparse that receives it (the console follows
// the units of its input so).
using QelParserTokenTap = void (*)(int token, std::uint32_t call);
void Qel_ParserSetTokenTap(QelParserTokenTap tap);
// Frees both stacks (end of a call, by acceptance or by an error).
void Qel_ParserFreeStacks();

// Grows both stacks for the driver (its yyoverflow). The first call of a
// parse moves them from the driver's one-entry arrays to the heap with the
// current capacity; each later call adds 510 entries.
void *Qel_ParserReallocStacks(std::size_t stateSize, std::size_t used, const void *states,
                              const YYSTYPE *values);
template <class State, class Size>
void Qel_ParserGrowStacks(const char *, State **states, YYSTYPE **values, Size *capacity) {
  Size used = *capacity; // the driver grows only when full
  *states = static_cast<State *>(
      Qel_ParserReallocStacks(sizeof(State), static_cast<std::size_t>(used), *states, *values));
  *values = gQel_YYValueStack;
  *capacity = static_cast<Size>(gQel_YYStackCapacity);
}

#endif
