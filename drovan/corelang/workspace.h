// Workspaces: the compiled state of code spaces saved to a file and read
// back into a later run, and the deletion of compiled context.
//
// The file is an explicit serialisation (wsfile.h): the same bytes on
// every machine. A save writes a temporary file beside the target and
// renames it into place, so a failed save leaves the old file. A restore
// reads the whole file, checks every record's sum, every count, length,
// index, identifier and word-code operand and resolves every reference
// before it changes anything, so a refused file leaves the running system
// as it was.
#ifndef DROVAN_CORELANG_WORKSPACE_H
#define DROVAN_CORELANG_WORKSPACE_H

#include <cstdint>
#include <vector>

#include "corelang/qellimits.h"

// The reason the last restore failed, or null (non-collected).
extern char *gQel_RestoreError;

// ---- Saving ----
void Qel_SaveWorkspace(const char *path);
// Saves code space 65 with the selected workspaces (66 flags, index 0 unused).
void Qel_SaveApplication(const char *path, const int16_t *selection);
// cSaveWorkspace.
int32_t Qel_UserSaveWorkspace(const char *path, int32_t silent);
// The save itself; raise: failures raise run-time errors instead of being reported.
// True on success.
bool Qel_WorkspaceSave(const char *path, bool raise, const int16_t *selection);

// ---- Restoring ----
// The start-up and automation entry: 1 on success.
int16_t Qel_RestoreWorkspace(const char *path, int16_t replace);
// cLoadWorkspace.
int32_t Qel_UserLoadWorkspace(const char *path, int32_t silent, int32_t replace);
// cInitWorkspace.
void Qel_UserInitWorkspace(int32_t silent);
// Reads a workspace into a new code space of kind 2 registered under the
// absolute path; 1 on success, else 0 with gQel_RestoreError set. Nothing
// is changed on failure.
int16_t Qel_WorkspaceRead(const char *path, int16_t replace);

// The reader on a file's bytes (Qel_WorkspaceRead after reading the file);
// the code space is registered under fullPath.
int16_t Qel_WorkspaceReadBytes(const std::vector<uint8_t> &bytes, const char *fullPath, int16_t replace);

// ---- Deleting context ----
void Qel_DeleteQelContext();
void Qel_DeleteCodeSpaceContext(const int16_t *selection, int16_t full, int16_t collect);

#endif
