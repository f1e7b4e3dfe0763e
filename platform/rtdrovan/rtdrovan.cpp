#include "rtdrovan/rtdrovan.h"
