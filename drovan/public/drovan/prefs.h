// Preferences: the named values of "prefs.dvl", read and set by name.
#ifndef DROVAN_PUBLIC_PREFS_H
#define DROVAN_PUBLIC_PREFS_H

#include "corelang/prefs.h"

#endif
