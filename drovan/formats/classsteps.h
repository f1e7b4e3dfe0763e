// The registration steps of this area's classes: dates, date-times, formats and their specifications,
// string scanning and vectors. The top of the library hands them to the core, which runs them in its
// order (Qel_FinishClassSyms).
#ifndef DROVAN_FORMATS_CLASSSTEPS_H
#define DROVAN_FORMATS_CLASSSTEPS_H

void Qel_FinishVectorInitSyms();
void Qel_FinishDateSyms();
void Qel_FinishDateTimeSyms();
void Qel_FinishFormatSyms();
void Qel_FinishSpecSyms();
void Qel_FinishBoolSpecSyms();
void Qel_FinishCharsSpecSyms();
void Qel_FinishStringSpecSyms();
void Qel_FinishDaySpecSyms();
void Qel_FinishMonthSpecSyms();
void Qel_FinishWeekDaySpecSyms();
void Qel_FinishYearSpecSyms();
void Qel_FinishNumberSpecSyms();
void Qel_FinishScanStringSyms();
void Qel_FinishVectorSyms();

#endif
