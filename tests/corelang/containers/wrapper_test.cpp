// Wrappers of native pointers and containers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "containertest.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/sym.h"
#include "corelang/wrapper.h"

namespace {

constexpr short kBase = 170;  // a wrapping library's class
constexpr short kChild = 171; // and its subclass, with fields of its own

class WrapperTest : public testing::Test {
protected:
  void SetUp() override {
    savedNextObj = gQel_NextObjID;
    gQel_NextObjID = 172;
    enter("Handle", kBase, nullptr, static_cast<std::int16_t>(sizeof(cQelWrapper)));
    enter("BigHandle", kChild, static_cast<cQelStructSym *>(gQel_ObjectSymbols[kBase]),
          static_cast<std::int16_t>(sizeof(cQelWrapper) + 64));
  }
  void TearDown() override {
    gQel_ObjectSymbols[kBase] = nullptr;
    gQel_ObjectSymbols[kChild] = nullptr;
    gQel_NextObjID = savedNextObj;
  }
  void enter(const char *name, short id, cQelStructSym *super, std::int16_t bytes) {
    auto *cls = new cQelStructSym(name, static_cast<std::uint16_t>(id), super);
    cls->SetTypeID(kQelStructSymID);
    cls->ssym_fieldbytes = bytes;
    gQel_ObjectSymbols[id] = cls;
  }
  std::int16_t savedNextObj = 0;
};

TEST_F(WrapperTest, OneWrapperPerPointerAndClass) {
  auto native = std::make_unique<int>(5); // native memory, anywhere
  cQelWrapper *child = Qel_WrapObject(native.get(), kChild, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->typeID(), kChild);
  EXPECT_EQ(Qel_UnwrapObject(child), native.get());
  EXPECT_EQ(Qel_WrapObject(native.get(), kChild, 0), child);
  // The subclass's wrapper serves a request for the base class.
  EXPECT_EQ(Qel_WrapObject(native.get(), kBase, 0), child);
  // The room of the subclass's fields is there and zeroed.
  const char *extra = reinterpret_cast<char *>(child) + sizeof(cQelWrapper);
  for (int i = 0; i < 64; ++i)
    ASSERT_EQ(extra[i], 0);

  cQelWrapper *first = Qel_WrapObject(native.get() + 0, kBase, 1);
  cQelWrapper *second = Qel_WrapObject(native.get(), kBase, 1);
  EXPECT_NE(first, child);
  EXPECT_NE(first, second);
  EXPECT_EQ(Qel_WrapObject(native.get(), kBase, 0), child); // the first registered

  EXPECT_EQ(Qel_WrapObject(nullptr, kBase, 0), nullptr);
  EXPECT_EQ(Qel_UnwrapObject(nullptr), nullptr);
  int other = 0;
  EXPECT_EQ(raised([&] { Qel_WrapObject(&other, 25, 0); }).rfind("Assert failed in wrapper", 0), 0u);
}

TEST(Wrapper, BucketOfAPointer) {
  // Each byte, lowest first: exclusive-or, then shift left, in 16 bits.
  EXPECT_EQ(Qel_WrapperBucket(reinterpret_cast<void *>(0x00000001)), 16);
  EXPECT_EQ(Qel_WrapperBucket(reinterpret_cast<void *>(0x04030201)), 4);
  EXPECT_EQ(Qel_WrapperBucket(reinterpret_cast<void *>(0xFFFFFFFF)), 0xA0A % 50);
}

HiddenAddress gHidden;

__attribute__((noinline)) void wrapAndForget(void *native) {
  gHidden = HiddenAddress(Qel_WrapObject(native, kBase, 0));
}

// The table can hand a wrapper out again at any time, so it keeps it alive.
TEST_F(WrapperTest, WrappersSurviveACollection) {
  static int native = 0;
  wrapAndForget(&native);
  for (int i = 0; i < 3; ++i) {
    Qel_OutermostCollect();
    for (int j = 0; j < 2000; ++j)
      Qel_MemStringAlloc(24);
  }
  EXPECT_TRUE(Qel_IsMemoryBlock(gHidden.get<void>()));
  EXPECT_EQ(Qel_WrapObject(&native, kBase, 0), gHidden.get<cQelWrapper>());
  EXPECT_EQ(gHidden.get<cQelWrapper>()->WrappedObject(), &native);
}

TEST(Container, HoldsALongOrAPointer) {
  cQelContainer *number = Qel_Container(static_cast<std::int32_t>(-42));
  EXPECT_EQ(number->typeID(), kQelIDContainer);
  EXPECT_EQ(number->getLong(), -42);
  auto native = std::make_unique<double>(1.0); // possibly above 4 GiB
  cQelContainer *pointer = Qel_Container(native.get());
  EXPECT_EQ(pointer->getVoid(), native.get());
  EXPECT_EQ(static_cast<std::uint32_t>(pointer->getLong()),
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(native.get())));
  pointer->set(static_cast<std::int32_t>(9));
  EXPECT_EQ(pointer->getLong(), 9);
  number->set(native.get());
  EXPECT_EQ(number->getVoid(), native.get());
  EXPECT_TRUE(Qel_MemCsIsAtomic(number)); // its value keeps nothing alive
}

} // namespace
