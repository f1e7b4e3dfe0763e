// The root object: identity, reference count, copies, text and faults.
#include <gtest/gtest.h>

#include "corelang/object.h"
#include "lowmem/lowregion.h"
#include "valuetest.h"

namespace {

// A class that owns a part, to show the copy protocol.
class cOwner : public cQelObject {
public:
  cQelObject *part = nullptr;
  int cleared = 0;
  // Counts its calls, so the test can tell that the copy was cleared once and the original not at
  // all.
  void ClearUpPointers() override { ++cleared; }
  void CopyParts() override {
    // Just after cloning, part still points to the original's part. Copying it here gives the
    // clone one of its own; without this both owners would share it.
    part = Qel_CopyObject(part);
    cQelObject::CopyParts();
  }
};

// Plain new leaves the internal type code, and create() sets the root object's code. The
// identifier can then be changed through Qel_SetObjectID, which returns the new one.
TEST(Object, IdentityAndAllocation) {
  cQelObject *fresh = new cQelObject();
  EXPECT_EQ(fresh->typeID(), kQelTypeInternal);
  EXPECT_TRUE(lowmem::contains(fresh));
  EXPECT_TRUE(Qel_IsMemoryBlock(fresh));
  cQelObject *root = cQelObject::create();
  EXPECT_EQ(root->typeID(), kQelTypeObject);
  EXPECT_EQ(Qel_GetObjectID(root), kQelTypeObject);
  EXPECT_EQ(Qel_SetObjectID(root, 40), 40);
  EXPECT_EQ(root->typeID(), 40);
  root->objectFlagsSet(kQelUnderConstruction, 1);
  EXPECT_EQ(root->objectFlags(), kQelUnderConstruction);
  root->objectFlagsSet(kQelUnderConstruction, 0);
  EXPECT_EQ(root->objectFlags(), 0);
  // Room for a language subclass's fields, zero-filled.
  auto *larger = new (24) cQelObject();
  const char *after = reinterpret_cast<char *>(larger) + sizeof(cQelObject);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(after[i], 0);
}

// Shows which identifiers are refused: a null object has none to give, and the string type, 16 and
// 1300 cannot be set, while 40 is accepted in the test above.
TEST(Object, CheckedIdentifiersAndHooksAreFaults) {
  cQelObject *object = cQelObject::create();
  auto isAssert = [](const std::string &text, const char *source) {
    return text.rfind(std::string("Assert failed in ") + source, 0) == 0;
  };
  EXPECT_TRUE(isAssert(raised([] { Qel_GetObjectID(nullptr); }), "object"));
  EXPECT_TRUE(isAssert(raised([&] { Qel_SetObjectID(object, kQelTypeString); }), "object"));
  EXPECT_TRUE(isAssert(raised([&] { Qel_SetObjectID(object, 16); }), "object"));
  EXPECT_TRUE(isAssert(raised([&] { Qel_SetObjectID(object, 1300); }), "object"));
  EXPECT_TRUE(isAssert(raised([&] { object->Mark(); }), "object"));
  EXPECT_TRUE(isAssert(raised([&] { object->Check(); }), "object"));
  EXPECT_EQ(raised([&] { object->CompareTo(object); }), "Abstract method cQelObject::CompareTo called");
  cQelObject *doomed = cQelObject::create();
  // Calls operator delete directly, so no destructor runs and the raise comes from the operator
  // itself.
  EXPECT_TRUE(isAssert(raised([doomed] { cQelObject::operator delete(doomed); }), "object"));
}

// The extra Release at zero must leave the count at zero; a count of -1 would come back as a huge
// unsigned number and upset the next AddRef.
TEST(Object, ReferenceCountNeverGoesBelowZero) {
  cQelObject *object = cQelObject::create();
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(object->mRefCount, 0);
  EXPECT_EQ(object->AddRef(), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

TEST(Object, AutomationInterfaces) {
  cQelObject *object = cQelObject::create();
  void *out = nullptr;
  EXPECT_EQ(object->QueryInterface(kQelIID_IDispatch, &out), kQelS_OK);
  EXPECT_EQ(out, object);
  // A successful query hands out a counted reference, so the caller owes a Release.
  EXPECT_EQ(object->mRefCount, 1);
  QelGUID other = kQelIID_IDispatch;
  other.data1 = 0x1234;
  EXPECT_EQ(object->QueryInterface(other, &out), kQelE_NOINTERFACE);
  // On failure the output is set to null, although it still held the object from the first query.
  EXPECT_EQ(out, nullptr);
  // Starting from 7 shows that the call really writes the 0.
  unsigned int count = 7;
  EXPECT_EQ(object->GetTypeInfoCount(&count), kQelS_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(object->GetTypeInfo(0, 0, &out), kQelE_NOTIMPL);
  EXPECT_EQ(object->Invoke(1, kQelIID_NULL, 0, 0x10, nullptr, nullptr, nullptr, nullptr), kQelE_INVALIDARG);
  EXPECT_EQ(object->Invoke(1, other, 0, 1, nullptr, nullptr, nullptr, nullptr), kQelDISP_E_UNKNOWNINTERFACE);
  // The high half is 0, the object's own class, and position 32767 is far past its methods.
  EXPECT_EQ(object->Invoke(0x7FFF, kQelIID_NULL, 0, 1, nullptr, nullptr, nullptr, nullptr),
            kQelDISP_E_MEMBERNOTFOUND);
}

TEST(Object, TextForm) {
  cQelObject *object = cQelObject::create();
  char *text = object->asString();
  EXPECT_EQ(std::string(text), "<Object:" + typeNameOf(kQelTypeObject) + ">");
  EXPECT_TRUE(lowmem::contains(text));
  EXPECT_EQ(object->CompareDouble(), 0.0);
}

TEST(Object, CopyClonesThenClearsThenCopiesParts) {
  auto *owner = new cOwner();
  // Plain new leaves the internal type code, so the object is given the root object's code before
  // it is copied.
  owner->SetTypeID(kQelTypeObject);
  owner->part = cQelObject::create();
  auto *copy = static_cast<cOwner *>(Qel_CopyObject(owner));
  ASSERT_NE(copy, owner);
  EXPECT_EQ(copy->typeID(), kQelTypeObject);
  // The clone starts with the original's count of 0, so 1 means that ClearUpPointers ran on the
  // copy alone.
  EXPECT_EQ(copy->cleared, 1);
  EXPECT_EQ(owner->cleared, 0);
  EXPECT_NE(copy->part, owner->part);
  EXPECT_EQ(copy->part->typeID(), kQelTypeObject);
  EXPECT_EQ(Qel_CopyObject(nullptr), nullptr);
}

TEST(ObjectDeathTest, CopyOfAFreeIdentifierIsFatal) {
  cQelObject *object = cQelObject::create();
  // An identifier past gQel_NextObjID belongs to no class. This ends the process instead of
  // raising, so EXPECT_EXIT runs the copy in a child process and matches its error output.
  object->SetTypeID(static_cast<short>(gQel_NextObjID + 1));
  EXPECT_EXIT(object->Copy(), testing::ExitedWithCode(1), "bad objectid");
}

} // namespace
