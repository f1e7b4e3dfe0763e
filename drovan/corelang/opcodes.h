// The word-code instruction set: opcode numbers, names, operand layouts and
// stack effects, and the layout of a code block.
//
// A code block is a 4-byte signed version word (gQel_CodeVersionNumber)
// followed by instructions back to back. An instruction is a 16-bit opcode
// word followed by its inline operands; everything is little-endian and a
// whole number of 16-bit words long, so instructions start on even offsets.
// Jump, handler and switch targets are absolute byte offsets into the block.
// The program counter is a signed 16-bit offset, so a block is shorter than
// 32768 bytes.
//
// Opcode numbers are frozen: workspaces store word code as it is.
//
// Inline addresses (globals, procedure and variable symbols) are 32 bits
// wide: everything they point at lives in the low region below 4 GiB.
//
// Stack effects are written as the slots an instruction takes from the top
// of the language stack and the slots it leaves there. Some take more:
// a call also takes its argument count of slots, an array initialiser its
// length operand of slots, and an lvalue slot may be an element reference
// (array, subscripts, marker) that resolving collapses into one slot.
#ifndef DROVAN_CORELANG_OPCODES_H
#define DROVAN_CORELANG_OPCODES_H

#include <cstdint>
#include <cstring>

#include "corelang/qellimits.h"

// Kinds of inline operand. The width of each is fixed except for the text
// and the two switch tables, whose first word holds a count.
enum class QelOperand : uint8_t {
  None,
  Long,          // i32 long constant
  TypeWord,      // i32 type constant (type identifier plus dimension bits)
  ArgCount,      // i32 argument count of a call
  Double,        // f64 constant
  Text,          // i16 byte count n (even), then n bytes: text, zero, pad
  FrameOffset,   // i16 signed byte offset from the frame pointer
  GlobalAddress, // u32 address of a global variable's storage (or a procedure symbol)
  Procedure,     // u32 address of a procedure symbol
  Symbol,        // u32 address of a variable's symbol
  Target,        // i16 code offset
  Type,          // i16 type code
  Length,        // i16 size in bytes or element count
  Line,          // i16 source line, or a breakpoint operand once patched
  SparseTable,   // i16 count n, then n entries {i32 case value, i16 target}
  JumpTable,     // i16 count n, i32 base, i16 default target, n i16 targets
  TryRecord,     // i16 handler offset, i16 end offset, i16 kind (1 catch, 2 finally)
};

// Flags of an instruction.
enum : uint8_t {
  kQelOpLvalue = 0x01,       // its lvalue slot may be an element reference
  kQelOpBranch = 0x02,       // conditional jump on the popped value
  kQelOpKeepsOnJump = 0x04,  // short-circuit: a jump leaves long 0 or 1 in the slot
  kQelOpNoFall = 0x08,       // control never reaches the next instruction
  kQelOpCall = 0x10,         // also pops its argument count of slots
  kQelOpArrayInit = 0x20,    // also pops its length operand of slots
  kQelOpSwitch = 0x40,       // dispatches through a switch table
  kQelOpReturn = 0x80,       // removes the current frame, leaving its return slot
};

// The 256 instructions: X(opcode, name, pops, pushes, operand 1, operand 2, flags).
// clang-format off
#define QEL_INSTRUCTION_TABLE(X) \
  X(  0, X_Halt_X,                0, 0, None,          None,   kQelOpNoFall)  \
  X(  1, X_Nop_X,                 0, 0, None,          None,   0)  \
  X(  2, Zero_L,                  0, 1, None,          None,   0)  \
  X(  3, Zero_D,                  0, 1, None,          None,   0)  \
  X(  4, One_L,                   0, 1, None,          None,   0)  \
  X(  5, One_D,                   0, 1, None,          None,   0)  \
  X(  6, Constant_L,              0, 1, Long,          None,   0)  \
  X(  7, Constant_D,              0, 1, Double,        None,   0)  \
  X(  8, Constant_S,              0, 1, Text,          None,   0)  \
  X(  9, X_Pop,                   1, 0, None,          None,   0)  \
  X( 10, L_Convert_D,             1, 1, None,          None,   0)  \
  X( 11, D_Convert_L,             1, 1, None,          None,   0)  \
  X( 12, X_L_Convert_X_D,         2, 2, None,          None,   0)  \
  X( 13, X_D_Convert_X_L,         2, 2, None,          None,   0)  \
  X( 14, Lvalue_P,                0, 1, FrameOffset,   None,   0)  \
  X( 15, L_P_Field_P,             2, 1, None,          None,   0)  \
  X( 16, P_Rvalue_L,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 17, P_Rvalue_D,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 18, P_Rvalue_C,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 19, P_Rvalue_H,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 20, P_Rvalue_F,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 21, P_Rvalue_P,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 22, P_PushRvalue_L_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 23, P_PushRvalue_D_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 24, P_PushRvalue_C_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 25, P_PushRvalue_H_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 26, P_PushRvalue_F_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 27, P_PushRvalue_P_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X( 28, L_P_Store_L,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 29, D_P_Store_D,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 30, C_P_Store_C,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 31, H_P_Store_H,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 32, F_P_Store_F,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 33, P_P_Store_P,             2, 1, None,          None,   kQelOpLvalue)  \
  X( 34, L_P_StringElem_L,        2, 1, None,          None,   0)  \
  X( 35, P_PreInc_L,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 36, P_PreInc_D,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 37, P_PreInc_C,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 38, P_PreInc_H,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 39, P_PreInc_F,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 40, P_PreDec_L,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 41, P_PreDec_D,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 42, P_PreDec_C,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 43, P_PreDec_H,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 44, P_PreDec_F,              1, 1, None,          None,   kQelOpLvalue)  \
  X( 45, GlobalLvalue_P,          0, 1, GlobalAddress, None,   0)  \
  X( 46, L_Negate_L,              1, 1, None,          None,   0)  \
  X( 47, D_Negate_D,              1, 1, None,          None,   0)  \
  X( 48, L_L_Add_L,               2, 1, None,          None,   0)  \
  X( 49, D_D_Add_D,               2, 1, None,          None,   0)  \
  X( 50, L_L_Sub_L,               2, 1, None,          None,   0)  \
  X( 51, D_D_Sub_D,               2, 1, None,          None,   0)  \
  X( 52, L_L_Mul_L,               2, 1, None,          None,   0)  \
  X( 53, D_D_Mul_D,               2, 1, None,          None,   0)  \
  X( 54, L_L_Div_L,               2, 1, None,          None,   0)  \
  X( 55, D_D_Div_D,               2, 1, None,          None,   0)  \
  X( 56, L_L_Mod_L,               2, 1, None,          None,   0)  \
  X( 57, D_D_Mod_D,               2, 1, None,          None,   0)  \
  X( 58, L_L_LT_L,                2, 1, None,          None,   0)  \
  X( 59, D_D_LT_L,                2, 1, None,          None,   0)  \
  X( 60, L_L_GT_L,                2, 1, None,          None,   0)  \
  X( 61, D_D_GT_L,                2, 1, None,          None,   0)  \
  X( 62, L_L_LE_L,                2, 1, None,          None,   0)  \
  X( 63, D_D_LE_L,                2, 1, None,          None,   0)  \
  X( 64, L_L_GE_L,                2, 1, None,          None,   0)  \
  X( 65, D_D_GE_L,                2, 1, None,          None,   0)  \
  X( 66, L_L_EQ_L,                2, 1, None,          None,   0)  \
  X( 67, D_D_EQ_L,                2, 1, None,          None,   0)  \
  X( 68, L_L_NE_L,                2, 1, None,          None,   0)  \
  X( 69, D_D_NE_L,                2, 1, None,          None,   0)  \
  X( 70, L_Boolean_L,             1, 1, None,          None,   0)  \
  X( 71, D_Boolean_L,             1, 1, None,          None,   0)  \
  X( 72, S_Boolean_L,             1, 1, None,          None,   0)  \
  X( 73, P_Boolean_L,             1, 1, None,          None,   0)  \
  X( 74, L_Not_L,                 1, 1, None,          None,   0)  \
  X( 75, D_Not_L,                 1, 1, None,          None,   0)  \
  X( 76, S_Not_L,                 1, 1, None,          None,   0)  \
  X( 77, P_Not_L,                 1, 1, None,          None,   0)  \
  X( 78, L_JumpZero,              1, 0, Target,        None,   kQelOpBranch)  \
  X( 79, D_JumpZero,              1, 0, Target,        None,   kQelOpBranch)  \
  X( 80, S_JumpZero,              1, 0, Target,        None,   kQelOpBranch)  \
  X( 81, P_JumpZero,              1, 0, Target,        None,   kQelOpBranch)  \
  X( 82, L_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)  \
  X( 83, D_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)  \
  X( 84, S_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)  \
  X( 85, P_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)  \
  X( 86, L_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 87, D_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 88, S_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 89, P_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 90, L_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 91, D_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 92, S_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 93, P_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X( 94, X_Jump_X,                0, 0, Target,        None,   kQelOpNoFall)  \
  X( 95, Alloc_P,                 0, 1, Type,          Length, 0)  \
  X( 96, Empty_P,                 0, 1, None,          None,   0)  \
  X( 97, L_X_Append_X,            1, 0, None,          None,   0)  \
  X( 98, D_X_Append_X,            1, 0, None,          None,   0)  \
  X( 99, S_X_Append_X,            1, 0, None,          None,   0)  \
  X(100, P_X_Append_X,            1, 0, None,          None,   0)  \
  X(101, X_UserCall_X,            1, 1, ArgCount,      None,   kQelOpCall)  \
  X(102, X_UserReturn_X,          0, 0, None,          None,   kQelOpReturn|kQelOpNoFall)  \
  X(103, ReturnSlot_X,            0, 1, None,          None,   0)  \
  X(104, X_CppCall_X,             1, 1, ArgCount,      None,   kQelOpCall)  \
  X(105, X_Dynamictype_L,         1, 1, Type,          None,   0)  \
  X(106, X_Inspectexpr,           1, 0, Type,          None,   0)  \
  X(107, X_Inspectvar,            1, 0, Type,          Symbol, 0)  \
  X(108, X_Statement_X,           0, 0, Line,          None,   0)  \
  X(109, X_Breakpoint_X,          0, 0, Line,          None,   0)  \
  X(110, L_Convert_A,             1, 1, None,          None,   0)  \
  X(111, A_Convert_L,             1, 1, None,          None,   0)  \
  X(112, X_L_Convert_X_A,         2, 2, None,          None,   0)  \
  X(113, X_A_Convert_X_L,         2, 2, None,          None,   0)  \
  X(114, P_Rvalue_A,              1, 1, None,          None,   kQelOpLvalue)  \
  X(115, P_PushRvalue_A_P,        1, 2, None,          None,   kQelOpLvalue)  \
  X(116, A_X_Append_X,            1, 0, None,          None,   0)  \
  X(117, A_Convert_D,             1, 1, None,          None,   0)  \
  X(118, X_A_Convert_X_D,         2, 2, None,          None,   0)  \
  X(119, P_Convert_A,             1, 1, Type,          None,   0)  \
  X(120, A_Convert_P,             1, 1, Type,          None,   0)  \
  X(121, X_P_Convert_X_A,         2, 2, Type,          None,   0)  \
  X(122, X_A_Convert_X_P,         2, 2, Type,          None,   0)  \
  X(123, P_PreInc_A,              1, 1, None,          None,   kQelOpLvalue)  \
  X(124, P_PreDec_A,              1, 1, None,          None,   kQelOpLvalue)  \
  X(125, A_Not_L,                 1, 1, None,          None,   0)  \
  X(126, A_Boolean_L,             1, 1, None,          None,   0)  \
  X(127, A_JumpZero,              1, 0, Target,        None,   kQelOpBranch)  \
  X(128, A_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)  \
  X(129, A_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X(130, A_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  \
  X(131, S_Copy_S,                1, 1, None,          None,   0)  \
  X(132, X_S_Copy_X_S,            2, 2, None,          None,   0)  \
  X(133, L_Convert_S,             1, 1, None,          None,   0)  \
  X(134, D_Convert_S,             1, 1, None,          None,   0)  \
  X(135, A_Convert_S,             1, 1, None,          None,   0)  \
  X(136, P_Convert_S,             1, 1, None,          None,   0)  \
  X(137, X_L_Convert_X_S,         2, 2, None,          None,   0)  \
  X(138, X_D_Convert_X_S,         2, 2, None,          None,   0)  \
  X(139, X_A_Convert_X_S,         2, 2, None,          None,   0)  \
  X(140, X_P_Convert_X_S,         2, 2, None,          None,   0)  \
  X(141, S_S_LT_L,                2, 1, None,          None,   0)  \
  X(142, S_S_GT_L,                2, 1, None,          None,   0)  \
  X(143, S_S_LE_L,                2, 1, None,          None,   0)  \
  X(144, S_S_GE_L,                2, 1, None,          None,   0)  \
  X(145, S_S_EQ_L,                2, 1, None,          None,   0)  \
  X(146, S_S_NE_L,                2, 1, None,          None,   0)  \
  X(147, S_Convert_L,             1, 1, None,          None,   0)  \
  X(148, S_Convert_D,             1, 1, None,          None,   0)  \
  X(149, X_S_Convert_X_L,         2, 2, None,          None,   0)  \
  X(150, X_S_Convert_X_D,         2, 2, None,          None,   0)  \
  X(151, A_A_LT_L,                2, 1, None,          None,   0)  \
  X(152, A_A_GT_L,                2, 1, None,          None,   0)  \
  X(153, A_A_LE_L,                2, 1, None,          None,   0)  \
  X(154, A_A_GE_L,                2, 1, None,          None,   0)  \
  X(155, A_A_EQ_L,                2, 1, None,          None,   0)  \
  X(156, A_A_NE_L,                2, 1, None,          None,   0)  \
  X(157, L_Convert_C,             1, 1, None,          None,   0)  \
  X(158, L_Convert_H,             1, 1, None,          None,   0)  \
  X(159, D_Convert_F,             1, 1, None,          None,   0)  \
  X(160, X_L_Convert_X_C,         2, 2, None,          None,   0)  \
  X(161, X_L_Convert_X_H,         2, 2, None,          None,   0)  \
  X(162, X_D_Convert_X_F,         2, 2, None,          None,   0)  \
  X(163, R_P_ELement_P,           2, 3, None,          None,   0)  \
  X(164, R_R_P_ELement_P,         3, 4, None,          None,   0)  \
  X(165, R_R_R_P_ELement_P,       4, 5, None,          None,   0)  \
  X(166, R_Array_P,               1, 1, Type,          None,   0)  \
  X(167, R_R_Array_P,             2, 1, Type,          None,   0)  \
  X(168, R_R_R_Array_P,           3, 1, Type,          None,   0)  \
  X(169, X_P_Rvalue_X_P,          2, 2, None,          None,   0)  \
  X(170, X_X_P_Rvalue_X_X_P,      3, 3, None,          None,   0)  \
  X(171, X_X_X_P_Rvalue_X_X_X_P,  4, 4, None,          None,   0)  \
  X(172, X_X_D_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(173, X_X_S_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(174, X_X_A_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(175, P_PostInc_L,             1, 1, None,          None,   kQelOpLvalue)  \
  X(176, P_PostInc_D,             1, 1, None,          None,   kQelOpLvalue)  \
  X(177, P_PostInc_C,             1, 1, None,          None,   kQelOpLvalue)  \
  X(178, P_PostInc_H,             1, 1, None,          None,   kQelOpLvalue)  \
  X(179, P_PostInc_F,             1, 1, None,          None,   kQelOpLvalue)  \
  X(180, P_PostDec_L,             1, 1, None,          None,   kQelOpLvalue)  \
  X(181, P_PostDec_D,             1, 1, None,          None,   kQelOpLvalue)  \
  X(182, P_PostDec_C,             1, 1, None,          None,   kQelOpLvalue)  \
  X(183, P_PostDec_H,             1, 1, None,          None,   kQelOpLvalue)  \
  X(184, P_PostDec_F,             1, 1, None,          None,   kQelOpLvalue)  \
  X(185, P_PostInc_A,             1, 1, None,          None,   kQelOpLvalue)  \
  X(186, P_PostDec_A,             1, 1, None,          None,   kQelOpLvalue)  \
  X(187, C_Convert_L,             1, 1, None,          None,   0)  \
  X(188, C_Convert_A,             1, 1, None,          None,   0)  \
  X(189, H_Convert_L,             1, 1, None,          None,   0)  \
  X(190, H_Convert_A,             1, 1, None,          None,   0)  \
  X(191, F_Convert_L,             1, 1, None,          None,   0)  \
  X(192, F_Convert_D,             1, 1, None,          None,   0)  \
  X(193, F_Convert_A,             1, 1, None,          None,   0)  \
  X(194, X_C_Convert_X_L,         2, 2, None,          None,   0)  \
  X(195, X_C_Convert_X_A,         2, 2, None,          None,   0)  \
  X(196, X_H_Convert_X_L,         2, 2, None,          None,   0)  \
  X(197, X_H_Convert_X_A,         2, 2, None,          None,   0)  \
  X(198, X_F_Convert_X_L,         2, 2, None,          None,   0)  \
  X(199, X_F_Convert_X_D,         2, 2, None,          None,   0)  \
  X(200, X_F_Convert_X_A,         2, 2, None,          None,   0)  \
  X(201, X_X_C_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(202, X_X_H_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(203, X_X_F_Convert_X_X_L,     3, 3, None,          None,   0)  \
  X(204, L_SparseSwitch,          1, 0, SparseTable,   None,   kQelOpSwitch)  \
  X(205, L_JumpSwitch,            1, 0, JumpTable,     None,   kQelOpSwitch|kQelOpNoFall)  \
  X(206, L_Complement_L,          1, 1, None,          None,   0)  \
  X(207, A_Promote_L,             1, 1, None,          None,   0)  \
  X(208, X_A_Promote_X_L,         2, 2, None,          None,   0)  \
  X(209, L_L_LOGOR_L,             2, 1, None,          None,   0)  \
  X(210, L_L_LOGAND_L,            2, 1, None,          None,   0)  \
  X(211, L_L_LOGXOR_L,            2, 1, None,          None,   0)  \
  X(212, D_D_POW_D,               2, 1, None,          None,   0)  \
  X(213, S_Convert_CA,            1, 1, None,          None,   0)  \
  X(214, X_S_Convert_X_CA,        2, 2, None,          None,   0)  \
  X(215, CA_Convert_S,            1, 1, None,          None,   0)  \
  X(216, X_CA_Convert_X_S,        2, 2, None,          None,   0)  \
  X(217, E_Convert_S,             1, 1, Type,          None,   0)  \
  X(218, X_E_Convert_X_S,         2, 2, Type,          None,   0)  \
  X(219, E_Convert_A,             1, 1, Type,          None,   0)  \
  X(220, X_E_Convert_X_A,         2, 2, Type,          None,   0)  \
  X(221, L_L_LShift_L,            2, 1, None,          None,   0)  \
  X(222, L_L_RShift_L,            2, 1, None,          None,   0)  \
  X(223, S_S_Cat_S,               2, 1, None,          None,   0)  \
  X(224, P_CheckStruct_P,         1, 1, Type,          None,   0)  \
  X(225, X_P_CheckStruct_X_P,     2, 2, Type,          None,   0)  \
  X(226, X_VirtualCall_X,         1, 1, ArgCount,      None,   kQelOpCall)  \
  X(227, X_X_IndirectCall_X,      1, 1, ArgCount,      None,   kQelOpCall)  \
  X(228, X_X_RetvalToAny_A,       2, 1, None,          None,   0)  \
  X(229, X_Dup_X_X,               1, 2, None,          None,   0)  \
  X(230, S_NilString_S,           1, 1, None,          None,   0)  \
  X(231, X_S_NilString_X_S,       2, 2, None,          None,   0)  \
  X(232, X_X_ProcUnder_X_P,       2, 2, Procedure,     None,   kQelOpLvalue)  \
  X(233, X_Try_X,                 0, 0, TryRecord,     None,   0)  \
  X(234, X_ClearTry_X,            0, 0, None,          None,   0)  \
  X(235, X_MaybeThrowCurrent_X,   0, 0, None,          None,   0)  \
  X(236, X_P_StoreError_X,        1, 0, None,          None,   0)  \
  X(237, X_Throw_X,               1, 0, None,          None,   kQelOpNoFall)  \
  X(238, X_ThrowCurrent_X,        0, 0, None,          None,   kQelOpNoFall)  \
  X(239, X_BadReturn_X,           0, 0, None,          None,   kQelOpNoFall)  \
  X(240, X_PrintPoppedData_X,     0, 0, Type,          None,   0)  \
  X(241, X_InitArray_P,           1, 1, Type,          Length, kQelOpArrayInit)  \
  X(242, X_ArrayConvert_X,        1, 1, Type,          None,   0)  \
  X(243, Constant_T,              0, 1, TypeWord,      None,   0)  \
  X(244, HA_Convert_S,            1, 1, None,          None,   0)  \
  X(245, X_HA_Convert_X_S,        2, 2, None,          None,   0)  \
  X(246, S_Convert_HA,            1, 1, None,          None,   0)  \
  X(247, X_S_Convert_X_HA,        2, 2, None,          None,   0)  \
  X(248, LA_Convert_S,            1, 1, None,          None,   0)  \
  X(249, X_LA_Convert_X_S,        2, 2, None,          None,   0)  \
  X(250, S_Convert_LA,            1, 1, None,          None,   0)  \
  X(251, X_S_Convert_X_LA,        2, 2, None,          None,   0)  \
  X(252, X_CallEnd_X,             0, 0, None,          None,   0)  \
  X(253, X_ConstEnd_X,            1, 1, None,          None,   0)  \
  X(254, A_Convert_S_X,           1, 1, None,          None,   0)  \
  X(255, X_A_Convert_X_S_X,       2, 2, None,          None,   0)  \

// clang-format on

// Opcodes by name, so the generator and the interpreter spell them as the
// instruction-name table does.
enum QelOpcode : uint16_t {
#define QEL_OPCODE_ENUM(code, name, pops, pushes, op1, op2, flags) name = code,
  QEL_INSTRUCTION_TABLE(QEL_OPCODE_ENUM)
#undef QEL_OPCODE_ENUM
};

constexpr int kQelOpcodeCount = 256;

// What one instruction is, as data shared by the generator, the interpreter,
// the listing and the workspace code.
struct QelInstructionInfo {
  const char *name;
  QelOperand operands[2]; // QelOperand::None where there are fewer
  int8_t pops;            // slots taken from the top (besides call arguments etc.)
  int8_t pushes;          // slots left on the top
  uint8_t flags;          // kQelOp... bits
};

// Names by opcode, followed by a null entry (exported).
extern const char *gQel_InstructionNames[kQelOpcodeCount + 1];
// The version word every code block starts with (exported).
extern const int32_t gQel_CodeVersionNumber;
constexpr int32_t kQelCodeVersion = 101;

// Code-block layout.
constexpr int32_t kQelCodeHeaderBytes = 4;     // the version word

// The description of an opcode; opcode must be below 256.
const QelInstructionInfo &Qel_InstructionInfo(uint16_t opcode);

// Fixed width in bytes of an operand kind; for the counted kinds, the
// width of their head (count and fixed fields) only.
int32_t Qel_OperandWidth(QelOperand kind);

// ---- Reading and writing code words -----------------------------------------
// Code is little-endian and need not be aligned for the host.

inline int16_t Qel_CodeReadI16(const uint8_t *p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline uint32_t Qel_CodeReadU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t Qel_CodeReadI32(const uint8_t *p) {
  return static_cast<int32_t>(Qel_CodeReadU32(p));
}
inline double Qel_CodeReadF64(const uint8_t *p) {
  uint64_t bits = Qel_CodeReadU32(p) | (static_cast<uint64_t>(Qel_CodeReadU32(p + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline void Qel_CodeWriteI16(uint8_t *p, int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Qel_CodeWriteU32(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void Qel_CodeWriteI32(uint8_t *p, int32_t value) {
  Qel_CodeWriteU32(p, static_cast<uint32_t>(value));
}
inline void Qel_CodeWriteF64(uint8_t *p, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Qel_CodeWriteU32(p, static_cast<uint32_t>(bits));
  Qel_CodeWriteU32(p + 4, static_cast<uint32_t>(bits >> 32));
}

// ---- Walking code -------------------------------------------------------------

// Why an instruction could not be decoded.
enum class QelCodeStatus : uint8_t {
  Ok,
  BadOffset, // outside the instructions, or odd
  BadOpcode, // opcode word above 255
  Truncated, // the operands run past the end of the code
  BadCount,  // a text or table count that is negative, or a text count that is odd
};

// One decoded instruction. operandAt[i] is the byte offset of operand i
// in the block, or -1.
struct QelInstruction {
  int32_t offset = 0;
  uint16_t opcode = 0;
  int32_t length = 0; // opcode word and operands, in bytes
  int32_t operandAt[2] = {-1, -1};
};

// Decodes the instruction at offset of a code block of codeLength bytes
// (version word included). Reads nothing at or past codeLength.
QelCodeStatus Qel_DecodeInstruction(const uint8_t *code, int32_t codeLength, int32_t offset,
                                    QelInstruction *out);

// The problem Qel_CheckCode found, and where.
struct QelCodeProblem {
  QelCodeStatus status = QelCodeStatus::Ok;
  int32_t offset = 0;        // the instruction at fault
  bool badLength = false;    // shorter than the version word, or too long for the PC
  bool badVersion = false;   // the version word is not gQel_CodeVersionNumber
  bool badTarget = false;    // a target that is no instruction of the block
};

// Checks a whole block before it is trusted: the version word, every
// instruction lying within the block, and every jump, switch and handler
// target naming the start of one of its instructions. True when sound.
bool Qel_CheckCode(const uint8_t *code, int32_t codeLength, QelCodeProblem *problem);

#endif
