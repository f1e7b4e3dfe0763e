// The instruction table against the instruction set, and the walk over
// code blocks.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "codeasm.h"
#include "corelang/opcodes.h"

namespace {

// Every name in opcode order, as workspaces freeze them.
const char *const kNames[256] = {
    "X_Halt_X",
    "X_Nop_X",
    "Zero_L",
    "Zero_D",
    "One_L",
    "One_D",
    "Constant_L",
    "Constant_D",
    "Constant_S",
    "X_Pop",
    "L_Convert_D",
    "D_Convert_L",
    "X_L_Convert_X_D",
    "X_D_Convert_X_L",
    "Lvalue_P",
    "L_P_Field_P",
    "P_Rvalue_L",
    "P_Rvalue_D",
    "P_Rvalue_C",
    "P_Rvalue_H",
    "P_Rvalue_F",
    "P_Rvalue_P",
    "P_PushRvalue_L_P",
    "P_PushRvalue_D_P",
    "P_PushRvalue_C_P",
    "P_PushRvalue_H_P",
    "P_PushRvalue_F_P",
    "P_PushRvalue_P_P",
    "L_P_Store_L",
    "D_P_Store_D",
    "C_P_Store_C",
    "H_P_Store_H",
    "F_P_Store_F",
    "P_P_Store_P",
    "L_P_StringElem_L",
    "P_PreInc_L",
    "P_PreInc_D",
    "P_PreInc_C",
    "P_PreInc_H",
    "P_PreInc_F",
    "P_PreDec_L",
    "P_PreDec_D",
    "P_PreDec_C",
    "P_PreDec_H",
    "P_PreDec_F",
    "GlobalLvalue_P",
    "L_Negate_L",
    "D_Negate_D",
    "L_L_Add_L",
    "D_D_Add_D",
    "L_L_Sub_L",
    "D_D_Sub_D",
    "L_L_Mul_L",
    "D_D_Mul_D",
    "L_L_Div_L",
    "D_D_Div_D",
    "L_L_Mod_L",
    "D_D_Mod_D",
    "L_L_LT_L",
    "D_D_LT_L",
    "L_L_GT_L",
    "D_D_GT_L",
    "L_L_LE_L",
    "D_D_LE_L",
    "L_L_GE_L",
    "D_D_GE_L",
    "L_L_EQ_L",
    "D_D_EQ_L",
    "L_L_NE_L",
    "D_D_NE_L",
    "L_Boolean_L",
    "D_Boolean_L",
    "S_Boolean_L",
    "P_Boolean_L",
    "L_Not_L",
    "D_Not_L",
    "S_Not_L",
    "P_Not_L",
    "L_JumpZero",
    "D_JumpZero",
    "S_JumpZero",
    "P_JumpZero",
    "L_JumpNonZero",
    "D_JumpNonZero",
    "S_JumpNonZero",
    "P_JumpNonZero",
    "L_OrJump_1Q",
    "D_OrJump_1Q",
    "S_OrJump_1Q",
    "P_OrJump_1Q",
    "L_AndJump_0Q",
    "D_AndJump_0Q",
    "S_AndJump_0Q",
    "P_AndJump_0Q",
    "X_Jump_X",
    "Alloc_P",
    "Empty_P",
    "L_X_Append_X",
    "D_X_Append_X",
    "S_X_Append_X",
    "P_X_Append_X",
    "X_UserCall_X",
    "X_UserReturn_X",
    "ReturnSlot_X",
    "X_CppCall_X",
    "X_Dynamictype_L",
    "X_Inspectexpr",
    "X_Inspectvar",
    "X_Statement_X",
    "X_Breakpoint_X",
    "L_Convert_A",
    "A_Convert_L",
    "X_L_Convert_X_A",
    "X_A_Convert_X_L",
    "P_Rvalue_A",
    "P_PushRvalue_A_P",
    "A_X_Append_X",
    "A_Convert_D",
    "X_A_Convert_X_D",
    "P_Convert_A",
    "A_Convert_P",
    "X_P_Convert_X_A",
    "X_A_Convert_X_P",
    "P_PreInc_A",
    "P_PreDec_A",
    "A_Not_L",
    "A_Boolean_L",
    "A_JumpZero",
    "A_JumpNonZero",
    "A_AndJump_0Q",
    "A_OrJump_1Q",
    "S_Copy_S",
    "X_S_Copy_X_S",
    "L_Convert_S",
    "D_Convert_S",
    "A_Convert_S",
    "P_Convert_S",
    "X_L_Convert_X_S",
    "X_D_Convert_X_S",
    "X_A_Convert_X_S",
    "X_P_Convert_X_S",
    "S_S_LT_L",
    "S_S_GT_L",
    "S_S_LE_L",
    "S_S_GE_L",
    "S_S_EQ_L",
    "S_S_NE_L",
    "S_Convert_L",
    "S_Convert_D",
    "X_S_Convert_X_L",
    "X_S_Convert_X_D",
    "A_A_LT_L",
    "A_A_GT_L",
    "A_A_LE_L",
    "A_A_GE_L",
    "A_A_EQ_L",
    "A_A_NE_L",
    "L_Convert_C",
    "L_Convert_H",
    "D_Convert_F",
    "X_L_Convert_X_C",
    "X_L_Convert_X_H",
    "X_D_Convert_X_F",
    "R_P_ELement_P",
    "R_R_P_ELement_P",
    "R_R_R_P_ELement_P",
    "R_Array_P",
    "R_R_Array_P",
    "R_R_R_Array_P",
    "X_P_Rvalue_X_P",
    "X_X_P_Rvalue_X_X_P",
    "X_X_X_P_Rvalue_X_X_X_P",
    "X_X_D_Convert_X_X_L",
    "X_X_S_Convert_X_X_L",
    "X_X_A_Convert_X_X_L",
    "P_PostInc_L",
    "P_PostInc_D",
    "P_PostInc_C",
    "P_PostInc_H",
    "P_PostInc_F",
    "P_PostDec_L",
    "P_PostDec_D",
    "P_PostDec_C",
    "P_PostDec_H",
    "P_PostDec_F",
    "P_PostInc_A",
    "P_PostDec_A",
    "C_Convert_L",
    "C_Convert_A",
    "H_Convert_L",
    "H_Convert_A",
    "F_Convert_L",
    "F_Convert_D",
    "F_Convert_A",
    "X_C_Convert_X_L",
    "X_C_Convert_X_A",
    "X_H_Convert_X_L",
    "X_H_Convert_X_A",
    "X_F_Convert_X_L",
    "X_F_Convert_X_D",
    "X_F_Convert_X_A",
    "X_X_C_Convert_X_X_L",
    "X_X_H_Convert_X_X_L",
    "X_X_F_Convert_X_X_L",
    "L_SparseSwitch",
    "L_JumpSwitch",
    "L_Complement_L",
    "A_Promote_L",
    "X_A_Promote_X_L",
    "L_L_LOGOR_L",
    "L_L_LOGAND_L",
    "L_L_LOGXOR_L",
    "D_D_POW_D",
    "S_Convert_CA",
    "X_S_Convert_X_CA",
    "CA_Convert_S",
    "X_CA_Convert_X_S",
    "E_Convert_S",
    "X_E_Convert_X_S",
    "E_Convert_A",
    "X_E_Convert_X_A",
    "L_L_LShift_L",
    "L_L_RShift_L",
    "S_S_Cat_S",
    "P_CheckStruct_P",
    "X_P_CheckStruct_X_P",
    "X_VirtualCall_X",
    "X_X_IndirectCall_X",
    "X_X_RetvalToAny_A",
    "X_Dup_X_X",
    "S_NilString_S",
    "X_S_NilString_X_S",
    "X_X_ProcUnder_X_P",
    "X_Try_X",
    "X_ClearTry_X",
    "X_MaybeThrowCurrent_X",
    "X_P_StoreError_X",
    "X_Throw_X",
    "X_ThrowCurrent_X",
    "X_BadReturn_X",
    "X_PrintPoppedData_X",
    "X_InitArray_P",
    "X_ArrayConvert_X",
    "Constant_T",
    "HA_Convert_S",
    "X_HA_Convert_X_S",
    "S_Convert_HA",
    "X_S_Convert_X_HA",
    "LA_Convert_S",
    "X_LA_Convert_X_S",
    "S_Convert_LA",
    "X_S_Convert_X_LA",
    "X_CallEnd_X",
    "X_ConstEnd_X",
    "A_Convert_S_X",
    "X_A_Convert_X_S_X",
};

// An entry's index is its opcode, so a name inserted or swapped in the middle shows up as a
// mismatch at its own index and, after an insertion, at those behind it. The plain name array and
// the info records are compared with the same list, which keeps the two from drifting apart.
TEST(InstructionTable, NamesInOpcodeOrderEndWithNull) {
  for (int i = 0; i < 256; ++i) {
    // A null inside the first 256 entries stops the test at once, since the counting loop further
    // down would take the hole for the end of the table.
    ASSERT_NE(gQel_InstructionNames[i], nullptr) << i;
    EXPECT_STREQ(gQel_InstructionNames[i], kNames[i]) << "opcode " << i;
    EXPECT_STREQ(Qel_InstructionInfo(static_cast<uint16_t>(i)).name, kNames[i]);
  }
  EXPECT_EQ(gQel_InstructionNames[256], nullptr);
  // The start-up check counts up to the null entry.
  int count = 0;
  while (gQel_InstructionNames[count])
    ++count;
  EXPECT_EQ(count, 256);
  // This number goes with the layout of code blocks: a block stamped 100 is refused with
  // badVersion in VersionAndTruncationAreReported. Raising it means updating this line and the
  // blocks that expect the present version to pass.
  EXPECT_EQ(gQel_CodeVersionNumber, 101);
}

TEST(InstructionTable, NamesUniqueAndEnumeratorsMatch) {
  std::set<std::string> seen;
  // insert() returns false in its second member when the name is already in the set, so the later
  // of two equal names is the one reported.
  for (int i = 0; i < 256; ++i)
    EXPECT_TRUE(seen.insert(gQel_InstructionNames[i]).second) << gQel_InstructionNames[i];
  // Compile-time samples spread over the enumeration. An enumerator added or dropped before one of
  // them shifts its value and breaks the build, and the first sample that fails bounds the place:
  // if 28 holds and 45 does not, the change lies between them.
  static_assert(X_Halt_X == 0 && L_P_Store_L == 28 && GlobalLvalue_P == 45 && X_Jump_X == 94);
  static_assert(X_Statement_X == 108 && X_Breakpoint_X == 109 && L_SparseSwitch == 204);
  static_assert(L_JumpSwitch == 205 && X_Try_X == 233 && Constant_T == 243);
  static_assert(X_A_Convert_X_S_X == 255 && R_P_ELement_P == 163);
}

// Rows read off the instruction set: opcode, name, bytes of the whole
// instruction with its fixed operands (text and table counts of 0).
struct Row {
  int code;
  const char *name;
  // The two opcode bytes count too: Constant_L is 2 + 4 = 6, Constant_D is 2 + 8 = 10, and
  // L_JumpSwitch with no entries is 2 for the opcode, 2 for the count, 4 for the long and 2 for
  // the target after it, 10 in all.
  int length;
};
// These lengths are written out by hand because assemble() takes its operand widths from the table
// under test. A wrong width there would be built and decoded consistently, and only a number from
// outside the table can expose it.
const Row kSpotRows[] = {
    {0, "X_Halt_X", 2},
    {2, "Zero_L", 2},
    {5, "One_D", 2},
    {6, "Constant_L", 6},
    {7, "Constant_D", 10},
    {8, "Constant_S", 4},
    {9, "X_Pop", 2},
    {14, "Lvalue_P", 4},
    {15, "L_P_Field_P", 2},
    {20, "P_Rvalue_F", 2},
    {27, "P_PushRvalue_P_P", 2},
    {33, "P_P_Store_P", 2},
    {34, "L_P_StringElem_L", 2},
    {39, "P_PreInc_F", 2},
    {45, "GlobalLvalue_P", 6},
    {57, "D_D_Mod_D", 2},
    {69, "D_D_NE_L", 2},
    {73, "P_Boolean_L", 2},
    {78, "L_JumpZero", 4},
    {85, "P_JumpNonZero", 4},
    {89, "P_OrJump_1Q", 4},
    {93, "P_AndJump_0Q", 4},
    {94, "X_Jump_X", 4},
    {95, "Alloc_P", 6},
    {96, "Empty_P", 2},
    {100, "P_X_Append_X", 2},
    {101, "X_UserCall_X", 6},
    {102, "X_UserReturn_X", 2},
    {103, "ReturnSlot_X", 2},
    {104, "X_CppCall_X", 6},
    {105, "X_Dynamictype_L", 4},
    {106, "X_Inspectexpr", 4},
    {107, "X_Inspectvar", 8},
    {108, "X_Statement_X", 4},
    {109, "X_Breakpoint_X", 4},
    {119, "P_Convert_A", 4},
    {122, "X_A_Convert_X_P", 4},
    {127, "A_JumpZero", 4},
    {129, "A_AndJump_0Q", 4},
    {130, "A_OrJump_1Q", 4},
    {135, "A_Convert_S", 2},
    {141, "S_S_LT_L", 2},
    {156, "A_A_NE_L", 2},
    {163, "R_P_ELement_P", 2},
    {166, "R_Array_P", 4},
    {168, "R_R_R_Array_P", 4},
    {171, "X_X_X_P_Rvalue_X_X_X_P", 2},
    {174, "X_X_A_Convert_X_X_L", 2},
    {186, "P_PostDec_A", 2},
    {204, "L_SparseSwitch", 4},
    {205, "L_JumpSwitch", 10},
    {212, "D_D_POW_D", 2},
    {217, "E_Convert_S", 4},
    {220, "X_E_Convert_X_A", 4},
    {223, "S_S_Cat_S", 2},
    {224, "P_CheckStruct_P", 4},
    {225, "X_P_CheckStruct_X_P", 4},
    {226, "X_VirtualCall_X", 6},
    {227, "X_X_IndirectCall_X", 6},
    {228, "X_X_RetvalToAny_A", 2},
    {229, "X_Dup_X_X", 2},
    {232, "X_X_ProcUnder_X_P", 6},
    {233, "X_Try_X", 8},
    {237, "X_Throw_X", 2},
    {239, "X_BadReturn_X", 2},
    {240, "X_PrintPoppedData_X", 4},
    {241, "X_InitArray_P", 6},
    {242, "X_ArrayConvert_X", 4},
    {243, "Constant_T", 6},
    {252, "X_CallEnd_X", 2},
    {253, "X_ConstEnd_X", 2},
    {254, "A_Convert_S_X", 2},
};

// An instruction with its operands zero, counted operands holding count
// (a text of count bytes, count table entries).
std::vector<uint8_t> assemble(uint16_t opcode, int16_t count) {
  // A fresh CodeAsm already holds the 4-byte block header, so the instruction begins at offset 4,
  // and the result is the instruction's length plus 4.
  CodeAsm a;
  a.op(opcode);
  const QelInstructionInfo &info = Qel_InstructionInfo(opcode);
  // Operands are laid down in table order, which is the order the decoder expects them in.
  for (QelOperand kind : info.operands) {
    switch (kind) {
    case QelOperand::None: break;
    // The text follows its count with no terminator. The decoder refuses an odd text count, so
    // callers that come here with opcode 8 must pass an even one, such as 0, 2 or 6.
    case QelOperand::Text:
      a.i16(count);
      for (int i = 0; i < count; ++i)
        a.bytes.push_back('a');
      break;
    // An entry is a long value and a 16-bit target, 6 bytes together, so three entries add 18. The
    // target 4 is the start of this very instruction.
    case QelOperand::SparseTable:
      a.i16(count);
      for (int i = 0; i < count; ++i)
        a.i32(i).i16(4);
      break;
    // The fixed part is count, long and one target, 8 bytes, and it is present even with a count
    // of 0. The table adds 2 bytes for an entry, so a count of 3 gives 8 + 6 = 14 bytes after the
    // opcode.
    case QelOperand::JumpTable:
      a.i16(count).i32(0).i16(4);
      for (int i = 0; i < count; ++i)
        a.i16(4);
      break;
    default:
      for (int i = 0; i < Qel_OperandWidth(kind); ++i)
        a.bytes.push_back(0);
    }
  }
  return a.bytes;
}

// Assembles one instruction behind a block header and returns the length the decoder finds. It
// uses EXPECT because gtest's fatal ASSERT macros need a function returning void, so a failed
// decode is reported but the caller still goes on to compare a length.
int32_t decodedLength(uint16_t opcode, int16_t count) {
  std::vector<uint8_t> code = assemble(opcode, count);
  QelInstruction inst;
  EXPECT_EQ(Qel_DecodeInstruction(code.data(), static_cast<int32_t>(code.size()), 4, &inst),
            QelCodeStatus::Ok);
  return inst.length;
}

TEST(InstructionTable, SpotRowsNameAndLength) {
  for (const Row &row : kSpotRows) {
    // The trace puts the row's name into failures raised inside decodedLength(), whose own check
    // does not say which opcode it was given.
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(gQel_InstructionNames[row.code], row.name);
    EXPECT_EQ(decodedLength(static_cast<uint16_t>(row.code), 0), row.length) << row.code;
  }
}

// Lengths by opcode groups, as the listing and the workspace walk need them.
TEST(InstructionTable, EveryInstructionLength) {
  // Two bytes, the opcode alone, is the starting assumption, and the lines below overwrite the
  // opcodes that carry operands. A new opcode with operands therefore fails here until it is added
  // to a group.
  std::vector<int> expected(256, 2);
  for (int c : {6, 243, 45, 232, 101, 104, 226, 227})
    expected[c] = 6;
  expected[7] = 10;
  // Opcodes 78 to 94 are the conditional jumps, the and/or jumps and X_Jump_X. Each carries one
  // 16-bit target, hence 2 + 2.
  for (int c = 78; c <= 94; ++c)
    expected[c] = 4;
  for (int c : {14, 108, 109, 127, 128, 129, 130})
    expected[c] = 4;
  for (int c : {105, 106, 119, 120, 121, 122, 166, 167, 168, 217, 218, 219, 220, 224, 225, 240, 242})
    expected[c] = 4;
  expected[95] = expected[241] = 6;
  expected[107] = expected[233] = 8;
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(gQel_InstructionNames[c]);
    // Opcodes 8, 204 and 205 have counted operands, so one fixed length cannot describe them. They
    // are measured with an empty and a filled operand, and their entries in expected are not
    // consulted.
    if (c == 8) {
      EXPECT_EQ(decodedLength(8, 0), 4);
      // 2 for the opcode, 2 for the count and 6 text bytes.
      EXPECT_EQ(decodedLength(8, 6), 10);
    } else if (c == 204) {
      EXPECT_EQ(decodedLength(204, 0), 4);
      EXPECT_EQ(decodedLength(204, 3), 4 + 18);
    } else if (c == 205) {
      EXPECT_EQ(decodedLength(205, 0), 10);
      // The count of 0 already costs 10 bytes, and three 16-bit targets add 6.
      EXPECT_EQ(decodedLength(205, 3), 10 + 6);
    } else {
      EXPECT_EQ(decodedLength(static_cast<uint16_t>(c), 0), expected[c]);
    }
  }
}

// Instructions must start at even offsets, and the decoder answers BadOffset for an odd one. One
// operand of odd width would push every instruction behind it onto an odd offset.
TEST(InstructionTable, OperandsAreWholeWords) {
  for (int c = 0; c < 256; ++c) {
    const QelInstructionInfo &info = Qel_InstructionInfo(static_cast<uint16_t>(c));
    for (QelOperand kind : info.operands)
      EXPECT_EQ(Qel_OperandWidth(kind) % 2, 0) << c;
    // A second operand only after a first.
    if (info.operands[0] == QelOperand::None) {
      // With operands filled from the front, a reader of the table may stop at the first None
      // without missing an operand.
      EXPECT_EQ(info.operands[1], QelOperand::None) << c;
    }
  }
}

// Conversions of the slots under the top perform their twin's conversion
// with the same operands: the names say so too.
TEST(InstructionTable, UnderTheTopTwins) {
  // Each pair is the opcode working one slot down, then its twin working on the top slot. The
  // pairs in the next table work two slots down.
  const int kUnder[][2] = {{12, 10},   {13, 11},   {160, 157}, {161, 158}, {162, 159}, {194, 187},
                           {196, 189}, {198, 191}, {199, 192}, {112, 110}, {195, 188}, {197, 190},
                           {200, 193}, {113, 111}, {118, 117}, {208, 207}, {121, 119}, {122, 120},
                           {218, 217}, {220, 219}, {132, 131}, {137, 133}, {138, 134}, {139, 135},
                           {255, 254}, {140, 136}, {149, 147}, {150, 148}, {214, 213}, {216, 215},
                           {247, 246}, {245, 244}, {251, 250}, {249, 248}, {231, 230}};
  const int kThird[][2] = {{201, 187}, {202, 189}, {203, 191}, {172, 11}, {173, 147}, {174, 111}};
  // Builds the expected name from the twin's by putting the prefix before the whole name and again
  // before its result part. For L_Convert_D the cut falls after the second underscore, giving
  // "L_Convert_" and "D", and the prefix "X_" yields X_L_Convert_X_D. This relies on twins having
  // a single slot letter before the verb.
  auto check = [](int under, int twin, const std::string &prefix) {
    std::string twinName = gQel_InstructionNames[twin];
    size_t verbEnd = twinName.find('_', twinName.find('_') + 1) + 1;
    std::string want = prefix + twinName.substr(0, verbEnd) + prefix + twinName.substr(verbEnd);
    EXPECT_EQ(gQel_InstructionNames[under], want);
    const QelInstructionInfo &a = Qel_InstructionInfo(static_cast<uint16_t>(under));
    const QelInstructionInfo &b = Qel_InstructionInfo(static_cast<uint16_t>(twin));
    EXPECT_EQ(a.operands[0], b.operands[0]) << under;
    EXPECT_EQ(a.operands[1], b.operands[1]) << under;
    // Only the net effect is compared, because the slots lying above the converted one are taken
    // and left in equal number. The table may count them or not without upsetting the comparison.
    EXPECT_EQ(a.pops - a.pushes, b.pops - b.pushes) << under;
  };
  for (auto &p : kUnder)
    check(p[0], p[1], "X_");
  for (auto &p : kThird)
    check(p[0], p[1], "X_X_");
}

// The letters before the verb are the slots taken, those after it the
// slots left: the net effect must agree with the table, except where a
// call, a marker push, a frame return or a throw makes the letters only
// a hint.
TEST(InstructionTable, StackEffectsAgreeWithNames) {
  // Name parts that stand for one stack slot. A new type letter must be added here, or it would be
  // taken for the verb when it stands in front and be left out of the count when it stands behind.
  const std::set<std::string> kLetters = {"L", "C",  "H",  "F",  "D", "A", "P", "S",
                                          "E", "CA", "HA", "LA", "R", "T", "X"};
  // In these the letters give the wrong sum. X_Throw_X reads as one in and one out but takes 1 and
  // leaves 0; A_Convert_S_X reads as +1 but is 1 and 1; R_P_ELement_P reads as -1 while its record
  // says 2 and 3. Several are pinned separately below.
  const std::set<int> kIrregular = {101, 102, 104, 163, 164, 165, 226, 227, 237, 254, 255};
  for (int c = 0; c < 256; ++c) {
    if (kIrregular.count(c))
      continue;
    std::string name = gQel_InstructionNames[c];
    std::vector<std::string> parts;
    // Splits the name at its underscores. On the last part end is npos, and substr() clamps the
    // oversized count to the rest of the string, so the part is stored before the loop is left.
    for (size_t start = 0;;) {
      size_t end = name.find('_', start);
      parts.push_back(name.substr(start, end - start));
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
    // The verb is the first part that is not a slot letter, and its index is also the number of
    // slots taken. L_L_Add_L splits into L, L, Add, L: the verb is at 2, one letter follows, and
    // the net effect must be 1 - 2 = -1.
    size_t verb = 0;
    while (verb < parts.size() && kLetters.count(parts[verb]))
      ++verb;
    // A name made of slot letters alone has no verb. Stopping here keeps such a name from being
    // counted as a plain run of inputs.
    ASSERT_LT(verb, parts.size()) << name;
    int in = static_cast<int>(verb), out = 0;
    // Parts such as 0Q and 1Q are not slot letters and add nothing. L_AndJump_0Q thus counts as
    // -1, the effect when the jump is not taken; the value kept on the other path is covered by
    // kQelOpKeepsOnJump.
    for (size_t i = verb + 1; i < parts.size(); ++i)
      out += kLetters.count(parts[i]) ? 1 : 0;
    const QelInstructionInfo &info = Qel_InstructionInfo(static_cast<uint16_t>(c));
    EXPECT_EQ(info.pushes - info.pops, out - in) << name;
  }
  // The irregular ones, by their stack pictures.
  auto effect = [](int c) {
    const QelInstructionInfo &i = Qel_InstructionInfo(static_cast<uint16_t>(c));
    return std::pair<int, int>(i.pops, i.pushes);
  };
  EXPECT_EQ(effect(R_P_ELement_P), std::make_pair(2, 3));
  EXPECT_EQ(effect(R_R_R_P_ELement_P), std::make_pair(4, 5));
  EXPECT_EQ(effect(X_Throw_X), std::make_pair(1, 0));
  EXPECT_EQ(effect(A_Convert_S_X), std::make_pair(1, 1));
  // The number of arguments varies from call to call, so the table cannot hold it. Code that
  // computes stack depth has to look at kQelOpCall and add the arguments itself.
  for (int c : {101, 104, 226, 227}) {
    EXPECT_EQ(effect(c), std::make_pair(1, 1)); // plus the arguments
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpCall);
  }
  EXPECT_TRUE(Qel_InstructionInfo(X_InitArray_P).flags & kQelOpArrayInit);
  EXPECT_TRUE(Qel_InstructionInfo(X_UserReturn_X).flags & kQelOpReturn);
}

TEST(InstructionTable, ControlFlowFlags) {
  for (int c = 78; c <= 93; ++c)
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpBranch) << c;
  for (int c = 127; c <= 130; ++c)
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpBranch) << c;
  // These are the and/or jumps, a subset of the branches above. Stack tracking must treat their
  // two exits differently: the value is gone on the fall-through path and still there at the
  // target.
  for (int c : {86, 87, 88, 89, 90, 91, 92, 93, 129, 130})
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpKeepsOnJump) << c;
  // Control does not reach the next instruction after these. L_JumpSwitch (205) belongs here
  // because its fixed part includes a target besides the table entries.
  for (int c : {0, 94, 102, 205, 237, 238, 239})
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpNoFall) << c;
  // A sparse switch without a match goes on after its table.
  EXPECT_FALSE(Qel_InstructionInfo(L_SparseSwitch).flags & kQelOpNoFall);
  // A sample of the loads, stores and increments that work through an address, taken from both
  // ends of several opcode runs. Opcode 232 carries the flag as well.
  for (int c : {16, 22, 28, 33, 35, 114, 115, 123, 175, 186, 232})
    EXPECT_TRUE(Qel_InstructionInfo(static_cast<uint16_t>(c)).flags & kQelOpLvalue) << c;
}

TEST(CodeWords, LittleEndianRoundTrip) {
  uint8_t b[8];
  // -2 is 0xFFFE, so the low byte FE comes first; reading it back as -2 also shows that the sign
  // is kept.
  Qel_CodeWriteI16(b, -2);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(Qel_CodeReadI16(b), -2);
  Qel_CodeWriteI32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(b[3], 0x12);
  // The value lies above the largest signed 32-bit number, so a reader that went through a signed
  // type and widened it would be caught.
  Qel_CodeWriteU32(b, 0xF0000000u);
  EXPECT_EQ(Qel_CodeReadU32(b), 0xF0000000u);
  // 2.5 is 1.25 times 2, stored as 0x4004000000000000. Its low half is 0 and its high half
  // 0x40040000, which makes the order of the two words visible.
  Qel_CodeWriteF64(b, 2.5);
  EXPECT_EQ(Qel_CodeReadF64(b), 2.5);
  // Low word first.
  EXPECT_EQ(Qel_CodeReadU32(b), 0u);
  EXPECT_EQ(Qel_CodeReadU32(b + 4), 0x40040000u);
}

// ---- Decoding ---------------------------------------------------------------------

// Every instruction cut short at every byte is reported, and the decoder
// reads nothing past the end (the block ends at an inaccessible page).
TEST(Decode, TruncatedInstructionsAreReported) {
  for (int c = 0; c < 256; ++c) {
    // A count of 2 gives the counted operands some contents, so cuts also fall inside a text and
    // inside table entries, and it is even as a text needs.
    std::vector<uint8_t> whole = assemble(static_cast<uint16_t>(c), 2);
    for (size_t cut = 4; cut < whole.size(); ++cut) {
      GuardedCopy block(whole.data(), cut);
      QelInstruction inst;
      QelCodeStatus status = Qel_DecodeInstruction(block.data(), static_cast<int32_t>(cut), 4, &inst);
      // With 4 or 5 bytes in the block there is no complete opcode at offset 4, which counts as a
      // bad offset. From 6 bytes on the opcode is readable and what is missing is operand data,
      // hence Truncated.
      if (cut < 6)
        EXPECT_EQ(status, QelCodeStatus::BadOffset) << c << " cut " << cut;
      else
        EXPECT_EQ(status, QelCodeStatus::Truncated) << c << " cut " << cut;
    }
    GuardedCopy block(whole.data(), whole.size());
    QelInstruction inst;
    EXPECT_EQ(Qel_DecodeInstruction(block.data(), static_cast<int32_t>(whole.size()), 4, &inst),
              QelCodeStatus::Ok)
        << c;
    // The decoded length leaves out the 4 header bytes.
    EXPECT_EQ(inst.length, static_cast<int32_t>(whole.size()) - 4);
  }
}

TEST(Decode, BadOffsetsOpcodesAndCounts) {
  CodeAsm a;
  a.op(X_Nop_X).op(X_Nop_X);
  QelInstruction inst;
  // 0 and 2 lie in the header, 5 is odd, 8 is the end of the block and -4 is negative. The two
  // instructions start at 4 and 6.
  for (int32_t offset : {0, 2, 5, 8, -4})
    EXPECT_EQ(Qel_DecodeInstruction(a.data(), a.size(), offset, &inst), QelCodeStatus::BadOffset) << offset;
  EXPECT_EQ(Qel_DecodeInstruction(a.data(), a.size(), 6, &inst), QelCodeStatus::Ok);

  // 256 is the first value past the table, so it catches a bound that is off by one.
  for (uint16_t bad : {256, 300, 0xFFFF}) {
    CodeAsm b;
    b.op(bad);
    EXPECT_EQ(Qel_DecodeInstruction(b.data(), b.size(), 4, &inst), QelCodeStatus::BadOpcode);
    // The opcode is filled in even though decoding failed, so a caller can name the offending
    // value.
    EXPECT_EQ(inst.opcode, bad);
  }

  CodeAsm negativeText;
  // The count is even and two bytes follow it, so the negative sign is the one thing wrong here.
  negativeText.op(Constant_S).i16(-2).i16(0);
  EXPECT_EQ(Qel_DecodeInstruction(negativeText.data(), negativeText.size(), 4, &inst),
            QelCodeStatus::BadCount);
  CodeAsm oddText;
  // Four bytes are present for a count of 3, so the text would fit. The answer must be BadCount
  // for the odd number, not Truncated.
  oddText.op(Constant_S).i16(3).i32(0);
  EXPECT_EQ(Qel_DecodeInstruction(oddText.data(), oddText.size(), 4, &inst), QelCodeStatus::BadCount);
  CodeAsm negativeSparse;
  negativeSparse.op(L_SparseSwitch).i16(-1);
  EXPECT_EQ(Qel_DecodeInstruction(negativeSparse.data(), negativeSparse.size(), 4, &inst),
            QelCodeStatus::BadCount);
  CodeAsm hugeJump;
  // The count itself is legal, but it asks for 65534 bytes of targets that are not there. The
  // whole length is 10 + 65534 = 65544, which would wrap to 8 in 16 bits and seem to fit, so the
  // sum has to be made in a wider type.
  hugeJump.op(L_JumpSwitch).i16(32767).i32(0).i16(4);
  EXPECT_EQ(Qel_DecodeInstruction(hugeJump.data(), hugeJump.size(), 4, &inst), QelCodeStatus::Truncated);
}

TEST(Decode, OperandPositions) {
  CodeAsm a;
  a.op(X_Inspectvar).i16(12).i32(0x1000);
  QelInstruction inst;
  ASSERT_EQ(Qel_DecodeInstruction(a.data(), a.size(), 4, &inst), QelCodeStatus::Ok);
  // Operand positions are offsets from the start of the block, not of the instruction: opcode at
  // 4, the 16-bit operand at 6, the 32-bit one at 8.
  EXPECT_EQ(inst.operandAt[0], 6);
  EXPECT_EQ(inst.operandAt[1], 8);
  EXPECT_EQ(Qel_CodeReadU32(a.data() + inst.operandAt[1]), 0x1000u);
  EXPECT_EQ(inst.length, 8);
}

// ---- Checking whole blocks ------------------------------------------------------------

// A block with every kind of target: a conditional jump, a sparse switch
// with its default jump, a try record and a jump table.
TEST(CheckCode, SoundBlockPasses) {
  CodeAsm a;
  a.op(X_Statement_X).i16(1);                               // 4
  a.op(Lvalue_P).i16(8);                                    // 8
  a.op(P_Rvalue_L);                                         // 12
  a.op(L_JumpZero).i16(60);                                 // 14
  a.op(Lvalue_P).i16(8);                                    // 18
  a.op(P_Rvalue_L);                                         // 22
  // The entry targets sit at 32 and 38, after the 4 bytes of opcode and count and the long of each
  // entry.
  a.op(L_SparseSwitch).i16(2);                              // 24
  a.i32(1).i16(44).i32(7).i16(46);                          //   entries
  a.op(X_Jump_X).i16(48);                                   // 40: the default
  a.op(X_Nop_X);                                            // 44
  a.op(X_Nop_X);                                            // 46
  // The words at 50 and 52 are targets and must start instructions. The third, at 54, is not one,
  // and its value 1 passes.
  a.op(X_Try_X).i16(58).i16(60).i16(1);                     // 48
  a.op(X_Nop_X);                                            // 56
  a.op(X_Nop_X);                                            // 58
  a.op(X_MaybeThrowCurrent_X);                              // 60
  a.op(L_JumpSwitch).i16(2).i32(5).i16(60).i16(44).i16(62); // 62
  a.op(X_UserReturn_X);                                     // 76
  // The targets and the table below are offsets worked out by hand. If the size of an instruction
  // changes, this stops the test before they are misread.
  ASSERT_EQ(a.size(), 78);
  QelCodeProblem problem;
  EXPECT_TRUE(Qel_CheckCode(a.data(), a.size(), &problem));
  EXPECT_EQ(problem.status, QelCodeStatus::Ok);

  // Each target moved to a place that starts no instruction is caught
  // at its instruction.
  const int kTargetAt[][2] = {{16, 14}, {32, 24}, {38, 24}, {42, 40}, {50, 48},
                              {52, 48}, {70, 62}, {72, 62}, {74, 62}};
  // A pair holds the position of a target word and the start of the instruction owning it: the
  // word at 38 is the second entry of the switch at 24.
  for (auto &t : kTargetAt) {
    // 50 is in the middle of the try instruction, 0 and 2 are in the header, 78 is just past the
    // last instruction, and -4 is negative.
    for (int16_t bad : {int16_t(50), int16_t(0), int16_t(2), int16_t(78), int16_t(-4)}) {
      // Each round breaks a fresh copy in one place, so the reported offset can come from that
      // target alone.
      CodeAsm broken = a;
      Qel_CodeWriteI16(broken.bytes.data() + t[0], bad);
      QelCodeProblem p;
      EXPECT_FALSE(Qel_CheckCode(broken.data(), broken.size(), &p)) << t[0] << " " << bad;
      EXPECT_TRUE(p.badTarget);
      EXPECT_EQ(p.offset, t[1]);
    }
  }
}

TEST(CheckCode, VersionAndTruncationAreReported) {
  // The argument replaces the version stamped into the header; the instruction behind it is sound,
  // so the version is the sole ground for refusal.
  CodeAsm old(100);
  old.op(X_UserReturn_X);
  QelCodeProblem problem;
  EXPECT_FALSE(Qel_CheckCode(old.data(), old.size(), &problem));
  EXPECT_TRUE(problem.badVersion);

  CodeAsm tooShort;
  // Three bytes cannot hold the 4-byte header, so the length must be refused before the version is
  // looked at.
  EXPECT_FALSE(Qel_CheckCode(tooShort.data(), 3, &problem));
  EXPECT_TRUE(problem.badLength);

  // The program counter is 16 bits: 32768 bytes are one too many.
  CodeAsm tooLong;
  // The 4-byte header and the 2-byte instructions bring the size to exactly 32768. Two bytes less,
  // 32766, is accepted below.
  while (tooLong.size() < 32768)
    tooLong.op(X_Nop_X);
  EXPECT_FALSE(Qel_CheckCode(tooLong.data(), tooLong.size(), &problem));
  EXPECT_TRUE(problem.badLength);
  EXPECT_TRUE(Qel_CheckCode(tooLong.data(), tooLong.size() - 2, &problem));

  CodeAsm cut;
  // X_Nop_X takes 4 and 5, Constant_D starts at 6 and wants 8 operand bytes but gets 4. The
  // problem names offset 6, where the cut instruction starts.
  cut.op(X_Nop_X).op(Constant_D).i32(0);
  GuardedCopy block(cut.data(), static_cast<size_t>(cut.size()));
  EXPECT_FALSE(Qel_CheckCode(block.data(), cut.size(), &problem));
  EXPECT_EQ(problem.status, QelCodeStatus::Truncated);
  EXPECT_EQ(problem.offset, 6);

  CodeAsm odd;
  odd.op(X_Nop_X);
  // The walk reaches offset 6 in a block of 7 bytes. One byte is no opcode, so this is reported as
  // a bad offset.
  odd.bytes.push_back(0);
  EXPECT_FALSE(Qel_CheckCode(odd.data(), odd.size(), &problem));
  EXPECT_EQ(problem.status, QelCodeStatus::BadOffset);

  CodeAsm empty;
  // A header with no instructions passes: the check does not demand a closing return.
  EXPECT_TRUE(Qel_CheckCode(empty.data(), empty.size(), &problem));
}

// Random blocks of mostly valid opcodes with random operand bytes: the
// check never reads past the end, and what it accepts walks cleanly with
// every target on an instruction.
TEST(CheckCode, RandomBlocksNeverReadPastTheEnd) {
  // The fixed seed starts the generator in the same state on every run, so a failing round can be
  // found again.
  std::mt19937 random(20261214);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    CodeAsm a = randomCode(random);
    GuardedCopy block(a.data(), a.bytes.size());
    QelCodeProblem problem;
    // Refused blocks still count as tested, since a read past their end would hit the guard page
    // during the check.
    if (!Qel_CheckCode(block.data(), a.size(), &problem))
      continue;
    ++accepted;
    QelInstruction inst;
    int32_t at = 4;
    for (; at < a.size(); at += inst.length)
      ASSERT_EQ(Qel_DecodeInstruction(block.data(), a.size(), at, &inst), QelCodeStatus::Ok);
    // The last instruction must end exactly at the block's end; a larger offset would mean that
    // its length ran over.
    EXPECT_EQ(at, a.size());
  }
  // If the check refused every block, the walk above would never run and the test would pass
  // without proving anything.
  EXPECT_GT(accepted, 0);
}

} // namespace
