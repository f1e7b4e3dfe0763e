// Notifier lists: delivery order and its survival of its own side effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containertest.h"
#include "corelang/expglob.h"
#include "corelang/notify.h"

namespace {

// What the callbacks saw, as "value:code" entries, and what they do.
std::vector<std::string> gCalls;
cQelNotifyList *gList = nullptr;
cQelNotifier *gVictim = nullptr;

cQelNotifier *record(short code, std::int32_t value) {
  gCalls.push_back(std::to_string(value) + ":" + std::to_string(code));
  return nullptr;
}

cQelNotifier *removeVictim(short code, std::int32_t value) {
  record(code, value);
  gVictim->Unlink();
  return nullptr;
}

cQelNotifier *addAnother(short code, std::int32_t value) {
  record(code, value);
  gList->Add(record, 99);
  return nullptr;
}

// Raises the code it is given again, and another one.
cQelNotifier *renotify(short code, std::int32_t value) {
  record(code, value);
  if (code == 5) {
    gList->Notify(5);
    gList->Notify(6);
  }
  return nullptr;
}

cQelNotifier *fail(short code, std::int32_t value) {
  record(code, value);
  Qel_RuntimeError("notifier failed");
}

cQelNotifier *cancelExit(short code, std::int32_t value) {
  record(code, value);
  gQel_StillGoing = 1;
  return nullptr;
}

class NotifyTest : public testing::Test {
protected:
  void SetUp() override {
    gCalls.clear();
    gList = Qel_NewNotifyList();
  }
};

TEST_F(NotifyTest, DeliversInOrderAndRemovesByCallbackAndValue) {
  EXPECT_EQ(gList->typeID(), kQelTypeInternal);
  gList->Notify(1); // nobody listens
  cQelNotifier *first = gList->Add(record, 1);
  gList->Add(record, 2);
  gList->Add(record, 3);
  gList->Notify(4);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:4", "2:4", "3:4"}));
  EXPECT_EQ(gList->Remove(record, 1), first);
  EXPECT_EQ(gList->Remove(record, 1), nullptr);
  EXPECT_EQ(gList->Remove(fail, 2), nullptr);
  gCalls.clear();
  gList->Notify(4);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"2:4", "3:4"}));
}

TEST_F(NotifyTest, RemovedNotifiersAreSkippedAndAddedOnesWait) {
  gList->Add(removeVictim, 1);
  gVictim = gList->Add(record, 2);
  gList->Add(addAnother, 3);
  gList->Notify(7);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:7", "3:7"}));
  gCalls.clear();
  gVictim = gList->Add(record, 4); // the first callback unlinks this one now
  gList->Notify(8);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:8", "3:8", "99:8"}));
}

TEST_F(NotifyTest, ACodeBeingDeliveredIsNotDeliveredAgain) {
  gList->Add(renotify, 1);
  gList->Add(record, 2);
  gList->Notify(5);
  // 5 inside 5 is ignored; 6 inside 5 is delivered to everyone at once.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:5", "1:6", "2:6", "2:5"}));
  EXPECT_EQ(gList->nl_depth, 0);
}

TEST_F(NotifyTest, AnErrorEndsTheDeliveryAndGoesNoFurther) {
  gList->Add(fail, 1);
  gList->Add(record, 2);
  EXPECT_EQ(raised([] { gList->Notify(3); }), "<none>");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:3"}));
  EXPECT_EQ(gList->nl_depth, 0);
  gCalls.clear();
  gList->Notify(3); // the code is not left recorded as in progress
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:3"}));
}

TEST_F(NotifyTest, CancellingTheExitEndsItsDelivery) {
  gList->Add(record, 1);
  gList->Add(cancelExit, 2);
  gList->Add(record, 3);
  gQel_StillGoing = 0;
  gList->Notify(kQelNotifyExit);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:2", "2:2"}));
  EXPECT_EQ(gQel_StillGoing, 1);
}

} // namespace
