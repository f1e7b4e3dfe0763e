// The formatting engine: conversions, positions, widths from arguments,
// argument types, errors and output far beyond the initial buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builtintest.h"
#include "corelang/object.h"
#include "corelang/qelsprintf.h"
#include "corelang/qelstring.h"
#include "corelang/runtime.h"

namespace {

struct Case {
  const char *format;
  std::vector<Any> args;
  const char *expected;
};

cQelArray *argsOf(const std::vector<Any> &values) {
  cQelArray *a = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i)
    a->set(values[i], static_cast<std::int32_t>(i));
  return a;
}

void expectTable(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    std::string got;
    std::string error = errorOf([&] { got = Qel_sprintf(c.format, argsOf(c.args)); });
    EXPECT_EQ(error, "") << c.format;
    EXPECT_EQ(got, c.expected) << c.format;
  }
}

TEST(Sprintf, PlainConversions) {
  expectTable({
      {"%2$s %1$s", {Any("a"), Any("b")}, "b a"},
      {"%d %d", {Any(1)}, "1 %d"},
      {"100%%", {}, "100%"},
      {"sum=%d avg=%g\n", {Any(55), Any(55 / 4.0)}, "sum=55 avg=13.75\n"},
      {"%d items", {Any(5)}, "5 items"},
      {"%5.2f|%-4s|", {Any(3.14159), Any("ab")}, " 3.14|ab  |"},
      {"a%%b%d", {Any(1)}, "a%b1"},
      {"%d %% %d", {Any(1)}, "1 % %d"},
      {"%x %X %u", {Any(255), Any(255), Any(-1)}, "ff FF 4294967295"},
      {"%+05d|%-5d|%#x", {Any(42), Any(-3), Any(26)}, "+0042|-3   |0x1a"},
      {"%.3d", {Any(7)}, "007"},
      {"%e", {Any(12345.678)}, "1.234568e+04"},
      {"%08.3f", {Any(-3.14159)}, "-003.142"},
      {"%G", {Any(0.00001)}, "1E-05"},
      {"%c%c", {Any(65), Any('z')}, "Az"},
      {"%5c|", {Any(66)}, "    B|"},
      {"%.2s|", {Any("abcdef")}, "ab|"},
  });
}

TEST(Sprintf, SizesFromArguments) {
  expectTable({
      {"%*d|", {Any(5), Any(42)}, "   42|"},
      {"%-*d|", {Any(4), Any(7)}, "7   |"},
      {"%*d|", {Any(-4), Any(7)}, "7   |"},
      {"%.*f", {Any(2), Any(3.14159)}, "3.14"},
      {"%*.*f|", {Any(8), Any(1), Any(2.25)}, "     2.2|"},
      {"%.*d", {Any(-1), Any(9)}, "9"}, // a negative precision counts as none
      {"%*d", {Any(3.9), Any(1)}, "  1"},
      {"%1$*2$d|", {Any(7), Any(3)}, "  7|"},
      {"%2$.*1$f", {Any(1), Any(2.25)}, "2.2"},
      // The width takes the last argument: nothing is left for the value.
      {"x%*dy", {Any(5)}, "x%*dy"},
  });
}

TEST(Sprintf, ArgumentTypes) {
  cQelObject *object = cQelObject::create();
  Any objectValue(kQelTypeObject, object);
  std::uint32_t bits = objectValue.payload();
  char hex[32];
  std::snprintf(hex, sizeof hex, "%x", bits);

  cQelArray *codes = Qel_Array(kQelTypeLong, 2);
  codes->set(72, 0);
  codes->set(105, 1);

  expectTable({
      {"%d|%d|%d|%d", {Any(2.9), Any(-2.9), Any("42"), Any(1.5f)}, "2|-2|42|1"},
      {"%d|%d", {Any(static_cast<short>(-7)), Any('a')}, "-7|97"},
      {"%s|%s|%s|%s", {Any(12), Any(2.5), Any(1.5f), Any(static_cast<short>(3))}, "12|2.5|1.5|3"},
      {"%s|%s", {Any(), Any(kQelTypeString, 0)}, "(NIL)|(NIL)"},
      {"%d", {Any()}, "0"},
      {"%s", {Any(kQelLongArray1, codes)}, "Hi"},
      {"%f", {Any("2.5")}, "2.500000"},
      {"%ld %hd %Lf %lg", {Any(5), Any(6), Any(1.5), Any(0.25)}, "5 6 1.500000 0.25"},
  });
  // An object prints its address; an integer conversion takes its bits.
  EXPECT_STREQ(Qel_sprintf("%s", argsOf({objectValue})), Qel_PointerToString(object));
  EXPECT_EQ(std::string(Qel_sprintf("%x", argsOf({objectValue}))), hex);
  EXPECT_STREQ(Qel_sprintf("%s", argsOf({Any(kQelTypeObject, static_cast<cQelObject *>(nullptr))})), "");
}

TEST(Sprintf, FormatsWithoutConversions) {
  // No arguments: the format is copied with "%%" made "%".
  EXPECT_STREQ(Qel_sprintf("x%dy%%", nullptr), "x%dy%");
  EXPECT_STREQ(Qel_sprintf("x%dy%%", argsOf({})), "x%dy%");
  EXPECT_STREQ(Qel_sprintf(nullptr, argsOf({Any(1)})), "");
  EXPECT_STREQ(Qel_sprintf("", argsOf({Any(1)})), "");
  expectTable({
      // A conversion cut off by the end of the format stays as written.
      {"ab%5", {Any(1)}, "ab%5"},
      {"%-", {Any(1)}, "%-"},
      // %.f is no floating conversion: the conversion is copied as text.
      {"%.f|", {Any(1.5)}, "%.f|"},
      // Specifications C would read as something else are written as text:
      // %n never reaches the C library.
      {"%nd|%d", {Any(1), Any(2)}, "%nd|2"},
      {"%pd", {Any(1)}, "%pd"},
      {"%'d", {Any(1)}, "%'d"},
  });
}

TEST(Sprintf, Errors) {
  const std::string mix = "Cannot mix % and %n$ in format strings";
  const std::string bounds = "Position specifier in format string is out of bounds";
  const std::string tooLarge = "Exceeded the maximum printf record size (32767 bytes)";
  auto error = [](const char *format, std::vector<Any> args) {
    return errorOf([&] { Qel_sprintf(format, argsOf(args)); });
  };
  EXPECT_EQ(error("%d %1$d", {Any(1), Any(2)}), mix);
  EXPECT_EQ(error("%1$d %d", {Any(1), Any(2)}), mix);
  EXPECT_EQ(error("%0$d", {Any(1)}), bounds);
  EXPECT_EQ(error("%3$d", {Any(1), Any(2)}), bounds);
  EXPECT_EQ(error("%1$*d", {Any(1), Any(2)}), bounds);
  EXPECT_EQ(error("%1$*3$d", {Any(1), Any(2)}), bounds);
  EXPECT_EQ(error("%$d", {Any(1)}), "Improper string format");
  EXPECT_EQ(error("%123$d", {Any(1)}), "Improper string format");
  EXPECT_EQ(error("%40000d", {Any(1)}), tooLarge);
  EXPECT_EQ(error("%.40000f", {Any(1.0)}), tooLarge);
  EXPECT_EQ(error("%99999999999999999999s", {Any("a")}), tooLarge);
  EXPECT_EQ(error("%*d", {Any(40000), Any(1)}), tooLarge);
  std::string huge(40000, 'h');
  EXPECT_EQ(error("%s", {Any(huge.c_str())}), tooLarge);
  EXPECT_EQ(error("%c", {Any()}), "Cannot convert Any variable of type unknown to long");
  // The buffer is still usable after a raise in the middle of a format.
  EXPECT_STREQ(Qel_sprintf("%d", argsOf({Any(3)})), "3");
}

TEST(Sprintf, LongOutputGrowsTheBuffer) {
  std::string big = Qel_sprintf("[%32767d]", argsOf({Any(1)}));
  ASSERT_EQ(big.size(), 32769u);
  EXPECT_EQ(big.substr(32761), "      1]");

  std::string text(32767, 't');
  std::string s = Qel_sprintf("%-32767s|%.32767f|%32767.3e", argsOf({Any(text.c_str()), Any(1.0), Any(2.0)}));
  ASSERT_EQ(s.size(), 32767u + 1 + 32769 + 1 + 32767);
  EXPECT_EQ(s.substr(0, 3), "ttt");
  EXPECT_EQ(s.substr(32767, 4), "|1.0");
  EXPECT_EQ(s.substr(s.size() - 9), "2.000e+00");

  // Many conversions, each within the limit, in one format.
  std::string format;
  std::vector<Any> args;
  for (int i = 0; i < 200; ++i) {
    format += "%300d";
    args.push_back(Any(i));
  }
  std::string many = Qel_sprintf(format.c_str(), argsOf(args));
  ASSERT_EQ(many.size(), 200u * 300u);
  EXPECT_EQ(many.substr(many.size() - 4), " 199");

  // A long literal format is copied whole.
  std::string literal(100000, 'x');
  EXPECT_EQ(std::string(Qel_sprintf((literal + "%d").c_str(), argsOf({Any(9)}))), literal + "9");
}

TEST(Printf, WritesToTheConsole) {
  testing::internal::CaptureStdout();
  Qel_Printf("sum=%d avg=%g\n", argsOf({Any(55), Any(55 / 4.0)}));
  qelrt::consoleFlush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "sum=55 avg=13.75\n");
}

} // namespace
