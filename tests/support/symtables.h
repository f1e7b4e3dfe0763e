// Symbol tables emptied for one test and put back after it.
#ifndef DROVAN_TESTS_SUPPORT_SYMTABLES_H
#define DROVAN_TESTS_SUPPORT_SYMTABLES_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "corelang/expglob.h"
#include "corelang/symbol.h"

// Enter keeps the class table and the symbol numbering as the test found
// them and empties the tables; Leave empties them again and puts the class
// table and the numbering back, so a test leaves the process's tables as it
// found them.
class IsolatedSymbolTables {
public:
  void Enter() {
    saved_.assign(gQel_ObjectSymbols, gQel_ObjectSymbols + kQelTypeTableSize);
    nextObj_ = gQel_NextObjID;
    nextStruct_ = gQel_NextStructID;
    nextEnum_ = gQel_NextEnumID;
    globalAddress_ = gQel_GlobalAddress;
    Qel_SymResetTables();
  }
  void Leave() {
    Qel_SymResetTables();
    std::copy(saved_.begin(), saved_.end(), gQel_ObjectSymbols);
    gQel_NextObjID = nextObj_;
    gQel_NextStructID = nextStruct_;
    gQel_NextEnumID = nextEnum_;
    gQel_GlobalAddress = globalAddress_;
  }

private:
  std::vector<cQelSym *> saved_;
  std::int16_t nextObj_ = 0, nextStruct_ = 0, nextEnum_ = 0;
  char *globalAddress_ = nullptr;
};

#endif
