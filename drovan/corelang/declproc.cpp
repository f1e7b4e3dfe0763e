// Declarations of procedures, methods, constructors, parameters, call
// targets and labels.
#include "corelang/decl.h"

#include "corelang/any.h"
#include "corelang/anydeps.h"
#include "corelang/cellcode.h"
#include "corelang/compiler.h"
#include "corelang/cppdef.h"
#include "corelang/datatype.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/langchk.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// Checks the heads, parameters, bodies and labels of procedures as the grammar reads them, and
// finds what a call refers to. Qel_SymMakeFunc opens a procedure and makes it
// gQel_ProcNowDefining, Qel_SymMakeParm and Qel_SymHasVarargs append to its signature,
// Qel_SymFinishParms compares the counts, and Qel_SymFinishFunc stores the code and clears the
// state. Between these calls, gClone holds the former definition and gQel_MethodNowOverriding the
// superclass method the new signature must match. The call checks fill the sym and type of the
// yvalue they are given. The code counts on Qel_CompileError not returning, since the lines after
// a check use the pointer just tested.
cQelUserProcSym *gQel_ProcNowRedefining = nullptr;
int16_t gQel_RedefiningProc = 0;
cQelProcSym *gQel_MethodNowOverriding = nullptr;
int16_t gQel_ExpectDefParams = 0;
int16_t gQel_SkippingCurrentProc = 0;
int16_t gQel_SkippedSomeProc = 0;
char *gQel_SkipList = nullptr;
int16_t gQel_SawCompoundStmt = 0;
int16_t gQel_CompilingAnonProc = 0;
cQelUserProcSym *gQel_CompileStringProc = nullptr;
cQelUserProcSym *gQel_ConditionProc = nullptr;
// Zero turns the check off and 2 also lists variables that were only indexed; any other value
// leaves those out.
int16_t gQel_CheckUnreffedVars = 0;
void *gQel_ExtruderCompiler = nullptr;
int16_t gQel_ExtrusionType = 0;

namespace {

// The low 14 bits of a type are its id and the top two mark pointers, so 0x4000 | kQelTypeAny
// masks back to kQelTypeAny.
constexpr uint16_t kTypeIdMask = 0x3FFF;
const char *const kReturnValueName = "-Return Value-";

// Valid ids lie in two ranges, above 9 up to but not including gQel_NextObjID, and above
// gQel_NextStructID up to the table's end. An id equal to either counter, or between the two, is
// refused. Pointer bits are masked off first, so a pointer is as valid as its base type.
bool validDatatype(uint16_t type, bool allowVoid) {
  if (allowVoid && type == kQelTypeVoid)
    return true;
  int id = type & kTypeIdMask;
  return id > 9 && (id < gQel_NextObjID || (id > gQel_NextStructID && id < kQelTypeTableSize));
}

// The whole type is compared, pointer bits included, so a pointer to char stays as it is while a
// plain char becomes long. Signatures are stored and compared after widening, so a parameter
// declared short may be redeclared as long.
uint16_t widen(uint16_t type) {
  if (type == kQelTypeChar || type == kQelTypeShort)
    return kQelTypeLong;
  if (type == kQelTypeFloat)
    return kQelTypeDouble;
  return type;
}

bool inConsoleOrCondition() { return gQel_InDebugConsole || gQel_CompilingCondition; }

// The search goes from the class towards its root, so the nearest field of that name wins. A null
// class simply finds nothing.
cQelFieldSym *findField(cQelStructSym *cls, const char *name) {
  for (; cls; cls = cls->ssym_super)
    if (cQelFieldSym *f = Qel_FieldSymLookup(cls, name))
      return f;
  return nullptr;
}

// Looks in this class alone; Qel_SymMakeFunc needs that to tell a redefinition from a method that
// is merely inherited.
cQelProcSym *ownMethod(cQelStructSym *cls, const char *name) {
  return cls ? Qel_OwnMethodLookup(cls, name) : nullptr;
}

// The nearest class wins, so a subclass method hides the one it overrides. Starting at a
// superclass instead reaches the hidden one, which is how qualified calls work.
cQelProcSym *findMethod(cQelStructSym *cls, const char *name) {
  for (; cls; cls = cls->ssym_super)
    if (cQelProcSym *m = ownMethod(cls, name))
      return m;
  return nullptr;
}

// The method of the class that one of that name and number in a subclass
// overrides. A method's number is that of its name, so it is found by name.
cQelProcSym *overridden(cQelStructSym *cls, const char *name, int32_t number) {
  Qel_MakeMembers(cls);
  auto overridable = [](const cQelSym *s, const void *code) {
    auto *m = static_cast<const cQelProcSym *>(s);
    // Constructors are never overridden.
    return m->psym_methodcode == *static_cast<const int32_t *>(code) && !(m->psym_flags & kQelProcInit);
  };
  return static_cast<cQelProcSym *>(
      Qel_SymLookupIf(reinterpret_cast<cQelSym **>(&cls->ssym_methods), name, overridable, &number));
}

// Tells a constructor by its flag and not by its name, and gives the first one found. Superclasses
// are left to the callers, which walk them by their own rules.
cQelProcSym *ownConstructor(cQelStructSym *cls) {
  for (cQelSym *m = cls ? Qel_ClassMethods(cls) : nullptr; m; m = m->sym_next)
    if (static_cast<cQelProcSym *>(m)->psym_flags & kQelProcInit)
      return static_cast<cQelProcSym *>(m);
  return nullptr;
}

const char *kw(cQelStructSym *s) { return s->ssym_isclass ? "class" : "struct"; }

bool isProc(cQelSym *s) {
  return s && (s->typeID() == kQelUserProcSymID || s->typeID() == kQelCppProcSymID ||
               s->typeID() == kQelProcSymID);
}

// Runs both when a head is opened and when a procedure is finished. In Qel_SymMakeFunc it must
// come before the former definition is looked at, because that step fills several of these fields.
// gClone and gQel_SkippingCurrentProc are not cleared here; the callers see to them.
void resetProcState() {
  gQel_ProcNowRedefining = nullptr;
  gQel_RedefiningProc = 0;
  gQel_MethodNowOverriding = nullptr;
  gQel_ExpectDefParams = 0;
  gQel_SawCompoundStmt = 0;
  gQel_SawReturnStatement = 0;
  gQel_LabelSyms = nullptr;
}

cQelUserProcSym *gClone = nullptr; // copy of the previous definition

// The copies of a procedure being redefined hang from static memory alone,
// and a failed or skipped definition puts them back after a body whose
// compile may have collected; so does the list of skipped ones.
void rootDefinitionState() {
  // The flag lets each address be registered just once, although this runs for every procedure
  // head.
  static bool rooted = false;
  if (rooted)
    return;
  Qel_MemRegisterCoreRoot(&gQel_ProcNowRedefining, sizeof gQel_ProcNowRedefining);
  Qel_MemRegisterCoreRoot(&gClone, sizeof gClone);
  // The list of skipped redefinitions grows from itself over compiles.
  Qel_MemRegisterCoreRoot(&gQel_SkipList, sizeof gQel_SkipList);
  rooted = true;
}

// A running procedure keeps its old body; when only its place in the file
// moved (same length, same statements, every line shifted alike), its
// source record follows it.
void followMovedSource(cQelUserProcSym *proc) {
  cQelSrcProc *record = proc->upsym_srcproc;
  int16_t n = gQel_SrcMapEntries;
  // The line table just collected must have as many entries as the record, and no more than the
  // table can hold, before the two are compared entry by entry.
  if (!record || !gQel_SrcLineMap || n <= 0 || n != record->sp_nentries || n > kQelSrcLineMapEntries)
    return;
  SrcpMap *table = record->map();
  // The new map is read as raw bytes with a fixed stride; the line number is the first 16-bit
  // value of each entry.
  auto newLine = [](int16_t i) {
    return Qel_CodeReadI16(reinterpret_cast<const uint8_t *>(gQel_SrcLineMap) + i * kQelSrcLineMapEntryBytes);
  };
  // If the recorded lines are 10, 12, 15 and the new ones 14, 16, 19, the shift is 4 and each
  // entry moves by it. Had the last one been 20, the loop below would return.
  int32_t shift = newLine(0) - table[0].line;
  if (gQel_LexLineNumber - newLine(0) + 1 != record->sp_nlines)
    return;
  // All entries are checked before one is written, so a record that doesn't fit stays wholly
  // unchanged.
  for (int16_t i = 0; i < n; ++i)
    if (newLine(i) - table[i].line != shift)
      return;
  for (int16_t i = 0; i < n; ++i)
    table[i].line = static_cast<int16_t>(table[i].line + shift);
  record->sp_firstline = table[0].line;
  if (record->sp_file)
    proc->upsym_timestamp = record->sp_file->sf_modtime;
}

// Locals assigned but never read (flags from the generator: 32 read, 64
// only indexed), listed when the check is on.
void warnUnreferenced(cQelUserProcSym *proc) {
  if (!gQel_CheckUnreffedVars || proc->upsym_nlocals <= 0)
    return;
  std::string names;
  int count = 0;
  int index = 0;
  for (cQelSym *s = proc->psym_argsandlocals; s; s = s->sym_next, ++index) {
    // Entry 0 is the return value and entries 1 to psym_nparams are the parameters, "this" among
    // them. With two parameters, the first local is entry 3.
    if (index <= proc->psym_nparams)
      continue; // the signature entries
    bool indexed = s->sym_flags & kQelSymFlagIndexed;
    // A variable that was only indexed is passed over unless the check is set to 2; it is then
    // listed with a star, as in "a, b*".
    if ((s->sym_flags & kQelSymFlagRead) || (gQel_CheckUnreffedVars != 2 && indexed))
      continue;
    if (count++)
      names += ", ";
    names += s->sym_name;
    if (indexed)
      names += "*";
  }
  if (count)
    Qel_CompileWarning("Variable%s %s assigned but not referenced", count > 1 ? "s" : "", names.c_str());
}

} // namespace

// ---- Procedure heads ---------------------------------------------------------------

void Qel_SymMakeFunc(uint16_t returnType, yvalue *y, int32_t classType) {
  // Works in four stages: settle the class, find a former symbol of that name, save and reset it
  // or make a new one, then set up the frame and the code buffer. The return type is checked
  // before widening and compared with the former one after it.
  if (!validDatatype(returnType, true))
    Qel_CompileError("%s is not a valid return value datatype", Qel_TypeNameFromID(returnType, 0));
  returnType = widen(returnType);
  cQelStructSym *open = gQel_StructNowDefining ? gQel_StructNowDefining : gQel_StructNowRedefining;
  // A class type of -1 asks for a global procedure and is refused inside a class definition. Zero
  // means the class being defined, if there is one, and otherwise a global procedure. Any other
  // value names the class and must agree with the open one.
  if (classType == -1) {
    if (open)
      Qel_CompileError("Global procedure prototype not allowed within class definition");
    classType = 0;
  }
  if (classType && open && static_cast<uint16_t>(classType) != open->dsym_type)
    Qel_CompileError("Attempt to prototype method for class other than class being defined");
  if (!classType && open)
    classType = open->dsym_type;
  const char *name = y->text ? y->text : (y->sym ? y->sym->sym_name : "");
  cQelStructSym *cls = nullptr;
  cQelUserProcSym *existing = nullptr;
  if (classType) {
    cls = Qel_FindStructSymFromStructType(static_cast<uint16_t>(classType));
    if (!cls)
      Qel_CompileError("Methods can only be defined for a structure type");
    if (Qel_IsLibraryClass(classType))
      Qel_CompileError("Methods can only be defined for user classes");
    if (cls->dsym_forward && !open)
      Qel_CompileError("Attempt to define method for foward-declared %s \"%s\"", kw(cls), cls->sym_name);
    cQelProcSym *m = ownMethod(cls, name);
    if (m && m->typeID() != kQelUserProcSymID)
      Qel_CompileError("Can only redefine methods which are user procedures");
    existing = static_cast<cQelUserProcSym *>(m);
    // Outside a class definition a method needs its earlier prototype, which is the symbol just
    // found. Inside one, a name not yet known is simply a new method.
    if (existing || open) {
      if (findField(cls, name))
        Qel_CompileError("Attempt to define method \"%s\" which is same as a structure field name", name);
    } else {
      Qel_CompileError("No method prototype provided for %s::%s", cls->sym_name, name);
    }
  } else if (gQel_CompilingCondition && y->sym) {
    // A condition is compiled into the symbol its caller already put in the yvalue; without one,
    // the later branches decide.
    existing = static_cast<cQelUserProcSym *>(y->sym);
  } else if (gQel_CompilingAnonProc) {
    existing = gQel_CompileStringProc;
    // The slot's type is unknown until the first head claims it by setting the return type, so a
    // second head in the same string is caught here. Setting it also makes the return type
    // comparison further down succeed.
    if (existing->sym_datatype != kQelTypeUnknown)
      Qel_CompileError("Attempt to compile multiple procedures in call to cCompileProc");
    existing->sym_datatype = returnType;
  } else if (y == &gQel_TopLevelYValue || y == &gQel_DebugLevelYValue || y == &gQel_CompileStringYValue) {
    // These heads are known by the address of their yvalue, not by name, and bring their symbol
    // with them.
    existing = static_cast<cQelUserProcSym *>(y->sym);
  } else {
    if (Qel_CppProcSymLookup(name))
      Qel_CompileError("Attempt to define user procedure \"%s\" with same name as system procedure", name);
    if (std::strcmp(name, "main") == 0 && returnType != kQelTypeVoid)
      Qel_CompileError("The return-type of main() must be declared as 'void'");
    existing = Qel_UserProcSymLookup(name);
  }
  resetProcState();
  gClone = nullptr;
  rootDefinitionState();
  bool pseudo = existing && (existing == gQel_TopLevelProc || existing == gQel_DebugLevelProc ||
                             existing == gQel_CompileStringProc);
  if (existing && !gQel_CompilingCondition) {
    if (Qel_NowIn(existing)) {
      if (pseudo)
        Qel_CompileError("Attempt to redefine a procedure \"%s\" that is being executed", name);
      // The procedure is running, so its definition is still parsed but then dropped:
      // Qel_SymFinishFunc sees the flag and puts the fields back from gClone.
      gQel_SkippingCurrentProc = gQel_SkippedSomeProc = 1;
    } else if (existing->sym_datatype != returnType) {
      Qel_CompileError("Attempt to redefine type of return value in procedure \"%s\"", name);
    }
    // Only a body already defined in the kQelCoreCodeSpace code space may be replaced. A mere
    // prototype doesn't reach this test, so it can be completed from elsewhere.
    if (existing->psym_flags & kQelProcDefined) {
      if (existing->sym_codespace != kQelCoreCodeSpace)
        Qel_CompileError("Attempt to redefine procedure %s,\n previously defined in %s", name,
                         Qel_DeclCodeSpaceName(existing->sym_codespace));
      gQel_ProcNowRedefining = static_cast<cQelUserProcSym *>(Qel_CopySymAlone(existing));
    }
    if (!gQel_CompilingAnonProc) {
      // The copy must be taken before Reinit, because the parameter checks compare the new
      // signature with it and a skipped definition is restored from it. The number of defaults is
      // saved ahead of Reinit for the same reason.
      gClone = static_cast<cQelUserProcSym *>(Qel_CopySymAlone(existing));
      // A refused definition puts back what was there, a declaration
      // alone too: native code may call it up by its parameter list.
      if (!gQel_ProcNowRedefining)
        gQel_ProcNowRedefining = gClone;
      gQel_ExpectDefParams = existing->psym_ndefaults;
      existing->Reinit();
      gQel_RedefiningProc = 1;
    }
  }
  cQelUserProcSym *proc = existing;
  if (!proc) {
    proc = Qel_NewUserProcSym(name, returnType);
    proc->sym_codespace = gQel_CodeSpace;
    if (cls) {
      int32_t number = Qel_MethodNameToNumber(name);
      proc->psym_methodcode = static_cast<int16_t>(number);
      // With a negative method number the superclasses are not searched; if the number is still -1
      // at the end, Qel_SymFinishFunc asks for one.
      if (number >= 0) {
        // Only the nearest superclass that has the method counts, hence the break. A library
        // method must be virtual to be overridden, while a method of a user class must only not be
        // inline.
        for (cQelStructSym *c = cls->ssym_super; c; c = c->ssym_super) {
          cQelProcSym *m = overridden(c, name, number);
          if (!m)
            continue;
          if (Qel_IsLibraryClass(c->dsym_type) && !(m->psym_flags & kQelProcVirtual))
            Qel_CompileError("Can't override %s::%s: it is not a virtual method", c->sym_name, name);
          if (!Qel_IsLibraryClass(c->dsym_type) && (m->psym_flags & kQelProcInline))
            Qel_CompileError("Can't override %s::%s: it is an inline method", c->sym_name, name);
          gQel_MethodNowOverriding = m;
          gQel_ExpectDefParams = m->psym_ndefaults;
          if (m->sym_datatype != returnType)
            Qel_CompileError("Attempt to define method with different return type than overridden method");
          break;
        }
      }
      Qel_MakeMembers(cls);
      Qel_SymAppend(reinterpret_cast<cQelSym **>(&cls->ssym_methods), proc);
      ++gQel_SymtabVersion; // a call cached before may now bind here
    } else {
      Qel_SymAppend(Qel_UserProcSymsHead(), proc);
    }
  }
  // From here until Qel_SymFinishFunc the procedure is open. The block depth raised here is
  // lowered again there, and Qel_SymMakeParm asserts that it is 2 in between.
  gQel_ProcNowDefining = proc;
  ++gQel_BlockDepth;
  gQel_LocalOffset = 0;
  gQel_ExplicitDeclsAllowed = 1;
  gQel_ExplicitDeclsRequired = 0;
  gQel_ArrayInitDepth = 0;
  Qel_GenResetJumpState();
  gQel_Switch = nullptr;
  gQel_SwitchNowIn = nullptr;
  gQel_LangNestingDepth = 0;
  std::memset(gQel_LangNestingCounters, 0, sizeof gQel_LangNestingCounters);
  // The return value has to be the first entry and "this" the second, since parameter numbers
  // count from there. In a global f(a, b), a is entry 1 and b entry 2; in a method they are
  // entries 2 and 3.
  cQelLocalSym *rv = Qel_NewLocalSym(kReturnValueName, returnType, Qel_SymAllocateLocal(proc, 8, 0));
  proc->AddParameter(rv, returnType, Any::tagged(kQelTypeVoid, 0));
  bool keepContext = gQel_InDebugConsole || gQel_CompilingCondition;
  if (cls) {
    cQelLocalSym *self = Qel_NewLocalSym("this", cls->dsym_type, Qel_SymAllocateLocal(proc, 8, 0));
    proc->AddParameter(self, cls->dsym_type, Any::tagged(kQelTypeVoid, 0));
    gQel_StructForMethod = cls;
    gQel_CurrentThis = self;
  } else if (!(keepContext && (y == &gQel_DebugLevelYValue || y == &gQel_CompileStringYValue))) {
    // A global procedure drops the method context, so its names are not looked up in some earlier
    // class. The console and string heads keep it while the console or a condition is being
    // compiled.
    gQel_StructForMethod = nullptr;
    gQel_CurrentThis = nullptr;
  }
  // Every procedure is generated into the same buffer, with the code version in its first four
  // bytes. gQel_PC counts bytes and thus starts at 4, and the finished code is copied out at the
  // end.
  gQel_Code = reinterpret_cast<uint16_t *>(gQel_LangCode);
  if (gQel_Code) {
    int32_t version = gQel_CodeVersionNumber;
    std::memcpy(gQel_Code, &version, 4);
  }
  gQel_PC = 4;
  // The old body is now reachable from this symbol no more, only through the copies made above.
  proc->upsym_code = nullptr;
  // Statement lines are collected afresh for a head read from a file. The depth is kept so that
  // Qel_SymFinishFunc can tell whether the table belongs to the file it ends in.
  if (gQel_LexIncludeDepth > 0) {
    gQel_SrcValidDepth = gQel_LexIncludeDepth;
    gQel_SrcLastLineSeen = -1;
    gQel_SrcMapEntries = 0;
  }
  y->sym = proc;
  y->type = returnType;
}

// Adds one parameter to the open procedure. A default value has already been generated as code by
// the time this runs, so the method reads the constant, moves gQel_PC back over its code and keeps
// the value in the signature instead. The new entry is then compared with the former or the
// overridden signature.
void Qel_SymMakeParm(uint16_t type, yvalue *y, yvalue *def, int16_t negate) {
  QEL_ASSERT(gQel_BlockDepth == 2, "declproc", 3);
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  int32_t position = proc->psym_nparams; // entries after the return value so far
  if (position >= QEL_MAX_PARAMS)
    Qel_CompileError("Too many arguments to procedure \"%s\"", proc->sym_name);
  if (!validDatatype(type, false))
    Qel_CompileError("%s is not a valid procedure argument datatype", Qel_TypeNameFromID(type, 0));
  type = widen(type);
  const char *name = y->text;
  // A parameter may not share the name of a field, inherited ones included, because both would be
  // reachable by the bare name inside the method.
  if (gQel_StructForMethod && findField(gQel_StructForMethod, name))
    Qel_CompileError("Invalid argument name \"%s\": already in use as a class field name", name);
  if (std::strcmp(proc->sym_name, "main") == 0)
    Qel_CompileError("The main() procedure must not have any parameters");
  // A local found here is an earlier parameter, so it is a duplicate. A global may be hidden, with
  // a warning if asked for; a class, procedure or other symbol may not.
  if (cQelSym *s = Qel_SymSearch(name)) {
    if (s->typeID() == kQelLocalSymID)
      Qel_CompileError("Duplicate parameter \"%s\"", name);
    if (s->typeID() != kQelGlobalSymID)
      Qel_CompileError("Parameter \"%s\" has same name as a class or procedure", name);
    if (gQel_WarnGlobalNameUse)
      Qel_CompileWarning("Parameter \"%s\" defined with same name as global variable", name);
  }
  cQelLocalSym *local = Qel_NewLocalSym(name, type, Qel_SymAllocateLocal(proc, 8, 0));
  // A value tagged void marks a parameter without a default. It differs from the plain Any()
  // stored below for a default of NIL.
  Any value = Any::tagged(kQelTypeVoid, 0);
  if (def) {
    if (def->kind != kQelYKindConstant)
      Qel_CompileError("Default parameter values must be constants");
    uint16_t ctype = def->type;
    cQelEnumeratorSym *enumerator = nullptr;
    // Enumeration constants are treated as long from here on. Their value comes from the
    // enumerator symbol, since the text is a name and not a number.
    if (Qel_IsEnumeration(ctype & kTypeIdMask) && ctype > 0x1F) {
      ctype = kQelTypeLong; // an enumerator counts as long
      cQelSym *e = def->sym ? def->sym : (def->text ? Qel_EnumeratorSymLookup(def->text) : nullptr);
      if (e && e->typeID() == kQelEnumeratorSymID)
        enumerator = static_cast<cQelEnumeratorSym *>(e);
    }
    auto *code = reinterpret_cast<uint8_t *>(gQel_Code);
    // Gives the last 16-bit word generated, or 0 when nothing follows the four version bytes.
    auto lastWord = [&]() -> uint16_t {
      uint16_t w = 0;
      if (code && gQel_PC >= 6)
        std::memcpy(&w, code + gQel_PC - 2, 2);
      return w;
    };
    bool typeIsPointer = (type & 0xC000) || Qel_IsClassSym(type & kTypeIdMask) || type == kQelTypeString ||
                         type == kQelTypeAny || type == kQelTypeProc;
    // A constant of unknown type is NIL. It fits only types that can hold a reference, and its
    // code is a single two-byte word.
    if (ctype == kQelTypeUnknown) {
      if (!typeIsPointer)
        Qel_CompileError("Invalid argument type for NIL initializer");
      gQel_PC = static_cast<int16_t>(gQel_PC - 2);
      value = Any();
    } else if (ctype == kQelTypeChar || ctype == kQelTypeLong) {
      // The parameter type is already widened, so char, short and float need no mention here: they
      // arrive as long or double.
      if (!(Qel_IsEnumeration(type) || type == kQelTypeLong || type == kQelTypeDouble || type == kQelTypeAny))
        Qel_CompileError("Invalid argument type for numeric or character default value");
      int32_t v = 0;
      if (enumerator)
        v = enumerator->ensym_value;
      else if (ctype == kQelTypeChar)
        v = def->text && *def->text ? static_cast<unsigned char>(def->text[0]) : 0;
      else
        v = def->text ? Qel_StringToLong(def->text) : 0;
      uint16_t w = lastWord();
      // Zero and one may be a bare two-byte opcode. The value is tested along with the word
      // because the last word of a longer load is half of its operand and could equal an opcode by
      // chance.
      if ((w == Zero_L || w == One_L) && (v == 0 || v == 1)) {
        gQel_PC = static_cast<int16_t>(gQel_PC - 2);
      } else {
        int32_t operand = v;
        // Otherwise a two-byte opcode is followed by a four-byte operand. For a default of 5,
        // gQel_PC went from 4 to 10; the operand is read at offset 6 and gQel_PC returns to 4.
        if (code && gQel_PC >= 10)
          std::memcpy(&operand, code + gQel_PC - 4, 4);
        v = operand;
        gQel_PC = static_cast<int16_t>(gQel_PC - 6);
      }
      // The sign is changed in unsigned arithmetic, so the lowest 32-bit value wraps to itself
      // instead of overflowing.
      if (negate)
        v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
      // An integer default for a double parameter is stored as a double, so the value agrees with
      // the parameter's type.
      value = type == kQelTypeDouble ? Any(static_cast<double>(v)) : Any(v);
    } else if (ctype == kQelTypeDouble) {
      if (!(type == kQelTypeDouble || type == kQelTypeAny))
        Qel_CompileError("Invalid argument type for floating-point initializer");
      double d = def->text ? std::atof(def->text) : 0.0;
      uint16_t w = lastWord();
      // As with integers, but the operand has eight bytes: a load takes ten bytes, from 4 to 14,
      // and the number is read at offset 6.
      if ((w == Zero_D || w == One_D) && (d == 0.0 || d == 1.0)) {
        gQel_PC = static_cast<int16_t>(gQel_PC - 2);
      } else {
        if (code && gQel_PC >= 14)
          std::memcpy(&d, code + gQel_PC - 8, 8);
        gQel_PC = static_cast<int16_t>(gQel_PC - 10);
      }
      value = Any(negate ? -d : d);
    } else if (ctype == kQelTypeString) {
      uint16_t base = type & kTypeIdMask;
      // Besides string and Any, a string may start a pointer parameter if the top bits are exactly
      // 0x4000 and the base is char, short or long.
      bool ok = type == kQelTypeString || type == kQelTypeAny ||
                ((type & 0xC000) == 0x4000 &&
                 (base == kQelTypeChar || base == kQelTypeShort || base == kQelTypeLong));
      if (!ok)
        Qel_CompileError("Invalid argument type for string initializer");
      const char *text = def->text ? def->text : "";
      // The text lies in the code with its final zero, padded to an even length, and four more
      // bytes go with it. "ab" gives 3, padded to 4, so 8 bytes are taken back; "abc" gives 4 and
      // also 8.
      int32_t len = static_cast<int32_t>(std::strlen(text)) + 1;
      len += len & 1;
      gQel_PC = static_cast<int16_t>(gQel_PC - 4 - len);
      value = Any(static_cast<const char *>(Qel_CopyString(text)));
    } else {
      Qel_CompileError("Unexpected constant type in parameter initialization");
    }
    // The version bytes at the start of the buffer must never be given up.
    if (gQel_PC < 4)
      gQel_PC = 4;
  } else if (proc->psym_ndefaults > 0) {
    // Once one parameter has a default, each later one needs it too: f(long a = 1, long b) is
    // refused.
    Qel_CompileError("Arguments without initializers must precede arguments with initializers");
  }
  // Messages count parameters as the source shows them, without "this". The second one of a method
  // has position 2 and entry 3, and is reported as number 2.
  int32_t shown = position + 1 - (gQel_StructForMethod ? 1 : 0);
  // A redefinition is held to its own former signature, and only a new method to the one it
  // overrides. The count is tested first, so that no type is read beyond the former entries. Too
  // few parameters can't be seen here and are left to Qel_SymFinishParms.
  if (gQel_RedefiningProc && gClone) {
    if (position + 1 > gClone->psym_nparams)
      Qel_CompileError("Attempt to redefine procedure with more parameters than previously defined");
    if (gClone->psym_ptypes[position + 1] != type)
      Qel_CompileError("Attempt to change type of parameter no. %d in redefining procedure", shown);
  } else if (cQelProcSym *o = gQel_MethodNowOverriding) {
    if (position + 1 > o->psym_nparams)
      Qel_CompileError("Attempt to define method with more parameters than overridden method");
    if (o->psym_ptypes[position + 1] != type)
      Qel_CompileError("Attempt to change type of parameter no. %d in overriding method", shown);
  }
  proc->AddParameter(local, type, value);
  y->sym = local;
  y->type = type;
}

void Qel_SymHasVarargs() {
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  if (gQel_RedefiningProc && gClone && !(gClone->psym_flags & kQelProcVarArgs))
    Qel_CompileError("Attempt to add ellipsis (...) in redefining procedure");
  if (gQel_MethodNowOverriding && !(gQel_MethodNowOverriding->psym_flags & kQelProcVarArgs))
    Qel_CompileError("Attempt to define method with ellipsis (...), while overridden method has none");
  // The ellipsis becomes an ordinary last entry named "varargs", a pointer to Any, so the body can
  // reach the extra arguments by that name.
  const uint16_t type = 0x4000 | kQelTypeAny;
  cQelLocalSym *local = Qel_NewLocalSym("varargs", type, Qel_SymAllocateLocal(proc, 8, 0));
  proc->AddParameter(local, type, Any::tagged(kQelTypeVoid, 0));
  // Clearing kQelProcHadVarArgs records that the ellipsis was given again. If it is still set when
  // the parameters end, Qel_SymFinishParms reports the ellipsis as dropped.
  proc->psym_flags = static_cast<uint16_t>((proc->psym_flags | kQelProcVarArgs) & ~kQelProcHadVarArgs);
}

// A type without a name passes in an argument list only when it is plain void, as in f(void).
void Qel_SymAllowVoidType(uint16_t type) {
  if (type != kQelTypeVoid)
    Qel_CompileError("Both datatype and variable name must be specified in argument list");
}

// Finds what the check of each parameter can't see: entries missing at the end, a lost ellipsis
// and a changed number of defaults. It must run after the last parameter, when the counts are
// final.
void Qel_SymFinishParms(yvalue *) {
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  if (!proc)
    return;
  if (gQel_RedefiningProc && gClone) {
    if (proc->psym_flags & kQelProcHadVarArgs)
      Qel_CompileError("Attempt to redefine procedure without ellipsis (...)");
    if (proc->psym_ndefaults != gQel_ExpectDefParams)
      Qel_CompileError("Attempt to redefine the number of parameters with default values");
    if (gClone->psym_nparams > proc->psym_nparams)
      Qel_CompileError("Attempt to redefine procedure with fewer parameters");
  } else if (cQelProcSym *o = gQel_MethodNowOverriding) {
    if ((o->psym_flags & kQelProcVarArgs) && !(proc->psym_flags & kQelProcVarArgs))
      Qel_CompileError("Attempt to define method without ellipsis (...), which overridden method has");
    if (proc->psym_ndefaults != o->psym_ndefaults)
      Qel_CompileError("Method has different number of default-value parameters than overridden method");
    if (o->psym_nparams > proc->psym_nparams)
      Qel_CompileError("Attempt to define method with fewer parameters than overridden method");
  }
}

void Qel_SymSawCompoundStmt() {
  if (gQel_StructNowDefining || gQel_StructNowRedefining)
    Qel_CompileError("Method or procedure definitions not allowed within class definition");
  // This flag is what Qel_SymFinishFunc goes by to tell a definition from a prototype.
  if (gQel_ProcNowDefining)
    gQel_SawCompoundStmt = 1;
}

void Qel_SymMarkInline(int16_t flag) {
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  if (!proc)
    return;
  bool open = gQel_StructNowDefining || gQel_StructNowRedefining;
  if (flag) {
    if (!gQel_StructForMethod)
      Qel_CompileError("Inline specifier only allowed on class methods");
    // Outside the class definition, the word is accepted only if the prototype, now in gClone, had
    // it too; the flags are left alone.
    if (!open) {
      if (!(gClone && (gClone->psym_flags & kQelProcInline)))
        Qel_CompileError("Inline specifier must be made on method declaration");
      return;
    }
  }
  // Within a class definition the prototype decides, so a call with zero takes the flag away.
  // Global procedures are not touched.
  if (gQel_StructForMethod && open) {
    if (flag)
      proc->psym_flags |= kQelProcInline;
    else
      proc->psym_flags &= static_cast<uint16_t>(~kQelProcInline);
  }
}

// A constructor is a method named like its class that returns the class type. Without a qualifier
// it is a prototype and must stand in its own class's definition; with one it stands outside, and
// the qualifier must be that same class.
yvalue Qel_SymMakeConstructor(uint16_t classType, uint16_t qualifier) {
  if (!Qel_IsSourceClass(classType & kTypeIdMask))
    Qel_CompileError("Construct declaration for incorrect datatype");
  cQelStructSym *cls = Qel_FindStructSymFromStructType(classType);
  cQelStructSym *open = gQel_StructNowDefining ? gQel_StructNowDefining : gQel_StructNowRedefining;
  if (qualifier) {
    if (qualifier != classType)
      Qel_CompileError("Constructor name must match datatype");
    if (open)
      Qel_CompileError("Class modifier (\"%s::\") not allowed in constructor prototype", cls->sym_name);
  } else if (!open || open != cls) {
    Qel_CompileError("Constructor prototype outside of its class definition");
  }
  // The name is built here because the grammar has only a type to offer. Qel_SymMakeFunc fills in
  // the symbol and type, and the caller gets the result back.
  yvalue y = {};
  y.kind = kQelYKindName;
  y.state = kQelYStateNone;
  y.text = cls->sym_name;
  Qel_SymMakeFunc(classType, &y, classType);
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  // The flag must be set after Qel_SymMakeFunc has made or reset the symbol. ownConstructor and
  // the return statement check both depend on it.
  proc->psym_flags = static_cast<uint16_t>((proc->psym_flags | kQelProcInit) & ~kQelProcInline);
  // A qualified constructor always becomes the class's recorded one; a prototype does so only when
  // none is recorded yet.
  if (qualifier || !Qel_ClassConstructor(cls))
    cls->ssym_constructor = proc;
  return y;
}

// Closes the open procedure in one of three ways: a skipped definition is put back as it was, a
// body is stored and marked as defined, and a prototype settles its flags. The normal exits all go
// through finish, which clears the shared state for the next head.
void Qel_SymFinishFunc(yvalue *) {
  cQelUserProcSym *proc = gQel_ProcNowDefining;
  QEL_ASSERT(proc, "declproc", 4);
  QEL_ASSERT(gQel_BreakTop == 0 && gQel_ContinueTop == 0, "declproc", 5);
  QEL_ASSERT(gQel_TryTop == 0 && !gQel_SwitchNowIn, "declproc", 6);
  // A procedure compiled from a string by cCompileProc stands in the
  // compile-string slot, but it is a real procedure: defined, and called.
  bool pseudo = proc == gQel_TopLevelProc || proc == gQel_DebugLevelProc ||
                (proc == gQel_CompileStringProc && !gQel_CompilingAnonProc);
  bool hasBody = gQel_SawCompoundStmt != 0;
  cQelStructSym *cls = gQel_StructForMethod;
  cQelStructSym *open = gQel_StructNowDefining ? gQel_StructNowDefining : gQel_StructNowRedefining;
  // gQel_ProcNowDefining and the class context are cleared first, and the console's context is
  // then set up again from the "this" of gQel_SemiGlobalProc, if it has one.
  auto finish = [&]() {
    --gQel_BlockDepth;
    gQel_ProcNowDefining = nullptr;
    resetProcState();
    gClone = nullptr;
    gQel_StructForMethod = nullptr;
    gQel_CurrentThis = nullptr;
    // The console and conditions go on in the context of the procedure
    // whose locals they see.
    bool semiGlobal = proc != gQel_DebugLevelProc && proc != gQel_CompileStringProc;
    if ((gQel_InDebugConsole || gQel_CompilingCondition) && semiGlobal && gQel_SemiGlobalProc) {
      if (cQelLocalSym *self = Qel_LocalSymLookup(gQel_SemiGlobalProc, "this")) {
        gQel_CurrentThis = self;
        gQel_StructForMethod = Qel_FindStructSymFromStructType(self->sym_datatype);
      }
    }
  };
  if (gQel_SkippingCurrentProc) {
    // Only a skipped body is reported; a repeated prototype of an active procedure passes
    // silently.
    if (hasBody) {
      char line[600];
      if (cls)
        std::snprintf(line, sizeof line, "\n %s::%s", cls->sym_name, proc->sym_name);
      else
        std::snprintf(line, sizeof line, "\n %s", proc->sym_name);
      // The first entry starts the list with the heading, and later ones are added to the text so
      // far, each on its own line. The length counts the heading, the line and one final zero.
      const char *head =
          gQel_SkipList ? gQel_SkipList : "Warning: Compilation skipped for these active procedure(s):";
      std::size_t n = std::strlen(head) + std::strlen(line) + 1;
      char *list = Qel_MemStringAlloc(static_cast<unsigned>(n));
      std::snprintf(list, n, "%s%s", head, line);
      gQel_SkipList = list;
      if (cls)
        qelrt::consolePrintf("Skipping redefinition of %s::%s - currently active method\n", cls->sym_name,
                             proc->sym_name);
      else
        qelrt::consolePrintf("Skipping redefinition of %s - currently active procedure\n", proc->sym_name);
    }
    // The fields are copied back into the same symbol rather than replacing it, so pointers to the
    // symbol stay good, those of the running call included.
    if (gClone) {
      proc->psym_nparams = gClone->psym_nparams;
      proc->psym_ralbytes = gClone->psym_ralbytes;
      proc->psym_flags = gClone->psym_flags;
      proc->psym_ndefaults = gClone->psym_ndefaults;
      proc->psym_methodcode = gClone->psym_methodcode;
      std::memcpy(proc->psym_ptypes, gClone->psym_ptypes, sizeof proc->psym_ptypes);
      Qel_ProcCopyDefaults(proc, gClone);
      proc->psym_argsandlocals = gClone->psym_argsandlocals;
      proc->upsym_nlocals = gClone->upsym_nlocals;
      proc->upsym_codelen = gClone->upsym_codelen;
      proc->upsym_code = gClone->upsym_code;
      proc->upsym_srcproc = gClone->upsym_srcproc;
      proc->upsym_timestamp = gClone->upsym_timestamp;
    }
    // This has to follow the copying above, because it works on the source record that was just
    // put back.
    followMovedSource(proc);
    gQel_SkippingCurrentProc = 0;
    finish();
    return;
  }
  // A label whose position is not above zero was used by a goto but never placed.
  for (cQelLabelSym *l = gQel_LabelSyms; l; l = static_cast<cQelLabelSym *>(l->sym_next))
    if (l->lbl_pc <= 0) {
      // Reported where the label was first used.
      if (l->lbl_gotos)
        Qel_PrepareLabelErrorContext(l->lbl_gotos);
      Qel_CompileError("Undefined label: \"%s\"", l->sym_name);
    }
  // The frame has eight bytes for each parameter and local and for the return value: two
  // parameters and three locals give 8 * (2 + 3 + 1) = 48.
  proc->psym_ralbytes = static_cast<int16_t>(8 * (proc->psym_nparams + proc->upsym_nlocals + 1));
  if (proc->psym_methodcode == -1)
    proc->psym_methodcode = Qel_MethodNumber(proc->sym_name);
  // A plain prototype has no code to keep, and none is stored during an extrusion either.
  bool storeCode =
      !(gQel_ExtruderCompiler && gQel_ExtrusionType) && (hasBody || gQel_CompilingCondition || pseudo);
  if (storeCode && gQel_Code) {
    // The length includes the four version bytes, since gQel_PC started at 4. The code is copied
    // because the next head writes over the buffer.
    proc->upsym_codelen = gQel_PC;
    void *block = Qel_MemQELCodeAlloc(static_cast<unsigned>(gQel_PC));
    std::memcpy(block, gQel_Code, static_cast<std::size_t>(gQel_PC));
    proc->upsym_code = block;
    Qel_CellCodeChanged(); // the block may reuse a freed one's address
    proc->upsym_timestamp = static_cast<int32_t>(std::time(nullptr));
  }
  if (hasBody && !pseudo) {
    // Two bodies within the same compile are an error; a body from an earlier compile may be
    // replaced.
    if ((proc->psym_flags & kQelProcDefined) && proc->sym_compinfo == gQel_CompCount) {
      if (cls)
        Qel_CompileError("Attempt to multiply define method %s::%s", cls->sym_name, proc->sym_name);
      Qel_CompileError("Attempt to multiply define function %s", proc->sym_name);
    }
    proc->CompInfoSet();
    proc->psym_flags |= kQelProcDefined;
    // One return statement anywhere in the body is enough. Constructors are exempt, because their
    // return type is the class although they need not return it explicitly.
    if (proc->sym_datatype != kQelTypeVoid && !(proc->psym_flags & kQelProcInit) && !gQel_SawReturnStatement)
      Qel_CompileError("Non-void function must have a return statement");
    // The debugger's record of where the statements are, for a body read
    // from a file at the depth its line table was collected for.
    int16_t depth = gQel_LexIncludeDepth;
    if (gQel_UseDebugger && depth > 0 && gQel_SrcValidDepth == depth && gQel_SrcMapEntries > 0)
      Qel_SrcRecordProc(proc, cls, gQel_IncludeFileName[depth], gQel_IncludeVolNum[depth],
                        gQel_LexLineNumber);
  }
  if (!hasBody && !pseudo) {
    if (gQel_CompilingAnonProc)
      Qel_CompileError("Anonymous procedure: only prototype given");
    if (cls && !open && !inConsoleOrCondition())
      Qel_CompileError("Method prototypes must appear within class definition");
    // A repeated prototype keeps what the earlier one declared.
    if (gClone && gClone->psym_nparams >= 0 && !(proc->psym_flags & kQelProcDefined)) {
      proc->upsym_nlocals = gClone->upsym_nlocals;
      proc->psym_argsandlocals = gClone->psym_argsandlocals;
      proc->psym_ralbytes = gClone->psym_ralbytes;
      Qel_ProcCopyDefaults(proc, gClone);
    }
    // Access and virtual flags are settled only while a class is first defined. A constructor gets
    // none of the three, a method in the section with access 1 is private and not virtual, and
    // others become virtual if gQel_TranslatorVirtual is set and they are not inline.
    if (cls && gQel_StructNowDefining) {
      if (proc->psym_flags & kQelProcInit) {
        proc->psym_flags &= static_cast<uint16_t>(~(kQelProcInline | kQelProcVirtual | kQelProcPrivate));
      } else if (cls->ssym_access == 1) {
        proc->psym_flags = static_cast<uint16_t>((proc->psym_flags | kQelProcPrivate) & ~kQelProcVirtual);
      } else {
        proc->psym_flags &= static_cast<uint16_t>(~kQelProcPrivate);
        if (gQel_TranslatorVirtual && !(proc->psym_flags & kQelProcInline))
          proc->psym_flags |= kQelProcVirtual;
        else
          proc->psym_flags &= static_cast<uint16_t>(~kQelProcVirtual);
      }
      // The overridden method's three flags win over those just chosen. If it is public and
      // virtual and the new one stands in a private section, the new one also ends up public and
      // virtual, with a warning except for handleMessage.
      if (cQelProcSym *o = gQel_MethodNowOverriding) {
        const uint16_t bits = kQelProcInline | kQelProcVirtual | kQelProcPrivate;
        if ((o->psym_flags & bits) != (proc->psym_flags & bits)) {
          proc->psym_flags = static_cast<uint16_t>((proc->psym_flags & ~bits) | (o->psym_flags & bits));
          if (std::strcmp(proc->sym_name, "handleMessage") != 0)
            Qel_CompileWarning("Virtual, inline and access attributes must match for superclass method and "
                               "overriding method, using superclass method's");
        }
      }
    }
  }
  if (!gQel_CompilingAnonProc && proc != gQel_TopLevelProc && proc != gQel_DebugLevelProc) {
    gQel_BrowserDataChanged = 1;
    warnUnreferenced(proc);
  }
  finish();
}

// ---- Call targets ---------------------------------------------------------------------

int16_t Qel_SymCheckFunc(yvalue *y, int16_t methodCall, int32_t qualifier) {
  // Gives 1 when the name is a method of the current class or a superclass, and 0 for a procedure,
  // a variable or a field that holds one. A target that already has a symbol or was computed is
  // not looked up; its type alone decides.
  if (y->sym || y->kind == kQelYKindComputed) {
    if (y->type == kQelTypeProc || y->type == kQelTypeAny)
      return 0;
    if (y->sym && y->sym->typeID() == kQelFieldSymID)
      Qel_CompileError("Attempt to use non-procedure struct field as a procedure");
    Qel_CompileError("Attempt to use non-procedure expression as a procedure");
  }
  if (y->kind != kQelYKindName)
    Qel_CompileError("Attempt to use non-procedure expression as a procedure");
  const char *name = y->text;
  // A qualifier of -1 skips the class and looks the name up globally, zero means none was written,
  // and a higher value is the type of a superclass to start from.
  if (methodCall && qualifier != -1) {
    if (!gQel_StructForMethod && qualifier >= 1)
      Qel_CompileError("Illegal use of classname qualifier");
    if (gQel_StructForMethod) {
      cQelStructSym *cls = gQel_StructForMethod;
      if (qualifier >= 1) {
        cQelStructSym *q = Qel_FindStructSymFromStructType(static_cast<uint16_t>(qualifier));
        if (!q)
          Qel_CompileError("\"%s\" is not a structure datatype",
                           Qel_TypeNameFromID(static_cast<uint16_t>(qualifier), 0));
        // The walk starts at the current class itself, so its own name is a valid qualifier.
        bool ancestor = false;
        for (cQelStructSym *c = cls; c; c = c->ssym_super)
          ancestor |= c == q;
        if (!ancestor)
          Qel_CompileError("\"%s\" is not a superclass of current datatype (%s)", q->sym_name, cls->sym_name);
        // Starting at the named class passes over any override in the classes below it.
        cQelProcSym *m = findMethod(q, name);
        if (!m)
          Qel_CompileError("Attempt to call unknown method \"%s\" of datatype \"%s\"", name, q->sym_name);
        y->sym = m;
        y->type = m->sym_datatype;
        return 1;
      }
      // Methods are tried before fields and both before global names, so a method hides a global
      // procedure of the same name.
      if (cQelProcSym *m = findMethod(cls, name)) {
        y->sym = m;
        y->type = m->sym_datatype;
        return 1;
      }
      if (cQelFieldSym *f = findField(cls, name)) {
        if (f->sym_datatype != kQelTypeProc && f->sym_datatype != kQelTypeAny)
          Qel_CompileError("Attempt to use non-procedure variable as a procedure");
        y->sym = f;
        y->type = f->sym_datatype;
        return 0;
      }
    }
  }
  cQelSym *s = nullptr;
  // In the console or a condition, a local of the procedure being looked at comes first, but only
  // if it is of procedure type; another local of that name doesn't hide a procedure.
  if (gQel_SemiGlobalProc && inConsoleOrCondition())
    if (cQelLocalSym *l = Qel_LocalSymLookup(gQel_SemiGlobalProc, name); l && l->sym_datatype == kQelTypeProc)
      s = l;
  if (!s)
    s = Qel_SymSearch(name);
  if (!s)
    Qel_CompileError("Attempt to call a function \"%s\" before it has been defined", name);
  if (s->typeID() == kQelLocalSymID || s->typeID() == kQelGlobalSymID) {
    if (s->sym_datatype != kQelTypeProc && s->sym_datatype != kQelTypeAny)
      Qel_CompileError("Attempt to use non-procedure \"%s\" as a procedure", name);
  } else if (!isProc(s)) {
    Qel_CompileError("Attempt to use non-procedure \"%s\" as a procedure", name);
  }
  Qel_SymRecordTypeDependency(s->sym_datatype);
  y->sym = s;
  y->type = isProc(s) ? s->sym_datatype : s->sym_datatype;
  return 0;
}

// Gives 1 with the method filled in, or 0 when the class has no such method, leaving the yvalue
// untouched for the caller to try something else. With an override type, the search starts at that
// ancestor and a missing method is an error.
int16_t Qel_SymCheckMethod(yvalue *object, yvalue *method, uint16_t overrideType) {
  if (object->type == kQelTypeUnknown)
    Qel_CompileError("Left side of method reference is not a struct");
  cQelStructSym *cls = Qel_FindStructSymFromStructType(object->type);
  if (overrideType) {
    cQelStructSym *o = Qel_FindStructSymFromStructType(overrideType);
    if (!o)
      Qel_CompileError("Override type for method call is not a struct");
    if (!cls)
      Qel_CompileError("Left side of method reference is not a struct");
    bool ancestor = false;
    for (cQelStructSym *c = cls; c; c = c->ssym_super)
      ancestor |= c == o;
    if (!ancestor)
      Qel_CompileError("Override struct type for method call is not a parent struct type");
    cls = o;
  }
  if (!cls)
    Qel_CompileError("Left side of method reference is not a struct");
  const char *name = method->text ? method->text : "";
  cQelProcSym *m = findMethod(cls, name);
  if (!m) {
    if (overrideType)
      Qel_CompileError("No \"%s\" method exists for class \"%s\"", name, cls->sym_name);
    return 0;
  }
  if (!isProc(m))
    Qel_CompileError("Attempt to use non-procedure \"%s\" as a method", name);
  method->sym = m;
  method->type = m->sym_datatype;
  return 1;
}

// The chained class must be the nearest ancestor with a constructor of its own. If C derives from
// B and B from A, C may chain to A only when B has none; otherwise B's would be passed over. The
// class itself is no valid target, as the walk starts at its superclass. A null proc only runs the
// checks.
void Qel_SymCheckConstructor(uint16_t chained, uint16_t classType, yvalue *proc) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(classType);
  if (!cls)
    Qel_CompileError("Datatype for constructor not a struct");
  cQelStructSym *ch = Qel_FindStructSymFromStructType(chained);
  if (!ch)
    Qel_CompileError("Datatype for chained constructor not a struct");
  cQelStructSym *c = cls->ssym_super;
  for (; c && c != ch; c = c->ssym_super)
    if (ownConstructor(c))
      Qel_CompileError("Invalid parent class specified in constructor");
  if (!c)
    Qel_CompileError("Invalid parent class specified in constructor");
  cQelProcSym *init = ownConstructor(ch);
  if (!init)
    Qel_CompileError("No constructor found for class %s", ch->sym_name);
  if (proc) {
    proc->sym = init;
    proc->type = init->sym_datatype;
  }
}

int16_t Qel_SymCheckInitMethod(uint16_t classType, yvalue *proc, int16_t inherit) {
  cQelStructSym *cls = Qel_FindStructSymFromStructType(classType);
  if (!cls)
    Qel_CompileError("Datatype for New not a struct");
  // The recorded constructor is preferred, then a method carrying the flag. With inherit set, the
  // superclasses are tried in the same way and the nearest one wins.
  cQelProcSym *init = Qel_ClassConstructor(cls) ? Qel_ClassConstructor(cls) : ownConstructor(cls);
  if (!init && inherit)
    for (cQelStructSym *c = cls->ssym_super; c && !init; c = c->ssym_super)
      init = Qel_ClassConstructor(c) ? Qel_ClassConstructor(c) : ownConstructor(c);
  if (!init)
    Qel_CompileError("No constructor found for class \"%s\"", cls->sym_name);
  if (!isProc(init))
    Qel_CompileError("Attempt to use non-procedure \"%s\" as a method", init->sym_name);
  if (!Qel_IDIsKindOfID(classType, init->sym_datatype))
    Qel_CompileError("Constructor class (%s) does not return a type compatible with \"%s\"",
                     Qel_TypeNameFromID(init->sym_datatype, 0), cls->sym_name);
  proc->sym = init;
  // For an inherited constructor this is the superclass's type, not the one being created;
  // Qel_SymCheckInitializer notices the difference.
  proc->type = init->sym_datatype;
  return 1;
}

void Qel_SymCheckInitializer(yvalue *proc, int32_t count, uint16_t classType) {
  auto *init = static_cast<cQelProcSym *>(proc->sym);
  // The types differ when the constructor was inherited; more than one initializer is then
  // refused.
  if (init && init->sym_datatype != classType && count > 1)
    Qel_CompileError("Initializers not allowed for constructor to class %s",
                     Qel_TypeNameFromID(classType, 0));
}

void Qel_SymMakeLabel(yvalue *name, int16_t pc) {
  const char *text = name->text ? name->text : "";
  cQelLabelSym *label = Qel_LabelSymLookup(text);
  if (!label) {
    // A pc of zero means the label stands here, and gQel_PC is at least 4, so it counts as placed.
    // A negative pc leaves it open until the label itself is met.
    label = Qel_NewLabelSym(text, pc ? pc : gQel_PC);
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&gQel_LabelSyms), label);
    return;
  }
  if (label->lbl_pc > 0)
    Qel_CompileError("Duplicate label \"%s\"", text);
  // The gotos came first, so the label's nesting must be filled in before each of them is checked
  // against it. They form a chain through the same lbl_gotos field that starts at the label.
  label->lbl_depth = static_cast<uint16_t>(gQel_LangNestingDepth);
  std::memcpy(label->lbl_nesting, gQel_LangNestingCounters, sizeof label->lbl_nesting);
  for (cQelLabelSym *g = label->lbl_gotos; g; g = g->lbl_gotos)
    Qel_GenValidateGoto(g, label);
  // Only now does the position become final; until then it holds the value left by the first goto,
  // which Qel_GenLabel takes in.
  label->lbl_pc = Qel_GenLabel(static_cast<int16_t>(label->lbl_pc));
}

// Hands the pointer back unchanged, so the check can be wrapped around an argument within an
// expression.
void *Qel_NilCheck(void *pointer) {
  if (!pointer)
    Qel_CompileError("Unexpected NIL argument");
  return pointer;
}
