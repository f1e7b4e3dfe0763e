// A class's members made when first read come out as registering them at
// once made them, whichever class a program reads first: the same lists in
// the same order, the same method numbers, persistent identifiers and
// interface signature (stored word code and images hold those numbers).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/libload.h"
#include "corelang/members.h"
#include "corelang/persist.h"
#include "corelang/procsym.h"
#include "corelang/symbol.h"
#include "drovan/registration.h"
#include "support/childwait.h"
#include "support/userlibs.h"

namespace {

int32_t dummy(int32_t x) { return x; }
const void *fn() { return reinterpret_cast<const void *>(&dummy); }

// Runs body in a child process (the registration it changes stays there)
// and returns what it answered.
std::string inChild(const std::function<std::string()> &body) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string out = body();
    for (std::size_t at = 0; at < out.size();) {
      ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0)
        _exit(2);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  EXPECT_TRUE(childEndsWell(child, "the child"));
  return out;
}

std::string text(const char *s) { return s ? s : "(null)"; }

// The first line where two descriptions part; empty when they are the same.
std::string firstDifference(const std::string &a, const std::string &b) {
  std::istringstream as(a), bs(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    bool moreA = static_cast<bool>(std::getline(as, la));
    bool moreB = static_cast<bool>(std::getline(bs, lb));
    if (!moreA && !moreB)
      return "";
    if (!moreA || !moreB || la != lb)
      return "line " + std::to_string(line) + ": " + (moreA ? la : "(end)") + " | " + (moreB ? lb : "(end)");
  }
}

void describeDefault(std::ostream &out, Any d) {
  out << " =" << d.typeCode();
  if (d.isTagged() && d.typeCode() == kQelTypeString)
    out << '"' << text(static_cast<const char *>(d.payloadPointer())) << '"';
  else if (d.isTagged())
    out << ':' << d.payloadLong();
}

void describeProc(std::ostream &out, cQelProcSym *p) {
  out << "  " << text(p->sym_name) << " code " << p->psym_methodcode << " pid " << p->sym_persistid
      << " flags " << p->psym_flags << '/' << p->sym_flags << " group " << p->sym_docgroup << " doc "
      << text(p->sym_doccomment) << " ext " << text(p->sym_extname) << " space " << p->sym_codespace << '\n';
  out << "   params";
  for (int i = 0; i <= p->psym_nparams; ++i) {
    out << ' ' << p->psym_ptypes[i];
    describeDefault(out, p->psym_defaults[i]);
  }
  out << " names";
  for (cQelSym *l = p->argsAndLocals(); l; l = l->sym_next)
    out << ' ' << text(l->sym_name);
  out << '\n';
}

void describeClass(std::ostream &out, cQelStructSym *cls) {
  out << text(cls->sym_name) << " pid " << cls->sym_persistid << '\n';
  for (cQelSym *m = Qel_ClassMethods(cls); m; m = m->sym_next)
    describeProc(out, static_cast<cQelProcSym *>(m));
  cQelProcSym *init = Qel_ClassConstructor(cls);
  out << " constructor " << (init ? text(init->sym_name) : "none") << '\n';
  for (cQelSym *s = Qel_ClassFields(cls); s; s = s->sym_next) {
    auto *f = static_cast<cQelFieldSym *>(s);
    out << "  " << text(f->sym_name) << " type " << f->sym_datatype << " at " << f->fsym_offset << " access "
        << f->fsym_access << " owner " << f->fsym_owner << " pid " << f->sym_persistid << " ext "
        << text(f->sym_extname) << " flags " << f->sym_flags << '\n';
  }
}

// Every registered class with its members, numbered as a save numbers them.
std::string describeEverything() {
  std::ostringstream out;
  Qel_MakeAllMembers();
  Qel_NumberSymbols();
  for (int id = 1; id < kQelTypeTableSize; ++id)
    if (Qel_IsClassSym(id))
      describeClass(out, static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]));
  out << "method names " << gQel_MethodNameCount << '\n';
  return out.str();
}

int32_t pendingClasses() { return gQel_ClassesPending; }

// Reads every class's methods, from the first identifier up or from the
// last down, then describes everything.
std::string readInOrder(bool upwards) {
  int32_t names = gQel_MethodNameCount;
  for (int k = 1; k < kQelTypeTableSize; ++k) {
    int id = upwards ? k : kQelTypeTableSize - k;
    if (Qel_IsClassSym(id))
      Qel_ClassMethods(static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]));
  }
  // Every method was numbered when its table was registered.
  std::string grew = gQel_MethodNameCount == names ? "" : "method names grew when read\n";
  return grew + describeEverything();
}

TEST(LazyMembers, NumbersDoNotDependOnWhichClassIsReadFirst) {
  // The libraries' classes derive from the core's and add to them.
  TestLibraryHome home;
  std::string loaded = home.load({{LATTICORE_PATH, "latticore.so"}, {ZOLMUTIL_PATH, "zolmutil.so"}});
  ASSERT_NE(loaded.find("zolmutil.so...succeeded"), std::string::npos) << loaded;
  ASSERT_GT(pendingClasses(), 100) << "registration made the members at once";
  std::string up = inChild([] { return readInOrder(true); });
  std::string down = inChild([] { return readInOrder(false); });
  // Through a subclass first: its superclasses are made with it.
  std::string derived = inChild([] {
    cQelSym *grid = Qel_StructSymLookup("grdSortDlg");
    if (!grid || !Qel_MethodLookup(static_cast<cQelStructSym *>(grid), "blueLevel"))
      return std::string("no inherited method through grdSortDlg\n");
    return readInOrder(true);
  });
  home.remove();
  EXPECT_NE(up.find("cwWindow pid"), std::string::npos);
  EXPECT_FALSE(up.starts_with("method names grew")) << "a method was numbered when first read";
  EXPECT_EQ(firstDifference(up, down), "");
  EXPECT_EQ(firstDifference(up, derived), "");
}

// A table of two classes with every kind of member, registered in a
// process where members wait and in one where they are made at once.
std::string registerTable(bool defer) {
  gQel_DeferClassMembers = defer ? 1 : 0;
  gQel_Signature = 201;
  gQel_CreatingSignature = 1;
  int16_t baseID = Qel_FindOrAddObjectType("cLzBase", 1);
  Qel_MakeID("LzBase", baseID, 30, 64, "for tests", 4, "c");
  int16_t derivedID = Qel_FindOrAddObjectType("cLzDerived", 1);
  Qel_MakeID("LzDerived", derivedID, baseID, 64, "for tests", 4, "c");
  const cQelEnumTypeReg shades[] = {dvreg::enumeration("lzShade"), dvreg::enumerator("lzDark", 7),
                                    dvreg::enumEnd()};
  Qel_EnumTypeReg(shades);
  using namespace dvreg;
  const cQelTypeReg table[] = {
      docGroup(5),
      beginClass("cLzBase"),
      constructor("cLzBase", fn(), "Make one"),
      parm(kLong, "n", kLongZero),
      field(kLong, "myCount", 8),
      externalName("count"),
      virtualMethod(kLong, "lzArea", fn(), "Area"),
      parm(kDouble, "scale"),
      parm(kString, "unit", kEmptyString),
      parm("lzShade", "shade", enumDefault<7>("lzShade")),
      varargs(method(kVoid, "lzPrint", fn(), "Print")),
      parm(kString, "format"),
      staticMethod(kLong, "lzMake", fn(), "A function among the members"),
      parm(kLong, "size"),
      inGroup(method(kBoolean, "lzShown", fn()), 3),
      addFlags(1),
      readOnlyField(kDouble, "myWidth", 16),
      protectedField(kAny, "myHidden", 24),
      endClass("lz.h"),
      beginClass("cLzDerived"),
      virtualMethod(kLong, "lzArea", fn(), "Area again"),
      method(kLong, "lzOwn", fn()),
      parm("cLzBase", "other", kNilOfType),
      endClass("lz.h"),
      end(),
  };
  Qel_TypeReg(table);
  gQel_CreatingSignature = 0;
  auto *base = static_cast<cQelStructSym *>(gQel_ObjectSymbols[baseID]);
  auto *derived = static_cast<cQelStructSym *>(gQel_ObjectSymbols[derivedID]);
  std::ostringstream out;
  out << (base->ssym_methods ? "made" : "waiting") << '\n';
  out << "signature " << gQel_Signature << " method names " << gQel_MethodNameCount << '\n';
  // A member added by a call after the table comes after the table's.
  Qel_AddCppMethod(base, "lzDirect", kQelTypeLong, const_cast<void *>(fn()));
  Qel_NumberSymbols();
  describeClass(out, derived);
  describeClass(out, base);
  describeProc(out, Qel_CppProcSymLookup("lzMake"));
  out << "procedure " << text(Qel_MethodLookup(derived, "lzPrint")->sym_name) << '\n';
  return out.str();
}

TEST(LazyMembers, AWaitingTableMakesWhatRegisteringAtOnceMade) {
  std::string waiting = inChild([] { return registerTable(true); });
  std::string atOnce = inChild([] { return registerTable(false); });
  ASSERT_EQ(waiting.substr(0, 8), "waiting\n");
  ASSERT_EQ(atOnce.substr(0, 5), "made\n");
  EXPECT_EQ(firstDifference(waiting.substr(8), atOnce.substr(5)), "");
  EXPECT_NE(atOnce.find("myHidden"), std::string::npos) << atOnce;
}

// A table's faults are reported when it registers, as before, not when a
// program first reads the class.
TEST(LazyMembers, ATablesFaultsAreReportedWhenItRegisters) {
  using namespace dvreg;
  int16_t id = Qel_FindOrAddObjectType("cLzFaulty", 1);
  cQelStructSym *cls = Qel_MakeID("LzFaulty", id, 30, 24, "for tests", 4, "c");
  const cQelTypeReg withConstructor[] = {beginClass("cLzFaulty"), constructor("cLzFaulty", fn()),
                                         endClass("f.h"), end()};
  Qel_TypeReg(withConstructor);
  ASSERT_EQ(cls->ssym_constructor, nullptr) << "the constructor was made at once";
  const cQelTypeReg twoConstructors[] = {beginClass("cLzFaulty"), constructor("cLzFaulty", fn()),
                                         constructor("cLzFaulty", fn()), endClass("f.h"), end()};
  const cQelTypeReg plainAfterDefault[] = {beginClass("cLzFaulty"),
                                           method(kLong, "lzOrder", fn()),
                                           parm(kLong, "a", kLongZero),
                                           parm(kLong, "b"),
                                           endClass("f.h"),
                                           end()};
  const cQelTypeReg pastTheEnd[] = {beginClass("cLzFaulty"), field(kDouble, "myOver", 20), endClass("f.h"),
                                    end()};
  const cQelTypeReg unknownType[] = {beginClass("cLzFaulty"), method("cLzNoSuch", "lzLost", fn()),
                                     endClass("f.h"), end()};
  struct Case {
    const cQelTypeReg *table;
    const char *error;
  } cases[] = {
      {withConstructor, "Attempt to redefine allocation routine for class \"cLzFaulty\""},
      {twoConstructors, "Attempt to redefine allocation routine for class \"cLzFaulty\""},
      {plainAfterDefault, "Attempt to add parameters without defaults after parameters with defaults"},
      {pastTheEnd, "langcpp"},
      {unknownType, "Typename lookup failed for type cLzNoSuch, symbol lzLost"},
  };
  for (const Case &c : cases) {
    cQelException *e = Qel_Protect([&] { Qel_TypeReg(c.table); });
    std::string raised = e ? e->GetText() : "";
    EXPECT_NE(raised.find(c.error), std::string::npos) << c.error << " / " << raised;
  }
  // What registered well is still made once.
  EXPECT_NE(Qel_ClassConstructor(cls), nullptr);
}

// A class of more entries than registration keeps in its frame (300
// members with a parameter each) waits whole and in order.
std::string registerLongClass(bool defer) {
  using namespace dvreg;
  gQel_DeferClassMembers = defer ? 1 : 0;
  int16_t id = Qel_FindOrAddObjectType("cLzLong", 1);
  auto *cls = Qel_MakeID("LzLong", id, 30, 64, "for tests", 4, "c");
  // In the program's own data, beside the literals: heap texts may lie too
  // far from them to wait (so they do under AddressSanitizer).
  static char names[300][16];
  for (int i = 0; i < 300; ++i)
    std::snprintf(names[i], sizeof names[i], "lzMember%d", i);
  std::vector<cQelTypeReg> table = {beginClass("cLzLong")};
  for (const char *name : names) {
    table.push_back(method(kLong, name, fn()));
    table.push_back(parm(kLong, "n"));
  }
  table.push_back(endClass("long.h"));
  table.push_back(end());
  Qel_TypeReg(table.data());
  std::ostringstream out;
  out << (cls->ssym_methods ? "made" : "waiting") << '\n';
  describeClass(out, cls);
  return out.str();
}

TEST(LazyMembers, AClassLongerThanTheFrameBufferWaitsWhole) {
  std::string waiting = inChild([] { return registerLongClass(true); });
  std::string atOnce = inChild([] { return registerLongClass(false); });
  ASSERT_EQ(waiting.substr(0, 8), "waiting\n");
  ASSERT_EQ(atOnce.substr(0, 5), "made\n");
  EXPECT_EQ(firstDifference(waiting.substr(8), atOnce.substr(5)), "");
  EXPECT_NE(atOnce.find("lzMember299 code"), std::string::npos);
}

// Entries whose texts lie too far apart to be kept as distances are made at
// once, in table order, after what waits already for the class.
TEST(LazyMembers, EntriesSpreadFarApartAreMadeAtOnce) {
  std::string made = inChild([] {
    using namespace dvreg;
    // A page of the mapping area, gigabytes above the test's own constants.
    void *page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
      return std::string("no page\n");
    char *far = static_cast<char *>(page);
    std::strcpy(far, "lzFarAway");
    if (reinterpret_cast<uintptr_t>(far) - reinterpret_cast<uintptr_t>("lzNear") < (uintptr_t{1} << 32))
      return std::string("the page is near\n");
    int16_t id = Qel_FindOrAddObjectType("cLzSpread", 1);
    auto *cls = Qel_MakeID("LzSpread", id, 30, 24, "for tests", 4, "c");
    const cQelTypeReg first[] = {beginClass("cLzSpread"), method(kLong, "lzFirst", fn()), endClass("s.h"),
                                 end()};
    Qel_TypeReg(first);
    std::string out = cls->ssym_methods ? "made early\n" : "";
    const cQelTypeReg spread[] = {beginClass("cLzSpread"), method(kLong, "lzNear", fn()),
                                  method(kLong, far, fn()), endClass("s.h"), end()};
    Qel_TypeReg(spread);
    int32_t waiting = gQel_MembersPending[id];
    for (cQelSym *m = cls->ssym_methods; m; m = m->sym_next)
      out += text(m->sym_name) + " " +
             std::to_string(static_cast<cQelProcSym *>(m)->psym_methodcode ==
                            Qel_MethodNameToNumber(m->sym_name)) +
             "\n";
    return out + "waiting " + std::to_string(waiting) + "\n";
  });
  EXPECT_EQ(made, "lzFirst 1\nlzNear 1\nlzFarAway 1\nwaiting 0\n");
}

} // namespace
