// The core's own read-only image: text there (the names and descriptions of
// the registration tables) lives as long as the process and is never
// written, so symbols may point at it instead of keeping collected copies.
#ifndef DROVAN_CORELANG_COREIMAGE_H
#define DROVAN_CORELANG_COREIMAGE_H

// Whether the address lies in a read-only segment of the module that holds
// the core's code. A library's text is not: a library may be unloaded.
bool Qel_InCoreImage(const void *address);

#endif
