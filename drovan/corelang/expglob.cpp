/*
 * Gives the core's shared state its start-up values and hands out the global record. gQel points
 * at a single static instance, and getBase asserts that the pointer is set before returning it.
 * The remaining definitions are plain variables that the compiler and interpreter read and change
 * directly, so their initial values are what start-up code sees first.
 */
#include "corelang/expglob.h"

#include "corelang/error.h"

qelGlobals::qelGlobals() = default;

qelGlobals *qelGlobals::getBase() {
  if (!gQel)
    Qel_Assert("expglob", 60);
  return gQel;
}

namespace {
// Constructed by static initialisation, so gQel is valid before any code runs.
qelGlobals gTheGlobals;
} // namespace

qelGlobals *gQel = &gTheGlobals;

char *gQel_NullString = nullptr;
cQelSym **gQel_ObjectSymbols = nullptr;

int16_t gQel_NextObjID = 160;
int16_t gQel_NextStructID = 999;
int16_t gQel_NextEnumID = 1000;
// One below the first value of gQel_NextEnumID, so no enumeration identifier has been handed out
// yet.
int16_t gQel_LastBuiltInEnumID = 999;

int16_t gQel_BooleanID = 2;
int16_t gQel_ClassTypeID = 2;
int16_t gQel_ReturnStatusID = 2;
int16_t gQel_MajorExceptID = 2;
int16_t gQel_MinorExceptID = 2;

int16_t gQel_CodeSpace = 0;

cQelProcSym *gQel_Proc = nullptr;
uint16_t *gQel_Code = nullptr;
int16_t gQel_PC = 0;
char *gQel_SP = nullptr;
char *gQel_FP = nullptr;

int32_t gQel_InstLimit = 10000;

int16_t gQel_UseDebugger = 1;
int16_t gQel_CompileWithDebugger = 1;
int16_t gQel_TrapSystemErrors = 1;
int16_t gQel_TrapUserErrors = 1;

int16_t gQel_DisplayErrors = 1;
int16_t gQel_DisplayWarnings = 1;
int16_t gQel_DisplayStatusMsgs = 1;

int16_t gQel_Standalone = 1;
int16_t gQel_LexSource = 1;

int16_t gQel_InitialLoadComplete = 1;
int16_t gQel_InitializationComplete = 0;
int16_t gQel_StillGoing = 1;

int16_t gQel_NewDataDepth = -1;

char *gQel_QELHome = nullptr;
char *gQel_VTRHome = nullptr;
