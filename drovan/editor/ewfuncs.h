// The editor commands: named negative codes that keys are turned into,
// their dispatch with the mode and read-only checks, and the key bindings.
#ifndef DROVAN_EDITOR_EWFUNCS_H
#define DROVAN_EDITOR_EWFUNCS_H

#include "corelang/any.h"
#include "editor/ewmgmt.h"

#include <cstdint>

enum : std::int16_t {
  kEWNone = 0,
  kEWUp = -1,
  kEWDown = -2,
  kEWLeft = -3,
  kEWRight = -4,
  kEWHome = -5,
  kEWEnd = -6,
  kEWPgFwd = -7,
  kEWPgBkwd = -8,
  kEWDeleteLeft = -9,
  kEWDeleteUnder = -10,
  kEWReturn = -11,
  kEWEnter = -12,
  kEWTab = -13,
  kEWClear = -14,
  kEWShiftLeft = -15,
  kEWShiftRight = -16,
  kEWSelectPair = -17,
  kEWBol = -18,
  kEWEol = -19,
  kEWWordRight = -20,
  kEWWordLeft = -21,
  kEWDelWordRight = -22,
  kEWDelWordLeft = -23,
  kEWKill = -24,
  kEWOpen = -25,
  kEWTranspose = -26,
  kEWRefresh = -27,
  kEWCut = -28,
  kEWCopy = -29,
  kEWPaste = -30,
  kEWGoto = -31,
  kEWSplit = -32,
  kEWCommentInsert = -33,
  kEWCommentRemove = -34,
  kEWCommentToggle = -35,
  kEWKillAppend = -36,
  kEWDelWordRightAppend = -37,
  kEWDelWordLeftAppend = -38,
  kEWPrefix = -39,
};

// cEditingStyle.
enum : std::int16_t { cDefaultEditing = 0, cEmacsEditing = 1, cPenEditing = 2, cPrivateEditing = 3 };

// The command names in code order (index i is code -i), ended by null.
extern const char *const gQel_EWCommandNames[];

// The document on which PREFIX was the last command; every key, command and
// typed character clears it.
extern _EWEditDoc *gQel_EWPrefixDoc;

// Performs a command code (< 0) or a key (>= 0, with flags 1 for a Control
// chord) turned into one by the key bindings.
void Qel_EWDocFunctionKey(_EWEditDoc *doc, std::int16_t value, std::int16_t flags);

// A column outside tab runs: direction -1 back, 0 nearest, 1 forward.
std::int16_t Qel_EWSnapColumn(_EWEditDoc *doc, const char *text, std::int16_t length, std::int16_t column,
                              std::int16_t direction);

// A key to a command with the bindings of gQel_KeyboardEditingStyle, or the
// key itself when it is not bound.
std::int16_t Qel_EWKeyToCommand(std::int16_t key, std::int16_t flags, bool prefixed);
// A command name (upper-cased in place) to its code; 1 when unknown.
std::int16_t Qel_EWFunctionNameToCode(char *name);
// The handler of the KeyBindings preference: fills the private table.
void Qel_PrefSetKeyBindings(Any value);

#endif
