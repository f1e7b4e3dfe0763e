// Conversion code. The rules are tried in a fixed order and the first that
// matches decides; each emits zero, one or two instructions, in the form for
// the top value or for the value under it.
#include "corelang/gencvt.h"

#include "corelang/any.h"
#include "corelang/compdeps.h"
#include "corelang/error.h"
#include "corelang/gen.h"
#include "corelang/lex.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"

namespace {

constexpr uint16_t kDims = 0xC000;
constexpr uint16_t kProcSymClass = 49;

const char *typeName(uint16_t type) {
  const char *name = Qel_SymNameString(type);
  return name ? name : "";
}

// Dimension bits are masked off first, so an array of enums answers true as well. Code that means
// a single enum value must test dims() too.
bool isEnumID(uint16_t type) { return Qel_IsEnumeration(type & kQelIDMask); }
uint16_t dims(uint16_t type) { return type & kDims; }
uint16_t element(uint16_t type) { return type & kQelIDMask; }

// The ID must carry no dimension bits: callers pass element(type) or have already found dims(type)
// to be zero.
bool isStructID(uint16_t id) { return id >= kQelTypeObject && Qel_IsClassSym(id); }

// Where the conversion applies: the top value or the one under it.
struct Emitter {
  // False picks the first opcode of a pair, true the second, so a rule names both forms and need
  // not know which depth it serves.
  bool under;
  void op(uint16_t top, uint16_t below) const { Qel_GenInst(under ? below : top, "convert"); }
  void typed(uint16_t top, uint16_t below, uint16_t type) const {
    Qel_GenInstType(under ? below : top, type, "convert");
  }
};

// Declared noreturn, so a switch case that ends in this call cannot run on into the next one.
[[noreturn]] void cannot(const char *format, uint16_t from) {
  Qel_CompileError(format, typeName(from), from);
}

[[noreturn]] void cannotPair(uint16_t from, uint16_t to) {
  Qel_CompileError("Cannot convert %s (type %d) to %s (type %d)", typeName(from), from, typeName(to), to);
}

// char and short become long.
uint16_t promoteToLong(const Emitter &e, uint16_t from) {
  // The result is the type the value has afterwards. Types other than char and short come back
  // unchanged with nothing emitted, so callers can switch on the result directly.
  if (from == kQelTypeChar) {
    e.op(C_Convert_L, X_C_Convert_X_L);
    return kQelTypeLong;
  }
  if (from == kQelTypeShort) {
    e.op(H_Convert_L, X_H_Convert_X_L);
    return kQelTypeLong;
  }
  return from;
}

// Brings the value to long, then narrows it if the target is char or short. Short to char emits
// H_Convert_L and L_Convert_C; an enum going to char arrives here as long and needs only the
// second.
void toLong(const Emitter &e, uint16_t from, uint16_t to) {
  switch (promoteToLong(e, from)) {
  case kQelTypeLong: break;
  case kQelTypeFloat: e.op(F_Convert_L, X_F_Convert_X_L); break;
  case kQelTypeDouble: e.op(D_Convert_L, X_D_Convert_X_L); break;
  case kQelTypeAny: e.op(A_Convert_L, X_A_Convert_X_L); break;
  case kQelTypeString: e.op(S_Convert_L, X_S_Convert_X_L); break;
  default: cannot("Cannot convert %s (%d) to long", from);
  }
  if (to == kQelTypeChar)
    e.op(L_Convert_C, X_L_Convert_X_C);
  else if (to == kQelTypeShort)
    e.op(L_Convert_H, X_L_Convert_X_H);
}

// Float is reached by way of double, so short to float takes three instructions: H_Convert_L,
// L_Convert_D and D_Convert_F. Float to float does not get here, because convert() returns early
// on equal types.
void toDouble(const Emitter &e, uint16_t from, uint16_t to) {
  switch (promoteToLong(e, from)) {
  case kQelTypeLong: e.op(L_Convert_D, X_L_Convert_X_D); break;
  case kQelTypeFloat: e.op(F_Convert_D, X_F_Convert_X_D); break;
  case kQelTypeDouble: break;
  case kQelTypeAny: e.op(A_Convert_D, X_A_Convert_X_D); break;
  case kQelTypeString: e.op(S_Convert_D, X_S_Convert_X_D); break;
  default: cannot("Cannot convert %s (%d) to double", from);
  }
  if (to == kQelTypeFloat)
    e.op(D_Convert_F, X_D_Convert_X_F);
}

// The notice for an object or other pointer turned into text implicitly.
void warnPointerToString(uint16_t from) {
  // Bit 0 of gQel_CheckObjToString turns the notice on; bit 2 sends it to the console with file
  // and line instead of raising a compile warning.
  if (!(gQel_CheckObjToString & 1))
    return;
  const char *arrayOf = dims(from) ? " array of" : "";
  const char *name = "";
  uint16_t id = element(from);
  // An ID beyond the table, or one with no symbol, leaves the name empty; the type number is still
  // printed.
  if (id < kQelTypeTableSize && gQel_ObjectSymbols && gQel_ObjectSymbols[id])
    name = gQel_ObjectSymbols[id]->SymName();
  if (gQel_CheckObjToString & 4) {
    const char *file = gQel_IncludeFileName[1] ? gQel_IncludeFileName[1] : "";
    qelcomp::ConsolePrintf("%s:%d Converting%s type %s (%d) to string without explicit cast\n", file,
                           gQel_LexLineNumber, arrayOf, name, from);
    return;
  }
  Qel_CompileWarning("Converting%s type %s (%d) to string at line %d without explicit cast", arrayOf, name,
                     from, gQel_LexLineNumber);
}

void toString(const Emitter &e, uint16_t from, int16_t cast) {
  // Float goes to text through double: F_Convert_D here, then D_Convert_S from the switch.
  if (from == kQelTypeFloat) {
    e.op(F_Convert_D, X_F_Convert_X_D);
    from = kQelTypeDouble;
  }
  switch (promoteToLong(e, from)) {
  case kQelTypeLong: e.op(L_Convert_S, X_L_Convert_X_S); return;
  case kQelTypeDouble: e.op(D_Convert_S, X_D_Convert_X_S); return;
  case kQelTypeAny:
    if (cast)
      e.op(A_Convert_S_X, X_A_Convert_X_S_X);
    else
      e.op(A_Convert_S, X_A_Convert_X_S);
    return;
  case kQelCharArray1: e.op(CA_Convert_S, X_CA_Convert_X_S); return;
  default: break;
  }
  if (!dims(from) && isEnumID(from)) {
    e.typed(E_Convert_S, X_E_Convert_X_S, from);
    return;
  }
  // What is left has to be some kind of pointer, since convert() has already dealt with void and
  // with string to string.
  bool pointer = dims(from) || from == kQelTypeProc || from == kQelTypeUnknown || from == kQelTypeInternal ||
                 isStructID(from);
  QEL_ASSERT(pointer, "gencvt", 1);
  // A written cast silences the notice, and a value of unknown type does not raise it.
  if (!cast && from != kQelTypeUnknown)
    warnPointerToString(from);
  e.op(P_Convert_S, X_P_Convert_X_S);
}

// The array test comes before the enum test because isEnumID ignores dimension bits: an array of
// enums would otherwise be converted as a single enum value. Enums arrive here with their own
// type, since convert() skips its reduction to long for this target.
void toAny(const Emitter &e, uint16_t from) {
  if (dims(from)) {
    e.typed(P_Convert_A, X_P_Convert_X_A, from);
    return;
  }
  if (isEnumID(from)) {
    e.typed(E_Convert_A, X_E_Convert_X_A, from);
    return;
  }
  switch (from) {
  case kQelTypeChar: e.op(C_Convert_A, X_C_Convert_X_A); return;
  case kQelTypeShort: e.op(H_Convert_A, X_H_Convert_X_A); return;
  case kQelTypeLong: e.op(L_Convert_A, X_L_Convert_X_A); return;
  case kQelTypeFloat: e.op(F_Convert_A, X_F_Convert_X_A); return;
  case kQelTypeDouble: return; // a double is an Any already
  default: break;
  }
  bool pointer = from == kQelTypeString || from == kQelTypeProc || from == kQelTypeUnknown ||
                 from == kQelTypeInternal || isStructID(from);
  QEL_ASSERT(pointer, "gencvt", 2);
  e.typed(P_Convert_A, X_P_Convert_X_A, from);
}

bool isPointerTarget(uint16_t to) {
  return dims(to) || to == kQelTypeProc || to == kQelTypeInternal || isStructID(to);
}

// The tests run from pairs that need no code, to pairs that need a check, to errors. A descendant
// passes for its ancestor with nothing emitted; the reverse direction emits P_CheckStruct_P with
// the target type. Of the pairs that reach the switch, only string to kQelCharArray1 still has a
// conversion.
void pointerToPointer(const Emitter &e, uint16_t from, uint16_t to) {
  if (from == kQelTypeUnknown && isPointerTarget(to))
    return;
  if (from == kQelTypeInternal || to == kQelTypeInternal)
    return; // the internal object type passes wherever a pointer is expected
  if (from != kQelTypeUnknown && from != kQelTypeAny && Qel_IDIsKindOfID(from, to))
    return;
  if (to == kQelTypeProc && !dims(from) && isStructID(from) && Qel_IDIsKindOfID(from, kProcSymClass))
    return;
  if (to != kQelTypeUnknown && to != kQelTypeAny && Qel_IDIsKindOfID(to, from)) {
    e.typed(P_CheckStruct_P, X_P_CheckStruct_X_P, to);
    return;
  }
  switch (to) {
  case kQelCharArray1:
    if (from == kQelTypeString) {
      e.op(S_Convert_CA, X_S_Convert_X_CA);
      return;
    }
    cannot("Cannot convert %s (%d) to char[*]", from);
  case kQelShortArray1: cannot("Cannot convert %s (%d) to short[*]", from);
  case kQelLongArray1: cannot("Cannot convert %s (%d) to long[*]", from);
  default: cannotPair(from, to);
  }
}

// Enum types are reduced before the equality test, so that enum to long, or one enum to another,
// emits nothing.
void convert(const Emitter &e, uint16_t from, uint16_t to, int16_t cast) {
  if (to != kQelTypeAny) {
    // The reduction keeps the dimension bits, so an array of enums is treated as an array of long.
    // A single enum value going to string keeps its type, because E_Convert_S carries that type as
    // an operand.
    if (isEnumID(from) && !(to == kQelTypeString && !dims(from)))
      from = kQelTypeLong | dims(from);
    if (isEnumID(to))
      to = kQelTypeLong | dims(to);
  }
  if (from == to)
    return;
  if (from == kQelTypeVoid)
    Qel_CompileError("Cannot convert from void to %s", typeName(to));
  if (to == kQelTypeVoid)
    Qel_CompileError("Cannot convert to type void");
  if (dims(from) && to == kQelTypeArray)
    return;
  if (from == kQelTypeString && to == kQelShortArray1)
    return e.op(S_Convert_HA, X_S_Convert_X_HA);
  // Short and long arrays must be caught ahead of the switch: toString has a case for char arrays
  // only and would treat these as plain pointers.
  if (from == kQelShortArray1 && to == kQelTypeString)
    return e.op(HA_Convert_S, X_HA_Convert_X_S);
  if (from == kQelTypeString && to == kQelLongArray1)
    return e.op(S_Convert_LA, X_S_Convert_X_LA);
  if (from == kQelLongArray1 && to == kQelTypeString)
    return e.op(LA_Convert_S, X_LA_Convert_X_S);
  switch (to) {
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong: return toLong(e, from, to);
  case kQelTypeFloat:
  case kQelTypeDouble: return toDouble(e, from, to);
  case kQelTypeString: return toString(e, from, cast);
  case kQelTypeAny: return toAny(e, from);
  default: break;
  }
  // Catching Any here keeps it away from pointerToPointer, whose rule for kQelTypeInternal would
  // let it pass with no code at all.
  if (from == kQelTypeAny && isPointerTarget(to))
    return e.typed(A_Convert_P, X_A_Convert_X_P, to);
  pointerToPointer(e, from, to);
}

} // namespace

void Qel_GenConvertTop(uint16_t from, uint16_t to, int16_t cast) { convert(Emitter{false}, from, to, cast); }

void Qel_GenConvertUnder(uint16_t from, uint16_t to, int16_t cast) { convert(Emitter{true}, from, to, cast); }

void Qel_GenConvertThird(uint16_t from, uint16_t to) {
  QEL_ASSERT(to == kQelTypeLong, "gencvt", 3);
  // Only a single enum value is reduced to long; an array of enums ends in the error below. Char
  // and short need no second step, as long is the only target.
  if (isEnumID(from) && !dims(from))
    from = kQelTypeLong;
  if (from == to)
    return;
  if (from == kQelTypeVoid)
    Qel_CompileError("Cannot convert from void to %s", typeName(to));
  switch (from) {
  case kQelTypeChar: Qel_GenInst(X_X_C_Convert_X_X_L, "convert"); return;
  case kQelTypeShort: Qel_GenInst(X_X_H_Convert_X_X_L, "convert"); return;
  case kQelTypeFloat: Qel_GenInst(X_X_F_Convert_X_X_L, "convert"); return;
  case kQelTypeDouble: Qel_GenInst(X_X_D_Convert_X_X_L, "convert"); return;
  case kQelTypeAny: Qel_GenInst(X_X_A_Convert_X_X_L, "convert"); return;
  case kQelTypeString: Qel_GenInst(X_X_S_Convert_X_X_L, "convert"); return;
  default: cannot("Cannot convert %s (%d) to long", from);
  }
}

void Qel_GenConvertArrayTop(uint16_t from, uint16_t to) {
  if (from == to)
    return;
  // Enums are reduced for the comparison only: the error message and the emitted instruction keep
  // the caller's types.
  uint16_t f = isEnumID(from) ? (kQelTypeLong | dims(from)) : from;
  uint16_t t = isEnumID(to) ? (kQelTypeLong | dims(to)) : to;
  bool allowed = false;
  // The dimension bits must match. Two object types must be related in one direction or the other,
  // so casts down the class tree pass too. An object type pairs with a non-object type only if
  // that is Any, and two non-object element types pass whatever they are, for example a char array
  // to a double array.
  if (dims(f) == dims(t)) {
    bool fs = isStructID(element(f)), ts = isStructID(element(t));
    if (fs && ts)
      allowed = Qel_IDIsKindOfID(element(f), element(t)) || Qel_IDIsKindOfID(element(t), element(f));
    else if (fs || ts)
      allowed = element(fs ? t : f) == kQelTypeAny;
    else
      allowed = true;
  }
  if (!allowed)
    cannotPair(from, to);
  Qel_GenInstType(X_ArrayConvert_X, to, "array convert");
}
