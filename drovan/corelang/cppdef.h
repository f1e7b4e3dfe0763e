// The preprocessor: directives, the macro table and line expansion.
#ifndef DROVAN_CORELANG_CPPDEF_H
#define DROVAN_CORELANG_CPPDEF_H

#include <cstdint>

// One macro.  kind: 0..10 parameters of a function-like macro, -1 object-like,
// -2 the line-number macro, -3 the file-name macro.
struct QelMacro {
  QelMacro *next;
  char *body;    // heap text; parameter k is stored as the bytes 255, k
  uint16_t hash; // byte sum of the name plus its length
  int16_t kind;
  uint16_t codespace;
  char name[1]; // NUL-terminated, at most 63 characters
};

inline constexpr int QEL_CPP_MAXNAME = 63;
inline constexpr int QEL_CPP_MAXPARAMS = 10;
inline constexpr int QEL_CPP_BUCKETS = 64;

extern int16_t gQel_CppFlevel; // open conditionals inside a skipped branch
extern int16_t gQel_CppTlevel; // open conditionals whose branch is read
extern int16_t gQel_TranslatorVirtual;
extern int16_t gQel_TranslatorVirtualDefault;
extern void (**gQel_RegProcs)();
extern int16_t gQel_PredefRegProcsUsed;
extern int16_t gQel_PredefRegProcsAllocated;

// The directive of a control line (blanks, "#", blanks and its word), as
// the preprocessor knows it; *word, when given, is where the word starts.
enum class QelCppDirective { kUnknown, kDefine, kElse, kEndif, kInclude, kIfdef, kIfndef, kPragma, kUndef };
QelCppDirective Qel_CppDirectiveOf(const char *line, const char **word);
void Qel_CppDoControl(char *line);
// An input starts: no conditional is open.
void Qel_CppResetConditionals();
// The input (a console unit, a text) ends: a conditional it left open is a
// compile error, not a silent loss of the rest.
void Qel_CppEndInput();
// The #include files were closed before their ends (after an error): the
// #ifdef groups open in them end, those of the text around them go on.
void Qel_CppEndIncludedGroups();
void Qel_CppDefine(const char *text);
// The uses of macros that cannot be expanded, left as written in their
// line, in the order they stand: where each starts and the error it is.
struct QelCppBadUses {
  // A use takes a character of the line and one after it.
  static constexpr int kMost = 256;
  struct Use {
    int at;
    const char *error;
  };
  int count;
  Use uses[kMost];
};
// Expands the macros of a line in place. With badUses, a use that cannot be
// expanded (a function-like macro with the wrong arguments, one whose
// expansion takes more than 20 replacements) is left as written, the rest
// of the line is expanded as ever, and each such use is stored there, so
// that the caller raises its error when it reaches it; without, the first
// error is raised at once.
void Qel_CppExpandLine(char *line, int16_t size, QelCppBadUses *badUses = nullptr);
QelMacro *Qel_CppLookupMacro(const char *name);
// The first macro of a bucket of the table (workspaces walk them in order).
QelMacro *Qel_CppMacroBucket(int32_t bucket);
QelMacro *Qel_CppEnterMacro(const char *name, int16_t removeOnly);
void Qel_CppPreDefines();
void Qel_RegisterPreDefines(void (*proc)());
void Qel_CppStandardDefines();
void Qel_CppFreeMacros();
void Qel_CppDeleteCodeSpaceMacros(const int16_t *flags);
void Qel_CppInclude(const char *rest);
void Qel_CppTranslatorPragma(const char *rest);

const char *Qel_CppReadName(const char *text, char *dest, int16_t max, int16_t *overflow);
const char *Qel_CppSkipBlanks(const char *text);
const char *Qel_CppSkipWord(const char *text, const char *word);

#endif
