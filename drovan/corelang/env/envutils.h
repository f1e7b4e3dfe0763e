// The environment layer: the core's thin interface to the operating system.
//
// Memory outside the collector, path names and folders, file information,
// delays, the home and preferences directories, the memory limit, the fault
// handler, and the display of fatal errors and messages. Paths use forward
// slashes. Unless said otherwise a returned string is a collected string.
// Every function that writes into a caller's buffer takes its size and never
// writes past it. Process-global, one thread.
#ifndef DROVAN_CORELANG_ENV_ENVUTILS_H
#define DROVAN_CORELANG_ENV_ENVUTILS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "corelang/mem/memcs.h"
#include "corelang/runtime.h"
#include "drovan/system.h"

class cQelArray;
class cQelObject;

// ---- Globals ------------------------------------------------------------------

// Argument count and vector given to Qel_EnvInit (read by the command line).
extern int32_t gQel_ArgCount;
extern char **gQel_ArgVector;
// 1 while the fault handler is installed (cleared by "-nosigs").
extern int32_t gQel_CatchSignals;
// Operating-system flags of the design; all 0 here.
extern int32_t gQel_Win32s;
extern int32_t gQel_Win95;
extern int32_t gQel_NT4;
// Cursor handles loaded at start-up (by the windowing layer, when there is one).
extern void *gQel_ArrowCursor;
extern void *gQel_WatchCursor;
extern void *gQel_IBeamCursor;
extern void *gQel_CrosshairCursor;
extern void *gQel_FleurCursor;
extern void *gQel_ArrowsNSCursor;
extern void *gQel_ArrowsEWCursor;
extern void *gQel_HandCursor;
// Set while an error message is shown.
extern int16_t gQel_InErrorDialog;
// Product caption "Pellorwyn" instead of "Drovan".
extern int16_t gQel_Pellorwyn;

// The non-collected memory, the opening of files by system path, Qel_EnvDelay
// and Qel_DisplayError are the public interface's (drovan/system.h).

// A path of the system (Windows-1252) as the file system takes it (UTF-8).
std::string Qel_EnvSystemPath(const char *path);
// The file a system path finally names, following symbolic links (relative
// ones from their own folder; at most 40), so that a file replaced through
// a link updates its target instead of replacing the link.
std::string Qel_EnvFinalTarget(std::string path);

// ---- Memory limit -------------------------------------------------------------------

// Maximum from DROVAN_MEM (default Qel_EnvDefaultMemLimit of the machine's
// memory; 2 to 2048 are megabytes, otherwise bytes from 2097152 to
// 2147483648), initial = min(maximum, 4194304), fraction 0. An unusable value
// is fatal.
void Qel_EnvGetAvailMem(uint32_t *maximum, uint32_t *initial, double *fraction);
// The machine's physical memory in bytes, 0 when unknown.
uint64_t Qel_EnvPhysicalMemory();
// The limit when nothing sets one: half of \p physical, in whole megabytes,
// at least 512 MB and at most 2048 MB.
uint32_t Qel_EnvDefaultMemLimit(uint64_t physical);
// Parses a DROVAN_MEM value: 1 and the maximum, or 0 and the message.
int Qel_EnvParseMemSetting(const char *text, uint32_t *maximum, char *message, std::size_t messageSize);

// ---- Paths and folders --------------------------------------------------------------

// Longest path the environment layer forms (the platform's limit).
constexpr std::size_t kQelMaxPath = 4096;
// Size of the current-directory buffer.
constexpr std::size_t kQelCwdSize = 512;

// The later of the last "/" and the last backslash, or null.
const char *Qel_EnvGetLastPathSeparator(const char *path);
// The part after the last separator (null for null; a trailing separator
// raises an assertion).
char *Qel_FileNameFromPath(const char *path);
char *Qel_EnvNormalizedPathname(const char *path);
char *Qel_EnvFullPathName(const char *path);
int16_t Qel_EnvIsAbsolutePath(const char *path);
// Directory and name joined and made a full path; copied into the buffer when
// one is given (a result that does not fit raises an error), else returned.
char *Qel_EnvCatPathAndName(char *buffer, std::size_t bufferSize, const char *directory, const char *name);
// "/vantrel/" followed by the name.
void Qel_EnvFullPath(const char *name, char *path, std::size_t pathSize, int16_t *flag);
// The current directory, normalised, ending in "/" (a 512-byte static buffer).
const char *Qel_EnvGetCwd();
int16_t Qel_EnvSetCwd(const char *path);
// Sorted names in the current directory (null when none or both flags 0).
cQelArray *Qel_EnvGetFilenames(int32_t files, int32_t folders);
int16_t Qel_EnvValidSimpleFilename(const char *name, int16_t unused);
// Replaces "$NAME" by the variable's value; the result is cut to the buffer.
void Qel_EnvExpandEnvVars(const char *text, char *buffer, std::size_t bufferSize);
// Full paths of the project files in the home directory's "template" folder,
// as a non-collected array of non-collected strings (free with
// Qel_EnvFreeTemplateNames); null and count 0 when there are none.
char **Qel_EnvGetTemplateNames(char **unused, int16_t *count);
void Qel_EnvFreeTemplateNames(char **names, int16_t count);
// The host program's folder followed by "/HOME/".
void Qel_EnvSetHomeDirectory();
// Each component of an absolute path in the form stored on disk.
char *Qel_EnvLongPathName(const char *path);
// Opens "prefs.dvl" in the preferences directory, else the home directory,
// and writes its path; a null mode only writes the path.
FILE *Qel_EnvOpenPrefsFile(const char *mode, char *path, std::size_t pathSize, int16_t *flag);

// ---- Files ----------------------------------------------------------------------------

// 0 and the modification time when the file exists, 1 when it does not, 2 otherwise.
int16_t Qel_EnvFileInfo(const char *path, int16_t unused1, int16_t *unused2, int32_t *time, int16_t unused3);
// 0 for an empty name or a missing file; else 1, plus 4 read-only, plus 2 folder.
int32_t Qel_FileGetAttributes(const char *name);
int32_t Qel_DirectoryCreate(const char *path);
int32_t Qel_DirectoryDelete(const char *path);

// ---- Time ------------------------------------------------------------------------------

int32_t Qel_EnvGetTickCount();
// For tests: the tick count stands still except that delays (and waits)
// move it on at once instead of sleeping.
void Qel_EnvUseVirtualClock(int32_t on);
// Waits while running the application's event step.
void Qel_EnvWait(int32_t ticks);
void Qel_EnvSetProfiling(int16_t on);

// ---- Start and stop -------------------------------------------------------------------

void Qel_EnvInit(int32_t count, char **vector);
// Installs the fault handler (SIGSEGV, SIGBUS); the default action again.
void Qel_EnvInstallSignals();
void Qel_EnvRestoreSignals();
// The handler: an access violation is reported as a fatal error with the
// language context, and the process ends with status 1.
void Qel_OnAccessViolation(int signal);
int16_t Qel_EnvCtl3dLoaded();
[[noreturn]] void Qel_EnvExit(int16_t code);

// ---- Messages ---------------------------------------------------------------------------

void Qel_DisplayWindowError(cQelObject *window, int16_t x, int16_t y, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// Shows the text as fatal and ends the process with status 1.
[[noreturn]] void Qel_DisplayFatalError(const char *text);
void Qel_CloseErrorWindow();
void Qel_HandleConsoleGraphicsExposures();
int16_t Qel_UserStop();
void Qel_ClearStopFlag();

#endif
