// Programs started in the background (the browser through xdg-open, the
// media player), watched from the event loop so that the window answers
// the user meanwhile. A program that ends with a failure within its grace
// time was not started; one that ends well, or still runs when the grace
// time is over, was. Every watched program is reaped when it ends, however
// long after, so none is left as a zombie.
#ifndef TALLYHALL_STARTWATCH_H
#define TALLYHALL_STARTWATCH_H

#include <sys/types.h>

#include <functional>

// How long a program started in the background has to fail before it
// counts as started. xdg-open hands the page on and ends at once, or ends
// with a failure when it finds no browser (which takes a few seconds on a
// busy machine); a browser it runs itself keeps it waiting.
constexpr unsigned kTallyStartGraceMs = 6000;

// Watches the child pid; settled(started) is called once, from the event
// loop's timers, when its outcome is known.
void Tally_WatchStart(pid_t pid, std::function<void(bool started)> settled);

// How many started programs are watched (in their grace time or after).
int Tally_WatchedStarts();

#endif
