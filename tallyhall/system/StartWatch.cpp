// Programs started in the background, watched by thread timers of the
// window layer: a poll that reaps the children that ended, and one child
// timer per child that ends its grace time. Both run in the event loop
// (modal loops included), never on another thread, so a settled program's
// alert is shown as any other.
#include "system/StartWatch.h"

#include <sys/wait.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <utility>
#include <vector>

#include "drovan/errors.h"
#include "drovan/platform.h"

namespace {

// Children in their grace time are looked at often; the ones that outlived
// it (a browser the user keeps open for hours) only now and then.
constexpr UINT kGracePollMs = 20;
constexpr UINT kLongPollMs = 1000;

struct Watched {
  pid_t pid = 0;
  UINT_PTR graceTimer = 0; // 0 once the grace time is over
  std::function<void(bool)> settled;
};

std::vector<Watched> gWatched;
UINT_PTR gPollTimer = 0;

void CALLBACK pollTick(HWND, UINT, UINT_PTR, DWORD);
void CALLBACK graceOver(HWND, UINT, UINT_PTR, DWORD);

// The poll timer at the rate the watched children need; none without one.
void armPoll() {
  if (gWatched.empty()) {
    if (gPollTimer)
      KillTimer(nullptr, gPollTimer);
    gPollTimer = 0;
    return;
  }
  const bool inGrace =
      std::any_of(gWatched.begin(), gWatched.end(), [](const Watched &w) { return w.graceTimer != 0; });
  // The window system may have been started again (a test does), which
  // forgets its timers: the id it answers is the one to keep.
  gPollTimer = SetTimer(nullptr, gPollTimer, inGrace ? kGracePollMs : kLongPollMs, pollTick);
}

// Runs a settled child's reaction; an error it raises stays here rather
// than unwinding through the window layer's dispatch.
void settle(std::function<void(bool)> &settled, bool started) {
  if (!settled)
    return;
  std::function<void(bool)> run = std::move(settled);
  Qel_Protect([&] { run(started); });
}

// Whether the child ended (and was reaped); started tells how.
bool ended(pid_t pid, bool &started) {
  int status = 0;
  pid_t done;
  do
    done = waitpid(pid, &status, WNOHANG);
  while (done < 0 && errno == EINTR);
  if (done == 0)
    return false;
  // Reaped by someone else (done < 0): it was started, its outcome unknown.
  started = done < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return true;
}

void CALLBACK pollTick(HWND, UINT, UINT_PTR, DWORD) {
  // The reactions may open alerts, whose loops run these timers again:
  // the list is settled first, then they run.
  std::vector<std::pair<std::function<void(bool)>, bool>> outcomes;
  for (auto w = gWatched.begin(); w != gWatched.end();) {
    bool started = true;
    if (!ended(w->pid, started)) {
      ++w;
      continue;
    }
    if (w->graceTimer) {
      KillTimer(nullptr, w->graceTimer);
      outcomes.emplace_back(std::move(w->settled), started);
    }
    w = gWatched.erase(w);
  }
  armPoll();
  for (auto &[settled, started] : outcomes)
    settle(settled, started);
}

void CALLBACK graceOver(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto w =
      std::find_if(gWatched.begin(), gWatched.end(), [id](const Watched &x) { return x.graceTimer == id; });
  if (w == gWatched.end())
    return;
  // A child that ended before the poll saw it failed or not in its time.
  bool started = true;
  const bool done = ended(w->pid, started);
  std::function<void(bool)> settled = std::move(w->settled);
  if (done)
    gWatched.erase(w);
  else
    w->graceTimer = 0;
  armPoll();
  settle(settled, started);
}

} // namespace

void Tally_WatchStart(pid_t pid, std::function<void(bool started)> settled) {
  assert(pid > 0 && "a started child's pid");
  Watched w;
  w.pid = pid;
  w.settled = std::move(settled);
  w.graceTimer = SetChildTimer(pid, kTallyStartGraceMs, graceOver);
  gWatched.push_back(std::move(w));
  armPoll();
}

int Tally_WatchedStarts() { return static_cast<int>(gWatched.size()); }
