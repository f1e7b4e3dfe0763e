// The registration steps of this area's classes: points, rectangles and graphics contexts. The top of
// the library hands them to the core, which runs them in its order (Qel_FinishClassSyms).
#ifndef DROVAN_GRAPHICS_CLASSSTEPS_H
#define DROVAN_GRAPHICS_CLASSSTEPS_H

void Qel_FinishRectangleSyms();
void Qel_FinishPointSyms();
void Qel_FinishGraphicsContextSyms();

#endif
