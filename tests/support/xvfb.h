// A private X server for tests of the SDL display: Xvfb on a free display
// number, and the pixels the server shows.
#ifndef DROVAN_TESTS_SUPPORT_XVFB_H
#define DROVAN_TESTS_SUPPORT_XVFB_H

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace xvfbtest {

inline bool onPath(const char *program) {
  const char *path = getenv("PATH");
  if (!path)
    return false;
  std::string p = path;
  size_t start = 0;
  // The last entry has no colon, so end becomes the size and start passes it: "/a:/b" (size 5)
  // goes 0, 3, then 6 and stops.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos)
      end = p.size();
    std::string file = p.substr(start, end - start) + "/" + program;
    if (access(file.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

// The server reports its display number through -displayfd.
class Xvfb {
public:
  bool start() {
    int fds[2];
    if (pipe(fds) != 0)
      return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
             static_cast<char *>(nullptr));
      // Reached only when exec fails; _exit skips the exit handlers copied from the parent, and
      // the pipe closes with the child, so the parent's read ends.
      _exit(127);
    }
    // While the parent held its own write end, a child that died would never show as end of file.
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      // Half-second waits let the loop check the deadline again while the server is silent.
      if (poll(&p, 1, 500) <= 0)
        continue;
      char c;
      if (read(fds[0], &c, 1) != 1)
        break;
      if (c == '\n')
        break;
      number += c;
    }
    close(fds[0]);
    // After a timeout pid_ stays set, so the destructor still stops the child; "7" and a newline
    // give ":7".
    if (number.empty())
      return false;
    display_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    // Guards the initial or failed-fork -1, which kill would take as every process it may signal;
    // waitpid then reaps the child.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string &display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

// The pixel the X server shows at (x, y) of the window, or -1.
inline long serverPixel(SDL_Window *window, int x, int y) {
  SDL_SysWMinfo info;
  // SDL reads the version from the caller's struct, so it must be filled in before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return -1;
  Display *d = info.info.x11.display;
  // Waits until the server has handled the requests already sent on this connection, so the image
  // includes their drawing.
  XSync(d, False);
  XImage *image = XGetImage(d, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image)
    return -1;
  // Keeping the low 24 bits makes a pixel at least 0, apart from the -1 of failure.
  long v = long(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return v;
}

} // namespace xvfbtest

#endif
