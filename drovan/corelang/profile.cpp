// The profiler and watch points. The interpreter charges time at calls and
// returns (exec.cpp), the compile entries when an error unwinds to a saved
// context (langexec.cpp) and the collector around a collection (memglue.cpp).
#include "corelang/profile.h"

#include "corelang/env/envutils.h"
#include "corelang/error.h"
#include "corelang/exec.h"
#include "corelang/expglob.h"
#include "corelang/gen.h"
#include "corelang/mem/memcs.h"
#include "corelang/members.h"
#include "corelang/procsym.h"
#include "corelang/runtime.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"

#include <algorithm>
#include <cstring>

// Accumulates ticks and calls on the procedure symbols themselves and keeps a linked list of
// watched memory. Each charge adds the time since gQel_CurrentTickCount to one procedure and moves
// that mark forward, so charges must come in the order the time was spent. Clearing and printing
// walk the same set of procedures; printing gathers their counters into a temporary table, sorts
// it and frees it. A watch point keeps a copy of its bytes: a check compares the copy with memory
// and flags differences, and the flags stay until they are cleared.
WatchPoint *gQel_WatchpointList = nullptr;

namespace {

// Rows borrow the names of the symbols, so a table must not outlive them; it lives only for one
// printing.
struct ProfileRow {
  const char *className; // null for a procedure
  const char *name;
  int32_t calls;
  int32_t ticks;
};

struct ProfileTable {
  int16_t count;
  int32_t totalTicks;
  ProfileRow *rows;
};

bool isLevelProc(cQelSym *p) { return p == gQel_TopLevelProc || p == gQel_DebugLevelProc; }

cQelUserProcSym *asUserProc(cQelSym *p) {
  return p && p->typeID() == kQelUserProcSymID ? static_cast<cQelUserProcSym *>(p) : nullptr;
}

bool isSourceClassSym(cQelSym *s) {
  if (s->typeID() != kQelStructSymID)
    return false;
  int32_t id = static_cast<cQelStructSym *>(s)->dsym_type;
  // Source classes take identifiers downward from 999. With gQel_NextStructID at 997, for example,
  // 998 and 999 pass.
  return id > gQel_NextStructID && id < 1000;
}

// Every word-code procedure and method the profiler counts: fn(class, proc),
// class null for a procedure.
template <typename F>
void forEachProfiled(F fn) {
  for (cQelSym *p = *Qel_UserProcSymsHead(); p; p = p->sym_next)
    if (cQelUserProcSym *u = asUserProc(p); u && !isLevelProc(u))
      fn(static_cast<cQelStructSym *>(nullptr), u);
  for (cQelSym *s = *Qel_StructSymsHead(); s; s = s->sym_next) {
    if (!isSourceClassSym(s))
      continue;
    auto *cls = static_cast<cQelStructSym *>(s);
    // The constructor may or may not be on the method list; the flag keeps it from being visited
    // twice, which would double its row.
    bool constructorListed = false;
    for (cQelProcSym *m = Qel_ClassMethods(cls); m; m = static_cast<cQelProcSym *>(m->sym_next)) {
      constructorListed |= m == Qel_ClassConstructor(cls);
      if (cQelUserProcSym *u = asUserProc(m))
        fn(cls, u);
    }
    if (!constructorListed)
      if (cQelUserProcSym *u = asUserProc(Qel_ClassConstructor(cls)))
        fn(cls, u);
  }
}

ProfileTable buildTable() {
  int32_t count = gQel_GcTimesInvoked ? 1 : 0;
  // This test must select the same procedures as the filling pass below, because the rows are
  // allocated from this count.
  forEachProfiled([&](cQelStructSym *, cQelUserProcSym *u) {
    if (u->upsym_calls || u->upsym_ticks)
      ++count;
  });
  ProfileTable table{0, 0, nullptr};
  if (count == 0)
    return table;
  table.rows = static_cast<ProfileRow *>(Qel_EnvAllocPtr(sizeof(ProfileRow) * count, 1));
  if (!table.rows)
    Qel_Assert("profile", __LINE__);
  auto add = [&](const char *cls, const char *name, int32_t calls, int32_t ticks) {
    table.rows[table.count++] = ProfileRow{cls, name, calls, ticks};
    table.totalTicks += ticks;
  };
  forEachProfiled([&](cQelStructSym *cls, cQelUserProcSym *u) {
    if (!u->upsym_calls && !u->upsym_ticks)
      return;
    // Time charged without a counted call (profiling switched on inside it).
    add(cls ? cls->sym_name : nullptr, u->sym_name, u->upsym_calls ? u->upsym_calls : 1, u->upsym_ticks);
  });
  // The collector has no symbol to hold its counters, so its row is built from the globals.
  if (gQel_GcTimesInvoked)
    add(nullptr, "*** Garbage Collector ***", gQel_GcTimesInvoked, gQel_GcTotalTicks);
  return table;
}

const char *kRule = "==============================  ======  ========  ========  =======  =======\n";

// Ticks are tenths of a millisecond: 25000 ticks over 10 calls print as 2.500 sec. and 250.00 msec
// per call. Both row.calls and total are divisors and must not be zero.
void printRow(const ProfileRow &row, int32_t total, int32_t cumulative) {
  char name[80];
  if (row.className)
    std::snprintf(name, sizeof name, "%s::%s", row.className, row.name);
  else
    std::snprintf(name, sizeof name, "%s", row.name ? row.name : "");
  qelrt::consolePrintf("%-30.30s%8ld%10.3f%10.2f%9.1f%9.1f\n", name, static_cast<long>(row.calls),
                       row.ticks / 10000.0, row.ticks / (row.calls * 10.0), row.ticks * 100.0 / total,
                       cumulative * 100.0 / total);
}

bool sameScope(const WatchPoint *w, const char *scope, int16_t andDeeper) {
  return w->scope == scope || (andDeeper && scope < w->scope);
}

bool keysMatch(const WatchPoint *w, int32_t key, int32_t subKey) {
  return key == 0 || (key == w->key && (subKey == 0 || subKey == w->subKey));
}

} // namespace

void Qel_ProfileCharge(cQelProcSym *proc) {
  int32_t now = Qel_EnvGetTickCount();
  if (cQelUserProcSym *u = asUserProc(proc))
    u->upsym_ticks += now - gQel_CurrentTickCount;
  // The mark moves even when proc is not a word-code procedure, so that time is dropped instead of
  // falling to the next one charged.
  gQel_CurrentTickCount = now;
}

void Qel_Profile(int32_t on) {
  gQel->ProfilerOn = static_cast<int16_t>(on);
  Qel_EnvSetProfiling(static_cast<int16_t>(on));
  // Without a fresh mark, the first charge would include the time that passed while profiling was
  // off.
  if (on)
    gQel_CurrentTickCount = Qel_EnvGetTickCount();
}

void Qel_ProfileClearStats() {
  forEachProfiled([](cQelStructSym *, cQelUserProcSym *u) {
    u->upsym_calls = 0;
    u->upsym_ticks = 0;
  });
  gQel_GcTimesInvoked = 0;
  gQel_GcTotalTicks = 0;
  gQel_HasStats = 0;
}

void Qel_ProfilePrintStats(int32_t) {
  ProfileTable table = buildTable();
  ProfileRow *end = table.rows + table.count;
  // Most ticks first, then most calls; rows equal in both keep the order of the symbol lists.
  std::stable_sort(table.rows, end, [](const ProfileRow &a, const ProfileRow &b) {
    return a.ticks != b.ticks ? a.ticks > b.ticks : a.calls > b.calls;
  });
  // Avoids a division by zero when calls were counted but no ticks; the percentages then print as
  // 0.0.
  int32_t total = table.totalTicks ? table.totalTicks : 1;
  qelrt::consolePrintf("                                  Call      Time  Per Call  Percent     Cum.\n");
  qelrt::consolePrintf("Procedure Name                   Count    (sec.)    (msec)  of Time  Percent\n");
  qelrt::consolePrintf("%s", kRule);
  int32_t cumulative = 0;
  int32_t calls = 0;
  for (ProfileRow *row = table.rows; row != end; ++row) {
    cumulative += row->ticks;
    calls += row->calls;
    printRow(*row, total, cumulative);
  }
  qelrt::consolePrintf("%s", kRule);
  qelrt::consolePrintf("%28s%10d%10.3f\n", "", calls, table.totalTicks / 10000.0);
  if (table.rows)
    Qel_EnvFreePtr(table.rows);
}

// ---- Watch points ----

void Qel_AddWatchPoint(char *scope, int32_t key, int32_t subKey, void *address, int16_t length) {
  // The copy of the watched bytes has to fit in the 8 bytes of saved.
  if (length < 1 || length > 8)
    Qel_Assert("profile", __LINE__);
  auto *w = static_cast<WatchPoint *>(Qel_EnvAllocPtr(sizeof(WatchPoint), 1));
  if (!w)
    Qel_Assert("profile", __LINE__);
  w->scope = scope;
  w->key = key;
  w->subKey = subKey;
  w->address = address;
  w->length = length;
  // Taking the copy now means that only later changes are reported. The address must stay readable
  // while the watch point is listed, since each enabled check reads it.
  std::memcpy(w->saved, address, static_cast<size_t>(length));
  w->next = gQel_WatchpointList;
  gQel_WatchpointList = w;
}

void Qel_DeleteWatchPoint(char *scope, int32_t key, int32_t subKey, int16_t andDeeper) {
  // Walking the links instead of the nodes lets the head be removed like any other entry. After a
  // removal link stays put, as it already leads to the next node.
  for (WatchPoint **link = &gQel_WatchpointList; *link;) {
    WatchPoint *w = *link;
    if (sameScope(w, scope, andDeeper) && keysMatch(w, key, subKey)) {
      *link = w->next;
      Qel_EnvFreePtr(w);
    } else {
      link = &w->next;
    }
  }
}

int16_t Qel_CheckWatchPoints() {
  // The copies are left alone while disabled, so a difference that still exists shows up at the
  // next enabled check.
  if (!gQel_BreakPointsEnabled)
    return 0;
  int16_t changes = 0;
  for (WatchPoint *w = gQel_WatchpointList; w; w = w->next) {
    auto n = static_cast<size_t>(w->length);
    if (std::memcmp(w->saved, w->address, n) == 0)
      continue;
    w->changed = 1;
    // Refreshing the copy makes each change count once, while the changed flag stays set for later
    // queries.
    std::memcpy(w->saved, w->address, n);
    ++changes;
  }
  return changes;
}

// Scope must match exactly here. Key 0 asks whether any watch point of the scope has changed and
// gives 1 or -1; another key gives the flag of the newest match, 0 or 1, or -1 when there is none.
int16_t Qel_CheckOneWatchPoint(char *scope, int32_t key, int32_t subKey) {
  for (WatchPoint *w = gQel_WatchpointList; w; w = w->next) {
    if (w->scope != scope)
      continue;
    if (key == 0 && w->changed)
      return 1;
    if (key != 0 && keysMatch(w, key, subKey))
      return w->changed;
  }
  return -1;
}

void Qel_ClearWatchPointChanges() {
  for (WatchPoint *w = gQel_WatchpointList; w; w = w->next)
    w->changed = 0;
}
