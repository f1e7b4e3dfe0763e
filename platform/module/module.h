// Platform modules: a shared object beside the core's own library that
// carries a heavy platform library, opened the first time a program needs
// it, so that a program that never shows a window, serves automation
// clients or logs on to a database does not load those libraries at start.
//
// A module exports one C function, its entry, that answers a table of the
// functions it offers; the forwarder in the core passes each call through it.
#ifndef MODULE_MODULE_H
#define MODULE_MODULE_H

namespace dvmodule {

// The table that the entry of module `file` (a file name such as
// "libdvoci.so") answers, or null, with the reason on standard error, when
// the module cannot be opened or has no such entry. The module is looked
// for beside the object that holds this function, then on the loader's
// search path; it stays open for the life of the process.
const void *open(const char *file, const char *entry);

} // namespace dvmodule

#endif
