// Procedure symbols: word-code procedures and registered native functions.
#ifndef DROVAN_CORELANG_PROCSYM_H
#define DROVAN_CORELANG_PROCSYM_H

#include "corelang/qellimits.h"
#include "corelang/sym.h"

class cQelSrcProc;
class cQelException;

// Bits of psym_flags.
inline constexpr uint16_t kQelProcVarArgs = 0x1;
inline constexpr uint16_t kQelProcHadVarArgs = 0x2;
inline constexpr uint16_t kQelProcDefined = 0x4;
inline constexpr uint16_t kQelProcInit = 0x8;
inline constexpr uint16_t kQelProcInline = 0x10;
inline constexpr uint16_t kQelProcVirtual = 0x20;
inline constexpr uint16_t kQelProcPrivate = 0x40;
inline constexpr uint16_t kQelProcStopOnEntry = 0x80;

class cQelProcSym : public cQelSym {
public:
  cQelProcSym(const char *name, uint16_t returnType);

  void CopyParts() override;
  void PrintOut() override;

  virtual void AddParameter(cQelLocalSym *local, uint16_t type, Any defaultValue);
  virtual Any execute(int32_t count, ...);
  virtual Any executeCall(int32_t count, Any *args);
  virtual int16_t fileAndLine(char **file, int32_t *line, int32_t offset);
  // Makes a native procedure's deferred parameter symbols first.
  virtual cQelLocalSym *argsAndLocals();
  virtual uint16_t defParmType(int32_t index);
  virtual Any defParmValue(int32_t index);
  virtual uint16_t flags() { return psym_flags; }
  virtual int16_t isMethod() { return psym_methodcode != 0; }
  virtual int16_t methodCode() { return psym_methodcode; }
  virtual int16_t nDefaultParams() { return psym_ndefaults; }
  virtual int16_t nParams() { return psym_nparams; }

  int16_t psym_nparams = -1;
  uint16_t psym_ptypes[QEL_MAX_PARAMS + 1];
  // QEL_MAX_PARAMS + 1 defaults: one array of "no default" shared by every
  // procedure without any (most native ones), until Qel_ProcOwnDefaults
  // gives it its own for writing.
  Any *psym_defaults;
  cQelLocalSym *psym_argsandlocals = nullptr;
  int16_t psym_ralbytes = 0;
  uint16_t psym_flags = 0;
  int16_t psym_ndefaults = 0;
  int16_t psym_methodcode = 0;

protected:
  void CheckDefaultIndex(int32_t index, const char *invalidMessage);
};

class cQelUserProcSym : public cQelProcSym {
public:
  cQelUserProcSym(const char *name, uint16_t returnType) : cQelProcSym(name, returnType) {}

  void AddParameter(cQelLocalSym *local, uint16_t type, Any defaultValue) override;
  Any executeCall(int32_t count, Any *args) override;
  int16_t fileAndLine(char **file, int32_t *line, int32_t offset) override;
  void PrintOut() override;
  virtual void Reinit();
  virtual void PrintDetails();
  virtual void AddLocal(cQelLocalSym *local);

  int16_t upsym_nlocals = 0;
  int16_t upsym_codelen = 0;
  void *upsym_code = nullptr;
  cQelSrcProc *upsym_srcproc = nullptr;
  int32_t upsym_timestamp = 0;
  int32_t upsym_calls = 0;
  int32_t upsym_ticks = 0;
};

class cQelCppProcSym : public cQelProcSym {
public:
  cQelCppProcSym(const char *name, uint16_t returnType, void *function)
      : cQelProcSym(name, returnType), cpsym_function(function) {}

  Any executeCall(int32_t count, Any *args) override;
  void PrintOut() override;

  void *cpsym_function = nullptr;
  cQelStructSym *cpsym_staticclass = nullptr;
  // The parameter names whose symbols are not made yet (corelang/parmsyms.h),
  // outside the collected memory; null once they are.
  char *cpsym_pendingparms = nullptr;
};

// The procedure's own defaults, made from the shared array on first use.
Any *Qel_ProcOwnDefaults(cQelProcSym *proc);
// Gives to the defaults of src (a copy of its own when it has one).
void Qel_ProcCopyDefaults(cQelProcSym *to, const cQelProcSym *src);

cQelUserProcSym *Qel_NewUserProcSym(const char *name, uint16_t returnType);
cQelCppProcSym *Qel_NewCppProcSym(const char *name, uint16_t returnType, void *function);

// The entries of the interpreter that executeCall uses.  They belong to the
// interpreter; until it is linked in they are absent and a call is refused.
struct QelCallEntries {
  // Runs a word-code procedure on the given arguments; sets *failed when it
  // ended without a result, *exception when an exception ended it.
  Any (*runUser)(cQelUserProcSym *proc, int32_t count, Any *args, int16_t *failed, cQelException **exception);
  // Calls a native function with the arguments coerced to its types.
  Any (*runCpp)(cQelCppProcSym *proc, int32_t count, Any *args);
};
extern QelCallEntries gQel_CallEntries;

// The method-name table.
extern char **gQel_MethodNames;
extern int32_t gQel_MethodNameCount;
extern int32_t gQel_MaxMethodNames;
void Qel_GrowMethodNameArray(int32_t by);
// The number of a method name, adding it when it is new.
int16_t Qel_MethodNumber(const char *name);

// The prototype text of a procedure or method; empty when unknown.
char *cFnProto(const char *fnName, const char *className);

#endif
