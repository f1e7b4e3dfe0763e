// The library's plain functions that its classes and the application
// share: reading a date-time without letting a bad date end the program,
// the rule for two-digit years of one reading, title case, copying a
// string array and drawing a one-bit bitmap.
#ifndef LATTICORE_GR_GRUTIL_H
#define LATTICORE_GR_GRUTIL_H

#include "drovan/values.h"

class cQelArray;
class cQelDateTime;
class cQelWindow;

// A new date-time from text (with format when not empty), or null.
cQelDateTime *createCDateTime(char *text, char *format);
// The same, with two-digit years read by yySpec (or "DV_YYHANDLING" when
// yySpec is empty) for this call only.
cQelDateTime *ds_interpretAsDate(char *text, char *format, char *yySpec);
// Applies a two-digit-year rule ("SLIDING/n", "FIXED/n",
// "TWENTIETH/n") to CenturyMethod and CenturyOrigin; answers the one in
// force before, or "ERROR" with nothing changed.
char *ds_setYYPrefs(char *yySpec);
char *toTitleCase(char *text);
cQelArray *strArrayCopy(cQelArray *array);
// A 16 by 16 (8 longs) or 32 by 32 (32 longs) bitmap centred on (x, y).
void bitmapDraw(cQelWindow *window, cQelArray *bitmap, double x, double y);

#endif
