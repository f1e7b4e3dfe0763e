// cQelDateTime is declared in drovan/dates.h, which the compiled libraries
// use as well; here is what only the core uses of it.
#ifndef DROVAN_FORMATS_DATETIME_H
#define DROVAN_FORMATS_DATETIME_H

#include "corelang/any.h"
#include "corelang/object.h"
#include "drovan/dates.h"

#include <cstdint>

class cQelDictionary;

// 1 when the year a value carries lies in 1753 to 9999: kind 1 reads an
// Oracle seven-byte date, kind 2 a text whose year is the digits before its
// first "-". Any other kind gives 0.
int Qel_DateTimePreCheck(char *value, int kind);

// The local year less 1900, read on first need and kept for the run (the
// sliding century window and the RR year token use it). Tests pin it.
std::int16_t Qel_DateTimeCurrentYear();
void Qel_DateTimeSetCurrentYear(std::int16_t yearsSince1900);

// Picture text -> token array (type 21), filled on first use of a picture.
extern cQelDictionary *gQel_CachedFormats;
// gQel_CachedFormats, made (and made a root of the collector) on first need.
cQelDictionary *Qel_DateTimeFormatCache();

// Registration of cDateTime and cDateTimePrecision.
void Qel_FinishDateTimeSyms();

// Date-time value of a cDateTime object (its sort key).
double Qel_DateTimeValue(cQelObject *dateTime);

#endif
