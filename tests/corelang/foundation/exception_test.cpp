// The exception object: fields, setters with their capacities, copies.
#include <gtest/gtest.h>

#include <string>

#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"

namespace {

// Exercises the exception object directly, without raising it. Each test makes one through
// Qel_Exception or cQelException::create, changes it with setters and reads the fields back. The
// texts carry a capacity of their own, so the setter tests check both the string and the room kept
// for it.
TEST(Exception, AFreshOneHasTheRuntimeCodesAndEmptyTexts) {
  cQelException *e = Qel_Exception();
  EXPECT_EQ(e->GetMajor(), cMajExRuntime);
  EXPECT_EQ(e->GetMinor(), cMinExRuntime);
  EXPECT_STREQ(e->GetText(), "");
  EXPECT_STREQ(e->GetContext(), "");
  EXPECT_EQ(e->WasReported(), 0);
  EXPECT_TRUE(e->userData().isNil());
  EXPECT_EQ(e->typeID(), kQelTypeException);
}

TEST(Exception, CodeSettersKeepTheOtherCode) {
  cQelException *e = cQelException::create(2, 2000000, "x");
  e->majorCodeSet(5);
  EXPECT_EQ(e->majorCode(), 5);
  EXPECT_EQ(e->minorCode(), 2000000);
  e->minorCodeSet(7);
  EXPECT_EQ(e->majorCode(), 5);
  EXPECT_EQ(e->minorCode(), 7);
}

TEST(Exception, SetTextGrowsThenReusesItsBuffer) {
  cQelException *e = Qel_Exception();
  e->SetText("a longer text");
  EXPECT_EQ(e->GetTextLen(), 13);
  e->SetText("short");
  EXPECT_STREQ(e->text(), "short");
  // GetTextLen reports capacity, not string length: "a longer text" reserved 13 characters, and
  // "short" fits in them.
  EXPECT_EQ(e->GetTextLen(), 13) << "the larger capacity stays";
  e->SetText(nullptr);
  EXPECT_STREQ(e->text(), "");
  EXPECT_STREQ(gQel_NullString, "") << "the shared empty string is never written";
}

TEST(Exception, TruncatingSettersStopAt1024OrALargerCapacity) {
  std::string big(3000, 'c');
  cQelException *e = Qel_Exception();
  e->SetTruncatedContext(big.c_str());
  EXPECT_EQ(std::string(e->GetContext()).size(), 1024u);
  EXPECT_EQ(e->GetContextLen(), 1024);

  // A capacity of 2000 already exceeds 1024, so the 3000-character input is cut at 2000.
  e->AllocateText(2000);
  e->SetTruncatedText(big.c_str());
  EXPECT_EQ(std::string(e->GetText()).size(), 2000u);
}

TEST(Exception, CheckExceptionTurnsNoneIntoUser) {
  cQelException *e = cQelException::create(cMajExNone, 42, nullptr);
  e->SetReported(3);
  // The check edits the object in place: it replaces the major code and clears the reported mark
  // of 3, while minor code 42 survives.
  Qel_CheckException(e);
  EXPECT_EQ(e->GetMajor(), cMajExUser);
  EXPECT_EQ(e->GetMinor(), 42);
  EXPECT_EQ(e->WasReported(), 0);
}

TEST(Exception, ACopyHasIndependentTexts) {
  cQelException *e = cQelException::create(1, 2, "original");
  e->contextSet("where");
  auto *copy = static_cast<cQelException *>(Qel_CopyObject(e));
  ASSERT_NE(copy, e);
  // Pointers are compared because equal strings would also pass with a shared buffer, where
  // textSet on the copy could change the original.
  EXPECT_NE(copy->GetText(), e->GetText());
  EXPECT_NE(copy->GetContext(), e->GetContext());
  copy->textSet("changed");
  EXPECT_STREQ(e->GetText(), "original");
  EXPECT_STREQ(copy->GetContext(), "where");
  EXPECT_EQ(copy->GetMajor(), 1);
}

TEST(Exception, UserDataRoundTrips) {
  cQelException *e = Qel_Exception();
  e->userDataSet(Any(12345));
  EXPECT_EQ(e->userData().payloadLong(), 12345);
}

} // namespace
