// The file prompts of the run-time library: what the console shows, how an
// answer is read, and what cancels; and the core's entry, which copies the
// answer into collected memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "corelang/runtime.h"
#include "rtdrovan/rtdrovan.h"

namespace {

struct Prompt {
  std::string shown;
  const char *answer;
};

Prompt ask(const std::string &typed, const char *title, const char *prompt, const char *pattern) {
  FILE *in = tmpfile();
  FILE *out = tmpfile();
  std::fputs(typed.c_str(), in);
  std::rewind(in);
  const char *answer = rtdrovan::askFileNameOn(in, out, title, prompt, pattern);
  std::rewind(out);
  char buffer[512] = {};
  std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(in);
  std::fclose(out);
  return {std::string(buffer, n), answer};
}

TEST(FilePrompt, ShowsTitlePromptAndPatternAndReadsOneLine) {
  Prompt p = ask("data/a.txt\r\nnext\n", "Create File", "File to create:", "*.txt");
  EXPECT_EQ(p.shown, "Create File\nFile to create: (*.txt) ");
  ASSERT_NE(p.answer, nullptr);
  EXPECT_STREQ(p.answer, "data/a.txt");

  p = ask("b.dat\n", nullptr, "File to open:", "*");
  EXPECT_EQ(p.shown, "File to open: ");
  EXPECT_STREQ(p.answer, "b.dat");
}

TEST(FilePrompt, AnEmptyLineOrTheEndOfInputCancels) {
  EXPECT_EQ(ask("\n", nullptr, "File to open:", "*").answer, nullptr);
  EXPECT_EQ(ask("", nullptr, "File to open:", "*").answer, nullptr);
}

TEST(FilePrompt, TheAnswerComesInTheSystemsEncoding) {
  Prompt p = ask("caf\xc3\xa9.txt\n", nullptr, "File to open:", "*");
  ASSERT_NE(p.answer, nullptr);
  EXPECT_STREQ(p.answer, "caf\xe9.txt");
}

TEST(FilePrompt, WithoutATerminalNobodyIsAsked) {
  // The tests' input is no terminal: the prompt cancels without reading.
  EXPECT_EQ(Qel_RtAskFileName(0, nullptr, "File to open:", "*"), nullptr);
}

} // namespace
