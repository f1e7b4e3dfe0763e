// The host program: the run-time library goes in, then everything happens
// inside the core's start entry.
#include <csignal>

#include "corelang/langmain.h"
#include "rtdrovan/rtdrovan.h"

int main(int argc, char **argv) {
  // A write past the file-size limit must fail and be reported by the
  // writer, not end the process in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  rtdrovan::install();
  return EnvWinMain(nullptr, nullptr, nullptr, 1, nullptr, argc, argv) == 1 ? 0 : 1;
}
