// DATE values between Oracle's 7-byte form and the language's date classes.
//
// This is the one place where the Oracle classes meet the date classes
// (cDateTime, cDate). The bytes: century + 100, year within the century
// + 100, month, day, hour + 1, minute + 1, second + 1.
#ifndef DROVAN_ORACLE_ORDATE_H
#define DROVAN_ORACLE_ORDATE_H

#include "corelang/any.h"

constexpr int kOraDateBytes = 7;

// A new cDateTime (asDateTime) or cDate from the bytes. A value whose year
// lies outside what the date classes hold raises a run-time error.
Any Qel_OracleDateToAny(const unsigned char *bytes, bool asDateTime);

// The bytes of a cDateTime or cDate value.
void Qel_OracleDateFromAny(Any value, unsigned char *bytes);

#endif
