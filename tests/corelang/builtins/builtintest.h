// Helpers shared by the builtin tests.
#ifndef DROVAN_TESTS_BUILTINS_BUILTINTEST_H
#define DROVAN_TESTS_BUILTINS_BUILTINTEST_H

#include <initializer_list>
#include <string>

#include "support/callargs.h"

#include "corelang/any.h"
#include "corelang/array.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/sym.h"
#include "support/scopedclass.h"

#endif
