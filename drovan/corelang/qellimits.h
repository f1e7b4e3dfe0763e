// Limits and fixed sizes of the language core, in one place (as Lua's
// llimits.h): the sizes of the fixed structures made at start-up, the
// numbers of the code spaces, the range of type identifiers, and the depths
// the compiler and the interpreter refuse to pass. Stored word code and
// compiled libraries depend on several of them; change none lightly.
#ifndef DROVAN_CORELANG_QELLIMITS_H
#define DROVAN_CORELANG_QELLIMITS_H

#include <cstdint>

#include "drovan/values.h"

// ---- Fixed data structures (zero-filled, in the low region, never freed) --------------------

// The language stack; a call made from a frame more than kQelStackFrameLimit
// bytes above its base fails ("Ran out of stack space"), leaving room for
// the native calls the failing frame makes.
constexpr int kQelLangStackBytes = 20000;
constexpr int kQelStackFrameLimit = 19000;
// The compiler's code buffer; a code block is shorter than this.
constexpr int kQelLangCodeBytes = 32768;
// Top-level globals of the compiled string and the console: 200 slots of 8 bytes.
constexpr int kQelLangGlobalsBytes = 1600;
// Depths of the compiler's break, continue and try stacks, and of its call stack.
inline constexpr int16_t kQelMaxLabelLevels = 10;
inline constexpr int16_t kQelMaxCompileCalls = 100;
// The source-line map of the procedure being compiled.
constexpr int kQelSrcLineMapEntries = 1500;
constexpr int kQelSrcLineMapEntryBytes = 12;

// ---- Code spaces ------------------------------------------------------------------------

// Numbers 1 to 64 are libraries and workspaces; 65 is the core's entry (and
// the number current while the compiler runs). The table has one entry per number.
inline constexpr int16_t kQelMaxLoadedCodeSpaces = 64;
inline constexpr int16_t kQelCoreCodeSpace = 65;
constexpr int kQelCodeSpaceCount = kQelCoreCodeSpace;

// ---- Type identifiers -------------------------------------------------------------------

// Built-in classes take 30-159, compiled libraries' from 160 up, source
// classes count down from 999, enumerations count up from 1000 (the size of
// the tables by type identifier, kQelTypeTableSize, is public).
constexpr short kQelFirstLibraryID = 160;
constexpr short kQelFirstSourceID = 999;
constexpr short kQelFirstEnumID = 1000;

// ---- Compiler ---------------------------------------------------------------------------

// Parameters of one procedure.
inline constexpr int QEL_MAX_PARAMS = 15;
// Nesting of blocks (the counters that number the locals of inner blocks).
inline constexpr int QEL_MAX_NESTING = 20;
// Nesting of #include files.
inline constexpr int QEL_LEX_MAXINCLUDE = 10;
// Nesting of array initialisers.
inline constexpr int16_t kQelMaxArrayInitDepth = 9;
// Buckets of the symbol name hash.
inline constexpr int QEL_HASH_BUCKETS = 500;

// ---- Run time ---------------------------------------------------------------------------

// The shared text buffer of the raise, warning and fatal paths.
constexpr int kQelErrorBufferSize = 4096;
// An exception's text and context keep at most this many characters.
constexpr int32_t kQelExceptionTextLimit = 1024;

#endif
