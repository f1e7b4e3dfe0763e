// The lexer's state set aside around a nested compile.
#ifndef DROVAN_CORELANG_LEXSAVED_H
#define DROVAN_CORELANG_LEXSAVED_H

#include "corelang/cppdef.h"
#include "corelang/lex.h"

#include <vector>

class cQelException;

// The lexer's input, its look-ahead and its include and conditional levels,
// set aside while a nested compile (cCompileString, cCompileProc, a
// breakpoint condition) reads a text of its own, and put back when the
// object goes, however the nested compile ended. Without it the nested text
// overwrites the line buffer that holds the rest of a compiled string, and
// the nested compile's error recovery flushes the outer look-ahead and
// closes the outer include files. Keep it on the machine stack: the
// collector finds the buffered tokens' texts there.
class QelLexSaved {
public:
  QelLexSaved();
  ~QelLexSaved();
  QelLexSaved(const QelLexSaved &) = delete;
  QelLexSaved &operator=(const QelLexSaved &) = delete;

private:
  char *raw_;
  uint32_t rawLength_;
  char *rawcp_;
  char ring_[QEL_LEX_RECENT];
  long next_, read_;
  int32_t ringFilled_;
  tokenentry tokens_[QEL_LEX_TOKENSTACK];
  tokenentry *tokenStack_;
  int fill_, deliver_, parenCount_, castState_;
  bool passThrough_, parensClosed_, consoleMidLine_;
  char *stringText_;
  const char *stringNext_;
  // The bad uses of macros of the line read last, with their ring slots
  // (held aside: a line rarely has any).
  std::vector<QelCppBadUses::Use> badUses_;
  std::vector<char *> badUseSlots_;
  int badUsesRead_, badUsesRaised_;
  cQelException *heldError_;
  int16_t prevToken_, inComment_, includeDepth_, unwoundIncludes_, cppF_, cppT_;
  char stringChar_;
};

#endif
