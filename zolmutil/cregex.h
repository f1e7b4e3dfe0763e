// cRegex: a POSIX extended regular expression, compiled once and matched
// against texts. (cregex.h, so that it never shadows the C library's
// regex.h.)
#ifndef ZOLMUTIL_CREGEX_H
#define ZOLMUTIL_CREGEX_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;

class cRegex : public cQelObject {
public:
  cRegex() = default;

  // Compiles expr (case folded unless matchCase); 1 when it compiled.
  virtual int32_t compileRE(const char *expr, int32_t matchCase);
  // [subexpressions + 1][2] start and end offsets, or null for no match.
  virtual cQelArray *matchRE(const char *pat);
  virtual void freeRE();
  virtual char *errorMsgRE();
  virtual int32_t errorCodeRE();

  // A copy holds no expression of its own.
  void CopyParts() override;

  // Low-region addresses of the compiled expression and of the match
  // buffer (non-collected, owned by this object); 0 when none.
  int32_t mCompExp = 0;
  int32_t mMatchArr = 0;
  int32_t mRetCode = 0;
};

#endif
