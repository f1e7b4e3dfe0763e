// Objects of classes defined in source: field set-up, override lookup,
// automation names and sorting by a field. The classes are entered by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "corelang/array.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "drovan/values.h"
#include "lowmem/lowregion.h"
#include "valuetest.h"

namespace {

// Both numbers serve as type codes and as indexes into gQel_ObjectSymbols. SetUp puts
// gQel_NextStructID at 996, just below them.
constexpr short kBase = 998;  // class Rec { long n; any a; string s; show(); }
constexpr short kChild = 997; // class SubRec : Rec {}

// Enters Rec and SubRec directly into the symbol table before each test and takes them out
// afterwards. SubRec gets no fields or methods of its own, so whatever a test finds through kChild
// is reached through the super link to Rec. Objects have no C++ type that names the language
// fields; tests reach those by the offsets saved here.
class SourceClassTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(gQel_ObjectSymbols, nullptr);
    savedNextStruct = gQel_NextStructID;
    gQel_NextStructID = 996;
    base = enter("Rec", kBase, nullptr);
    // Field space starts after the C++ part of the object. This has to be set before the first
    // addField, or n would be laid over the object's own header.
    base->ssym_fieldbytes = static_cast<int16_t>(sizeof(cQelObject));
    nOffset = addField("n", kQelTypeLong);
    aOffset = addField("a", kQelTypeAny);
    sOffset = addField("s", kQelTypeString);
    show = new cQelProcSym("show", kQelTypeVoid);
    // The codes 77 and 78 only need to differ, so that a lookup can show which of the two methods
    // it found.
    show->psym_methodcode = 77;
    other = new cQelProcSym("other", kQelTypeVoid);
    other->psym_methodcode = 78;
    // The chain order matters: show is method 1 and other is method 2, and the dispatch
    // identifiers are built from these positions.
    show->sym_next = other;
    base->ssym_methods = show;
    child = enter("SubRec", kChild, base);
  }
  // The symbol table and the next-id counter are globals that outlive the fixture. A slot left
  // filled would let a later test find a class it never entered.
  void TearDown() override {
    gQel_ObjectSymbols[kBase] = nullptr;
    gQel_ObjectSymbols[kChild] = nullptr;
    gQel_NextStructID = savedNextStruct;
  }
  // Two type numbers are involved: id is the type the symbol describes and the slot it is found
  // under, while SetTypeID marks the symbol itself as being a struct symbol.
  cQelStructSym *enter(const char *name, short id, cQelStructSym *super) {
    auto *cls = new cQelStructSym(name, static_cast<uint16_t>(id), super);
    cls->SetTypeID(kQelStructSymID);
    gQel_ObjectSymbols[id] = cls;
    return cls;
  }
  // Reserves room in Rec for one more field and returns its byte offset, which field() later
  // needs. It works on base only, so base must be entered first.
  std::int16_t addField(const char *name, short type) {
    std::int16_t offset = Qel_SymAllocateField(base, static_cast<uint16_t>(type));
    auto *field = new cQelFieldSym(name, static_cast<uint16_t>(type), offset);
    field->SetTypeID(kQelFieldSymID);
    // Each new field goes to the head of the list, so after SetUp the chain runs s, a, n, the
    // reverse of the declaration order.
    field->sym_next = base->ssym_fields;
    base->ssym_fields = field;
    return offset;
  }
  // Builds an object without putting a record on the constructor stack. Rec's size is used for
  // both classes, which holds because SubRec adds no fields.
  cQelObject *instance(short id) {
    // The size given to new is only the room beyond the C++ object, so the header is subtracted
    // from the class's total byte count.
    auto *object = new (static_cast<std::size_t>(base->ssym_fieldbytes) - sizeof(cQelObject)) cQelObject();
    Qel_SetObjectID(object, id);
    Qel_InitStructFields(object, id);
    return object;
  }
  // Views the raw bytes at an offset as a T. The caller must pass the type that matches the
  // declaration: int32_t for n, Any for a, and a 32-bit low address for s.
  template <typename T>
  T &field(cQelObject *object, std::int16_t offset) {
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(object) + offset);
  }

  short savedNextStruct = 0;
  cQelStructSym *base = nullptr, *child = nullptr;
  cQelProcSym *show = nullptr, *other = nullptr;
  std::int16_t nOffset = 0, aOffset = 0, sOffset = 0;
};

TEST_F(SourceClassTest, FieldsStartAsNilAndTheEmptyString) {
  cQelObject *object = instance(kChild);
  EXPECT_EQ(object->IsStruct(), 1);
  EXPECT_EQ(cQelObject::create()->IsStruct(), 0);
  EXPECT_EQ(field<std::int32_t>(object, nOffset), 0);
  EXPECT_TRUE(field<Any>(object, aOffset).isNil());
  // A string field holds a 32-bit address, so this checks that it points to the shared
  // gQel_NullString rather than comparing text.
  EXPECT_EQ(field<std::uint32_t>(object, sOffset), lowmem::toLow32(gQel_NullString));
}

// Qel_cObjectInit takes no arguments: it reads the class and byte count from the stack record at
// gQel_NewDataDepth, so both must be set before the call.
TEST_F(SourceClassTest, LanguageNewTakesTheSizeAndClassFromTheConstructorStack) {
  std::int16_t savedDepth = gQel_NewDataDepth;
  gQel_NewDataDepth = 0;
  gQel_NewDataStack[0] = {kBase, base->ssym_fieldbytes};
  cQelObject *object = Qel_cObjectInit();
  gQel_NewDataDepth = savedDepth;
  EXPECT_EQ(object->typeID(), kBase);
  // The allocator may hand out a larger block than was asked for, hence at least and not exactly.
  EXPECT_GE(Qel_MemCsBlockSize(object), static_cast<unsigned>(base->ssym_fieldbytes));
  // Depth -1 means that no construction is in progress, so there is no record to read and the call
  // raises.
  gQel_NewDataDepth = -1;
  // A search by rfind from position 0 can only match at the very start, so this is a prefix test;
  // the rest of the message is left open.
  EXPECT_EQ(raised([] { Qel_cObjectInit(); }).rfind("Assert failed in object", 0), 0u);
  gQel_NewDataDepth = savedDepth;
}

// Native code makes instances anywhere: with no "new" in progress (a menu
// command) and inside another one's construction, which keeps its record.
TEST_F(SourceClassTest, CreateInstanceWorksOutsideAndInsideALanguageNew) {
  std::int16_t savedDepth = gQel_NewDataDepth;
  // The first round has no construction in progress, the second has one whose record sits in entry
  // 0.
  for (std::int16_t outer : {std::int16_t{-1}, std::int16_t{0}}) {
    gQel_NewDataDepth = outer;
    gQel_NewDataStack[0] = {kBase, base->ssym_fieldbytes};
    cQelObject *object = Qel_CreateInstance<cQelObject>(kChild);
    EXPECT_EQ(gQel_NewDataDepth, outer);
    // Only in the nested round does entry 0 belong to someone. At depth -1 it is free, so its
    // contents afterwards are not checked.
    if (outer == 0) {
      EXPECT_EQ(gQel_NewDataStack[0].typeID, kBase);
    }
    EXPECT_EQ(object->typeID(), kChild);
    EXPECT_EQ(object->objectFlags() & kQelUnderConstruction, 0);
    EXPECT_GE(Qel_MemCsBlockSize(object), static_cast<unsigned>(base->ssym_fieldbytes));
    EXPECT_TRUE(field<Any>(object, aOffset).isNil());
    EXPECT_EQ(field<std::uint32_t>(object, sOffset), lowmem::toLow32(gQel_NullString));
  }
  gQel_NewDataDepth = savedDepth;
}

// Raises from inside its constructor, so the failure comes when Qel_CreateInstance is already
// under way and has to be undone.
struct RaisingObject : cQelObject {
  RaisingObject() { Qel_RuntimeError("construction failed"); }
};

// Covers two failures: a constructor that raises, and a type code that is no object class. After
// either, the depth must be back at -1, or the next language new would start from a stale record.
TEST_F(SourceClassTest, CreateInstanceLeavesTheConstructorStackAsItWasWhenItFails) {
  std::int16_t savedDepth = gQel_NewDataDepth;
  gQel_NewDataDepth = -1;
  EXPECT_EQ(raised([] { Qel_CreateInstance<RaisingObject>(kChild); }), "construction failed");
  EXPECT_EQ(gQel_NewDataDepth, -1);
  EXPECT_EQ(raised([] { Qel_CreateInstance<cQelObject>(kQelTypeLong); }).rfind("Non-object type", 0), 0u);
  EXPECT_EQ(gQel_NewDataDepth, -1);
  gQel_NewDataDepth = savedDepth;
}

// Follows one cache record through a hit, a stale hit, a version change and a change of class.
TEST_F(SourceClassTest, OverrideLookupIsCachedPerClassAndVersion) {
  cQelObject *object = instance(kBase);
  mVCLookup cache = {};
  EXPECT_EQ(object->MLookup("show", &cache), 1);
  EXPECT_EQ(cache.found, show);
  EXPECT_EQ(cache.methodCode, 77);
  EXPECT_EQ(cache.classID, kBase);
  // Symbols change; the cache holds until the version moves.
  base->ssym_methods = other;
  // Show is no longer on Rec's chain, yet the lookup still succeeds, because class and version
  // match what the cache recorded.
  EXPECT_EQ(object->MLookup("show", &cache), 1);
  // Raising the version makes the cached answer stale. The method is searched for again, is
  // missing, and the lookup raises.
  ++gQel_SymtabVersion;
  EXPECT_EQ(raised([&] { object->MLookup("show", &cache); }).rfind("Assert failed in object", 0), 0u);
  // Show has to be back on the chain before the SubRec lookup, which finds it through the
  // superclass.
  base->ssym_methods = show;
  // Another class re-resolves the method code it has cached.
  cQelObject *sub = instance(kChild);
  EXPECT_EQ(sub->MLookup("show", &cache), 1);
  EXPECT_EQ(cache.classID, kChild);
  EXPECT_EQ(cache.found, show);
}

// An identifier carries the number of steps up the class chain in its high half and the method's
// position, counted from 1, in its low half. From SubRec, Rec is one step up, so other is 65536 +
// 2 = 65538 and show is 65537.
TEST_F(SourceClassTest, DispatchIdentifiersNameDepthAndPosition) {
  cQelObject *object = instance(kChild);
  QelOleChar exact[] = u"other", folded[] = u"SHOW", missing[] = u"nothing";
  QelOleChar *one[] = {exact};
  QelDISPID ids[2] = {0, 0};
  EXPECT_EQ(object->GetIDsOfNames(kQelIID_NULL, one, 1, 0, ids), kQelS_OK);
  EXPECT_EQ(ids[0], (1 << 16) | 2);
  // SHOW finds show, so the name match ignores case.
  QelOleChar *caseless[] = {folded};
  EXPECT_EQ(object->GetIDsOfNames(kQelIID_NULL, caseless, 1, 0, ids), kQelS_OK);
  EXPECT_EQ(ids[0], (1 << 16) | 1);
  QelOleChar *unknown[] = {missing};
  EXPECT_EQ(object->GetIDsOfNames(kQelIID_NULL, unknown, 1, 0, ids), kQelDISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], -1);
  // One unknown name makes the whole call report failure, but the known name still gets its
  // identifier; only the unknown one is set to -1.
  QelOleChar *named[] = {exact, missing};
  EXPECT_EQ(object->GetIDsOfNames(kQelIID_NULL, named, 2, 0, ids), kQelDISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], (1 << 16) | 2);
  EXPECT_EQ(ids[1], -1);
  EXPECT_EQ(object->GetIDsOfNames(kQelIID_IDispatch, one, 1, 0, ids), kQelDISP_E_UNKNOWNINTERFACE);
  // Rec has two methods, so position 3 names nothing.
  EXPECT_EQ(object->Invoke((1 << 16) | 3, kQelIID_NULL, 0, 1, nullptr, nullptr, nullptr, nullptr),
            kQelDISP_E_MEMBERNOTFOUND);
  // Depth 2 lies beyond the chain, which ends with Rec at depth 1.
  EXPECT_EQ(object->Invoke(2 << 16 | 1, kQelIID_NULL, 0, 1, nullptr, nullptr, nullptr, nullptr),
            kQelDISP_E_MEMBERNOTFOUND);
}

// The records get n = 30, 10, 20 and a = 3.0, 1.0, 2.0, so both fields sort the same way. A first
// argument of 1 sorts upwards and 0 downwards.
TEST_F(SourceClassTest, SortByField) {
  cQelArray *records = Qel_Array(kBase, 3);
  const std::int32_t values[] = {30, 10, 20};
  for (int i = 0; i < 3; ++i) {
    cQelObject *r = instance(kBase);
    field<std::int32_t>(r, nOffset) = values[i];
    field<Any>(r, aOffset) = Any(values[i] / 10.0);
    records->set(r, i);
  }
  char n[] = "n", a[] = "a", none[] = "zz";
  records->sort(1, n, 0);
  EXPECT_EQ(field<std::int32_t>(records->getPointer(0), nOffset), 10);
  EXPECT_EQ(field<std::int32_t>(records->getPointer(2), nOffset), 30);
  // Downwards by a gives 3.0, 2.0, 1.0, so the record with n = 30 comes first.
  records->sort(0, a, 0);
  EXPECT_EQ(field<std::int32_t>(records->getPointer(0), nOffset), 30);
  EXPECT_EQ(raised([&] { records->sort(1, none, 0); }), "Field zz not a field of object-type Rec");
  EXPECT_EQ(raised([&] { records->sort(1, nullptr, 0); }),
            "Field name must be specified when sorting array of complex types");
  // The middle record now holds text while the other two hold numbers, and values of mixed type
  // have no common order.
  field<Any>(records->getPointer(1), aOffset) = Any(Qel_CopyString("text"));
  EXPECT_EQ(raised([&] { records->sort(1, a, 0); }),
            "Field of type Any contains varying datatypes in the array;\nsorting not allowed");
  // The sort that follows uses n, so the text left in a plays no part and the nil element is what
  // raises.
  records->set(static_cast<cQelObject *>(nullptr), 2);
  EXPECT_EQ(raised([&] { records->sort(1, n, 0); }), "Attempt to sort array with NIL array elements");
  cQelArray *longs = Qel_Array(kQelTypeLong, 2);
  EXPECT_EQ(raised([&] { longs->sort(1, n, 0); }),
            "Sort by field only applies to arrays of structures or objects");
}

// An Any converts to a class when the held object is of that class or of a subclass, and the
// pointer comes back unchanged. Arrays follow the same rule, element by element.
TEST_F(SourceClassTest, PointerConversionFollowsTheClassChain) {
  cQelObject *sub = instance(kChild);
  cQelObject *rec = instance(kBase);
  Any asChild(kChild, sub);
  EXPECT_EQ(Qel_AnyToPointer(asChild.getAny(), kBase), reinterpret_cast<char *>(sub));
  // Declared as the base class but holding the subclass: its own class decides.
  Any declaredBase(kBase, sub);
  EXPECT_EQ(Qel_AnyToPointer(declaredBase.getAny(), kChild), reinterpret_cast<char *>(sub));
  EXPECT_EQ(Qel_AnyDynType(declaredBase), kChild);
  EXPECT_EQ(raised([&] { Qel_AnyToPointer(Any(kBase, rec).getAny(), kChild); }),
            "Cannot convert Any variable of type Rec to type SubRec");
  // Here the type code is taken from the value pointed to: SubRec from the object, and a
  // one-dimensional long array from longs.
  EXPECT_EQ(Any("ignored", 0, sub).typeCode(), kChild);
  cQelArray *longs = Qel_Array(kQelTypeLong, 1);
  EXPECT_EQ(Any("ignored", 0x4000, longs).typeCode(), kQelLongArray1);

  cQelArray *children = Qel_Array(kChild, 2);
  children->set(sub, 0);
  // Converting to the base class gives a new array with a body of its own, but the elements are
  // pointers to the same objects.
  cQelArray *asBase = Qel_ArrayConvert(children, Qel_MakeArrayCode(kBase, 1));
  EXPECT_NE(asBase, children);
  EXPECT_EQ(asBase->mElementType, kBase);
  EXPECT_NE(asBase->mBody, children->mBody);
  EXPECT_EQ(asBase->getPointer(0), sub);
  cQelArray *bases = Qel_Array(kBase, 2);
  bases->set(sub, 0);
  // Element 0 is a SubRec and would pass; the plain Rec at element 1 makes the downward conversion
  // raise.
  bases->set(rec, 1);
  EXPECT_EQ(raised([&] { Qel_ArrayConvert(bases, Qel_MakeArrayCode(kChild, 1)); }),
            "Attempt to convert incompatible array element Rec to SubRec");
}

TEST_F(SourceClassTest, EnumerationArraysAreRelabelled) {
  constexpr short kEnum = 1299;
  auto *e = new cQelEnumSym("Colour", kEnum);
  e->SetTypeID(kQelEnumSymID);
  gQel_ObjectSymbols[kEnum] = e;
  cQelArray *a = Qel_Array(kQelTypeLong, 2);
  a->getLong(1) = 2;
  cQelArray *relabelled = Qel_ArrayConvert(a, Qel_MakeArrayCode(kEnum, 1));
  EXPECT_NE(relabelled, a);
  EXPECT_EQ(relabelled->mElementType, kEnum);
  // The body is shared with the original, unlike the class arrays above: a write through one array
  // shows in the other.
  EXPECT_EQ(relabelled->mBody, a->mBody);
  Any value = Qel_EnumToAnyVar(4, kEnum);
  EXPECT_EQ(Qel_AnyToLong(value.getAny()), 4);
  EXPECT_EQ(Qel_CompareAnys(value.getAny(), Any(4).getAny(), 1), 0);
  // The increment takes 4 to 5 and keeps the enumeration type instead of falling back to a plain
  // long.
  Qel_IncAny(&value);
  EXPECT_EQ(value.typeCode(), kEnum);
  EXPECT_EQ(value.payload(), 5u);
  // An enumerator is never taken for an object's address.
  EXPECT_EQ(raised([&] { Qel_AnyToPointer(value.getAny(), kBase); }),
            "Cannot convert Any variable of type Colour to type Rec");
  // TearDown knows only the slots of Rec and SubRec, so this one is emptied here.
  gQel_ObjectSymbols[kEnum] = nullptr;
}

// A procedure whose call records its arguments.
class cRecordingProc : public cQelProcSym {
public:
  cRecordingProc() : cQelProcSym("recorder", kQelTypeAny) {}
  Any executeCall(int32_t count, Any *args) override {
    seen = count;
    // Summing the arguments as doubles shows that each one arrived, whatever number type it was
    // passed as.
    double sum = 0;
    for (int32_t i = 0; i < count; ++i)
      sum += Qel_AnyToDouble(args[i].getAny());
    return Any(sum);
  }
  // Starting at -1 tells a call with no arguments from no call at all.
  int32_t seen = -1;
};

TEST(AnyExecute, CallsTheHeldProcedureWithItsArguments) {
  auto *proc = new cRecordingProc();
  proc->SetTypeID(kQelProcSymID);
  Any held(static_cast<cQelProcSym *>(proc));
  EXPECT_EQ(held.typeCode(), kQelTypeProc);
  Any result = held.execute(3, Any(1), Any(2.5), Any(static_cast<short>(3)));
  EXPECT_EQ(proc->seen, 3);
  // 1 + 2.5 + 3, from an int, a double and a short.
  EXPECT_EQ(result.getAny(), 6.5);
}

} // namespace
