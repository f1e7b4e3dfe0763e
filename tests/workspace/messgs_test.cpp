// The message catalogue: message files, lookups, growth and removal.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langexec.h"
#include "corelang/messgs.h"
#include "corelang/runtime.h"
#include "support/tempdir.h"

namespace {

// Compiles small message files through Qel_UserGenCat and checks the report, the result and the
// table behind gQel_MessgTable. The fixture drops that global table before and after each test, so
// nothing carries over. gencat writes the text into a temporary folder and compiles it under a
// tag, and lookup reads single messages back. Where a test needs a certain table size or origin,
// it builds the table with Qel_NewMessgs and Insert instead.
class MessageCatalogue : public testing::Test {
protected:
  // Errors are printed; the alert that shows them too is left out.
  void SetUp() override {
    Qel_DropMessgTable();
    displayErrors_ = gQel_DisplayErrors;
    gQel_DisplayErrors = 0;
  }
  void TearDown() override {
    Qel_DropMessgTable();
    gQel_DisplayErrors = displayErrors_;
  }

  // Compiles a message file of that text; returns the report it wrote,
  // which goes to standard error.
  std::string gencat(const std::string &text, int16_t *ok = nullptr, const void *tag = &tag_) {
    // Each call rewrites the same path, so two calls look like two message files only when their
    // tags differ.
    std::string path = dir_.file("m.msg");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // compiler opens it.
    std::ofstream(path, std::ios::binary) << text;
    testing::internal::CaptureStderr();
    int16_t result = Qel_UserGenCat(path.c_str(), 1, tag);
    // Flushed while standard error is still captured; text left in the console buffer would miss
    // the report.
    qelrt::consoleFlush();
    if (ok)
      *ok = result;
    return testing::internal::GetCapturedStderr();
  }
  std::string lookup(int16_t set, int16_t number) {
    const char *t = gQel_MessgTable ? gQel_MessgTable->Lookup(set, number) : nullptr;
    return t ? t : "<none>";
  }

  TempDir dir_;
  int16_t displayErrors_ = 0;
  static const int tag_;
};

// Only the address serves as the tag. The value is 0, the same as that of otherFile below, so it
// could not tell two origins apart.
const int MessageCatalogue::tag_ = 0;

TEST_F(MessageCatalogue, EscapesBecomeTheirCharacters) {
  int16_t ok = 0;
  // The doubled backslashes leave two-character escapes in the file for the message compiler to
  // turn into characters. In the last line, the x before the opening quote and the word after the
  // closing one are skipped.
  EXPECT_EQ(
      gencat("$set 1\n1 \"a\\tb\\\\c\\\"d\\ne\\a\"\n$ a comment\n$quote \"\n\n2 x \"two\" ignored\n", &ok),
      "");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(lookup(1, 1), "a\tb\\c\"d\ne\a");
  EXPECT_EQ(lookup(1, 2), "two");
  EXPECT_EQ(lookup(1, 3), "<none>");
  EXPECT_EQ(lookup(-1, 1), "<none>");
  EXPECT_EQ(std::string(Qel_UserGetMessage(1, 1, "default")), "a\tb\\c\"d\ne\a");
}

TEST_F(MessageCatalogue, SyntaxErrorsStopAtTheFirst) {
  struct Case {
    const char *text;
    const char *message;
  };
  // The whole report is compared, so a second message after the first error would fail the case.
  // 40000 exceeds the maximum with five digits, 123456 with six; both give the same text.
  const Case cases[] = {
      {"1 \"no set\"\n", "Syntax Error, Need a $set directive\n"},
      {"$set 40000\n", "Message set number too large (max = 32767)\n"},
      {"$set 123456\n", "Message set number too large (max = 32767)\n"},
      {"$set\n", "Syntax Error, need a number\n"},
      {"$bogus\n", "Syntax Error, unknown directive\n"},
      {"$set 1\n99999 \"x\"\n", "Message number too large (max = 32767)\n"},
      {"$set 1\n1x \"x\"\n", "Syntax Error\n"},
      {"$set 1\n1 no quote\n", "Syntax Error\n"},
      {"$set 1\n1 \"open\n", "Syntax Error, missing terminating quote\n"},
      {"$set 1\n1 \"bad \\q\"\n", "Illegal character following backslash\n"},
      {"$set 1\n1 \"ends \\\n", "Syntax Error, missing terminating quote\n"},
      {"$set 1\n  x\n", "Syntax Error\n"},
      {"$set 1\nx\n", "Syntax Error, unknown input\n"},
  };
  for (const Case &c : cases) {
    Qel_DropMessgTable();
    // Starts at 1 so that the 0 expected below must come from the call.
    int16_t ok = 1;
    EXPECT_EQ(gencat(c.text, &ok), c.message) << c.text;
    EXPECT_EQ(ok, 0) << c.text;
  }
  // Messages before the error stay.
  Qel_DropMessgTable();
  gencat("$set 2\n1 \"kept\"\n2 \"bad \\q\"\n");
  EXPECT_EQ(lookup(2, 1), "kept");
  // A set number followed by another character makes the line ignored.
  Qel_DropMessgTable();
  int16_t ok = 0;
  // Because the $set 7x line is ignored, set 1 stays current and takes the message that follows.
  gencat("$set 1\n$set 7x\n1 \"in one\"\n", &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(lookup(1, 1), "in one");
}

TEST_F(MessageCatalogue, ALineTooLongEndsTheFile) {
  int16_t ok = 1;
  // The 600 characters overrun the line limit. Message 3 is well formed, so its absence shows that
  // reading stopped at the long line.
  std::string out = gencat("$set 1\n1 \"kept\"\n2 \"" + std::string(600, 'x') + "\"\n3 \"after\"\n", &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_NE(out, "");
  EXPECT_EQ(lookup(1, 1), "kept");
  EXPECT_EQ(lookup(1, 3), "<none>");
}

TEST_F(MessageCatalogue, ReplacingAMessageKeepsItsCount) {
  gencat("$set 3\n1 \"first\"\n1 \"second\"\n");
  EXPECT_EQ(lookup(3, 1), "second");
  const H_Table *set = nullptr;
  // Sets lie scattered over the slots, and setAt gives null for an empty one, so the whole
  // capacity is walked.
  for (int32_t i = 0; i < gQel_MessgTable->capacity(); ++i)
    if (gQel_MessgTable->setAt(i))
      set = gQel_MessgTable->setAt(i);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->nMessages, 1);
}

TEST_F(MessageCatalogue, TablesGrowAndKeepTheirTexts) {
  std::string text = "$set 1\n";
  for (int i = 0; i < 49; ++i)
    text += std::to_string(i * 64) + " \"m" + std::to_string(i) + "\"\n"; // all probe from slot 0
  for (int s = 2; s <= 13; ++s)
    text += "$set " + std::to_string(s * 16) + "\n1 \"s" + std::to_string(s) + "\"\n";
  // Forty-nine messages, numbered 0 to 3072, go into set 1. The other twelve sets are 32, 48 and
  // so on to 208, which makes 13 sets in all.
  gencat(text);
  EXPECT_EQ(gQel_MessgTable->capacity(), 32);
  EXPECT_EQ(gQel_MessgTable->setCount(), 13);
  for (int i = 0; i < 49; ++i)
    EXPECT_EQ(lookup(1, static_cast<int16_t>(i * 64)), "m" + std::to_string(i));
  for (int s = 2; s <= 13; ++s)
    EXPECT_EQ(lookup(static_cast<int16_t>(s * 16), 1), "s" + std::to_string(s));
  const H_Table *first = nullptr;
  for (int32_t i = 0; i < gQel_MessgTable->capacity(); ++i)
    if (gQel_MessgTable->setAt(i) && gQel_MessgTable->setAt(i)->setNumber == 1)
      first = gQel_MessgTable->setAt(i);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->slots.size(), 128u);
}

TEST_F(MessageCatalogue, RemovingASetKeepsTheOthersFindable) {
  // Sets 0, 16 and 32 share a probe run in a table of 16.
  gQel_MessgTable = Qel_NewMessgs(16);
  for (int16_t s : {0, 16, 32})
    gQel_MessgTable->Insert(s, 1, ("set" + std::to_string(s)).c_str(), kQelNoTag);
  // Set 16 lies between the other two in the run, so a lookup of 32 must still get past the place
  // it leaves.
  gQel_MessgTable->subTblInvalidate(16);
  EXPECT_EQ(lookup(16, 1), "<none>");
  EXPECT_EQ(lookup(32, 1), "set32");
  EXPECT_EQ(lookup(0, 1), "set0");
  gQel_MessgTable->subTblInvalidate(99); // absent: nothing
  EXPECT_EQ(gQel_MessgTable->setCount(), 2);
}

TEST_F(MessageCatalogue, SetsOfAnotherOriginCannotBeRedefined) {
  gQel_MessgTable = Qel_NewMessgs(16);
  gQel_MessgTable->Insert(5, 1, "from a workspace", kQelNoTag);
  int16_t ok = 1;
  EXPECT_EQ(gencat("$set 5\n1 \"x\"\n", &ok), "Message set 5 already defined in the included workspace\n");
  EXPECT_EQ(ok, 0);
  static const int otherFile = 0;
  Qel_DropMessgTable();
  // The address of otherFile makes this set belong to another origin than the default tag_ used by
  // the next call.
  gencat("$set 5\n1 \"one\"\n", nullptr, &otherFile);
  EXPECT_EQ(gencat("$set 5\n1 \"x\"\n"), "Message set 5 already defined in another message file\n");
  // The same file again replaces its set.
  EXPECT_EQ(gencat("$set 5\n2 \"two\"\n", nullptr, &otherFile), "");
  // The set is replaced as a whole, not merged: message 1 of the earlier compile is gone.
  EXPECT_EQ(lookup(5, 1), "<none>");
  EXPECT_EQ(lookup(5, 2), "two");
}

TEST_F(MessageCatalogue, MissingMessagesTakeTheDefaultOrRaise) {
  int16_t saved = gQel->UseDefaultMessage;
  gQel->UseDefaultMessage = 1;
  EXPECT_EQ(std::string(Qel_UserGetMessage(1, 2, "fallback")), "fallback");
  // A null default yields an empty text, not a null pointer, which std::string could not take.
  EXPECT_EQ(std::string(Qel_UserGetMessage(1, 2, nullptr)), "");
  gQel->UseDefaultMessage = 0;
  cQelException *e = Qel_Protect([] { Qel_UserGetMessage(1, 2, "fallback"); });
  // Put back before the assertion, since a failing ASSERT leaves the test at once and would keep
  // the changed setting for later tests.
  gQel->UseDefaultMessage = saved;
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetText(), "Could not find the message number 2 in set 1");
}

TEST_F(MessageCatalogue, AMissingFileIsReported) {
  EXPECT_EQ(Qel_UserGenCat(dir_.file("absent.msg").c_str(), 1, nullptr), 0);
  // A file that cannot be opened does not even create an empty table.
  EXPECT_EQ(gQel_MessgTable, nullptr);
}

} // namespace
