// The host program: everything happens inside the core's start entry.
#include "corelang/langmain.h"

int main(int argc, char **argv) {
  return EnvWinMain(nullptr, nullptr, nullptr, 1, nullptr, argc, argv) == 1 ? 0 : 1;
}
