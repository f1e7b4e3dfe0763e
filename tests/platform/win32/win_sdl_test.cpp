// Placeholder until the SDL display is in.
#include <gtest/gtest.h>
