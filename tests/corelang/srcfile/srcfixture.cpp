/*
 * Compiles source text as a real file in a scratch directory and makes a source record for each
 * procedure a test asks for. SetUp saves the compiler globals it overrides, enters separate symbol
 * tables and adds the few symbols compiled code needs; TearDown undoes this and deletes the
 * directory. Between them compileFile feeds an include line to the lexer as console input, then
 * parses unit by unit, recording a procedure right after the unit that defined it. The other
 * helpers look symbols up and turn code words and breakpoints into values a test can compare.
 */
#include "srcfixture.h"

#include "../compiler/tokdump.h"
#include "../parser/testtypes.h"

#include "corelang/compiler.h"
#include "corelang/compstate.h"
#include "corelang/cppdef.h"
#include "corelang/decl.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/genjump.h"
#include "corelang/langexec.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/opcodes.h"
#include "corelang/parser.h"
#include "corelang/symbol.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The global a condition stores its result in.
void ensureConditionResult() {
  // A second call leaves an existing symbol and its storage alone.
  if (Qel_GlobalSymLookup("cConditionResult"))
    return;
  void *slot = Qel_SymAllocateGlobal(8, 0);
  Qel_SymAppend(Qel_GlobalSymsHead(), Qel_NewGlobalSym("cConditionResult", kQelTypeShort, slot));
}

cQelUserProcSym *lookup(const std::string &name) {
  // A name such as "cBox::area" is split at the first "::" and searched among the methods of cBox;
  // a plain name goes to the procedure table. An unknown class or method gives nullptr.
  size_t colons = name.find("::");
  if (colons == std::string::npos)
    return Qel_UserProcSymLookup(name.c_str());
  cQelSym *cls = Qel_StructSymLookup(name.substr(0, colons).c_str());
  if (!cls)
    return nullptr;
  std::string method = name.substr(colons + 2);
  for (cQelSym *m = static_cast<cQelStructSym *>(cls)->ssym_methods; m; m = m->sym_next)
    if (m->sym_name && method == m->sym_name)
      return static_cast<cQelUserProcSym *>(m);
  return nullptr;
}

} // namespace

void SrcTest::SetUp() {
  ASSERT_NE(gQel_StandardCompiler, nullptr);
  char pattern[] = "/tmp/drovan-srcfile-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  // Saved before the overrides below, so that TearDown can put both values back.
  codeSpace_ = gQel_CodeSpace;
  virtualDefault_ = gQel_TranslatorVirtualDefault;
  tables_.Enter();
  EnsureBasicTypes();
  // The exception class is built by hand only when the name is unknown. It derives from cObject,
  // starts with the same field bytes and is also entered under its fixed type number.
  if (!Qel_KnownNameLookup("cException")) {
    auto *root = static_cast<cQelStructSym *>(Qel_StructSymLookup("cObject"));
    cQelStructSym *ex = Qel_NewStructSym("cException", kQelTypeException, root);
    ex->ssym_isclass = 1;
    ex->ssym_fieldbytes = root->ssym_fieldbytes;
    gQel_ObjectSymbols[kQelTypeException] = ex;
    Qel_SymAppend(Qel_StructSymsHead(), ex);
  }
  ensureConditionResult();
  gQel_CodeSpace = 65;
  gQel_BlockDepth = 1;
  gQel_TranslatorVirtualDefault = 1;
  gQel_SrcFiles = nullptr;
  gQel_BPList = nullptr;
  ResetLexer();
}

void SrcTest::TearDown() {
  gQel_Proc = nullptr;
  gQel_PC = 0;
  gQel_SrcFiles = nullptr;
  gQel_BPList = nullptr;
  Qel_ParserDropCarriedToken();
  tables_.Leave();
  gQel_CodeSpace = codeSpace_;
  gQel_TranslatorVirtualDefault = virtualDefault_;
  ResetLexer();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string SrcTest::compileFile(const std::string &fileName, const std::string &text,
                                 const std::vector<std::string> &procs) {
  std::string file = path(fileName);
  {
    // The inner block closes the stream, which flushes the text to disk before the lexer opens the
    // file.
    std::ofstream out(file);
    out << text;
  }
  ++gQel_CompCount; // one compilation, as a project build counts them
  std::map<std::string, void *> recorded;
  // Remembers the code each procedure has before the compile, so that a changed pointer later
  // shows it was compiled here.
  for (const std::string &name : procs)
    if (cQelUserProcSym *p = lookup(name))
      recorded[name] = p->upsym_code;
  ResetLexer();
  // Directives are read from the console and from files, not from strings.
  std::string console = "#include \"" + file + "\"\n";
  // The lexer reads from this buffer through global pointers, so it must live until they are
  // cleared at the end.
  std::vector<char> input(console.begin(), console.end());
  input.push_back('\0');
  gQel_ConsoleInput = input.data();
  gQel_CurrentConsolePos = input.data();
  Qel_LexInit(1, stdin, nullptr);
  std::string error;
  // A carried token can still start a unit after end of file, so both conditions count. The guard
  // stops the loop after 1000 units.
  for (int guard = 0; guard < 1000 && (!gQel_LexEOF || Qel_ParserHasCarriedToken()); ++guard) {
    cQelException *e = Qel_Protect([] {
      Qel_BeginCompile();
      gQel_StandardCompiler->yyparse();
      Qel_EndCompile();
    });
    if (e) {
      error = e->GetText() ? e->GetText() : "?";
      // An error leaves the protected body before Qel_EndCompile, so the open compile is closed
      // here instead.
      Qel_AbandonCompile();
      break;
    }
    // The unit just compiled left its line table in the compiler's map.
    for (const std::string &name : procs) {
      cQelUserProcSym *p = lookup(name);
      // The line map belongs to the latest unit only, so a procedure whose code has not changed is
      // passed over.
      if (!p || !p->upsym_code || recorded[name] == p->upsym_code)
        continue;
      recorded[name] = p->upsym_code;
      size_t colons = name.find("::");
      cQelStructSym *cls = nullptr;
      if (colons != std::string::npos)
        cls = static_cast<cQelStructSym *>(Qel_StructSymLookup(name.substr(0, colons).c_str()));
      // The procedure ends at its closing brace, the line of its last mark.
      int16_t last = Qel_CodeReadI16(reinterpret_cast<const uint8_t *>(gQel_SrcLineMap) +
                                     (gQel_SrcMapEntries - 1) * kQelSrcLineMapEntryBytes);
      Qel_SrcRecordProc(p, cls, file.c_str(), 0, last);
    }
  }
  ResetLexer();
  gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
  return error;
}

cQelUserProcSym *SrcTest::proc(const std::string &name) { return lookup(name); }

cQelSrcProc *SrcTest::record(const std::string &name) {
  cQelUserProcSym *p = lookup(name);
  return p ? p->upsym_srcproc : nullptr;
}

int16_t SrcTest::word(cQelUserProcSym *p, int32_t offset) {
  return Qel_CodeReadI16(static_cast<const uint8_t *>(p->upsym_code) + offset);
}

std::string SrcTest::bpList() {
  std::string out;
  if (!gQel_BPList)
    return out;
  // The walk starts after the head element, which holds no breakpoint.
  for (cQelDoubleList *e = gQel_BPList->GetNext(); e; e = e->GetNext()) {
    auto *bp = static_cast<cQelBreakPt *>(e);
    if (!out.empty())
      out += " ";
    if (bp->bp_classname && *bp->bp_classname)
      out += std::string(bp->bp_classname) + "::";
    out += std::string(bp->bp_procname) + ":" + std::to_string(bp->bp_index) + ":" +
           std::to_string(bp->bp_state);
  }
  return out;
}
