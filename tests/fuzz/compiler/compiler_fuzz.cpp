// Fuzzes the parser and the compiler with arbitrary source text: every input
// must compile or end in a compile error, never crash, and must leave the
// parser without stacks or a carried token.
#include "corelang/any.h"
#include "corelang/compiler.h"
#include "corelang/cppdef.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/parser.h"
#include "corelang/symbol.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

extern "C" void *__libc_stack_end;

namespace {

// Names the source may use as types, as the registration at start-up makes
// them.
void enterBasicTypes() {
  static const std::pair<const char *, uint16_t> basics[] = {
      {"void", kQelTypeVoid}, {"char", kQelTypeChar},     {"short", kQelTypeShort},
      {"long", kQelTypeLong}, {"float", kQelTypeFloat},   {"double", kQelTypeDouble},
      {"any", kQelTypeAny},   {"string", kQelTypeString}};
  for (auto &[name, code] : basics)
    if (!Qel_KnownNameLookup(name)) {
      auto *sym = new cQelDataSym(name, kQelDataSymID, code);
      sym->SetTypeID(kQelDataSymID);
      Qel_SymAppend(Qel_EnumSymsHead(), sym);
    }
  if (!Qel_KnownNameLookup("cObject")) {
    cQelStructSym *root = Qel_NewStructSym("cObject", kQelTypeObject, nullptr);
    root->ssym_isclass = 1;
    root->ssym_fieldbytes = static_cast<int16_t>(sizeof(cQelObject));
    cQelCppProcSym *init = Qel_NewCppProcSym("cObject", kQelTypeObject, nullptr);
    init->psym_flags = kQelProcInit;
    init->psym_nparams = 1;
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&root->ssym_methods), init);
    root->ssym_constructor = init;
    gQel_ObjectSymbols[kQelTypeObject] = root;
    Qel_SymAppend(Qel_StructSymsHead(), root);
  }
}

void resetState() {
  Qel_LexCloseIncludes();
  Qel_LexFlushInput();
  gQel_CppFlevel = 0;
  gQel_CppTlevel = 0;
  gQel_LexInComment = 0;
  gQel_LexStringChar = 0;
  gQel_LexEOF = 0;
  Qel_ParserDropCarriedToken();
  gQel_BlockDepth = 1;
  gQel_ProcNowDefining = nullptr;
  gQel_StructNowDefining = gQel_StructNowRedefining = nullptr;
  gQel_EnumNowDefining = gQel_EnumNowRedefining = nullptr;
  gQel_StructForMethod = nullptr;
  gQel_CurrentThis = nullptr;
  gQel_CallTop = 0;
  Qel_GenResetJumpState();
}

int16_t gNextStruct = 0, gNextEnum = 0;
char *gGlobalAddress = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qel_StartCoreForTests(*argc, *argv, __libc_stack_end);
  Qel_CppStandardDefines();
  gQel_CodeSpace = 65;
  gNextStruct = gQel_NextStructID;
  gNextEnum = gQel_NextEnumID;
  gGlobalAddress = gQel_GlobalAddress;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.c_str();
  // Files named by the input are not for opening.
  if (text.find("include") != std::string::npos)
    return 0;
  Qel_SymResetTables();
  gQel_NextStructID = gNextStruct;
  gQel_NextEnumID = gNextEnum;
  gQel_GlobalAddress = gGlobalAddress;
  enterBasicTypes();
  resetState();
  Qel_Protect([&] { Qel_LexInit(3, nullptr, text.c_str()); });
  for (int units = 0; units < 10000 && (!gQel_LexEOF || Qel_ParserHasCarriedToken()); ++units) {
    cQelException *e = Qel_Protect([] { gQel_StandardCompiler->yyparse(); });
    if (gQel_YYValueStack)
      std::abort(); // the stacks outlived the call
    if (e)
      break;
  }
  resetState();
  Qel_CppFreeMacros();
  Qel_CppPreDefines();
  Qel_CppStandardDefines();
  return 0;
}
