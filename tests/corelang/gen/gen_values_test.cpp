// Constants, variables, operators, assignments and conversions.
#include "gentest.h"

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/opcodes.h"

namespace {

using ValueTest = GenTest;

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

} // namespace
