// The registration steps of this area's classes: the Oracle data-access classes. The top of the
// library hands them to the core, which runs them in its order (Qel_FinishClassSyms).
#ifndef DROVAN_ORACLE_CLASSSTEPS_H
#define DROVAN_ORACLE_CLASSSTEPS_H

void Qel_FinishOracleColumnSyms();
void Qel_FinishOracleCursorSyms();
void Qel_FinishOracleLogonSyms();

#endif
