// Compiler reset for tests and fuzz targets that compile one text after
// another, some of them failing part way.
#ifndef DROVAN_TESTS_SUPPORT_COMPILERESET_H
#define DROVAN_TESTS_SUPPORT_COMPILERESET_H

#include "corelang/decl.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/symbol.h"

// What the compile entries restore after an error.
inline void ResetCompileState() {
  gQel_BlockDepth = 1;
  gQel_ProcNowDefining = nullptr;
  gQel_StructNowDefining = gQel_StructNowRedefining = nullptr;
  gQel_EnumNowDefining = gQel_EnumNowRedefining = nullptr;
  gQel_StructForMethod = nullptr;
  gQel_CurrentThis = nullptr;
  gQel_CallTop = 0;
  Qel_GenResetJumpState();
}

#endif
