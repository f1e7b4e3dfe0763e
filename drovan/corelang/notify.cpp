// Notifier lists.
#include "corelang/notify.h"

#include "corelang/error.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"

cQelNotifier::cQelNotifier(QelNotifyProc proc, std::int32_t userValue)
    : cQelDoubleList(0), n_proc(proc), n_userValue(userValue) {}

void cQelNotifier::Notify(short code) {
  if (n_proc)
    n_proc(code, n_userValue);
}

cQelNotifyList::cQelNotifyList() : nl_header(new cQelDoubleList(1)), nl_codes{}, nl_depth(0) {}

cQelNotifyList *Qel_NewNotifyList() { return new cQelNotifyList(); }

cQelNotifier *cQelNotifyList::Add(QelNotifyProc proc, std::int32_t userValue) {
  auto *notifier = new cQelNotifier(proc, userValue);
  nl_header->InsertBefore(notifier);
  return notifier;
}

cQelNotifier *cQelNotifyList::Remove(QelNotifyProc proc, std::int32_t userValue) {
  for (cQelDoubleList *e = nl_header->GetNext(); e; e = e->GetNext()) {
    auto *notifier = static_cast<cQelNotifier *>(e);
    if (notifier->n_proc == proc && notifier->n_userValue == userValue) {
      notifier->Unlink();
      return notifier;
    }
  }
  return nullptr;
}

namespace {

// Keeps the nesting depth right however the delivery ends.
class DepthScope {
public:
  explicit DepthScope(short &depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope &) = delete;
  DepthScope &operator=(const DepthScope &) = delete;

private:
  short &depth_;
};

} // namespace

void cQelNotifyList::Notify(short code) {
  int recorded = nl_depth < kQelNotifyDepthMax ? nl_depth : kQelNotifyDepthMax;
  for (int i = 0; i < recorded; ++i)
    if (nl_codes[i] == code)
      return; // never delivered re-entrantly
  if (nl_depth < kQelNotifyDepthMax)
    nl_codes[nl_depth] = code;
  short count = nl_header->Count();
  if (count == 0)
    return;

  // The snapshot lives in collected memory and on this frame, so the
  // notifiers it names stay alive while callbacks run.
  auto **snapshot = static_cast<cQelNotifier **>(
      Qel_MemCsAllocate(static_cast<unsigned>(count) * sizeof(cQelNotifier *), 0, 1));
  QEL_ASSERT(snapshot != nullptr, "notify", __LINE__);
  int n = 0;
  for (cQelDoubleList *e = nl_header->GetNext(); e && n < count; e = e->GetNext())
    snapshot[n++] = static_cast<cQelNotifier *>(e);

  DepthScope scope(nl_depth);
  // An error raised by a notifier ends the delivery and goes no further.
  Qel_Protect([&] {
    for (int i = 0; i < n; ++i) {
      cQelNotifier *notifier = snapshot[i];
      if (!notifier->IsLinked())
        continue; // removed since the snapshot
      notifier->Notify(code);
      if (code == kQelNotifyExit && gQel_StillGoing)
        break;
    }
  });
}
