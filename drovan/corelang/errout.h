// Error reports (compile and run-time errors, failed workspace loads and
// message files) go apart from the console's output, so that what a
// program printed is all its output holds. The run-time library installs
// where they go; the core's plain form writes them to standard error.
#ifndef DROVAN_CORELANG_ERROUT_H
#define DROVAN_CORELANG_ERROUT_H

namespace qelrt {

int errorOutput(const char *text);
int errorPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qelrt

using QelErrorWriter = int (*)(const char *text);

// Takes the run-time library's writer of error reports (null: the plain
// one); returns the writer it replaces.
QelErrorWriter Qel_InstallErrorOutput(QelErrorWriter write);

#endif
