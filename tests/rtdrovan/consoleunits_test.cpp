// The console at a terminal, where a unit comes a line at a time: the
// compiler's lexer reads each line as it comes, so that a long unit typed or
// pasted is read once, and a broken one is passed over to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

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

// Gives text to the console a line at a time, as a terminal does.
void typeLines(const std::string &text) {
  std::size_t start = 0;
  rtdrovan::ConsoleUnits units([&](std::string &line) {
    if (start >= text.size())
      return false;
    std::size_t end = text.find('\n', start) + 1;
    line = text.substr(start, end - start);
    start = end;
    return true;
  });
  units.run();
}

TEST(ConsoleUnitsTyped, LongUnitsAreReadLineByLine) {
  const int lines = 20000;
  const Typed cases[] = {
      {"a procedure of comment lines",
       "void commented() {\n" + repeated("  // a line of comment\n", lines) + "}\n", "commented"},
      {"an else-if chain",
       // (as long as a procedure's code space allows)
       "void chain(long v) {\n  if (v == 0) v = 1;\n" + repeated("  else if (v) ;\n", 1000) + "}\n", "chain"},
      // A broken unit is passed over to its end, as the lexer reads it.
      {"a broken unit passed over",
       "void broken() { 0 <: precoius <: \"a\n{b\";\n" + repeated("  0 <: \"passed over\\n\";\n", lines) +
           "}\nvoid after() { }\n",
       "after"},
  };
  for (const Typed &c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    typeLines(c.text);
    // Read once: well under a second, where reading the unit again at each
    // line would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(Qel_UserProcSymLookup(c.defined), nullptr);
    EXPECT_EQ(Qel_UserProcSymLookup("broken"), nullptr);
  }
}

} // namespace
