// Declarations compiled through the standard compiler: classes, fields,
// methods, constructors, subclasses, enumerations, structs, prototypes,
// defaults and variable arguments become symbols; the checks raise their
// messages.
#include "../compiler/tokdump.h"
#include "testtypes.h"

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
#include "corelang/lex.h"
#include "corelang/parser.h"
#include "corelang/srcfile.h"
#include "corelang/symbol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs each test against emptied symbol tables and puts the compiler's global state back
// afterwards. Symbols last from one compile() call to the next within a test, which the
// redefinition tests rely on. Tests that need a clean start in the middle call TearDown() and
// SetUp() themselves, so both must stay callable more than once on one object.
class Decls : public testing::Test {
protected:
  void SetUp() override {
    // The compiler object has to exist before the tests run. A fatal failure in SetUp() makes
    // gtest skip the test body, so compile() does not reach a null compiler.
    ASSERT_NE(gQel_StandardCompiler, nullptr);
    // The table is copied before the reset below, which works on the same global tables.
    saved_.assign(gQel_ObjectSymbols, gQel_ObjectSymbols + kQelTypeTableSize);
    nextObj_ = gQel_NextObjID;
    nextStruct_ = gQel_NextStructID;
    nextEnum_ = gQel_NextEnumID;
    globalAddress_ = gQel_GlobalAddress;
    codeSpace_ = gQel_CodeSpace;
    Qel_SymResetTables();
    // Has to follow the reset, because it fills the emptied tables with the basic types, cObject
    // among them, that class declarations build on.
    EnsureBasicTypes();
    // A class or procedure whose code space is 0 is refused redefinition as one of the base
    // classes, see RedefinitionsStayWithinTheCurrentProject. A nonzero value keeps the symbols
    // compiled here out of that case.
    gQel_CodeSpace = 65;
    // The preference TranslatorVirtual (default 1) sets this at start-up.
    virtualDefault_ = gQel_TranslatorVirtualDefault;
    // With this set, a method declared without any keyword comes out virtual, which
    // ClassesFieldsAndMethods checks.
    gQel_TranslatorVirtualDefault = 1;
    ResetLexer();
  }
  void TearDown() override {
    // The parser may hold one token it read beyond the last unit. Left in place, it would become
    // the first token of the next test's source.
    Qel_ParserDropCarriedToken();
    // The reset must come before the saved entries are copied back, and the ID counters follow so
    // that they match the restored table again.
    Qel_SymResetTables();
    std::copy(saved_.begin(), saved_.end(), gQel_ObjectSymbols);
    gQel_NextObjID = nextObj_;
    gQel_NextStructID = nextStruct_;
    gQel_NextEnumID = nextEnum_;
    gQel_GlobalAddress = globalAddress_;
    gQel_CodeSpace = codeSpace_;
    gQel_TranslatorVirtualDefault = virtualDefault_;
    ResetLexer();
  }
  // Compiles the text unit by unit; the first compile error's text or "".
  // Console input takes directives, as the console does.
  std::string compile(const std::string &text, bool console = false) {
    // An earlier text may have stopped at an error in the middle of a line, so the lexer starts
    // afresh for each call.
    ResetLexer();
    // The lexer is handed raw pointers into this string. Keeping the text in a member gives it a
    // fixed place for the whole compilation.
    source_ = text;
    if (console) {
      gQel_ConsoleInput = gQel_CurrentConsolePos = source_.data();
      Qel_LexInit(1, stdin, nullptr);
    } else {
      Qel_LexInit(3, nullptr, source_.c_str());
    }
    std::string error;
    // One pass compiles one unit. The lexer can be at its end while the parser still holds a token
    // for the next unit, so both are asked; testing the end alone would lose a last unit made of
    // that token. The bound of 1000 ends the loop if a pass consumes nothing.
    for (int guard = 0; guard < 1000 && (!gQel_LexEOF || Qel_ParserHasCarriedToken()); ++guard) {
      // Qel_Protect() hands back the exception raised inside, or null. An error leaves yyparse()
      // part way, so Qel_EndCompile() is then not reached.
      cQelException *e = Qel_Protect([] {
        Qel_BeginCompile();
        gQel_StandardCompiler->yyparse();
        Qel_EndCompile();
      });
      if (e) {
        error = e->GetText() ? e->GetText() : "?";
        // Takes the place of the skipped Qel_EndCompile() and closes what the failed unit had
        // open. The remaining text is given up, while units compiled before the error keep their
        // symbols.
        Qel_AbandonCompile();
        break;
      }
    }
    gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
    ResetLexer();
    return error;
  }
  // Returns null for an unknown name, which tests also use to show that a class was not declared.
  cQelStructSym *cls(const char *name) {
    cQelSym *s = Qel_StructSymLookup(name);
    return s ? static_cast<cQelStructSym *>(s) : nullptr;
  }
  std::string source_;

private:
  std::vector<cQelSym *> saved_;
  // Copies of the counters and settings that SetUp() overwrites or compiling advances. A further
  // global changed by a test is not covered here and must be put back by the test itself.
  int16_t nextObj_ = 0, nextStruct_ = 0, nextEnum_ = 0, codeSpace_ = 0, virtualDefault_ = 0;
  char *globalAddress_ = nullptr;
};

TEST_F(Decls, ClassesFieldsAndMethods) {
  ASSERT_EQ(compile("class A { long n; private: double d; public: string s; long get(); A(long n0); };"), "");
  cQelStructSym *a = cls("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ssym_isclass, 1);
  EXPECT_EQ(a->dsym_forward, 0);
  cQelFieldSym *n = Qel_FieldSymLookup(a, "n");
  cQelFieldSym *d = Qel_FieldSymLookup(a, "d");
  cQelFieldSym *s = Qel_FieldSymLookup(a, "s");
  ASSERT_TRUE(n && d && s);
  EXPECT_EQ(n->fsym_access, 2); // a class starts protected
  // The access codes, as these checks fix them: 0 is public, 1 is private, 2 is protected.
  EXPECT_EQ(d->fsym_access, 1);
  EXPECT_EQ(s->fsym_access, 0);
  // Fields start straight after the cQelObject part that an object begins with.
  EXPECT_EQ(n->fsym_offset, static_cast<int16_t>(sizeof(cQelObject)));
  // The long before it need not end on a multiple of 8, so the double may be preceded by padding.
  EXPECT_EQ(d->fsym_offset % 8, 0);
  cQelProcSym *get = Qel_MethodLookup(a, "get");
  ASSERT_NE(get, nullptr);
  // The declaration has no keyword for this; the flag comes from the default that SetUp() turns
  // on.
  EXPECT_TRUE(get->psym_flags & kQelProcVirtual);
  EXPECT_EQ(get->sym_datatype, kQelTypeLong);
  ASSERT_NE(a->ssym_constructor, nullptr);
  EXPECT_TRUE(a->ssym_constructor->psym_flags & kQelProcInit);
  EXPECT_EQ(a->ssym_constructor->psym_nparams, 2); // this and n0 after the return value
}

TEST_F(Decls, StructsSubclassesAndForwardDeclarations) {
  ASSERT_EQ(compile("struct S { char a; double b; };"), "");
  cQelStructSym *s = cls("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ssym_isclass, 0);
  // A struct's fields are public without any label, where a class starts protected.
  EXPECT_EQ(Qel_FieldSymLookup(s, "a")->fsym_access, 0);
  int16_t base = static_cast<int16_t>(sizeof(cQelObject));
  // A struct carries the object part too, so its first field is not at 0.
  EXPECT_EQ(Qel_FieldSymLookup(s, "a")->fsym_offset, base);
  // F is named first and given its body later in the same text, and G may then derive from it.
  // Deriving while only the forward declaration exists is an error, listed among the cases further
  // down.
  ASSERT_EQ(compile("class F; class F { long x; }; class G : F { long y; }; class H : G { };"), "");
  cQelStructSym *g = cls("G");
  ASSERT_TRUE(g && cls("F") && cls("H"));
  EXPECT_EQ(g->ssym_super, cls("F"));
  EXPECT_EQ(cls("H")->ssym_super, g);
  // Inherited fields keep their place, and the subclass's own are laid out behind them.
  EXPECT_GT(Qel_FieldSymLookup(g, "y")->fsym_offset, Qel_FieldSymLookup(cls("F"), "x")->fsym_offset);
}

TEST_F(Decls, Enumerations) {
  ASSERT_EQ(compile("enum Color { Red, Green = 5, Blue }; enum Later; enum Later { One };"), "");
  auto *red = static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup("Red"));
  auto *green = static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup("Green"));
  auto *blue = static_cast<cQelEnumeratorSym *>(Qel_EnumeratorSymLookup("Blue"));
  ASSERT_TRUE(red && green && blue);
  EXPECT_EQ(red->ensym_value, 0);
  EXPECT_EQ(green->ensym_value, 5);
  // An enumerator without a value is one more than the one before it, so Blue is 5 + 1.
  EXPECT_EQ(blue->ensym_value, 6);
  // Repeating the same list is accepted. Below, Green changes from 5 to 4, which also moves Blue,
  // and is refused.
  EXPECT_EQ(compile("enum Color { Red, Green = 5, Blue };"), "");
  EXPECT_EQ(compile("enum Color { Red, Green = 4, Blue };"), "Enumeration changed when redefining \"Color\"");
}

TEST_F(Decls, PrototypesDefaultsAndVarargs) {
  ASSERT_EQ(compile("long f(long a, double b = 2.5, long c = 7, ...);"), "");
  cQelUserProcSym *f = Qel_UserProcSymLookup("f");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->psym_flags & kQelProcVarArgs);
  // Counts the parameters with initializers, b and c; the variable part is not one of them.
  EXPECT_EQ(f->psym_ndefaults, 2);
  // Slot 0 belongs to the return value, so a is at 1, b at 2, c at 3 and the variable part at 4.
  // The defaults use the same numbering.
  EXPECT_EQ(f->psym_ptypes[1], kQelTypeLong);
  EXPECT_EQ(f->psym_ptypes[2], kQelTypeDouble);
  // The variable arguments get a slot of their own behind the named parameters, of type any and
  // marked with the 0x4000 bit.
  EXPECT_EQ(f->psym_ptypes[4], 0x4000 | kQelTypeAny);
  EXPECT_EQ(f->psym_defaults[2].toDouble(), 2.5);
  EXPECT_EQ(f->psym_defaults[3].toLong(), 7);
  ASSERT_EQ(compile("void g(long n = -3, x = 1, string s = \"hi\");"), "");
  cQelUserProcSym *g = Qel_UserProcSymLookup("g");
  ASSERT_NE(g, nullptr);
  // A minus sign before the constant is folded into the stored default. The same sign before a
  // string is refused at the end of this test.
  EXPECT_EQ(g->psym_defaults[1].toLong(), -3);
  // x is declared without a type and so becomes any; the initializer 1 does not make it a long.
  EXPECT_EQ(g->psym_ptypes[2], kQelTypeAny);
  EXPECT_EQ(compile("void h(long n = -\"x\");"), "A negative constant must be of numeric type");
}

TEST_F(Decls, DefaultsLeaveNoCodeBehind) {
  // The constant of a default is taken back out of the code buffer: each
  // procedure's code is that of one without parameters.
  ASSERT_EQ(compile("enum E { e0, e1, e9 = 9 };\n"
                    "void plain() { }\n"
                    "void d1(double a = 1.0) { }\n"
                    "void d2(double a = 2.5) { }\n"
                    "void l1(long a = 1) { }\n"
                    "void l7(long a = 7) { }\n"
                    "void ln(long a = -7) { }\n"
                    "void s1(string a = \"abc\") { }\n"
                    "void s2(string a = \"ab\") { }\n"
                    "void n1(any a = NIL) { }\n"
                    "void en(E a = e9) { }\n"),
            "");
  // The body of plain is empty and so are the others, which makes its code length the measure: a
  // constant left behind would make the longer procedure stand out.
  cQelUserProcSym *plain = Qel_UserProcSymLookup("plain");
  ASSERT_NE(plain, nullptr);
  // The values differ on purpose in kind and size. The instruction set has One_L and One_D beside
  // Constant_L and Constant_D, so 1 and 7, or 1.0 and 2.5, can need code of different lengths.
  for (const char *name : {"d1", "d2", "l1", "l7", "ln", "s1", "s2", "n1", "en"}) {
    cQelUserProcSym *p = Qel_UserProcSymLookup(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->upsym_codelen, plain->upsym_codelen) << name;
    EXPECT_EQ(p->psym_ndefaults, 1) << name;
  }
  EXPECT_EQ(Qel_UserProcSymLookup("d2")->psym_defaults[1].toDouble(), 2.5);
  EXPECT_EQ(Qel_UserProcSymLookup("l7")->psym_defaults[1].toLong(), 7);
  EXPECT_EQ(Qel_UserProcSymLookup("ln")->psym_defaults[1].toLong(), -7);
  // An enumerator used as a default is stored as its number, here 9.
  EXPECT_EQ(Qel_UserProcSymLookup("en")->psym_defaults[1].toLong(), 9);
}

TEST_F(Decls, OverridesOfLibraryMethods) {
  // A library class with a constructor, a plain and a virtual method.
  int16_t id = Qel_SymAllocateObjectID();
  cQelStructSym *lib = Qel_NewStructSym("Lib", id, cls("cObject"));
  lib->ssym_isclass = 1;
  // The library class has no fields of its own, so its size is that of the object part and a
  // subclass's fields begin right behind it.
  lib->ssym_fieldbytes = static_cast<int16_t>(sizeof(cQelObject));
  // The class is entered twice: in the table indexed by its ID and in the list searched by name.
  // The type must be found both ways for "class Sub : Lib" to work.
  gQel_ObjectSymbols[id] = lib;
  Qel_SymAppend(Qel_StructSymsHead(), lib);
  // Adds a library method by hand, as no source is compiled for it. The function pointer is null
  // because the methods are only declared against and not called, and the single parameter is the
  // object itself.
  auto method = [&](const char *name, uint16_t flags) {
    cQelCppProcSym *m = Qel_NewCppProcSym(name, kQelTypeLong, nullptr);
    m->psym_flags = flags;
    m->psym_nparams = 1;
    m->psym_methodcode = Qel_MethodNumber(name);
    Qel_SymAppend(reinterpret_cast<cQelSym **>(&lib->ssym_methods), m);
    return m;
  };
  // This constructor takes nothing besides the object. If it wanted arguments, Sub and Sub2 would
  // need constructors of their own and fail for that reason instead.
  lib->ssym_constructor = method("Lib", kQelProcInit);
  method("plainOne", 0);
  method("virtualOne", kQelProcVirtual);
  EXPECT_EQ(compile("class Sub : Lib { long a; long plainOne(); };"),
            "Can't override Lib::plainOne: it is not a virtual method");
  // A new class name is used, so the refused Sub cannot influence the result.
  EXPECT_EQ(compile("class Sub2 : Lib { long a; long virtualOne(); };"), "");
  ASSERT_NE(cls("Sub2"), nullptr);
  EXPECT_TRUE(Qel_MethodLookup(cls("Sub2"), "virtualOne")->psym_flags & kQelProcVirtual);
}

TEST_F(Decls, RunningProceduresKeepTheirBody) {
  ASSERT_EQ(compile("long f(long a) { return a; }"), "");
  cQelUserProcSym *f = Qel_UserProcSymLookup("f");
  ASSERT_NE(f, nullptr);
  // The old address and length are noted so that the later comparison can show the body was left
  // alone.
  void *oldCode = f->upsym_code;
  int16_t oldLength = f->upsym_codelen;
  // f is on the interpreter's call chain while it is compiled again.
  alignas(8) char frame[64] = {};
  cQelProcSym *savedProc = gQel_Proc;
  char *savedFP = gQel_FP;
  gQel_Proc = f;
  gQel_FP = frame;
  gQel_SkipList = nullptr;
  gQel_SkippedSomeProc = 0;
  // Marks what follows as a later compilation. Within the same one, a second body for f would be
  // refused as a multiple definition before the running procedure mattered.
  ++gQel_CompCount;
  // The new body has two more additions, so had it replaced the old one, the code length would
  // differ.
  std::string error = compile("long f(long a) { return a + 1 + 2; }");
  // The made-up frame is a local array, so the interpreter's pointers are put back before the
  // checks, one of which can leave the function.
  gQel_Proc = savedProc;
  gQel_FP = savedFP;
  // Skipping a running procedure is no error: the text compiles, and the outcome is told through
  // the skip list and its flag.
  EXPECT_EQ(error, "");
  EXPECT_EQ(f->upsym_code, oldCode);
  EXPECT_EQ(f->upsym_codelen, oldLength);
  EXPECT_EQ(f->psym_nparams, 1);
  EXPECT_EQ(gQel_SkippedSomeProc, 1);
  ASSERT_NE(gQel_SkipList, nullptr);
  EXPECT_STREQ(gQel_SkipList, "Warning: Compilation skipped for these active procedure(s):\n f");
  // These globals are not among those the fixture restores, so the test clears them itself.
  gQel_SkipList = nullptr;
  gQel_SkippedSomeProc = 0;
}

struct ErrorCase {
  const char *text;
  // Compared in full, so a changed word or quotation mark in a compiler message has to be changed
  // here as well.
  const char *message;
};

TEST_F(Decls, CompileErrorsGiveTheirTexts) {
  const ErrorCase cases[] = {
      {"class A { long n; }; long A::get() { return 1; }", "No method prototype provided for A::get"},
      {"class A { long n; long get(); }; long A::get();",
       "Method prototypes must appear within class definition"},
      {"long main() { return 1; }", "The return-type of main() must be declared as 'void'"},
      {"void main(long a) { }", "The main() procedure must not have any parameters"},
      {"class A { long n; long n; };", "Duplicate field \"n\""},
      {"class A { long this; };", "\"this\" is not allowed as a field name"},
      {"class A { long n; }; class A2 : Missing { };", "Syntax error"},
      {"enum E { X, X };", "Enumerator name \"X\" duplicates external name"},
      {"enum E { X }; class E { long a; };", "Attempt to redefine non-struct datatype as a struct"},
      {"long E2 = 1; class E2 { long a; };", "Class name \"E2\" duplicates external name"},
      {"void f(long a, long b = 1, long c) { }",
       "Arguments without initializers must precede arguments with initializers"},
      {"void f(long a, long a) { }", "Duplicate parameter \"a\""},
      {"void f(long) { }", "Both datatype and variable name must be specified in argument list"},
      {"void f(long a = 1.5) { }", "Invalid argument type for floating-point initializer"},
      {"void f(double a = \"s\") { }", "Invalid argument type for string initializer"},
      {"void f(long a = x) { }", "Default parameter values must be constants"},
      {"class B { long n; B(long a); }; class C : B { long m; };",
       "\"C\" requires a constructor, as its superclass constructor requires arguments"},
      {"class F; class G : F { long a; };", "Cannot use forward-declared class \"F\" as a superclass"},
      {"long f(long a); double f(long a);", "Attempt to redefine type of return value in procedure \"f\""},
      {"long f(long a); long f(long a, long b);",
       "Attempt to redefine procedure with more parameters than previously defined"},
      {"long f(long a, long b); long f(long a);", "Attempt to redefine procedure with fewer parameters"},
      {"long f(long a); long f(double a);",
       "Attempt to change type of parameter no. 1 in redefining procedure"},
      {"class A { long n; inline long get(); }; class B2 : A { long get(); };",
       "Can't override A::get: it is an inline method"},
      {"class A { long n; long get(); }; class B2 : A { double get(); };",
       "Attempt to define method with different return type than overridden method"},
      {"void f() { long i; j = 2; }", "Using explicit declarations; declaration missing for \"j\""},
      {"void f() { j = 2; long i; }", "Using implicit declarations; explicit declaration found for \"i\""},
      {"void f() { x = NIL; }", "Cannot assign uncast NIL to previously undefined variable"},
      {"void f() { long a; long a; }",
       "\"a\" already defined as a local variable; redeclaration not allowed"},
      {"long g = 1; string g;", "Attempt to redefine the type of global variable \"g\""},
      {"void f() { goto nowhere; }", "Undefined label: \"nowhere\""},
      {"long f() { long a = 1; }", "Non-void function must have a return statement"},
      {"long f() { return; }", "Return value required for procedure declared as returning long"},
      {"class A { long n; }; A::A(long v) { }", "No method prototype provided for A::A"},
      {"class A { long n; A(); }; class B2 { long m; B2::B2(); };",
       "Class modifier (\"B2::\") not allowed in constructor prototype"},
      {"class A { long n; }; A(long v);", "Constructor prototype outside of its class definition"},
      {"class A { long n; }; long A::get();", "No method prototype provided for A::get"},
      {"void f() { } void f() { }", "Attempt to multiply define function f"},
      {"void f() { return; } void g() { f = 2; }", "Attempt to assign to a non-lvalue"},
  };
  for (auto &c : cases) {
    // The cases reuse names such as A and f with different meanings, so each one needs empty
    // symbol tables.
    SetUp();
    // Units in front of the faulty one compile normally and set the scene: in the first case class
    // A must exist before A::get can be found to lack a prototype. The first error ends the text,
    // so its message is the one returned.
    EXPECT_EQ(compile(c.text), c.message) << c.text;
    TearDown();
  }
}

// A unit that fails part way leaves nothing open: the next unit compiles
// as if it were the first, and the failed one's class and procedure are gone.
TEST_F(Decls, AFailedUnitLeavesNothingOpen) {
  const char *const failing[] = {
      "long f(long x) { switch (x) { case 1: return +; } return 0; }",
      "switch (2) { case 1: 0 <: +; }",
      "long f(long x) { long[*] a = new long[2] = { 1, +; return 0; }",
      "long f(long x) { try { return +; } catch (cException e) { } return 0; }",
      "class Half { long n; long get() { return n; } };",
  };
  for (const char *text : failing) {
    SetUp();
    // Which message comes is left open here; what matters is that the unit breaks off inside a
    // switch, an array initializer, a try block or a class body.
    EXPECT_NE(compile(text), "") << text;
    EXPECT_EQ(cls("Half"), nullptr) << text;
    // Were the failed unit's switch still open, this label would be accepted as belonging to it.
    EXPECT_EQ(compile("case 1: 0 <: 1;"), "Case label outside of switch statement block") << text;
    // Uses the same constructs again, nested to the same depth, so a leftover switch, initializer
    // or class from the failed text would disturb it.
    EXPECT_EQ(compile("long g(long x) { switch (x) { case 1: return 10; } return 0; }\n"
                      "class Whole { long n; long get(); };\n"
                      "long Whole::get() { long[*] a = new long[2] = { 1, 2 }; return a[1]; }"),
              "")
        << "after " << text;
    EXPECT_NE(cls("Whole"), nullptr) << text;
    TearDown();
  }
}

TEST_F(Decls, ProcedureBodiesInAndOutOfClasses) {
  EXPECT_EQ(compile("class A { long n; long get() { return n; } };"),
            "Method or procedure definitions not allowed within class definition");
  // Clears what the refused class left in the compiler, so that A can be declared anew with
  // different members.
  TearDown();
  SetUp();
  ASSERT_EQ(compile("class A { long n; long get(); A(long v); };\n"
                    "long A::get() { return n; }\n"
                    "A::A(long v) { n = v; }\n"
                    "procedure long twice(long a) { return a * 2; }\n"),
            "");
  cQelStructSym *a = cls("A");
  ASSERT_NE(a, nullptr);
  cQelProcSym *get = Qel_MethodLookup(a, "get");
  ASSERT_NE(get, nullptr);
  // A prototype alone does not set this flag; it comes with the body given outside the class.
  EXPECT_TRUE(get->psym_flags & kQelProcDefined);
  EXPECT_NE(static_cast<cQelUserProcSym *>(get)->upsym_code, nullptr);
  // One procedure passes through each kind of jump: continue and break, a switch with a default,
  // both forms of try, a goto backwards and one forwards to a label not yet seen, and the
  // conditional and logical operators.
  ASSERT_EQ(compile("void loops() {\n"
                    "  for (i = 0; i < 3; i++) { if (i == 1) continue; }\n"
                    "  while (i > 0) { i--; if (i == 1) break; }\n"
                    "  do { i++; } while (i < 3);\n"
                    "  switch (i) { case 1: i = 2; break; default: i = 3; }\n"
                    "  try { i = 1; } catch e { i = 2; }\n"
                    "  try { i = 1; } finally { i = 3; }\n"
                    "  lbl: i = 4; if (i < 2) goto lbl; goto done; done: ;\n"
                    "  s = i > 2 ? \"big\" : \"small\"; t = i && s || 0;\n"
                    "}\n"),
            "");
  cQelUserProcSym *loops = Qel_UserProcSymLookup("loops");
  ASSERT_NE(loops, nullptr);
  EXPECT_TRUE(loops->psym_flags & kQelProcDefined);
  cQelUserProcSym *twice = Qel_UserProcSymLookup("twice");
  ASSERT_NE(twice, nullptr);
  EXPECT_TRUE(twice->psym_flags & kQelProcDefined);
  // A code block begins with a 4-byte header, so a length of 4 would mean that no instruction was
  // generated.
  EXPECT_GT(twice->upsym_codelen, 4);
}

TEST_F(Decls, TopLevelUnitsDeclareGlobals) {
  ASSERT_EQ(compile("long g = 4; double h; string s1, s2 = \"x\";"), "");
  cQelGlobalSym *g = Qel_GlobalSymLookup("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->sym_datatype, kQelTypeLong);
  ASSERT_NE(Qel_GlobalSymLookup("h"), nullptr);
  EXPECT_EQ(Qel_GlobalSymLookup("h")->sym_datatype, kQelTypeDouble);
  ASSERT_NE(Qel_GlobalSymLookup("s1"), nullptr);
  // The type at the head of the declaration holds for each name in the list, with or without an
  // initializer.
  EXPECT_EQ(Qel_GlobalSymLookup("s2")->sym_datatype, kQelTypeString);
  // An implicit global takes its type from the first assignment.
  ASSERT_EQ(compile("k = 2.5;"), "");
  EXPECT_EQ(Qel_GlobalSymLookup("k")->sym_datatype, kQelTypeDouble);
}

TEST_F(Decls, TokenAfterIfWithoutElseIsCompiled) {
  // Each statement is a unit of its own; the token read to see that the if
  // had no else begins the next unit instead of being dropped.
  ASSERT_EQ(compile("t = 1; if (t) u = 1; v = 2;"), "");
  // If the token were dropped, the next unit would begin with "= 2" and v would not come into
  // being.
  ASSERT_NE(Qel_GlobalSymLookup("v"), nullptr);
  EXPECT_EQ(Qel_GlobalSymLookup("v")->sym_datatype, kQelTypeLong);
  // Text that cannot begin a unit is an error, not silently skipped.
  EXPECT_EQ(compile("t = 1; if (t) u = 1; * w;"), "Syntax error");
  EXPECT_EQ(Qel_GlobalSymLookup("w"), nullptr);
}

TEST_F(Decls, PrivateFieldsAreAssignedOnlyByTheirClass) {
  // The class's own method assigns in three ways, plainly, with an operator and by increment. All
  // three must compile, as the same forms are refused from outside below.
  ASSERT_EQ(compile("class A { private: long p; public: long q; void setp(long v); A(); };\n"
                    "A::A() { }\n"
                    "void A::setp(long v) { p = v; p += 1; p++; }\n"
                    "a = new A();\n"
                    "a->q = 3;\n"),
            "");
  EXPECT_EQ(compile("a->p = 3;"), "Assignment not allowed to private field \"p\"");
  EXPECT_EQ(compile("a->p += 3;"), "Assignment not allowed to private field \"p\"");
  EXPECT_EQ(compile("++a->p;"), "Assignment not allowed to private field \"p\"");
  // Being a subclass does not help, and the message differs: in a subclass's method the mere
  // reference to the private field is refused.
  EXPECT_EQ(compile("class B : A { long r; void setp2(long v); };\nvoid B::setp2(long v) { p = v; }"),
            "Reference to private field \"p\" in sub-class method not allowed");
  // This switch lifts the ban on assigning from outside. The fixture does not save it, so it is
  // set back by hand two lines on.
  gQel_AllowChangeROFields = 1;
  EXPECT_EQ(compile("a->p = 3;"), "");
  gQel_AllowChangeROFields = 0;
}

TEST_F(Decls, RedefinitionsStayWithinTheCurrentProject) {
  ASSERT_EQ(compile("class A { long n; }; long f(long a) { return a; }"), "");
  // A later compilation may redefine them unchanged, or refuse a change.
  ++gQel_CompCount;
  EXPECT_EQ(compile("class A { long n; };"), "");
  EXPECT_EQ(compile("class A { double n; };"), "Class definition changed when redefining \"A\"");
  // Code space 0 marks the class as belonging to the base classes. The definition below is
  // identical to the first and was accepted a moment ago, so the refusal comes from this mark
  // alone.
  cls("A")->sym_codespace = 0;
  EXPECT_EQ(compile("class A { long n; };"),
            "Attempt to redefine A datatype,\n previously defined in base Drovan classes");
  Qel_UserProcSymLookup("f")->sym_codespace = 0;
  EXPECT_EQ(compile("long f(long a) { return 2; }"),
            "Attempt to redefine procedure f,\n previously defined in base Drovan classes");
}

TEST_F(Decls, ProceduresFromFilesGetSourceRecords) {
  // mkdtemp() writes the generated name over the X characters, so this must be a writable array
  // and not a pointer to a literal.
  char dir[] = "/tmp/decl_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/proc.dvl";
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("long twice(long a)\n{\n  b = a * 2;\n  return b;\n}\n", f);
  std::fclose(f);
  // The setting is not covered by the fixture, so it is kept and put back around the one
  // compilation that needs it.
  int16_t saved = gQel_UseDebugger;
  gQel_UseDebugger = 1;
  // The text is given as console input because an #include directive is accepted there.
  EXPECT_EQ(compile("#include \"" + path + "\"\n", true), "");
  gQel_UseDebugger = saved;
  cQelUserProcSym *p = Qel_UserProcSymLookup("twice");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->upsym_srcproc, nullptr);
  EXPECT_EQ(p->upsym_srcproc->sp_proc, p);
  EXPECT_GE(p->upsym_srcproc->sp_firstline, 3);
  // rmdir() removes only an empty directory, so the file has to go first.
  std::remove(path.c_str());
  rmdir(dir);
}

TEST_F(Decls, MultiDimensionalArrayInitializersAreRefused) {
  // The size [2,3] gives two dimensions. The same initializer form with a single dimension
  // compiles in AFailedUnitLeavesNothingOpen.
  EXPECT_EQ(compile("void f() { x = new long[2,3] = {1}; }"),
            "Array initialization only allowed for 1-dimensional arrays");
}

} // namespace
