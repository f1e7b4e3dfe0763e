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
  kQelOpLvalue = 0x01,      // its lvalue slot may be an element reference
  kQelOpBranch = 0x02,      // conditional jump on the popped value
  kQelOpKeepsOnJump = 0x04, // short-circuit: a jump leaves long 0 or 1 in the slot
  kQelOpNoFall = 0x08,      // control never reaches the next instruction
  kQelOpCall = 0x10,        // also pops its argument count of slots
  kQelOpArrayInit = 0x20,   // also pops its length operand of slots
  kQelOpSwitch = 0x40,      // dispatches through a switch table
  kQelOpReturn = 0x80,      // removes the current frame, leaving its return slot
};

// The 256 instructions: X(opcode, name, pops, pushes, operand 1, operand 2, flags),
// each with its meaning. A name spells the stack: the slots taken, top
// first, then the operation, then the slots left, top first. L long, D
// double, S string, P address (an lvalue) or pointer, A any, C char, H
// short, F float, E enumerator, T type word, CA/HA/LA char, short and long
// arrays, R subscript, X a slot left as it is, 1Q/0Q the 1 or 0 a
// short-circuit leaves when it jumps. In a meaning with two operands, a is
// the slot under the top and b the top; a lone operand is a.
// clang-format off
#define QEL_INSTRUCTION_TABLE(X) \
  X(  0, X_Halt_X,                0, 0, None,          None,   kQelOpNoFall)                    /* stop running this code */ \
  X(  1, X_Nop_X,                 0, 0, None,          None,   0)                               /* nothing */ \
  X(  2, Zero_L,                  0, 1, None,          None,   0)                               /* push long 0 */ \
  X(  3, Zero_D,                  0, 1, None,          None,   0)                               /* push double 0 */ \
  X(  4, One_L,                   0, 1, None,          None,   0)                               /* push long 1 */ \
  X(  5, One_D,                   0, 1, None,          None,   0)                               /* push double 1 */ \
  X(  6, Constant_L,              0, 1, Long,          None,   0)                               /* push the long constant */ \
  X(  7, Constant_D,              0, 1, Double,        None,   0)                               /* push the double constant */ \
  X(  8, Constant_S,              0, 1, Text,          None,   0)                               /* push a copy of the text */ \
  X(  9, X_Pop,                   1, 0, None,          None,   0)                               /* drop the top */ \
  X( 10, L_Convert_D,             1, 1, None,          None,   0)                               /* top: long to double */ \
  X( 11, D_Convert_L,             1, 1, None,          None,   0)                               /* top: double to long */ \
  X( 12, X_L_Convert_X_D,         2, 2, None,          None,   0)                               /* the slot under the top: long to double */ \
  X( 13, X_D_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: double to long */ \
  X( 14, Lvalue_P,                0, 1, FrameOffset,   None,   0)                               /* push the address of the frame slot at the offset */ \
  X( 15, L_P_Field_P,             2, 1, None,          None,   0)                               /* address a + field offset b (NIL a is an error) */ \
  X( 16, P_Rvalue_L,              1, 1, None,          None,   kQelOpLvalue)                    /* the long at the address */ \
  X( 17, P_Rvalue_D,              1, 1, None,          None,   kQelOpLvalue)                    /* the double at the address */ \
  X( 18, P_Rvalue_C,              1, 1, None,          None,   kQelOpLvalue)                    /* the char at the address */ \
  X( 19, P_Rvalue_H,              1, 1, None,          None,   kQelOpLvalue)                    /* the short at the address */ \
  X( 20, P_Rvalue_F,              1, 1, None,          None,   kQelOpLvalue)                    /* the float at the address */ \
  X( 21, P_Rvalue_P,              1, 1, None,          None,   kQelOpLvalue)                    /* the pointer at the address */ \
  X( 22, P_PushRvalue_L_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the long at it */ \
  X( 23, P_PushRvalue_D_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the double at it */ \
  X( 24, P_PushRvalue_C_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the char at it */ \
  X( 25, P_PushRvalue_H_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the short at it */ \
  X( 26, P_PushRvalue_F_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the float at it */ \
  X( 27, P_PushRvalue_P_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the pointer at it */ \
  X( 28, L_P_Store_L,             2, 1, None,          None,   kQelOpLvalue)                    /* store the long at the address, leaving the value */ \
  X( 29, D_P_Store_D,             2, 1, None,          None,   kQelOpLvalue)                    /* store the double at the address, leaving the value */ \
  X( 30, C_P_Store_C,             2, 1, None,          None,   kQelOpLvalue)                    /* store the char at the address, leaving the value */ \
  X( 31, H_P_Store_H,             2, 1, None,          None,   kQelOpLvalue)                    /* store the short at the address, leaving the value */ \
  X( 32, F_P_Store_F,             2, 1, None,          None,   kQelOpLvalue)                    /* store the float at the address, leaving the value */ \
  X( 33, P_P_Store_P,             2, 1, None,          None,   kQelOpLvalue)                    /* store the pointer at the address, leaving the value */ \
  X( 34, L_P_StringElem_L,        2, 1, None,          None,   0)                               /* address of character b of string a */ \
  X( 35, P_PreInc_L,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the long at the address, leaving the new value */ \
  X( 36, P_PreInc_D,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the double at the address, leaving the new value */ \
  X( 37, P_PreInc_C,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the char at the address, leaving the new value */ \
  X( 38, P_PreInc_H,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the short at the address, leaving the new value */ \
  X( 39, P_PreInc_F,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the float at the address, leaving the new value */ \
  X( 40, P_PreDec_L,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the long at the address, leaving the new value */ \
  X( 41, P_PreDec_D,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the double at the address, leaving the new value */ \
  X( 42, P_PreDec_C,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the char at the address, leaving the new value */ \
  X( 43, P_PreDec_H,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the short at the address, leaving the new value */ \
  X( 44, P_PreDec_F,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the float at the address, leaving the new value */ \
  X( 45, GlobalLvalue_P,          0, 1, GlobalAddress, None,   0)                               /* push the address of the global */ \
  X( 46, L_Negate_L,              1, 1, None,          None,   0)                               /* -a */ \
  X( 47, D_Negate_D,              1, 1, None,          None,   0)                               /* -a */ \
  X( 48, L_L_Add_L,               2, 1, None,          None,   0)                               /* a + b (longs) */ \
  X( 49, D_D_Add_D,               2, 1, None,          None,   0)                               /* a + b (doubles) */ \
  X( 50, L_L_Sub_L,               2, 1, None,          None,   0)                               /* a - b (longs) */ \
  X( 51, D_D_Sub_D,               2, 1, None,          None,   0)                               /* a - b (doubles) */ \
  X( 52, L_L_Mul_L,               2, 1, None,          None,   0)                               /* a * b (longs) */ \
  X( 53, D_D_Mul_D,               2, 1, None,          None,   0)                               /* a * b (doubles) */ \
  X( 54, L_L_Div_L,               2, 1, None,          None,   0)                               /* a / b (longs) */ \
  X( 55, D_D_Div_D,               2, 1, None,          None,   0)                               /* a / b (doubles) */ \
  X( 56, L_L_Mod_L,               2, 1, None,          None,   0)                               /* a % b (longs) */ \
  X( 57, D_D_Mod_D,               2, 1, None,          None,   0)                               /* a % b (doubles) */ \
  X( 58, L_L_LT_L,                2, 1, None,          None,   0)                               /* a < b (longs) */ \
  X( 59, D_D_LT_L,                2, 1, None,          None,   0)                               /* a < b (doubles) */ \
  X( 60, L_L_GT_L,                2, 1, None,          None,   0)                               /* a > b (longs) */ \
  X( 61, D_D_GT_L,                2, 1, None,          None,   0)                               /* a > b (doubles) */ \
  X( 62, L_L_LE_L,                2, 1, None,          None,   0)                               /* a <= b (longs) */ \
  X( 63, D_D_LE_L,                2, 1, None,          None,   0)                               /* a <= b (doubles) */ \
  X( 64, L_L_GE_L,                2, 1, None,          None,   0)                               /* a >= b (longs) */ \
  X( 65, D_D_GE_L,                2, 1, None,          None,   0)                               /* a >= b (doubles) */ \
  X( 66, L_L_EQ_L,                2, 1, None,          None,   0)                               /* a == b (longs) */ \
  X( 67, D_D_EQ_L,                2, 1, None,          None,   0)                               /* a == b (doubles) */ \
  X( 68, L_L_NE_L,                2, 1, None,          None,   0)                               /* a != b (longs) */ \
  X( 69, D_D_NE_L,                2, 1, None,          None,   0)                               /* a != b (doubles) */ \
  X( 70, L_Boolean_L,             1, 1, None,          None,   0)                               /* 1 if the long is true, else 0 */ \
  X( 71, D_Boolean_L,             1, 1, None,          None,   0)                               /* 1 if the double is true, else 0 */ \
  X( 72, S_Boolean_L,             1, 1, None,          None,   0)                               /* 1 if the string is true, else 0 */ \
  X( 73, P_Boolean_L,             1, 1, None,          None,   0)                               /* 1 if the pointer is true, else 0 */ \
  X( 74, L_Not_L,                 1, 1, None,          None,   0)                               /* 0 if the long is true, else 1 */ \
  X( 75, D_Not_L,                 1, 1, None,          None,   0)                               /* 0 if the double is true, else 1 */ \
  X( 76, S_Not_L,                 1, 1, None,          None,   0)                               /* 0 if the string is true, else 1 */ \
  X( 77, P_Not_L,                 1, 1, None,          None,   0)                               /* 0 if the pointer is true, else 1 */ \
  X( 78, L_JumpZero,              1, 0, Target,        None,   kQelOpBranch)                    /* pop the long; jump if it is false */ \
  X( 79, D_JumpZero,              1, 0, Target,        None,   kQelOpBranch)                    /* pop the double; jump if it is false */ \
  X( 80, S_JumpZero,              1, 0, Target,        None,   kQelOpBranch)                    /* pop the string; jump if it is false */ \
  X( 81, P_JumpZero,              1, 0, Target,        None,   kQelOpBranch)                    /* pop the pointer; jump if it is false */ \
  X( 82, L_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)                    /* pop the long; jump if it is true */ \
  X( 83, D_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)                    /* pop the double; jump if it is true */ \
  X( 84, S_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)                    /* pop the string; jump if it is true */ \
  X( 85, P_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)                    /* pop the pointer; jump if it is true */ \
  X( 86, L_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* ||: if the long is true, jump leaving 1, else pop it */ \
  X( 87, D_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* ||: if the double is true, jump leaving 1, else pop it */ \
  X( 88, S_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* ||: if the string is true, jump leaving 1, else pop it */ \
  X( 89, P_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* ||: if the pointer is true, jump leaving 1, else pop it */ \
  X( 90, L_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* &&: if the long is false, jump leaving 0, else pop it */ \
  X( 91, D_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* &&: if the double is false, jump leaving 0, else pop it */ \
  X( 92, S_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* &&: if the string is false, jump leaving 0, else pop it */ \
  X( 93, P_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* &&: if the pointer is false, jump leaving 0, else pop it */ \
  X( 94, X_Jump_X,                0, 0, Target,        None,   kQelOpNoFall)                    /* jump to the target */ \
  X( 95, Alloc_P,                 0, 1, Type,          Length, 0)                               /* push a new object of the type and size */ \
  X( 96, Empty_P,                 0, 1, None,          None,   0)                               /* push NIL */ \
  X( 97, L_X_Append_X,            1, 0, None,          None,   0)                               /* pop the long and append it to the output (<:) */ \
  X( 98, D_X_Append_X,            1, 0, None,          None,   0)                               /* pop the double and append it to the output (<:) */ \
  X( 99, S_X_Append_X,            1, 0, None,          None,   0)                               /* pop the string and append it to the output (<:) */ \
  X(100, P_X_Append_X,            1, 0, None,          None,   0)                               /* pop the pointer and append it to the output (<:) */ \
  X(101, X_UserCall_X,            1, 1, ArgCount,      None,   kQelOpCall)                      /* call the language procedure under the arguments */ \
  X(102, X_UserReturn_X,          0, 0, None,          None,   kQelOpReturn|kQelOpNoFall)       /* return from the procedure, leaving its return slot */ \
  X(103, ReturnSlot_X,            0, 1, None,          None,   0)                               /* push an empty return slot for a call */ \
  X(104, X_CppCall_X,             1, 1, ArgCount,      None,   kQelOpCall)                      /* call the native procedure under the arguments */ \
  X(105, X_Dynamictype_L,         1, 1, Type,          None,   0)                               /* the dynamic type of the top value (declared as the type) */ \
  X(106, X_Inspectexpr,           1, 0, Type,          None,   0)                               /* pop and show an expression's value (the console's echo) */ \
  X(107, X_Inspectvar,            1, 0, Type,          Symbol, 0)                               /* pop and show a variable's value with its symbol */ \
  X(108, X_Statement_X,           0, 0, Line,          None,   0)                               /* start of a source line: stop and debugger polls */ \
  X(109, X_Breakpoint_X,          0, 0, Line,          None,   0)                               /* a statement with a breakpoint set on it */ \
  X(110, L_Convert_A,             1, 1, None,          None,   0)                               /* top: long to any */ \
  X(111, A_Convert_L,             1, 1, None,          None,   0)                               /* top: any to long */ \
  X(112, X_L_Convert_X_A,         2, 2, None,          None,   0)                               /* the slot under the top: long to any */ \
  X(113, X_A_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: any to long */ \
  X(114, P_Rvalue_A,              1, 1, None,          None,   kQelOpLvalue)                    /* the any at the address */ \
  X(115, P_PushRvalue_A_P,        1, 2, None,          None,   kQelOpLvalue)                    /* keep the address, push the any at it */ \
  X(116, A_X_Append_X,            1, 0, None,          None,   0)                               /* pop the any and append it to the output (<:) */ \
  X(117, A_Convert_D,             1, 1, None,          None,   0)                               /* top: any to double */ \
  X(118, X_A_Convert_X_D,         2, 2, None,          None,   0)                               /* the slot under the top: any to double */ \
  X(119, P_Convert_A,             1, 1, Type,          None,   0)                               /* top: pointer to any */ \
  X(120, A_Convert_P,             1, 1, Type,          None,   0)                               /* top: any to pointer */ \
  X(121, X_P_Convert_X_A,         2, 2, Type,          None,   0)                               /* the slot under the top: pointer to any */ \
  X(122, X_A_Convert_X_P,         2, 2, Type,          None,   0)                               /* the slot under the top: any to pointer */ \
  X(123, P_PreInc_A,              1, 1, None,          None,   kQelOpLvalue)                    /* ++ the any at the address, leaving the new value */ \
  X(124, P_PreDec_A,              1, 1, None,          None,   kQelOpLvalue)                    /* -- the any at the address, leaving the new value */ \
  X(125, A_Not_L,                 1, 1, None,          None,   0)                               /* 0 if the any is true, else 1 */ \
  X(126, A_Boolean_L,             1, 1, None,          None,   0)                               /* 1 if the any is true, else 0 */ \
  X(127, A_JumpZero,              1, 0, Target,        None,   kQelOpBranch)                    /* pop the any; jump if it is false */ \
  X(128, A_JumpNonZero,           1, 0, Target,        None,   kQelOpBranch)                    /* pop the any; jump if it is true */ \
  X(129, A_AndJump_0Q,            1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* &&: if the any is false, jump leaving 0, else pop it */ \
  X(130, A_OrJump_1Q,             1, 0, Target,        None,   kQelOpBranch|kQelOpKeepsOnJump)  /* ||: if the any is true, jump leaving 1, else pop it */ \
  X(131, S_Copy_S,                1, 1, None,          None,   0)                               /* a copy of the string */ \
  X(132, X_S_Copy_X_S,            2, 2, None,          None,   0)                               /* a copy of the string under the top */ \
  X(133, L_Convert_S,             1, 1, None,          None,   0)                               /* top: long to string */ \
  X(134, D_Convert_S,             1, 1, None,          None,   0)                               /* top: double to string */ \
  X(135, A_Convert_S,             1, 1, None,          None,   0)                               /* top: any to string */ \
  X(136, P_Convert_S,             1, 1, None,          None,   0)                               /* top: pointer to string */ \
  X(137, X_L_Convert_X_S,         2, 2, None,          None,   0)                               /* the slot under the top: long to string */ \
  X(138, X_D_Convert_X_S,         2, 2, None,          None,   0)                               /* the slot under the top: double to string */ \
  X(139, X_A_Convert_X_S,         2, 2, None,          None,   0)                               /* the slot under the top: any to string */ \
  X(140, X_P_Convert_X_S,         2, 2, None,          None,   0)                               /* the slot under the top: pointer to string */ \
  X(141, S_S_LT_L,                2, 1, None,          None,   0)                               /* a < b (strings) */ \
  X(142, S_S_GT_L,                2, 1, None,          None,   0)                               /* a > b (strings) */ \
  X(143, S_S_LE_L,                2, 1, None,          None,   0)                               /* a <= b (strings) */ \
  X(144, S_S_GE_L,                2, 1, None,          None,   0)                               /* a >= b (strings) */ \
  X(145, S_S_EQ_L,                2, 1, None,          None,   0)                               /* a == b (strings) */ \
  X(146, S_S_NE_L,                2, 1, None,          None,   0)                               /* a != b (strings) */ \
  X(147, S_Convert_L,             1, 1, None,          None,   0)                               /* top: string to long */ \
  X(148, S_Convert_D,             1, 1, None,          None,   0)                               /* top: string to double */ \
  X(149, X_S_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: string to long */ \
  X(150, X_S_Convert_X_D,         2, 2, None,          None,   0)                               /* the slot under the top: string to double */ \
  X(151, A_A_LT_L,                2, 1, None,          None,   0)                               /* a < b (anys) */ \
  X(152, A_A_GT_L,                2, 1, None,          None,   0)                               /* a > b (anys) */ \
  X(153, A_A_LE_L,                2, 1, None,          None,   0)                               /* a <= b (anys) */ \
  X(154, A_A_GE_L,                2, 1, None,          None,   0)                               /* a >= b (anys) */ \
  X(155, A_A_EQ_L,                2, 1, None,          None,   0)                               /* a == b (anys) */ \
  X(156, A_A_NE_L,                2, 1, None,          None,   0)                               /* a != b (anys) */ \
  X(157, L_Convert_C,             1, 1, None,          None,   0)                               /* top: long to char */ \
  X(158, L_Convert_H,             1, 1, None,          None,   0)                               /* top: long to short */ \
  X(159, D_Convert_F,             1, 1, None,          None,   0)                               /* top: double to float */ \
  X(160, X_L_Convert_X_C,         2, 2, None,          None,   0)                               /* the slot under the top: long to char */ \
  X(161, X_L_Convert_X_H,         2, 2, None,          None,   0)                               /* the slot under the top: long to short */ \
  X(162, X_D_Convert_X_F,         2, 2, None,          None,   0)                               /* the slot under the top: double to float */ \
  X(163, R_P_ELement_P,           2, 3, None,          None,   0)                               /* mark an element reference of one subscript */ \
  X(164, R_R_P_ELement_P,         3, 4, None,          None,   0)                               /* mark an element reference of two subscripts */ \
  X(165, R_R_R_P_ELement_P,       4, 5, None,          None,   0)                               /* mark an element reference of three subscripts */ \
  X(166, R_Array_P,               1, 1, Type,          None,   0)                               /* address of the element of the array at one subscript */ \
  X(167, R_R_Array_P,             2, 1, Type,          None,   0)                               /* address of the element of the array at two subscripts */ \
  X(168, R_R_R_Array_P,           3, 1, Type,          None,   0)                               /* address of the element of the array at three subscripts */ \
  X(169, X_P_Rvalue_X_P,          2, 2, None,          None,   0)                               /* the address under the top: the pointer stored there */ \
  X(170, X_X_P_Rvalue_X_X_P,      3, 3, None,          None,   0)                               /* the address two under the top: the pointer stored there */ \
  X(171, X_X_X_P_Rvalue_X_X_X_P,  4, 4, None,          None,   0)                               /* the address three under the top: the pointer stored there */ \
  X(172, X_X_D_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: double to long */ \
  X(173, X_X_S_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: string to long */ \
  X(174, X_X_A_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: any to long */ \
  X(175, P_PostInc_L,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the long at the address, leaving the old value */ \
  X(176, P_PostInc_D,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the double at the address, leaving the old value */ \
  X(177, P_PostInc_C,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the char at the address, leaving the old value */ \
  X(178, P_PostInc_H,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the short at the address, leaving the old value */ \
  X(179, P_PostInc_F,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the float at the address, leaving the old value */ \
  X(180, P_PostDec_L,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the long at the address, leaving the old value */ \
  X(181, P_PostDec_D,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the double at the address, leaving the old value */ \
  X(182, P_PostDec_C,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the char at the address, leaving the old value */ \
  X(183, P_PostDec_H,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the short at the address, leaving the old value */ \
  X(184, P_PostDec_F,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the float at the address, leaving the old value */ \
  X(185, P_PostInc_A,             1, 1, None,          None,   kQelOpLvalue)                    /* ++ the any at the address, leaving the old value */ \
  X(186, P_PostDec_A,             1, 1, None,          None,   kQelOpLvalue)                    /* -- the any at the address, leaving the old value */ \
  X(187, C_Convert_L,             1, 1, None,          None,   0)                               /* top: char to long */ \
  X(188, C_Convert_A,             1, 1, None,          None,   0)                               /* top: char to any */ \
  X(189, H_Convert_L,             1, 1, None,          None,   0)                               /* top: short to long */ \
  X(190, H_Convert_A,             1, 1, None,          None,   0)                               /* top: short to any */ \
  X(191, F_Convert_L,             1, 1, None,          None,   0)                               /* top: float to long */ \
  X(192, F_Convert_D,             1, 1, None,          None,   0)                               /* top: float to double */ \
  X(193, F_Convert_A,             1, 1, None,          None,   0)                               /* top: float to any */ \
  X(194, X_C_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: char to long */ \
  X(195, X_C_Convert_X_A,         2, 2, None,          None,   0)                               /* the slot under the top: char to any */ \
  X(196, X_H_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: short to long */ \
  X(197, X_H_Convert_X_A,         2, 2, None,          None,   0)                               /* the slot under the top: short to any */ \
  X(198, X_F_Convert_X_L,         2, 2, None,          None,   0)                               /* the slot under the top: float to long */ \
  X(199, X_F_Convert_X_D,         2, 2, None,          None,   0)                               /* the slot under the top: float to double */ \
  X(200, X_F_Convert_X_A,         2, 2, None,          None,   0)                               /* the slot under the top: float to any */ \
  X(201, X_X_C_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: char to long */ \
  X(202, X_X_H_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: short to long */ \
  X(203, X_X_F_Convert_X_X_L,     3, 3, None,          None,   0)                               /* the slot two under the top: float to long */ \
  X(204, L_SparseSwitch,          1, 0, SparseTable,   None,   kQelOpSwitch)                    /* pop a long, jump to its case in the table (or fall through) */ \
  X(205, L_JumpSwitch,            1, 0, JumpTable,     None,   kQelOpSwitch|kQelOpNoFall)       /* pop a long, jump through the table (or to its default) */ \
  X(206, L_Complement_L,          1, 1, None,          None,   0)                               /* ~a */ \
  X(207, A_Promote_L,             1, 1, None,          None,   0)                               /* any a as long (promoted) */ \
  X(208, X_A_Promote_X_L,         2, 2, None,          None,   0)                               /* any under the top as long (promoted) */ \
  X(209, L_L_LOGOR_L,             2, 1, None,          None,   0)                               /* a | b (longs) */ \
  X(210, L_L_LOGAND_L,            2, 1, None,          None,   0)                               /* a & b (longs) */ \
  X(211, L_L_LOGXOR_L,            2, 1, None,          None,   0)                               /* a ^ b (longs) */ \
  X(212, D_D_POW_D,               2, 1, None,          None,   0)                               /* a ** b (doubles) */ \
  X(213, S_Convert_CA,            1, 1, None,          None,   0)                               /* top: string to char array */ \
  X(214, X_S_Convert_X_CA,        2, 2, None,          None,   0)                               /* the slot under the top: string to char array */ \
  X(215, CA_Convert_S,            1, 1, None,          None,   0)                               /* top: char array to string */ \
  X(216, X_CA_Convert_X_S,        2, 2, None,          None,   0)                               /* the slot under the top: char array to string */ \
  X(217, E_Convert_S,             1, 1, Type,          None,   0)                               /* top: enumerator to string */ \
  X(218, X_E_Convert_X_S,         2, 2, Type,          None,   0)                               /* the slot under the top: enumerator to string */ \
  X(219, E_Convert_A,             1, 1, Type,          None,   0)                               /* top: enumerator to any */ \
  X(220, X_E_Convert_X_A,         2, 2, Type,          None,   0)                               /* the slot under the top: enumerator to any */ \
  X(221, L_L_LShift_L,            2, 1, None,          None,   0)                               /* a << b (longs) */ \
  X(222, L_L_RShift_L,            2, 1, None,          None,   0)                               /* a >> b (longs) */ \
  X(223, S_S_Cat_S,               2, 1, None,          None,   0)                               /* a cat b, a new string */ \
  X(224, P_CheckStruct_P,         1, 1, Type,          None,   0)                               /* error unless the object is NIL or of the class */ \
  X(225, X_P_CheckStruct_X_P,     2, 2, Type,          None,   0)                               /* error unless the object under the top is NIL or of the class */ \
  X(226, X_VirtualCall_X,         1, 1, ArgCount,      None,   kQelOpCall)                      /* call the method the object's class binds */ \
  X(227, X_X_IndirectCall_X,      1, 1, ArgCount,      None,   kQelOpCall)                      /* call the procedure value under the arguments */ \
  X(228, X_X_RetvalToAny_A,       2, 1, None,          None,   0)                               /* the called procedure under the top: its return value as any */ \
  X(229, X_Dup_X_X,               1, 2, None,          None,   0)                               /* push a copy of the top */ \
  X(230, S_NilString_S,           1, 1, None,          None,   0)                               /* NIL string becomes "" */ \
  X(231, X_S_NilString_X_S,       2, 2, None,          None,   0)                               /* NIL string under the top becomes "" */ \
  X(232, X_X_ProcUnder_X_P,       2, 2, Procedure,     None,   kQelOpLvalue)                    /* the slot under the top becomes the procedure */ \
  X(233, X_Try_X,                 0, 0, TryRecord,     None,   0)                               /* enter a try block (handler, end, catch or finally) */ \
  X(234, X_ClearTry_X,            0, 0, None,          None,   0)                               /* leave the innermost try block */ \
  X(235, X_MaybeThrowCurrent_X,   0, 0, None,          None,   0)                               /* end of finally: go on with a pending throw or return */ \
  X(236, X_P_StoreError_X,        1, 0, None,          None,   0)                               /* store the caught exception at the address */ \
  X(237, X_Throw_X,               1, 0, None,          None,   kQelOpNoFall)                    /* throw the exception on the top */ \
  X(238, X_ThrowCurrent_X,        0, 0, None,          None,   kQelOpNoFall)                    /* throw the caught exception again */ \
  X(239, X_BadReturn_X,           0, 0, None,          None,   kQelOpNoFall)                    /* error: fell off the end of a procedure that returns a value */ \
  X(240, X_PrintPoppedData_X,     0, 0, Type,          None,   0)                               /* show the value just popped, of the type */ \
  X(241, X_InitArray_P,           1, 1, Type,          Length, kQelOpArrayInit)                 /* an array of the type from the length operand of values */ \
  X(242, X_ArrayConvert_X,        1, 1, Type,          None,   0)                               /* the array converted to the type */ \
  X(243, Constant_T,              0, 1, TypeWord,      None,   0)                               /* push the type word (as a long) */ \
  X(244, HA_Convert_S,            1, 1, None,          None,   0)                               /* top: short array to string */ \
  X(245, X_HA_Convert_X_S,        2, 2, None,          None,   0)                               /* the slot under the top: short array to string */ \
  X(246, S_Convert_HA,            1, 1, None,          None,   0)                               /* top: string to short array */ \
  X(247, X_S_Convert_X_HA,        2, 2, None,          None,   0)                               /* the slot under the top: string to short array */ \
  X(248, LA_Convert_S,            1, 1, None,          None,   0)                               /* top: long array to string */ \
  X(249, X_LA_Convert_X_S,        2, 2, None,          None,   0)                               /* the slot under the top: long array to string */ \
  X(250, S_Convert_LA,            1, 1, None,          None,   0)                               /* top: string to long array */ \
  X(251, X_S_Convert_X_LA,        2, 2, None,          None,   0)                               /* the slot under the top: string to long array */ \
  X(252, X_CallEnd_X,             0, 0, None,          None,   0)                               /* end of a call: polls for a stop and the debugger */ \
  X(253, X_ConstEnd_X,            1, 1, None,          None,   0)                               /* end of a constructor call: marks the object built, then as X_CallEnd_X */ \
  X(254, A_Convert_S_X,           1, 1, None,          None,   0)                               /* any a as string, without quotes */ \
  X(255, X_A_Convert_X_S_X,       2, 2, None,          None,   0)                               /* any under the top as string, without quotes */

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
constexpr int32_t kQelCodeHeaderBytes = 4; // the version word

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
inline int32_t Qel_CodeReadI32(const uint8_t *p) { return static_cast<int32_t>(Qel_CodeReadU32(p)); }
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
inline void Qel_CodeWriteI32(uint8_t *p, int32_t value) { Qel_CodeWriteU32(p, static_cast<uint32_t>(value)); }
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
  int32_t offset = 0;      // the instruction at fault
  bool badLength = false;  // shorter than the version word, or too long for the PC
  bool badVersion = false; // the version word is not gQel_CodeVersionNumber
  bool badTarget = false;  // a target that is no instruction of the block
};

// Checks a whole block before it is trusted: the version word, every
// instruction lying within the block, and every jump, switch and handler
// target naming the start of one of its instructions. True when sound.
bool Qel_CheckCode(const uint8_t *code, int32_t codeLength, QelCodeProblem *problem);

#endif
