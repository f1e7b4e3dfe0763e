// The grammar actions of the compiler object.
#include "corelang/compiler.h"

#define QEL_DEFINE_ACTION(name) \
  void cQelCompiler::name(YYSTYPE &, YYSTYPE *) {}
QEL_COMPILER_ACTIONS(QEL_DEFINE_ACTION)
#undef QEL_DEFINE_ACTION
