// Test helper: names the lexer must know as datatypes. The basic types are
// registered by the native registration at start-up; where that has not run,
// they are entered here so that source text can name them.
#ifndef DROVAN_TESTS_PARSER_TESTTYPES_H
#define DROVAN_TESTS_PARSER_TESTTYPES_H

#include "corelang/any.h"
#include "corelang/expglob.h"
#include "corelang/symbol.h"

#include <utility>

inline void EnsureBasicTypes() {
  static const std::pair<const char *, uint16_t> basics[] = {
      {"void", kQelTypeVoid}, {"char", kQelTypeChar},    {"short", kQelTypeShort},
      {"long", kQelTypeLong}, {"float", kQelTypeFloat},  {"double", kQelTypeDouble},
      {"any", kQelTypeAny},   {"string", kQelTypeString}};
  for (auto &[name, code] : basics)
    if (!Qel_KnownNameLookup(name)) {
      auto *sym = new cQelDataSym(name, kQelDataSymID, code);
      sym->SetTypeID(kQelDataSymID);
      // Hashed through the enumeration list, which takes any data symbol.
      Qel_SymAppend(Qel_EnumSymsHead(), sym);
    }
  if (!Qel_KnownNameLookup("cObject")) {
    cQelStructSym *root = Qel_NewStructSym("cObject", kQelTypeObject, nullptr);
    root->ssym_isclass = 1;
    root->ssym_fieldbytes = static_cast<int16_t>(sizeof(cQelObject));
    // The root class's native constructor, which source classes chain to.
    cQelCppProcSym *init = Qel_NewCppProcSym("cObject", kQelTypeObject, nullptr);
    init->psym_flags = kQelProcInit;
    init->psym_nparams = 1; // this after the return value
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&root->ssym_methods), init);
    root->ssym_constructor = init;
    gQel_ObjectSymbols[kQelTypeObject] = root;
    Qel_SymAppend(Qel_StructSymsHead(), root);
  }
}

#endif
