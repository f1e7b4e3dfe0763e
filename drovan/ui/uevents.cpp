// The deferred window-event queue and the default application.
#include "ui/uevents.h"

#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/mem/memcs.h"
#include "corelang/qelstring.h"
#include "corelang/symbol.h"
#include "ui/urtdrovan.h"
#include "winenv/wappl.h"
#include "winenv/wscreenw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Holds window and menu events back while a language procedure runs and later delivers them in
// order. The two post functions either call the receiver at once or append a node to one linked
// list, folding repeated resize and update events into a node already waiting.
// Qel_DispatchDeferredEvents drains that list, and handle decides for each node whether it still
// applies before calling the window. The queue, the nesting depth and the trace letters are shared
// state without a lock.
enum NodeKind : std::int32_t { kWindowEvent = 1, kMenuEvent = 2 };

// A queued event; in the collected memory, reached only from the queue.
struct Node {
  // Selects which fields below carry meaning: the window event fields for kWindowEvent, the menu
  // fields for kMenuEvent.
  std::int32_t kind;
  cQelWindow *receiver; // window events
  cQelWindow *source;
  std::int32_t message;
  std::int32_t param1;
  void *data;
  cQelObject *parent; // menu events
  cQelScreenWindow *window;
  cQelObject *menu;
  cQelMenuItem *item;
  std::int32_t identifier;
  std::int32_t state;
  Node *next;
  char tag;
};

constexpr int kMaxDepth = 10;

// Head and tail are a root of the collector; an empty head is an empty queue.
struct Queue {
  Node *head;
  // Meaningful only while head is set; append tests head and not tail.
  Node *tail;
};
Queue gQueue{};
bool gRooted = false;
int gDepth = 0;
char gLetter = 'A';
// The letter given out most recently. Once the event carrying it is delivered, lettering starts
// again at 'A'.
char gLastLetter = 0;

// Runs before the first node is allocated, since the queue is the sole reference to a waiting node
// and the collector must know it by then.
void ensureRoot() {
  if (gRooted)
    return;
  Qel_MemRegisterCoreRoot(&gQueue, sizeof gQueue);
  gRooted = true;
}

// The search starts at w itself, so a screen window is its own answer. A null w, or a chain
// without a screen window, gives null.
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

bool deliverNow() { return gQel_InDebugger || !gQel_Proc; }

const char *className(cQelObject *object) {
  if (!object)
    return "NIL";
  // The identifier is checked against the table size before it is used as an index; one out of
  // range, or a class without a name, prints as "?".
  short id = object->typeID();
  cQelSym *sym = id > 0 && id < kQelTypeTableSize ? gQel_ObjectSymbols[id] : nullptr;
  return sym && sym->sym_name ? sym->sym_name : "?";
}

Node *newNode(std::int32_t kind) {
  ensureRoot();
  auto *n = static_cast<Node *>(Qel_MemCsAllocate(sizeof(Node), 0, 1));
  n->kind = kind;
  return n;
}

void append(Node *n) {
  if (!gQueue.head)
    gQueue.head = n;
  else
    gQueue.tail->next = n;
  gQueue.tail = n;
}

// Call this after the node's fields are filled, because the trace line reads them. Letters advance
// by character code from 'A' to 'z' and then wrap.
void tagNode(Node *n) {
  if (!gQel->TraceEvents) {
    gLetter = 'A';
    return;
  }
  n->tag = gLetter;
  gLastLetter = gLetter;
  gLetter = gLetter == 'z' ? 'A' : static_cast<char>(gLetter + 1);
  char line[256];
  std::snprintf(line, sizeof line, "DEFERRING EVENT [%c]  %s: %s (%p)  param1: %d  param2: %p\n", n->tag,
                Qel_EventName(n->message), className(n->source), static_cast<void *>(n->source),
                static_cast<int>(n->param1), n->data);
  Qel_RtTraceOutput(line);
}

// A rectangle covering both.
QelUnitRect *unionOf(const QelUnitRect *a, const QelUnitRect *b) {
  // The result is a bounding box and may cover ground in neither input: (0,0) 2x2 and (8,8) 2x2
  // give (0,0) 10x10.
  double x = std::min(a->x, b->x), y = std::min(a->y, b->y);
  double right = std::max(a->x + a->width, b->x + b->width);
  double bottom = std::max(a->y + a->height, b->y + b->height);
  return Qel_NewUnitRect(x, y, right - x, bottom - y);
}

// Merges into the first queued event of the same kind for the pair.
bool merge(cQelWindow *receiver, cQelWindow *source, std::int32_t message, std::int32_t param1, void *data) {
  // Other messages, such as keys and clicks, each count separately and must not be folded
  // together.
  if (message != kQelResizeEvent && message != kQelUpdateEvent)
    return false;
  for (Node *n = gQueue.head; n; n = n->next) {
    if (n->kind != kWindowEvent || n->message != message || n->receiver != receiver || n->source != source)
      continue;
    if (message == kQelResizeEvent) {
      n->data = data;
      n->param1 = param1;
      if (gQel->TraceEvents)
        Qel_RtTraceOutput("COMBINING RESIZE EVENTS\n");
    } else {
      // With both rectangles present the node gets a newly made union, so neither poster's
      // rectangle is altered. A new event without one leaves the queued data as it is.
      if (n->data && data)
        n->data = unionOf(static_cast<QelUnitRect *>(n->data), static_cast<QelUnitRect *>(data));
      else if (data)
        n->data = data;
      if (gQel->TraceEvents)
        Qel_RtTraceOutput("COMBINING UPDATE EVENTS\n");
    }
    return true;
  }
  return false;
}

void handle(Node *n) {
  if (n->kind == kWindowEvent) {
    if (gQel_InDebugger && inLanguageWindow(n->receiver))
      return;
    // Either window may have been destroyed since the event was posted, for instance by the
    // handler of an earlier one, so this is checked at delivery.
    if (n->receiver->myDestroyed || (n->source && n->source->myDestroyed))
      return;
    if (gQel->TraceEvents) {
      char line[32];
      std::snprintf(line, sizeof line, "DEFERRED [%c] ", n->tag ? n->tag : ' ');
      Qel_RtTraceOutput(line);
      if (n->tag && n->tag == gLastLetter)
        gLetter = 'A';
    }
    n->receiver->handleChildNotify(n->source, n->message, n->param1, n->data);
    return;
  }
  QEL_ASSERT(n->kind == kMenuEvent, "uutils", 1);
  cQelScreenWindow *w = n->window;
  if ((gQel_InDebugger && w->myKind == kQelLanguageWindowKind) || w->myDestroyed)
    return;
  if (gQel->TraceEvents) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "Dispatching deferred menu event:  %s, parent = %p,\n    window = %p, param1 = "
                  "%d, param2 = %p\n",
                  className(w), static_cast<void *>(n->parent), static_cast<void *>(w),
                  static_cast<int>(n->identifier), static_cast<void *>(n->item));
    Qel_RtTraceOutput(line);
  }
  w->handleMenuCommand(w, n->menu, n->item, n->identifier, n->state);
}

void drainLoop() {
  // The head is read afresh on each pass, so events posted by a handler are delivered in this same
  // drain.
  while (gQueue.head) {
    Node *n = gQueue.head;
    gQueue.head = n->next;
    // The node is unlinked before its handler runs: events the handler
    // posts go behind the rest, never onto a node already taken.
    if (!gQueue.head)
      gQueue.tail = nullptr;
    n->next = nullptr;
    handle(n);
  }
  gQueue.tail = nullptr;
  gLetter = 'A';
}

} // namespace

QelUnitRect *Qel_NewUnitRect(double x, double y, double width, double height) {
  auto *r = static_cast<QelUnitRect *>(Qel_MemCsAllocate(sizeof(QelUnitRect), 1, 1));
  *r = QelUnitRect{x, y, width, height};
  return r;
}

void Qel_PostWindowEvent(cQelWindow *receiver, cQelWindow *source, std::int32_t message, std::int32_t param1,
                         void *data) {
  if (!receiver)
    return;
  // A receiver inside a language window is queued even when nothing is running.
  if (deliverNow() && !inLanguageWindow(receiver)) {
    receiver->handleChildNotify(source, message, param1, data);
    return;
  }
  // Merging is tried before a node is allocated, so a folded event keeps the earlier one's place
  // in the order.
  if (merge(receiver, source, message, param1, data))
    return;
  Node *n = newNode(kWindowEvent);
  n->receiver = receiver;
  n->source = source;
  n->message = message;
  n->param1 = param1;
  n->data = data;
  append(n);
  tagNode(n);
}

void Qel_PostMenuEvent(cQelObject *parent, cQelScreenWindow *window, cQelObject *menu, cQelMenuItem *item,
                       std::int32_t identifier, std::int32_t state) {
  if (!window)
    return;
  // Unlike window events, menu commands are not held back for language windows here, and they are
  // neither merged nor lettered.
  if (deliverNow()) {
    window->handleMenuCommand(window, menu, item, identifier, state);
    return;
  }
  Node *n = newNode(kMenuEvent);
  n->parent = parent;
  n->window = window;
  n->menu = menu;
  n->item = item;
  n->identifier = identifier;
  n->state = state;
  append(n);
}

void Qel_DispatchDeferredEvents() {
  if (gDepth >= kMaxDepth)
    return;
  ++gDepth;
  cQelException *error = nullptr;
  try {
    error = Qel_Protect(drainLoop);
  } catch (...) {
    // The depth is restored on both ways out, here for a C++ exception and below before a caught
    // language error is thrown again; otherwise failed drains would use up the nesting limit.
    --gDepth;
    throw;
  }
  --gDepth;
  QEL_ASSERT(gDepth >= 0 && gDepth <= kMaxDepth, "uutils", 2);
  if (error)
    Qel_Throw(error, 0);
}

std::int32_t Qel_DeferredEventCount() {
  std::int32_t n = 0;
  for (Node *e = gQueue.head; e; e = e->next)
    ++n;
  return n;
}

std::int32_t Qel_DeferredEventDepth() { return gDepth; }

const char *Qel_EventName(std::int32_t code) {
  static const char *const names[] = {
      "cwWinValueChanged", "cwWinScroll",           "cwWinScrollDrag", "cwWinButtonClick", "cwWinMouseDown",
      "cwWinMouseUp",      "cwWinUpdate",           "cwWinActivate",   "cwWinKeyDown",     "cwWinKeyUp",
      "cwWinMenuCommand",  "cwWinResize",           "cwWinClose",      "cwWinDoubleClick", "cwWinFocus",
      "cwWinMouseMotion",  "cwWinMouseDoubleClick", "cwWinDialogInit", "cwWinTimer",       "cwWinArm",
      "cwWinRMouse",       "cwWinMenuPopup",
  };
  // Keeps the index within the 22 names: 100 maps to 0 and 121 to 21.
  if (code < 100 || code > 121)
    return "unknown";
  return names[code - 100];
}

// A new collected string per call, so that two names held together
// (a trace line's param1 and param2) never share a buffer.
const char *Qel_ModifierNames(std::int32_t modifiers) {
  // With all eight bits set the text is 31 letters and digits, 7 commas and the terminator, 39
  // bytes, so 64 is enough. A longer or additional name must be checked against this size.
  char buffer[64];
  static const struct {
    std::int32_t bit;
    const char *name;
  } bits[] = {{1, "Shift"},   {2, "Ctrl"},  {4, "Meta"}, {8, "Cmd"},
              {16, "Option"}, {128, "MB1"}, {32, "MB2"}, {64, "MB3"}};
  buffer[0] = '\0';
  for (const auto &b : bits) {
    // Bits above the low byte are ignored, so 256 alone gives "[None]", while 131 = 128+2+1 gives
    // "Shift,Ctrl,MB1" in table order.
    if (!(modifiers & 0xFF & b.bit))
      continue;
    if (buffer[0])
      std::strcat(buffer, ",");
    std::strcat(buffer, b.name);
  }
  return buffer[0] ? Qel_CopyString(buffer) : "[None]";
}
