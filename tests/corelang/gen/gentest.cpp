/*
 * Sets up a small compilation by hand and reads back what the code generator writes. SetUp builds
 * the symbols and resets the compiler's globals, then restart points gQel_Code at the shared
 * buffer. Tests pass descriptors from name and constant to the generator, which advances gQel_PC;
 * listing disassembles everything up to that offset. All of this state is global, so TearDown must
 * run before another fixture uses it.
 */
#include "gentest.h"

#include "corelang/compstate.h"
#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/langmain.h"
#include "corelang/lex.h"
#include "corelang/listing.h"
#include "corelang/opcodes.h"
#include "corelang/qelstring.h"

#include <cstring>

namespace {

cQelLocalSym *addLocal(cQelUserProcSym *proc, const char *name, uint16_t type, int16_t offset) {
  cQelLocalSym *l = Qel_NewLocalSym(name, type, offset);
  Qel_SymAppend(reinterpret_cast<cQelSym **>(&proc->psym_argsandlocals), l);
  return l;
}

// Operand text of a listing line "\tvalue\t\t\t;kind".
std::string operandText(const std::string &line) {
  // Without a second tab, find returns npos and substr keeps the whole rest of the line.
  std::string body = line.substr(1);
  size_t end = body.find('\t');
  return body.substr(0, end);
}

} // namespace

void GenTest::SetUp() {
  // The buffer must already exist; the fixture only borrows it.
  ASSERT_NE(gQel_LangCode, nullptr);
  // These slots are overwritten below, so their old contents are kept for TearDown.
  savedSyms_[0] = gQel_ObjectSymbols[kBase];
  savedSyms_[1] = gQel_ObjectSymbols[kClass];
  base_ = Qel_NewStructSym("cGenBase", kBase, nullptr);
  base_->ssym_isclass = 1;
  gQel_ObjectSymbols[kBase] = base_;
  class_ = Qel_NewStructSym("cGenThing", kClass, base_);
  class_->ssym_isclass = 1;
  class_->ssym_fieldbytes = 48;
  gQel_ObjectSymbols[kClass] = class_;

  method_ = Qel_NewUserProcSym("f", kQelTypeLong);
  method_->psym_nparams = 2;
  method_->psym_ptypes[1] = kClass; // [0] is the return value
  method_->psym_ptypes[2] = kQelTypeLong;
  method_->psym_methodcode = 1;

  proc_ = Qel_NewUserProcSym("p", kQelTypeVoid);
  proc_->psym_nparams = 0;
  x_ = addLocal(proc_, "x", kQelTypeLong, 8);
  d_ = addLocal(proc_, "d", kQelTypeDouble, 16);
  s_ = addLocal(proc_, "s", kQelTypeString, 24);
  c_ = addLocal(proc_, "c", kQelTypeChar, 32);
  h_ = addLocal(proc_, "h", kQelTypeShort, 40);
  f_ = addLocal(proc_, "f", kQelTypeFloat, 48);
  a_ = addLocal(proc_, "a", kQelTypeAny, 56);
  o_ = addLocal(proc_, "o", kClass, 64);
  la_ = addLocal(proc_, "la", 0x4000 | kQelTypeLong, 72);
  Qel_ResetCompileState();
  // Set after the reset so that nothing the reset does can undo it.
  gQel_ProcNowDefining = proc_;

  gQel_LexIncludeDepth = 0;
  gQel_LexLineNumber = 12;
  gQel_BlockDepth = 2; // inside a procedure definition
  gQel_SrcValidDepth = 0;
  gQel_SrcMapEntries = 0;
  gQel_SrcLastLineSeen = -1;
  // Zero keeps X_Statement_X out of the listings unless a test asks for it.
  gQel_StatementPending = 0;
  gQel_CompilingCondition = 0;
  gQel_LangNestingDepth = 0;
  std::memset(gQel_LangNestingCounters, 0, sizeof gQel_LangNestingCounters);
  gQel_LabelSyms = nullptr;
  restart();
}

void GenTest::TearDown() {
  gQel_ObjectSymbols[kBase] = savedSyms_[0];
  gQel_ObjectSymbols[kClass] = savedSyms_[1];
  Qel_ResetCompileState();
  gQel_LabelSyms = nullptr;
  gQel_Code = nullptr;
  gQel_PC = 0;
}

// Only the buffer and offset start over; symbols, flags and other globals stay as the test left
// them. The version number fills the first four bytes, so instructions begin at 4.
void GenTest::restart() {
  gQel_Code = reinterpret_cast<uint16_t *>(gQel_LangCode);
  Qel_CodeWriteI32(reinterpret_cast<uint8_t *>(gQel_LangCode), gQel_CodeVersionNumber);
  gQel_PC = 4;
}

Lines GenTest::listing() const {
  Lines raw;
  QelCodeProblem problem;
  QelListingSymbols names; // no names: operands list as numbers
  bool ok = Qel_ListCode(
      reinterpret_cast<const uint8_t *>(gQel_Code), gQel_PC, nullptr, names,
      [&](const char *l) { raw.push_back(l); }, &problem);
  EXPECT_TRUE(ok) << "malformed code at " << problem.offset;
  Lines out;
  // The first two lines are not instructions and are skipped. A line starting with a tab is an
  // operand of the instruction before it, so Lvalue_P followed by an 8 becomes "Lvalue_P 8".
  for (size_t i = 2; i < raw.size(); ++i) {
    const std::string &line = raw[i];
    if (line.empty())
      continue;
    if (line[0] == '\t') {
      if (!out.empty())
        out.back() += " " + operandText(line);
      continue;
    }
    size_t tab = line.find('\t');
    size_t paren = line.find(" (", tab);
    out.push_back(line.substr(tab + 1, paren - tab - 1));
  }
  return out;
}

// An empty result means that nothing was raised, or that the exception had no text.
std::string GenTest::raised(const std::function<void()> &body) {
  cQelException *e = Qel_Protect([&] { body(); });
  return e && e->GetText() ? e->GetText() : "";
}

yvalue GenTest::name(cQelSym *sym) {
  yvalue v{};
  v.kind = kQelYKindName;
  v.state = kQelYStateNone;
  v.type = sym->sym_datatype;
  v.sym = sym;
  v.text = sym->sym_name;
  return v;
}

// The text is copied, so the caller's string need not outlive the call.
yvalue GenTest::constant(uint16_t type, const char *text) {
  yvalue v{};
  v.kind = kQelYKindConstant;
  v.state = kQelYStateNone;
  v.type = type;
  v.text = Qel_CopyString(text);
  return v;
}

// The cast makes offset count bytes, as gQel_PC does, not words.
int16_t GenTest::word(int32_t offset) {
  return Qel_CodeReadI16(reinterpret_cast<const uint8_t *>(gQel_Code) + offset);
}

int32_t GenTest::long32(int32_t offset) {
  return Qel_CodeReadI32(reinterpret_cast<const uint8_t *>(gQel_Code) + offset);
}
