// Viewers forward to their class's callbacks.
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/qelstring.h"
#include "corelang/sym.h"
#include "corelang/viewer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int gClosed = 0;
// A marker address that is only compared, never dereferenced, to show that the same handle travels
// through the viewer.
void *gHandle = reinterpret_cast<void *>(0x1234);

void *openIt(cQelObject *) { return gHandle; }
// Counts a close only when the handle is the one openIt gave out.
void closeIt(cQelObject *, void *handle) { gClosed += handle == gHandle; }
int32_t extent(cQelObject *) { return 3; }
char *label(cQelObject *, void *, int32_t index) { return Qel_CopyString(index == 1 ? "width" : "other"); }
// Needs both the right handle and index 1, so a lost handle or a wrong index shows up as nullptr.
char *value(cQelObject *, void *handle, int32_t index) {
  return handle == gHandle && index == 1 ? Qel_CopyString("42") : nullptr;
}
void *address(cQelObject *object, void *, int32_t) { return object; }
// Makes the result depend on the index: index 2 gives 9.
int16_t dynType(cQelObject *, void *, int32_t index) { return static_cast<int16_t>(index + 7); }

// Gives the text of the error the body raises, or "" when it raises none or the error has no text.
std::string raised(const std::function<void()> &body) {
  cQelException *e = Qel_Protect([&] { body(); });
  return e && e->GetText() ? e->GetText() : "";
}

TEST(Viewer, ForwardsToTheCallbacks) {
  cQelStructSym *owner = Qel_NewStructSym("cViewed", 960, nullptr);
  cQelViewer *v = Qel_NewViewer(owner, kQelTypeVoid, openIt, closeIt, extent, label, value, address, dynType);
  cQelObject *object = cQelObject::create();
  EXPECT_EQ(v->Owner(), owner);
  EXPECT_EQ(v->GetElementType(), kQelTypeVoid);
  void *handle = v->GetEnquiryHandle(object);
  EXPECT_EQ(handle, gHandle);
  EXPECT_EQ(v->GetExtent(object), 3);
  EXPECT_STREQ(v->GetLabel(object, handle, 1), "width");
  EXPECT_STREQ(v->GetValue(object, handle, 1), "42");
  EXPECT_EQ(v->GetValue(object, handle, 2), nullptr);
  EXPECT_EQ(v->GetElementAddress(object, handle, 0), object);
  EXPECT_EQ(v->GetDynamicType(object, handle, 2), 9);
  // The counter is shared by the tests in this file, so each one compares against a value taken
  // just before the close.
  int closed = gClosed;
  v->CloseEnquiryHandle(object, handle);
  EXPECT_EQ(gClosed, closed + 1);
  // Stored on the class, the viewer is what the class shows.
  owner->SetViewer(v);
  EXPECT_EQ(owner->Viewer(), v);
}

TEST(Viewer, WithoutOpenAndCloseThereIsNoHandle) {
  cQelViewer *v =
      Qel_NewViewer(nullptr, kQelTypeVoid, nullptr, nullptr, extent, label, value, address, dynType);
  cQelObject *object = cQelObject::create();
  // With no open callback the viewer answers nullptr itself.
  EXPECT_EQ(v->GetEnquiryHandle(object), nullptr);
  int closed = gClosed;
  // Passes the handle closeIt would count, so an unchanged counter means that no close callback
  // ran.
  v->CloseEnquiryHandle(object, gHandle);
  EXPECT_EQ(gClosed, closed);
  // The value callback is still reached, but index 1 gives nothing because the handle is null.
  EXPECT_EQ(v->GetValue(object, nullptr, 1), nullptr);
}

TEST(Viewer, IncompleteViewersAreRefused) {
  // Each case breaks one rule; line is the number expected somewhere in the error text. An
  // unusable element type gives 22, a missing callback 23, and an open or close without its
  // partner 24.
  struct Case {
    const char *what;
    std::function<void()> make;
    const char *line;
  } cases[] = {
      {"element type out of range",
       [] { Qel_NewViewer(nullptr, 1300, nullptr, nullptr, extent, label, value, address, dynType); }, "22"},
      {"negative element type",
       [] { Qel_NewViewer(nullptr, -1, nullptr, nullptr, extent, label, value, address, dynType); }, "22"},
      {"element type without a symbol",
       [] { Qel_NewViewer(nullptr, 1299, nullptr, nullptr, extent, label, value, address, dynType); }, "22"},
      {"no label",
       [] {
         // Only the label callback is missing here; open and close are both absent, which is a
         // valid pair.
         Qel_NewViewer(nullptr, kQelTypeVoid, nullptr, nullptr, extent, nullptr, value, address, dynType);
       },
       "23"},
      {"no dynamic type",
       [] { Qel_NewViewer(nullptr, kQelTypeVoid, nullptr, nullptr, extent, label, value, address, nullptr); },
       "23"},
      {"open without close",
       [] { Qel_NewViewer(nullptr, kQelTypeVoid, openIt, nullptr, extent, label, value, address, dynType); },
       "24"},
      {"close without open",
       [] { Qel_NewViewer(nullptr, kQelTypeVoid, nullptr, closeIt, extent, label, value, address, dynType); },
       "24"},
  };
  // An accepted viewer raises nothing, so the empty text fails both searches and the message names
  // the case.
  for (const Case &c : cases) {
    std::string error = raised(c.make);
    EXPECT_NE(error.find("viewer"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.line), std::string::npos) << c.what << ": " << error;
  }
}

} // namespace
