// The registration steps of this area's classes: the page-layout classes, styles and text tokens, and
// the layout enumerations. The top of the library hands them to the core, which runs them in its order
// (Qel_FinishClassSyms).
#ifndef DROVAN_BOXLAB_CLASSSTEPS_H
#define DROVAN_BOXLAB_CLASSSTEPS_H

void Qel_DefineLayoutEnums();
void Qel_FinishAbsStyleSyms();
void Qel_FinishCharStyleSyms();
void Qel_FinishParaStyleSyms();
void Qel_MakeStandardStyles();
void Qel_FinishTabStopSyms();
void Qel_FinishTokenSyms();
void Qel_FinishCharsTokenSyms();
void Qel_FinishSoLTokenSyms();
void Qel_FinishTabTokenSyms();
void Qel_FinishStyleTokenSyms();
void Qel_FinishInteractorTokenSyms();
void Qel_FinishShapeSyms();
void Qel_FinishInteractorSyms();
void Qel_FinishGlueSyms();
void Qel_FinishHGlueSyms();
void Qel_FinishVGlueSyms();
void Qel_FinishHVGlueSyms();
void Qel_FinishBorderSyms();
void Qel_FinishHBorderSyms();
void Qel_FinishVBorderSyms();
void Qel_FinishSceneSyms();
void Qel_FinishMonoSceneSyms();
void Qel_FinishJacketSyms();
void Qel_FinishWorldSyms();
void Qel_FinishFrameSyms();
void Qel_FinishMarginFrameSyms();
void Qel_FinishBoxElementSyms();
void Qel_FinishBoxSyms();
void Qel_FinishHBoxSyms();
void Qel_FinishVBoxSyms();
void Qel_FinishTextSyms();
void Qel_FinishLineTextSyms();
void Qel_FinishParaTextSyms();
void Qel_FinishPlotAreaSyms();

#endif
