// Message catalogues: numbered texts in numbered sets, which the language
// reads with cUserGetMessage. A library builds the catalogue from message
// files; nothing in the core calls the compiler.
#ifndef DROVAN_MESSAGES_H
#define DROVAN_MESSAGES_H

#include <cstdint>

// Compiles a message file (gencat syntax: "$set N", then lines N "text")
// into the one catalogue; tag names the file that defines its sets, item
// only marks the error. 1 on success; 0 on failure, reported with its line
// and reason on standard error (the messages before that line stay).
int16_t Qel_UserGenCat(const char *path, int16_t item, const void *tag);

#endif
