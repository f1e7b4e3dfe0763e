// The string library of the core: the language's string builtins and the
// copying, comparing and converting services the rest of the system uses
// (those the compiled libraries use too are declared in drovan/values.h).
//
// Strings are NUL-terminated Windows-1252 byte strings in the collected
// memory; NIL (null) stands for a missing string and gQel_NullString for the
// empty one. Unless said otherwise, a function returns a new collected
// string (the shared empty string for an empty result) and takes NIL as
// empty. In double-byte mode (gQel_KanjiMode) positions, lengths and counts
// count characters, a lead and trail byte being one character.
//
// (The file is qelstring.h so that it never shadows the C header.)
#ifndef DROVAN_CORELANG_QELSTRING_H
#define DROVAN_CORELANG_QELSTRING_H

#include <cstddef>
#include <cstdint>

#include "corelang/any.h"

class cQelArray;
class cQelObject;

// Switches, set from the preferences.
// 0: a lead byte followed by the end of the text is an error.
extern std::int16_t gQel_ShortStringsOK;
// Accent-insensitive comparison of Windows-1252 letters.
extern std::int16_t gQel_7BitAscii;
// Character access by direct byte offset when no double-byte text is used.
extern std::int16_t gQel_FastStrings;
// Bit 2: warn when an object pointer is converted to text.
extern std::int16_t gQel_CheckObjToString;

// ---- Language builtins ----------------------------------------------------

char *Qel_RepeatChar(std::int16_t charToRepeat, std::int32_t nTimes);
std::int32_t Qel_StringFind(const char *s1, const char *s2);
std::int32_t Qel_StringFindRight(const char *s1, const char *s2);
std::int32_t Qel_StringNCompare(const char *s1, const char *s2, std::int32_t nchars, std::int32_t ignoreCase);
char *Qel_ExternalStringNCopy(const char *str, std::int32_t nchars);
char *Qel_StringExt(const char *str, std::int32_t pos, std::int32_t nchars);
std::int32_t Qel_StringLocRight(const char *str, const char *searchstr, std::int32_t ignoreCase);
// The variable arguments arrive as a one-dimensional array of Any (or null).
char *Qel_ArrayCat(cQelArray *args);
char *Qel_ArrayCatSep(const char *separator, cQelArray *args);
char *Qel_cInitCap(const char *str, std::int32_t firstOnly, const char *whitespace);
char *Qel_PrettyPrint(const char *str, std::int32_t width, std::int32_t errorPos, const char *errorString,
                      std::int32_t removeNewLines, std::int32_t removeLeadingWhiteSpace,
                      const char *separators);
char *Qel_C2S(std::int16_t character);
char *Qel_EscapeChars(const char *s1, const char *specialChars, std::int16_t escapeChar);

// ---- Native services --------------------------------------------------------

// Text from anywhere as a collected string (low-region text is kept as is).
char *Qel_LowString(const char *text);
// Start of character n; null when n is negative or past the end.
char *Qel_FindNthChar(const char *text, std::int32_t n);
// Byte offset of character n, or -1 when the text is shorter.
std::int32_t Qel_CharsToBytes(const char *text, std::int32_t n);
// Code of character n: the language's indexing of a string.
std::int32_t Qel_AddStringOffset(const char *text, std::int32_t n);
std::int16_t Qel_TestFilenameExtension(const char *name, const char *extension, const char *secondExtension);
// Checks a trail byte: 0 is an error unless gQel_ShortStringsOK.
std::int32_t Qel_ShortString(std::int32_t byte);

// Conversions.
// Writes the decimal text of a long (no NUL) into buffer, which holds at
// least kQelLongTextMax bytes; returns the number of bytes written.
constexpr std::size_t kQelLongTextMax = 11;
std::size_t Qel_FormatLong(char *buffer, std::int32_t value);
char *Qel_PointerToString(const void *pointer);
char *Qel_ObjectToString(cQelObject *object);
char *Qel_EnumToString(std::int32_t value, std::int16_t enumType);
char *Qel_EnumNameToString(std::int32_t value, const char *enumName);
std::int32_t Qel_StringToBoolean(const char *text);
std::int32_t Qel_StringToLogical(const char *text);
char *Qel_CharArrayToString(cQelArray *array);
char *Qel_ShortArrayToString(cQelArray *array);
char *Qel_LongArrayToString(cQelArray *array);
cQelArray *Qel_StringToCharArray(const char *text);
cQelArray *Qel_StringToShortArray(const char *text);
cQelArray *Qel_StringToLongArray(const char *text);

// The text as the body of a string constant of the language.
char *Qel_FormatForOutput(const char *text);
// The double-byte encoder produces nothing here: the empty string.
char *Qel_Encode(const char *text, std::int32_t from, std::int32_t to);

#endif
