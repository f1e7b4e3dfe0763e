// The search path: path syntaxes, joining and resolving.
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/spath.h"
#include "support/searchpath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks which texts count as absolute under a given path syntax, how a directory and a name are
// joined, and how search directories store and resolve their text. The joining tests write into a
// buffer of QEL_PATH_MAX bytes; the search-path tests change the global gQel_SearchPath, and their
// counts of 2 and 127 hold because it starts empty under a ScopedSearchPath.
struct AbsCase {
  const char *name;
  int16_t kind;
  int16_t absolute;
};
void PrintTo(const AbsCase &c, std::ostream *os) { *os << c.name << " kind " << c.kind; }

class PathAbsolute : public testing::TestWithParam<AbsCase> {};

TEST_P(PathAbsolute, FollowsTheSyntax) {
  EXPECT_EQ(Qel_PathIsAbsolute(GetParam().name, GetParam().kind), GetParam().absolute) << GetParam().name;
}

// The syntax decides, not the text alone: D:\x.h is relative with slashes and absolute with
// backslashes. In the colon syntax something must stand before the colon, so vol:x is absolute and
// :x is not.
INSTANTIATE_TEST_SUITE_P(
    Table, PathAbsolute,
    testing::Values(AbsCase{"/x.h", QEL_PATH_SLASH, 1}, AbsCase{"a/x.h", QEL_PATH_SLASH, 0},
                    AbsCase{"D:\\x.h", QEL_PATH_SLASH, 0}, AbsCase{"vol:x", QEL_PATH_COLON, 1},
                    AbsCase{":x", QEL_PATH_COLON, 0}, AbsCase{"x", QEL_PATH_COLON, 0},
                    AbsCase{"D:\\x.h", QEL_PATH_BACKSLASH, 1}, AbsCase{"\\x.h", QEL_PATH_BACKSLASH, 1},
                    AbsCase{"a\\x.h", QEL_PATH_BACKSLASH, 0}, AbsCase{"D:x", QEL_PATH_NATIVE, 1}));

TEST(PathJoin, AddsASeparatorOnlyWhenNeeded) {
  char out[QEL_PATH_MAX];
  Qel_PathJoin("a", "x.h", out);
  EXPECT_STREQ(out, "a/x.h");
  Qel_PathJoin("b/", "x.h", out);
  EXPECT_STREQ(out, "b/x.h");
  Qel_PathJoin("a", "/abs/x.h", out);
  EXPECT_STREQ(out, "/abs/x.h");
  Qel_PathJoin("a", "D:\\x.h", out);
  EXPECT_STREQ(out, "a/D:\\x.h");
  Qel_PathJoin(nullptr, "x.h", out);
  EXPECT_STREQ(out, "x.h");
  Qel_PathJoin("", "x.h", out);
  EXPECT_STREQ(out, "x.h");
}

TEST(PathJoin, APathOf256BytesIsAnAssertion) {
  char out[QEL_PATH_MAX];
  std::string dir(200, 'd');
  std::string name(55, 'n'); // 200 + "/" + 55 = 256
  cQelException *error = Qel_Protect([&] { Qel_PathJoin(dir.c_str(), name.c_str(), out); });
  ASSERT_NE(error, nullptr);
  // A position of 0 from rfind makes this a prefix test, so the line number in the message may
  // change.
  EXPECT_EQ(std::string(error->GetText()).rfind("Assert failed in spath line", 0), 0u) << error->GetText();
  std::string shorter(54, 'n');
  // 200 + 1 + 54 = 255 characters is the longest result, as the terminator takes the last of 256
  // bytes.
  EXPECT_EQ(Qel_Protect([&] { Qel_PathJoin(dir.c_str(), shorter.c_str(), out); }), nullptr);
  EXPECT_EQ(std::string(out).size(), 255u);
}

TEST(SearchDir, ResolvesAgainstItsDirectory) {
  cQelSearchDir current{nullptr};
  EXPECT_STREQ(Qel_SearchDirResolve(&current, "x.h", QEL_PATH_NATIVE), "x.h");
  char dirText[] = "inc";
  cQelSearchDir inc{dirText};
  EXPECT_STREQ(Qel_SearchDirResolve(&inc, "x.h", QEL_PATH_NATIVE), "inc/x.h");
  EXPECT_STREQ(Qel_SearchDirResolve(&inc, "", QEL_PATH_NATIVE), "inc");
  EXPECT_STREQ(Qel_SearchDirResolve(&inc, "./", QEL_PATH_SLASH), "inc");
}

TEST(SearchPath, DotSlashStandsForTheCurrentDirectory) {
  ScopedSearchPath scoped;
  Qel_SearchPathAdd("./", QEL_PATH_SLASH);
  Qel_SearchPathAdd("lib", QEL_PATH_SLASH);
  ASSERT_EQ(gQel_SearchPath->count, 2);
  // A null directory is how the current one is kept, which is why resolving gives the bare name
  // with no ./ before it.
  EXPECT_EQ(gQel_SearchPath->directories[0]->dir, nullptr);
  EXPECT_STREQ(gQel_SearchPath->directories[1]->dir, "lib");
  EXPECT_STREQ(Qel_SearchDirResolve(gQel_SearchPath->directories[0], "x.h", QEL_PATH_NATIVE), "x.h");
}

TEST(SearchPath, HoldsAt127Directories) {
  ScopedSearchPath scoped;
  for (int i = 0; i < 127; ++i)
    Qel_SearchPathAdd(("d" + std::to_string(i)).c_str(), QEL_PATH_SLASH);
  // The lookup never reaches a 128th directory, so it is refused.
  cQelException *error = Qel_Protect([] { Qel_SearchPathAdd("one-too-many", QEL_PATH_SLASH); });
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error->GetText(), "Too many directories in the search path (max=127)");
  EXPECT_EQ(gQel_SearchPath->count, 127);
}

} // namespace
