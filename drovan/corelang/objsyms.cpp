// The built-in class table and the order in which the classes' owners
// register their members.
#include "corelang/objsyms.h"

#include <cstddef>

#include "corelang/array.h"
#include "corelang/dbllist.h"
#include "corelang/dictary.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/expglob.h"
#include "corelang/langcpp.h"
#include "corelang/object.h"
#include "corelang/procsym.h"
#include "corelang/sym.h"
#include "corelang/symbol.h"
#include "corelang/symsupp.h"
#include "corelang/tree.h"
#include "corelang/wrapper.h"
#include "drovan/registration.h"

// Declares the basic types and native classes of the language from two tables, and later gives the
// classes their members. Qel_MakeObjectSyms does the first part, and Qel_FinishObjectSyms the
// second by running the installed registration steps in turn. Two things come from outside and are
// kept in file-level variables: the function that sizes owner classes, needed before the classes
// are declared, and the list of steps, needed before the members are added. In the class table a
// superclass's row has to stand above the rows that name it; the identifiers themselves need not
// ascend.
const QelBuiltinClass gQel_BuiltinClasses[] = {
    {"Object", 30, 0, sizeof(cQelObject), "Abstract root of object tree", 4, "c"},
    {"Container", 153, 30, sizeof(cQelContainer), "Internal container class", 4, "c"},
    {"Date", 33, 30, kQelInheritSize, "Calendar dates", 12, "c"},
    {"DateTime", 56, 30, kQelInheritSize, "Date-Time", 12, "c"},
    {"DoubleList", 34, 30, sizeof(cQelDoubleList), "Doubly linked list element", 4, "ci"},
    {"AnyList", 141, 34, sizeof(cQelAnyList), "Doubly linked list element holding any value", 4, "ci"},
    {"Exception", 55, 30, sizeof(cQelException), "Exception object", 4, "c"},
    {"Tree", 35, 30, sizeof(cQelTree), "Binary tree of named nodes", 4, "c"},
    {"ObjectTree", 36, 35, sizeof(cQelObjectTree), "Binary tree of named nodes holding objects", 4, "c"},
    {"TreeIterator", 37, 30, sizeof(cQelTreeIterator), "Iterator over the nodes of a tree", 4, "c"},
    {"Dictionary", 39, 30, sizeof(cQelDictionary), "Dictionary of keyed values", 4, "c"},
    {"DictionaryElement", 48, 30, sizeof(cQelDictionaryElement), "Element of a dictionary", 4, "c"},
    {"Sym", 40, 30, sizeof(cQelSym), "Abstract symbol class", 5, "ci"},
    {"GlobalSym", 41, 40, sizeof(cQelGlobalSym), "Global variable symbol", 5, "ci"},
    {"LocalSym", 42, 40, sizeof(cQelLocalSym), "Local variable or parameter symbol", 5, "ci"},
    {"DataSym", 43, 40, sizeof(cQelDataSym), "Abstract data type symbol", 5, "ci"},
    {"EnumSym", 44, 43, sizeof(cQelEnumSym), "Enumeration type symbol", 5, "ci"},
    {"StructSym", 45, 43, sizeof(cQelStructSym), "Class or structure type symbol", 5, "ci"},
    {"EnumeratorSym", 46, 40, sizeof(cQelEnumeratorSym), "Enumerator symbol", 5, "ci"},
    {"FieldSym", 47, 40, sizeof(cQelFieldSym), "Class or structure field symbol", 5, "ci"},
    {"ProcSym", 49, 40, sizeof(cQelProcSym), "Abstract procedure definition", 5, "ci"},
    {"UserProcSym", 50, 49, sizeof(cQelUserProcSym), "Language procedure definition", 5, "ci"},
    {"CppProcSym", 51, 49, sizeof(cQelCppProcSym), "C++ language procedure definition", 5, "ci"},
    {"Format", 57, 30, kQelInheritSize, "Format definition", 6, "cf"},
    {"Spec", 58, 34, kQelInheritSize, "Abstract format specification base class", 6, "cf"},
    {"BoolSpec", 59, 58, kQelInheritSize, "Format specification for true-false values", 6, "cf"},
    {"CharsSpec", 60, 58, kQelInheritSize, "Format specification for constant text", 6, "cf"},
    {"StringSpec", 61, 58, kQelInheritSize, "Format specification for character strings", 6, "cf"},
    {"DaySpec", 62, 58, kQelInheritSize, "Format specification for day component of dates", 6, "cf"},
    {"MonthSpec", 63, 58, kQelInheritSize, "Format specification for month component of dates", 6, "cf"},
    {"WeekDaySpec", 64, 58, kQelInheritSize, "Format specification for day-of-week component of dates", 6,
     "cf"},
    {"YearSpec", 65, 58, kQelInheritSize, "Format specification for year component of dates", 6, "cf"},
    {"NumberSpec", 66, 58, kQelInheritSize, "Format specification for numbers", 6, "cf"},
    {"FileInfo", 152, 30, kQelInheritSize, "File information", 4, "c"},
    {"File", 67, 30, kQelInheritSize, "Disk file", 4, "c"},
    {"OracleCursor", 69, 30, kQelInheritSize, "Oracle database cursor", 7, "cd"},
    {"OracleLogon", 70, 30, kQelInheritSize, "Oracle database logon object", 7, "cd"},
    {"OracleColumn", 71, 34, kQelInheritSize, "Oracle query column or bind variable", 7, "cd"},
    {"AbsStyle", 76, 30, kQelInheritSize, "Absolute position style", 8, "cf"},
    {"CharStyle", 77, 30, kQelInheritSize, "Character style", 8, "cf"},
    {"ParaStyle", 78, 30, kQelInheritSize, "Paragraph style", 8, "cf"},
    {"TabStop", 79, 34, kQelInheritSize, "Tab stop", 8, "cf"},
    {"Token", 80, 34, kQelInheritSize, "Abstract text token", 8, "cf"},
    {"CharsToken", 81, 80, kQelInheritSize, "Text characters token", 8, "cf"},
    {"SoLToken", 82, 80, kQelInheritSize, "Start of line token", 8, "cf"},
    {"TabToken", 83, 80, kQelInheritSize, "Tab token", 8, "cf"},
    {"StyleToken", 84, 80, kQelInheritSize, "Style change token", 8, "cf"},
    {"InteractorToken", 85, 80, kQelInheritSize, "Embedded interactor token", 8, "cf"},
    {"Shape", 87, 30, kQelInheritSize, "Plot shape", 9, "cf"},
    {"Interactor", 88, 30, kQelInheritSize, "Abstract page layout element", 9, "cf"},
    {"Glue", 89, 88, kQelInheritSize, "Stretchable space", 9, "cf"},
    {"HGlue", 90, 89, kQelInheritSize, "Horizontal stretchable space", 9, "cf"},
    {"VGlue", 91, 89, kQelInheritSize, "Vertical stretchable space", 9, "cf"},
    {"HVGlue", 92, 89, kQelInheritSize, "Horizontal and vertical stretchable space", 9, "cf"},
    {"Border", 93, 88, kQelInheritSize, "Border line", 9, "cf"},
    {"HBorder", 94, 93, kQelInheritSize, "Horizontal border line", 9, "cf"},
    {"VBorder", 95, 93, kQelInheritSize, "Vertical border line", 9, "cf"},
    {"Scene", 96, 88, kQelInheritSize, "Abstract container of layout elements", 9, "cf"},
    {"MonoScene", 97, 96, kQelInheritSize, "Container of a single layout element", 9, "cf"},
    {"Jacket", 98, 97, kQelInheritSize, "Wrapper of a single layout element", 9, "cf"},
    {"World", 99, 97, kQelInheritSize, "Root display object for page layout system", 9, "cf"},
    {"Frame", 100, 97, kQelInheritSize, "Framed layout element", 9, "cf"},
    {"MarginFrame", 101, 100, kQelInheritSize, "Layout element with margins", 9, "cf"},
    {"BoxElement", 102, 30, kQelInheritSize, "Element of a box", 9, "cf"},
    {"Box", 103, 96, kQelInheritSize, "Abstract box of layout elements", 9, "cf"},
    {"HBox", 104, 103, kQelInheritSize, "Horizontal box of layout elements", 9, "cf"},
    {"VBox", 105, 103, kQelInheritSize, "Vertical box of layout elements", 9, "cf"},
    {"Text", 106, 88, kQelInheritSize, "Abstract styled text", 9, "cf"},
    {"LineText", 107, 106, kQelInheritSize, "Single line of styled text", 9, "cf"},
    {"ParaText", 108, 106, kQelInheritSize, "Paragraphs of styled text", 9, "cf"},
    {"PlotArea", 144, 88, kQelInheritSize, "Plot area", 9, "cf"},
    {"Array", 111, 30, sizeof(cQelArray), "1-, 2-, or 3-dimensional arrays", 3, "c"},
    {"SasTransport", 112, 30, kQelInheritSize, "SAS transport dataset", 4, "cd"},
    {"SasFieldInfo", 113, 30, kQelInheritSize, "Variable of a SAS transport dataset", 4, "cd"},
    {"ScanString", 38, 30, kQelInheritSize, "String scanner", 4, "c"},
    {"Window", 114, 30, kQelOwnerSize, "Abstract base class for windows", 11, "cw"},
    {"ScreenWindow", 117, 114, kQelOwnerSize, "Top-level window", 11, "cw"},
    {"Application", 138, 117, kQelOwnerSize, "Application main window and event-processing controller", 11,
     "cw"},
    {"DialogWindow", 137, 117, kQelOwnerSize, "Dialog window", 11, "cw"},
    {"Control", 118, 114, kQelOwnerSize, "Abstract base class for controls", 11, "cw"},
    {"PushButton", 119, 118, kQelOwnerSize, "Pushbutton control", 11, "cw"},
    {"CheckBox", 120, 118, kQelOwnerSize, "Checkbox control", 11, "cw"},
    {"RadioButton", 121, 118, kQelOwnerSize, "Radiobutton control", 11, "cw"},
    {"ScrollBar", 122, 118, kQelOwnerSize, "Scrollbar control", 11, "cw"},
    {"Separator", 124, 118, kQelOwnerSize, "Separator control", 11, "cw"},
    {"StaticText", 131, 118, kQelOwnerSize, "Constant text control", 11, "cw"},
    {"TextEdit", 123, 118, kQelOwnerSize, "Editable text field control", 11, "cw"},
    {"GroupBox", 134, 118, kQelOwnerSize, "Group of controls", 11, "cw"},
    {"RadioButtonBox", 135, 134, kQelOwnerSize, "Group of radio buttons", 11, "cw"},
    {"ListBox", 136, 118, kQelOwnerSize, "Scrolling list control", 11, "cw"},
    {"ComboBox", 149, 136, kQelOwnerSize, "Combo box control", 11, "cw"},
    {"Editor", 133, 118, kQelInheritSize, "Multi-line text editor", 11, "cw"},
    {"StatusBar", 154, 114, kQelOwnerSize, "Statusbar control", 11, "cw"},
    {"ToolBar", 155, 114, kQelOwnerSize, "Toolbar control", 11, "cw"},
    {"ToolButton", 156, 30, kQelOwnerSize, "Toolbar button", 11, "cw"},
    {"ToolSeparator", 157, 30, kQelOwnerSize, "Toolbar separator", 11, "cw"},
    {"DrawingArea", 132, 118, kQelInheritSize, "Drawing area", 11, "cw"},
    {"MenuItem", 126, 30, kQelOwnerSize, "Item in a menu", 11, "cw"},
    {"MenuToggle", 127, 126, kQelOwnerSize, "Togglebutton in a menu", 11, "cw"},
    {"MenuSeparator", 128, 126, kQelOwnerSize, "Separator bar in a menu", 11, "cw"},
    {"Menu", 129, 126, kQelOwnerSize, "List of menu items", 11, "cw"},
    {"MenuBar", 130, 129, kQelOwnerSize, "Pulldown menu bar", 11, "cw"},
    {"MenuPopup", 158, 129, kQelOwnerSize, "Popup menu", 11, "cw"},
    {"Rectangle", 139, 30, kQelInheritSize, "Rectangular region in window", 10, "cw"},
    {"Point", 140, 30, kQelInheritSize, "Location in window", 10, "cw"},
    {"Device", 145, 30, kQelInheritSize, "Abstract output device", 10, "cw"},
    {"Screen", 146, 145, kQelInheritSize, "Screen device", 10, "cw"},
    {"Printer", 147, 145, kQelInheritSize, "Printer device", 10, "cw"},
    {"PrinterWindow", 148, 114, kQelInheritSize, "Printer output window", 10, "cw"},
    {"GraphicsContext", 150, 30, kQelInheritSize, "Set of graphical attributes for drawing", 10, "cw"},
    {"Vector", 151, 30, kQelInheritSize, "Numeric vector", 4, "cm"},
    {"Image", 159, 30, kQelInheritSize, "Image", 4, "c"},
};
// Taken from the array itself, so a row can be added or removed without touching a second number.
const int gQel_BuiltinClassCount = sizeof gQel_BuiltinClasses / sizeof gQel_BuiltinClasses[0];

namespace {

// A row for a type whose values are not objects. It has no superclass and no prefix, unlike a
// class row, and its size is used as written, without the special values that instanceSize
// resolves.
struct BasicType {
  const char *name;
  int16_t id;
  // Bytes a value takes. It is 0 for the types that give no size here: unknown, void, string,
  // arraybody and proc.
  int16_t size;
  const char *description;
  int16_t group;
  // Name of the type on the C++ side where one has to be recorded, as "char *" is for string. Null
  // means that none is added.
  const char *externalName;
};

// The identifiers run from 1 to 23 and stay below 30, where the class table begins, so the two
// tables can share gQel_ObjectSymbols. The sizes are those of the language: its long has 4 bytes
// even on platforms where the C++ long has 8, and an any has 8.
const BasicType kBasicTypes[] = {
    {"unknown", 1, 0, "Type not defined", 3, nullptr},
    {"void", 2, 0, "Type with no value", 3, nullptr},
    {"char", 10, 1, "Single (8-bit) character code", 3, nullptr},
    {"short", 11, 2, "Short (16-bit) integer", 3, nullptr},
    {"long", 12, 4, "Long (32-bit) integer", 3, nullptr},
    {"float", 13, 4, "Short (32-bit) floating point number", 3, nullptr},
    {"double", 14, 8, "Double-precision (64-bit) floating point number", 3, nullptr},
    {"any", 15, 8, "Self-typing value that can contain any data type", 3, "Any"},
    {"string", 21, 0, "String of (8-bit) characters", 3, "char *"},
    {"arraybody", 22, 0, "Body of an array", 2, nullptr},
    {"proc", 23, 0, "Procedure definition", 3, "cQelProcSym"},
};

// Gives the instance size of the classes marked kQelOwnerSize, whose sizes are not known here. It
// stays null until Qel_InstallOwnerClassSizes is called, and declaring the first such class
// without it trips an assertion.
int32_t (*gOwnerClassSize)(int16_t id) = nullptr;

// Turns the size column of a row into bytes. A plain number is returned as it is, kQelOwnerSize is
// answered by the installed function, and kQelInheritSize takes the size recorded in the
// superclass's symbol. Tree has its own sizeof, Window asks the function with 114, and Date, whose
// superclass is 30, takes the ssym_fieldbytes of Object. Editor inherits from Control, so it ends
// up with a size that came from the function.
int32_t instanceSize(const QelBuiltinClass &row) {
  if (row.size == kQelOwnerSize) {
    QEL_ASSERT(gOwnerClassSize, "objsyms", 62);
    return gOwnerClassSize(row.id);
  }
  // The owner case has to be settled before this test. It too differs from kQelInheritSize, so its
  // marker value would otherwise be returned as if it were a number of bytes.
  if (row.size != kQelInheritSize)
    return row.size;
  auto *super = static_cast<cQelStructSym *>(gQel_ObjectSymbols[row.superID]);
  // The superclass's symbol must already be in gQel_ObjectSymbols. The assertion catches an
  // inheriting row that was placed above the row of its superclass, or one that names an
  // identifier with no class.
  QEL_ASSERT(super, "objsyms", 60);
  return super->ssym_fieldbytes;
}

// ---- Members of the symbol classes --------------------------------------------------
//
// The classes are declared with the core's classes; these tables add their
// members. They have no endClass: the classes name no header of their own.
// The lists are read at registration, once gQel exists.

using namespace dvreg;
// The same documentation group that the rows of the symbol classes carry in gQel_BuiltinClasses,
// so members and classes are listed together.
constexpr int16_t kSymGroup = 5;

// A plain table lookup with no range check and no test for null. It is meant for identifiers of
// classes that are already declared, as in Qel_FinishSymbolClassSyms.
cQelStructSym *classOf(int16_t id) { return static_cast<cQelStructSym *>(gQel_ObjectSymbols[id]); }

// A list head of gQel, read-only to the language.
cQelTypeReg listGlobal(const char *name, int16_t type, cQelObject **head, const char *native) {
  // Registers the address of the list head and not the symbol it points to at the moment. The
  // native text names the variable in C++ terms, so it has to be changed along with the address.
  // Read-only keeps language code from replacing the head and so losing the list.
  return global(static_cast<std::uint16_t>(type), name, head, native, kQelRegGlobalReadOnly);
}

void finishSym() {
  // The rows are read by position. docGroup sets the group for the rows after it, beginClass names
  // the class that receives the members, each parm belongs to the method above it, and end closes
  // the table. addDoc therefore takes two parameters, in the order of its two parm rows. Only the
  // documentation text and group are writable fields; name, link and datatype are read-only, so
  // language code cannot break the symbol lists through them.
  const cQelTypeReg table[] = {
      docGroup(kSymGroup),
      beginClass("ciSym"),
      readOnlyField(kQelSymID, "myNext", offsetOf(&cQelSym::sym_next)),
      readOnlyField(kString, "myName", offsetOf(&cQelSym::sym_name)),
      field(kString, "myDocComment", offsetOf(&cQelSym::sym_doccomment)),
      field(kShort, "myDocGroup", offsetOf(&cQelSym::sym_docgroup)),
      readOnlyField(kShort, "myDatatype", offsetOf(&cQelSym::sym_datatype)),
      staticMethod(kQelSymID, "cIDToSym", entry(ciSym_cIDToSym), "Return the symbol identified by an ID"),
      parm(kLong, "typeID"),
      method(kVoid, "addDoc", entry(ciSym_addDoc), "Fill in the documentation text and group id of a symbol"),
      parm(kString, "doccomment"),
      parm(kShort, "docgroup"),
      method(kClassType, "datatype", entry(ciSym_datatype),
             "Get datatype (for globals, fields or locals) or symbol type (for objects)"),
      method(kString, "docComment", entry(ciSym_docComment), "Get symbol description"),
      method(kLong, "docGroup", entry(ciSym_docGroup), "Get symbol documentation group"),
      method(kString, "name", entry(ciSym_name), "Get symbol name"),
      method(kQelSymID, "next", entry(ciSym_next), "Get next symbol in linked list"),
      end(),
  };
  Qel_TypeReg(table);
}

void finishDataSyms() {
  // One table covers six classes: each beginClass moves the target on, so a member row must stay
  // between its own beginClass and the next. The table is built at each call and not as a static
  // constant, because its rows take addresses inside gQel; a null gQel at this point would make
  // those addresses useless. The list globals stand beside the class whose symbols they hold, and
  // each uses that class as its type.
  const cQelTypeReg table[] = {
      docGroup(kSymGroup),
      listGlobal("ciGlobalSyms", kQelGlobalSymID, &gQel->GlobalSyms, "gQel->GlobalSyms"),
      beginClass("ciGlobalSym"),
      readOnlyField(kShort, "myReadOnly", offsetOf(&cQelGlobalSym::gsym_readonly)),
      method(kBoolean, "readOnly", entry(ciGlobalSym_readOnly), "Return whether global is read-only"),

      beginClass("ciDataSym"),
      readOnlyField(kShort, "myStructType", offsetOf(&cQelDataSym::dsym_type)),
      method(kClassType, "structType", entry(ciDataSym_structType),
             "Get class or enum type code represented by this symbol"),

      listGlobal("ciEnumSyms", kQelEnumSymID, &gQel->EnumSyms, "gQel->EnumSyms"),
      beginClass("ciEnumSym"),
      readOnlyField(kQelEnumeratorSymID, "myValues", offsetOf(&cQelEnumSym::esym_values)),
      method(kAny, "enumerator", entry(ciEnumSym_enumerator),
             "Return an any containing an enumerator of this type with the given value"),
      parm(kLong, "val"),
      method(kQelEnumeratorSymID, "values", entry(ciEnumSym_values), "Get list of enumerator symbols"),

      listGlobal("ciStructSyms", kQelStructSymID, &gQel_ClassSymsHead, "gQel->StructSyms"),
      beginClass("ciStructSym"),
      readOnlyField(kQelFieldSymID, "myFields", offsetOf(&cQelStructSym::ssym_fields)),
      readOnlyField(kQelProcSymID, "myMethods", offsetOf(&cQelStructSym::ssym_methods)),
      readOnlyField(kQelStructSymID, "mySuperClass", offsetOf(&cQelStructSym::ssym_super)),
      staticMethod(kLong, "cFirstObjectID", entry(ciStructSym_cFirstObjectID),
                   "Return the type of the first built-in class"),
      staticMethod(kLong, "cLastObjectID", entry(ciStructSym_cLastObjectID),
                   "Return the type of the last built-in class"),
      staticMethod(kQelSymID, "cNameToStructSym", entry(ciStructSym_cNameToStructSym),
                   "Return the Sym identified by a name"),
      parm(kString, "structSymName"),
      method(kQelFieldSymID, "fields", entry(ciStructSym_fields), "Get list of class fields"),
      method(kQelProcSymID, "methods", entry(ciStructSym_methods), "Get list of class methods"),
      method(kQelStructSymID, "superClass", entry(ciStructSym_superClass), "Get superclass"),

      beginClass("ciEnumeratorSym"),
      readOnlyField(kLong, "myValue", offsetOf(&cQelEnumeratorSym::ensym_value)),
      method(kLong, "value", entry(ciEnumeratorSym_value), "Get value of enumeration"),

      beginClass("ciFieldSym"),
      readOnlyField(kShort, "myAccess", offsetOf(&cQelFieldSym::fsym_access)),
      readOnlyField(kShort, "myOwner", offsetOf(&cQelFieldSym::fsym_owner)),
      method(kLong, "access", entry(ciFieldSym_access), "Get access permission"),
      method(kClassType, "owner", entry(ciFieldSym_owner), "Get owning-class typeID"),
      end(),
  };
  Qel_TypeReg(table);
}

void finishProcSyms() {
  // Only ciProcSym receives members here. The user and C++ procedure classes appear just as the
  // types of the two list globals, and being subclasses of ProcSym they have its fields at the
  // same offsets. inGroup moves cFnProto alone into documentation group 3, and the rows after it
  // stay in the symbol group. Its structname has the empty string as default, so a caller may
  // leave that argument out.
  const cQelTypeReg table[] = {
      docGroup(kSymGroup),
      beginClass("ciProcSym"),
      readOnlyField(kShort, "myNParams", offsetOf(&cQelProcSym::psym_nparams)),
      readOnlyField(kQelLocalSymID, "myArgsAndLocals", offsetOf(&cQelProcSym::psym_argsandlocals)),
      readOnlyField(kShort, "myFlags", offsetOf(&cQelProcSym::psym_flags)),
      readOnlyField(kShort, "myNDefaultParams", offsetOf(&cQelProcSym::psym_ndefaults)),
      readOnlyField(kShort, "myMethodCode", offsetOf(&cQelProcSym::psym_methodcode)),
      inGroup(staticMethod(kString, "cFnProto", entry(ciProcSym_cFnProto),
                           "Return a function prototype for the function/method"),
              3),
      parm(kString, "fnname"),
      parm(kString, "structname", kEmptyString),
      method(kQelLocalSymID, "argsAndLocals", entry(ciProcSym_argsAndLocals),
             "List of return value, arguments and locals"),
      method(kLong, "defParmType", entry(ciProcSym_defParmType), "Return the type code of the Nth parameter"),
      parm(kLong, "index"),
      method(kAny, "defParmValue", entry(ciProcSym_defParmValue),
             "Return the default value of the Nth parameter"),
      parm(kLong, "index"),
      method(kLong, "flags", entry(ciProcSym_flags), "Flags word"),
      method(kBoolean, "isMethod", entry(ciProcSym_isMethod), "Test whether a ProcSym is a method"),
      method(kLong, "methodCode", entry(ciProcSym_methodCode), "Method code-value"),
      method(kLong, "nDefaultParams", entry(ciProcSym_nDefaultParams), "Number of default parameters"),
      method(kLong, "nParams", entry(ciProcSym_nParams), "Number of parameters"),
      listGlobal("ciUserProcSyms", kQelUserProcSymID, &gQel->UserProcSyms, "gQel->UserProcSyms"),
      listGlobal("ciCppProcSyms", kQelCppProcSymID, &gQel->CppProcSyms, "gQel->CppProcSyms"),
      end(),
  };
  Qel_TypeReg(table);
}

// A style global: read-only, and visible to procedures.
void styleGlobal(const char *name, int16_t type, cQelObject **address, const char *native) {
  // A table of one global, closed by end like the larger ones. The two flags are combined with a
  // bitwise or, so the global is read-only and visible to procedures at once; listGlobal passes
  // only the first flag.
  const cQelTypeReg table[] = {
      global(static_cast<std::uint16_t>(type), name, address, native,
             kQelRegGlobalReadOnly | kQelRegGlobalProcVisible),
      end(),
  };
  Qel_TypeReg(table);
}

} // namespace

// Must run before Qel_MakeClassSyms, which asks for these sizes while it walks the class table. A
// later call replaces the function but does not change classes that are already declared.
void Qel_InstallOwnerClassSizes(int32_t (*sizeOf)(int16_t id)) { gOwnerClassSize = sizeOf; }

// ---- Declaration ------------------------------------------------------------------------

void Qel_MakeObjectSyms() {
  // The basic types are declared one by one before any class. They pass a null superclass because
  // they stand outside the tree that starts at Object.
  for (const BasicType &b : kBasicTypes) {
    cQelStructSym *sym = Qel_AddCppObject(b.name, b.id, nullptr, b.size);
    // A data type, not a class: values of these types are never objects.
    sym->SetTypeID(kQelDataSymID);
    sym->AddDoc(b.description, b.group);
    if (b.externalName)
      Qel_AddCppExternalName(sym, b.externalName);
    // Entered under its identifier so that lookups by number find it. The identifier is used as
    // the index directly, so two rows with the same one would leave only the later symbol in the
    // table.
    gQel_ObjectSymbols[b.id] = sym;
  }
  Qel_MakeClassSyms();
}

void Qel_MakeClassSyms() {
  // Goes through the rows strictly from top to bottom, since a row may depend on the symbol of an
  // earlier one. AnyList names 34 as its superclass, and DoubleList, which has that identifier, is
  // declared in the step just before it.
  for (int i = 0; i < gQel_BuiltinClassCount; ++i) {
    const QelBuiltinClass &row = gQel_BuiltinClasses[i];
    // The size is worked out at this moment and not when the table is built, because an inherited
    // size exists only once the superclass has been declared. For MarginFrame the value is read
    // from Frame, which took its own from MonoScene in the same way, and so on up to Object.
    Qel_MakeID(row.name, row.id, row.superID, instanceSize(row), row.description, row.group, row.prefix);
  }
}

// ---- Members ------------------------------------------------------------------------------

void Qel_FinishSymbolClassSyms() {
  // The classes must be declared by now, because both the member tables and the loop below refer
  // to them. The loop sets the text procedure on nine classes one at a time, subclasses included,
  // instead of setting it on Sym alone; a new symbol class that should show its name has to be
  // added to that list.
  finishSym();
  finishDataSyms();
  finishProcSyms();
  // Symbols render as their names, except locals and abstract data symbols.
  for (int16_t id : {kQelSymID, kQelGlobalSymID, kQelEnumSymID, kQelStructSymID, kQelEnumeratorSymID,
                     kQelFieldSymID, kQelProcSymID, kQelUserProcSymID, kQelCppProcSymID})
    classOf(id)->SetAsStringProc(reinterpret_cast<void *>(&Qel_SymAsString));
}

namespace {
// Points at the caller's array, which is not copied. The array has to stay alive and unchanged
// until Qel_FinishClassSyms has run.
const QelRegistrationStep *gSteps = nullptr;
int gStepCount = 0;
} // namespace

void Qel_InstallClassRegistrations(const QelRegistrationStep *steps, int count) {
  // A null list is accepted only with a count of 0, which means that there is nothing to run. With
  // any other count the loop in Qel_FinishClassSyms would call through a null pointer.
  QEL_ASSERT(steps || count == 0, "objsyms", 61);
  // Replaces whatever was installed before and does not append to it, so one call has to supply
  // the steps of all areas together.
  gSteps = steps;
  gStepCount = count;
}

void Qel_DefineDefaultCharStyleGlobal() {
  // 77 is the identifier of CharStyle in the class table, and it has to follow that row if the row
  // is renumbered. The address lies inside gQel, so gQel must exist before this is called.
  styleGlobal("cfDefaultCS", 77, &gQel->DefaultCharStyle, "gQel->DefaultCharStyle");
}

void Qel_DefineDefaultParaStyleGlobal() {
  // 78 is the identifier of ParaStyle in the class table, under the same conditions as the
  // character style above.
  styleGlobal("cfDefaultPS", 78, &gQel->DefaultParaStyle, "gQel->DefaultParaStyle");
}

// The steps of every area, the core's among them, in the order installed.
void Qel_FinishClassSyms() {
  // The steps run once each, by rising index. A step that relies on what another one registered
  // has to come after it in the installed list. With nothing installed the count is 0 and the loop
  // does not run.
  for (int i = 0; i < gStepCount; ++i)
    gSteps[i]();
}

// No native class of this kind is built in yet.
__attribute__((weak)) void Qel_FinishUserObjectSyms() {}

void Qel_FinishObjectSyms() {
  Qel_FinishClassSyms();
  // Runs after the installed steps, so a definition of this function can build on the members they
  // registered. The weak one above does nothing; an ordinary definition elsewhere in the program
  // takes its place at link time.
  Qel_FinishUserObjectSyms();
}
