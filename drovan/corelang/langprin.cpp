// The append family: values written to the console as they are rendered.
// An interrupted console abandons the print through a raise without an
// exception object.
#include "corelang/langprin.h"

#include <cstdio>
#include <cstring>

#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/members.h"
#include "corelang/numtext.h"
#include "corelang/object.h"
#include "corelang/parmsyms.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "lowmem/lowregion.h"

// Consulted in two places: Qel_AppendAny hands it on as the expand argument, and Qel_AppendArray
// reads it directly. An array reached through an object's field therefore lists its elements while
// this is set, even when the caller passed expand as 0.
int16_t gQel_ExpandAppends = 1;

namespace {

// Every value printed through here can end the whole append: the raise leaves all nested append
// calls at once, so nothing after an interrupted piece is written.
void checked(int interrupted) {
  if (interrupted)
    Qel_Throw(nullptr, 0);
}

bool isEnum(int id) { return Qel_IsEnumType(id); }

// An enumerator's name, or the number when it has none.
void appendEnum(int32_t value, int id) {
  auto *sym = static_cast<cQelEnumSym *>(gQel_ObjectSymbols ? gQel_ObjectSymbols[id] : nullptr);
  char *name = sym ? sym->GetEnumerator(value) : nullptr;
  if (name)
    Qel_AppendString(name);
  else
    Qel_AppendLong(value);
}

// Ids outside the table give null instead of an out-of-range read. Callers must be ready for null
// and then fall back to the name of the id.
cQelStructSym *classSymbol(int id) {
  if (!gQel_ObjectSymbols || id <= 0 || id >= kQelTypeTableSize)
    return nullptr;
  return static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]);
}

template <typename T>
T readAt(const char *address) {
  // Copying the bytes keeps the read valid for fields and elements that are not aligned for T.
  T v;
  std::memcpy(&v, address, sizeof v);
  return v;
}

// Pointers inside objects and array bodies are 32-bit low addresses.
cQelObject *pointerAt(const char *address) {
  return lowmem::fromLow32<cQelObject>(readAt<uint32_t>(address));
}

// One value read at address by its type; the others fire the assertion.
void appendTyped(const char *address, uint16_t type, int16_t expand) {
  int id = Qel_TypeIdentifier(static_cast<short>(type));
  // The array test has to come before the enum test and the switch, which look only at id. A slot
  // declared as an array holds a pointer and must not be read as one value of its element type.
  if (Qel_TypeHasArrayBits(static_cast<short>(type))) {
    Qel_AppendPointer(pointerAt(address), 0);
    return;
  }
  if (isEnum(id)) {
    appendEnum(readAt<int32_t>(address), id);
    return;
  }
  switch (id) {
  // The cast fixes the sign whatever plain char is on the platform: the byte 0xFF prints as -1,
  // not 255.
  case kQelTypeChar: Qel_AppendLong(static_cast<signed char>(address[0])); return;
  case kQelTypeShort: Qel_AppendLong(readAt<int16_t>(address)); return;
  case kQelTypeLong: Qel_AppendLong(readAt<int32_t>(address)); return;
  case kQelTypeFloat: Qel_AppendDouble(readAt<float>(address)); return;
  case kQelTypeDouble: Qel_AppendDouble(readAt<double>(address)); return;
  case kQelTypeAny: Qel_AppendAny(Any(readAt<double>(address))); return;
  case kQelTypeString: Qel_AppendString(reinterpret_cast<char *>(pointerAt(address))); return;
  default: break;
  }
  if (id == kQelTypeInternal || id >= 17) {
    Qel_AppendPointer(pointerAt(address), expand);
    return;
  }
  QelTrap guard; // the assertion is reported, then the value still printed
  try {
    Qel_Assert("append", __LINE__);
  } catch (QelRaise &raise) {
    // Only a raise belonging to this guard is swallowed. Any other, such as one meant for an outer
    // trap, must travel on.
    if (!guard.Owns(raise))
      throw;
    guard.Caught();
  }
  Qel_AppendPointer(pointerAt(address), 0);
}

// The arrays and objects being expanded, outermost first. One met again on
// the way down (an array holding itself), or one below the depth limit, is
// written unexpanded: the walk then ends however the values are linked.
constexpr int kMaxExpandDepth = 64;
// A stack shared by object and array expansion: entries 0 to gExpandDepth - 1 are in progress, the
// rest are stale.
const void *gExpanding[kMaxExpandDepth];
int gExpandDepth = 0;

// Scope guard for one entry of gExpanding. It enters the value when there is room and it is not
// already there, and the destructor removes it only if it was entered. Guards must be locals, so
// that they leave in the reverse order and the top entry is always their own.
class Expansion {
public:
  explicit Expansion(const void *value) {
    if (gExpandDepth >= kMaxExpandDepth)
      return;
    for (int i = 0; i < gExpandDepth; ++i)
      if (gExpanding[i] == value)
        return;
    gExpanding[gExpandDepth++] = value;
    entered_ = true;
  }
  ~Expansion() {
    if (entered_)
      --gExpandDepth;
  }
  // A copy would take the same entry off the stack twice.
  Expansion(const Expansion &) = delete;
  Expansion &operator=(const Expansion &) = delete;
  bool allowed() const { return entered_; }

private:
  bool entered_ = false;
};

} // namespace

void Qel_AppendLong(int32_t value) { checked(qelrt::consolePrintf("%ld", static_cast<long>(value))); }

void Qel_AppendDouble(double value) {
  char text[64];
  Qel_fpcnvrt("%g", text, sizeof text, value);
  checked(qelrt::consoleOutput(text));
}

// A null string prints nothing, unlike a null object, which prints as NIL.
void Qel_AppendString(const char *text) {
  if (text)
    checked(qelrt::consoleOutput(text));
}

void Qel_AppendAny(Any value) {
  // An Any without a tag is a plain double.
  short type = value.isTagged() ? value.typeCode() : kQelTypeDouble;
  int id = Qel_TypeIdentifier(type);
  if (!Qel_TypeHasArrayBits(type) && isEnum(id)) {
    appendEnum(Qel_AnyToLong(value.getAny()), id);
    return;
  }
  // The switch is on the full type and not on id, so an array code matches no basic case and goes
  // on to the pointer path below.
  switch (type) {
  case kQelTypeUnknown: Qel_AppendString("unknown"); return;
  case kQelTypeChar:
  case kQelTypeShort:
  case kQelTypeLong: Qel_AppendLong(Qel_AnyToLong(value.getAny())); return;
  case kQelTypeFloat:
  case kQelTypeDouble: Qel_AppendDouble(Qel_AnyToDouble(value.getAny())); return;
  case kQelTypeString: Qel_AppendString(Qel_AnyToPointer(value.getAny(), kQelTypeString)); return;
  // What a void procedure called through a proc variable gives back: no
  // object, printed as one.
  case kQelTypeVoid: Qel_AppendPointer(nullptr, gQel_ExpandAppends); return;
  default: break;
  }
  Qel_AppendPointer(reinterpret_cast<cQelObject *>(Qel_AnyToPointer(value.getAny(), type)),
                    gQel_ExpandAppends);
}

// What is printed depends on the object's own id, not on the type it was declared with. Procedure
// symbols show their name, arrays go to Qel_AppendArray, and class objects use their class's text
// procedure if it yields a text, otherwise type and address.
void Qel_AppendPointer(cQelObject *object, int16_t expand) {
  if (!object) {
    checked(qelrt::consolePrintf("NIL"));
    return;
  }
  int id = Qel_GetObjectID(object);
  if (id == kQelUserProcSymID || id == kQelCppProcSymID) {
    checked(qelrt::consolePrintf("(%s)%s", Qel_SymNameString(static_cast<uint16_t>(id)),
                                 static_cast<cQelSym *>(object)->sym_name));
    return;
  }
  if (id == kQelTypeArray) {
    Qel_AppendArray(static_cast<cQelArray *>(object));
    return;
  }
  if (id >= kQelTypeObject && Qel_IsClassType(id)) {
    cQelStructSym *cls = classSymbol(id);
    if (cls && cls->StringProc()) {
      auto textProc = reinterpret_cast<char *(*)(cQelObject *)>(cls->StringProc());
      // A null text is not an error: the object is then printed by address like one without a text
      // procedure.
      if (char *text = textProc(object)) {
        Qel_AppendString(text);
        return;
      }
    }
    checked(qelrt::consolePrintf("(%s)0x%lx",
                                 cls ? cls->sym_name : Qel_SymNameString(static_cast<uint16_t>(id)),
                                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object))));
    if (expand && cls) {
      Expansion expansion(object);
      // The fields are appended with expand 0, so an object inside this one shows as a single line
      // and expansion goes one object deep.
      if (expansion.allowed())
        Qel_AppendStruct(object, cls, 0);
    }
    return;
  }
  checked(qelrt::consolePrintf("(%s)0x%lx", Qel_SymNameString(static_cast<uint16_t>(id)),
                               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object))));
}

void Qel_AppendArray(cQelArray *array) {
  short dims = array->dimensionality();
  qelrt::consolePrintf("(%d-dimensional array of %s)", static_cast<int>(dims),
                       Qel_SymNameString(static_cast<uint16_t>(array->mElementType)));
  // Unused dimensions count as 1 so that the triple loop below serves every case: a
  // one-dimensional array of 5 gives 5, 1, 1 and runs five times. With no dimensions n1 is 0 and
  // no element is listed.
  int32_t n1 = dims >= 1 ? array->extent(1) : 0;
  int32_t n2 = dims >= 2 ? array->extent(2) : 1;
  int32_t n3 = dims >= 3 ? array->extent(3) : 1;
  if (dims == 1)
    qelrt::consolePrintf(" [%ld]", static_cast<long>(n1));
  else if (dims == 2)
    qelrt::consolePrintf(" [%ld,%ld]", static_cast<long>(n1), static_cast<long>(n2));
  else
    qelrt::consolePrintf(" [%ld,%ld,%ld]", static_cast<long>(n1), static_cast<long>(n2),
                         static_cast<long>(n3));
  if (!gQel_ExpandAppends)
    return;
  Expansion expansion(array);
  if (!expansion.allowed())
    return;
  // Large enough for the longest heading: three indexes of 10 digits, two commas and 7 fixed
  // characters make 39, plus the terminator.
  char head[80];
  for (int32_t i = 0; i < n1; ++i)
    for (int32_t j = 0; j < n2; ++j)
      for (int32_t k = 0; k < n3; ++k) {
        // The last index runs fastest: a 2 by 2 array is listed as [0,0], [0,1], [1,0], [1,1].
        if (dims == 1)
          std::snprintf(head, sizeof head, "\n [%ld] = ", static_cast<long>(i));
        else if (dims == 2)
          std::snprintf(head, sizeof head, "\n [%ld,%ld] = ", static_cast<long>(i), static_cast<long>(j));
        else
          std::snprintf(head, sizeof head, "\n [%ld,%ld,%ld] = ", static_cast<long>(i), static_cast<long>(j),
                        static_cast<long>(k));
        Qel_AppendString(head);
        Qel_AppendArrayElement(array, array->mElementType, i, j, k);
      }
}

void Qel_AppendArrayElement(cQelArray *array, int16_t elementType, int32_t i, int32_t j, int32_t k) {
  const char *address = array->GetElementAddress(i, j, k);
  appendTyped(address, static_cast<uint16_t>(elementType), 0);
}

void Qel_AppendStruct(cQelObject *object, cQelStructSym *cls, int16_t expand) {
  QEL_ASSERT(object, "append", __LINE__);
  if (!cls)
    return;
  // Inherited fields come first, from the topmost class down. The same object address serves each
  // level because field offsets count from the start of the object.
  if (cls->ssym_super)
    Qel_AppendStruct(object, cls->ssym_super, expand);
  // The list must be built before the loop below reads the field that holds it. Testing cls and
  // not the object's own class lets derived classes reach this through the superclass call above.
  if (cls->dsym_type == kQelProcSymID) // its list is one of the fields
    Qel_MakeParameterSyms(static_cast<cQelProcSym *>(object));
  if (cls->dsym_type == kQelStructSymID) // so are a class's member lists
    Qel_MakeMembers(static_cast<cQelStructSym *>(object));
  const char *base = reinterpret_cast<const char *>(object);
  for (cQelSym *f = Qel_ClassFields(cls); f; f = f->sym_next) {
    auto *field = static_cast<cQelFieldSym *>(f);
    Qel_AppendString("\n");
    Qel_AppendString(field->sym_name);
    Qel_AppendString(" = ");
    appendTyped(base + field->fsym_offset, field->sym_datatype, expand);
  }
}
