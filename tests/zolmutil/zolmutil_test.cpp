// zolmutil loaded from a home directory's libs folder as the core loads it
// at start-up, and its classes used from compiled text: the registry reader
// over a registry file in the preferences directory, the DLL caller over a
// test library, and regular expressions; resources tied to a procedure are
// let go when it ends, also when an error ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/langvalues.h"
#include "support/userlibs.h"

namespace fs = std::filesystem;

namespace {

// All tests share one loaded library and one running language session. What one run defines stays
// for later runs and later tests, so each test gives its globals gZ names of its own.
class Zolmutil : public testing::Test {
protected:
  static void SetUpTestSuite() {
    loadOutput_ = home_.load({{ZOLMUTIL_PATH, "zolmutil.so"}});
    // CALLTEST_PATH is joined in as a string literal. The global gCallTest then lets every later
    // text name the test library without quoting its path again.
    ASSERT_EQ(run("string gCallTest = \"" CALLTEST_PATH "\";"), "");
  }
  static void TearDownTestSuite() { home_.remove(); }

  // The registry file, in the preferences folder (the home directory here).
  static void writeRegistry(const std::string &text) {
    // remove only returns false when there is no file yet, so the first call needs no special
    // case.
    fs::remove(home_.path() / "registry.txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next run reads it. Binary mode keeps the line ends as given.
    std::ofstream(home_.path() / "registry.txt", std::ios::binary) << text;
  }
  // A run-time error comes back as text starting with "error: ", after whatever was printed before
  // it, so failures are compared like any other output.
  static std::string run(std::string text) { return Qel_TestRunText(std::move(text)); }

  static inline TestLibraryHome home_;
  // The load happens once, before the first test, so its messages are kept here for the test that
  // checks them.
  static inline std::string loadOutput_;
};

TEST_F(Zolmutil, LoadsFromTheLibsFolderAsACodeSpace) {
  // The same full path is expected in the load message and as the name of the code space.
  std::string path = (home_.path() / "libs" / "zolmutil.so").string();
  EXPECT_NE(loadOutput_.find("Loading user library " + path + "...succeeded."), std::string::npos)
      << loadOutput_;
  EXPECT_EQ(run("long[*] gZLib = new long[0];\nstring[*] gZSpaces = cListCodeSpaces(gZLib);\n"
                "long i; for (i = 0; i < gZSpaces.top1(); i++) if (gZLib[i]) 0 <: gZSpaces[i] <: \"\\n\";"),
            path + "\n");
}

// ---- cWinReg ----

TEST_F(Zolmutil, RegistryValuesOfEachTypeBecomeValues) {
  // "@" is the key's default value, which is read back under an empty name. Backslashes are
  // escaped once for C++ and once more inside the file's quoted strings, so Path ends in a single
  // \bin.
  writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                "@=\"the default\"\n"
                "\"Text\"=\"some text\"\n"
                "\"Path\"=expand:\"%HOME%\\\\bin\"\n"
                "\"Bytes\"=hex:41,00,42\n"
                "\"Little\"=dword:00000102\n"
                "\"Big\"=dword_be:00000102\n"
                "\"List\"=multi:\"a\",\"b\",\"c\"\n"
                "\"Odd\"=hex(11):01,02\n");
  // top1() is the highest index, so three bytes or three strings print 2. The bytes 41,00,42 print
  // as 65, 0, 66, which shows that a zero inside the data does not end it. Both dword forms give
  // 0x102, that is 258. Key and value names match in any case here, %HOME% stays unexpanded, and
  // the type hex(11) yields 0.
  EXPECT_EQ(run("cWinReg gZR = new cWinReg(cHKEY_LOCAL_MACHINE);\n"
                "0 <: gZR.myTopKey == cHKEY_LOCAL_MACHINE <: \"\\n\";\n"
                "0 <: gZR.queryValue(\"SOFTWARE\\\\Test\", \"\") <: \"|\" <: "
                "gZR.queryValue(\"software\\\\test\", \"text\")"
                " <: \"|\" <: gZR.queryValue(\"SOFTWARE\\\\Test\", \"Path\") <: \"\\n\";\n"
                "char[*] gZC = gZR.queryValue(\"SOFTWARE\\\\Test\", \"Bytes\");\n"
                "0 <: gZC.top1() <: \" \" <: gZC[0] <: gZC[1] <: gZC[2] <: \"\\n\";\n"
                "0 <: gZR.queryValue(\"SOFTWARE\\\\Test\", \"Little\") <: \" \" <: "
                "gZR.queryValue(\"SOFTWARE\\\\Test\", \"Big\") <: \"\\n\";\n"
                "string[*] gZS = gZR.queryValue(\"SOFTWARE\\\\Test\", \"List\");\n"
                "0 <: gZS.top1() <: \" \" <: gZS[0] <: gZS[1] <: gZS[2] <: \"\\n\";\n"
                "0 <: gZR.queryValue(\"SOFTWARE\\\\Test\", \"Odd\") <: \"\\n\";"),
            "1\nthe default|some text|%HOME%\\bin\n2 65066\n258 258\n2 abc\n0\n");
}

TEST_F(Zolmutil, RegistryKeysAndValuesAreEnumerated) {
  // The subkeys come before their parent, and Apps has three sections, yet it must be listed once
  // under the top key. Empty has neither subkeys nor values.
  writeRegistry("[HKEY_CURRENT_USER\\Apps\\one]\n[HKEY_CURRENT_USER\\Apps\\two]\n"
                "[HKEY_CURRENT_USER\\Apps]\n\"s\"=\"x\"\n\"n\"=dword:7\n\"b\"=hex:01,02\n"
                "[HKEY_CURRENT_USER\\Empty]\n");
  // enumValue gives a table with names in row 0 and data in row 1, one column per value. The
  // highest indexes 1 and 2 therefore mean two rows and three columns. The last line reads s=x,
  // n=7, then b with highest index 1 for its two bytes. A key with nothing to list gives NIL, not
  // an empty array.
  EXPECT_EQ(
      run("cWinReg gZE = new cWinReg(cHKEY_CURRENT_USER);\n"
          "any[*] gZK = gZE.enumKey(\"Apps\");\n"
          "0 <: gZK.top1() <: \" \" <: gZK[0] <: \" \" <: gZK[1] <: \"\\n\";\n"
          "gZK = gZE.enumKey(\"\");\n"
          "0 <: gZK.top1() <: \" \" <: gZK[0] <: \" \" <: gZK[1] <: \"\\n\";\n"
          "0 <: (gZE.enumKey(\"Apps\\\\one\") == NIL) <: (gZE.enumValue(\"Empty\") == NIL) <: \"\\n\";\n"
          "any[*,*] gZT = gZE.enumValue(\"Apps\");\n"
          "0 <: gZT.top1() <: \"x\" <: gZT.top2() <: \"\\n\";\n"
          "char[*] gZB2 = gZT[1, 2];\n"
          "0 <: gZT[0, 0] <: gZT[1, 0] <: gZT[0, 1] <: gZT[1, 1] <: gZT[0, 2] <: gZB2.top1() <: \"\\n\";"),
      "1 one two\n1 Apps Empty\n11\n1x2\nsxn7b1\n");
}

TEST_F(Zolmutil, LongRegistryValuesComeBackWhole) {
  std::string big(10000, 'v');
  // Both the name and the data are long, so a fixed buffer for either would show up as a shorter
  // length.
  writeRegistry("[HKEY_USERS\\k]\n\"" + std::string(5000, 'n') + "\"=\"" + big + "\"\n");
  // The enumerated name is used for the query as well, so it has to come back exact and not just
  // with the right length.
  EXPECT_EQ(run("cWinReg gZL = new cWinReg(cHKEY_USERS);\n"
                "any[*,*] gZLV = gZL.enumValue(\"k\");\n"
                "0 <: strlen(gZLV[0, 0]) <: \" \" <: strlen(gZLV[1, 0]) <: \" \" <: "
                "strlen(gZL.queryValue(\"k\", gZLV[0, 0])) <: \"\\n\";"),
            "5000 10000 10000\n");
}

TEST_F(Zolmutil, RegistryFailuresAreRunTimeErrors) {
  writeRegistry("[HKEY_USERS\\k]\n\"v\"=\"x\"\n");
  // gZRF is still there for the following runs although this one ends in an error.
  EXPECT_EQ(run("cWinReg gZRF = new cWinReg(cHKEY_USERS);\ngZRF.queryValue(\"no\\\\such\", \"v\");"),
            "error: Error code 2.  RegOpenKeyEx failed for key no\\such");
  // Here the key opens and only the value is unknown, so the message names the other call and the
  // value instead of the key.
  EXPECT_EQ(run("gZRF.queryValue(\"k\", \"none\");"),
            "error: Error code 2.  RegQueryValueEx failed for value none");
  EXPECT_EQ(run("gZRF.enumKey(\"gone\");"), "error: Error code 2.  RegOpenKeyEx failed for key gone");
  // The file changes under an object that already exists, and the next query must see the new
  // text. A value of an unknown form makes opening the key fail, not reading the value.
  writeRegistry("[HKEY_USERS\\k]\n\"v\"=bad:1\n");
  EXPECT_EQ(run("gZRF.queryValue(\"k\", \"v\");"), "error: Error code 1009.  RegOpenKeyEx failed for key k");
}

// ---- cDllCall ----

TEST_F(Zolmutil, CallsPassAndReturnEachKindOfValue) {
  // The expected sums follow from the test library: 3 + 0.5 + 10 is 13.5 and 1 + 2 + 39 is 42. gZF
  // is declared float because ct_half and ct_mix take a float there, while 1.25 goes to a double.
  // "41" is length 4 followed by 1 for the null pointer. ct_calls must give 1, so no other test
  // may call ct_touch while the library stays loaded.
  EXPECT_EQ(
      run("cDllCall gZD = new cDllCall(gCallTest);\n"
          "0 <: gZD.mNeedsFree <: \" \" <: (gZD.mHlib != 0) <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_add\", cLongType, 40, 2) <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_scale\", cDoubleType, 1.25, 4) <: \"\\n\";\n"
          "float gZF = 3.0;\n"
          "0 <: gZD.dllCall(\"ct_half\", cFloatType, gZF) <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_mix\", cDoubleType, gZF, 0.5, 10) <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_greet\", cStringType, \"world\") <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_length\", cLongType, \"abcd\") <: gZD.dllCall(\"ct_isnull\", cLongType, NIL)"
          " <: \"\\n\";\n"
          "long[*] gZA = new long[3] = { 1, 2, 39 };\n"
          "double[*] gZB = new double[2] = { 0.5, 0.25 };\n"
          "0 <: gZD.dllCall(\"ct_sum\", cLongType, gZA, 3) <: \" \" <: gZD.dllCall(\"ct_dsum\", cDoubleType, "
          "gZB, 2)"
          " <: \"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_wide\", cShortType) <: \" \" <: gZD.dllCall(\"ct_wide\", cCharType) <: \" "
          "\" <: "
          "gZD.dllCall(\"ct_minus_one\", cLongType) <: \"\\n\";\n"
          "0 <: (gZD.dllCall(\"ct_touch\", cVoidType) == NIL) <: gZD.dllCall(\"ct_calls\", cLongType) <: "
          "\"\\n\";\n"
          "0 <: gZD.dllCall(\"ct_many\", cLongType, 1, 1, 1, 1, 1, 1, 1, 1.0, 1) <: \"\\n\";"),
      "TRUE 1\n42\n5\n1.5\n13.5\nhello, world\n41\n42 0.75\n22136 120 -1\n11\n45\n");
}

TEST_F(Zolmutil, ObjectsPassAsPointersAndComeBackOnlyAsObjects) {
  // ct_identity hands back the pointer it got, so the check on the returned pointer is what is
  // tested. NIL passes as NIL, but the address of a string is refused.
  EXPECT_EQ(
      run("cDllCall gZI = new cDllCall(gCallTest);\n"
          "cRegex gZObj = new cRegex();\n"
          "cRegex gZBack = gZI.dllCall(\"ct_identity\", cRegexType, gZObj);\n"
          "0 <: (gZBack == gZObj) <: (gZI.dllCall(\"ct_identity\", cRegexType, NIL) == NIL) <: \"\\n\";\n"
          "gZI.dllCall(\"ct_identity\", cRegexType, \"text\");"),
      "11\nerror: DLL function returned a pointer that is not an object of class cRegex");
  // This pointer is a real object, only of another class, so being an object is not enough.
  EXPECT_EQ(run("gZI.dllCall(\"ct_identity\", cRegexType, new cDictionary());"),
            "error: DLL function returned a pointer that is not an object of class cRegex");
}

TEST_F(Zolmutil, EntriesAreLookedUpOnceAndCallableByAddress) {
  // The digits are: address found, same address again, one entry stored, 0 for an unknown name,
  // and still one entry. A failed lookup returns 0 without an error and is not remembered.
  EXPECT_EQ(run("cDllCall gZE2 = new cDllCall(gCallTest);\n"
                "long gZAddr = gZE2.funcLookup(\"ct_add\");\n"
                "0 <: (gZAddr != 0) <: (gZAddr == gZE2.funcLookup(\"ct_add\")) <: gZE2.mResFuncs.size() <: "
                "gZE2.funcLookup(\"nope\") <: gZE2.mResFuncs.size() <: \"\\n\";\n"
                "0 <: gZE2.dllCallByAddr(gZAddr, cLongType, 2, 3) <: \"\\n\";"),
            "11101\n5\n");
}

TEST_F(Zolmutil, MissingLibrariesFunctionsAndStrayAddressesAreRefused) {
  // An object made without a name has no library, and the message can name the function because
  // the call was made by name. The call by address below has no name to give.
  EXPECT_EQ(run("cDllCall gZN = new cDllCall();\n0 <: gZN.mHlib <: \"\\n\";\ngZN.dllCall(\"f\", cLongType);"),
            "0\nerror: Attempt to call f using uninitialized cDllCall object");
  EXPECT_EQ(run("gZN.dllCallByAddr(1, cLongType);"), "error: Attempt to use uninitialized cDllCall object");
  // A library that cannot be loaded gives FALSE and leaves mHlib at 0; it raises no error.
  EXPECT_TRUE(hasValues(run, {{"gZN.loadDll(\"/no/such/library.dll\", TRUE)", "FALSE"}, {"gZN.mHlib", "0"}}));
  // This message ends with a line break, unlike the other errors in this test.
  EXPECT_EQ(run("cDllCall gZM = new cDllCall(gCallTest);\ngZM.dllCall(\"ct_nothing\", cLongType);"),
            std::string("error: Cannot find ct_nothing in DLL ") + CALLTEST_PATH + "\n");
  // An address that is no code of a loaded library, and an entry whose
  // library is gone, are refused instead of jumped to.
  EXPECT_EQ(run("gZM.dllCallByAddr(305419896, cLongType);"),
            "error: Refused to call address 0x12345678: it is not in the code of a loaded library");
  // A copy of its own, so that no other object of the process holds it.
  fs::copy_file(CALLTEST_PATH, home_.path() / "stale.so", fs::copy_options::overwrite_existing);
  // gZP holds a library of its own, so the later call gets past the check for an uninitialized
  // object and reaches the check of the address.
  ASSERT_EQ(run("cDllCall gZO = new cDllCall(\"" + (home_.path() / "stale.so").string() +
                "\");\n"
                "long gZStale = gZO.funcLookup(\"ct_add\");\n"
                "cDllCall gZP = new cDllCall(\"libm.so.6\");"),
            "");
  // The address was taken while the library was loaded; after this unload gZStale is only a
  // number.
  EXPECT_TRUE(hasValues(run, {{"gZO.mNeedsFree", "TRUE"}, {"gZO.unloadDll()", "TRUE"}}));
  std::string out = run("gZP.dllCallByAddr(gZStale, cLongType, 1, 2);");
  // The address differs from run to run, so only the text before and after it is compared.
  std::string start = "error: Refused to call address 0x";
  EXPECT_EQ(out.substr(0, start.size()), start) << out;
  EXPECT_NE(out.find(": it is not in the code of a loaded library"), std::string::npos) << out;
}

// With TRUE as second argument loadDll keeps a library already loaded and still returns TRUE, so
// mDllName stays libm.so.6; with FALSE it replaces it. Unloading twice also returns TRUE.
// canonName turns backslashes into slashes and .DLL into .so but keeps the case of the rest.
TEST_F(Zolmutil, LoadingKeepsOrReplacesTheLibraryAndNamesAreCanonical) {
  ASSERT_EQ(run("cDllCall gZK2 = new cDllCall(\"libm.so.6\");"), "");
  // In order: each load and unload changes what the next values show.
  EXPECT_TRUE(hasValues(run, {{"gZK2.mNeedsFree", "FALSE"},
                              {"gZK2.loadDll(gCallTest, TRUE)", "TRUE"},
                              {"gZK2.mDllName", "libm.so.6"},
                              {"gZK2.loadDll(gCallTest, FALSE)", "TRUE"},
                              {"gZK2.mNeedsFree", "TRUE"},
                              {"gZK2.mDllName == gCallTest", "1"},
                              {"gZK2.unloadDll()", "TRUE"},
                              {"gZK2.mHlib", "0"},
                              {"gZK2.unloadDll()", "TRUE"},
                              {"gZK2.canonName(\"dir\\\\sub\\\\Lib.DLL\")", "dir/sub/Lib.so"},
                              {"gZK2.canonName(\"x.so\")", "x.so"}}));
}

TEST_F(Zolmutil, ALibraryLoadedInAProcedureIsUnloadedWhenItEnds) {
  // gZU outlives each procedure, so the release follows the procedure that loaded the library and
  // not the life of the object. The sum 2 is worked out before the unload, and mHlib is 0 after
  // it. A load outside any procedure stays, hence the 1, and needs the explicit unloadDll before
  // the error case.
  EXPECT_EQ(
      run("cDllCall gZU = new cDllCall();\n"
          "long zInside(cDllCall d, string lib) { d.loadDll(lib, FALSE); return d.dllCall(\"ct_add\", "
          "cLongType, 1, 1); }\n"
          "void zFails(cDllCall d, string lib) { d.loadDll(lib, FALSE); cError(\"boom\"); }\n"
          "0 <: zInside(gZU, gCallTest) <: \" \" <: gZU.mHlib <: \"\\n\";\n"
          "gZU.loadDll(gCallTest, FALSE);\n0 <: (gZU.mHlib != 0) <: \"\\n\";\n"
          "gZU.unloadDll();\n"
          "void zCatch(cDllCall d, string lib) { try { zFails(d, lib); } catch e { 0 <: \"caught \"; } }\n"
          "zCatch(gZU, gCallTest);\n"
          "0 <: gZU.mHlib <: \"\\n\";"),
      "2 0\n1\ncaught 0\n");
}

// ---- cRegex ----

TEST_F(Zolmutil, MatchesGiveTheOffsetsOfEachSubexpression) {
  // Row 0 is the whole match and each further row one group, with start and end in columns 0 and
  // 1. In "xac" the match covers 1 to 3, the end being one past the last character. The optional
  // (b) took no part, so its row is -1,-1. A failed match returns NIL and leaves code 1 with its
  // message.
  EXPECT_EQ(
      run("cRegex gZX = new cRegex();\n"
          "0 <: gZX.compileRE(\"(a)(b)?c\") <: \"\\n\";\n"
          "long[*,*] gZM2 = gZX.matchRE(\"xac\");\n"
          "0 <: gZM2.top1() <: \"x\" <: gZM2.top2() <: \": \" <: gZM2[0,0] <: \",\" <: gZM2[0,1] <: \" \" <: "
          "gZM2[1,0] <: \",\" <: gZM2[1,1] <: \" \" <: gZM2[2,0] <: \",\" <: gZM2[2,1] <: \"\\n\";\n"
          "0 <: (gZX.matchRE(\"xyz\") == NIL) <: gZX.errorCodeRE() <: \" \" <: gZX.errorMsgRE() <: \"\\n\";"),
      "TRUE\n2x1: 1,3 1,2 -1,-1\n11 No match\n");
}

TEST_F(Zolmutil, CaseFoldingErrorsAndRecompiling) {
  ASSERT_EQ(run("cRegex gZY = new cRegex();"), "");
  // The order matters, since each compileRE frees the expression before it. After the unbalanced
  // "(ab" nothing is left to match with: mCompExp is 0, while the code and message of the failure
  // can still be read. Code and wording are those of the GNU C library.
  EXPECT_TRUE(hasValues(run, {{"gZY.compileRE(\"ABC\", FALSE)", "TRUE"},
                              {"gZY.matchRE(\"xabc\") != NIL", "1"},
                              {"gZY.compileRE(\"ABC\")", "TRUE"},
                              {"gZY.matchRE(\"xabc\") == NIL", "1"},
                              {"gZY.compileRE(\"(ab\")", "FALSE"},
                              {"gZY.mCompExp", "0"},
                              {"gZY.errorCodeRE()", "8"},
                              {"gZY.errorMsgRE()", "Unmatched ( or \\("}}));
  EXPECT_EQ(run("gZY.matchRE(\"ab\");"),
            "error: You have to compile a regular expression before trying to match");
  // [[:<:]] is rewritten to \< before compiling. In "ab b" the b at 1 is inside a word, so the
  // match starts at 3.
  EXPECT_TRUE(
      hasValues(run, {{"gZY.compileRE(\"[[:<:]]b\")", "TRUE"}, {"gZY.matchRE(\"ab b\")[0, 0]", "3"}}));
}

TEST_F(Zolmutil, AnExpressionCompiledInAProcedureIsFreedWhenItEnds) {
  // b+ matches 1 to 3 in "abbc", so [0, 1] is 3, read before the procedure ends and frees the
  // expression. The "x" compiled outside any procedure stays until zCompileFails compiles over it;
  // the new expression then belongs to that procedure and goes with the error.
  EXPECT_EQ(run("cRegex gZQ = new cRegex();\n"
                "long zCompile(cRegex r) { r.compileRE(\"b+\"); return r.matchRE(\"abbc\")[0, 1]; }\n"
                "void zCompileFails(cRegex r) { r.compileRE(\"b+\"); cError(\"boom\"); }\n"
                "0 <: zCompile(gZQ) <: \" \" <: gZQ.mCompExp <: \"\\n\";\n"
                "gZQ.compileRE(\"x\");\n0 <: (gZQ.mCompExp != 0) <: \"\\n\";\n"
                "void zCatch2(cRegex r) { try { zCompileFails(r); } catch e { 0 <: \"caught \"; } }\n"
                "zCatch2(gZQ);\n"
                "0 <: gZQ.mCompExp <: \"\\n\";"),
            "3 0\n1\ncaught 0\n");
}

TEST_F(Zolmutil, ManyExpressionsCanWaitForTheirProcedureAndOutliveACollection) {
  // Objects no variable holds any more stay alive until their procedure
  // ends and lets their expressions go.
  EXPECT_EQ(run("cRegex[*] gZAll = new cRegex[300];\n"
                "void zMany(cRegex[*] all) { long i; cRegex r;\n"
                "  for (i = 0; i < 300; i++) { all[i] = new cRegex(); all[i].compileRE(\"a+\"); }\n"
                "  for (i = 0; i < 300; i++) { r = new cRegex(); r.compileRE(\"b+\"); }\n"
                "  cCollect(); }\n"
                "zMany(gZAll);\n"
                "long gZHeld = 0; long i;\n"
                "for (i = 0; i < 300; i++) if (gZAll[i].mCompExp) gZHeld++;\n"
                "0 <: gZHeld <: \"\\n\";"),
            "0\n");
}

} // namespace
