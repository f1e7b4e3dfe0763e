// Symbol names in the collected memory: one shared copy per distinct name,
// dropped by the collection that frees its last bearer; and the lists of
// symbols, whose appends start from the remembered last symbol.
#include "memtest.h"

#include "corelang/expglob.h"
#include "corelang/procsym.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "corelang/symname.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace memtest;

namespace {

uintptr_t gRoot[4];

class SymbolMemoryTest : public MemTest {
protected:
  void SetUp() override {
    MemTest::SetUp();
    std::memset(gRoot, 0, sizeof gRoot);
    Qel_MemRegisterRoot(gRoot, sizeof gRoot);
  }
};

cQelLocalSym *local(const char *name) { return Qel_NewLocalSym(name, kQelTypeLong, 8); }

// Symbols that nothing keeps: their names are left to the collector.
__attribute__((noinline)) void makeTransientSymbols(int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "transient%d", i);
    local(name);
  }
}

// The empty name is the shared empty string, as before; its symbol is left
// to the collector.
__attribute__((noinline)) void expectEmptyName() { EXPECT_EQ(local("")->sym_name, gQel_NullString); }

TEST_F(SymbolMemoryTest, IdenticalNamesShareOneCopyWhileTheSymbolsStayDistinct) {
  EXPECT_EQ(Qel_SharedNameCount(), 0) << "the release of the last heap emptied the table";
  char buffer[16] = "value";
  cQelLocalSym *a = local(buffer);
  std::strcpy(buffer, "other");
  cQelLocalSym *b = local("value");
  cQelLocalSym *c = local(buffer);
  cQelProcSym *p = Qel_NewUserProcSym("value", kQelTypeVoid);
  gRoot[0] = reinterpret_cast<uintptr_t>(a);
  gRoot[1] = reinterpret_cast<uintptr_t>(b);
  gRoot[2] = reinterpret_cast<uintptr_t>(c);
  gRoot[3] = reinterpret_cast<uintptr_t>(p);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->sym_name, b->sym_name);
  EXPECT_EQ(p->sym_name, a->sym_name);
  EXPECT_STREQ(a->sym_name, "value") << "a copy, not the caller's buffer";
  EXPECT_STREQ(c->sym_name, "other");
  EXPECT_NE(c->sym_name, buffer);
  EXPECT_TRUE(Qel_IsMemoryBlock(a->sym_name));
  EXPECT_EQ(Qel_SharedNameCount(), 2);
  // A symbol given a new name keeps its identity and leaves the others theirs.
  b->ReInit("renamed", kQelTypeDouble);
  EXPECT_STREQ(b->sym_name, "renamed");
  EXPECT_STREQ(a->sym_name, "value");
  EXPECT_STREQ(p->sym_name, "value");
  expectEmptyName();
  cleanCollect();
  EXPECT_EQ(Qel_SharedNameCount(), 3) << "value, other, renamed";
  EXPECT_EQ(Qel_SharedName("value"), a->sym_name);
}

// Names of the table, every third held by a collected array, the rest by
// nothing: enough to make the table grow, and to leave holes all along it.
constexpr int kNames = 6000;
__attribute__((noinline)) void makeNames(char **held) {
  for (int i = 0; i < kNames; ++i) {
    std::string name = "name" + std::to_string(i);
    char *shared = Qel_SharedName(name.c_str());
    if (i % 3 == 0)
      held[i / 3] = shared;
  }
}

TEST_F(SymbolMemoryTest, ACollectionDropsTheNamesNothingHoldsAndFindsTheRest) {
  gRoot[0] = reinterpret_cast<uintptr_t>(local("kept"));
  auto **held = reinterpret_cast<char **>(Qel_MemObjectAlloc(kNames / 3 * sizeof(char *), 0, 0));
  gRoot[1] = reinterpret_cast<uintptr_t>(held);
  makeTransientSymbols(200);
  makeNames(held);
  EXPECT_EQ(Qel_SharedNameCount(), 1 + 200 + kNames);
  cleanCollect();
  // The scan is conservative and the words above the test (a stack
  // protector's canary, a time) change from run to run: about one run in
  // 30,000 finds one of them on a transient symbol, which keeps its name.
  // Strays keep a few names; a collection that drops nothing keeps 4,200.
  const int strays = Qel_SharedNameCount() - (1 + kNames / 3);
  EXPECT_GE(strays, 0) << "a held name was dropped";
  EXPECT_LE(strays, 16) << "the collection left names nothing holds";
  for (int i = 0; i < kNames; i += 3)
    ASSERT_EQ(Qel_SharedName(("name" + std::to_string(i)).c_str()), held[i / 3]) << i;
  // The freed blocks go to new strings of other contents; asking for the
  // dropped names again gives true copies, not the reused blocks.
  std::vector<char *> fillers;
  for (int i = 0; i < 300; ++i)
    fillers.push_back(Qel_CopyString("filler"));
  for (int i = 1; i < kNames; i += 97) {
    std::string name = "name" + std::to_string(i);
    char *shared = Qel_SharedName(name.c_str());
    EXPECT_STREQ(shared, name.c_str());
    EXPECT_EQ(Qel_SharedName(name.c_str()), shared);
  }
  for (char *f : fillers)
    EXPECT_STREQ(f, "filler");
  EXPECT_STREQ(reinterpret_cast<cQelSym *>(gRoot[0])->sym_name, "kept");
  EXPECT_EQ(Qel_SharedName("kept"), reinterpret_cast<cQelSym *>(gRoot[0])->sym_name);
  Qel_MemCsSelfCheck();
}

// The order of a list as its names.
std::string names(cQelSym *list) {
  std::string out;
  for (; list; list = list->sym_next)
    out += std::string(out.empty() ? "" : " ") + list->sym_name;
  return out;
}

cQelSym **argsOf(cQelProcSym *p) { return reinterpret_cast<cQelSym **>(&p->psym_argsandlocals); }

// Appends interleaved over lists inside symbols and a list held in a local,
// with deletions of the last and first symbols, a head reset by hand, a
// chain shared by two procedures and a collection between appends.
TEST_F(SymbolMemoryTest, AppendsKeepEveryListWholeAndInOrder) {
  cQelUserProcSym *p = Qel_NewUserProcSym("p", kQelTypeVoid);
  cQelUserProcSym *q = Qel_NewUserProcSym("q", kQelTypeVoid);
  gRoot[0] = reinterpret_cast<uintptr_t>(p);
  gRoot[1] = reinterpret_cast<uintptr_t>(q);
  cQelSym *held = nullptr;
  for (char c = 'a'; c <= 'e'; ++c) {
    std::string n(1, c);
    Qel_SymAppend(argsOf(p), local(n.c_str()));
    Qel_SymAppend(argsOf(q), local((n + n).c_str()));
    Qel_SymAppend(&held, local((n + n + n).c_str()));
  }
  EXPECT_EQ(names(p->psym_argsandlocals), "a b c d e");
  EXPECT_EQ(names(q->psym_argsandlocals), "aa bb cc dd ee");
  EXPECT_EQ(names(held), "aaa bbb ccc ddd eee");

  cQelSym *last = p->psym_argsandlocals;
  while (last->sym_next)
    last = last->sym_next;
  Qel_SymDelete(argsOf(p), last);
  Qel_SymAppend(argsOf(p), local("f"));
  Qel_SymDelete(argsOf(p), p->psym_argsandlocals);
  Qel_SymAppend(argsOf(p), local("g"));
  EXPECT_EQ(names(p->psym_argsandlocals), "b c d f g");

  q->Reinit(); // the list starts again
  Qel_SymAppend(argsOf(q), local("h"));
  EXPECT_EQ(names(q->psym_argsandlocals), "h");

  // One chain, two heads: an append through either lands at its end.
  q->psym_argsandlocals = p->psym_argsandlocals;
  Qel_SymAppend(argsOf(q), local("i"));
  Qel_SymAppend(argsOf(p), local("j"));
  EXPECT_EQ(names(p->psym_argsandlocals), "b c d f g i j");
  EXPECT_EQ(names(q->psym_argsandlocals), "b c d f g i j");

  // A held list cut by hand, as the source files are.
  held->sym_next->sym_next->sym_next->sym_next = nullptr;
  Qel_SymAppend(&held, local("k"));
  EXPECT_EQ(names(held), "aaa bbb ccc ddd k");

  cleanCollect();
  Qel_SymAppend(argsOf(p), local("l"));
  EXPECT_EQ(names(p->psym_argsandlocals), "b c d f g i j l");
  EXPECT_EQ(Qel_SymCount(p->psym_argsandlocals), 8);
}

} // namespace
