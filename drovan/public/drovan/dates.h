// Dates: cQelDate (Julian day and seconds) and cQelDateTime (seconds since
// 00:00 on 14 September 1752).
#ifndef DROVAN_PUBLIC_DATES_H
#define DROVAN_PUBLIC_DATES_H

#include "formats/date.h"
#include "formats/datetime.h"

#endif
