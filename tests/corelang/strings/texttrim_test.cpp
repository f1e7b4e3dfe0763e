// The core's trim, compiled alone: only the given blanks go, and only at
// the ends.
#include <gtest/gtest.h>

#include "drovan/texttrim.h"

namespace {

TEST(TextTrim, OnlyTheGivenBlanksAtTheEndsGo) {
  struct Case {
    const char *text, *blanks, *trimmed;
  } cases[] = {
      {"", " \t", ""},
      {" \t \t", " \t", ""},
      {"\t ls  -l &\t", " \t", "ls  -l &"},
      {"\r\n value \n", " \t", "\r\n value \n"},
      {"\r\n value \v\f", " \t\r\v\f\n", "value"},
      {" a.dv\r", " \t\r", "a.dv"},
      {" \xE6sar ", " \t", "\xE6sar"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Qel_TrimBlanks(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
  EXPECT_EQ(Qel_TrimBlanks(" x "), "x") << "blanks and tabs unless told otherwise";
}

} // namespace
