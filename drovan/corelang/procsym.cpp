// Procedure symbols: signatures, defaults, the argument-and-local list, the
// method-name table, calls through the interpreter, and prototypes.
#include "corelang/procsym.h"

#include "corelang/compdeps.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/namehash.h"
#include "corelang/parmsyms.h"
#include "corelang/srcfile.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symname.h"

#include <cstdarg>
#include <cstring>
#include <string>

// Procedure symbols keep their parameters by place: place 0 stands for the return value, real
// parameters start at 1, and the type array, the defaults array and the symbol list all follow
// that order. AddParameter fills the three together, and cFnProto later walks them in step to
// print a signature. Calls gather their arguments in execute and pass to executeCall, which the
// user and C++ kinds route through the two entries in gQel_CallEntries; while an entry is null,
// such a call raises a runtime error. Method names live in a separate growing table where a name's
// index is its number.
QelCallEntries gQel_CallEntries = {nullptr, nullptr};
char **gQel_MethodNames = nullptr;
// Entries below this count are in use, and gQel_MaxMethodNames is the room allocated. Growth
// copies entries in order, so a number once given out stays valid.
int32_t gQel_MethodNameCount = 0;
int32_t gQel_MaxMethodNames = 0;

namespace {

// One entry more than QEL_MAX_PARAMS, because place 0 is taken by the return value and the highest
// parameter index is QEL_MAX_PARAMS itself.
constexpr unsigned kDefaultsBytes = sizeof(Any) * (QEL_MAX_PARAMS + 1);

// "No default" is a void tag with a zero payload, which lets AddParameter recognise it by
// comparing bits.
Any noDefault() { return Any::tagged(kQelTypeVoid, 0); }

// Outside the collected memory, and never written.
Any *sharedNoDefaults() {
  static Any shared[QEL_MAX_PARAMS + 1];
  static bool filled = false;
  if (!filled) {
    for (Any &d : shared)
      d = noDefault();
    filled = true;
  }
  return shared;
}

// Ownership is told by the pointer alone. Code that writes a default must go through
// Qel_ProcOwnDefaults first, or the change would show up in every procedure still on the shared
// array.
bool ownsDefaults(const cQelProcSym *proc) { return proc->psym_defaults != sharedNoDefaults(); }

Any *newDefaults(const Any *from) {
  auto *own = static_cast<Any *>(Qel_MemCsAllocate(kDefaultsBytes, 0, 1));
  std::memcpy(static_cast<void *>(own), from, kDefaultsBytes);
  return own;
}

} // namespace

Any *Qel_ProcOwnDefaults(cQelProcSym *proc) {
  // Copy on first write: the private array starts with every place at "no default", and later
  // calls return the same array.
  if (!ownsDefaults(proc))
    proc->psym_defaults = newDefaults(sharedNoDefaults());
  return proc->psym_defaults;
}

void Qel_ProcCopyDefaults(cQelProcSym *to, const cQelProcSym *src) {
  // Values are copied bit for bit, so an object held as a default is still the same object in both
  // arrays; CopyParts duplicates those separately.
  to->psym_defaults = ownsDefaults(src) ? newDefaults(src->psym_defaults) : sharedNoDefaults();
}

cQelProcSym::cQelProcSym(const char *name, uint16_t returnType)
    : cQelSym(name, returnType), psym_defaults(sharedNoDefaults()) {
  for (int i = 0; i <= QEL_MAX_PARAMS; ++i)
    psym_ptypes[i] = kQelTypeVoid;
}

void cQelProcSym::AddParameter(cQelLocalSym *local, uint16_t type, Any defaultValue) {
  // The test comes before the increment, so the last place that can be filled is QEL_MAX_PARAMS,
  // the final element of both arrays.
  if (psym_nparams >= QEL_MAX_PARAMS)
    Qel_RuntimeError("Attempt to add too many parameters to %.40s", SymName());
  ++psym_nparams;
  psym_ptypes[psym_nparams] = type;
  // A parameter without a default leaves the shared array alone (it holds
  // "no default" already); one with its own array clears what a former
  // parameter of that place left.
  if (ownsDefaults(this) || defaultValue.bits() != noDefault().bits())
    Qel_ProcOwnDefaults(this)[psym_nparams] = defaultValue;
  psym_ralbytes = static_cast<int16_t>(psym_ralbytes + 8);
  // An untagged Any is a plain double, so it has no type code to read and is given kQelTypeDouble
  // by hand.
  short defType = defaultValue.isTagged() ? defaultValue.typeCode() : kQelTypeDouble;
  if (defType != kQelTypeVoid) {
    ++psym_ndefaults;
    Qel_SymRecordTypeDependency(static_cast<uint16_t>(defType));
  }
  if (local)
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&psym_argsandlocals), local);
}

void cQelProcSym::CheckDefaultIndex(int32_t index, const char *invalidMessage) {
  // With variable arguments the last place stands for the "..." and can't be asked for: with
  // psym_nparams 4 the highest valid index is 3, without them 4.
  int32_t last = psym_nparams - ((psym_flags & kQelProcVarArgs) ? 1 : 0);
  if ((index & 0x8000) || index > last || index < 0)
    Qel_RuntimeError("%s", invalidMessage);
  // Being in range is not enough: a place that holds the void tag has no default to report, so
  // both defParm methods can rely on a real value after this check.
  Any d = psym_defaults[index];
  if (d.isTagged() && d.typeCode() == kQelTypeVoid)
    Qel_RuntimeError("parameter %d not a default parameter", index);
}

uint16_t cQelProcSym::defParmType(int32_t index) {
  CheckDefaultIndex(index, "invalid index passed to ProcSym::DefParmType");
  Any d = psym_defaults[index];
  return static_cast<uint16_t>(d.isTagged() ? d.typeCode() : kQelTypeDouble);
}

Any cQelProcSym::defParmValue(int32_t index) {
  CheckDefaultIndex(index, "invalid index passed to ProcSym::DefParmValue");
  return psym_defaults[index];
}

Any cQelProcSym::execute(int32_t count, ...) {
  Any args[QEL_MAX_PARAMS + 1];
  QEL_ASSERT(count >= 0 && count <= QEL_MAX_PARAMS, "procsym", 700);
  va_list ap;
  va_start(ap, count);
  // Each argument must be passed as the 64-bit pattern of an Any. A bare int or double in the
  // variable list would be read back wrongly.
  for (int32_t i = 0; i < count; ++i)
    args[i] = Any::fromBits(va_arg(ap, uint64_t));
  va_end(ap);
  return executeCall(count, args);
}

// A plain procedure symbol has no body to run, so reaching this is a program error.
Any cQelProcSym::executeCall(int32_t, Any *) { Qel_Assert("procsym", 714); }

// The answer for "no source known": a null file, line -1 and a result of 0. Either pointer may be
// null when the caller doesn't want that part.
int16_t cQelProcSym::fileAndLine(char **file, int32_t *line, int32_t) {
  if (file)
    *file = nullptr;
  if (line)
    *line = -1;
  return 0;
}

cQelLocalSym *cQelProcSym::argsAndLocals() {
  // The parameter symbols are made before the list is read, so callers should come through here
  // rather than use psym_argsandlocals directly.
  Qel_MakeParameterSyms(this);
  return psym_argsandlocals;
}

void cQelProcSym::CopyParts() {
  // The clone shares the original's array until it has its own.
  Qel_ProcCopyDefaults(this, this);
  for (int i = 1; i <= psym_nparams && i <= QEL_MAX_PARAMS; ++i) {
    Any d = psym_defaults[i];
    // Class objects are duplicated so that the clone's defaults are its own. A clone still on the
    // shared array never writes here, since all its payloads are zero.
    if (d.isTagged() && Qel_IsClassSym(d.typeCode() & 0x3FFF) && d.payload())
      psym_defaults[i] = Any(d.typeCode(), Qel_CopyObject(static_cast<cQelObject *>(d.payloadPointer())));
  }
  if (psym_argsandlocals)
    psym_argsandlocals = static_cast<cQelLocalSym *>(Qel_CopyObject(psym_argsandlocals));
  else // the copy gets symbols of its own, not a share in the original's run
    Qel_MakeParameterSyms(this);
  cQelSym::CopyParts();
}

// ---- User procedures ---------------------------------------------------------------------

void cQelUserProcSym::AddParameter(cQelLocalSym *local, uint16_t type, Any defaultValue) {
  // The base method accepts a null local, but a user procedure needs a symbol for each place, and
  // its type must agree with the signature.
  QEL_ASSERT(local && local->sym_datatype == type, "procsym", 600);
  cQelProcSym::AddParameter(local, type, defaultValue);
}

void cQelUserProcSym::AddLocal(cQelLocalSym *local) {
  // Locals go on the same list as the parameters. All parameters must be added first, because
  // cFnProto finds a parameter's name by its position in that list.
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&psym_argsandlocals), local);
  ++upsym_nlocals;
  local->sym_flags |= 8;
}

void cQelUserProcSym::Reinit() {
  // Starting at -1 makes the next AddParameter fill place 0, the return value. The defaults array
  // is left as it is; AddParameter overwrites each place as it is used again.
  psym_nparams = -1;
  psym_ralbytes = 0;
  // The flag is cleared because the new signature may not take variable arguments, while the
  // second flag remembers that the former one did.
  if (psym_flags & kQelProcVarArgs)
    psym_flags = static_cast<uint16_t>((psym_flags & ~kQelProcVarArgs) | kQelProcHadVarArgs);
  psym_ndefaults = 0;
  upsym_nlocals = 0;
  psym_argsandlocals = nullptr;
  upsym_codelen = 0;
  upsym_code = nullptr;
}

namespace {
// The empty value of a return type, for a call that ended without a result.
Any emptyResult(uint16_t type) {
  if (type == kQelTypeVoid)
    return Any();
  // Doubles are stored untagged, so they can't take the tagged zero used for the remaining types.
  if (type == kQelTypeDouble)
    return Any(0.0);
  return Any::tagged(static_cast<short>(type), 0);
}
} // namespace

Any cQelUserProcSym::executeCall(int32_t count, Any *args) {
  QEL_ASSERT(!(count & 0x8000), "procsym", 720);
  if (!gQel_CallEntries.runUser)
    Qel_RuntimeError("Cannot call %s: the interpreter is not available", SymName());
  int16_t failed = 0;
  cQelException *exception = nullptr;
  Any result = gQel_CallEntries.runUser(this, count, args, &failed, &exception);
  // On failure the returned value is dropped. An exception is thrown on to the caller; a failure
  // without one yields the empty value of the declared return type.
  if (!failed)
    return result;
  if (exception)
    Qel_Throw(exception, 0);
  return emptyResult(sym_datatype);
}

int16_t cQelUserProcSym::fileAndLine(char **file, int32_t *line, int32_t offset) {
  cQelSrcProc *record = upsym_srcproc;
  // A condition is compiled from a short text, not from its procedure's file.
  if (this == gQel_ConditionProc || !record || !record->sp_file || !record->sp_file->sym_name)
    return cQelProcSym::fileAndLine(file, line, offset);
  if (file)
    *file = record->sp_file->sym_name;
  if (line)
    *line = record->pctoline(static_cast<int16_t>(offset));
  return 1;
}

Any cQelCppProcSym::executeCall(int32_t count, Any *args) {
  QEL_ASSERT(!(count & 0x8000), "procsym", 730);
  if (!gQel_CallEntries.runCpp)
    Qel_RuntimeError("Cannot call %s: native calls are not available", SymName());
  return gQel_CallEntries.runCpp(this, count, args);
}

cQelUserProcSym *Qel_NewUserProcSym(const char *name, uint16_t returnType) {
  auto *p = new cQelUserProcSym(name, returnType);
  // The type ID must be right, since code such as Qel_RunningProcInfo tests it before casting to
  // the derived class.
  p->SetTypeID(kQelUserProcSymID);
  return p;
}

cQelCppProcSym *Qel_NewCppProcSym(const char *name, uint16_t returnType, void *function) {
  auto *p = new cQelCppProcSym(name, returnType, function);
  p->SetTypeID(kQelCppProcSymID);
  return p;
}

// ---- The method-name table ---------------------------------------------------------------

void Qel_GrowMethodNameArray(int32_t by) {
  // The first allocation has at least 512 entries; later ones grow by exactly the amount asked.
  // Asking for 100 gives 512 on an empty table, but 612 when it already holds 512.
  int32_t grown = gQel_MaxMethodNames + (by < 512 && gQel_MaxMethodNames == 0 ? 512 : by);
  auto *names = static_cast<char **>(
      static_cast<void *>(Qel_MemObjectAlloc(static_cast<unsigned>(grown * sizeof(char *)), 0, 0)));
  if (!names)
    Qel_RuntimeError("Failed to allocate memory for larger number of method names");
  // What is registered is the address of the variable, not of the array, so once is enough and
  // later arrays are reached through the same root.
  if (!gQel_MethodNames)
    Qel_MemRegisterRoot(&gQel_MethodNames, sizeof gQel_MethodNames);
  if (gQel_MethodNames)
    std::memcpy(names, gQel_MethodNames, gQel_MethodNameCount * sizeof(char *));
  gQel_MethodNames = names;
  gQel_MaxMethodNames = grown;
}

// The name is hashed once for the index, the shared names and the index's
// catch-up: some 1,300 new names pass here at start.
int16_t Qel_MethodNumber(const char *name) {
  uint32_t hash = Qel_NameHash(name);
  int32_t n = Qel_MethodNameToNumberHashed(name, hash);
  // A known name gets its existing number back, so no name is entered twice.
  if (n >= 0)
    return static_cast<int16_t>(n);
  if (gQel_MethodNameCount >= gQel_MaxMethodNames)
    Qel_GrowMethodNameArray(512);
  char *shared = Qel_SharedNameHashed(name, hash);
  gQel_MethodNames[gQel_MethodNameCount] = shared;
  // The index is told the number before the count moves on, so the hint, the table slot and the
  // returned number are all the same value.
  Qel_MethodNameHashHint(gQel_MethodNameCount, shared, hash);
  return static_cast<int16_t>(gQel_MethodNameCount++);
}

// ---- Prototypes ----------------------------------------------------------------------------

char *cFnProto(const char *fnName, const char *className) {
  cQelProcSym *proc = nullptr;
  // An empty class name counts as none and looks for a plain procedure, user procedures before C++
  // ones.
  bool method = className && *className;
  if (method) {
    cQelSym *cls = Qel_StructSymLookup(className);
    if (!cls || cls->typeID() != kQelStructSymID)
      return gQel_NullString;
    proc = Qel_MethodLookup(static_cast<cQelStructSym *>(cls), fnName);
  } else {
    proc = Qel_UserProcSymLookup(fnName);
    if (!proc)
      proc = Qel_CppProcSymLookup(fnName);
  }
  if (!proc)
    return gQel_NullString;
  // Built without a fixed buffer: a long prototype is kept whole.
  std::string out;
  auto typeName = [](uint16_t code) {
    // A null name becomes empty text, as std::string can't be built from a null pointer.
    char *n = Qel_SymNameString(code);
    return std::string(n ? n : "");
  };
  cQelSym *entry = proc->argsAndLocals();
  if (!(proc->psym_flags & kQelProcInit)) {
    // The head of the list is place 0, so its type is the return type; the procedure's own type
    // serves when there is no list.
    out += typeName(entry ? entry->sym_datatype : proc->sym_datatype);
    out += ' ';
  }
  if (method) {
    out += className;
    out += "::";
  }
  out += proc->sym_name ? proc->sym_name : "";
  out += '(';
  bool varargs = proc->psym_flags & kQelProcVarArgs;
  // For a method, place 1 is skipped as well and left out of the printed list.
  int first = method ? 2 : 1;
  int last = proc->psym_nparams - (varargs ? 1 : 0);
  // Defaults are taken to be the trailing parameters. With psym_nparams 4, variable arguments and
  // one default, last is 3 and firstDefault is 3, so only the third place prints a value.
  int firstDefault = last - proc->psym_ndefaults + 1;
  cQelSym *param = entry;
  // Moves the name cursor to the same place as the first printed type. If the list runs out, the
  // types are still printed, with blank names.
  for (int k = 0; k < first && param; ++k)
    param = param->sym_next;
  int written = 0;
  for (int i = first; i <= last; ++i) {
    // Commas depend on what has been written, not on i, because the loop may start at 1 or 2.
    if (written++)
      out += ", ";
    out += typeName(proc->psym_ptypes[i]);
    out += ' ';
    out += param && param->sym_name ? param->sym_name : "";
    if (param)
      param = param->sym_next;
    if (i < firstDefault)
      continue;
    Any d = proc->psym_defaults[i];
    char buf[64];
    if (!d.isTagged()) {
      std::snprintf(buf, sizeof buf, " = %g", d.getAny());
      out += buf;
    } else if (d.typeCode() == kQelTypeString) {
      out += " = \"";
      out += d.payload() ? static_cast<const char *>(d.payloadPointer()) : "";
      out += '"';
    } else if (Qel_IsClassSym(d.typeCode() & 0x3FFF) || (d.typeCode() & 0xC000) ||
               d.typeCode() == kQelTypeUnknown) {
      // For these types the only default that can be written out is a zero payload, shown as NIL.
      QEL_ASSERT(d.payload() == 0, "procsym", 900);
      out += " = NIL";
    } else if (Qel_IsEnumeration(d.typeCode())) {
      // The type code is also the index of the enumeration's symbol, which turns the stored number
      // into its enumerator's name.
      auto *e = static_cast<cQelEnumSym *>(gQel_ObjectSymbols[d.typeCode()]);
      char *name = e->GetEnumerator(d.payloadLong());
      out += " = ";
      out += name ? name : "";
    } else {
      std::snprintf(buf, sizeof buf, " = %ld", static_cast<long>(d.payloadLong()));
      out += buf;
    }
  }
  if (varargs) {
    // Gives "(...)" when no parameter was printed, and a comma before the dots otherwise.
    if (written)
      out += ", ";
    out += "...";
  }
  out += ')';
  // The text must be copied out, since the local string ends with this call.
  return Qel_CopyString(out.c_str());
}

QelProcInfo Qel_RunningProcInfo() {
  // These values stand when nothing is running; the "?" also remains for a procedure without a
  // name.
  QelProcInfo info{gQel_Proc != nullptr, false, "", "?"};
  if (!gQel_Proc)
    return info;
  if (gQel_Proc->sym_name)
    info.name = gQel_Proc->sym_name;
  // Only user procedures have a source record, so the type is checked before the cast.
  if (gQel_Proc->typeID() == kQelUserProcSymID)
    info.hasSource = static_cast<cQelUserProcSym *>(gQel_Proc)->upsym_srcproc != nullptr;
  return info;
}
