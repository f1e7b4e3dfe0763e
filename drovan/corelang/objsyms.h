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
  int16_t superID;  // 0 for the root
  int32_t size;     // instance size of the native class; kQelInheritSize: the superclass's
  const char *description;
  int16_t group;    // documentation group
  const char *prefix;
};

// A class whose native implementation is not in this library yet takes its
// superclass's size, so that nothing can be registered past it.
inline constexpr int32_t kQelInheritSize = -1;

// The rows in declaration order, and their count (112).
extern const QelBuiltinClass gQel_BuiltinClasses[];
extern const int gQel_BuiltinClassCount;

void Qel_MakeObjectSyms();
void Qel_MakeClassSyms();
void Qel_FinishObjectSyms();
void Qel_FinishClassSyms();

// Member registration of the areas whose owners are not linked in yet.
// Each is weak here and does nothing; the owner's definition replaces it.
void Qel_DefineCoreEnums();
void Qel_DefineWindowEnums();
void Qel_DefineLayoutEnums();
void Qel_DefineVectorEnums();
void Qel_FinishObjectClassSyms();   // cObject
void Qel_FinishDateSyms();          // cDate, cDateTime
void Qel_FinishListSyms();          // ciDoubleList, ciAnyList
void Qel_FinishTreeSyms();          // cTree, cObjectTree, cTreeIterator
void Qel_FinishDictionarySyms();    // cDictionary, cDictionaryElement
void Qel_FinishFormatSyms();        // cfFormat .. cfNumberSpec
void Qel_FinishFileSyms();          // cFile, cFileInfo
void Qel_FinishOracleSyms();        // cdOracleColumn, cdOracleCursor, cdOracleLogon
void Qel_FinishStyleSyms();         // cfAbsStyle, cfCharStyle, cfParaStyle (not the two globals)
void Qel_FinishStandardStyles();
void Qel_FinishLayoutSyms();        // cfTabStop .. cfPlotArea
void Qel_FinishArraySyms();         // cArray
void Qel_FinishSasSyms();           // cdSasTransport, cdSasFieldInfo
void Qel_FinishScanStringSyms();    // cScanString
void Qel_FinishWindowSyms();        // cwWindow .. cwMenuPopup
void Qel_FinishGraphicsShapeSyms(); // cwRectangle, cwPoint
void Qel_FinishDeviceSyms();        // cwDevice, cwScreen, cwPrinter, cwPrinterWindow
void Qel_FinishGraphicsContextSyms();
void Qel_FinishVectorSyms();        // cmVector
void Qel_FinishImageSyms();         // cImage
void Qel_FinishUserObjectSyms();

// The symbol classes ciSym .. ciCppProcSym: members and as-string procedures.
void Qel_FinishSymbolClassSyms();

#endif
