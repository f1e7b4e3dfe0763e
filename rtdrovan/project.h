// Projects and the console loop of our run-time support library.
//
// A project file is plain text: one source file a line, relative to the
// project file's folder unless absolute; blank lines are skipped, and a line
// whose first non-blank character is "#" is a comment. Opening a project
// reads that list; running it compiles and runs each source at top level in
// order, and a run of the application then calls main().
#ifndef RTDROVAN_PROJECT_H
#define RTDROVAN_PROJECT_H

#include <cstdint>
#include <string>
#include <vector>

class cQelException;

namespace rtdrovan {

struct Project {
  std::string path;                 // the project file, full path
  std::vector<std::string> sources; // full paths, in order
};

// Reads a project file; false with the reason when it cannot be read.
bool readProject(const std::string &path, Project &project, std::string &error);

// The project opened last (empty path when none).
const Project &currentProject();

// Compiles and runs every source of the open project at top level, each
// in its turn; false when one could not be read, failed to compile or had
// a top-level statement that raised, wherever in the file (its message
// has been shown). The sources after that one are not read.
bool loadProject();

// Runs "main();" at top level. 1: it ran without error; 0: it raised (the
// exception in *failure when given); -1: there is no main.
int32_t runMain(cQelException **failure);

// Reads and runs the console's statements until its input ends.
void consoleLoop();

} // namespace rtdrovan

#endif
