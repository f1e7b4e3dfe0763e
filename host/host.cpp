// The host program: the run-time library goes in, then everything happens
// inside the core's start entry.
#include "corelang/langmain.h"
#include "rtdrovan/rtdrovan.h"

int main(int argc, char **argv) {
  rtdrovan::install();
  return EnvWinMain(nullptr, nullptr, nullptr, 1, nullptr, argc, argv) == 1 ? 0 : 1;
}
