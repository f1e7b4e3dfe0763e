// The deferred window-event queue and the default application.
#include "ui/uevents.h"

#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct QueuedEvent {
  cQelWindow *receiver;
  cQelWindow *source;
  cQelObject *menu; // menu events: the menu; window events: null
  cQelMenuItem *item;
  void *param2;
  std::int32_t code;
  std::int32_t param1;
  std::int32_t isMenu;
  RECT update; // merged update rectangles (106)
};

constexpr int kQueueSize = 512;
constexpr int kMaxDepth = 10;
constexpr std::int32_t kResize = 111;
constexpr std::int32_t kUpdate = 106;

// A root of the collector: the queue holds window objects.
QueuedEvent gQueue[kQueueSize];
int gCount = 0;
int gDepth = 0;
bool gRooted = false;

void ensureRoot() {
  if (gRooted)
    return;
  Qel_MemRegisterCoreRoot(gQueue, sizeof gQueue);
  gRooted = true;
}

cQelScreenWindow *screenOf(cQelWindow *w) {
  for (; w; w = w->myParent)
    if (w->myContainerCode == kQelContainerScreen)
      return static_cast<cQelScreenWindow *>(w);
  return nullptr;
}

bool inLanguageWindow(cQelWindow *w) {
  cQelScreenWindow *s = screenOf(w);
  return s && s->myKind == kQelLanguageWindowKind;
}

void deliver(const QueuedEvent &e) {
  if (e.receiver->myDestroyed || (e.source && e.source->myDestroyed))
    return;
  if (gQel_InDebugger && inLanguageWindow(e.receiver))
    return;
  if (gQel->TraceEvents)
    std::printf("Event %d to %p from %p\n", static_cast<int>(e.code),
                static_cast<void *>(e.receiver), static_cast<void *>(e.source));
  if (e.isMenu) {
    auto *w = static_cast<cQelScreenWindow *>(e.receiver);
    w->handleMenuCommand(w, e.menu, e.item, 0, 0);
    return;
  }
  if (e.code == kUpdate) {
    RECT *r = static_cast<RECT *>(e.param2);
    RECT copy = e.update;
    e.receiver->handleChildNotify(e.source, e.code, e.param1, r ? &copy : nullptr);
    return;
  }
  e.receiver->handleChildNotify(e.source, e.code, e.param1, e.param2);
}

void append(const QueuedEvent &e) {
  ensureRoot();
  if (gCount == kQueueSize)
    Qel_DispatchDeferredEvents();
  if (gCount == kQueueSize) {
    // Still full (deliveries nested too deep): deliver this one now.
    deliver(e);
    return;
  }
  gQueue[gCount++] = e;
}

} // namespace

void Qel_PostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t code,
                         std::int32_t param1, void *param2) {
  if (!receiver)
    return;
  bool now = gQel_InDebugger || !gQel_Proc;
  if (now && !inLanguageWindow(receiver)) {
    receiver->handleChildNotify(source, code, param1, param2);
    return;
  }
  for (int i = 0; i < gCount; ++i) {
    QueuedEvent &q = gQueue[i];
    if (q.isMenu || q.receiver != receiver || q.source != source || q.code != code)
      continue;
    if (code == kResize) {
      q.param1 = param1;
      q.param2 = param2;
      return;
    }
    if (code == kUpdate && param2) {
      const RECT *r = static_cast<const RECT *>(param2);
      q.update = RECT{std::min(q.update.left, r->left), std::min(q.update.top, r->top),
                      std::max(q.update.right, r->right), std::max(q.update.bottom, r->bottom)};
      return;
    }
  }
  QueuedEvent e{};
  e.receiver = receiver;
  e.source = source;
  e.code = code;
  e.param1 = param1;
  e.param2 = param2;
  if (code == kUpdate && param2)
    e.update = *static_cast<const RECT *>(param2);
  append(e);
}

void Qel_PostMenuEvent(cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item) {
  if (!window)
    return;
  QueuedEvent e{};
  e.receiver = window;
  e.menu = menu;
  e.item = item;
  e.isMenu = 1;
  e.code = 110;
  append(e);
}

void Qel_DispatchDeferredEvents() {
  if (gDepth >= kMaxDepth)
    return;
  ++gDepth;
  try {
    while (gCount > 0) {
      QueuedEvent e = gQueue[0];
      std::memmove(gQueue, gQueue + 1, sizeof(QueuedEvent) * static_cast<unsigned>(gCount - 1));
      --gCount;
      gQueue[gCount] = QueuedEvent{};
      deliver(e);
    }
  } catch (...) {
    --gDepth;
    throw;
  }
  --gDepth;
}

std::int32_t Qel_DeferredEventCount() { return gCount; }

void Qel_CheckControlParent(cQelWindow *parent, const char *kind) {
  if (!parent)
    Qel_RuntimeError("%.40s requires a parent", kind);
  if (parent->myContainerCode != kQelContainerScreen &&
      parent->myContainerCode != kQelContainerGroup)
    Qel_RuntimeError("Illegal parent for %.40s", kind);
}

cQelScreenWindow *Qel_DefaultUserApplication() {
  if (gQel->UserApplication)
    return static_cast<cQelScreenWindow *>(gQel->UserApplication);
  auto *app = new cQelApplication("drovanapp", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 0, 0, 0, nullptr);
  app->sensitiveSet();
  gQel->UserApplication = app;
  return app;
}
