// The command line: read once near the end of start-up, it decides which
// compiled libraries and workspaces load, whether a project runs under the
// development environment, whether the application's main runs and the
// process ends with it, which switches apply, and which arguments the
// program receives (gQel->UserArguments).
//
// Every failure is fatal: the message goes to standard error (a message box
// with windows) and the process ends with status 1. A call for help
// (-h, -help), or a switch it does not know before the project when no
// main is to take it, is a mistake of the user's: the usage goes to
// standard error and the process ends with status 2.
#ifndef DROVAN_CORELANG_CMDLINE_H
#define DROVAN_CORELANG_CMDLINE_H

#include <cstdint>
#include <string>

// Limits of one command line.
constexpr int kQelMaxLoadArgs = 63; // libraries and workspaces together
constexpr int kQelMaxUserArgs = 16;

// The splash-and-logo switch "-nl[digits]" (also the language's cShowLogo).
extern int32_t gQel_Logo;
// "-notop": the screen windows are not kept on top.
extern int16_t gQel_NoTop;

// Reads gQel_ArgCount and gQel_ArgVector; returns whether main is to run.
// The arguments are UTF-8, as the console's input: they become the
// internal text.
int16_t Qel_EnvProcessArgs();

// The usage line and the switch table, naming the program by the last part
// of its path (`drovan --help`, a switch of no meaning).
std::string Qel_UsageText(const char *program);

// The automation server's start (an HRESULT; 0 is success).
int32_t Qel_OleStartServer();

#endif
