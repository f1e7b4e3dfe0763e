// The lexer: input sources, line reading, raw tokens, keywords, literals and
// the folding of integer constant expressions.
#ifndef DROVAN_CORELANG_LEX_H
#define DROVAN_CORELANG_LEX_H

#include "corelang/qellimits.h"
#include "corelang/tokens.h"

#include <cstdint>
#include <cstdio>

// One keyword of the active table (sorted by name in byte order).
struct kw_table {
  const char *name;
  int16_t token;
  int16_t implemented;
};

// One entry of the look-ahead buffer in which constant runs are folded.
struct tokenentry {
  int16_t token;
  int16_t role;  // fold role while buffered
  int32_t value; // integer value of an operand
  yvalue yv;
};

inline constexpr int QEL_LEX_LINESIZE = 512;   // line buffer size for file and console lines
inline constexpr int QEL_LEX_TOKENTEXT = 8192; // token text buffer
inline constexpr int QEL_LEX_RECENT = 512;     // ring of recent characters
// A folding run holds at most QEL_LEX_FOLDRUN tokens; the buffer has room
// for one more, the error that a reduction raised, held before the token
// that came to it.
inline constexpr int QEL_LEX_FOLDRUN = 25;
inline constexpr int QEL_LEX_TOKENSTACK = QEL_LEX_FOLDRUN + 1;
inline constexpr int QEL_LEX_DOCCOMMENT = 1000;

// Input state.
extern int16_t gQel_LexSource; // 1 console, 2 file, 3 string (declared with the globals too)
extern FILE *gQel_LexInFp;
extern char *gQel_LexInCp;
extern char *gQel_ConsoleInput;
extern char *gQel_DebugConsoleInput;
extern int16_t gQel_InDebugConsole;
extern char *gQel_CurrentConsolePos;
extern int16_t gQel_LexIncludeDepth;
extern FILE *gQel_LexIncludeStack[QEL_LEX_MAXINCLUDE + 1];
extern int16_t gQel_LexLineNoStack[QEL_LEX_MAXINCLUDE + 1];
extern char *gQel_IncludeFileName[QEL_LEX_MAXINCLUDE + 1];
extern int16_t gQel_IncludeVolNum[QEL_LEX_MAXINCLUDE + 1];
extern int16_t gQel_LexUnwoundIncludeStack;
extern int16_t gQel_LexLineNumber;
extern int16_t gQel_LexCharNumber;
extern int16_t gQel_LexEOF;
extern int16_t gQel_LexInComment;
extern char gQel_LexStringChar;
extern int16_t (*gQel_LexReadLineProc)();
extern char *gQel_RawLexInput;
extern uint32_t gQel_RawLexInputLength;
extern char *gQel_Rawcp;

// Recent characters.
extern char gQel_RecentChars[QEL_LEX_RECENT];
extern char *gQel_RecentStartcp;
extern char *gQel_RecentEndcp;
extern char *gQel_RecentReadcp;
extern char *gQel_RecentNextcp;

// Token text and value.
extern char gQel_TokenText[QEL_LEX_TOKENTEXT];
extern YYSTYPE gQel_yylval;
extern tokenentry *gQel_TokenStack;

extern char gQel_LexDocComments[QEL_LEX_DOCCOMMENT];
extern int16_t gQel_DoLexDocComments;
extern int16_t gQel_DoGetcTrace;
extern int16_t gQel_DoLexTrace;
extern int16_t gQel_DoTokenTrace;
extern int16_t gQel_DoLexTest;

// Starts the lexer on an input (of kind 3: the string text). The
// preprocessor's conditionals start afresh with it; one that a console
// input leaves open is a compile error at its end.
void Qel_LexInit(int16_t kind, FILE *stream, const char *text);
void Qel_LexFlushInput();
int Qel_yylex();
// The next token for the parser: as Qel_yylex, but a compile error that the
// lexer, the folding of constants or the preprocessor raises is held, not
// raised: the tokens read before it come first, then HELD_ERROR (or
// HELD_DIRECTIVE_ERROR for a directive line's) in place of the token that
// raised it, so that the parser ends the unit before it whole, and raises
// the error (Qel_LexRaiseHeldError) only when it reaches it.
int Qel_LexParserToken();
bool Qel_LexIsHeldError(int token);
// Whether tokens read are waiting to be given (the end of the input may
// have been read after them).
bool Qel_LexTokensBuffered();
// Reports and raises the error held last.
[[noreturn]] void Qel_LexRaiseHeldError();
int16_t Qel_LexBody();
int16_t Qel_LexGetc();
int16_t Qel_LexUnGetc(int16_t c);
int32_t Qel_LexBackslashChar(int16_t inString);
int16_t Qel_LexDatatype();
int16_t Qel_LexKeyword();
int16_t Qel_IsKeyword(const char *word);
const char *Qel_LexTokenToKeyword(int16_t token);
const kw_table *Qel_LexKeywordSearch(const char *word, int16_t report);
void Qel_LexTokenCreate(int16_t token, uint32_t value);
const char *Qel_LexTokenname(int16_t token);
void Qel_LexContext(char *dest);
// Writes at most size bytes (with the NUL) of the error context into dest.
void Qel_LexContextN(char *dest, size_t size);
char *Qel_Fgets(char *buffer, int32_t size, FILE *stream);
void Qel_LexAngleString(int16_t on);
void Qel_LexTest();
int32_t Qel_LexConstantValue(int16_t token, const char *text);
void Qel_LexSetKeywordTable(const kw_table *table, int32_t count);
void Qel_LexGetKeywordTable(const kw_table **table, int32_t *count);
// Closes every open #include file and clears their names (after an error);
// the #ifdef groups open in them end too.
void Qel_LexCloseIncludes();

// Console text that comes as it is read (lines typed at a terminal, a
// program's text): when the lexer has read all of the text given, it asks
// its reader for more. kMore: text was added, and gQel_ConsoleInput and
// gQel_CurrentConsolePos point into it anew; kUnitEnd: the unit being read
// ends there though the input goes on (an empty line at a terminal), and
// the lexer reads an end of input; kInputEnd: the input is over. Without a
// reader the console text given is all there is.
enum class QelConsoleMore { kMore, kUnitEnd, kInputEnd };
extern QelConsoleMore (*gQel_ConsoleMoreText)();
// Goes on reading console text after an end of input that ended a unit
// only: the lexer reads on as if it had not been there. The characters
// stay for error contexts.
void Qel_LexConsoleGoOn();
// Whether the console's reader keeps the input after a compile error, to
// pass over the rest of the broken unit itself: the lexer's pending input
// then stays where the error left it.
bool Qel_LexConsoleKeepsInput();
// The next token of the input for passing over a broken unit: first those
// that the folding of constants held when the error came, then the raw
// tokens, unfolded; 0 at the end of input. The value is in gQel_yylval. A
// compile error that the lexer or the preprocessor raises is held, as for
// the parser: HELD_ERROR or HELD_DIRECTIVE_ERROR comes in place of its
// token, and the next call reads on after it.
int16_t Qel_LexPassOverToken();
// Whether the lexer is inside a string, a character constant or a block
// comment, reading on over line ends.
bool Qel_LexReadingToken();
// The console text read is done with and may move or go: the lexer keeps no
// pointer into it (gQel_ConsoleInput, gQel_CurrentConsolePos), so that
// nothing reads it stale.
void Qel_LexEndConsoleText();

#endif
