// Operating-system commands, number conversions of transport files and
// diagnostics of the environment layer.
//
// Commands never pass through a shell: a command line is split into an
// argument vector (blanks separate, double quotes group, as the design's
// process start read it) and the program is started with posix_spawnp, so
// that no text of a command line, a path or a comment can change what runs.
#ifndef DROVAN_CORELANG_OSCMD_H
#define DROVAN_CORELANG_OSCMD_H

#include <cstdint>
#include <string>
#include <vector>

class cQelObject;

// ---- Commands ------------------------------------------------------------------------

// Version-control command templates (the preferences CheckInCmd and
// CheckOutCmd; defined with the preferences store).
extern char *gQel_CheckInCmd;
extern char *gQel_CheckOutCmd;

// Failures of Qel_CheckInOut that never ran a command.
constexpr int32_t kQelCheckCwdRead = -65537;
constexpr int32_t kQelCheckCwdChange = -65538;
constexpr int32_t kQelCheckCancelled = -65539;

// Splits a command line into its arguments (blanks and tabs separate; a
// double-quoted stretch is one piece without its quotes; "\"" inside
// quotes is a quote).
std::vector<std::string> Qel_SplitCommandLine(const char *command);

// Runs a command: an empty one raises "Empty command-string passed to
// cExecOSCommand"; a final "&" starts it without waiting (the result is then
// 0). Otherwise the result is the command's exit status (128 plus the
// signal's number when a signal ended it); -1 when it could not be started.
int32_t Qel_EnvRunSystem(const char *command);
// The builtin cExecOSCommand.
int32_t Qel_RunSystem(const char *command);
// Version control of a source file, run in the file's folder.
int32_t Qel_CheckInOut(cQelObject *screen, const char *path, int32_t checkIn);

// The native build of language sources: compile and link commands, the
// extension of the result and the make suffix rules (collected strings).
void Qel_EnvGetCCCmds(char **compile, char **link, char **extension, char **makeRules);

// ---- Byte order and IBM floating point ---------------------------------------------------

int16_t Qel_EnvSwapShort(int16_t value);
int32_t Qel_EnvSwapLong(int32_t value);
// An IBM System/360 hexadecimal floating-point number of 2 to 8 bytes.
double Qel_IBMToDouble(const unsigned char *bytes, int32_t length);
// A new 8-byte non-collected buffer holding the IBM form (the caller frees it).
unsigned char *Qel_DoubleToIBM(double value);

// ---- Diagnostics ---------------------------------------------------------------------------

extern int16_t gQel_DumpFile;
extern int16_t gQel_DumpIndent;

void Qel_DumpLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Qel_DumpSingleLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Qel_OpenDumpFile();
void Qel_CloseDumpFile();
void Qel_CheckDump(int16_t typeID, int32_t checkNumber, cQelObject *object);
// Tells the development environment of a header file of native classes.
void Qel_RegisterHeaderFile(const char *name);
int32_t Qel_PointerOK(const void *pointer);
int32_t Qel_PointerNotNIL(const void *pointer);

// The builtin cMemProtected: references to the block at the address that a
// full trace finds; 0 for anything that is not a live block of the
// collected memory.
int32_t Qel_cMemProtected(int32_t ptr);

#endif
