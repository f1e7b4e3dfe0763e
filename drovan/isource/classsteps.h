// The registration steps of this area's classes: files, SAS transport datasets and images. The top of
// the library hands them to the core, which runs them in its order (Qel_FinishClassSyms).
#ifndef DROVAN_ISOURCE_CLASSSTEPS_H
#define DROVAN_ISOURCE_CLASSSTEPS_H

void Qel_FinishFileSyms();
void Qel_FinishSasTransportSyms();
void Qel_FinishImageSyms();

#endif
