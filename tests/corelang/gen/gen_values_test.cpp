// Constants, variables, operators, assignments and conversions.
#include "gentest.h"

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"
#include "support/testenum.h"

#include <cstring>
#include <tuple>

namespace {

using ValueTest = GenTest;

// The pending flag puts X_Statement_X with the line number, 12 from SetUp, ahead of the first
// instruction and no other. For x += 2.5 the address stays on the stack beneath the old value, the
// long is widened to double under the constant, and the sum is narrowed again before the store, so
// the assignment's type is long. Opcode names list operands from the top of the stack down: in
// X_L_Convert_X_D the long lies below a top that is left alone.
TEST_F(ValueTest, CompoundAdditionOfDoubleToLong) {
  gQel_StatementPending = 1;
  yvalue lv = Qel_GenLvalue(name(x_));
  Qel_GenPushRvalue(lv);
  yvalue k = Qel_GenConstant(constant(kQelTypeDouble, "2.5"));
  EXPECT_EQ(Qel_GenAssignment(lv, PLUS_EQUAL, k.type), kQelTypeLong);
  Qel_GenInst(X_Pop, "clear stack");
  EXPECT_EQ(listing(), (Lines{"X_Statement_X 12", "Lvalue_P 8", "P_PushRvalue_L_P", "Constant_D 2.5",
                              "X_L_Convert_X_D", "D_D_Add_D", "D_Convert_L", "L_P_Store_L", "X_Pop"}));
}

// The resultType is what the returned descriptor carries and may differ from type: a char constant
// comes back as a long.
struct ConstantCase {
  uint16_t type;
  const char *text;
  Lines code;
  uint16_t resultType;
};

// Zero and one have opcodes without an operand; other values follow Constant_L as 32-bit longs. So
// 2147483648, which is 2^31, lists as -2147483648, and 0xFFFFFFFF, with every bit set, as -1. A
// leading 0 means octal: 017 is 1*8+7 = 15. Char bytes are signed, so 0xC8 gives 200-256 = -56.
// NIL is a zero that keeps the unknown type.
TEST_F(ValueTest, ConstantsChooseTheirShortestForm) {
  const ConstantCase cases[] = {
      {kQelTypeLong, "0", {"Zero_L"}, kQelTypeLong},
      {kQelTypeLong, "1", {"One_L"}, kQelTypeLong},
      {kQelTypeLong, "2147483648", {"Constant_L -2147483648"}, kQelTypeLong},
      {kQelTypeLong, "-2147483648", {"Constant_L -2147483648"}, kQelTypeLong},
      {kQelTypeLong, "0xFFFFFFFF", {"Constant_L -1"}, kQelTypeLong},
      {kQelTypeLong, "017", {"Constant_L 15"}, kQelTypeLong},
      {kQelTypeLong, "-5", {"Constant_L -5"}, kQelTypeLong},
      {kQelTypeChar, "A", {"Constant_L 65"}, kQelTypeLong},
      {kQelTypeChar, "\xC8", {"Constant_L -56"}, kQelTypeLong},
      {kQelTypeChar, "\x01", {"One_L"}, kQelTypeLong},
      {kQelTypeDouble, "1.0", {"One_D"}, kQelTypeDouble},
      {kQelTypeDouble, "0.0", {"Zero_D"}, kQelTypeDouble},
      {kQelTypeUnknown, "NIL", {"Zero_L"}, kQelTypeUnknown},
  };
  for (const auto &c : cases) {
    restart();
    std::string text = c.text;
    if (text == "\\xC8")
      text = "\xC8";
    else if (text == "\\x01")
      text = "\x01";
    yvalue v = Qel_GenConstant(constant(c.type, text.c_str()));
    EXPECT_EQ(listing(), c.code) << c.text;
    EXPECT_EQ(v.type, c.resultType) << c.text;
    // The descriptor went in with state None; Value tells later calls that the constant now lies
    // on the stack.
    EXPECT_EQ(v.kind, kQelYKindConstant);
    EXPECT_EQ(v.state, kQelYStateValue);
  }
}

// The first value is 2^31+1, one past the largest decimal accepted above, and the second needs 33
// bits. In 019 the 9 is no octal digit. The long row of nines exceeds even 64 bits, so overflow
// has to be noticed while reading digits, not only in the final value.
TEST_F(ValueTest, BadIntegerConstantsAreRefused) {
  const std::pair<const char *, const char *> cases[] = {
      {"2147483649", "Integer constant overflow: 2147483649"},
      {"0x100000000", "Integer constant overflow: 0x100000000"},
      {"019", "Invalid octal constant \"019\""},
      {"99999999999999999999", "Integer constant overflow: 99999999999999999999"},
  };
  // The init-capture copies text because a lambda cannot capture a structured binding directly in
  // C++17. Searching with find lets the message carry further words around the expected ones.
  for (const auto &[text, message] : cases)
    EXPECT_NE(raised([&, text = text] { Qel_GenConstant(constant(kQelTypeLong, text)); }).find(message),
              std::string::npos)
        << text;
}

// Code begins at offset 4, so the opcode word is at 4, the byte count at 6 and the text at 8. The
// count includes the terminating NUL and is rounded up to keep the next instruction on a word
// boundary: "abcd" takes 5 bytes, padded to 6, and ends at 14; "abc" takes exactly 4 and ends at
// 12.
TEST_F(ValueTest, StringConstantsArePaddedToEvenCounts) {
  Qel_GenConstant(constant(kQelTypeString, "abcd"));
  EXPECT_EQ(word(4), Constant_S);
  EXPECT_EQ(word(6), 6);
  EXPECT_EQ(std::memcmp(reinterpret_cast<char *>(gQel_Code) + 8, "abcd\0\0", 6), 0);
  EXPECT_EQ(gQel_PC, 14);
  restart();
  Qel_GenConstant(constant(kQelTypeString, "abc"));
  EXPECT_EQ(word(6), 4);
  EXPECT_EQ(std::memcmp(reinterpret_cast<char *>(gQel_Code) + 8, "abc\0", 4), 0);
  EXPECT_EQ(gQel_PC, 12);
}

// Passing k.type rather than the char type matters: the generator has already made the constant a
// long, so no conversion comes before the store.
TEST_F(ValueTest, CharConstantStoredIntoLong) {
  yvalue lv = Qel_GenLvalue(name(x_));
  yvalue k = Qel_GenConstant(constant(kQelTypeChar, "A"));
  Qel_GenAssignment(lv, '=', k.type);
  EXPECT_EQ(listing(), (Lines{"Lvalue_P 8", "Constant_L 65", "L_P_Store_L"}));
}

// Strings and objects share the pointer opcodes. An any variable has its own load but is stored
// with the double opcode, in line with ConversionRules, where double to any emits nothing.
TEST_F(ValueTest, LoadsAndStoresByType) {
  struct Case {
    cQelLocalSym *var;
    const char *load;
    const char *store;
  };
  const Case cases[] = {
      {c_, "P_Rvalue_C", "C_P_Store_C"}, {h_, "P_Rvalue_H", "H_P_Store_H"}, {x_, "P_Rvalue_L", "L_P_Store_L"},
      {f_, "P_Rvalue_F", "F_P_Store_F"}, {d_, "P_Rvalue_D", "D_P_Store_D"}, {a_, "P_Rvalue_A", "D_P_Store_D"},
      {s_, "P_Rvalue_P", "P_P_Store_P"}, {o_, "P_Rvalue_P", "P_P_Store_P"},
  };
  for (const auto &c : cases) {
    restart();
    yvalue lv = Qel_GenLvalue(name(c.var));
    EXPECT_EQ(Qel_GenRvalue(lv), c.var->sym_datatype);
    // A fresh descriptor is needed here, since Qel_GenLvalue refuses one whose address is already
    // stacked.
    Qel_GenStore(Qel_GenLvalue(name(c.var)), c.var->sym_datatype);
    EXPECT_EQ(listing(), (Lines{"Lvalue_P " + std::to_string(c.var->lsym_offset), c.load,
                                "Lvalue_P " + std::to_string(c.var->lsym_offset), c.store}))
        << c.var->sym_name;
    // The flag lives on the symbol, not in the code buffer, so restart does not clear it; each
    // variable appears in one case only.
    EXPECT_TRUE(c.var->sym_flags & kQelSymFlagRead);
  }
}

// The descriptor's kind and state decide what is allowed: only a name not yet stacked can have its
// address loaded, and only an lvalue can be read for update or assigned.
TEST_F(ValueTest, LvalueErrors) {
  yvalue k = constant(kQelTypeLong, "3");
  EXPECT_EQ(raised([&] { Qel_GenLvalue(k); }), "Attempt to load lvalue of a non-variable");
  yvalue stacked = name(x_);
  stacked.state = kQelYStateLvalue;
  EXPECT_EQ(raised([&] { Qel_GenLvalue(stacked); }), "Attempt to load lvalue that is already stacked");
  yvalue value = Qel_GenExpressionYValue(kQelTypeLong);
  EXPECT_EQ(raised([&] { Qel_GenPushRvalue(value); }), "Attempt to assign to a non-lvalue");
  EXPECT_EQ(raised([&] { Qel_GenAssignment(value, '=', kQelTypeLong); }),
            "Left hand side of assignment must be an lvalue");
  // Taking the address of a variable of unknown type succeeds; the error comes when its value is
  // read, because no load opcode can be chosen.
  cQelLocalSym *unset = Qel_NewLocalSym("u", kQelTypeUnknown, 80);
  yvalue ulv = Qel_GenLvalue(name(unset));
  EXPECT_EQ(raised([&] { Qel_GenRvalue(ulv); }), "Attempt to access value of undeclared variable (u)");
}

TEST_F(ValueTest, CompoundAssignmentsConvertThroughTheirOperation) {
  // s += 1: the string's value becomes double, the sum is stored as a string.
  yvalue lv = Qel_GenLvalue(name(s_));
  // The old value is loaded before the right side is generated, so it ends up second on the stack
  // and is converted there with an X_ opcode.
  Qel_GenPushRvalue(lv);
  Qel_GenConstant(constant(kQelTypeLong, "1"));
  Qel_GenAssignment(lv, PLUS_EQUAL, kQelTypeLong);
  EXPECT_EQ(listing(), (Lines{"Lvalue_P 24", "P_PushRvalue_P_P", "One_L", "X_S_Convert_X_D", "L_Convert_D",
                              "D_D_Add_D", "D_Convert_S", "P_P_Store_P"}));
  restart();
  // An object has no conversion to double, so the error arises from the operation's operand,
  // before any question of storing the sum.
  yvalue olv = Qel_GenLvalue(name(o_));
  Qel_GenPushRvalue(olv);
  Qel_GenConstant(constant(kQelTypeLong, "1"));
  EXPECT_EQ(raised([&] { Qel_GenAssignment(olv, PLUS_EQUAL, kQelTypeLong); }),
            "Cannot convert cGenThing (902) to double");
}

// The left operand was pushed first and lies under the right one, so its conversions use the X_
// forms.
struct OperatorCase {
  uint16_t left;
  int16_t op;
  uint16_t right;
  Lines code;
  uint16_t result;
};

// Operands are first brought to one common type, left before right. Integer types meet in long; a
// float, double or any on either side moves both to double. Thus char * short converts each
// operand to long and multiplies with L_L_Mul_L, while long + float becomes D_D_Add_D.
TEST_F(ValueTest, OperatorsPickTypedOpcodes) {
  const OperatorCase cases[] = {
      {kQelTypeLong, '+', kQelTypeLong, {"L_L_Add_L"}, kQelTypeLong},
      {kQelTypeChar, '*', kQelTypeShort, {"X_C_Convert_X_L", "H_Convert_L", "L_L_Mul_L"}, kQelTypeLong},
      {kQelTypeLong, '+', kQelTypeFloat, {"X_L_Convert_X_D", "F_Convert_D", "D_D_Add_D"}, kQelTypeDouble},
      {kQelTypeAny, '-', kQelTypeLong, {"X_A_Convert_X_D", "L_Convert_D", "D_D_Sub_D"}, kQelTypeDouble},
      // A double remainder stays in double: it never wraps through a long.
      {kQelTypeDouble, '%', kQelTypeLong, {"L_Convert_D", "D_D_Mod_D"}, kQelTypeDouble},
      {kQelTypeDouble, '/', kQelTypeDouble, {"D_D_Div_D"}, kQelTypeDouble},
      {kQelTypeLong, '%', kQelTypeLong, {"L_L_Mod_L"}, kQelTypeLong},
  };
  for (const auto &c : cases) {
    restart();
    EXPECT_EQ(Qel_GenArithmetic(c.left, c.op, c.right), c.result);
    EXPECT_EQ(listing(), c.code) << c.left << (char)c.op << c.right;
  }
}

TEST_F(ValueTest, DoubleComparisonsUseTheirOwnOpcodes) {
  // Each relation has its own double opcode, so a NaN operand gives false for
  // ==, <, <=, >, >= and true for != as IEEE arithmetic does; none is built by
  // negating its opposite.
  const std::pair<int16_t, const char *> cases[] = {
      {'<', "D_D_LT_L"}, {'>', "D_D_GT_L"}, {LESS_EQUAL, "D_D_LE_L"}, {GREATER_EQUAL, "D_D_GE_L"}};
  for (const auto &[op, code] : cases) {
    restart();
    EXPECT_EQ(Qel_GenComparison(kQelTypeDouble, op, kQelTypeDouble), kQelTypeLong);
    EXPECT_EQ(listing(), (Lines{code}));
  }
  // Both comparisons go into one listing. Only the operand that is not yet double is converted:
  // the long on top in the first, the float underneath in the second.
  restart();
  Qel_GenEqualComparison(kQelTypeDouble, EQUAL_EQUAL, kQelTypeLong);
  Qel_GenEqualComparison(kQelTypeFloat, NOT_EQUAL, kQelTypeDouble);
  EXPECT_EQ(listing(), (Lines{"L_Convert_D", "D_D_EQ_L", "X_F_Convert_X_D", "D_D_NE_L"}));
}

TEST_F(ValueTest, ComparisonsOfMixedTypes) {
  EXPECT_EQ(raised([&] { Qel_GenComparison(kQelTypeString, '<', kQelTypeLong); }),
            "Cannot compare string to long");
  restart();
  // NIL has the unknown type, and an object compares with it as a plain long, without conversion.
  Qel_GenEqualComparison(kClass, EQUAL_EQUAL, kQelTypeUnknown);
  EXPECT_EQ(listing(), (Lines{"L_L_EQ_L"}));
  restart();
  // A string compared with NIL first passes through X_S_NilString_X_S, and the comparison is then
  // one of longs rather than of text as in S_S_NE_L.
  Qel_GenEqualComparison(kQelTypeString, EQUAL_EQUAL, kQelTypeUnknown);
  EXPECT_EQ(listing(), (Lines{"X_S_NilString_X_S", "L_L_EQ_L"}));
  restart();
  Qel_GenEqualComparison(kQelTypeString, NOT_EQUAL, kQelTypeString);
  // Comparison turns the long into an any and uses A_A_GE_L, unlike arithmetic, which turns an any
  // operand into a double.
  Qel_GenComparison(kQelTypeAny, GREATER_EQUAL, kQelTypeLong);
  EXPECT_EQ(listing(), (Lines{"S_S_NE_L", "L_Convert_A", "A_A_GE_L"}));
  EXPECT_EQ(raised([&] { Qel_GenEqualComparison(kQelTypeString, EQUAL_EQUAL, kQelTypeDouble); }),
            "Cannot compare string to double");
}

// The calls are independent of each other and merely share one listing; the sequence is compared,
// never run. Negation widens char to long first, and a float is tested for truth as a double.
// Integer-only operators take an any operand through A_Promote_L, not A_Convert_L, while ! has an
// opcode of its own for strings.
TEST_F(ValueTest, UnaryBitwiseAndBoolean) {
  Qel_GenUnary('-', kQelTypeChar);
  Qel_GenUnary('~', kQelTypeAny);
  Qel_GenUnary('!', kQelTypeString);
  Qel_GenBoolean(kQelTypeFloat);
  Qel_GenLogical(kQelTypeAny, LEFT_LEFT, kQelTypeShort);
  EXPECT_EQ(listing(),
            (Lines{"C_Convert_L", "L_Negate_L", "A_Promote_L", "L_Complement_L", "S_Not_L", "F_Convert_D",
                   "D_Boolean_L", "X_A_Promote_X_L", "H_Convert_L", "L_L_LShift_L"}));
  EXPECT_EQ(raised([&] { Qel_GenUnary('~', kQelTypeDouble); }), "Cannot apply ~ to a floating point number");
  EXPECT_EQ(raised([&] { Qel_GenUnary('-', kQelTypeString); }), "Cannot apply - to a character string");
  EXPECT_EQ(raised([&] { Qel_GenUnary('-', kClass); }), "Cannot apply - to NIL, structs, procs, or arrays");
  EXPECT_EQ(raised([&] { Qel_GenLogical(kQelTypeDouble, '&', kQelTypeLong); }),
            "Bitwise operator & can only operate on integer types");
}

// The emitted conversions all start from any: the chosen branch's value is on the stack in that
// form and is brought to the common type afterwards. Mixing string and long gives long, and an any
// branch leaves the result any, so nothing is emitted. For objects the operand 902 names the class
// expected.
TEST_F(ValueTest, ConditionalResultTypes) {
  const struct {
    uint16_t t, f, result;
    Lines code;
  } cases[] = {
      {kQelTypeLong, kQelTypeDouble, kQelTypeDouble, {"A_Convert_D"}},
      {kQelTypeString, kQelTypeLong, kQelTypeLong, {"A_Convert_L"}},
      {kQelTypeString, kQelTypeString, kQelTypeString, {"A_Convert_S"}},
      {kQelTypeAny, kQelTypeLong, kQelTypeAny, {}},
      {kClass, kClass, kClass, {"A_Convert_P 902"}},
  };
  for (const auto &c : cases) {
    restart();
    EXPECT_EQ(Qel_GenConditionalType(c.t, c.f), c.result);
    EXPECT_EQ(listing(), c.code);
  }
  EXPECT_EQ(raised([&] { Qel_GenConditionalType(kQelTypeString, kClass); }),
            "Sub-expressions of ?: operator must have compatible types");
}

// The index is pushed after the array's address, so the array pointer is loaded underneath it with
// X_P_Rvalue_X_P. The result is the element's address, an lvalue of the element type. The
// arguments after the descriptor are the number of dimensions and then the index types, with 0 for
// those not used.
TEST_F(ValueTest, ElementReferences) {
  yvalue arr = Qel_GenLvalue(name(la_));
  Qel_GenConstant(constant(kQelTypeLong, "3"));
  yvalue el = Qel_GenElementReference(arr, 1, kQelTypeLong, 0, 0);
  EXPECT_EQ(el.type, kQelTypeLong);
  EXPECT_EQ(el.state, kQelYStateLvalue);
  EXPECT_EQ(listing(), (Lines{"Lvalue_P 72", "Constant_L 3", "X_P_Rvalue_X_P", "R_P_ELement_P"}));
  EXPECT_TRUE(la_->sym_flags & kQelSymFlagIndexed);
  EXPECT_EQ(raised([&] { Qel_GenElementReference(arr, 2, kQelTypeLong, kQelTypeLong, 0); }),
            "Wrong number of dimensions (2) to 1-dimensional array");
  yvalue xv = Qel_GenLvalue(name(x_));
  EXPECT_EQ(raised([&] { Qel_GenElementReference(xv, 1, kQelTypeLong, 0, 0); }),
            "Invalid use of array notation on non-array variable");
  // Indexing a string yields the character itself as a long, not an address, which is why
  // assigning to it is refused below. The double index is converted to long first.
  restart();
  yvalue str = Qel_GenLvalue(name(s_));
  Qel_GenConstant(constant(kQelTypeDouble, "2.0"));
  yvalue ch = Qel_GenElementReference(str, 1, kQelTypeDouble, 0, 0);
  EXPECT_EQ(ch.type, kQelTypeLong);
  EXPECT_EQ(ch.state, kQelYStateValue);
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 24", "Constant_D 2", "X_P_Rvalue_X_P", "D_Convert_L", "L_P_StringElem_L"}));
  EXPECT_EQ(raised([&] { Qel_GenAssignment(ch, '=', kQelTypeLong); }),
            "Left hand side of assignment must be an lvalue");
}

// The opcode follows the variable's stored type, but the expression's type may be wider: a float
// is changed in place by P_PostDec_F and its value counts as a double.
TEST_F(ValueTest, Increments) {
  Qel_GenPreInc(Qel_GenLvalue(name(c_)));
  EXPECT_EQ(Qel_GenPostDec(Qel_GenLvalue(name(f_))), kQelTypeDouble);
  EXPECT_EQ(Qel_GenPostInc(Qel_GenLvalue(name(a_))), kQelTypeAny);
  EXPECT_EQ(listing(),
            (Lines{"Lvalue_P 32", "P_PreInc_C", "Lvalue_P 48", "P_PostDec_F", "Lvalue_P 56", "P_PostInc_A"}));
  EXPECT_EQ(raised([&] { Qel_GenPreDec(Qel_GenLvalue(name(s_))); }), "Can only predecrement numeric values");
  EXPECT_EQ(raised([&] { Qel_GenPostInc(Qel_GenExpressionYValue(kQelTypeLong)); }),
            "Can only postincrement an lvalue");
}

// The object pointer is loaded from the variable, the field's offset 40 is pushed, and L_P_Field_P
// combines them into an address that can still be read or assigned. The owner set on the field is
// needed by the access cases further down.
TEST_F(ValueTest, FieldReferencesAndAccess) {
  cQelFieldSym *field = Qel_NewFieldSym("count", kQelTypeLong, 40);
  field->fsym_owner = kClass;
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&class_->ssym_fields), field);
  yvalue fv = Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "count"));
  EXPECT_EQ(fv.type, kQelTypeLong);
  EXPECT_EQ(fv.state, kQelYStateLvalue);
  EXPECT_EQ(listing(), (Lines{"Lvalue_P 64", "P_Rvalue_P", "Constant_L 40", "L_P_Field_P"}));
  EXPECT_EQ(
      raised([&] { Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "nope")); }),
      "Cannot find field name nope in struct");
  EXPECT_EQ(
      raised([&] { Qel_GenFieldReference(Qel_GenLvalue(name(x_)), constant(kQelTypeUnknown, "count")); }),
      "Left side of field reference not a struct");
  // Private access depends on whose method is being compiled. The base class is refused because
  // the field belongs to kClass; a method of kClass itself is let through, and raised then returns
  // an empty string.
  field->fsym_access = 1; // private
  gQel_StructForMethod = base_;
  EXPECT_EQ(
      raised([&] { Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "count")); }),
      "Reference to private field \"count\" not allowed");
  gQel_StructForMethod = class_;
  EXPECT_EQ(
      raised([&] { Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "count")); }),
      "");
  // Outside any method it is the block depth that decides; SetUp uses 2 for a procedure body, so
  // it is lowered here.
  gQel_StructForMethod = nullptr;
  gQel_BlockDepth = 1; // a console statement sees private fields
  EXPECT_EQ(
      raised([&] { Qel_GenFieldReference(Qel_GenLvalue(name(o_)), constant(kQelTypeUnknown, "count")); }),
      "");
}

// Each instruction without operands takes two bytes. From 32764 one more ends at 32766; the next
// would end at 32768, beyond a signed 16-bit offset, and leaves gQel_PC where it was.
TEST_F(ValueTest, CodeSpaceIsBounded) {
  gQel_PC = 32764;
  Qel_GenInst(X_Nop_X, "fits");
  EXPECT_EQ(raised([&] { Qel_GenInst(X_Nop_X, "does not fit"); }),
            "Procedure p too long; maximum code space exceeded");
  EXPECT_EQ(gQel_PC, 32766);
  // Eleven characters and the NUL make 12 bytes, and opcode and count add 4, so the constant would
  // end at 32776.
  gQel_PC = 32760;
  EXPECT_EQ(raised([&] { Qel_GenConstant(constant(kQelTypeString, "a long text")); }),
            "Procedure p too long; maximum code space exceeded");
  // A text whose count alone passes the 16-bit range is refused too.
  restart();
  // Even from the start of the buffer this is too long: 4 + 4 + 32766 bytes would end at 32774.
  // The offset must stay at 4.
  std::string huge(32765, 'q');
  EXPECT_EQ(raised([&] { Qel_GenConstant(constant(kQelTypeString, huge.c_str())); }),
            "Procedure p too long; maximum code space exceeded");
  EXPECT_EQ(gQel_PC, 4);
  // With a struct set, the same limit is reported against the method, as class::name, instead of
  // the procedure.
  gQel_StructForMethod = class_;
  gQel_PC = 32766;
  EXPECT_EQ(raised([] { Qel_GenInst(X_Nop_X, "x"); }),
            "Method cGenThing::p too long; maximum code space exceeded");
}

// A nonzero cast marks an explicit cast in the source; zero is an implicit conversion.
struct ConversionCase {
  uint16_t from, to;
  int16_t cast;
  Lines code;
};

// Char reaches short by way of long, and long reaches float by way of double, so narrow types need
// no direct opcodes between them. The bit 0x4000 marks a one-dimensional array of the base type.
// Going from derived to base class is free, but the reverse needs a run-time check against class
// 902. A cast from any to string selects a different opcode than an implicit conversion.
TEST_F(ValueTest, ConversionRules) {
  const ConversionCase cases[] = {
      {kQelTypeChar, kQelTypeShort, 0, {"C_Convert_L", "L_Convert_H"}},
      {kQelTypeLong, kQelTypeFloat, 0, {"L_Convert_D", "D_Convert_F"}},
      {kQelTypeString, kQelTypeLong, 0, {"S_Convert_L"}},
      {kQelTypeString, 0x4000 | kQelTypeLong, 0, {"S_Convert_LA"}},
      {kQelTypeString, 0x4000 | kQelTypeChar, 0, {"S_Convert_CA"}},
      {0x4000 | kQelTypeShort, kQelTypeString, 0, {"HA_Convert_S"}},
      {kQelTypeUnknown, kClass, 0, {}},
      {kClass, kBase, 0, {}},
      {kBase, kClass, 0, {"P_CheckStruct_P 902"}},
      {kQelTypeAny, kClass, 0, {"A_Convert_P 902"}},
      {kQelTypeAny, kQelTypeString, 0, {"A_Convert_S"}},
      {kQelTypeAny, kQelTypeString, 1, {"A_Convert_S_X"}},
      {kQelTypeShort, kQelTypeAny, 0, {"H_Convert_A"}},
      {kQelTypeDouble, kQelTypeAny, 0, {}},
      {kClass, kQelTypeAny, 0, {"P_Convert_A 902"}},
      {0x4000 | kQelTypeLong, kQelTypeArray, 0, {}},
      {kQelTypeFloat, kQelTypeString, 0, {"F_Convert_D", "D_Convert_S"}},
  };
  for (const auto &c : cases) {
    restart();
    Qel_GenConvertTop(c.from, c.to, c.cast);
    EXPECT_EQ(listing(), c.code) << c.from << "->" << c.to;
  }
  restart();
  // The same two-step rule applies deeper in the stack: the second slot goes from char through
  // long to double, and the third slot has its own X_X_ form.
  Qel_GenConvertUnder(kQelTypeChar, kQelTypeDouble, 0);
  Qel_GenConvertThird(kQelTypeDouble, kQelTypeLong);
  EXPECT_EQ(listing(), (Lines{"X_C_Convert_X_L", "X_L_Convert_X_D", "X_X_D_Convert_X_X_L"}));
}

// Unknown is refused for long although ConversionRules accepts it for an object, since NIL stands
// for an absent object but not for a number.
TEST_F(ValueTest, ConversionRefusals) {
  const std::tuple<uint16_t, uint16_t, const char *> cases[] = {
      {kQelTypeUnknown, kQelTypeLong, "Cannot convert unknown (1) to long"},
      {kQelTypeVoid, kQelTypeLong, "Cannot convert from void to long"},
      {kQelTypeLong, kQelTypeVoid, "Cannot convert to type void"},
      {kClass, 0x4000 | kQelTypeChar, "Cannot convert cGenThing (902) to char[*]"},
      {kQelTypeString, kClass, "Cannot convert string (type 21) to cGenThing (type 902)"},
  };
  for (const auto &[from, to, message] : cases)
    EXPECT_EQ(raised([&, from = from, to = to] { Qel_GenConvertTop(from, to, 0); }), message)
        << from << "->" << to;
}

// An array cast may change the element type but not the number of dimensions. The operand is the
// whole target type: 0x4000 + 14 = 16398. The bit 0x8000 marks two dimensions, hence the refusal.
TEST_F(ValueTest, ArrayCasts) {
  EXPECT_EQ(Qel_GenCast(0x4000 | kQelTypeLong, 0x4000 | kQelTypeDouble), 0x4000 | kQelTypeDouble);
  EXPECT_EQ(listing(), (Lines{"X_ArrayConvert_X 16398"}));
  EXPECT_EQ(raised([&] { Qel_GenCast(0x4000 | kQelTypeLong, 0x8000 | kQelTypeDouble); }),
            "Cannot convert long[*] (type 16396) to double[*,*] (type 32782)");
}

// The cast changes only the warning, not the code, so both calls emit P_Convert_S. The checking
// switch is a global that the fixture does not restore, so it is saved and put back here. Both
// output streams are captured, leaving open which one carries the warning.
TEST_F(ValueTest, ObjectToStringWarnsOnlyWhenImplicit) {
  int16_t saved = gQel_CheckObjToString;
  gQel_CheckObjToString = 1;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Qel_GenConvertTop(kClass, kQelTypeString, 0);
  Qel_GenConvertTop(kClass, kQelTypeString, 1);
  std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  gQel_CheckObjToString = saved;
  EXPECT_EQ(listing(), (Lines{"P_Convert_S", "P_Convert_S"}));
  size_t first = out.find("Converting type cGenThing (902) to string at line 12 without explicit cast");
  EXPECT_NE(first, std::string::npos) << out;
  // Searching on from just past the first match shows that the explicit cast added no second
  // warning.
  EXPECT_EQ(out.find("Converting", first + 1), std::string::npos) << out;
}

} // namespace

namespace {

// An enumeration and the type enumeration, made for one test.
class EnumTest : public GenTest {
protected:
  // The id counter and the type enumeration are saved before the test enumerations are made, so
  // that TearDown can put both back. Installing types_ as gQel_TypeEnum is what makes its
  // constants come out as Constant_T instead of Constant_L.
  void SetUp() override {
    GenTest::SetUp();
    nextEnum_ = gQel_NextEnumID;
    typeEnum_ = gQel_TypeEnum;
    colour_ = NewTestEnum("eGenColour", {{"genRed", 0}, {"genGreen", 1}, {"genBlue", 7}});
    types_ = NewTestEnum("eGenTypes", {{"genString", kQelTypeString}});
    gQel_TypeEnum = types_;
  }
  // The global type enumeration is restored first, then the test symbols leave their slots before
  // the tables are reset. The counter goes back last, so the next test starts from the same ids.
  void TearDown() override {
    gQel_TypeEnum = typeEnum_;
    for (cQelEnumSym *e : {colour_, types_})
      gQel_ObjectSymbols[e->dsym_type] = nullptr;
    Qel_SymResetTables();
    gQel_NextEnumID = nextEnum_;
    GenTest::TearDown();
  }
  uint16_t colour() const { return colour_->dsym_type; }

  cQelEnumSym *colour_ = nullptr;
  cQelEnumSym *types_ = nullptr;

private:
  int16_t nextEnum_ = 0;
  cQelEnumSym *typeEnum_ = nullptr;
};

// The descriptor's type selects the enumeration and its text the enumerator. The value follows the
// short forms for longs, but the result keeps the enumeration's type.
TEST_F(EnumTest, EnumeratorsAreConstantsOfTheirType) {
  yvalue red = Qel_GenConstant(constant(colour(), "genRed"));
  yvalue green = Qel_GenConstant(constant(colour(), "genGreen"));
  yvalue blue = Qel_GenConstant(constant(colour(), "genBlue"));
  yvalue str = Qel_GenConstant(constant(types_->dsym_type, "genString"));
  EXPECT_EQ(red.type, colour());
  EXPECT_EQ(blue.type, colour());
  EXPECT_EQ(green.state, kQelYStateValue);
  EXPECT_EQ(str.type, types_->dsym_type);
  EXPECT_EQ(listing(), (Lines{"Zero_L", "One_L", "Constant_L 7", "Constant_T 21"}));
}

// Between an enumeration and long no code is needed. Converting to string or any does need the E_
// opcodes, which carry the enumeration's type number as operand; appending to a string array
// converts to string first.
TEST_F(EnumTest, EnumerationsCountAsLong) {
  Qel_GenConvertTop(colour(), kQelTypeLong, 0);
  Qel_GenConvertTop(kQelTypeLong, colour(), 0);
  Qel_GenArithmetic(colour(), '+', kQelTypeLong);
  EXPECT_EQ(listing(), (Lines{"L_L_Add_L"}));
  restart();
  Qel_GenConvertTop(colour(), kQelTypeString, 0);
  Qel_GenConvertUnder(colour(), kQelTypeAny, 0);
  Qel_GenAppend(0x4000 | kQelTypeString, colour());
  std::string t = std::to_string(colour());
  EXPECT_EQ(listing(),
            (Lines{"E_Convert_S " + t, "X_E_Convert_X_A " + t, "E_Convert_S " + t, "S_X_Append_X"}));
}

// Qel_GenConstant emits the label's value as code, and Qel_GenCaseStatement removes it again and
// records value and offset in the switch table, so gQel_PC returns to blueAt. No code separates
// the two labels, hence 7 and 21 share one offset. The table has to be inspected before
// Qel_GenPopSwitch closes the switch.
TEST_F(EnumTest, CaseLabelsTakeTheConstantBackOut) {
  Qel_GenPushSwitch(colour());
  int16_t table = Qel_GenJumpAlways(Qel_LabelNew(), "branch to switch table executor");
  int16_t blueAt = gQel_PC;
  Qel_GenCaseStatement(Qel_GenConstant(constant(colour(), "genBlue")));
  EXPECT_EQ(gQel_PC, blueAt);
  EXPECT_EQ(gQel_SwitchNowIn->GetLabelPC(7), blueAt);
  Qel_GenCaseStatement(Qel_GenConstant(constant(types_->dsym_type, "genString")));
  EXPECT_EQ(gQel_SwitchNowIn->GetLabelPC(kQelTypeString), blueAt);
  Qel_GenPopSwitch(table);
}

} // namespace
