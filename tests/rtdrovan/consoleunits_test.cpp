// The console at a terminal, where a unit comes a line at a time: each line
// is read once, not the whole unfinished unit again at every line, so that
// a long unit typed or pasted costs time in proportion to its length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "corelang/lexunit.h"
#include "corelang/symbol.h"
#include "rtdrovan/consoleunits.h"

namespace {

struct Typed {
  const char *what;
  std::string text;
  const char *defined; // a procedure that the text defines once it is read
};

std::string repeated(const std::string &line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += line;
  return text;
}

// The number of characters the console's unit scanners read for text typed
// line by line, each line run as a terminal runs it.
std::uint64_t charsReadTyping(const std::string &text) {
  const std::uint64_t before = Qel_LexUnitCharsRead();
  rtdrovan::ConsoleUnits units;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start) + 1;
    units.add(text.substr(start, end - start));
    units.run(false);
    start = end;
  }
  units.run(true);
  return Qel_LexUnitCharsRead() - before;
}

TEST(ConsoleUnitsTyped, ALongUnitIsReadOnce) {
  const int lines = 1000;
  const Typed cases[] = {
      {"a procedure of comment lines",
       "void commented() {\n" + repeated("  // a line of comment\n", lines) + "}\n", "commented"},
      {"an else-if chain",
       "void chain(long v) {\n  if (v == 0) v = 1;\n" + repeated("  else if (v) ;\n", lines) + "}\n",
       "chain"},
      // A broken unit is passed over with its strings ending at their lines:
      // read so, this one's body takes the lines up to the second brace.
      {"a broken unit passed over",
       "void broken() { 0 <: precoius <: \"a\n{b\"; }\n" + repeated("  0 <: \"passed over\\n\";\n", lines) +
           "}\n}\nvoid after() { }\n",
       "after"},
  };
  for (const Typed &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LE(charsReadTyping(c.text), 4 * c.text.size());
    EXPECT_NE(Qel_UserProcSymLookup(c.defined), nullptr);
  }
}

} // namespace
