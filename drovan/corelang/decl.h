// Declarations: the checks the grammar actions make when source names,
// declares or assigns a variable, defines a class, field, enumeration or
// procedure, declares parameters, calls a procedure or places a label.
#ifndef DROVAN_CORELANG_DECL_H
#define DROVAN_CORELANG_DECL_H

#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/tokens.h"

#include <cstdint>

// ---- Compile state of variables, classes and enumerations ------------------
extern cQelStructSym *gQel_StructNowDefining;
extern cQelStructSym *gQel_StructNowRedefining;
extern int16_t gQel_StructRedefOffset;
extern cQelEnumSym *gQel_EnumNowDefining;
extern cQelEnumSym *gQel_EnumNowRedefining;
extern int32_t gQel_NextEnumerationValue;
extern cQelEnumeratorSym *gQel_NextEnumerationSym;
extern int16_t gQel_ExplicitDeclsAllowed;
extern int16_t gQel_ExplicitDeclsRequired;
extern int16_t gQel_WarnGlobalNameUse;
extern int16_t gQel_AllowChangeROFields;
extern int16_t gQel_SuperclassForwardOK;

// ---- Compile state of the procedure being compiled ------------------------
extern cQelUserProcSym *gQel_ProcNowRedefining;
extern int16_t gQel_RedefiningProc;
extern cQelProcSym *gQel_MethodNowOverriding;
extern int16_t gQel_ExpectDefParams;
extern int16_t gQel_SkippingCurrentProc;
extern int16_t gQel_SkippedSomeProc;
extern char *gQel_SkipList;
extern int16_t gQel_SawCompoundStmt;
extern int16_t gQel_CompilingAnonProc;
extern cQelUserProcSym *gQel_CompileStringProc;
extern cQelUserProcSym *gQel_ConditionProc;
extern int16_t gQel_CheckUnreffedVars;
extern void *gQel_ExtruderCompiler;
extern int16_t gQel_ExtrusionType;

// ---- Variables, classes, enumerations -------------------------------------
int16_t Qel_SymCheckMakeVar(yvalue *name);
void Qel_SymCheckMakeTypedVar(yvalue *name, uint16_t type);
void Qel_SymCheckMakeCatchVar(yvalue *name);
void Qel_SymCheckMakeGlobal(yvalue *name);
void Qel_SymCheckMakeTypedGlobal(yvalue *name, uint16_t type);
void Qel_SymInferVar(yvalue *target, uint16_t type);
void Qel_SymCheckPrivateField(yvalue *target);
void Qel_SymMakeStruct(int16_t isClass, yvalue *name, uint16_t superType, uint16_t existing);
void Qel_SymProtectFields(int16_t access);
void Qel_SymMakeField(uint16_t type, yvalue *name);
void Qel_SymFinishStruct(int16_t hasBody);
void Qel_SymMakeEnum(yvalue *name, uint16_t existing);
void Qel_SymAddEnumerator(yvalue *name, yvalue *value);
void Qel_SymFinishEnum(int16_t hasBody);
char *Qel_MakeGlobalNameString(const char *name);
// The name a message gives a code space: "current project" (65), "base
// Drovan classes" (0), else the registered name.
const char *Qel_DeclCodeSpaceName(int16_t codeSpace);

// ---- Procedures, parameters, calls, labels --------------------------------
void Qel_SymMakeFunc(uint16_t returnType, yvalue *name, int32_t classType);
void Qel_SymMakeParm(uint16_t type, yvalue *name, yvalue *defaultValue, int16_t negate);
void Qel_SymHasVarargs();
void Qel_SymAllowVoidType(uint16_t type);
void Qel_SymFinishParms(yvalue *proc);
void Qel_SymSawCompoundStmt();
void Qel_SymMarkInline(int16_t flag);
yvalue Qel_SymMakeConstructor(uint16_t classType, uint16_t qualifier);
void Qel_SymFinishFunc(yvalue *proc);
int16_t Qel_SymCheckFunc(yvalue *callee, int16_t methodCall, int32_t qualifier);
int16_t Qel_SymCheckMethod(yvalue *object, yvalue *method, uint16_t overrideType);
void Qel_SymCheckConstructor(uint16_t chained, uint16_t classType, yvalue *proc);
int16_t Qel_SymCheckInitMethod(uint16_t classType, yvalue *proc, int16_t inherit);
void Qel_SymCheckInitializer(yvalue *proc, int32_t count, uint16_t classType);
void Qel_SymMakeLabel(yvalue *name, int16_t pc);
void *Qel_NilCheck(void *pointer);

#endif
