// Automation objects for compiled libraries: the spreadsheet automation
// object reached through numbered handles (Qel_OleInit .. Qel_OleUnInit).
//
// The automation client's bridge to the spreadsheet automation object
// (platform/xlsx): objects are numbered handles, values cross as Any. Text
// is Windows-1252 here and UTF-8 in the layer; a two-dimensional array is a
// table of cells (a one-dimensional one a single row), and a table comes
// back as a two-dimensional Any array. A failure of the layer is raised as
// a run-time error with its message.
#ifndef DROVAN_PUBLIC_OLE_H
#define DROVAN_PUBLIC_OLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "drovan/values.h"

// An argument: a value, or the object of a handle when `object` is not 0.
struct QelOleArg {
  Any value;
  std::int32_t object = 0;
};

enum QelOleCall : std::int32_t { kQelOleMethod = 0, kQelOleGet = 1, kQelOlePut = 2 };

// A client's session with the automation objects; ending it forgets every
// handle and lets the layer keep what it keeps (raises when that fails).
void Qel_OleInit();
void Qel_OleUnInit();
// The files the last end of a session wrote (new workbooks nobody saved).
std::vector<std::string> Qel_OleWrittenFiles();
// The object of a program identifier as a handle; 0 when none is offered.
std::int32_t Qel_OleCreate(const char *progID);
// Calls a member. An object result is answered as a new handle in
// *objectResult (0 otherwise) and the value is NIL. For kQelOlePut the last
// argument is the value set.
Any Qel_OleInvoke(std::int32_t handle, const char *name, std::int32_t kind,
                  const std::vector<QelOleArg> &args, std::int32_t *objectResult);
bool Qel_OleIsValid(std::int32_t handle);
void Qel_OleRelease(std::int32_t handle);

#endif
