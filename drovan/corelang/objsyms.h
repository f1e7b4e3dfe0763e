// The built-in class table: the basic types and the native classes of the
// core under their fixed type identifiers (30 to 159), declared at start-up
// before any member is registered, then filled by each class's owner.
#ifndef DROVAN_CORELANG_OBJSYMS_H
#define DROVAN_CORELANG_OBJSYMS_H

#include <cstdint>

// One row of the class table.
struct QelBuiltinClass {
  const char *name; // without the family prefix
  int16_t id;
  int16_t superID; // 0 for the root
  int32_t size;    // instance size of the native class; kQelInheritSize: the superclass's
  const char *description;
  int16_t group; // documentation group
  const char *prefix;
};

// A class whose native implementation is not in this library yet takes its
// superclass's size, so that nothing can be registered past it.
inline constexpr int32_t kQelInheritSize = -1;
// A class whose native implementation lives above the core (the windowing
// classes that the language may subclass): its owner gives the size.
inline constexpr int32_t kQelOwnerSize = -2;
// The native instance size of such a class (type identifier id).
int32_t Qel_OwnerClassSize(int16_t id);

// The rows in declaration order, and their count (112).
extern const QelBuiltinClass gQel_BuiltinClasses[];
extern const int gQel_BuiltinClassCount;

void Qel_MakeObjectSyms();
void Qel_MakeClassSyms();
void Qel_FinishObjectSyms();
void Qel_FinishClassSyms();

// Member registration by each class's owner, in the order start-up calls
// them. Those whose owners are not linked in yet are weak here and do
// nothing; the owner's definition replaces its twin.
void Qel_DefineCoreEnums();
void Qel_DefineWindowEnums();
void Qel_DefineLayoutEnums();
void Qel_FinishVectorInitSyms();
void Qel_FinishObjectClassSyms();
void Qel_FinishDateSyms();
void Qel_FinishDateTimeSyms();
void Qel_FinishDoubleListSyms();
void Qel_FinishAnyListSyms();
void Qel_FinishTreeSyms();
void Qel_FinishObjectTreeSyms();
void Qel_FinishTreeIteratorSyms();
void Qel_FinishDictionarySyms();
void Qel_FinishDictionaryElementSyms();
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
void Qel_FinishFileSyms();
void Qel_FinishOracleColumnSyms();
void Qel_FinishOracleCursorSyms();
void Qel_FinishOracleLogonSyms();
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
void Qel_FinishArraySyms();
void Qel_FinishSasTransportSyms();
void Qel_FinishScanStringSyms();
void Qel_FinishWindowSyms();
void Qel_FinishScreenWindowSyms();
void Qel_FinishApplicationSyms();
void Qel_FinishDialogWindowSyms();
void Qel_FinishControlSyms();
void Qel_FinishPushButtonSyms();
void Qel_FinishCheckBoxSyms();
void Qel_FinishRadioButtonSyms();
void Qel_FinishScrollBarSyms();
void Qel_FinishSeparatorSyms();
void Qel_FinishStaticTextSyms();
void Qel_FinishTextEditSyms();
void Qel_FinishGroupBoxSyms();
void Qel_FinishRadioButtonBoxSyms();
void Qel_FinishListBoxSyms();
void Qel_FinishComboBoxSyms();
void Qel_FinishEditorSyms();
void Qel_FinishStatusBarSyms();
void Qel_FinishToolBarSyms();
void Qel_FinishToolButtonSyms();
void Qel_FinishToolSeparatorSyms();
void Qel_FinishDrawingAreaSyms();
void Qel_FinishMenuItemSyms();
void Qel_FinishMenuToggleSyms();
void Qel_FinishMenuSeparatorSyms();
void Qel_FinishMenuSyms();
void Qel_FinishMenuBarSyms();
void Qel_FinishMenuPopupSyms();
void Qel_FinishRectangleSyms();
void Qel_FinishPointSyms();
void Qel_FinishDeviceSyms();
void Qel_FinishScreenSyms();
void Qel_FinishPrinterSyms();
void Qel_FinishPrinterWindowSyms();
void Qel_FinishGraphicsContextSyms();
void Qel_FinishVectorSyms();
void Qel_FinishImageSyms();
void Qel_FinishUserObjectSyms();

// The symbol classes ciSym .. ciCppProcSym: members and as-string procedures.
void Qel_FinishSymbolClassSyms();

#endif
