// The listing of word code.
#include <gtest/gtest.h>

#include "corelang/listing.h"
