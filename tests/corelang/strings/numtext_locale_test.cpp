// The decimal point of the %e and %f layouts comes from the locale, read on
// first use; the shortest text always uses '.'. This program runs alone so
// that no earlier conversion fixed the point first.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "corelang/numtext.h"

namespace {

// Builds a locale whose decimal point is a comma in a fresh directory.
bool makeCommaLocale(std::string &dir) {
  char pattern[] = "/tmp/drovan-locale-XXXXXX";
  if (!mkdtemp(pattern))
    return false;
  dir = pattern;
  std::ofstream(dir + "/comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\n"
                                       "grouping -1\nEND LC_NUMERIC\n";
  std::string cmd = "localedef -c -i " + dir + "/comma.src -f UTF-8 " + dir + "/xx_comma >/dev/null 2>&1";
  std::system(cmd.c_str());
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "xx_comma") != nullptr;
}

TEST(NumTextLocale, CommaPointIsKeptOnceRead) {
  std::string dir;
  bool ok = makeCommaLocale(dir);
  if (!dir.empty())
    std::system(("rm -rf " + dir).c_str());
  if (!ok)
    GTEST_SKIP() << "no locale with a comma decimal point could be made";
  char buf[64];
  Qel_fpcnvrt("%f", buf, sizeof buf, 1.5);
  EXPECT_STREQ(buf, "1,500000");
  Qel_fpcnvrt("%.2e", buf, sizeof buf, 1.5);
  EXPECT_STREQ(buf, "1,50e+00");
  EXPECT_STREQ(Qel_bestPrec(1.5), "1.5");
  // Read back with the locale's point, as strtod does.
  EXPECT_EQ(Qel_strtod("2,25", nullptr), 2.25);
  // Once read, the point stays even when the locale changes.
  std::setlocale(LC_NUMERIC, "C");
  Qel_fpcnvrt("%g", buf, sizeof buf, 0.5);
  EXPECT_STREQ(buf, "0,5");
}

} // namespace
