// Lexer reset for tests and fuzz targets that lex one text after another.
#ifndef DROVAN_TESTS_SUPPORT_LEXRESET_H
#define DROVAN_TESTS_SUPPORT_LEXRESET_H

#include "corelang/cppdef.h"
#include "corelang/lex.h"

// Puts the lexer and preprocessor back in their state between compiles.
inline void ResetLexer() {
  Qel_LexCloseIncludes();
  Qel_LexFlushInput();
  gQel_CppFlevel = 0;
  gQel_CppTlevel = 0;
  gQel_LexInComment = 0;
  gQel_LexStringChar = 0;
  gQel_LexUnwoundIncludeStack = 0;
  gQel_LexEOF = 0;
}

#endif
